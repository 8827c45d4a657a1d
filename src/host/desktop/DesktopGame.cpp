// The desktop game's set-up and frame loop. A window is paced to 60 frames a second; offscreen
// and headless runs go as fast as they can, and with a seed they repeat exactly, because the
// director always steps exactly 1/60 s.
#include "host/desktop/DesktopGame.h"

#include "bridge/NativeBridge.h"
#include "engine/Director.h"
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
#include "scenes/GameScenes.h"
#include "world/AppWorld.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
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

// SDL turns SIGINT and SIGTERM into SDL_QUIT, so they save and quit; a closed terminal sends
// SIGHUP, which would kill the game unsaved. Its handler only raises this flag (nothing else is
// safe in a handler); the next frame quits through the same path as SDL_QUIT.
volatile std::sig_atomic_t hangUpReceived = 0;

extern "C" void onHangUp(int) {
    hangUpReceived = 1;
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
    if (_hangUpHandled)
        ::sigaction(SIGHUP, &_previousHangUp, nullptr);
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
    Services::setAssetRoot(assets);
    openSettings(_options);
    if (!_options.touches.empty()) {
        std::string error;
        _touches = TouchScript::load(_options.touches, error);
        if (!_touches) {
            log("Desktop: touch script %s", error.c_str());
            return false;
        }
    }
    if (_options.battle && (_options.report || _options.traceCamera))
        _report = std::make_unique<BattleReport>(*_options.battle, _options.seed, _options.traceCamera);
    if (_options.seed)
        TGFormulas::fixSeed(*_options.seed); // the start-up seeding from the clock must not undo it
    if (!_startDisplay())
        return false;
    hangUpReceived = 0;
    struct sigaction hangUp {};
    hangUp.sa_handler = onHangUp;
    sigemptyset(&hangUp.sa_mask);
    _hangUpHandled = ::sigaction(SIGHUP, &hangUp, &_previousHangUp) == 0;
    Ref<SdlHost> host = make<SdlHost>(FENCELINE_VERSION);
    _host = host.get();
    Services::setHost(host);

    // The window is the device's screen: start-up picks the configuration from its size.
    Director& director = Director::instance();
    director.setFrameSize({static_cast<float>(_options.width), static_cast<float>(_options.height)});
    if (_display)
        director.setRenderer(&_display->renderer());
    // A game without its scenes yet has nothing to show but its sheets.
    registerGameScenes();
    if (_options.battle)
        AppDelegate::setFirstSceneFactory([poi = *_options.battle, mode = _options.battleMode] {
            return AppWorld::sceneForBattle(poi, mode);
        });
    else if (_options.entities)
        AppDelegate::setFirstSceneFactory([] { return SceneEntitiesDemo::scene(); });
    else if (_options.sheets || !AppDelegate::hasFirstSceneFactory())
        AppDelegate::setFirstSceneFactory([] { return SceneSheetViewer::scene(); });
    _application = std::make_unique<AppDelegate>();
    _pump = std::make_unique<SdlEventPump>(_application.get(), _host);
    _pump->setWindowSize(_options.width, _options.height);
    if (!_application->applicationDidFinishLaunching())
        return false;
    _nextFrameTicks = SDL_GetPerformanceCounter();
    return true;
}

// The one place the mode is decided: what SDL starts, what shows the frames, whether there is
// sound and whether frames are paced.
bool DesktopGame::_startDisplay() {
    using namespace engine;
    switch (_options.mode) {
    case DesktopMode::Window:
        if (!_startSdl(SDL_INIT_VIDEO) || !windowCanBeSeen())
            return false;
        _display = SdlDisplay::createWindow("Fenceline", _options.width, _options.height);
        if (!_display)
            return false;
        Services::setAudio(SdlAudioPlayer::create());
        _paced = true;
        return true;
    // Offscreen and headless runs need only the event queue, keep the silent player and run as
    // fast as they can.
    case DesktopMode::Offscreen:
        if (!_startSdl(SDL_INIT_EVENTS))
            return false;
        _display = SdlDisplay::createOffscreen(_options.width, _options.height);
        return _display != nullptr;
    case DesktopMode::Headless:
        return _startSdl(SDL_INIT_EVENTS);
    }
    return false;
}

bool DesktopGame::_startSdl(unsigned subsystems) {
    if (SDL_Init(subsystems) != 0) {
        engine::log("Desktop: SDL cannot start: %s", SDL_GetError());
        return false;
    }
    _sdlStarted = true;
    return true;
}

bool DesktopGame::step() {
    if (!_pump)
        return false;
    if (hangUpReceived && !_pump->quitRequested()) {
        engine::log("Desktop: hang-up signal; saving and quitting");
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        _pump->handle(quit);
    }
    if (!_pump->pump())
        return false;
    if (_touches)
        _touches->play(_frames, _pump->input());
    // Messages from the Java side are handed over on the main loop, once a frame.
    NativeBridge::instance().deliverPending();
    engine::Director::instance().mainLoop();
    ++_frames;
    if (_report)
        _report->observe(_frames);
    if (_display) {
        // A window's back buffer is undefined once presented: the screenshot is read before.
        if (_frames == _options.frames && !_options.screenshot.empty())
            _screenshotSaved = _display->saveScreenshot(_options.screenshot);
        _display->present();
    }
    if (_paced) {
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
    if (_report)
        std::fputs(_report->document().c_str(), stdout);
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
