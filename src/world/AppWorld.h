// AppWorld: the battle scene. It shows the level map, runs the fight and owns every battle entity:
// the creatures, items, drops and effects in typed lists, the HUD and the pause menu, the camera
// with its two zoom levels over the four quadrants. One class, its implementation split by topic:
// AppWorld.cpp (construction, frame step, states), AppWorldCamera.cpp, AppWorldWaves.cpp,
// AppWorldHud.cpp, AppWorldStandIns.cpp (what later work replaces: item choice, conversations,
// results, saving).
// Entities reach the scene through events and the EntityWorld interface only.
#pragma once

#include "definitions/DialogDef.h"
#include "definitions/GameTypes.h"
#include "definitions/WaveDef.h"
#include "engine/Object.h"
#include "engine/PinchRecognizer.h"
#include "engine/Scene.h"
#include "framework/TGButtonObject.h"
#include "framework/TGElement.h"
#include "framework/TGGeometry.h"
#include "framework/TGLabel.h"
#include "framework/TGScene.h"
#include "world/AppWorldEntities.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class TileDef;

class AppWorld : public TGScene, public EntityWorld {
public:
    // The game states; the numbers are stored in snapshots.
    enum GameState : int {
        STATE_NONE = -1,
        STATE_SETUP = 0,
        STATE_TUTORIAL = 1,
        STATE_ITEM_CHOICE = 2,
        STATE_INTRO = 3,
        STATE_FIGHT = 4,
        STATE_FIGHT_OVER = 5,
        STATE_RESULT = 6,
        STATE_LEAVING = 7,
    };
    // Swipe directions: toward the left, right, lower and upper neighbour.
    enum SWIPE : int { SWIPE_LEFT = 1, SWIPE_RIGHT = 2, SWIPE_DOWN = 3, SWIPE_UP = 4 };

    static constexpr float kZoomOverview = 0.55f;
    static constexpr int kPoofPoolSize = 100;
    static constexpr int kEnemyCap = 25;

    // Creates one creature of a type on a tile; null for a type it does not know.
    using EnemyFactory = std::function<engine::Ref<EntityEnemyBase>(int type, TGSpriteBatch* batch,
                                                                    GAME_MODE mode, TileDef* tile)>;
    // Where a battle goes when it ends: the world map (leaving) or the main menu.
    enum class Exit { WorldMap, MainMenu };
    using ExitHandler = std::function<void(Exit)>;

    // A battle scene for the values the stored numbers already hold.
    static engine::Ref<engine::Scene> scene();
    // Stores the point, its location and the mode (CloudKey::NUMBER_GAME_POI_ID, _WORLD_TYPE,
    // _MODE_TYPE) and a new game, then builds the scene. A mode of 0 takes the point's
    // own (story on a hub, challenge elsewhere); an unknown point is logged and taken as 0.
    static engine::Ref<engine::Scene> sceneForBattle(int poi, int mode = 0);
    // Registers the battle's sheet pictures when no sheet has been registered yet (a battle
    // opened without the loading scene).
    static void _loadBattleSheets(int levelType);
    // The AppWorld inside a scene made by scene(), or null.
    static AppWorld* fromScene(engine::Scene* scene);

    // The factory every battle uses to create creatures; the default builds the game's creatures.
    static void setEnemyFactory(EnemyFactory factory);
    static const EnemyFactory& enemyFactory();
    // Called when the battle leaves (state 7) or the main-menu button fades out; without one the
    // scene logs and stays where it is.
    static void setExitHandler(ExitHandler handler);

    AppWorld();
    ~AppWorld() override;

    // Read-only state for tools, traces and tests (and, through EntityWorld, for entities).
    int gameState() const override { return _gameState; }
    const std::vector<engine::Ref<EntityEnemyBase>>& enemies() const { return _enemies; }
    const std::vector<engine::Ref<EntityEnemyBase>>& weapons() const { return _weapons; }
    const std::vector<engine::Ref<EntityDropBase>>& drops() const { return _drops; }
    int enemiesSpawned() const { return _enemiesSpawned; }
    // Creatures removed after their health ran out.
    int enemiesKilled() const { return _enemiesKilled; }
    TGPoint cameraPosition() const override { return camera; }
    TGPoint cameraTarget() const { return _cameraTarget; }
    bool isCameraMoving() const { return _cameraMoving; }
    float zoomScale() const { return _zoom; }
    float zoomTarget() const { return _zoomTarget; }
    int currentQuadrant() const override { return _currentQuadrant; }
    GAME_MODE battleMode() const override { return _mode; }
    LEVEL_TYPE battleLocation() const override { return static_cast<LEVEL_TYPE>(_levelType); }
    GAME_MODE mode() const { return _mode; }
    int levelType() const { return _levelType; }
    int poi() const { return _poi; }
    bool isChallenge() const;
    const std::vector<engine::Ref<WaveDef>>& waves() const { return _waves; }
    float waveTimeLeft() const { return _waveTimeLeft; }
    float spawnTimer() const { return _spawnTimer; }
    float quadrantNotificationTimer(int quadrant) const;
    const std::vector<engine::Ref<TGElement>>& hudList() const { return _hudList; }
    const std::vector<engine::Ref<EntityPoof>>& poofPool() const { return _poofPool.puffs(); }
    int poofCursor() const { return static_cast<int>(_poofPool.cursor()); }
    const std::vector<engine::Ref<TGElement>>& arrows() const { return _arrows; }
    const std::vector<engine::Ref<TGElement>>& ambientLife() const { return _ambient; }
    const std::vector<engine::Ref<TGElement>>& pauseElements() const { return _pauseElements; }
    const std::vector<engine::Ref<TGButtonObject>>& pauseButtons() const { return _pauseButtons; }
    TGButtonObject* pauseButton() const { return _pauseButton.get(); }
    TGButtonObject* zoomButton() const { return _zoomButton.get(); }
    EntityBuilding* building() const { return _building.get(); }
    const std::vector<engine::Ref<EntityBuildTimer>>& buildTimers() const { return _buildTimers; }
    EntityBG* background() const { return _background.get(); }
    const std::vector<engine::Ref<TGElement>>& healthBar() const { return _healthBar; }
    const std::vector<int>& itemSlots() const { return _itemSlots; }
    bool isDragTracking() const { return _dragTracking; }
    TGPoint dragAccumulator() const { return _dragAccumulator; }
    float inputDelay() const { return _inputDelay; }
    float firstUpdateTimer() const { return _firstUpdateTimer; }
    float shakeTimer() const { return _shakeTimer; }
    size_t dialogQueueSize() const { return _dialogQueue.size(); }

    // States.
    void setGameState(int state);
    bool _checkConditionSuccess();
    void _checkConditionFail();
    bool _isSuccessConditionMet() const;
    bool _isFailConditionMet() const;
    void _buttonEnd();

    // Camera.
    void _zoomTo(float zoom);
    void _panToQuadrant(int quadrant, bool withSound);
    void _doSwipe(int direction);
    void _buttonToggleZoom();
    void _onPinch(const engine::Pinch& pinch);
    void _showActiveQuadrant(bool show);
    TGPoint _getRandomOnscreenPoint() const;
    TGPoint _getRandomBuildingPoint() const;
    void _spawnRandomPoof(int poofType);
    void _addPoof(int poofType, TGPoint position, engine::Color3 color);
    // The target a pan to the quadrant sets; the current target for other values.
    TGPoint _quadrantTarget(int quadrant) const;

    // Waves.
    void _toNextWave(bool showIndicator);
    void _addEndlessWave();
    void _addWaves();
    void _addRandomEnemy();
    void _addEnemyPattern();
    EntityEnemyBase* _addEnemyOfType(int type, TileDef* tile);
    // A creature of the same type as a live one on the tile, with its state copied; null for none.
    EntityEnemyBase* _readdEnemy(const EntityEnemyBase* enemy, TileDef* tile);
    // The same from a stored creature record (the battle snapshot's text fields or numbers).
    EntityEnemyBase* _readdEnemyTypeString(const engine::Array* fields, TileDef* tile);
    void _showWaveIndicator();
    void _resetQuadrantNotifications();
    // The arrow's rotation from the current quadrant toward q; -1 for the same quadrant.
    static float arrowAngle(int current, int quadrant);

    // HUD and pause.
    void _buttonPauseGame();
    void doPause(bool paused);
    void _buttonResume();
    void _buttonMuteToggle();
    void _buttonMuteMusicToggle();
    void _buttonMuteUpdate();
    void _buttonMuteMusicUpdate();
    void _buttonMainMenu();
    void _buttonSummon();
    void _buttonAbility(int slot);
    void _buttonRemoveObject();
    void _showRemoveButton(bool show);

    // TGScene hooks.
    void update(float dt) override;
    void handleInput() override;
    std::vector<engine::Ref<TGSpriteBatchDefinition>> spriteBatchFileArray() override;
    void addNotifications() override;
    void removeNotifications() override;
    void earlyInit() override;
    void generate() override;
    void initUI() override;
    float defaultCameraX() override;
    float defaultCameraY() override;
    bool cameraOffsetsTouches() override { return true; }
    bool doUpdate() override { return !(_inputDelay > 0); }
    bool doesUseUISheet() override { return false; }
    void onBackKey() override;

    // --- Battle snapshot (AppWorldSnapshot.cpp) -------------------------------------------------
    // Whether the value store flags an active battle and the holder has its snapshot.
    static bool hasStoredBattle();
    // A battle scene resuming the stored battle (its point, location and mode from the value
    // store), or null when there is none.
    static engine::Ref<engine::Scene> sceneForStoredBattle();
    // Hands the lists and the scalars to ManagerGameStorage; "saveType" becomes "saveObjectType".
    void _storeGameState();
    // An item of the same kind as a live one on the tile, its state copied; null for none.
    EntityEnemyBase* _readdWeapon(const EntityEnemyBase* weapon, TileDef* tile);
    // The same from a stored item record (text fields or numbers).
    EntityEnemyBase* _readdWeaponTypeString(const engine::Array* fields, TileDef* tile);
    // The HUD's haste and power icons (null before the HUD exists): shown while their power-up
    // runs, so a resumed battle shows them again on its first fight frame.
    TGElement* hasteIcon() const { return _iconHaste.get(); }
    TGElement* powerIcon() const { return _iconPower.get(); }
    // --- Item choice, placement and removal (AppWorldItems.cpp) ------------------------------
    // The slot holds the weapon (-1: empty); its icon shows the item's icon picture.
    void _setSlot(int slot, int weapon);
    // Selects or deselects a slot (-1 deselects).
    void _highlightAbility(int slot);
    // True unless both builders are busy.
    bool isBuilderAvailable() const;
    void weaponSelectCreate();
    void weaponSelectDelete();
    // index into the unlocked items, moved by the page offset when paged.
    void _toggleSelection(int index, bool paged);
    void _buttonSelectPagePrevious();
    void _buttonSelectPageNext();
    void _buttonSelectDone();
    void _updateSelectToggles();
    void _updateDoneButton();
    // The item of the kind on the tile, added to the scene and the item list; null (logged) for a
    // kind without an entity, a missing tile or a taken one.
    EntityWeapon* _addWeaponOfType(int weapon, TileDef* tile);
    void _onSpawnWeapon(engine::Dictionary* payload);
    void _onShowPromptRemove(engine::Dictionary* payload);
    void _onHidePromptRemove(engine::Dictionary* payload);

    int selectedSlot() const { return _selectedSlot; }
    bool isDraggingItem() const { return _draggingItem; }
    EntityPreview* preview() const { return _preview.get(); }
    TGElement* slotHighlight() const { return _slotHighlight.get(); }
    const std::vector<engine::Ref<TGButtonObject>>& slotButtons() const { return _slotButtons; }
    const std::vector<engine::Ref<TGElement>>& slotIcons() const { return _slotIcons; }
    const std::vector<engine::Ref<TGElement>>& tileOverlays() const { return _tileOverlays; }
    TGButtonObject* removeButton() const { return _removeButton.get(); }
    EntityBuilder* tobin() const;
    EntityBuilder* nessa() const;
    // The item-choice screen: the unlocked items in WEAPON order, the page shown, the cells'
    // toggles and the page and done buttons (empty once the screen has closed).
    const std::vector<int>& unlockedItems() const { return _unlockedItems; }
    bool isItemSelected(int weapon) const;
    int selectPageOffset() const { return _pageOffset; }
    int lastFilledSlot() const { return _lastFilledSlot; }
    const std::vector<engine::Ref<TGButtonObject>>& selectToggles() const { return _selectToggles; }
    const std::vector<engine::Ref<TGElement>>& selectIcons() const { return _selectIcons; }
    TGButtonObject* selectPreviousButton() const { return _selectPrevious.get(); }
    TGButtonObject* selectNextButton() const { return _selectNext.get(); }
    TGButtonObject* selectDoneButton() const { return _selectDone.get(); }
    EntityWeapon* pendingRemoval() const { return _pendingRemoval.get(); }
    // Every item built in this battle, in order, with the frame step it was built in.
    struct ItemBuilt {
        int weapon;
        int quadrant;
        int lane;
        int tile;
    };
    const std::vector<ItemBuilt>& itemsBuilt() const { return _itemsBuilt; }

    // --- Effect events, projectile hits, drops and popups (AppWorldEffects.cpp) --------------
    const std::vector<engine::Ref<ProjectileBase>>& projectiles() const { return _projectiles; }
    const std::vector<engine::Ref<TGElement>>& popups() const { return _popups; }
    size_t popupQueueSize() const { return _popupQueue.size(); }
    // 2 while the power-up runs, else 1.
    static float powerMultiplier();
    void _addDrop(int type, TGPoint position, float quality);
    void _onCreatePopUp(engine::Dictionary* payload, int index, int lastIndex);
    ProjectileBase* _addProjectile(engine::Ref<ProjectileBase> projectile);
    void _onSpawnPopup(engine::Dictionary* payload);
    void _onSpawnDrop(engine::Dictionary* payload);
    void _onSpawnShock(engine::Dictionary* payload);
    void _onSpawnSoda(engine::Dictionary* payload);
    void _onSpawnPowder(engine::Dictionary* payload);
    void _onSpawnSmoke(engine::Dictionary* payload);
    void _onSpawnTrample(engine::Dictionary* payload);
    void _onSpawnDinoDestruction(engine::Dictionary* payload);
    void _onSpawnPalDestruction(engine::Dictionary* payload);
    void _onSpawnLight(engine::Dictionary* payload);
    void _onSpawnTobbyClone(engine::Dictionary* payload);
    void _onSpawnBoulder(engine::Dictionary* payload);
    void _onSpawnGnomes(engine::Dictionary* payload);
    void _onSpawnLeafBall(engine::Dictionary* payload);
    void _onSpawnPixel(engine::Dictionary* payload);
    void _onSpawnWhoopieCushion(engine::Dictionary* payload);

    // --- Results and scoring (AppWorldResults.cpp) --------------------------------------------
    // What the result screen graded and recorded; grade -1 until it has opened.
    struct Result {
        int grade = -1;
        std::string letter;
        int stars = 0;
        int score = 0;
        int best = -1;
    };
    const Result& result() const { return _result; }
    // The parchment's pictures and labels, the stars (empty in endless mode), the best badge.
    const std::vector<engine::Ref<TGElement>>& resultElements() const { return _resultElements; }
    const std::vector<engine::Ref<EntityHUDStar>>& resultStars() const { return _resultStars; }
    EntityHUDBadge* resultBadge() const { return _resultBadge.get(); }
    TGButtonObject* resultDoneButton() const { return _resultDone.get(); }
    void _onShowStarResult();

    // --- Dialogs and the tutorial (AppWorldDialogs.cpp) ---------------------------------------
    int tutorialStep() const { return _tutorialStep; }
    const std::vector<engine::Ref<DialogDef>>& dialogQueue() const { return _dialogQueue; }
    const std::vector<engine::Ref<TGLabel>>& dialogLabels() const { return _dialogLabels; }
    const std::vector<engine::Ref<TGElement>>& dialogBoxElements() const { return _dialogBox; }
    void _showDialog();
    void _showNextDialog();
    void _clearConversation();
    void _removeDialogElements();
    void _addIntroConversation();
    void _addOutroConversation();
    // A new touch, or the Back key in the conversation states.
    void _handleTouchBegan();

private:
    static EnemyFactory _defaultEnemyFactory();
    static ExitHandler& _exitHandler();

    // Construction.
    void _createPools();
    engine::Ref<TGElement> _addPicture(TGSpriteBatch* batch, const char* assetId, TGPoint position,
                                       engine::Vec2 anchor, bool movesWithCamera, int z = 0);
    engine::Ref<TGButtonObject> _addPictureButton(const char* assetId, TGPoint position, TGSelector callback,
                                                  engine::Rect hitGrowth, bool onDown);

    // Frame step parts.
    void _stepForeground();
    void _stepFirstUpdate(float rawDt);
    void _stepAmbient(float dt);
    void _stepZoom(float dt);
    void _stepTileOverlays(float dt);
    void _stepCurrentQuadrant();
    void _stepPopups(float dt);
    void _stepFight(float dt);
    void _stepFightOver(float dt);
    void _stepPowerUps(float dt);
    void _stepHealthBar(float dt);
    void _stepBuildingFade(float dt);
    void _stepWaves(float dt);
    void _removeDead();
    void _stepCamera(float dt);
    void _enterFightOver();
    // An empty type leaves the "type" member out.
    void _sendAnalytics(const char* context, const char* action, const std::string& type);

    // Input.
    void _handleCameraTouch(TGInputTracker* tracker);
    void _dragMoved(TGInputTracker* tracker);
    void _setHudVisible(bool visible);
    void _setFightButtons(bool active);
    void _stopPreviewing();
    void _offscreenNotice(int quadrant, float seconds);

    // Stand-ins for the subsystems that come later (AppWorldStandIns.cpp).
    void _chooseItems();
    void _doSaveResults();
    void _leave(Exit exit);

    // Handlers.
    void _onPauseGame(engine::Dictionary* payload);
    void _onTempPause(engine::Dictionary* payload);
    void _onResumeActive(engine::Dictionary* payload);
    void _onSpawnPoof(engine::Dictionary* payload);
    void _onSaveData(engine::Dictionary* payload);

    // Battle snapshot (AppWorldSnapshot.cpp): one restore per kind of stored element.
    void _restoreEntities();
    void _restoreHud();
    void _freezeSnapshot();
    int _storedState() const;
    EntityEnemyBase* _restoreCreature(const engine::Value& element);
    EntityEnemyBase* _restoreItem(const engine::Value& element);
    EntityDropBase* _restoreDrop(const engine::Value& element);
    void _restoreSlot(int slot, int weapon);
    void _restoreMeter(int slot, const engine::Value& element, int state);
    EntityEnemyBase* _snapshotAddWeapon(int weapon, TileDef* tile);
    void _keepStoredTile(EntityEnemyBase* enemy, TileDef* tile);
    int _snapshotQuadrant() const;
    // Item choice, placement and removal (AppWorldItems.cpp).
    void _chooseItemsPreset(const int* slots);
    void _startItemDrag(TGInputTracker* tracker);
    void _previewMoved(TGInputTracker* tracker);
    void _previewEnded(TGInputTracker* tracker);
    TileDef* _dropTile(const TGPoint& touch) const;
    void _removeDeadChoice();
    std::vector<int> _unlockedItems;
    std::vector<bool> _itemSelected;
    int _pageOffset = 0;
    int _lastFilledSlot = -1;
    std::vector<engine::Ref<TGElement>> _wsElements;
    std::vector<engine::Ref<TGButtonObject>> _wsButtons;
    std::vector<engine::Ref<TGButtonObject>> _selectToggles;
    std::vector<engine::Ref<TGElement>> _selectIcons;
    std::vector<TGPoint> _selectIconHomes;
    engine::Ref<TGButtonObject> _selectPrevious;
    engine::Ref<TGButtonObject> _selectNext;
    engine::Ref<TGButtonObject> _selectDone;
    TGInputTracker* _previewTracker = nullptr;
    engine::Ref<EntityWeapon> _pendingRemoval;
    std::vector<ItemBuilt> _itemsBuilt;

    // Effect events, projectile hits, drops and popups (AppWorldEffects.cpp).
    void _addEffects();
    void _removeEffects();
    void _stepProjectileHits();
    void _reserveScratchLists();
    // Every creature within the radius of the point gets a puff and loses damage; returns how many.
    int _areaDamage(const TGPoint& at, float radius, float damage);
    // Sounds, puff and shake of a blast at the payload's "pos", then its damage (design units).
    void _areaBlast(engine::Dictionary* payload, float radius, float damage, bool withWhoopie);
    std::vector<engine::Ref<ProjectileBase>> _projectiles;
    std::vector<engine::Ref<EntityEnemyBase>> _liveCreatures;
    std::vector<engine::Ref<EntityEnemyBase>> _screenClearHits;
    std::vector<engine::Ref<engine::Dictionary>> _popupQueue;
    std::vector<engine::Ref<TGElement>> _popups;
    ProjectileHits _hits;
    ProjectileHits::SpawnHandler _onChildSpawned;

    // Battle.
    GAME_MODE _mode = GAME_MODE_STORY;
    int _levelType = 0;
    int _poi = 0;
    int _gameState = STATE_NONE;
    int _tutorialStep = 9;
    int _selectedSlot = -1;
    int _enemiesSpawned = 0;
    int _enemiesKilled = 0;

    // Lists.
    std::vector<engine::Ref<EntityEnemyBase>> _enemies;
    std::vector<engine::Ref<EntityEnemyBase>> _weapons;
    std::vector<engine::Ref<EntityDropBase>> _drops;
    std::vector<engine::Ref<WaveDef>> _waves;
    engine::Ref<WaveDef> _currentWave;
    std::vector<int> _itemSlots;
    std::vector<engine::Ref<DialogDef>> _dialogQueue;
    std::array<float, 4> _quadrantTimers{};
    std::vector<engine::Ref<TGElement>> _hudList;
    std::vector<engine::Ref<TGElement>> _healthBar;
    std::vector<engine::Ref<TGElement>> _tileOverlays;
    std::vector<engine::Ref<TGElement>> _arrows;
    // The ambient life, kept for reuse; the second list is the same elements.
    std::vector<engine::Ref<TGElement>> _ambient;
    std::vector<AmbientReuse*> _ambientReuse;
    EntityPoofPool _poofPool;
    std::vector<engine::Ref<TGButtonObject>> _slotButtons;
    std::vector<engine::Ref<TGElement>> _slotIcons;
    std::vector<engine::Ref<TGElement>> _pauseElements;
    std::vector<engine::Ref<TGButtonObject>> _pauseButtons;

    // Scenery and HUD.
    engine::Ref<EntityBG> _background;
    engine::Ref<EntityBuilding> _building;
    engine::Ref<EntityPreview> _preview;
    engine::Ref<EntityBuilderTobin> _tobin;
    engine::Ref<EntityBuilderNessa> _nessa;
    std::vector<engine::Ref<EntityBuildTimer>> _buildTimers;
    engine::Ref<engine::PinchRecognizer> _pinch;
    engine::Ref<TGElement> _iconHaste;
    engine::Ref<TGElement> _iconPower;
    engine::Ref<EntitySummonTimer> _summonMeter;
    engine::Ref<TGButtonObject> _summonIcon;
    engine::Ref<TGButtonObject> _pauseButton;
    engine::Ref<TGButtonObject> _zoomButton;
    engine::Ref<TGButtonObject> _removeButton;
    engine::Ref<TGButtonObject> _musicButton;
    engine::Ref<TGButtonObject> _soundButton;
    engine::Ref<TGElement> _slotHighlight;
    engine::Ref<TGDisplayValue> _score;
    engine::Ref<DisplayWaveIndicator> _waveIndicator;

    // Camera and zoom.
    TGPoint _cameraTarget{};
    bool _cameraMoving = false;
    TGPoint _dragAccumulator{};
    bool _dragTracking = false;
    TGInputTracker* _dragTracker = nullptr;
    bool _draggingItem = false;
    float _shakeTimer = -1;
    float _zoom = 1;
    float _zoomTarget = 1;
    int _currentQuadrant = 0;

    // Timers.
    float _inputDelay = 0.5f;
    float _firstUpdateTimer = 0;
    float _ambientTimer = 1;
    float _waveTimeLeft = 0;
    float _spawnTimer = 0.75f;
    float _tileOverlayTimer = 0.5f;
    float _popupTimer = 0.2f;
    float _endPuffTimer = 0;
    float _resultTimer = 0;
    float _healthOpacity = 0;
    float _healthOpacityTarget = 0;
    float _lastAge = 0;
    float _waveIndicatorScale = 1;

    // Flags.
    bool _appInForeground = true;
    bool _discardTouches = false;
    bool _inputLocked = false;
    bool _introConversation = false;
    bool _menuArmed = false;
    bool _storeOnDestroy = false;
    bool _endPressed = false;

    // --- Summoning (AppWorldSummon.cpp) --------------------------------------------------------
public:
    // Starts the location's summon; refused (nothing happens) while paused or summoning, outside
    // the fight, with the meter charging or the map zoomed out.
    void doSummon();
    void _onSpawnScreenClear(engine::Dictionary* payload);
    void _onSpawnSummonPoof(engine::Dictionary* payload);
    void _onSpawnGnome(engine::Dictionary* payload);
    void _onSpawnScreenColorChange(engine::Dictionary* payload);
    // The curtain and the character of the summon running (null between summons).
    EntitySummonBG* summonBackground() const { return _summonBackground.get(); }
    EntitySummonBase* summonCharacter() const { return _summonCharacter.get(); }
    EntitySummonTimer* summonMeter() const { return _summonMeter.get(); }
    TGButtonObject* summonIcon() const { return _summonIcon.get(); }

private:
    void _addSummonNotifications();
    void _removeSummonNotifications();
    engine::Ref<EntitySummonBG> _summonBackground;
    engine::Ref<EntitySummonBase> _summonCharacter;

    // Results and scoring (AppWorldResults.cpp).
    Result _result;
    bool _resultShown = false;
    std::vector<engine::Ref<TGElement>> _resultElements;
    std::vector<engine::Ref<EntityHUDStar>> _resultStars;
    engine::Ref<EntityHUDBadge> _resultBadge;
    engine::Ref<TGButtonObject> _resultDone;

    // Dialogs and the tutorial (AppWorldDialogs.cpp).
    void _startTutorialConversation();
    // The tutorial's hooks in the camera and the builders.
    void _tutorialOnPan();
    void _tutorialOnZoom();
    void _tutorialOnItemBuilt();
    std::vector<engine::Ref<TGLabel>> _dialogLabels;
    std::vector<engine::Ref<TGElement>> _dialogBox;

    // --- A win counted once (AppWorldResults.cpp) ----------------------------------------------
    // What a won fight gives as it ends: the report of the win and the next location's unlock.
    // A battle stored after its win resumes with the win already counted (the win saved both at
    // once), so the outro plays again but the unlock is not raised a second time.
    void _countWin();
    bool _winCounted = false;

    // --- Coins stored as soon as they are collected (AppWorldEffects.cpp, AppWorldSnapshot.cpp) -
    // A coin's money comes with its popup, shown a moment after the pickup; a battle stored in
    // that moment credits the queued coins at once (their popups credit nothing more), so a game
    // that is stopped in the background keeps them.
    void _creditQueuedCoins();
    void _creditCoins(float amount);
    size_t _popupsCredited = 0; // the first queued popups whose coins are already credited
};
