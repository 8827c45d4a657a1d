// AppDelegate: start-up, background and foreground steps, in the order the game relies on.
#include "scenes/AppDelegate.h"

#include "definitions/Database.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGScene.h"
#include "framework/TGUtilSound.h"
#include "progress/ManagerUnlocks.h"

#include <optional>

namespace {

// Stands in for the loading scene until it exists: an empty screen.
class SceneStandIn : public TGScene {};

engine::Ref<engine::Scene> defaultFirstScene() {
    return TGScene::scene<SceneStandIn>();
}

void defaultSave() {
    engine::log("START SAVE");
    engine::Services::settings().flush();
}

// Empty: the stand-in.
AppDelegate::SceneFactory& firstSceneFactory() {
    static AppDelegate::SceneFactory factory;
    return factory;
}

AppDelegate::SaveRoutine& startUpRoutine() {
    static AppDelegate::SaveRoutine routine;
    return routine;
}

AppDelegate::SaveRoutine& saveRoutine() {
    static AppDelegate::SaveRoutine routine = defaultSave;
    return routine;
}

void post(const char* event) {
    engine::NotificationCenter::instance().post(event);
}

} // namespace

void AppDelegate::setFirstSceneFactory(SceneFactory factory) {
    firstSceneFactory() = std::move(factory);
}

bool AppDelegate::hasFirstSceneFactory() {
    return static_cast<bool>(firstSceneFactory());
}

void AppDelegate::setSaveRoutine(SaveRoutine routine) {
    saveRoutine() = routine ? std::move(routine) : SaveRoutine(defaultSave);
}

void AppDelegate::setStartUpRoutine(SaveRoutine routine) {
    startUpRoutine() = std::move(routine);
}

void AppDelegate::resetForTesting() {
    setFirstSceneFactory(nullptr);
    setSaveRoutine(nullptr);
    setStartUpRoutine(nullptr);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    // The host has attached its view (the frame size) before launching.
    director.setAnimationInterval(1.0 / 60.0);

    ConstantsApp::setGraphicsType(3, 1280, 720);
    engine::Size screen = director.windowSize();
    bool narrow = screen.width < 800;
    if (narrow)
        ConstantsApp::setGraphicsType(2, 480, 320);
    else
        ConstantsApp::setGraphicsType(3, 1280, 720);

    TGCloud* cloud = TGCloud::instance();
    cloud->setNumber(CloudKey::WIDTH_ORI, screen.width);
    cloud->setNumber(CloudKey::HEIGHT_ORI, screen.height);
    engine::Size pixels = director.frameSize();
    engine::log("Window size %f x %f, in pixels %f x %f", static_cast<double>(screen.width),
                static_cast<double>(screen.height), static_cast<double>(pixels.width),
                static_cast<double>(pixels.height));

    // Fill the whole screen keeping the aspect ratio; what overflows is cut off.
    if (narrow)
        director.setDesignResolution(480, 320);
    else
        director.setDesignResolution(1280, 720);

    cloud->setBoolean(CloudKey::BOOL_FIRST_RUN, true);
    cloud->setBoolean(CloudKey::BOOL_NEW_GAME, true);
    cloud->setBoolean(CloudKey::BOOL_ATTEMPT_LOAD, true);
    ConstantsApp::makeScreenSize(true);
    // A registry from an earlier start in this process follows the screen, as a fresh one would.
    Database::startedOnScreen();
    // The unlock manager exists before any scene.
    ManagerUnlocks::instance();

    if (startUpRoutine())
        startUpRoutine()();
    const SceneFactory& factory = firstSceneFactory();
    director.runWithScene(factory ? factory() : defaultFirstScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::log("applicationDidEnterBackground");
    post(ConstantsEvent::EVENT_CALL_QVX_LOGAPP_BACKGROUND);
    if (TGCloud::instance()->getBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME))
        post(ConstantsEvent::EVENT_TEMP_PAUSE);
    post(ConstantsEvent::EVENT_RESIGN_ACTIVE);
    // The battle stores its snapshot on this event, so it must come before the save.
    post(ConstantsEvent::EVENT_SAVE_DATA);
    _onSave();
    TGCloud::instance()->soundManager()->temporaryMute();
    engine::Director::instance().pause();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::log("applicationWillEnterForeground");
    post(ConstantsEvent::EVENT_CALL_QVX_LOGAPP_FOREGROUND);
    engine::Director::instance().resume();
    post(ConstantsEvent::EVENT_RESUME_ACTIVE);
    TGCloud* cloud = TGCloud::instance();
    // While paused the sound stays silent until the pause ends.
    if (!cloud->getBoolean(CloudKey::BOOL_PAUSED))
        cloud->soundManager()->restoreSoundSettings(std::nullopt, false);
    // The intro's movie took the app to the background; coming back means it is over.
    if (cloud->getBoolean(CloudKey::BOOL_PLAY_INTRO)) {
        cloud->setBoolean(CloudKey::BOOL_PLAY_INTRO, false);
        post(ConstantsEvent::EVENT_START_GAME_GTOM_INTRO);
    }
}

void AppDelegate::applicationDidBecomeActive() {
    engine::log("applicationDidBecomeActive");
}

void AppDelegate::applicationWillResignActive() {
    engine::log("applicationWillResignActive");
}

void AppDelegate::_onSave() {
    saveRoutine()();
}
