// The headless backend: nothing is drawn or heard, and no window, image or sound library is
// loaded. The lifecycle is what a phone does without a window: the intro movie's trip to the
// background and back, and closing (at the end of the run, or on SIGINT and SIGTERM) after the
// background steps, so the game saves.
#include "engine/DeviceInput.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "host/desktop/DesktopBackend.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t closeSignal = 0;

extern "C" void onCloseSignal(int signal) {
    closeSignal = signal;
}

class HeadlessBackend final : public DesktopBackend {
public:
    ~HeadlessBackend() override {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        if (_opened)
            engine::TextureCache::shared().setDecodesPixels(_decodedPixels);
    }

    bool open(const DesktopOptions&) override {
        // Nothing is drawn: pictures are read for their size, not decoded.
        engine::TextureCache& textures = engine::TextureCache::shared();
        _decodedPixels = textures.decodesPixels();
        textures.setDecodesPixels(false);
        _opened = true;
        closeSignal = 0;
        std::signal(SIGINT, onCloseSignal);
        std::signal(SIGTERM, onCloseSignal);
        return true;
    }
    engine::Renderer* renderer() override { return nullptr; }
    engine::Ref<engine::AudioPlayer> createAudio() override { return nullptr; }
    engine::Ref<engine::DesktopHost> createHost(const std::string& version) override {
        return engine::make<engine::DesktopHost>(version);
    }
    void attach(engine::Application* application, engine::DesktopHost* host, int, int) override {
        _input = std::make_unique<engine::DeviceInput>(application);
        _host = host;
        _input->setOnTopHandler([this](bool onTop) {
            if (_host)
                _host->setAppOnTop(onTop);
        });
    }
    engine::DeviceInput& input() override { return *_input; }
    bool pump() override {
        if (closeSignal != 0 && !_closed) {
            engine::log("Desktop: signal %d; saving and quitting", static_cast<int>(closeSignal));
            close();
        }
        // There is no movie player: the movie's trip to the background is made at once.
        if (!_closed && _host && _host->takeMovieRequest() && !_input->inBackground()) {
            _input->enterBackground();
            _input->enterForeground();
        }
        return !_closed;
    }
    void close() override {
        if (_closed || !_input)
            return;
        _input->enterBackground();
        _closed = true;
    }
    bool closed() const override { return _closed; }
    void present() override {}
    bool saveScreenshot(const std::string&) override {
        engine::log("Desktop: no display to take a screenshot of");
        return false;
    }

private:
    std::unique_ptr<engine::DeviceInput> _input;
    engine::DesktopHost* _host = nullptr;
    bool _closed = false;
    bool _opened = false;
    bool _decodedPixels = true;
};

} // namespace

std::unique_ptr<DesktopBackend> makeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}
