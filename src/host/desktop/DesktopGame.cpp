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
#include "framework/TGFormulas.h"
#include "host/desktop/SceneSheetViewer.h"
#include "scenes/AppDelegate.h"

#include <filesystem>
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

} // namespace

std::string resolveAssetsDir(const DesktopOptions& options) {
    if (!options.assetsDir.empty())
        return options.assetsDir;
    std::error_code error;
    if (std::filesystem::is_directory(FENCELINE_DEFAULT_ASSETS, error))
        return FENCELINE_DEFAULT_ASSETS;
    return "assets";
}

DesktopGame::DesktopGame(DesktopOptions options, std::unique_ptr<DesktopBackend> backend)
    : _options(std::move(options)), _backend(std::move(backend)) {}

DesktopGame::~DesktopGame() {
    engine::Director& director = engine::Director::instance();
    director.setRenderer(nullptr);
    director.purge();
    _application.reset();
    engine::Services::setAudio(nullptr);
    engine::Services::setHost(nullptr);
    _backend.reset();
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

    if (!_backend)
        _backend = _options.mode == DesktopMode::Headless ? makeHeadlessBackend() : loadSdlBackend();
    if (!_backend || !_backend->open(_options))
        return false;
    _started = true;
    if (Ref<AudioPlayer> audio = _backend->createAudio())
        Services::setAudio(audio);
    Ref<DesktopHost> host = _backend->createHost(FENCELINE_VERSION);
    _host = host.get();
    Services::setHost(host);

    // The window is the device's screen: start-up picks the configuration from its size.
    Director& director = Director::instance();
    director.setFrameSize({static_cast<float>(_options.width), static_cast<float>(_options.height)});
    director.setRenderer(_backend->renderer());
    if (_options.sheets || !kGameHasLoadingScene)
        AppDelegate::setFirstSceneFactory([] { return SceneSheetViewer::scene(); });
    _application = std::make_unique<AppDelegate>();
    _backend->attach(_application.get(), _host, _options.width, _options.height);
    return _application->applicationDidFinishLaunching();
}

bool DesktopGame::step() {
    if (!_started || !_backend->pump())
        return false;
    // Messages from the Java side are handed over on the main loop, once a frame.
    NativeBridge::instance().deliverPending();
    engine::Director::instance().mainLoop();
    ++_frames;
    // A window's back buffer is undefined once presented: the screenshot is read before.
    if (_frames == _options.frames && !_options.screenshot.empty())
        _screenshotSaved = _backend->saveScreenshot(_options.screenshot);
    _backend->present();
    return true;
}

bool DesktopGame::saveScreenshot(const std::string& path) {
    if (!_backend) {
        engine::log("Desktop: no display to take a screenshot of");
        return false;
    }
    return _backend->saveScreenshot(path);
}

void DesktopGame::finish() {
    if (_finished || !_started)
        return;
    _finished = true;
    _backend->close();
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
