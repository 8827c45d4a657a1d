// The SDL backend: start-up of SDL for the mode, the display, the event pump and the pacing.
#include "host/desktop/sdl/SdlDesktopBackend.h"

#include "engine/Log.h"
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/sdl/SdlDisplay.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/sdl/SdlHost.h"

#include <SDL.h>

#include <string_view>

namespace {

// With no display SDL quietly falls back to a video driver that shows nothing: a window there
// would run for ever unseen. Only a driver the player chose (SDL_VIDEODRIVER) may do that.
bool windowCanBeSeen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view name = driver ? driver : "";
    if ((name != "offscreen" && name != "dummy") || SDL_GetHint(SDL_HINT_VIDEODRIVER))
        return true;
    engine::log("Desktop: no display to open a window on (only SDL's %s video driver started); "
                "use --offscreen or --headless, or run under xvfb-run",
                name.empty() ? "no" : driver);
    return false;
}

} // namespace

SdlDesktopBackend::SdlDesktopBackend() = default;

SdlDesktopBackend::~SdlDesktopBackend() {
    _pump.reset();
    _display.reset();
    if (_sdlStarted)
        SDL_Quit();
}

bool SdlDesktopBackend::open(const DesktopOptions& options) {
    _mode = options.mode;
    // Offscreen runs need no display at all: only the event queue.
    Uint32 subsystems = _mode == DesktopMode::Window ? SDL_INIT_VIDEO : SDL_INIT_EVENTS;
    if (SDL_Init(subsystems) != 0) {
        engine::log("Desktop: SDL cannot start: %s", SDL_GetError());
        return false;
    }
    _sdlStarted = true;
    if (_mode == DesktopMode::Window && !windowCanBeSeen())
        return false;
    if (_mode == DesktopMode::Window)
        _display = engine::SdlDisplay::createWindow("Fenceline", options.width, options.height);
    else if (_mode == DesktopMode::Offscreen)
        _display = engine::SdlDisplay::createOffscreen(options.width, options.height);
    if (_mode != DesktopMode::Headless && !_display)
        return false;
    _nextFrameTicks = SDL_GetPerformanceCounter();
    return true;
}

engine::Renderer* SdlDesktopBackend::renderer() {
    return _display ? &_display->renderer() : nullptr;
}

engine::Ref<engine::AudioPlayer> SdlDesktopBackend::createAudio() {
    // Only a window makes sound; offscreen runs keep the silent player.
    if (_mode != DesktopMode::Window)
        return nullptr;
    return engine::SdlAudioPlayer::create();
}

engine::Ref<engine::DesktopHost> SdlDesktopBackend::createHost(const std::string& version) {
    return engine::make<engine::SdlHost>(version);
}

void SdlDesktopBackend::attach(engine::Application* application, engine::DesktopHost* host, int width,
                               int height) {
    _pump = std::make_unique<engine::SdlEventPump>(application, host);
    _pump->setWindowSize(width, height);
}

engine::DeviceInput& SdlDesktopBackend::input() {
    return _pump->input();
}

bool SdlDesktopBackend::pump() {
    return _pump && _pump->pump();
}

void SdlDesktopBackend::close() {
    if (!_pump || _pump->quitRequested())
        return;
    // Leaving after the last frame is closing the window: the same path, so the game saves.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    _pump->handle(quit);
}

bool SdlDesktopBackend::closed() const {
    return _pump && _pump->quitRequested();
}

void SdlDesktopBackend::present() {
    if (_display)
        _display->present();
    if (_mode != DesktopMode::Window)
        return;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    _nextFrameTicks += frequency / 60;
    Uint64 now = SDL_GetPerformanceCounter();
    if (now < _nextFrameTicks)
        SDL_Delay(static_cast<Uint32>((_nextFrameTicks - now) * 1000 / frequency));
    else
        _nextFrameTicks = now; // fell behind: no burst of frames to catch up
}

bool SdlDesktopBackend::saveScreenshot(const std::string& path) {
    if (!_display) {
        engine::log("Desktop: no display to take a screenshot of");
        return false;
    }
    return _display->saveScreenshot(path);
}

std::unique_ptr<DesktopBackend> makeSdlBackend() {
    return std::make_unique<SdlDesktopBackend>();
}

// What the program finds with dlsym in fenceline-sdl.so.
extern "C" __attribute__((visibility("default"))) DesktopBackend* fenceline_create_sdl_backend() {
    return new SdlDesktopBackend();
}

namespace {

// Linked into a process (the host tests), the backend is there without loading the module.
const bool linked = (setLinkedSdlBackend(&fenceline_create_sdl_backend), true);

} // namespace
