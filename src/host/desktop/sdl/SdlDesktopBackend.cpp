// The SDL backend: start-up of SDL for the mode, the display, the event pump and the pacing.
#include "host/desktop/sdl/SdlDesktopBackend.h"

#include "engine/Log.h"
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/sdl/SdlDisplay.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/sdl/SdlHost.h"

#include "engine/Director.h"
#include "host/desktop/DesktopGame.h"

#include <SDL.h>
#include <SDL_image.h>

#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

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

constexpr const char* kKeyBindings = "Mouse: the first finger (touch-screen fingers are touches)\n"
                                     "Ctrl + mouse wheel: pinch (zoom)\n"
                                     "Escape: the Back key\n"
                                     "F1: these key bindings\n"
                                     "F3: the debug overlay\n"
                                     "F11: full screen\n"
                                     "F12: a screenshot into the data folder";

// "screenshot-20261223-161530.png"; a second one within the same second gets "-2" and up.
std::string screenshotPath(const std::string& folder) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = folder + "/screenshot-" + stamp;
    std::string path = base + ".png";
    std::error_code error;
    for (int n = 2; std::filesystem::exists(path, error); ++n)
        path = base + "-" + std::to_string(n) + ".png";
    return path;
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
    _dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    if (_mode == DesktopMode::Window) {
        _display = engine::SdlDisplay::createWindow("Fenceline", options.width, options.height);
        if (_display)
            _setIcon();
    } else if (_mode == DesktopMode::Offscreen) {
        _display = engine::SdlDisplay::createOffscreen(options.width, options.height);
    }
    _shownWidth = options.width;
    _shownHeight = options.height;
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
    if (_mode == DesktopMode::Window)
        _pump->setKeyHandler([this](SDL_Keycode key) { return _onKey(key); });
}

bool SdlDesktopBackend::_onKey(SDL_Keycode key) {
    SDL_Window* window = _display ? _display->window() : nullptr;
    switch (key) {
    case SDLK_F1:
        engine::log("Desktop: key bindings shown");
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Fenceline: keys", kKeyBindings, window);
        return true;
    case SDLK_F3:
        _overlayToggled = true;
        return true;
    case SDLK_F11:
        if (window) {
            bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                engine::log("Desktop: cannot change to full screen: %s", SDL_GetError());
        }
        return true;
    case SDLK_F12:
        _screenshotRequested = true;
        return true;
    default:
        return false;
    }
}

bool SdlDesktopBackend::takeOverlayToggle() {
    bool toggled = _overlayToggled;
    _overlayToggled = false;
    return toggled;
}

void SdlDesktopBackend::_followWindowSize() {
    if (!_display || !_display->window())
        return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(_display->window(), &width, &height);
    if (width <= 0 || height <= 0 || (width == _shownWidth && height == _shownHeight))
        return;
    _shownWidth = width;
    _shownHeight = height;
    // The design resolution's fill and crop covers any size; touches come in the new pixels.
    engine::Director::instance().setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    if (_pump)
        _pump->setWindowSize(width, height);
}

void SdlDesktopBackend::_setIcon() {
    // Beside the program as installed, and as the build tree mirrors it.
    std::string icon = programFolder() + "/../share/icons/hicolor/128x128/apps/fenceline.png";
    if (SDL_Surface* picture = IMG_Load(icon.c_str())) {
        SDL_SetWindowIcon(_display->window(), picture);
        SDL_FreeSurface(picture);
    }
}

engine::DeviceInput& SdlDesktopBackend::input() {
    return _pump->input();
}

bool SdlDesktopBackend::pump() {
    if (!_pump || !_pump->pump())
        return false;
    _followWindowSize();
    return true;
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
    // Read before presenting: a window's back buffer is undefined after.
    if (_screenshotRequested && _display) {
        _screenshotRequested = false;
        std::error_code error;
        std::filesystem::create_directories(_dataDir, error);
        std::string path = screenshotPath(_dataDir);
        if (_display->saveScreenshot(path))
            engine::log("Desktop: screenshot %s", path.c_str());
    }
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
