// The desktop game's set-up and frame loop. A window is paced to 60 frames a second; offscreen
// and headless runs go as fast as they can, and with a seed they repeat exactly, because the
// director always steps exactly 1/60 s.
#include "host/desktop/DesktopGame.h"

#include "bridge/NativeBridge.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"
#include "host/desktop/SceneEntitiesDemo.h"
#include "host/desktop/SceneSheetViewer.h"
#include "progress/SaveData.h"
#include "scenes/AppDelegate.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneConfirm.h"
#include "scenes/SceneFactories.h"
#include "scenes/SceneLoading.h"
#include "world/AppWorld.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifndef FENCELINE_VERSION
#define FENCELINE_VERSION "0.0.0"
#endif

namespace {

// The store creates its folder; one it cannot use is logged and the store runs in memory.
void openSettings(const DesktopOptions& options) {
    std::string folder = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    engine::Services::setSettings(
        engine::SettingsStore::open(folder + "/" + engine::SettingsStore::kFileName));
}

// SIGINT and SIGTERM close the game through the backend (SDL's handlers, or the headless
// backend's), so they save and quit; a closed terminal sends SIGHUP, which would kill the game
// unsaved. Its handler only raises this flag (nothing else is safe in a handler); the next frame
// closes the game through the same path.
volatile std::sig_atomic_t hangUpReceived = 0;

extern "C" void onHangUp(int) {
    hangUpReceived = 1;
}

// Whether the stored active battle is the one of this point (and mode, when one is asked for).
bool storedBattleMatches(int poi, int mode) {
    if (!AppWorld::hasStoredBattle())
        return false;
    TGCloud* store = TGCloud::instance();
    int storedPoi = storedInt(store->getNumber(CloudKey::NUMBER_GAME_POI_ID));
    int storedMode = storedInt(store->getNumber(CloudKey::NUMBER_GAME_MODE_TYPE));
    if (storedPoi != poi || (mode != 0 && mode != storedMode)) {
        engine::log("Desktop: the stored battle of point %i is left for a new one of point %i", storedPoi,
                    poi);
        return false;
    }
    return true;
}

} // namespace

const char* desktopVersion() {
    return FENCELINE_VERSION;
}

std::string programFolder() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : program.parent_path().string();
}

std::string resolveAssetsDir(const DesktopOptions& options) {
    if (!options.assetsDir.empty())
        return options.assetsDir;
    // Relative to the program, so that an installed or moved game finds its own pack.
    const std::string folder = programFolder();
    for (const char* relative : {"/../share/fenceline/assets", "/../assets"}) {
        std::error_code error;
        if (std::filesystem::is_directory(folder + relative + "/images", error))
            return std::filesystem::weakly_canonical(folder + relative, error).string();
    }
    return "assets";
}

DesktopGame::DesktopGame(DesktopOptions options, std::unique_ptr<DesktopBackend> backend)
    : _options(std::move(options)), _backend(std::move(backend)) {}

DesktopGame::~DesktopGame() {
    engine::Director& director = engine::Director::instance();
    director.setRenderer(nullptr);
    _overlay.reset();
    director.purge();
    if (_hangUpHandled)
        ::sigaction(SIGHUP, &_previousHangUp, nullptr);
    _application.reset();
    engine::Services::setAudio(nullptr);
    engine::Services::setHost(nullptr);
    _backend.reset();
}

bool DesktopGame::start() {
    using namespace engine;
    std::string assets = resolveAssetsDir(_options);
    std::error_code error;
    // A folder the player named must hold a pack: without one the game would show a black window.
    if (!_options.assetsDir.empty() && !std::filesystem::is_directory(assets + "/images", error)) {
        log("Desktop: %s holds no asset pack (no images/ folder); --assets names the folder with "
            "images/, fonts/ and sounds/",
            assets.c_str());
        return false;
    }
    if (!std::filesystem::is_directory(assets, error))
        log("Desktop: the asset root %s is not a folder; pictures, fonts and sounds will be missing",
            assets.c_str());
    log("Desktop: assets in %s", assets.c_str());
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
    if ((_options.report || _options.traceCamera || _options.traceDrops || _options.traceHealth) &&
        !_options.campaign) {
        _report = std::make_unique<BattleReport>(_options.battle, _options.seed, _options.traceCamera);
        _report->setTraceDrops(_options.traceDrops);
        _report->setTraceHealth(_options.traceHealth);
    }
    if (!_startAutoplay())
        return false;
    if (_options.seed)
        TGFormulas::fixSeed(*_options.seed); // the start-up seeding from the clock must not undo it

    if (!_backend)
        _backend = _options.mode == DesktopMode::Headless ? makeHeadlessBackend() : loadSdlBackend();
    if (!_backend || !_backend->open(_options))
        return false;
    _started = true;
    hangUpReceived = 0;
    struct sigaction hangUp {};
    hangUp.sa_handler = onHangUp;
    sigemptyset(&hangUp.sa_mask);
    _hangUpHandled = ::sigaction(SIGHUP, &hangUp, &_previousHangUp) == 0;
    if (Ref<AudioPlayer> audio = _backend->createAudio())
        Services::setAudio(audio);
    Ref<DesktopHost> host = _backend->createHost(FENCELINE_VERSION);
    _host = host.get();
    Services::setHost(host);

    // The window is the device's screen: start-up picks the configuration from its size.
    Director& director = Director::instance();
    director.setFrameSize({static_cast<float>(_options.width), static_cast<float>(_options.height)});
    director.setRenderer(_backend->renderer());
    if (_backend->renderer()) {
        _overlay = std::make_unique<DebugOverlay>(_backend->renderer());
        _overlay->setShown(_options.overlay);
    }
    // A game without its scenes yet has nothing to show but its sheets.
    registerGameScenes();
    // The exit question's yes ends the run as closing the window does (the closing steps save).
    SceneExitConfirm::setQuitRoutine([backend = _backend.get()] { backend->close(); });
    if (_options.battle) {
        // Straight into a battle: no loading scene, so the defaults and the load run at launch.
        AppDelegate::setStartUpRoutine(SaveData::startUp);
        // After the load: a stored battle of this point (and mode, when one is asked for) is
        // resumed; any other is left, without asking, for the one asked for.
        AppDelegate::setFirstSceneFactory([poi = *_options.battle, mode = _options.battleMode] {
            if (storedBattleMatches(poi, mode))
                if (engine::Ref<engine::Scene> resumed = AppWorld::sceneForStoredBattle())
                    return resumed;
            return AppWorld::sceneForBattle(poi, mode);
        });
    } else if (!_options.scene.empty()) {
        // Straight to a front-end scene: no loading scene either, so its pictures too.
        AppDelegate::setStartUpRoutine([] {
            SaveData::startUp();
            SceneLoading::_doAssetParse();
        });
        AppDelegate::setFirstSceneFactory([name = _options.scene] {
            const SceneFactory& factory = name == "store"      ? SceneFactories::itemStore
                                          : name == "perks"    ? SceneFactories::perkStore
                                          : name == "continue" ? SceneFactories::newGameConfirm
                                          : name == "exit"     ? SceneFactories::exitConfirm
                                          : name == "about"    ? SceneFactories::about
                                                               : SceneFactories::worldMap;
            return factory();
        });
    } else if (_options.entities)
        AppDelegate::setFirstSceneFactory([] { return SceneEntitiesDemo::scene(); });
    else if (_options.sheets)
        AppDelegate::setFirstSceneFactory([] { return SceneSheetViewer::scene(); });
    else if (!AppDelegate::hasFirstSceneFactory()) // without a front end: a stored battle, or the sheets
        AppDelegate::setFirstSceneFactory([] {
            if (engine::Ref<engine::Scene> resumed = AppWorld::sceneForStoredBattle())
                return resumed;
            return SceneSheetViewer::scene();
        });
    _application = std::make_unique<AppDelegate>();
    _backend->attach(_application.get(), _host, _options.width, _options.height);
    // While the intro clip plays it takes every input: a press ends it, nothing reaches the game.
    _backend->input().setCover([this](bool press) {
        if (!_introClip)
            return false;
        if (press)
            _introClip->skip();
        return true;
    });
    return _application->applicationDidFinishLaunching();
}

bool DesktopGame::step() {
    if (!_started)
        return false;
    if (hangUpReceived && !_backend->closed()) {
        engine::log("Desktop: hang-up signal; saving and quitting");
        _backend->close();
    }
    // Before the pump, which would otherwise make the movie's trip to the background at once.
    _startIntroClipIfAsked();
    if (!_backend->pump())
        return false;
    if (_touches)
        _touches->play(_frames, _backend->input());
    if (_autoplay)
        _autoplay->beforeFrame(_frames, _backend->input());
    // Messages from the Java side are handed over on the main loop, once a frame.
    NativeBridge::instance().deliverPending();
    if (_overlay && _backend->takeOverlayToggle())
        _overlay->setShown(!_overlay->shown());
    engine::Director& director = engine::Director::instance();
    // Nobody sees an offscreen frame but the last, which the screenshot takes: the frames before
    // it are stepped without drawing, which is most of such a run's time (software drawing).
    const bool drawn = !_drawsOnlyTheLastFrame() || _frames + 1 >= _options.frames;
    // Brought back while the clip plays (a minimised window restored): the movie is over.
    if (_introClip && !_backend->input().inBackground()) {
        engine::log("Desktop: the intro clip ended after %i frames: the app came back", _introClip->frame());
        _introClip.reset();
    }
    if (_introClip) {
        _playIntroClip(drawn);
    } else {
        if (_overlay)
            _overlay->frameBegins();
        if (drawn) {
            director.mainLoop();
        } else {
            engine::Renderer& renderer = director.renderer();
            director.setRenderer(nullptr);
            director.mainLoop();
            director.setRenderer(&renderer);
        }
        if (_overlay)
            _overlay->frameEnds();
    }
    ++_frames;
    if (_report)
        _report->observe(_frames);
    if (_autoplay) {
        _autoplay->afterFrame(_frames);
        if (_options.report)
            _autoplay->observeCampaign(_frames);
    }
    // A window's back buffer is undefined once presented: the screenshot is read before.
    if (_frames == _options.frames && !_options.screenshot.empty())
        _screenshotSaved = _backend->saveScreenshot(_options.screenshot);
    _backend->present();
    return true;
}

void DesktopGame::_startIntroClipIfAsked() {
    // Only a game that is drawn shows the clip; a headless one makes the trip at once.
    if (_introClip || !_backend->renderer() || _backend->input().inBackground() || !_host->takeMovieRequest())
        return;
    engine::log("Desktop: the intro clip plays for %i frames (a tap or Escape skips it)", IntroClip::kFrames);
    // The movie takes the app to the background while it plays, as on a phone.
    _backend->input().enterBackground();
    _introClip = std::make_unique<IntroClip>();
}

void DesktopGame::_playIntroClip(bool drawn) {
    _introClip->advance();
    if (drawn)
        _introClip->draw(engine::Director::instance().renderer());
    if (!_introClip->finished())
        return;
    engine::log("Desktop: the intro clip ended after %i frames", _introClip->frame());
    _introClip.reset();
    // Back in front: the application then posts the event that tells the intro scene it is over.
    _backend->input().enterForeground();
}

bool DesktopGame::_drawsOnlyTheLastFrame() const {
    return _options.mode == DesktopMode::Offscreen && _options.frames > 0;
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
    while (_wantsMoreFrames() && step()) {
    }
    finish();
    if (_report)
        std::fputs(_report->document().c_str(), stdout);
    if (_autoplay) {
        if (_options.autoplay && !_autoplay->finished())
            engine::log("Autoplay: stopped after %i frames, before the player was done", _frames);
        if (_options.campaign && _options.report)
            std::fputs(_autoplay->campaignSummary(_frames).c_str(), stdout);
        if (!_autoplay->writeRecording(_frames))
            return 1;
        if (_autoplay->divergedAt())
            return 3;
    }
    if (!_options.screenshot.empty() && !_screenshotSaved) {
        if (_frames < _options.frames)
            engine::log("Desktop: closed after %i of %i frames; no screenshot", _frames, _options.frames);
        return 1;
    }
    return 0;
}

// ---- Autoplay, recording and replay ---------------------------------------------------------------

bool DesktopGame::_startAutoplay() {
    if (!_options.autoplay && _options.replay.empty() && _options.digestEvery == 0)
        return true;
    _autoplay = std::make_unique<AutoplayRun>(_options);
    std::string error;
    if (!_autoplay->load(error)) {
        engine::log("Desktop: %s", error.c_str());
        return false;
    }
    // A played or replayed level reports its history too, the same in both.
    if (_report && (_options.autoplay || !_options.replay.empty()))
        _report->enableHistory();
    return true;
}

bool DesktopGame::_wantsMoreFrames() const {
    if (_autoplay && _autoplay->finished())
        return false;
    if (_options.frames > 0)
        return _frames < _options.frames;
    return !_options.endsByItself() || _frames < (_options.campaign ? kCampaignFrameCap : kAutoplayFrameCap);
}

int runDesktopGame(const DesktopOptions& options) {
    DesktopGame game(options);
    return game.run();
}
