// SceneWorldMap: the hub between battles. A large map to drag around with a marker per point of
// interest; a tapped marker becomes the selection (its location, title and stars in the panel on
// top), Go starts its battle, asking story or endless where a chapter has both. The bottom bar
// leads to the main menu, the item store and the intro movie.
#pragma once

#include "definitions/POIDef.h"
#include "engine/Scene.h"
#include "framework/TGButtonObject.h"
#include "framework/TGLabel.h"
#include "framework/TGScene.h"

#include <array>
#include <vector>

class TGInputTracker;

class SceneWorldMap : public TGScene {
public:
    static engine::Ref<engine::Scene> scene();
    // The SceneWorldMap inside a scene made by scene(), or null.
    static SceneWorldMap* fromScene(engine::Scene* scene);

    SceneWorldMap() = default;
    ~SceneWorldMap() override;

    std::vector<engine::Ref<TGSpriteBatchDefinition>> spriteBatchFileArray() override;
    std::string screenFolder() override { return "screen_world_map"; }
    bool doesUseUISheet() override { return true; }
    void addNotifications() override;
    void removeNotifications() override;
    void generate() override;
    void initUI() override;
    void update(float dt) override;
    void handleInput() override;
    bool allowInput() override { return !_inputBlocked; }
    void onBackKey() override;

    // Handlers.
    void _onPOISelect(engine::Dictionary* payload);
    void _onPOIDeselect(engine::Dictionary* payload);
    void _onGoButton();
    void _onModeStory();
    void _onModeEndless();
    void _onModeCancel();
    void _onBackButton();
    void _onStoreButton();
    void _onIntroVideoButton();
    void _onBeginLevelLoad();
    void _onStoreOpen();

    // Operations.
    void _doSelectPOI(int poi);
    void _doMoveCameraToPOI();
    void _doOpenModeSelect(bool open);
    void _loadLevel();
    void _onSwitchScene();
    void _addPOI(POIDef* definition);
    TGPoint _getRandomOnscreenPoint() const;

    // Read-only state for tests and tools.
    POIDef* selected() const { return _selected; }
    bool isModeSelectOpen() const { return _modeSelectOpen; }
    bool isInputBlocked() const { return _inputBlocked; }
    bool isSwitching() const { return _switching; }
    bool isDragging() const { return _dragging; }
    float layoutFactor() const { return _k; }
    // The map picture's size in world units.
    engine::Size mapSize() const;
    TGLabel* locationLabel() const { return _locationLabel.get(); }
    TGLabel* missionLabel() const { return _missionLabel.get(); }
    TGElement* backplate() const { return _backplate.get(); }
    TGElement* glow() const { return _glow.get(); }
    const std::array<engine::Ref<TGElement>, 3>& starRow() const { return _stars; }
    const std::vector<engine::Ref<TGElement>>& markers() const { return _markers; }
    TGElement* modePopup() const { return _modePopup.get(); }
    TGButtonObject* goButton() const { return _goButton.get(); }
    TGButtonObject* menuButton() const { return _menuButton.get(); }
    TGButtonObject* storeButton() const { return _storeButton.get(); }
    TGButtonObject* movieButton() const { return _movieButton.get(); }
    TGButtonObject* modeCancelButton() const { return _modeCancel.get(); }
    TGButtonObject* modeStoryButton() const { return _modeStory.get(); }
    TGButtonObject* modeEndlessButton() const { return _modeEndless.get(); }
    int fireflies() const { return _firefliesAdded; }

private:
    void _clampCamera();
    void _setCamera(TGPoint at);
    void _showCurtain(float hold, void (SceneWorldMap::*callback)());

    POIDef* _selected = nullptr;
    engine::Ref<TGLabel> _locationLabel;
    engine::Ref<TGLabel> _missionLabel;
    engine::Ref<TGElement> _glow;
    engine::Ref<TGElement> _map;
    engine::Ref<TGElement> _backplate;
    std::array<engine::Ref<TGElement>, 3> _stars;
    std::vector<engine::Ref<TGElement>> _markers;
    engine::Ref<TGElement> _modePopup;
    engine::Ref<TGButtonObject> _modeCancel;
    engine::Ref<TGButtonObject> _modeStory;
    engine::Ref<TGButtonObject> _modeEndless;
    engine::Ref<TGButtonObject> _goButton;
    engine::Ref<TGButtonObject> _menuButton;
    engine::Ref<TGButtonObject> _storeButton;
    engine::Ref<TGButtonObject> _movieButton;
    bool _inputBlocked = false;
    bool _modeSelectOpen = true; // closed by initUI through _doOpenModeSelect
    bool _switching = false;
    bool _dragging = false;
    engine::Ref<TGInputTracker> _dragTracker;
    float _hideTimer = 0;
    float _slideInTimer = 0;
    float _fireflyTimer = 1;
    float _backGuard = 0.5f;
    bool _backPressed = false;
    bool _appOnTop = true;
    bool _leftForBattle = false;
    float _k = 1;
    int _firefliesAdded = 0;
};
