// The continue and exit questions: layout, the cooldown of Back, the answers.
#include "scenes/SceneConfirm.h"

#include "engine/Log.h"
#include "entities/DisplayLoading.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilAssetManager.h"
#include "scenes/FrontEnd.h"
#include "scenes/SceneFactories.h"
#include "scenes/SceneLoading.h"

#include <algorithm>

namespace {

constexpr float kContinueHoldSeconds = 10;

// A static inside a function is built on first use, so a host can set the routine at any time,
// before an exit scene exists. It is shared by all exit scenes and empty until set.
SceneExitConfirm::QuitRoutine& quitRoutine() {
    static SceneExitConfirm::QuitRoutine routine;
    return routine;
}

// The title gets its colour and shadow through the options; the question's lines are set to black
// once the label exists.
engine::Ref<TGLabel> makeLabel(const char* text, float fontScale, bool title) {
    auto options = engine::Dictionary::create();
    options->set("anchor", engine::Value(engine::Vec2{0.5f, 0.5f}));
    if (title) {
        options->set("color", ConstantsEvent::colorText({176, 191, 135}));
        options->set("shadow", engine::Value(engine::Vec2{1, 1}));
    }
    auto label = engine::make<TGLabel>(text, FrontEnd::kFont, 0.0f, options.get(), fontScale);
    if (!title)
        label->setLabelColor({0, 0, 0});
    return label;
}

} // namespace

void SceneConfirm::generate() {
    FrontEnd::addScreenPicture(*this);
    _inputLock = false;
    _leaving = false;
    // For the first half second onBackKey ignores the key. The Yes and No buttons don't look at
    // this value.
    _backCooldown = 0.5f;
}

// Shared layout for both questions: the texts come from the virtual _title, _firstLine and
// _secondLine, and the buttons call the virtual answers, so a subclass supplies only words and
// actions. Only the title uses the extra factor a; the lines, panel and buttons scale with s alone
// and so keep their places relative to one another.
void SceneConfirm::initUI() {
    float s = ConstantsApp::scaleConstant();
    float a = ConstantsApp::graphicsType() >= 3 ? 1.12f : 1.0f;
    engine::Vec2 c = ConstantsApp::_screenCenter;
    TGSpriteBatch* ui = spriteBatch(1);

    _labels[0] = makeLabel(_title(), 0.3f * a, true);
    _labels[0]->setPosition(TGPointMath::makeX(c.x, c.y - 128 * s * a, 0));
    _labels[1] = makeLabel(_firstLine(), 0.3f, false);
    _labels[1]->setPosition(TGPointMath::makeX(c.x, c.y - 60 * s, 0));
    _labels[2] = makeLabel(_secondLine(), 0.3f, false);
    _labels[2]->setPosition(TGPointMath::makeX(c.x, c.y - 40 * s, 0));

    auto panel = engine::make<TGElement>(
        ui, TGCloud::instance()->assetManager()->getScaledRectByAssetId("AssetConfirmPopup1"), true);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(TGPointMath::makeX(c.x, c.y - 10 * s, 0));
    addElement(panel, 0);

    _yes = addButtonAtX(c.x - 40 * s, c.y + 5 * s, ui, "AssetConfirmYes1",
                        TGSelector([this] { _onYesButton(); }), {0.5f, 0.5f});
    // No runs the same method as the Back key, but without the cooldown.
    _no = addButtonAtX(c.x + 40 * s, c.y + 5 * s, ui, "AssetConfirmNo1",
                       TGSelector([this] { _onBackButton(); }), {0.5f, 0.5f});
    // The hit area is the picture itself.
    _yes->setHitRect({});
    _no->setHitRect({});
    for (const auto& label : _labels)
        addElement(label, 0);
}

void SceneConfirm::update(float dt) {
    // Clamped at zero: 0.5 with steps of 0.2 goes 0.3, 0.1, 0, and from then on the key works.
    _backCooldown = std::max(0.0f, _backCooldown - dt);
}

// --- Continue ---------------------------------------------------------------------------------

engine::Ref<engine::Scene> SceneNewGameConfirm::scene() {
    return TGScene::scene<SceneNewGameConfirm>();
}

void SceneNewGameConfirm::_onYesButton() {
    // Once: a second press would load the battle twice.
    if (_leaving)
        return;
    _leaving = true;
    FrontEnd::playEffect(FrontEnd::kButtonSound);
    // Turns allowInput off while the curtain is up; _leaving alone would only make the answers
    // return early.
    _inputLock = true;
    auto curtain = engine::make<DisplayLoading>(
        spriteBatch(1), TGCloud::instance()->assetManager()->getScaledRectByAssetId("AssetLoading1"),
        kContinueHoldSeconds);
    // The battle is not opened here but in _onSwitchToLevel, which the curtain calls. The callback
    // is set before the curtain joins the scene.
    curtain->setCallbackIn(this, &SceneNewGameConfirm::_onSwitchToLevel);
    addElement(curtain, 15);
}

void SceneNewGameConfirm::_onSwitchToLevel() {
    // The active-game flag is still set: the battle resumes the stored run.
    SceneFactories::replaceWith(SceneFactories::battle);
}

// Drops the running battle. Both flags have to be written before doSaveData, so that the save
// already says there is no active game and a new one is due when the world map opens. After Yes,
// _leaving blocks this, so a battle being resumed can't be dropped.
void SceneNewGameConfirm::_onBackButton() {
    engine::log("SceneNewGameConfirm _onBackButton");
    if (_leaving)
        return;
    _leaving = true;
    FrontEnd::playEffect(FrontEnd::kButtonSound);
    TGCloud* cloud = TGCloud::instance();
    cloud->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, false);
    cloud->setBoolean(CloudKey::BOOL_NEW_GAME, true);
    SceneLoading::doSaveData();
    SceneFactories::replaceWith(SceneFactories::worldMap);
}

void SceneNewGameConfirm::onBackKey() {
    if (_backCooldown > 0 || _leaving || _inputLock)
        return;
    _onBackButton();
}

// --- Exit -------------------------------------------------------------------------------------

engine::Ref<engine::Scene> SceneExitConfirm::scene() {
    return TGScene::scene<SceneExitConfirm>();
}

// Replaces the routine for every exit scene; an empty one brings back the log line in
// _onYesButton.
void SceneExitConfirm::setQuitRoutine(QuitRoutine routine) {
    quitRoutine() = std::move(routine);
}

void SceneExitConfirm::_onYesButton() {
    if (_leaving)
        return;
    _leaving = true;
    FrontEnd::playEffect(FrontEnd::kButtonSound);
    // Calling an empty std::function would throw, hence the test.
    if (quitRoutine())
        quitRoutine()();
    else
        engine::log("SceneExitConfirm: no quit routine; the app stays");
}

void SceneExitConfirm::_onBackButton() {
    if (_leaving)
        return;
    _leaving = true;
    FrontEnd::playEffect(FrontEnd::kButtonSound);
    SceneFactories::replaceWith(SceneFactories::mainMenu);
}

// Unlike the continue question, this needs no input lock test: neither answer here sets the lock,
// and _leaving covers both.
void SceneExitConfirm::onBackKey() {
    if (_backCooldown > 0 || _leaving)
        return;
    _onBackButton();
}
