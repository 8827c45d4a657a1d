// SceneMenu: layout, the switches, play, the grown-up question, Back, and the menu's adverts.
#include "scenes/SceneMenu.h"

#include "bridge/NativeBridge.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"
#include "progress/ManagerUnlocks.h"
#include "scenes/FrontEnd.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Builds the title screen and routes its buttons to other scenes. Play, the information button and
// Back end in _leave(), which makes the next scene, sets _leaving and so shuts out further input.
// The information button first puts up an arithmetic question; while it is open _questionOpen
// blocks the menu, and one of the two alert callbacks closes it. update() runs the Back cooldown
// and the slide-in delay and follows the app in and out of the foreground to mute or restore the
// sound.
constexpr const char* kShowAd = "ShowAD";
constexpr const char* kFirstChapterUnlock = "unlock_oddity_barn";

float layoutScale() {
    return ConstantsApp::graphicsType() >= 3 ? 1.15f : 1.0f;
}

void showPicture(TGButtonObject* button, const char* asset) {
    if (button && button->element())
        button->element()->setTextureRect(TGCloud::instance()->assetManager()->getScaledRectByAssetId(asset));
}

} // namespace

engine::Ref<engine::Scene> SceneMenu::scene() {
    return TGScene::scene<SceneMenu>();
}

SceneMenu::~SceneMenu() {
    NativeBridge::instance().removeGroup(kShowAd);
}

bool SceneMenu::allowInput() {
    // The question is modal: the menu's buttons wait until it is answered.
    return !_questionOpen && !_leaving;
}

void SceneMenu::addNotifications() {
    TGScene::addNotifications();
    NativeBridge::instance().registerCallback(
        kShowAd, kShowAd, [](const engine::Dictionary&) { engine::log("Called ShowADNot"); });
}

void SceneMenu::generate() {
    TGCloud::instance()->soundManager()->playMusic(FrontEnd::kThemeMusic);
    FrontEnd::addScreenPicture(*this);
    _questionOpen = _backLock = false;
    _appInFront = true;
    // Back is ignored for the first half second, until update() has counted this down, so a key
    // press meant for the scene before does not open the exit question.
    _backCooldown = 0.5f;
}

void SceneMenu::initUI() {
    float s = ConstantsApp::scaleConstant();
    float a = layoutScale();
    float m = ConstantsApp::_modXPixel;
    float w = ConstantsApp::_screenSize.width;
    float h = ConstantsApp::_screenSize.height;
    TGSpriteBatch* ui = spriteBatch(1);
    auto button = [&](const char* asset, engine::Vec2 anchor, float x, float y, void (SceneMenu::*action)()) {
        engine::Ref<TGButtonObject> made = addButtonAtX(x, y, ui, asset, action, anchor);
        // The offsets below carry the same factor a, so buttons and the gaps between them grow
        // together on graphics types 3 and up.
        made->element()->setScale(a);
        return made;
    };
    // The column is measured from the right edge, with y running down from the top. With s and a
    // at 1, m at 0 and a width of 480, the three buttons sit at x 443 and y 104, 144 and 184,
    // which is 40 units apart.
    _infoButton = button("AssetUIInfoButton1", {0.5f, 0.5f}, w - 37 * s * a - m, 104 * s * a,
                         &SceneMenu::_onInfoButton);
    _muteSFX = button("AssetUIMuteSFX1", {0.5f, 0.5f}, w - 37 * s * a - m, 144 * s * a,
                      &SceneMenu::_buttonMuteSFXToggle);
    _muteMusic = button("AssetUIMuteMusic1", {0.5f, 0.5f}, w - 37 * s * a - m, 184 * s * a,
                        &SceneMenu::_buttonMuteMusicToggle);
    _playButton =
        button("AssetUIPlayButton1", {1, 0}, w - 5 * s * a - m, h - 35 * s * a, &SceneMenu::_onNewGameButton);

    auto logo = engine::make<TGElement>(
        ui, TGCloud::instance()->assetManager()->getScaledRectByAssetId("AssetLogoCorvaneChannel1"), true);
    logo->setAnchorPoint({1, 1});
    logo->setPosition(TGPointMath::makeX(w - 5 * s * a - m, 15 * s * a, 0));
    logo->setScale(a);
    addElement(logo, 0);

    // Both switches were made with their unmuted picture; these calls swap it if the sound manager
    // reports them muted.
    _buttonMuteSFXUpdate();
    _buttonMuteMusicUpdate();
    _slideInTimer = 0.25f;

    NativeBridge& bridge = NativeBridge::instance();
    bridge.send(kShowAd, {{"id", ConstantsApp::adZone(ConstantsApp::AdZone::MenuBanner)},
                          {"pubID", ConstantsApp::publisherID()},
                          {"type", "banner"}});
    TGCloud* cloud = TGCloud::instance();
    // The flag lives in TGCloud and not in the scene, so coming back to the menu asks for the
    // banner again but not for the interstitial.
    if (!cloud->getBoolean(CloudKey::BOOL_LOAD_AD_SHOWN)) {
        bridge.send(kShowAd, {{"id", ConstantsApp::adZone(ConstantsApp::AdZone::MenuInterstitial)},
                              {"pubID", ConstantsApp::publisherID()},
                              {"type", "interstitial"}});
        cloud->setBoolean(CloudKey::BOOL_LOAD_AD_SHOWN, true);
    }
}

void SceneMenu::update(float dt) {
    _backCooldown = std::max(0.0f, _backCooldown - dt);
    TGCloud* cloud = TGCloud::instance();
    if (cloud->getBoolean(CloudKey::BOOL_PAUSED))
        cloud->setBoolean(CloudKey::BOOL_PAUSED, false);
    if (_slideInTimer > 0) {
        _slideInTimer -= dt;
        // Posts on the frame that uses up the delay: with a dt of 0.1 the timer goes 0.15, 0.05,
        // -0.05 and the third frame posts. The timer then stays at or below zero, which ends the
        // countdown.
        if (_slideInTimer <= 0 && !_slideInPosted) {
            _slideInPosted = true;
            engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_IN);
        }
    }
    // _appInFront remembers the last state, so the sound is muted or restored on a change and not
    // on each frame.
    bool inFront = engine::Services::host().isAppOnTop();
    if (inFront && !_appInFront) {
        _appInFront = true;
        cloud->soundManager()->restoreSoundSettings(std::nullopt, false);
    } else if (!inFront && _appInFront) {
        _appInFront = false;
        cloud->soundManager()->temporaryMute();
    }
}

void SceneMenu::_buttonMuteSFXToggle() {
    TGUtilSound* sound = TGCloud::instance()->soundManager();
    // Played before the switch is flipped, so the click is asked for under the old setting when
    // the effects are being turned off.
    sound->playEffect(FrontEnd::kButtonSound);
    sound->setMuteSound(!sound->getSoundMuted());
    _buttonMuteSFXUpdate();
    sound->restoreSoundSettings(std::nullopt, false);
}

void SceneMenu::_buttonMuteSFXUpdate() {
    showPicture(_muteSFX.get(),
                TGCloud::instance()->soundManager()->getSoundMuted() ? "AssetUIMuteSFX2" : "AssetUIMuteSFX1");
}

void SceneMenu::_buttonMuteMusicToggle() {
    TGUtilSound* sound = TGCloud::instance()->soundManager();
    sound->playEffect(FrontEnd::kButtonSound);
    sound->setMuteMusic(!sound->getMusicMuted());
    _buttonMuteMusicUpdate();
    sound->restoreSoundSettings(std::nullopt, false);
}

void SceneMenu::_buttonMuteMusicUpdate() {
    showPicture(_muteMusic.get(), TGCloud::instance()->soundManager()->getMusicMuted() ? "AssetUIMuteMusic2"
                                                                                       : "AssetUIMuteMusic1");
}

bool SceneMenu::_leave(const SceneFactory& factory) {
    if (_leaving)
        return false;
    // The scene is made before _leaving is set. If the factory gives nothing, the flag stays false
    // and allowInput() does not lock the menu.
    engine::Ref<engine::Scene> next = factory();
    if (!next)
        return false;
    _leaving = true;
    engine::Director::instance().replaceScene(next, 0.25f);
    _onSwitchScene();
    return true;
}

void SceneMenu::_onNewGameButton() {
    if (_leaving)
        return;
    FrontEnd::playEffect(FrontEnd::kButtonSound);
    // A running game comes first, so play asks before replacing it. Without one, the first
    // chapter's unlock decides: SceneIntro raises it when the movie ends, so the intro is chosen
    // while it is still 0 and the map from then on.
    if (TGCloud::instance()->getBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME))
        _leave(SceneFactories::newGameConfirm);
    else if (ManagerUnlocks::instance()->getLevelForUnlock(kFirstChapterUnlock) != 0)
        _leave(SceneFactories::worldMap);
    else
        _leave(SceneFactories::intro);
}

void SceneMenu::_onSwitchScene() {
    NativeBridge::instance().send(kShowAd, {{"id", ""}, {"pubID", ""}, {"type", "destroy"}});
    FrontEnd::playEffect(FrontEnd::kSwitchSound);
}

void SceneMenu::_onInfoButton() {
    if (!_questionOpen && !_leaving)
        _askQuestion();
}

void SceneMenu::_askQuestion() {
    _questionOpen = true;
    int a = TGFormulas::randomNumberWithMax(10, 2);
    int b = TGFormulas::randomNumberWithMax(10, 2);
    int c = TGFormulas::randomNumberWithMax(10, 1);
    // For example a = 7, b = 4 and c = 5 show "7(4) - 5" and expect 23.
    _expectedAnswer = a * b - c;
    char title[64];
    std::snprintf(title, sizeof title, "%i(%i) - %i\n\n", a, b, c);
    _alert = AlertView::show(
        this, title, "", "Submit", "Cancel", [this] { AlertCallback(true); },
        [this] { AlertCallback2(true); }, false);
}

void SceneMenu::AlertCallback(bool) {
    _questionOpen = false;
    _alert = nullptr;
    // The answer is read from the settings store under NUMTEST and compared as text, so "23"
    // passes while "023" or " 23" does not. A wrong answer just closes the question.
    std::string typed = engine::Services::settings().getString(CloudKey::NUMTEST, "");
    char expected[16];
    std::snprintf(expected, sizeof expected, "%i", _expectedAnswer);
    if (typed != expected)
        return;
    FrontEnd::playEffect(FrontEnd::kButtonSound);
    _leave(SceneFactories::about);
}

void SceneMenu::AlertCallback2(bool) {
    _questionOpen = false;
    // Releases the lock that onBackKey sets before it presses the alert's second button; without
    // this, Back would stay dead after cancelling the question.
    _backLock = false;
    _alert = nullptr;
}

void SceneMenu::onBackKey() {
    if (_backCooldown > 0 || _backLock || _leaving)
        return;
    _backLock = true;
    if (_questionOpen) {
        if (_alert)
            _alert->pressSecondButton();
        return;
    }
    _leave(SceneFactories::exitConfirm);
}
