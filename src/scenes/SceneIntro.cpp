// SceneIntro: the movie through the host, then the first battle or the way back to the map.
#include "scenes/SceneIntro.h"

#include "bridge/WrapperClass.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "entities/DisplayLoading.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"
#include "progress/ManagerUnlocks.h"
#include "scenes/FrontEnd.h"
#include "scenes/SceneFactories.h"
#include "scenes/SceneLoading.h"

#include <optional>

namespace {

// Hands the screen to the host for the intro movie with the game's sound muted, then waits for
// EVENT_START_GAME_GTOM_INTRO as the sign that it is over. A rewatch returns to the world map and
// leaves the new-game values alone. Otherwise the first unlock is raised, the new-game values are
// set and saved, and a loading curtain goes up whose callback opens the battle. _movieFinished
// lets this ending run once per generate().
constexpr const char* kFirstChapterUnlock = "unlock_oddity_barn";

} // namespace

engine::Ref<engine::Scene> SceneIntro::scene() {
    return TGScene::scene<SceneIntro>();
}

// The observers capture this, so they have to be gone before the object is; a later event would
// otherwise call into a destroyed scene.
SceneIntro::~SceneIntro() {
    removeNotifications();
}

void SceneIntro::addNotifications() {
    TGScene::addNotifications();
    auto& centre = engine::NotificationCenter::instance();
    centre.observe(ConstantsEvent::EVENT_RESIGN_ACTIVE, this,
                   [this](engine::Dictionary* payload) { _onResignActive(payload); });
    centre.observe(ConstantsEvent::EVENT_RESUME_ACTIVE, this,
                   [this](engine::Dictionary* payload) { _onResumeActive(payload); });
    centre.observe(ConstantsEvent::EVENT_START_GAME_GTOM_INTRO, this,
                   [this](engine::Dictionary* payload) { _onGoButton(payload); });
}

void SceneIntro::removeNotifications() {
    auto& centre = engine::NotificationCenter::instance();
    centre.remove(this, ConstantsEvent::EVENT_RESIGN_ACTIVE);
    centre.remove(this, ConstantsEvent::EVENT_RESUME_ACTIVE);
    centre.remove(this, ConstantsEvent::EVENT_START_GAME_GTOM_INTRO);
    TGScene::removeNotifications();
}

void SceneIntro::generate() {
    TGCloud* cloud = TGCloud::instance();
    TGUtilSound* sound = cloud->soundManager();
    sound->stopMusic();
    sound->temporaryMute();
    // Both flags are reset before the movie is requested, so an ending reported straight away is
    // not dropped by the _movieFinished guard.
    _inputLock = false;
    _movieFinished = false;
    cloud->setBoolean(CloudKey::BOOL_PLAY_INTRO, true);
    WrapperClass::getShared()->playVideo("intro");
}

void SceneIntro::_onResignActive(engine::Dictionary*) {}

void SceneIntro::_onResumeActive(engine::Dictionary*) {
    TGCloud::instance()->soundManager()->temporaryMute();
}

void SceneIntro::_onGoButton(engine::Dictionary*) {
    _onMovieComplete();
}

void SceneIntro::_onMovieComplete() {
    engine::log("MOVIE COMPLETE!");
    // Should the go event arrive twice, a second pass would raise the unlock again and put up
    // another curtain.
    if (_movieFinished)
        return;
    _movieFinished = true;
    TGCloud* cloud = TGCloud::instance();
    cloud->soundManager()->restoreSoundSettings(std::nullopt, false);
    _inputLock = true;
    // The rewatch flag is used up here; left set, it would send the next real new game back to the
    // map.
    if (cloud->getBoolean(CloudKey::BOOL_REWATCHING_INTRO)) {
        cloud->setBoolean(CloudKey::BOOL_REWATCHING_INTRO, false);
        SceneFactories::replaceWith(SceneFactories::worldMap);
        FrontEnd::playEffect(FrontEnd::kSwitchSound);
        return;
    }
    ManagerUnlocks::instance()->modifyLevelForUnlock(kFirstChapterUnlock, 1);
    cloud->setBoolean(CloudKey::BOOL_NEW_GAME, true);
    cloud->setNumber(CloudKey::NUMBER_GAME_WORLD_TYPE, 0);
    cloud->setNumber(CloudKey::NUMBER_GAME_POI_ID, 0);
    cloud->setNumber(CloudKey::NUMBER_GAME_MODE_TYPE, 2);
    // Comes after the unlock and the new-game values, so the save is made once they are in place.
    SceneLoading::doSaveData();
    auto curtain = engine::make<DisplayLoading>(
        spriteBatch(1), cloud->assetManager()->getScaledRectByAssetId("AssetLoading1"), kNewGameHoldSeconds);
    curtain->setCallbackIn(this, &SceneIntro::_onBeginLevelLoad);
    addElement(curtain, 15);
}

void SceneIntro::_onBeginLevelLoad() {
    SceneFactories::replaceWith(SceneFactories::battle);
    FrontEnd::playEffect(FrontEnd::kSwitchSound);
}
