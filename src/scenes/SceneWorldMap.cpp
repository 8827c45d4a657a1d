// The world map: markers, selection panel, drag, Go with its mode popup, and the ways out.
#include "scenes/SceneWorldMap.h"

#include "bridge/NativeBridge.h"
#include "definitions/Database.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "entities/DisplayLoading.h"
#include "entities/EntityAmbient.h"
#include "entities/EntityPOI.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilInput.h"
#include "framework/TGUtilSound.h"
#include "progress/ManagerStars.h"
#include "progress/ManagerUnlocks.h"
#include "scenes/FrontEndPieces.h"
#include "scenes/SceneFactories.h"
#include "world/AppWorld.h"

#include <algorithm>
#include <cmath>

namespace {

// The same string is passed as both names in registerCallback and again to removeGroup, so
// changing it in one place only would leave the callback registered after the scene is gone.
constexpr const char* kShowAdGroup = "ShowAD";
// The key a story chapter's win raises: the following location's, by location.
constexpr const char* kNextLocationKey[] = {"unlock_arcade", "unlock_lateshift",
                                            "unlock_harvestide_superstore", "unlock_hall_of_echoes",
                                            "unlock_church"};
// Enlarges the 1024-unit map picture. Markers are placed with the scale constant alone, so poiX
// and poiY count in units of the enlarged picture: at scale constant 1 the picture spans 1280
// units, not 1024.
constexpr float kMapScale = 1.25f;
// Seconds before the panels first slide in, and also how long a touch must be held before it
// counts as a drag that hides them.
constexpr float kSlideDelay = 0.25f;
constexpr float kFireflyEvery = 2;

TGUtilSound* sound() {
    return TGCloud::instance()->soundManager();
}

TGPoint at(float x, float y) {
    return TGPointMath::makeX(x, y, 0);
}

// The point the stored number names when it is one the player can play; else the first chapter.
int playablePOI(float stored) {
    // The cast drops the fraction, which is why the check below compares the result with the
    // stored value: 2.5 becomes 2, differs from 2.5 and is refused. A missing or locked point is
    // refused too.
    int poi = static_cast<int>(stored);
    POIDef* definition = Database::instance()->getPOI(poi);
    if (!definition || definition->isLocked() || static_cast<float>(poi) != stored) {
        if (poi != 0)
            engine::log("World map: point %g cannot be selected, taking 0", static_cast<double>(stored));
        return 0;
    }
    return poi;
}

// Camera position for a point, in world units. World y grows downward, so subtracting 2.5% of the
// screen height puts the camera slightly higher and the marker slightly below the middle. Only x
// is limited here, so that the view stays inside the picture's sides.
TGPoint centredOn(const POIDef* definition, float mapWidth) {
    float s = ConstantsApp::scaleConstant();
    engine::Size screen = ConstantsApp::_screenSize;
    float x = static_cast<float>(definition->poiX()) * s;
    float y = static_cast<float>(definition->poiY()) * s - 0.025f * screen.height;
    // With a screen 480 wide, its centre at 240 and a map of 1280, a marker at x 100 gives 240 and
    // one at 1200 gives 1040. The upper limit is applied last, so it wins if the two ever
    // conflict.
    x = std::max(x, ConstantsApp::_screenCenter.x);
    x = std::min(x, mapWidth - screen.width / 2);
    return at(x, y);
}

} // namespace

// The sheets are registered before the scene is made, because markers, buttons and pictures are
// looked up by asset id while it is built.
engine::Ref<engine::Scene> SceneWorldMap::scene() {
    FrontEnd::ensureSheetsRegistered();
    return TGScene::scene<SceneWorldMap>();
}

SceneWorldMap* SceneWorldMap::fromScene(engine::Scene* scene) {
    if (!scene)
        return nullptr;
    // Looks at direct children only and returns the first match; a map nested deeper is not found.
    for (const auto& child : scene->children())
        if (auto* map = dynamic_cast<SceneWorldMap*>(child.get()))
            return map;
    return nullptr;
}

// The observers capture this, so they must be gone before the object is. The qualified call makes
// plain that no override of a derived class can run from a destructor.
SceneWorldMap::~SceneWorldMap() {
    SceneWorldMap::removeNotifications();
}

// Must use the same factors as the map element in generate, since the camera limits are computed
// from it. At scale constant 1 each side is 1024 * 1.25 = 1280.
engine::Size SceneWorldMap::mapSize() const {
    float side = 1024 * ConstantsApp::scaleConstant() * kMapScale;
    return {side, side};
}

// The order is a contract: the rest of the class asks for batches by index, 0 for the map picture,
// 1 for glow, markers, small stars and fireflies, 2 for panel, buttons and curtain. The ui sheet
// is listed twice so that things on the map and the fixed interface have separate batches.
std::vector<engine::Ref<TGSpriteBatchDefinition>> SceneWorldMap::spriteBatchFileArray() {
    int type = ConstantsApp::graphicsType();
    int mapFormat = (type == 0 || type == 2 || type == 3) ? TGSpriteBatchDefinition::PIXEL_FORMAT_RGB565
                                                          : TGSpriteBatchDefinition::PIXEL_FORMAT_RGBA8888;
    return {TGSpriteBatchDefinition::create(screenFolder(), "", true, mapFormat, false),
            TGSpriteBatchDefinition::create("ui", "ui", false, 6, false),
            TGSpriteBatchDefinition::create("ui", "ui", false, 0, false)};
}

void SceneWorldMap::addNotifications() {
    TGScene::addNotifications();
    auto& centre = engine::NotificationCenter::instance();
    // Observers are registered under this, which is the key removeNotifications uses to take them
    // out again. An event observed here needs its matching removal there.
    centre.observe(ConstantsEvent::EVENT_POI_SELECT, this,
                   [this](engine::Dictionary* p) { _onPOISelect(p); });
    centre.observe(ConstantsEvent::EVENT_POI_DESELECT, this,
                   [this](engine::Dictionary* p) { _onPOIDeselect(p); });
    NativeBridge::instance().registerCallback(
        kShowAdGroup, kShowAdGroup, [](const engine::Dictionary&) { engine::log("Called ShowADNot"); });
}

void SceneWorldMap::removeNotifications() {
    engine::NotificationCenter::instance().remove(this, ConstantsEvent::EVENT_POI_SELECT);
    engine::NotificationCenter::instance().remove(this, ConstantsEvent::EVENT_POI_DESELECT);
    NativeBridge::instance().removeGroup(kShowAdGroup);
    TGScene::removeNotifications();
}

void SceneWorldMap::generate() {
    int type = ConstantsApp::graphicsType();
    float device = ConstantsApp::androidScaleConstant(false, false, false);
    // Layout factor for the whole interface; initUI multiplies its sizes and offsets by it, so it
    // has to be set before initUI runs. With a device factor of 0.8, graphics type 2 gives 0.8,
    // type 4 gives 0.96 and type 5 gives 1.
    _k = type > 4 ? 1 : (type == 3 || type == 4) ? 1.2f * device : device;
    sound()->playMusic("sounds/music_menu.mp3");

    float s = ConstantsApp::scaleConstant();
    auto map = engine::make<TGElement>(spriteBatch(0), engine::makeRect(0, 0, 1024 * s, 1024 * s), true);
    // Anchor y 1 is the top edge, so the picture's top left corner lies on the world origin, from
    // which the marker coordinates are counted.
    map->setAnchorPoint({0, 1});
    map->setPosition(at(0, 0));
    map->setScale(kMapScale);
    addElement(map, 0);
    _map = map;

    // One glow serves the whole map. It waits at the origin until _doSelectPOI moves it onto the
    // selected marker.
    _glow = FrontEnd::addPicture(this, spriteBatch(1), "AssetLightGlow1", at(0, 0), {0.5f, 0.5f}, false);
    _glow->setScale(2);
    _glow->setColorToR(100, 100, 255);

    for (const auto& definition : Database::instance()->getPOIs())
        _addPOI(definition.get());
}

// Places one marker. A story hub shows its own picture even while locked; other points switch
// between the available and unavailable picture. Small stars are added under unlocked points that
// are not hubs, while a hub's stars appear only in the top panel.
void SceneWorldMap::_addPOI(POIDef* definition) {
    float s = ConstantsApp::scaleConstant();
    bool hub = definition->isStoryHub();
    bool locked = definition->isLocked();
    std::string picture = hub      ? std::string(definition->asset())
                          : locked ? "AssetMapChallengeUnavailable1"
                                   : "AssetMapChallenge1";
    TGPoint where =
        at(static_cast<float>(definition->poiX()) * s, static_cast<float>(definition->poiY()) * s);
    auto marker = engine::make<EntityPOI>(
        spriteBatch(1), TGCloud::instance()->assetManager()->getScaledRectByAssetId(picture),
        static_cast<WORLD_MAP_POI>(definition->poiID()));
    marker->setAnchorPoint({0.5f, 0.5f});
    marker->setPosition(where);
    addElement(marker, 0);
    _markers.push_back(marker);
    if (hub || locked)
        return;
    int total = ManagerStars::getStarTotalForPOI(definition->poiID());
    int earned = ManagerStars::instance()->getStarsEarnedForPOI(definition->poiID());
    for (int i = 0; i < total; ++i) {
        // Centres the row on the marker with 10 scaled units between stars: three stars sit at
        // -10, 0 and 10, two at -5 and 5. A total of 0 adds none.
        float x = where.x + (static_cast<float>(i) - static_cast<float>(total - 1) / 2) * 10 * s;
        auto star = FrontEnd::addPicture(this, spriteBatch(1), "AssetMapStar1", at(x, where.y - 2 * s),
                                         {0.5f, 0.5f}, false);
        star->setScale(0.75f);
        // Unearned stars stay in the row but dimmed, so the player sees how many can be won.
        star->setOpacity(i < earned ? 255 : 100);
    }
}

void SceneWorldMap::initUI() {
    float s = ConstantsApp::scaleConstant();
    float k = _k;
    engine::Vec2 c = ConstantsApp::_screenCenter;
    engine::Size screen = ConstantsApp::_screenSize;
    float left = ConstantsApp::_modXPixel;
    TGSpriteBatch* ui = spriteBatch(2);
    // Offsets the panel parts and bar buttons slide from. They come in on EVENT_SLIDE_IN and go
    // out on EVENT_SLIDE_OUT, which this class posts on opening, dragging and leaving.
    TGPoint fromAbove = at(0, -120 * s);
    TGPoint fromBelow = at(0, 120 * s);

    _backplate =
        FrontEnd::addPicture(this, ui, "AssetMapLocationBackplate1", at(c.x, -5 * s * k), {0.5f, 1}, true);
    _backplate->setScale(k);
    _locationLabel =
        FrontEnd::addLabel(this, "Location", 0.3f * k, FrontEnd::kTextColor, at(c.x, 35 * s * k));
    _missionLabel = FrontEnd::addLabel(this, "Mission", 0.25f * k, FrontEnd::kTextColor, at(c.x, 52 * s * k));
    for (int i = 0; i < 3; ++i) {
        // Offsets from the centre are -35, 0 and 35 scaled units. The middle star, index 1, is the
        // one _doSelectPOI keeps for points with a single star.
        _stars[i] = FrontEnd::addPicture(this, ui, "AssetMapStarOff1",
                                         at(c.x + static_cast<float>(i - 1) * 35 * s * k, 76 * s * k),
                                         {0.5f, 0.5f}, true);
        _stars[i]->setScale(0.7f * k);
    }
    for (TGElement* part :
         {_backplate.get(), static_cast<TGElement*>(_locationLabel.get()),
          static_cast<TGElement*>(_missionLabel.get()), _stars[0].get(), _stars[1].get(), _stars[2].get()})
        FrontEnd::slideFrom(part, fromAbove);

    float bottom = screen.height - 5 * s;
    _menuButton = FrontEnd::addButton(
        this, ui, "AssetMapButtonMenu1", at(left + 5 * s, bottom), {0, 0}, [this] { _onBackButton(); }, k);
    // The store sits beside Go, clear of the movie button left of the centre.
    _storeButton = FrontEnd::addButton(
        this, ui, "AssetMapButtonStore1", at(screen.width - left - 5 * s - 85 * s * k, bottom), {1, 0},
        [this] { _onStoreButton(); }, k);
    _goButton = FrontEnd::addButton(
        this, ui, "AssetMapButtonGo1", at(screen.width - left - 5 * s, bottom), {1, 0},
        [this] { _onGoButton(); }, k);
    _movieButton = FrontEnd::addButton(
        this, ui, "AssetButtonMovie1", at(c.x - 90 * s * k, bottom), {0.5f, 0},
        [this] { _onIntroVideoButton(); }, k);
    for (TGButtonObject* button :
         {_menuButton.get(), _storeButton.get(), _goButton.get(), _movieButton.get()}) {
        FrontEnd::slideFrom(button->element(), fromBelow);
    }

    // The popup's buttons are separate elements placed relative to this x, not children of the
    // popup, so moving the popup means moving them through the same value.
    float popupX = screen.width - left - 95 * s * k;
    _modePopup = FrontEnd::addPicture(this, ui, "AssetConfirmPopup1", at(popupX, c.y), {0.5f, 0.5f}, true);
    _modePopup->setScale(0.9f * k);
    _modeCancel = FrontEnd::addButton(
        this, ui, "AssetShopClose1", at(popupX + 75 * s * k, c.y - 38 * s * k), {0.5f, 0.5f},
        [this] { _onModeCancel(); }, k);
    _modeStory = FrontEnd::addButton(
        this, ui, "AssetMapButtonModeStory1", at(popupX, c.y - 18 * s * k), {0.5f, 0.5f},
        [this] { _onModeStory(); }, k);
    _modeEndless = FrontEnd::addButton(
        this, ui, "AssetMapButtonModeEndless1", at(popupX, c.y + 22 * s * k), {0.5f, 0.5f},
        [this] { _onModeEndless(); }, k);
    // The flag starts out true, so this call gets past the early return in _doOpenModeSelect and
    // really hides the popup and disables its buttons. Starting from false, they would stay
    // visible.
    _doOpenModeSelect(false);
    _slideInTimer = kSlideDelay;

    // Comes after the labels, stars and popup exist, because selecting writes to them, and before
    // the camera call, which reads the selection.
    _doSelectPOI(playablePOI(TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_POI_ID)));
    _doMoveCameraToPOI();
    _backGuard = 0.5f;
    // The first firefly comes after one second, later ones at the regular interval.
    _fireflyTimer = 1;
    sound()->restoreSoundSettings(std::nullopt, true);
}

// Makes a point the current selection and updates panel and glow to match. An unknown id leaves
// the previous selection untouched. Locks are not checked here; playablePOI and _onPOISelect do
// that before calling.
void SceneWorldMap::_doSelectPOI(int poi) {
    POIDef* definition = Database::instance()->getPOI(poi);
    if (!definition) {
        engine::log("World map: no point %i", poi);
        return;
    }
    sound()->playEffect("sounds/hm_build_complete.mp3");
    _selected = definition;
    float s = ConstantsApp::scaleConstant();
    _locationLabel->setLabelText(std::string(definition->poiLocation()));
    _missionLabel->setLabelText(std::string(definition->poiMission()));
    _glow->setPosition(
        at(static_cast<float>(definition->poiX()) * s, static_cast<float>(definition->poiY()) * s));
    _glow->setScale(definition->isStoryHub() ? 3 : 2);
    int earned = ManagerStars::instance()->getStarsEarnedForPOI(poi);
    // A hub fills three stars from the left, so 2 earned shows on, on, off. Other points show only
    // the middle star, lit from the first earned star on.
    if (definition->isStoryHub()) {
        for (int i = 0; i < 3; ++i) {
            FrontEnd::showPicture(_stars[i].get(), i < earned ? "AssetMapStarOn1" : "AssetMapStarOff1");
            _stars[i]->setVisible(true);
        }
    } else {
        _stars[0]->setVisible(false);
        _stars[2]->setVisible(false);
        _stars[1]->setVisible(true);
        FrontEnd::showPicture(_stars[1].get(), earned >= 1 ? "AssetMapStarOn1" : "AssetMapStarOff1");
        // Only hubs offer a choice of mode, so the popup must not stay open over another kind of
        // point.
        _doOpenModeSelect(false);
    }
}

// Jumps to the selection without a pan. The default camera is set along with the current one so
// that both name the same place.
void SceneWorldMap::_doMoveCameraToPOI() {
    if (!_selected)
        return;
    TGPoint target = centredOn(_selected, mapSize().width);
    camera = target;
    defaultCamera = target;
}

void SceneWorldMap::_setCamera(TGPoint to) {
    camera = to;
    _clampCamera();
}

void SceneWorldMap::_clampCamera() {
    engine::Size screen = ConstantsApp::_screenSize;
    engine::Size map = mapSize();
    // Keeps the view inside the map: with a screen 480 wide and a map of 1280, x stays between 240
    // and 1040. std::clamp needs its lower bound not above the upper one; the inner max guarantees
    // that on a map smaller than the screen, where the camera is then pinned to half the screen
    // size.
    camera.x =
        std::clamp(camera.x, screen.width / 2, std::max(screen.width / 2, map.width - screen.width / 2));
    camera.y =
        std::clamp(camera.y, screen.height / 2, std::max(screen.height / 2, map.height - screen.height / 2));
    camera = TGPointMath::makeX(camera.x, camera.y, camera.z);
}

// Shows or hides the popup and its three buttons together. Opacity alone would only change what is
// seen, so the buttons are also switched active or inactive. Calling it with the current state
// does nothing, which lets callers close the popup without checking first.
void SceneWorldMap::_doOpenModeSelect(bool open) {
    if (open == _modeSelectOpen)
        return;
    _modeSelectOpen = open;
    _modePopup->setOpacity(open ? 255 : 0);
    for (TGButtonObject* button : {_modeCancel.get(), _modeStory.get(), _modeEndless.get()}) {
        button->element()->setOpacity(open ? 255 : 0);
        button->setButtonAsActive(open);
    }
    engine::log("Mode Select: %i", open ? 1 : 0);
}

void SceneWorldMap::_onPOISelect(engine::Dictionary* payload) {
    if (!payload || !payload->contains(ConstantsEvent::KEY_POI) || _inputBlocked)
        return;
    TGPoint mouse = ConstantsEvent::pointFromDict(*payload, ConstantsEvent::KEY_MOUSE);
    // The touch arrives in world units and is turned into a screen position: touch y 1000 with the
    // camera at 900 and a screen centre of 160 gives 260.
    float screenY = mouse.y - (camera.y - ConstantsApp::_screenCenter.y);
    // The lowest 68 scaled units belong to the button bar, so a tap there must not select a marker
    // lying beneath it. On a screen 320 high at scale constant 1 the limit is 252, and the 260
    // above is refused. An open popup refuses the tap as well, with the same log line.
    if (screenY > ConstantsApp::_screenSize.height - 68 * ConstantsApp::scaleConstant() || _modeSelectOpen) {
        engine::log("Too Low!");
        return;
    }
    int poi = payload->get(ConstantsEvent::KEY_POI).asInt();
    POIDef* definition = Database::instance()->getPOI(poi);
    // Locked markers post nothing; a stray event for one changes nothing either.
    if (!definition || definition->isLocked())
        return;
    _doSelectPOI(poi);
}

void SceneWorldMap::_onPOIDeselect(engine::Dictionary*) {}

void SceneWorldMap::_onGoButton() {
    if (!_selected || _switching)
        return;
    // The player may have dragged the map away, so the view returns to the chosen marker before
    // the popup opens or the curtain falls.
    _doMoveCameraToPOI();
    sound()->playEffect("sounds/button.mp3");
    TGCloud* store = TGCloud::instance();
    if (_selected->isStoryHub()) {
        // kNextLocationKey has five entries, so the location is held to 0 to 4 before it is used
        // as an index.
        int location = std::clamp(_selected->levelType(), 0, 4);
        // A level above 0 means the following location is already unlocked, so this chapter may
        // also be played endless and the player is asked. Location 0 looks at unlock_arcade.
        // Without that unlock the story starts at once.
        if (ManagerUnlocks::instance()->getLevelForUnlock(kNextLocationKey[location]) > 0) {
            _doOpenModeSelect(true);
            return;
        }
        store->setNumber(CloudKey::NUMBER_GAME_MODE_TYPE, GAME_MODE_STORY);
    } else {
        store->setNumber(CloudKey::NUMBER_GAME_MODE_TYPE, GAME_MODE_CHALLENGE);
    }
    _loadLevel();
}

void SceneWorldMap::_onModeStory() {
    if (!_modeSelectOpen || _switching)
        return;
    // The mode must be stored before _loadLevel, which writes the other keys of the battle but not
    // this one.
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_MODE_TYPE, GAME_MODE_STORY);
    _loadLevel();
}

void SceneWorldMap::_onModeEndless() {
    if (!_modeSelectOpen || _switching)
        return;
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_MODE_TYPE, GAME_MODE_ENDLESS);
    _loadLevel();
}

void SceneWorldMap::_onModeCancel() {
    _doOpenModeSelect(false);
}

// Hands the battle over through the store: AppWorld::earlyInit reads location, point, mode and the
// new-game flag from there. Needs a selection, which _onGoButton has checked before it starts a
// level or opens the popup.
void SceneWorldMap::_loadLevel() {
    _onSwitchScene();
    TGCloud* store = TGCloud::instance();
    store->setBoolean(CloudKey::BOOL_NEW_GAME, true);
    store->setNumber(CloudKey::NUMBER_GAME_WORLD_TYPE, static_cast<float>(_selected->levelType()));
    store->setNumber(CloudKey::NUMBER_GAME_POI_ID, static_cast<float>(_selected->poiID()));
    store->setNumber(CloudKey::NUMBER_SAVE_ITEMS_LEVEL, 0);
    store->setNumber(CloudKey::NUMBER_SAVE_DAMAGED, 0);
    // Turns off touch input through allowInput and makes onBackKey refuse, so nothing can
    // interrupt the scene while the curtain is up.
    _inputBlocked = true;
    _showCurtain(5, &SceneWorldMap::_onBeginLevelLoad);
}

// Both callers have set _switching and _inputBlocked by now, so the callback given to the curtain
// is what finally replaces the scene.
void SceneWorldMap::_showCurtain(float hold, void (SceneWorldMap::*callback)()) {
    auto curtain = engine::make<DisplayLoading>(
        spriteBatch(2), TGCloud::instance()->assetManager()->getScaledRectByAssetId("AssetLoading1"), hold);
    curtain->setCallbackIn(this, callback);
    addElement(curtain, 0);
}

void SceneWorldMap::_onBeginLevelLoad() {
    // The curtain calls once; a second call would start a second battle.
    if (_leftForBattle)
        return;
    _leftForBattle = true;
    _onSwitchScene();
    // If the factory does not replace the scene, the battle is opened directly with a
    // quarter-second fade.
    if (!SceneFactories::replaceWith(SceneFactories::battle))
        engine::Director::instance().replaceScene(AppWorld::scene(), 0.25f);
}

void SceneWorldMap::_onStoreOpen() {
    // Shares its flag with the battle exit, so whichever curtain callback comes first is the one
    // that leaves.
    if (_leftForBattle)
        return;
    _leftForBattle = true;
    SceneFactories::replaceWith(SceneFactories::itemStore);
}

// Common step of all the ways out. Once _switching is set nothing in this class clears it, and the
// button handlers and slide-ins check it, so a second exit cannot start during the first.
void SceneWorldMap::_onSwitchScene() {
    sound()->playEffect("sounds/screen_switch.mp3");
    _switching = true;
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_OUT);
    _doOpenModeSelect(false);
}

void SceneWorldMap::_onBackButton() {
    // Tests its own flags rather than _inputBlocked, because onBackKey sets _inputBlocked just
    // before calling here.
    if (_backPressed || _switching)
        return;
    _backPressed = true;
    _onSwitchScene();
    sound()->playEffect("sounds/button.mp3");
    SceneFactories::replaceWith(SceneFactories::mainMenu);
}

void SceneWorldMap::_onStoreButton() {
    if (_switching)
        return;
    _onSwitchScene();
    sound()->playEffect("sounds/button.mp3");
    _inputBlocked = true;
    _showCurtain(2, &SceneWorldMap::_onStoreOpen);
}

void SceneWorldMap::_onIntroVideoButton() {
    if (_switching)
        return;
    _onSwitchScene();
    sound()->playEffect("sounds/button.mp3");
    // Stored before the scene is replaced, so the intro can already read it when it is built.
    TGCloud::instance()->setBoolean(CloudKey::BOOL_REWATCHING_INTRO, true);
    SceneFactories::replaceWith(SceneFactories::intro);
}

void SceneWorldMap::onBackKey() {
    // takeBackKey comes last so that it is not called at all while input is blocked or the opening
    // guard still runs. With the mode popup open, Back leaves for the main menu instead of just
    // closing the popup.
    if (_inputBlocked || _backGuard > 0 || !takeBackKey(0))
        return;
    _inputBlocked = true;
    _onBackButton();
}

// Drags the map with one finger. The first touch that begins becomes the drag tracker and further
// ones are ignored until it ends. No drag starts while the mode popup is open.
void SceneWorldMap::handleInput() {
    TGUtilInput* input = TGCloud::instance()->inputManager();
    for (size_t i = 0; i < input->trackers().size(); ++i) {
        // Held by its own reference, since ending the drag clears _dragTracker while this step is
        // still using the tracker.
        engine::Ref<TGInputTracker> tracker = input->trackers()[i].second;
        switch (tracker->phase) {
        case TGInputTracker::PHASE_BEGAN:
            if (!_dragging && !_modeSelectOpen) {
                _dragging = true;
                _dragTracker = tracker;
                _hideTimer = kSlideDelay;
            }
            break;
        case TGInputTracker::PHASE_MOVED:
            if (_dragging && tracker == _dragTracker) {
                TGPoint before = camera;
                // The camera moves against the finger and 1.5 times as far: 10 units to the right
                // move it 15 to the left, so the map follows the finger.
                _setCamera(at(camera.x - 1.5f * (tracker->current.x - tracker->previous.x),
                              camera.y - 1.5f * (tracker->current.y - tracker->previous.y)));
                // Passes on the distance really moved, which at the map's edge is less than asked
                // for because _setCamera clamps. Using the requested distance would shift the
                // tracker's points away from the view.
                tracker->updateAfterMovingCamera(at(camera.x - before.x, camera.y - before.y));
            }
            break;
        default:
            if (_dragging && tracker == _dragTracker) {
                _dragging = false;
                _dragTracker = nullptr;
                // A touch released before the delay runs out must not hide the panels afterwards.
                _hideTimer = 0;
                if (!_switching)
                    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_IN);
            }
            break;
        }
    }
}

// Picks a point around the camera, at most a quarter of the screen away per axis for random values
// from 0 to 1. A value of 0.75 gives 0.5, an eighth of the screen to the right.
TGPoint SceneWorldMap::_getRandomOnscreenPoint() const {
    engine::Size screen = ConstantsApp::_screenSize;
    float x = camera.x + (static_cast<float>(TGFormulas::randomDouble()) * 2 - 1) * screen.width / 4;
    float y = camera.y + (static_cast<float>(TGFormulas::randomDouble()) * 2 - 1) * screen.height / 4;
    return at(x, y);
}

void SceneWorldMap::update(float dt) {
    if (_backGuard > 0)
        _backGuard -= dt;
    bool onTop = engine::Services::host().isAppOnTop();
    // Acts only when the app changes between front and background. Sound stays muted on return if
    // the stored paused flag is set.
    if (onTop != _appOnTop) {
        _appOnTop = onTop;
        if (!onTop)
            sound()->temporaryMute();
        else if (!TGCloud::instance()->getBoolean(CloudKey::BOOL_PAUSED))
            sound()->restoreSoundSettings(std::nullopt, true);
    }
    TGScene::update(dt);
    if (FrontEnd::slideInDue(_slideInTimer, dt) && !_switching)
        engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_IN);
    if (_hideTimer > 0) {
        _hideTimer -= dt;
        // The touch has lasted the full delay, so it is a drag: the panels leave the map free
        // until the finger lifts.
        if (_hideTimer <= 0 && _dragging) {
            _doOpenModeSelect(false);
            engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_OUT);
        }
    }
    _fireflyTimer -= dt;
    if (_fireflyTimer <= 0) {
        // Adding the interval instead of assigning it keeps the overshoot: a timer at -0.03
        // restarts at 1.97, so the rhythm does not drift.
        _fireflyTimer += kFireflyEvery;
        auto firefly = engine::make<EntityFirefly>(
            spriteBatch(1), TGCloud::instance()->assetManager()->getScaledRectByAssetId("AssetMapFirefly1"));
        firefly->setAnchorPoint({0.5f, 0.5f});
        firefly->setSortOffset(200 * ConstantsApp::scaleConstant());
        firefly->setPosition(_getRandomOnscreenPoint());
        addElement(firefly, 0);
        ++_firefliesAdded;
    }
}
