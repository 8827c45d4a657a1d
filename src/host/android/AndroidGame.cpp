// Set-up mirrors the desktop's, without SDL: the same services, the director at the activity's
// screen size, the application's own start-up and lifecycle steps.
#include "host/android/AndroidGame.h"

#include "bridge/NativeBridge.h"
#include "engine/Director.h"
#include "engine/FontRegistry.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"
#include "host/android/JniHost.h"
#include "scenes/GameScenes.h"
#include "world/AppWorld.h"

#include <cstdio>

namespace android_host {

// Runs the whole game for the activity: start() sets up the services and launches the application,
// step() advances one frame, and input and lifecycle calls are passed on to the director or the
// application. _started gates them all, so before a successful start and after stop() they do
// nothing. _paused keeps the background and foreground steps paired and shuts out touches and Back
// in between. The destructor goes through stop(), which returns at once if the game was stopped
// already.
AndroidGame::AndroidGame(AndroidStart start, engine::Ref<JniHost> host)
    : _start(std::move(start)), _host(std::move(host)) {}

AndroidGame::~AndroidGame() {
    stop();
}

bool AndroidGame::start() {
    using namespace engine;
    if (_started)
        return true;
    Services::files().setAssetRoot(_start.assetsDir);
    Director::instance().textureCache().setAssetRoot(_start.assetsDir);
    FontRegistry::instance().setAssetRoot(_start.assetsDir);
    if (!_start.dataDir.empty())
        Services::setSettings(SettingsStore::open(_start.dataDir + "/" + SettingsStore::kFileName));
    // 0 counts as a fixed seed; only a negative value leaves the generator alone.
    if (_start.seed >= 0)
        TGFormulas::fixSeed(static_cast<unsigned long long>(_start.seed));
    Services::setHost(_host);
    Director& director = Director::instance();
    director.setFrameSize({static_cast<float>(_start.width), static_cast<float>(_start.height)});
    // The game's own scenes: the loading scene first, then the front end and the battle.
    registerGameScenes();
    _application = std::make_unique<AppDelegate>();
    // On failure _started stays false, so the frame, input and lifecycle calls keep doing nothing
    // and stop() returns at once.
    if (!_application->applicationDidFinishLaunching()) {
        log("Android: the game did not start");
        _application.reset();
        return false;
    }
    _started = true;
    return true;
}

void AndroidGame::step() {
    if (!_started)
        return;
    // Messages go first so that this frame already sees what they changed.
    NativeBridge::instance().deliverPending();
    engine::Director::instance().mainLoop();
    ++_frames;
}

void AndroidGame::touch(int phase, int id, float x, float y) {
    if (!_started || _paused)
        return;
    static constexpr engine::TouchPhase kPhases[] = {engine::TouchPhase::Began, engine::TouchPhase::Moved,
                                                     engine::TouchPhase::Ended,
                                                     engine::TouchPhase::Cancelled};
    // Checked before phase is used as an index into the four-entry table.
    if (phase < 0 || phase > 3) {
        engine::log("Android: touch phase %i is not one of 0-3; dropped", phase);
        return;
    }
    engine::Director& director = engine::Director::instance();
    const int ids[1] = {id};
    const engine::Vec2 positions[1] = {director.frameToDesign({x, y})};
    director.handleTouches(kPhases[phase], ids, positions);
}

void AndroidGame::back() {
    if (_started && !_paused)
        engine::Director::instance().keyBack();
}

void AndroidGame::pause() {
    if (!_started || _paused)
        return;
    _paused = true;
    // Fingers are let go first because touch() drops their later ends while paused, which would
    // leave them held down.
    engine::Director::instance().cancelAllTouches();
    _application->applicationWillResignActive();
    _application->applicationDidEnterBackground();
}

void AndroidGame::resume() {
    if (!_started || !_paused)
        return;
    _paused = false;
    _application->applicationWillEnterForeground();
    _application->applicationDidBecomeActive();
}

std::string AndroidGame::battleState() const {
    const AppWorld* world =
        _started ? AppWorld::fromScene(engine::Director::instance().runningScene()) : nullptr;
    if (!world)
        return "{}";
    char text[64];
    // The longest result, with state -2147483648 and paused false, is 36 characters, so 64 bytes
    // hold it with its end mark.
    std::snprintf(text, sizeof text, R"({"state":%i,"paused":%s})", world->gameState(),
                  TGCloud::instance()->getBoolean(CloudKey::BOOL_PAUSED) ? "true" : "false");
    return text;
}

void AndroidGame::stop() {
    if (!_started)
        return;
    pause(); // the background steps save, as when the activity is destroyed from the front
    // Cleared only after pause(), which does nothing once _started is false; if the game was
    // paused already, the background steps do not run again.
    _started = false;
    engine::Director& director = engine::Director::instance();
    director.setRenderer(nullptr);
    director.purge();
    _application.reset();
    engine::Services::setHost(nullptr);
}

} // namespace android_host
