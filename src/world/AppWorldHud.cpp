// AppWorld: the heads-up display built in initUI and the pause menu. HUD pictures sit on the HUD
// batch and move with the camera (positions are screen positions, y downwards). The pause is the
// stored paused flag, which freezes the frame time; it never changes the game state.
#include "world/AppWorld.h"

#include "bridge/NativeBridge.h"
#include "definitions/ConstantsGame.h"
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"

#include <cmath>

namespace {

TGCloud* cloud() {
    return TGCloud::instance();
}

constexpr const char* kFont = "fonts/hmITC.fnt";

// A null color leaves the key out, and so does withShadow being false, in which case the shadow
// argument is ignored. The caller must hold the returned reference for as long as it uses the raw
// pointer from get().
engine::Ref<engine::Dictionary> labelOptions(engine::Vec2 offset, const char* color, engine::Vec2 shadow,
                                             bool withShadow) {
    auto options = engine::Dictionary::create();
    options->set("offset", engine::Value(offset));
    if (color)
        options->set("color", engine::Value(std::string(color)));
    if (withShadow)
        options->set("shadow", engine::Value(shadow));
    options->set("anchor", engine::Value(engine::Vec2{0.5f, 0.5f}));
    return options;
}

} // namespace

engine::Ref<TGButtonObject> AppWorld::_addPictureButton(const char* assetId, TGPoint position,
                                                        TGSelector callback, engine::Rect hitGrowth,
                                                        bool onDown) {
    engine::Rect rect = cloud()->assetManager()->getScaledRectByAssetId(assetId);
    auto element = engine::make<TGElement>(spriteBatch(5), rect, true);
    element->setAnchorPoint({0.5f, 0.5f});
    element->setPosition(position);
    auto button = engine::make<TGButtonObject>(element, this, std::move(callback));
    button->setCallbackOnDown(onDown);
    // Only the size is taken from the bounds; the origin of the growth becomes the origin of the
    // hit rectangle. A 40 by 40 picture grown by (-5, -5, 10, 10) gets (-5, -5, 50, 50), 5 more on
    // every side.
    engine::Size size = element->currentBounds().size;
    // The growth is (left, top, extra width, extra height) around the picture's bounds.
    button->setHitRect(engine::makeRect(hitGrowth.origin.x, hitGrowth.origin.y,
                                        size.width + hitGrowth.size.width,
                                        size.height + hitGrowth.size.height));
    addUIElement(button, 0);
    return button;
}

// Builds the HUD in an order that matters: the builder exists before the build timers that point
// to it, the summon meter before its symbol is set, and everything before the saved state is
// restored at the end. What goes into _hudList is shown and hidden as a group by _setHudVisible.
void AppWorld::initUI() {
    TGCloud* store = cloud();
    float s = ConstantsApp::scaleConstant();
    float a = ConstantsApp::androidScaleConstant(false, false, false);
    float m = store->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
    float W = ConstantsApp::_screenSize.width;
    float H = ConstantsApp::_screenSize.height;
    engine::Vec2 c = ConstantsApp::_screenCenter;
    float mx = ConstantsApp::_modXPixel;
    TGPoint items = ConstantsApp::weaponIconsOffset();
    float spacing = ConstantsApp::weaponIconsSpacing();
    TGSpriteBatch* hud = spriteBatch(5);
    auto at = [](float x, float y) { return TGPointMath::makeX(x, y, 0); };

    // Lets the pause menu's resume and main menu buttons work; _buttonMainMenu clears it when the
    // scene is being left.
    _menuArmed = true;
    _healthBar.clear();
    _tileOverlays.clear();

    _iconHaste = _addPicture(hud, "AssetIconHaste1", at(80 * s + mx, 5 * s), {0.5f, 1}, true);
    _iconPower = _addPicture(hud, "AssetIconPower1", at(120 * s + mx, 5 * s), {0.5f, 1}, true);
    for (TGElement* icon : {_iconHaste.get(), _iconPower.get()}) {
        // Both icons join the HUD list fully transparent. _setHudVisible changes only visibility,
        // so showing the HUD does not reveal them until their opacity is raised.
        icon->setOpacity(0);
        _hudList.push_back(engine::Ref<TGElement>(icon));
    }

    float y0 = std::trunc(4 * s);
    _healthBar.push_back(_addPicture(hud, "AssetUIHealthContainer1", at(c.x + 3 * s, y0), {0.5f, 1}, true));
    // The two halves of the bar grow from the middle outward.
    float healthMax = store->getNumber(CloudKey::NUMBER_GAME_HEALTH_MAX);
    engine::Rect barRect = store->assetManager()->getScaledRectByAssetId("AssetUIHealthBar1");
    // The left half is anchored at its right edge and the right half at its left edge, each 10
    // scaled units from the middle, so a change of width moves only the outer ends. Both read the
    // same health number against the same maximum.
    const std::pair<float, engine::Vec2> halves[] = {{c.x - 10 * s, {1, 0.5f}}, {c.x + 10 * s, {0, 0.5f}}};
    for (const auto& [x, anchor] : halves) {
        auto bar = engine::make<DisplayHealth>(hud, barRect, CloudKey::NUMBER_GAME_HEALTH, healthMax);
        bar->setAnchorPoint(anchor);
        bar->setMovesWithCamera(true);
        bar->setPosition(at(x, y0 + 21 * s));
        addElement(bar, 0);
        _healthBar.push_back(bar);
    }
    _healthBar.push_back(
        _addPicture(hud, "AssetUIHealthContainerCover1", at(c.x + 3 * s, y0), {0.5f, 1}, true));
    // Value and target start equal, and match the zero opacity given to the parts below, so the
    // bar begins hidden with no fade under way.
    _healthOpacity = _healthOpacityTarget = 0;
    for (const auto& part : _healthBar) {
        part->setOpacity(0);
        _hudList.push_back(part);
    }

    if (_itemSlots.empty())
        _itemSlots.assign(5, -1);

    QuadrantDef* home = Database::instance()->getQuadrant(0);
    // Made before the slots because every EntityBuildTimer below is constructed with a pointer to
    // this builder.
    _tobin = EntityEnemyBase::createOnTile<EntityBuilderTobin>(spriteBatch(1), _mode,
                                                               home->getTileWithLaneAndIndex(0, 4));
    _nessa = EntityEnemyBase::createOnTile<EntityBuilderNessa>(spriteBatch(1), _mode,
                                                               home->getTileWithLaneAndIndex(0, 3));
    addElement(_tobin, 0);
    addElement(_nessa, 0);

    for (int i = 0; i < 5; ++i) {
        TGPoint slot = at(items.x, items.y + spacing * static_cast<float>(i));
        auto button = _addPictureButton(
            "AssetIconFence1", slot, [this, i] { _buttonAbility(i); }, engine::makeRect(0, -5 * s, 0, 20 * s),
            true);
        // The button only serves the touch; the picture the player sees is the separate icon. The
        // button's element is left out of _hudList on purpose of that split, since
        // _setHudVisible(true) would make it show over the icon.
        button->element()->setVisible(false);
        _slotButtons.push_back(button);
        auto icon = _addPicture(hud, "AssetIconFence1", slot, {0.5f, 0.5f}, true);
        icon->setScale(a);
        _hudList.push_back(icon);
        _slotIcons.push_back(icon);
        auto timer = engine::make<EntityBuildTimer>(hud, slot, _tobin.get());
        timer->setButton(button, icon);
        addElement(timer, 0);
        _hudList.push_back(timer);
        _buildTimers.push_back(timer);
        // The fence is only the picture the icon is made with: a slot starts empty.
        _setSlot(i, -1);
    }

    _summonMeter = engine::make<EntitySummonTimer>(
        hud, store->assetManager()->getScaledRectByAssetId("AssetUISummonCharge1"));
    _summonMeter->setAnchorPoint({0.5f, 0.5f});
    _summonMeter->setMovesWithCamera(true);
    _summonMeter->setPosition(at(items.x, items.y + 220 * s * a));
    _summonMeter->setScale(a);
    addElement(_summonMeter, 0);
    _hudList.push_back(_summonMeter);

    // Shared by the pause and zoom buttons: 5 scaled units more on each side.
    engine::Rect grow = engine::makeRect(-5 * s, -5 * s, 10 * s, 10 * s);
    _pauseButton = _addPictureButton(
        "AssetUIPauseButton1", at(W - 25 * s - mx, 38 * s), [this] { _buttonPauseGame(); }, grow, true);
    _pauseButton->element()->setPosAsInitial();
    _hudList.push_back(engine::Ref<TGElement>(_pauseButton->element()));
    _zoomButton = _addPictureButton(
        "AssetMagnifyingGlass1", at(W - 25 * s - mx, H - 33 * s), [this] { _buttonToggleZoom(); }, grow,
        true);
    _zoomButton->element()->setPosAsInitial();
    _hudList.push_back(engine::Ref<TGElement>(_zoomButton->element()));
    // Called only now that both buttons exist, as it passes over a null one and would leave that
    // button in its default state.
    _setFightButtons(_gameState == STATE_FIGHT);

    auto panel =
        _addPicture(hud, "AssetUIPanel1", at(ConstantsApp::graphicsType() == 3 ? mx - 6 : mx - 1, 4 * s * a),
                    {0, 1}, true);
    panel->setScale(a);
    _hudList.push_back(panel);

    float ga = s * a;
    auto summonIcon = engine::make<EntitySummonIcon>(
        hud, store->assetManager()->getScaledRectByAssetId("AssetUISummonIcon1"));
    summonIcon->setAnchorPoint({0.5f, 0.5f});
    summonIcon->setScale(0.5f * a);
    summonIcon->setPosition(at(items.x, items.y + 220 * s * a));
    _summonIcon = engine::make<TGButtonObject>(summonIcon, this, [this] { _buttonSummon(); });
    _summonIcon->setCallbackOnDown(true);
    // The summon button does not act while the game is paused, even though pausing keeps the HUD,
    // this icon included, on screen.
    _summonIcon->setActiveOnPause(false);
    engine::Size iconSize = summonIcon->currentBounds().size;
    _summonIcon->setHitRect(
        engine::makeRect(-5 * ga, -5 * ga, iconSize.width + 10 * ga, iconSize.height + 10 * ga));
    addUIElement(_summonIcon, 0);
    _summonMeter->setSymbol(summonIcon.get());
    _hudList.push_back(engine::Ref<TGElement>(_summonIcon->element()));

    auto scoreOptions = labelOptions({11, 0}, "{255,220,0}", {-1, 1}, true);
    // scoreOptions is a named local so that the dictionary behind the raw pointer lives through
    // the construction of the label.
    _score =
        engine::make<TGDisplayValue>(CloudKey::NUMBER_GAME_SCORE, kFont, 0, scoreOptions.get(), 0.15f * a);
    _score->setFormatString("%i");
    _score->setMovesWithCamera(true);
    // Uses the same shift of 6 or 1 by graphics type as the panel above, so the two move together;
    // change both or neither.
    float scoreX = 17 * s * a * a + mx - (ConstantsApp::graphicsType() == 3 ? 6 : 1);
    _score->setPosition(at(scoreX, 42 * s * a));
    addElement(_score, 0);
    _hudList.push_back(_score);

    _slotHighlight = _addPicture(hud, "AssetIconHighlight1", at(std::trunc(items.x), std::trunc(items.y)),
                                 {0.5f, 0.5f}, true);
    _slotHighlight->setVisible(false);
    _slotHighlight->setScale(a);

    // Six overlays per lane are made up front and kept hidden, for example 30 for 5 lanes. They
    // are not in _hudList, so showing the HUD does not uncover them.
    int overlays = QuadrantDef::lanesTotal() * 6;
    engine::Rect tileRect = store->assetManager()->getScaledRectByAssetId("AssetPreviewTile1");
    for (int i = 0; i < overlays; ++i) {
        auto tile = engine::make<EntityTile>(spriteBatch(1), tileRect);
        tile->setAnchorPoint({0.5f, 0.5f});
        tile->setSortOffset(-500);
        tile->setVisible(false);
        tile->setScale(m);
        addElement(tile, 0);
        _tileOverlays.push_back(tile);
    }

    _removeButton = _addPictureButton(
        "AssetButtonDelete1", at(W - 25 * s - mx, H * 0.5f), [this] { _buttonRemoveObject(); },
        engine::makeRect(0, -5 * s, 0, 20 * s), true);
    // Replaces the centred anchor set by _addPictureButton: the picture now ends at x and extends
    // to the left.
    _removeButton->element()->setAnchorPoint({1, 0.5f});
    _hudList.push_back(engine::Ref<TGElement>(_removeButton->element()));
    // Must follow the button's creation. The button is also in _hudList, so whoever shows the
    // whole HUD has to hide it again, as doPause does.
    _showRemoveButton(false);

    // The flag is read before it is cleared below. A new game starts the summon meter on its
    // cooldown; any later build of this HUD finds the flag false and restores the stored state
    // instead.
    if (store->getBoolean(CloudKey::BOOL_NEW_GAME)) {
        _summonMeter->doCooldown(ConstantsGame::summonCooldownTime());
    } else {
        _restoreHud();
    }
    store->setBoolean(CloudKey::BOOL_NEW_GAME, false);
    store->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, true);
    setScale(_zoom);
    NativeBridge::instance().send("ShowAD",
                                  {{"id", ConstantsApp::adZone(ConstantsApp::AdZone::BattleInterstitial)},
                                   {"pubID", ConstantsApp::publisherID()},
                                   {"type", "interstitial"}});
}

// The group switch comes first and the fight buttons second, because pause and zoom are in
// _hudList as well and would otherwise show during a pause or outside the fight.
void AppWorld::_setHudVisible(bool visible) {
    for (const auto& element : _hudList)
        element->setVisible(visible);
    // The fight buttons keep to their own rule: shown only in the fight and not while paused.
    _setFightButtons(_gameState == STATE_FIGHT && !cloud()->getBoolean(CloudKey::BOOL_PAUSED));
}

void AppWorld::_setFightButtons(bool active) {
    for (TGButtonObject* button : {_pauseButton.get(), _zoomButton.get()}) {
        if (!button)
            continue;
        bool on = active;
        // The magnifying glass stays off while a summon runs.
        if (button == _zoomButton.get() && cloud()->getBoolean(CloudKey::BOOL_SUMMONING))
            on = false;
        button->setButtonAsActive(on);
        // Visibility also demands the exact zoomed-in value, while the active state does not. A
        // button can therefore be active but hidden, and _buttonPauseGame checks the zoom again
        // for itself.
        button->element()->setVisible(on && _zoom == ConstantsGame::zoomIn());
    }
}

// ---- Pause -------------------------------------------------------------------------------------

void AppWorld::_buttonPauseGame() {
    if (_gameState != STATE_FIGHT || _zoom != ConstantsGame::zoomIn())
        return;
    // The button does not call doPause itself; the pause arrives through the event, the same way
    // as one asked for elsewhere.
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_PAUSE_GAME);
    cloud()->soundManager()->playEffect("sounds/button.mp3");
}

void AppWorld::_onPauseGame(engine::Dictionary*) {
    if (_gameState != STATE_TUTORIAL)
        doPause(true);
}

void AppWorld::_onTempPause(engine::Dictionary*) {
    engine::log("TEMP PAUSE");
    // Outside the fight nothing is paused, but a drag or preview in progress is dropped in every
    // state, so no stale touch is carried on afterwards.
    if (_gameState == STATE_FIGHT)
        doPause(true);
    _dragTracking = false;
    _dragTracker = nullptr;
    _stopPreviewing();
}

void AppWorld::_onResumeActive(engine::Dictionary*) {
    // Covers the result state only; a paused fight gets its sound back through doPause(false).
    if (_gameState == STATE_RESULT)
        cloud()->soundManager()->restoreSoundSettings(std::nullopt, false);
}

// The one place that opens and closes the pause menu. Asking for the state already stored returns
// at once, so a second pause request cannot stack another set of menu elements over the first.
void AppWorld::doPause(bool paused) {
    TGCloud* store = cloud();
    if (store->getBoolean(CloudKey::BOOL_PAUSED) == paused)
        return;
    // Stored before the HUD is touched: _setHudVisible reads this flag further down, and with the
    // old value it would bring the fight buttons back over the menu.
    store->setBoolean(CloudKey::BOOL_PAUSED, paused);
    _setFightButtons(!paused && _gameState == STATE_FIGHT);

    float s = ConstantsApp::scaleConstant();
    if (paused) {
        _zoom = _zoomTarget = ConstantsGame::zoomIn();
        setScale(_zoom);
        _zoomTo(ConstantsGame::zoomDefault());
        _panToQuadrant(_currentQuadrant, false);
        _setHudVisible(true);
        // Needed after _setHudVisible(true), which has just shown the remove button along with the
        // rest of the list.
        _showRemoveButton(false);
        store->soundManager()->temporaryMute();

        float k = ConstantsApp::androidScaleConstant(false, false, false);
        float cx = std::trunc(ConstantsApp::_screenCenter.x);
        float cy = std::trunc(ConstantsApp::_screenCenter.y);
        auto at = [](float x, float y) { return TGPointMath::makeX(x, y, 0); };
        // The options are a temporary, which C++ keeps alive until the end of this full statement,
        // long enough for the constructor to use the raw pointer.
        auto title = engine::make<TGLabel>(
            "PAUSED", kFont, 0, labelOptions({0, 0}, "{176,191,135}", {1, 1}, true).get(), 0.45f * k);
        title->setMovesWithCamera(true);
        title->setPosition(at(cx, cy - 32 * s * k));
        addElement(title, 0);
        _pauseElements.push_back(title);
        const std::pair<const char*, float> parchment[] = {
            {"AssetParchmentTop1", -32}, {"AssetParchmentTile1", 27}, {"AssetParchmentBottom1", 86}};
        for (const auto& [asset, dy] : parchment) {
            auto piece = _addPicture(spriteBatch(5), asset, at(cx, cy + dy * s * k), {0.5f, 0.5f}, true);
            piece->setScale(k);
            _pauseElements.push_back(piece);
            if (dy < 0)
                engine::log("done TOP");
        }
        float B = std::trunc(75 * s * k);
        const std::pair<const char*, TGSelector> buttons[] = {
            {"AssetPauseButtonPlay1", [this] { _buttonResume(); }},
            {"AssetPauseButtonMuteMusic1", [this] { _buttonMuteMusicToggle(); }},
            {"AssetPauseButtonMute1", [this] { _buttonMuteToggle(); }},
            {"AssetPauseButtonMainMenu1", [this] { _buttonMainMenu(); }},
        };
        for (int i = 0; i < 4; ++i) {
            // Four buttons at offsets of -1.5, -0.5, 0.5 and 1.5 steps around the centre, on whole
            // pixels. With cx 240 and B 75, the first is trunc(127.5) = 127 and the others follow
            // at 202, 277 and 352.
            float x = std::trunc(cx - 1.5f * B) + static_cast<float>(i) * B;
            auto button = _addPictureButton(buttons[i].first, at(x, cy + 30 * s * k), buttons[i].second,
                                            engine::makeRect(-5 * s, -5 * s, 10 * s, 10 * s), false);
            button->element()->setScale(k);
            _pauseButtons.push_back(button);
            _pauseElements.push_back(engine::Ref<TGElement>(button->element()));
            if (i == 1) {
                // The member is set before the update, which does nothing while it is null. The
                // update then swaps the picture if music is already muted, as the button is always
                // made with the unmuted one.
                _musicButton = button;
                _buttonMuteMusicUpdate();
            } else if (i == 2) {
                _soundButton = button;
                _buttonMuteUpdate();
            }
        }
    } else {
        store->soundManager()->restoreSoundSettings(std::nullopt, true);
        // The elements are only flagged here and the buttons marked for deletion; the lists let go
        // of them at once, so the next pause starts with empty ones.
        for (const auto& element : _pauseElements)
            element->setRemoveFlag(true);
        for (const auto& button : _pauseButtons)
            button->setDoDelete(true);
        _pauseElements.clear();
        _pauseButtons.clear();
        // With these cleared, a late mute update returns early instead of changing the picture of
        // a button that is on its way out.
        _musicButton = nullptr;
        _soundButton = nullptr;
    }
    if (_slotHighlight)
        _slotHighlight->setVisible(false);
    // Runs on pausing and on resuming alike: no item slot stays selected across the change.
    _selectedSlot = -1;
    _stopPreviewing();
}

void AppWorld::_buttonResume() {
    // Once the main menu has been chosen the scene is leaving, and a resume must not restart it.
    if (!_menuArmed)
        return;
    cloud()->soundManager()->playEffect("sounds/button.mp3");
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_RESUME_GAME);
    doPause(false);
}

void AppWorld::_buttonMuteToggle() {
    TGUtilSound* sound = cloud()->soundManager();
    sound->playEffect("sounds/button.mp3");
    // The click is requested before the switch, so it is played under the old setting: heard when
    // muting, not when unmuting.
    sound->setMuteSound(!sound->getSoundMuted());
    _buttonMuteUpdate();
}

void AppWorld::_buttonMuteMusicToggle() {
    TGUtilSound* sound = cloud()->soundManager();
    sound->playEffect("sounds/button.mp3");
    sound->setMuteMusic(!sound->getMusicMuted());
    _buttonMuteMusicUpdate();
}

void AppWorld::_buttonMuteUpdate() {
    if (!_soundButton)
        return;
    const char* asset =
        cloud()->soundManager()->getSoundMuted() ? "AssetPauseButtonMute2" : "AssetPauseButtonMute1";
    _soundButton->element()->setTextureRect(cloud()->assetManager()->getScaledRectByAssetId(asset));
}

void AppWorld::_buttonMuteMusicUpdate() {
    if (!_musicButton)
        return;
    const char* asset = cloud()->soundManager()->getMusicMuted() ? "AssetPauseButtonMuteMusic2"
                                                                 : "AssetPauseButtonMuteMusic1";
    _musicButton->element()->setTextureRect(cloud()->assetManager()->getScaledRectByAssetId(asset));
}

void AppWorld::_buttonMainMenu() {
    if (!_menuArmed)
        return;
    TGCloud* store = cloud();
    TGUtilSound* sound = store->soundManager();
    // Disarmed first, so a second press, or a press on resume, cannot run the exit again.
    _menuArmed = false;
    // Writes the flag directly instead of calling doPause(false), so the menu stays up and the
    // fight buttons stay hidden. _leave and _doSaveResults both run with the flag down; it is
    // raised again as the last step.
    store->setBoolean(CloudKey::BOOL_PAUSED, false);
    sound->stopMusic();
    // Ends the temporary mute set by doPause before the effects below are played.
    sound->restoreSoundSettings(std::nullopt, true);
    sound->playEffect("sounds/button.mp3");
    _storeOnDestroy = true;
    _leave(Exit::MainMenu);
    sound->playEffect("sounds/screen_switch.mp3");
    _doSaveResults();
    store->setBoolean(CloudKey::BOOL_PAUSED, true);
}
