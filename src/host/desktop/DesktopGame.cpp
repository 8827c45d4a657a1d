// The desktop game's set-up and frame loop. A window is paced to 60 frames a second; offscreen
// and headless runs go as fast as they can, and with a seed they repeat exactly, because the
// director always steps exactly 1/60 s.
#include "host/desktop/DesktopGame.h"

#include "bridge/NativeBridge.h"
#include "engine/Director.h"
#include "engine/FontRegistry.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "engine/sdl/SdlAudioPlayer.h"
#include "engine/sdl/SdlDisplay.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/sdl/SdlHost.h"
#include "framework/TGFormulas.h"
#include "host/desktop/SceneEntitiesDemo.h"
#include "host/desktop/SceneSheetViewer.h"
#include "scenes/AppDelegate.h"

#include <SDL.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#ifndef FENCELINE_VERSION
#define FENCELINE_VERSION "0.0.0"
#endif
#ifndef FENCELINE_DEFAULT_ASSETS
#define FENCELINE_DEFAULT_ASSETS "assets"
#endif

namespace {

// Until the loading scene exists the game has nothing to show but its sheets.
#if __has_include("scenes/SceneLoading.h")
constexpr bool kGameHasLoadingScene = true;
#else
constexpr bool kGameHasLoadingScene = false;
#endif

// The store creates its folder; one it cannot use is logged and the store runs in memory.
void openSettings(const DesktopOptions& options) {
    std::string folder = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    engine::Services::setSettings(
        engine::SettingsStore::open(folder + "/" + engine::SettingsStore::kFileName));
}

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

std::string resolveAssetsDir(const DesktopOptions& options) {
    if (!options.assetsDir.empty())
        return options.assetsDir;
    std::error_code error;
    if (std::filesystem::is_directory(FENCELINE_DEFAULT_ASSETS, error))
        return FENCELINE_DEFAULT_ASSETS;
    return "assets";
}

DesktopGame::DesktopGame(DesktopOptions options) : _options(std::move(options)) {}

DesktopGame::~DesktopGame() {
    engine::Director& director = engine::Director::instance();
    director.setRenderer(nullptr);
    director.purge();
    _application.reset();
    _pump.reset();
    engine::Services::setAudio(nullptr);
    engine::Services::setHost(nullptr);
    _display.reset();
    if (_sdlStarted)
        SDL_Quit();
}

bool DesktopGame::start() {
    using namespace engine;
    std::string assets = resolveAssetsDir(_options);
    std::error_code error;
    if (!std::filesystem::is_directory(assets, error))
        log("Desktop: the asset root %s is not a folder; pictures, fonts and sounds will be missing",
            assets.c_str());
    Services::files().setAssetRoot(assets);
    Director::instance().textureCache().setAssetRoot(assets);
    FontRegistry::instance().setAssetRoot(assets);
    openSettings(_options);
    if (_options.seed)
        TGFormulas::fixSeed(*_options.seed); // the start-up seeding from the clock must not undo it

    // Offscreen and headless runs need no display at all: only the event queue.
    Uint32 subsystems = _options.mode == DesktopMode::Window ? SDL_INIT_VIDEO : SDL_INIT_EVENTS;
    if (SDL_Init(subsystems) != 0) {
        log("Desktop: SDL cannot start: %s", SDL_GetError());
        return false;
    }
    _sdlStarted = true;
    if (_options.mode == DesktopMode::Window && !windowCanBeSeen())
        return false;
    if (_options.mode == DesktopMode::Window)
        _display = SdlDisplay::createWindow("Fenceline", _options.width, _options.height);
    else if (_options.mode == DesktopMode::Offscreen)
        _display = SdlDisplay::createOffscreen(_options.width, _options.height);
    if (_options.mode != DesktopMode::Headless && !_display)
        return false;
    // Only a window makes sound; offscreen and headless runs keep the silent player.
    if (_options.mode == DesktopMode::Window)
        Services::setAudio(SdlAudioPlayer::create());
    Ref<SdlHost> host = make<SdlHost>(FENCELINE_VERSION);
    _host = host.get();
    Services::setHost(host);

    // The window is the device's screen: start-up picks the configuration from its size.
    Director& director = Director::instance();
    director.setFrameSize({static_cast<float>(_options.width), static_cast<float>(_options.height)});
    if (_display)
        director.setRenderer(&_display->renderer());
    if (_options.entities)
        AppDelegate::setFirstSceneFactory([] { return SceneEntitiesDemo::scene(); });
    else if (_options.sheets || !kGameHasLoadingScene)
        AppDelegate::setFirstSceneFactory([] { return SceneSheetViewer::scene(); });
    _application = std::make_unique<AppDelegate>();
    _pump = std::make_unique<SdlEventPump>(_application.get(), _host);
    _pump->setWindowSize(_options.width, _options.height);
    if (!_application->applicationDidFinishLaunching())
        return false;
    _nextFrameTicks = SDL_GetPerformanceCounter();
    return true;
}

bool DesktopGame::step() {
    if (!_pump || !_pump->pump())
        return false;
    // Messages from the Java side are handed over on the main loop, once a frame.
    NativeBridge::instance().deliverPending();
    engine::Director::instance().mainLoop();
    ++_frames;
    if (_display) {
        // A window's back buffer is undefined once presented: the screenshot is read before.
        if (_frames == _options.frames && !_options.screenshot.empty())
            _screenshotSaved = _display->saveScreenshot(_options.screenshot);
        _display->present();
    }
    if (_options.mode == DesktopMode::Window) {
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        _nextFrameTicks += frequency / 60;
        Uint64 now = SDL_GetPerformanceCounter();
        if (now < _nextFrameTicks)
            SDL_Delay(static_cast<Uint32>((_nextFrameTicks - now) * 1000 / frequency));
        else
            _nextFrameTicks = now; // fell behind: no burst of frames to catch up
    }
    return true;
}

bool DesktopGame::saveScreenshot(const std::string& path) {
    if (!_display) {
        engine::log("Desktop: no display to take a screenshot of");
        return false;
    }
    return _display->saveScreenshot(path);
}

void DesktopGame::finish() {
    if (_finished || !_pump)
        return;
    _finished = true;
    if (_pump->quitRequested())
        return;
    // Leaving after the last frame is closing the window: the same path, so the game saves.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    _pump->handle(quit);
}

int DesktopGame::run() {
    if (!start())
        return 1;
    while ((_options.frames == 0 || _frames < _options.frames) && step()) {
    }
    finish();
    if (!_options.screenshot.empty() && !_screenshotSaved) {
        if (_frames < _options.frames)
            engine::log("Desktop: closed after %i of %i frames; no screenshot", _frames, _options.frames);
        return 1;
    }
    return 0;
}

int runDesktopGame(const DesktopOptions& options) {
    DesktopGame game(options);
    return game.run();
}
