// AppWorld: construction, the frame step and the game states.
//
// The states of a battle and what moves it on (a resumed battle enters its stored state directly):
//
//        new battle ──► -1 ──generate──► 1 tutorial ──tutorial ends──┐
//                        │                                          ▼
//                        └──generate──► 0 setup ──first frame──► 2 item choice
//                                                                   │ slots filled
//                                                                   ▼
//                        6 result ◄──end timer── 5 fight over ◄── 4 fight ◄── 3 intro
//                          │                     ▲  victory: the last      (last line
//                          │ end button / Back   │  wave's time ran out;    dismissed)
//                          ▼                     │  defeat: health gone
//                        7 leaving ──► the world map (0.25 s fade)
//
// States 6 and 7 only go forward; the pause menu never changes the state (it freezes the frame
// time through the stored paused flag). Frame time is also frozen in state 7 and while summoning.
#include "world/AppWorld.h"

#include "bridge/NativeBridge.h"
#include "definitions/ConstantsGame.h"
#include "definitions/ConstantsLevel.h"
#include "definitions/Database.h"
#include "definitions/LevelWaves.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudEntries.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilInput.h"
#include "framework/TGUtilSound.h"
#include "progress/SaveData.h"

#include <algorithm>
#include <cmath>

namespace {

// Each of these names serves both as the callback's group and as its message name, and the same
// constant is used for sending, so registration, removal and sending stay in step.
constexpr const char* kAnalyticsMessage = "LogAnalyticsEventWithContext";
constexpr const char* kShowAdMessage = "ShowAD";
// The engine has no 16-bit RGBA textures; the sheets asked for in RGBA4444 load as RGBA8888.
constexpr int kPixelFormatRGBA4444 = TGSpriteBatchDefinition::PIXEL_FORMAT_RGBA8888;

AppWorld::EnemyFactory& factoryStorage() {
    // A local static is built on first use, so a factory may be set from other start-up code
    // without depending on the order of static initialisation. It is shared by all battles of the
    // process.
    static AppWorld::EnemyFactory factory;
    return factory;
}

TGCloud* cloud() {
    return TGCloud::instance();
}

} // namespace

engine::Ref<engine::Scene> AppWorld::scene() {
    return TGScene::scene<AppWorld>();
}

// Opens a battle without going through the map. It writes the same store keys
// SceneWorldMap::_loadLevel leaves for earlyInit: location, point, mode and the new-game flag.
engine::Ref<engine::Scene> AppWorld::sceneForBattle(int poi, int mode) {
    POIDef* point = Database::instance()->getPOI(poi);
    if (!point) {
        engine::log("No point of interest %i; starting 0", poi);
        poi = 0;
        // The lookup of point 0 can fail as well, so the lines below test the pointer again and
        // fall back to location 0.
        point = Database::instance()->getPOI(0);
    }
    // A mode outside the three known ones becomes the point's natural mode: story at a story
    // point, challenge elsewhere.
    if (mode != GAME_MODE_STORY && mode != GAME_MODE_ENDLESS && mode != GAME_MODE_CHALLENGE)
        mode = isStoryPOI(poi) ? GAME_MODE_STORY : GAME_MODE_CHALLENGE;
    TGCloud* store = cloud();
    store->setNumber(CloudKey::NUMBER_GAME_POI_ID, static_cast<float>(poi));
    store->setNumber(CloudKey::NUMBER_GAME_WORLD_TYPE, static_cast<float>(point ? point->levelType() : 0));
    store->setNumber(CloudKey::NUMBER_GAME_MODE_TYPE, static_cast<float>(mode));
    store->setBoolean(CloudKey::BOOL_NEW_GAME, true);
    _loadBattleSheets(point ? point->levelType() : 0);
    return scene();
}

void AppWorld::_loadBattleSheets(int levelType) {
    // The loading scene registers every sheet at start; a battle opened directly needs its own.
    TGUtilAssetManager* assets = cloud()->assetManager();
    // Any registered asset name means the sheets were already loaded, so nothing is read twice.
    if (!assets->getNameList().empty())
        return;
    const std::string sheets[] = {"effects", ConstantsLevel::levelPrefix(levelType) + "_game", "hud",
                                  "summon"};
    for (const std::string& sheet : sheets) {
        std::string path = TGSpriteBatchDefinition::dataPath(sheet);
        auto text = engine::Services::files().readFile(path);
        if (!text) {
            // A sheet that cannot be read is logged and skipped; the remaining ones are still
            // loaded.
            engine::log("No sheet definition %s", path.c_str());
            continue;
        }
        assets->addImageAssetsFromSheetText(*text);
    }
}

AppWorld* AppWorld::fromScene(engine::Scene* scene) {
    if (!scene)
        return nullptr;
    // Only direct children are searched, and the first AppWorld found is returned.
    for (const auto& child : scene->children())
        if (auto* world = dynamic_cast<AppWorld*>(child.get()))
            return world;
    return nullptr;
}

void AppWorld::setEnemyFactory(EnemyFactory factory) {
    factoryStorage() = std::move(factory);
}

// Falls back to the default factory when none was set, or when an empty function was passed to
// setEnemyFactory, so callers get a callable one.
const AppWorld::EnemyFactory& AppWorld::enemyFactory() {
    if (!factoryStorage())
        factoryStorage() = _defaultEnemyFactory();
    return factoryStorage();
}

// Kept outside the instance so that a handler set before a battle exists, or between two battles,
// stays in force. It is empty until setExitHandler is called.
AppWorld::ExitHandler& AppWorld::_exitHandler() {
    static ExitHandler handler;
    return handler;
}

void AppWorld::setExitHandler(ExitHandler handler) {
    _exitHandler() = std::move(handler);
}

AppWorld::AppWorld() = default;

AppWorld::~AppWorld() {
    // Storing and the snapshot come first, while the lists cleared below still hold the battle's
    // entities.
    if (_storeOnDestroy)
        _storeGameState();
    _freezeSnapshot();
    // Entities and the HUD first, while the batches their sprites sit in still exist.
    _enemies.clear();
    _weapons.clear();
    _projectiles.clear();
    _liveCreatures.clear();
    _popups.clear();
    _pendingRemoval = nullptr;
    _wsElements.clear();
    _wsButtons.clear();
    _selectToggles.clear();
    _selectIcons.clear();
    _drops.clear();
    _arrows.clear();
    _ambientReuse.clear();
    _ambient.clear();
    _hudList.clear();
    _healthBar.clear();
    _tileOverlays.clear();
    _slotButtons.clear();
    _slotIcons.clear();
    _pauseElements.clear();
    _pauseButtons.clear();
    // Drops the observers that capture this. Written with the class name because virtual dispatch
    // would not reach a derived class from a destructor anyway.
    AppWorld::removeNotifications();
}

// Goes by the point, not by the mode: an endless battle at a story point is not a challenge.
bool AppWorld::isChallenge() const {
    return !isStoryPOI(_poi);
}

// A quadrant outside 0 to 3 yields 0 instead of reading past the four timers.
float AppWorld::quadrantNotificationTimer(int quadrant) const {
    return quadrant >= 0 && quadrant < 4 ? _quadrantTimers[static_cast<size_t>(quadrant)] : 0;
}

// ---- Construction ----------------------------------------------------------------------------

std::vector<engine::Ref<TGSpriteBatchDefinition>> AppWorld::spriteBatchFileArray() {
    // earlyInit has read the location by now.
    std::string prefix = ConstantsLevel::levelPrefix(_levelType);
    int type = ConstantsApp::graphicsType();
    int backgroundFormat = (type == 0 || type == 2 || type == 3)
                               ? TGSpriteBatchDefinition::PIXEL_FORMAT_RGB565
                               : TGSpriteBatchDefinition::PIXEL_FORMAT_RGBA8888;
    // Batches are addressed by their position in this list: generate takes 0 for the background
    // and 1 for building and entities, and the puffs use 4. Inserting an entry in the middle would
    // shift those indices, so new ones belong at the end.
    return {
        TGSpriteBatchDefinition::create(prefix, "bg", true, backgroundFormat, false),
        TGSpriteBatchDefinition::create(prefix + "_game", prefix + "_game", false, kPixelFormatRGBA4444,
                                        false),
        TGSpriteBatchDefinition::create("summon", "summon", false, kPixelFormatRGBA4444, false),
        TGSpriteBatchDefinition::create("overlay", "overlay", false, kPixelFormatRGBA4444, true),
        TGSpriteBatchDefinition::create("effects", "effects", false, kPixelFormatRGBA4444, false),
        TGSpriteBatchDefinition::create("hud", "hud", false, TGSpriteBatchDefinition::PIXEL_FORMAT_RGBA8888,
                                        false),
    };
}

void AppWorld::addNotifications() {
    TGScene::addNotifications();
    auto& centre = engine::NotificationCenter::instance();
    // Wraps a member function as an observer registered under this. The captured this is why
    // removeNotifications has to run before the object dies.
    auto bind = [this, &centre](const char* name, void (AppWorld::*handler)(engine::Dictionary*)) {
        centre.observe(name, this,
                       [this, handler](engine::Dictionary* payload) { (this->*handler)(payload); });
    };
    bind(ConstantsEvent::EVENT_PAUSE_GAME, &AppWorld::_onPauseGame);
    bind(ConstantsEvent::EVENT_SAVE_DATA, &AppWorld::_onSaveData);
    bind(ConstantsEvent::EVENT_TEMP_PAUSE, &AppWorld::_onTempPause);
    bind(ConstantsEvent::EVENT_RESUME_ACTIVE, &AppWorld::_onResumeActive);
    bind(ConstantsEvent::EVENT_SPAWN_POOF, &AppWorld::_onSpawnPoof);
    _addEffects();
    _addSummonNotifications();
    auto& bridge = NativeBridge::instance();
    bridge.registerCallback(kAnalyticsMessage, kAnalyticsMessage, [](const engine::Dictionary&) {
        engine::log("Called LogAnalyticsEventWithContext");
    });
    bridge.registerCallback(kShowAdMessage, kShowAdMessage,
                            [](const engine::Dictionary&) { engine::log("Called ShowADNot"); });
}

// Counterpart of addNotifications. An event bound there must also be in this list, or the centre
// keeps calling a destroyed battle.
void AppWorld::removeNotifications() {
    auto& centre = engine::NotificationCenter::instance();
    for (const char* name :
         {ConstantsEvent::EVENT_PAUSE_GAME, ConstantsEvent::EVENT_SAVE_DATA, ConstantsEvent::EVENT_TEMP_PAUSE,
          ConstantsEvent::EVENT_RESUME_ACTIVE, ConstantsEvent::EVENT_SPAWN_POOF})
        centre.remove(this, name);
    _removeSummonNotifications();
    _removeEffects();
    NativeBridge::instance().removeGroup(kAnalyticsMessage);
    NativeBridge::instance().removeGroup(kShowAdMessage);
    TGScene::removeNotifications();
}

float AppWorld::defaultCameraX() {
    return ConstantsApp::_screenCenterStage.x;
}

float AppWorld::defaultCameraY() {
    return ConstantsApp::_screenCenterStage.y;
}

// Resets the battle's own fields and the shared store, then reads what to play. It runs before
// spriteBatchFileArray, which needs the location to name its sheets.
void AppWorld::earlyInit() {
    TGCloud* store = cloud();
    _inputDelay = 0.5f;
    _shakeTimer = -1;
    _endPuffTimer = 0;
    _resultTimer = 0;
    _spawnTimer = 0.75f;
    _firstUpdateTimer = 0;
    _selectedSlot = -1;
    // Past the tutorial by default; a new game sets it back to 0 below, and so does entering the
    // tutorial state.
    _tutorialStep = 9;
    // Assigned directly because setGameState would run entry actions. It also differs from the
    // states a battle starts in, so the first setGameState call is not taken for a repeat.
    _gameState = STATE_NONE;
    _waveIndicatorScale = 1;
    _appInForeground = true;
    // These flags live in the store and outlast a battle. A paused or summoning flag left over
    // from the last one would hold this one's frame time at 0.
    store->setBoolean(CloudKey::BOOL_PAUSED, false);
    store->setBoolean(CloudKey::BOOL_SUMMONING, false);
    store->setBoolean(CloudKey::BOOL_COOLDOWN_HOLD, false);
    // Every size of the battle must match the map's geometry, which the registry built once per
    // process: a later battle must not take a modifier a new store or a later start-up wrote.
    store->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, Database::instance()->scaleMod());

    _resetQuadrantNotifications();
    _popupTimer = ConstantsApp::POPUP_TIMER_DELAY();

    store->setNumber(CloudKey::NUMBER_GAME_HEALTH, 100);
    store->setNumber(CloudKey::NUMBER_GAME_HEALTH_MAX, 100);
    store->setNumber(CloudKey::NUMBER_GAME_COINS_COLLECTED, 0);

    _mode = static_cast<GAME_MODE>(storedInt(store->getNumber(CloudKey::NUMBER_GAME_MODE_TYPE)));
    _levelType = storedInt(store->getNumber(CloudKey::NUMBER_GAME_WORLD_TYPE));
    _poi = storedInt(store->getNumber(CloudKey::NUMBER_GAME_POI_ID));
    // A tampered store must not index past the tables.
    if (_levelType < 0 || _levelType >= LEVEL_TYPE_COUNT) {
        engine::log("Unknown location %i; using 0", _levelType);
        _levelType = 0;
    }
    if (_poi < 0 || _poi >= WORLD_MAP_POI_COUNT) {
        engine::log("Unknown point of interest %i; using 0", _poi);
        _poi = 0;
    }
    if (_mode != GAME_MODE_STORY && _mode != GAME_MODE_ENDLESS && _mode != GAME_MODE_CHALLENGE) {
        engine::log("Unknown mode %i; using the point's own", static_cast<int>(_mode));
        // Checked after the point has been corrected, since the replacement mode depends on it.
        _mode = isStoryPOI(_poi) ? GAME_MODE_STORY : GAME_MODE_CHALLENGE;
    }
    engine::log("***** MODE %i ***** ", static_cast<int>(_mode));

    SaveData::newGameInitState();
    // A new game arms the five-second timer behind the start message. For a resumed battle it
    // stays 0, so _stepFirstUpdate sends nothing.
    if (store->getBoolean(CloudKey::BOOL_NEW_GAME)) {
        _firstUpdateTimer = 5;
        _tutorialStep = 0;
    }
    if (_mode == GAME_MODE_ENDLESS)
        _addEndlessWave();
    else
        _addWaves();
}

void AppWorld::generate() {
    float s = ConstantsApp::scaleConstant();
    float m = cloud()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
    engine::Vec2 stage = ConstantsApp::_screenCenterStage;
    // The registry outlives a battle, so what the previous one left in it is cleared before new
    // entities are added.
    Database::instance()->clearData();

    int type = ConstantsApp::graphicsType();
    // The source rectangle has to match the size of the loaded background picture, which depends
    // on the graphics type: 1024 wide up to type 2, 2048 for type 3, 4096 above.
    engine::Rect source = type <= 2   ? engine::makeRect(0, 0, 1024, 576)
                          : type == 3 ? engine::makeRect(0, 0, 2048, 1152)
                                      : engine::makeRect(0, 0, 4096, 2305);
    _background = engine::make<EntityBG>(spriteBatch(0), source);
    _background->setAnchorPoint({0.5f, 0.5f});
    _background->setPosition(TGPointMath::makeX(stage.x, stage.y + 25 * s, 0));
    _background->setScale(1.3f * m);
    addElement(_background, 0);

    if (TGSpriteBatch* game = spriteBatch(1)) {
        game->setSortResolution(1000);
        game->setSortExtent(ConstantsApp::_screenSize.height);
    }

    _pinch = engine::PinchRecognizer::create([this](const engine::Pinch& pinch) { _onPinch(pinch); });
    addChild(_pinch);

    // Current zoom and target start equal at the default, then _zoomTo sets the new target, so the
    // battle opens by zooming in.
    _zoom = _zoomTarget = ConstantsGame::zoomDefault();
    _zoomTo(ConstantsGame::zoomIn());

    _building = EntityEnemyBase::createAtPoint<EntityBuilding>(
        spriteBatch(1), _mode, TGPointMath::makeX(stage.x, stage.y - (_levelType == 2 ? 20 * s : 0), 0),
        TGPointMath::zero());
    addElement(_building, 0);
    _building->setScale(m);

    cloud()->soundManager()->playMusic("sounds/music_gameplay.mp3");
    // Needed before any state is entered or restored, because entry actions may already add puffs.
    _createPools();

    if (cloud()->getBoolean(CloudKey::BOOL_NEW_GAME)) {
        // The tutorial belongs to the first location and runs until it has been completed once.
        // Other new battles begin with the setup state, which lasts until the first frame.
        bool tutorial = _levelType == 0 && !cloud()->getBoolean(CloudKey::BOOL_TUTORIAL_COMPLETED);
        setGameState(tutorial ? STATE_TUTORIAL : STATE_SETUP);
    } else {
        // A resumed battle gets its entities from the save and does not pass through tutorial or
        // setup.
        _restoreEntities();
    }
    _ambientTimer = 1;

    _preview = EntityPreview::create(spriteBatch(1), TGPointMath::zero());
    _preview->setScale(1);
    addElement(_preview, 0);

    // Camera and target start at the same place, so there is no pan at the start until something
    // sets another target.
    camera = _cameraTarget =
        TGPointMath::makeX(ConstantsApp::_screenSize.width, ConstantsApp::_screenSize.height, 0);
    _cameraMoving = true;
    _dragAccumulator = TGPointMath::zero();
    cloud()->setBoolean(CloudKey::BOOL_PAUSED, false);
}

void AppWorld::_createPools() {
    // Puffs are drawn from batch 4, the effects sheet, and sized with the same modifier as the
    // building.
    _poofPool.create(spriteBatch(4), cloud()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD));
    // One element for the hundred puffs, most of which rest at any time.
    addElement(engine::Ref<TGElement>(_poofPool.sceneElement()), 0);
}

// Shared helper for placing a sheet picture. The scene holds the element through addElement and
// the caller gets a second reference, so dropping the returned one does not remove the picture.
engine::Ref<TGElement> AppWorld::_addPicture(TGSpriteBatch* batch, const char* assetId, TGPoint position,
                                             engine::Vec2 anchor, bool movesWithCamera, int z) {
    engine::Rect rect = cloud()->assetManager()->getScaledRectByAssetId(assetId);
    auto element = engine::make<TGElement>(batch, rect, true);
    element->setAnchorPoint(anchor);
    element->setPosition(position);
    element->setMovesWithCamera(movesWithCamera);
    addElement(element, z);
    return element;
}

// ---- States ------------------------------------------------------------------------------------

void AppWorld::setGameState(int state) {
    // Entering the current state again does nothing, so entry actions such as saving results or
    // counting a win are not repeated by a second call.
    if (state == _gameState)
        return;
    engine::log("New State: %i", state);
    TGCloud* store = cloud();
    // These two apply to every change of state: the remove button goes, and the fight buttons are
    // on in state 4 and off in the others.
    _showRemoveButton(false);
    _setFightButtons(state == STATE_FIGHT);
    // Stored before the entry actions: an entry that moves straight on (the item choice to the
    // intro) must not be overwritten afterwards, and the fight's first wave must see the fight.
    _gameState = state;
    ConstantsApp::setGameState(state);
    switch (state) {
    case STATE_SETUP:
        store->setNumber(CloudKey::NUMBER_GAME_HEALTH, 100);
        store->setNumber(CloudKey::NUMBER_GAME_HEALTH_MAX, 100);
        break;
    case STATE_TUTORIAL:
        _tutorialStep = 0;
        // Cooldowns are held in the states around the fight and released on entering it.
        store->setBoolean(CloudKey::BOOL_COOLDOWN_HOLD, true);
        _startTutorialConversation();
        break;
    case STATE_ITEM_CHOICE:
        store->setBoolean(CloudKey::BOOL_COOLDOWN_HOLD, true);
        _chooseItems();
        break;
    case STATE_INTRO:
        _introConversation = true;
        store->setBoolean(CloudKey::BOOL_COOLDOWN_HOLD, true);
        store->soundManager()->playEffect("sounds/hm_complete.mp3");
        _addIntroConversation();
        break;
    case STATE_FIGHT:
        store->setBoolean(CloudKey::BOOL_COOLDOWN_HOLD, false);
        // Puts the counter before the first wave, so that _toNextWave starts at the beginning of
        // the list.
        store->setNumber(CloudKey::NUMBER_GAME_WAVE, -1);
        // front() on an empty list is undefined, so the camera pans only when there is a wave to
        // pan to.
        if (!_waves.empty())
            _panToQuadrant(_waves.front()->getRandomQuadrant(), true);
        _toNextWave(_introConversation);
        break;
    case STATE_FIGHT_OVER:
        _enterFightOver();
        break;
    case STATE_RESULT:
        store->setBoolean(CloudKey::BOOL_COOLDOWN_HOLD, true);
        _onShowStarResult();
        break;
    case STATE_LEAVING:
        // Marks the battle as finished in the store, so the next one starts fresh instead of being
        // resumed. Results are saved before _leave, which may take the scene away. A victory was
        // already saved once when the fight ended.
        store->setBoolean(CloudKey::BOOL_NEW_GAME, true);
        store->setBoolean(CloudKey::BOOL_HAS_ACTIVE_GAME, false);
        store->setBoolean(CloudKey::BOOL_COOLDOWN_HOLD, true);
        _doSaveResults();
        _leave(Exit::WorldMap);
        break;
    default:
        break;
    }
}

// The wave counter starts at 0 for the first wave, so reaching the size of the list means the last
// one is over: with five waves, 4 is the last and 5 is a win.
bool AppWorld::_isSuccessConditionMet() const {
    return cloud()->getNumber(CloudEntry::NUMBER_GAME_WAVE) >= static_cast<float>(_waves.size());
}

// A story point is lost when health runs out, any other point as soon as health drops below the
// maximum. With 95 of 100 left, a story battle goes on and a challenge is lost.
bool AppWorld::_isFailConditionMet() const {
    float health = cloud()->getNumber(CloudEntry::NUMBER_GAME_HEALTH);
    if (isStoryPOI(_poi))
        return health <= 0;
    return health < cloud()->getNumber(CloudEntry::NUMBER_GAME_HEALTH_MAX);
}

bool AppWorld::_checkConditionSuccess() {
    // Success counts only during the fight, so a later call cannot end it twice. The result tells
    // the caller that the state has changed.
    if (_gameState != STATE_FIGHT || !_isSuccessConditionMet())
        return false;
    setGameState(STATE_FIGHT_OVER);
    return true;
}

void AppWorld::_checkConditionFail() {
    if (_gameState != STATE_FIGHT || !_isFailConditionMet())
        return;
    setGameState(STATE_FIGHT_OVER);
    // A challenge can be lost with health left, 95 for example; storing 0 gives both kinds of
    // defeat the same final value.
    cloud()->setNumber(CloudKey::NUMBER_GAME_HEALTH, 0);
}

// Clears the field and then splits into victory and defeat. Which one it is comes from the wave
// counter, not from the caller, so the counter must be final before state 5 is entered.
void AppWorld::_enterFightOver() {
    TGCloud* store = cloud();
    _stopPreviewing();
    _zoomTo(ConstantsGame::zoomIn());
    store->setBoolean(CloudKey::BOOL_COOLDOWN_HOLD, true);
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_CHANGE_QUADRANT);

    // Set at once, value and target together, because _stepHealthBar runs only during the fight
    // and could not finish a fade.
    _healthOpacity = _healthOpacityTarget = 0;
    for (const auto& part : _healthBar)
        part->setOpacity(0);
    _cameraMoving = true;
    _cameraTarget = TGPointMath::makeFromCGPoint(ConstantsApp::_screenCenterStage);
    _showRemoveButton(false);

    for (const auto& enemy : _enemies) {
        _addPoof(11, enemy->position(), {255, 255, 255});
        // Enemies are only flagged here. _removeDead erases them later, so a loop over the list
        // that led to this call is not disturbed.
        enemy->setRemoveFlag(true);
    }
    Database::instance()->clearEnemyCounts();

    if (_isSuccessConditionMet()) {
        store->soundManager()->playEffect("sounds/hm_complete.mp3");
        _countWin();
        _addOutroConversation();
        // Drops still lying around are collected for the player on a win, before the results are
        // saved. After a defeat they vanish in a puff instead.
        for (const auto& drop : _drops)
            drop->onPickup();
        _doSaveResults();
        // With no puffs running, _stepFightOver waits for the closing dialogue to empty and then
        // needs just 0.05 seconds to reach the result. Input stays open so the lines can be
        // dismissed.
        _endPuffTimer = 0;
        _resultTimer = 0.05f;
        _inputLocked = false;
    } else {
        // Defeat plays four seconds of puffs and shaking with input locked, then moves to the
        // result by itself.
        _endPuffTimer = 0.1f;
        _resultTimer = 4;
        _shakeTimer = 4;
        _inputLocked = true;
        store->soundManager()->playEffect("sounds/hm_explosion.mp3");
        for (const auto& drop : _drops) {
            _addPoof(11, drop->position(), {255, 255, 255});
            drop->setRemoveFlag(true);
        }
    }
}

void AppWorld::_buttonEnd() {
    NativeBridge::instance().send(kShowAdMessage, {{"id", ""}, {"pubID", ""}, {"type", "destroy"}});
    cloud()->soundManager()->playEffect("sounds/button.mp3");
    // Set before the state change, because entering state 7 saves and leaves within that same
    // call.
    _endPressed = true;
    setGameState(STATE_LEAVING);
}

// Back does what a tap would do in the current state: it moves dialogue on, toggles the pause menu
// in a fight and confirms the result. In setup, item choice and leaving it is ignored.
void AppWorld::onBackKey() {
    switch (_gameState) {
    case STATE_TUTORIAL:
    case STATE_INTRO:
    case STATE_FIGHT_OVER:
        _handleTouchBegan();
        break;
    case STATE_FIGHT:
        if (cloud()->getBoolean(CloudKey::BOOL_PAUSED))
            _buttonResume();
        else
            _buttonPauseGame();
        break;
    case STATE_RESULT:
        _buttonEnd();
        break;
    default:
        break;
    }
}

void AppWorld::_sendAnalytics(const char* context, const char* action, const std::string& type) {
    // The type entry is left out altogether when empty, so the receiver does not get a blank
    // value.
    if (type.empty())
        NativeBridge::instance().send(
            kAnalyticsMessage,
            {{"player_id", ConstantsApp::playerID()}, {"context", context}, {"action", action}});
    else
        NativeBridge::instance().send(kAnalyticsMessage, {{"player_id", ConstantsApp::playerID()},
                                                          {"context", context},
                                                          {"action", action},
                                                          {"type", type}});
}

// ---- The frame step ----------------------------------------------------------------------------

void AppWorld::update(float dt) {
    // The base hands in 0 while paused or summoning; the first-update timer runs on real time.
    float rawDt = age() - _lastAge;
    _lastAge = age();
    TGCloud* store = cloud();

    _stepForeground();
    _stepFirstUpdate(rawDt);
    if (_discardTouches) {
        _discardTouches = false;
        // The drag's tracker is dropped first, so no drag goes on with an input that has just been
        // destroyed.
        _dragTracker = nullptr;
        store->inputManager()->destroyAllInputs();
    }
    // Freezing means stepping with dt 0, not returning: timers stand still, while removal, state
    // handling and the camera step still run.
    if (store->getBoolean(CloudEntry::BOOL_PAUSED) || store->getBoolean(CloudEntry::BOOL_SUMMONING) ||
        _gameState == STATE_LEAVING)
        dt = 0;
    _inputDelay = std::max(0.0f, _inputDelay - dt);
    // An exact comparison: ambient life is stepped only while the zoom stands precisely at the
    // zoomed-in value, not on the way there.
    if (_zoom == ConstantsGame::zoomIn())
        _stepAmbient(dt);
    _stepZoom(dt);
    if (!doUpdate())
        return;

    if (_draggingItem)
        _stepTileOverlays(dt);
    _stepCurrentQuadrant();
    _stepPopups(dt);
    switch (_gameState) {
    case STATE_FIGHT:
        _stepFight(dt);
        break;
    case STATE_FIGHT_OVER:
        _stepFightOver(dt);
        break;
    case STATE_SETUP:
        // Setup lasts until the first full frame, when the scene is complete and the item choice
        // can open on it.
        setGameState(STATE_ITEM_CHOICE);
        break;
    default:
        break;
    }
    // Removal waits until the state's step is done, so entities can be flagged inside loops over
    // these lists without the lists changing under them.
    _removeDead();
    _stepCamera(dt);
}

void AppWorld::_stepForeground() {
    bool onTop = engine::Services::host().isAppOnTop();
    // Pauses at the moment the app leaves the foreground. Coming back does not resume the battle;
    // that is left to the pause menu.
    if (_appInForeground && !onTop)
        _buttonPauseGame();
    _appInForeground = onTop;
}

void AppWorld::_stepFirstUpdate(float rawDt) {
    if (!(_firstUpdateTimer > 0))
        return;
    _firstUpdateTimer -= rawDt;
    if (_firstUpdateTimer <= 0) {
        // Exactly 0 fails the test at the top from now on, so the start message goes out once per
        // battle.
        _firstUpdateTimer = 0;
        engine::log("DO LogAnalyticsEventWithContext in FIRST UPDATE");
        _sendAnalytics("area", "start", ConstantsLevel::levelName(_levelType));
    }
}

// Recolours the tile markers every half second while an item is dragged: red for an occupied or
// reserved tile, white for a free one.
void AppWorld::_stepTileOverlays(float dt) {
    _tileOverlayTimer -= dt;
    if (_tileOverlayTimer >= 0)
        return;
    _tileOverlayTimer = 0.5f;
    QuadrantDef* quadrant = Database::instance()->getQuadrant(_currentQuadrant);
    if (!quadrant)
        return;
    // Overlays carry no tile of their own; they match by counting lanes and then tiles in the
    // order they are listed. If there are more tiles than overlays, the walk stops.
    size_t index = 0;
    for (const auto& lane : quadrant->getLanes()) {
        for (const auto& tile : lane->getTiles()) {
            if (index >= _tileOverlays.size())
                return;
            bool taken = tile->occupied() || tile->reserved();
            _tileOverlays[index++]->setColorToR(255, taken ? 0 : 255, taken ? 0 : 255);
        }
    }
}

// One frame of the fight, in a fixed order: waves, timers, display, hits and last the check for
// defeat. If the waves end the fight, _checkConditionFail sees another state and cannot turn the
// win into a loss.
void AppWorld::_stepFight(float dt) {
    TGCloud* store = cloud();
    _stepWaves(dt);
    _stepPowerUps(dt);
    float summon = store->getNumber(CloudEntry::NUMBER_GAME_TIME_SUMMON);
    // Counts the summon cooldown down. The flash comes in the one frame that crosses zero, because
    // later frames find a value that is no longer positive.
    if (summon > 0) {
        summon -= dt;
        store->setNumber(CloudEntry::NUMBER_GAME_TIME_SUMMON, summon);
        if (summon <= 0 && _summonMeter)
            _summonMeter->doCooldownCompleteAndFlash(true);
    }
    _stepHealthBar(dt);
    _stepBuildingFade(dt);
    // Hits are tested by position and do not depend on dt, so a frozen frame time alone would not
    // hold them back.
    if (!store->getBoolean(CloudEntry::BOOL_PAUSED))
        _stepProjectileHits();
    _checkConditionFail();
}

// Runs the haste and power timers alike: the icon appears while time is left and goes when it
// ends. Icons may be null; the time still counts down.
void AppWorld::_stepPowerUps(float dt) {
    TGCloud* store = cloud();
    const std::pair<const TGCloudEntry*, TGElement*> powerUps[] = {
        {&CloudEntry::NUMBER_GAME_TIME_HASTE, _iconHaste.get()},
        {&CloudEntry::NUMBER_GAME_TIME_POWER, _iconPower.get()}};
    for (const auto& [key, icon] : powerUps) {
        float time = store->getNumber(*key);
        if (!(time > 0))
            continue;
        if (icon && icon->getOpacity() == 0)
            icon->setOpacity(255);
        time -= dt;
        if (time <= 0) {
            // Stored as exactly 0, not as the small negative rest, so a finished power-up reads as
            // having no time left.
            time = 0;
            if (icon)
                icon->setOpacity(0);
        }
        store->setNumber(*key, time);
    }
}

void AppWorld::_stepHealthBar(float dt) {
    TGCloud* store = cloud();
    bool full = store->getNumber(CloudEntry::NUMBER_GAME_HEALTH) ==
                store->getNumber(CloudEntry::NUMBER_GAME_HEALTH_MAX);
    // The bar fades out at full health and in as soon as some is missing.
    _healthOpacityTarget = full ? 0 : 255;
    if (_healthOpacity == _healthOpacityTarget)
        return;
    // Covers a share of the remaining distance each frame. From 0 towards 255 with dt 0.02 the
    // share is a tenth: 25.5 first, then 22.95. Since this alone would approach the target without
    // reaching it, the next line snaps to it within 0.1.
    float next = _healthOpacity + (_healthOpacityTarget - _healthOpacity) * dt * 5;
    _healthOpacity = std::fabs(_healthOpacityTarget - next) < 0.1f ? _healthOpacityTarget : next;
    for (const auto& part : _healthBar)
        part->setOpacity(static_cast<uint8_t>(std::clamp(_healthOpacity, 0.0f, 255.0f)));
}

void AppWorld::_stepFightOver(float dt) {
    bool runResultTimer = true;
    if (_endPuffTimer > 0) {
        _endPuffTimer -= dt;
        if (_endPuffTimer <= 0) {
            // Rearmed after each puff, so after a defeat this branch stays active and the dialogue
            // queue is not consulted.
            _endPuffTimer = 0.05f;
            _spawnRandomPoof(11);
        }
    } else if (!_dialogQueue.empty()) {
        // Victory only: the result waits until the last closing line has been dismissed.
        runResultTimer = false;
    }
    if (runResultTimer) {
        _resultTimer -= dt;
        if (_resultTimer <= 0) {
            _resultTimer = 0;
            setGameState(STATE_RESULT);
        }
    }
    if (_building) {
        // Brings back a building that was faded during the fight, by 500 opacity steps a second,
        // or 8 in a frame of 0.016 seconds. The limit is applied before the cast, as more than 255
        // does not fit.
        float opacity = std::min(255.0f, _building->getOpacity() + 500 * dt);
        _building->setOpacity(static_cast<uint8_t>(opacity));
    }
}

void AppWorld::_removeDead() {
    // Runs backwards, as do the loops below, so erasing an entry shifts only those already
    // visited.
    for (size_t i = _drops.size(); i-- > 0;) {
        if (!_drops[i]->removeFlag())
            continue;
        engine::log("remove drop");
        _drops.erase(_drops.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = _enemies.size(); i-- > 0;) {
        EntityEnemyBase* enemy = _enemies[i].get();
        if (!enemy->removeFlag())
            continue;
        // Gives the enemy's place in its lane back, so the lane's count matches the enemies still
        // in the list. Tile, quadrant and lane may each be missing, and then nothing is counted
        // down.
        if (TileDef* tile = enemy->tile())
            if (QuadrantDef* quadrant = Database::instance()->getQuadrant(tile->quadrant()))
                if (LaneDef* lane = quadrant->getLaneOfIndex(tile->lane()))
                    lane->decreaseEnemyNum();
        // Must come before the erase, which may release the enemy that the raw pointer refers to.
        if (enemyWasKilled(enemy))
            ++_enemiesKilled;
        engine::log("remove enemies");
        _enemies.erase(_enemies.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Arrows end themselves (life, a pan); the HUD list lets them go with them.
    for (size_t i = _arrows.size(); i-- > 0;) {
        if (!_arrows[i]->removeFlag())
            continue;
        // The HUD list goes first, because the entry in _arrows is what identifies the element to
        // remove from it.
        std::erase(_hudList, _arrows[i]);
        _arrows.erase(_arrows.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = _weapons.size(); i-- > 0;) {
        if (!_weapons[i]->removeFlag())
            continue;
        engine::log("remove weapon");
        _weapons.erase(_weapons.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = _projectiles.size(); i-- > 0;) {
        if (!_projectiles[i]->removeFlag())
            continue;
        engine::log("remove projectile");
        _projectiles.erase(_projectiles.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::erase_if(_popups, [](const engine::Ref<TGElement>& popup) { return popup->removeFlag(); });
    _removeDeadChoice();
}
