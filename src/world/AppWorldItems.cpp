// AppWorld: the items of the battle. Before the fight the five slots of the item bar are filled
// (a challenge's preset, every unlocked item when there are at most five, otherwise the
// item-choice screen); during the fight a slot press selects it, the same touch drags the item's
// ghost over the map, which snaps to the nearest free buildable tile, and the release reserves the
// tile and sends a free builder. The builder's "spawn weapon" event creates the item. A
// double-tapped item asks for the remove prompt; the red cross destroys it without a refund.
//
// The input step is here too: every touch goes through the trackers of the touch manager, first
// to the buttons (the slots fire on touch-down), then to handleInput.
#include "world/AppWorld.h"

#include "definitions/ConstantsGame.h"
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilInput.h"
#include "framework/TGUtilSound.h"
#include "progress/ManagerUnlocks.h"

#include <algorithm>
#include <cmath>

namespace {

TGCloud* cloud() {
    return TGCloud::instance();
}

constexpr int kSlots = 5;
// The choice screen shows its items in a grid of 4 columns by 3 rows, and the same 12 is the
// distance between its two page offsets.
constexpr int kCells = 12;
constexpr const char* kFont = "fonts/hmITC.fnt";

// The challenges' item bars, by point of interest; the story points choose their own.
struct Preset {
    // A point of interest without an entry here, such as 4 or 8, falls through to the choice by
    // unlocked items in _chooseItems.
    int poi;
    // Weapon numbers from left to right. 0 is an ordinary weapon number, not an empty slot;
    // emptiness is -1, and the presets don't use it. The same number may fill several slots.
    int slots[kSlots];
};
constexpr Preset kPresets[] = {
    {1, {1, 1, 1, 1, 1}},       {2, {1, 2, 0, 0, 0}},    {3, {0, 0, 0, 8, 8}},    {5, {4, 4, 4, 4, 4}},
    {6, {3, 3, 3, 3, 3}},       {7, {0, 0, 9, 9, 3}},    {9, {5, 5, 1, 1, 0}},    {10, {5, 1, 1, 3, 3}},
    {11, {8, 8, 8, 8, 8}},      {13, {10, 0, 0, 8, 8}},  {14, {11, 11, 0, 8, 8}}, {15, {10, 10, 10, 10, 10}},
    {17, {13, 13, 13, 13, 13}}, {18, {13, 13, 0, 0, 0}}, {19, {12, 12, 3, 3, 3}},
};

// The comparison is exact, so a zoom part way between two views does not count as close and the
// slots and the ghost stay out of play until zoomIn() is reached.
bool isCloseView(float zoom) {
    return zoom == ConstantsGame::zoomIn();
}

TGPoint at(float x, float y) {
    return TGPointMath::makeX(x, y, 0);
}

} // namespace

EntityBuilder* AppWorld::tobin() const {
    return _tobin.get();
}

EntityBuilder* AppWorld::nessa() const {
    return _nessa.get();
}

// Any number outside the list, including the -1 of an empty slot, simply answers false, so callers
// need no check of their own.
bool AppWorld::isItemSelected(int weapon) const {
    return weapon >= 0 && static_cast<size_t>(weapon) < _itemSelected.size() &&
           _itemSelected[static_cast<size_t>(weapon)];
}

// ---- Choosing the items ------------------------------------------------------------------------

void AppWorld::_setSlot(int slot, int weapon) {
    if (slot < 0 || slot >= static_cast<int>(_itemSlots.size()))
        return;
    // The number is stored before the icon is looked at, so a slot works even when no icon exists
    // for it yet.
    _itemSlots[static_cast<size_t>(slot)] = weapon;
    if (static_cast<size_t>(slot) >= _slotIcons.size())
        return;
    TGElement* icon = _slotIcons[static_cast<size_t>(slot)].get();
    // A negative number means an empty slot. A number without a definition also hides the icon,
    // although the slot keeps that number.
    const WeaponDef* definition = weapon >= 0 ? Database::instance()->getWeapon(weapon) : nullptr;
    if (!definition) {
        // Hidden by opacity: the HUD's visibility follows the zoom for every slot alike.
        icon->setOpacity(0);
        return;
    }
    icon->setTextureRect(cloud()->assetManager()->getScaledRectByAssetId(std::string(definition->icon())));
    icon->setOpacity(255);
}

// Resets the bar, the marks and the list of unlocked items, then takes the first way that applies:
// preset, automatic fill or choice screen. The first two go straight on to the intro; the choice
// screen gets there through weaponSelectDelete.
void AppWorld::_chooseItems() {
    _itemSlots.assign(kSlots, -1);
    for (int i = 0; i < kSlots; ++i)
        _setSlot(i, -1);
    // One mark per weapon number, not per slot or per place in _unlockedItems.
    _itemSelected.assign(WEAPON_DEFINED_COUNT, false);
    _lastFilledSlot = -1;
    _unlockedItems.clear();
    for (int weapon = 0; weapon < ConstantsApp::WEAPON_ENUM_COUNT(); ++weapon) {
        // Numbers without a definition are skipped, and an unlock level of 0 counts as locked. The
        // list therefore has gaps in its weapon numbers, which is why the screen works with places
        // in the list and translates them.
        const WeaponDef* definition = Database::instance()->getWeapon(weapon);
        if (definition &&
            ManagerUnlocks::instance()->getLevelForUnlock(std::string(definition->unlockID())) > 0)
            _unlockedItems.push_back(weapon);
    }
    for (const Preset& preset : kPresets) {
        if (preset.poi == _poi) {
            _chooseItemsPreset(preset.slots);
            return;
        }
    }
    // The bar is filled from the left and the rest stays empty: unlocked items 0, 1 and 4 give the
    // slots 0, 1, 4, -1, -1.
    if (_unlockedItems.size() <= kSlots) {
        for (size_t i = 0; i < _unlockedItems.size(); ++i) {
            _setSlot(static_cast<int>(i), _unlockedItems[i]);
            _itemSelected[static_cast<size_t>(_unlockedItems[i])] = true;
        }
        setGameState(STATE_INTRO);
        return;
    }
    weaponSelectCreate();
}

void AppWorld::_chooseItemsPreset(const int* slots) {
    // The challenges ignore the player's unlocks.
    for (int i = 0; i < kSlots; ++i)
        _setSlot(i, slots[i]);
    setGameState(STATE_INTRO);
}

// Builds the screen once for both pages; the cells keep their buttons and icons, and turning the
// page only changes what they show. Whatever is created here must also go into _wsElements or
// _wsButtons, because weaponSelectDelete finds it only there.
void AppWorld::weaponSelectCreate() {
    float s = ConstantsApp::scaleConstant();
    float cx = ConstantsApp::_screenCenter.x;
    float cy = ConstantsApp::_screenCenter.y;
    TGSpriteBatch* hud = spriteBatch(5);
    // The base layer of the screen: the pictures lie at 20, the item icons at 22 and the title at
    // 23, so that the parchment does not cover them.
    constexpr int z = 20;
    auto picture = [&](const char* asset, TGPoint position) {
        auto element = _addPicture(hud, asset, position, {0.5f, 0.5f}, true, z);
        _wsElements.push_back(element);
        return element;
    };
    // A button and its element are entered in separate lists because each is deleted by a flag of
    // its own.
    auto button = [&](const char* asset, TGPoint position, TGSelector callback) {
        auto made = _addPictureButton(asset, position, std::move(callback), engine::Rect{}, false);
        made->element()->setPosAsInitial();
        _wsButtons.push_back(made);
        _wsElements.push_back(engine::Ref<TGElement>(made->element()));
        return made;
    };

    picture("AssetParchmentTop1", at(cx, cy - 110 * s));
    auto options = engine::Dictionary::create();
    options->set("color", engine::Value(std::string("{176,191,135}")));
    options->set("shadow", engine::Value(engine::Vec2{1, 1}));
    options->set("anchor", engine::Value(engine::Vec2{0.5f, 0.5f}));
    auto title = engine::make<TGLabel>("ITEM SELECTION", kFont, 0, options.get(), 0.4f);
    title->setMovesWithCamera(true);
    title->setPosition(at(cx, cy - 110 * s));
    addElement(title, z + 3);
    _wsElements.push_back(title);

    _selectToggles.clear();
    _selectIcons.clear();
    _selectIconHomes.clear();
    for (int row = 0; row < 3; ++row)
        picture("AssetParchmentTileHoles1", at(cx, cy - 58 * s + static_cast<float>(row) * 59 * s));
    for (int cell = 0; cell < kCells; ++cell) {
        // Cells run row by row. Cell 6 is column 2 of row 1: with s = 1 it lies at cx - 110 + 146
        // = cx + 36 and cy - 58 + 59 = cy + 1.
        float x = cx - 110 * s + static_cast<float>(cell % 4) * 73 * s;
        float y = cy - 58 * s + static_cast<float>(cell / 4) * 59 * s;
        picture("AssetUIWeaponSelectBacking1", at(x, y));
        // The callback holds the cell and not the item: _toggleSelection adds the page offset when
        // it is pressed, so one button serves both pages.
        _selectToggles.push_back(
            button("AssetUIWeaponSelectOverlay1", at(x, y), [this, cell] { _toggleSelection(cell, true); }));
        // The icon starts with an empty rectangle; _updateSelectToggles gives it the picture,
        // scale and offset of its item.
        auto icon = engine::make<TGElement>(hud, engine::Rect{}, true);
        icon->setAnchorPoint({0.5f, 0.5f});
        icon->setMovesWithCamera(true);
        icon->setPosition(at(x, y));
        addElement(icon, z + 2);
        _wsElements.push_back(icon);
        _selectIcons.push_back(icon);
        // The untouched centre of the cell. Each item shifts its icon by its own offset, and
        // starting from here every time keeps those shifts from adding up as pages turn.
        _selectIconHomes.push_back(at(x, y));
    }
    picture("AssetParchmentBottom1", at(cx, cy + 100 * s));
    _selectPrevious = button("AssetUIWeaponSelectPagePrevious1", at(cx - 165 * s, cy + 1 * s),
                             [this] { _buttonSelectPagePrevious(); });
    _selectNext = button("AssetUIWeaponSelectPageNext1", at(cx + 165 * s, cy + 1 * s),
                         [this] { _buttonSelectPageNext(); });
    _selectDone = button("AssetUIWeaponSelectDone1", at(cx, cy + 118 * s), [this] { _buttonSelectDone(); });
    // Must come after both page buttons exist, since it sets which of them is active, and after
    // the cells, which it fills. It also plays the button sound as the screen opens.
    _buttonSelectPagePrevious();
    _updateDoneButton();
}

// Only flags the elements and buttons for deletion; _wsElements and _wsButtons keep their
// references until _removeDeadChoice drops them. The direct pointers are cleared at once, so
// _updateDoneButton and the page methods find nothing to change afterwards.
void AppWorld::weaponSelectDelete() {
    for (const auto& element : _wsElements)
        element->setRemoveFlag(true);
    for (const auto& button : _wsButtons)
        button->setDoDelete(true);
    _selectToggles.clear();
    _selectIcons.clear();
    _selectIconHomes.clear();
    _selectPrevious = nullptr;
    _selectNext = nullptr;
    _selectDone = nullptr;
    setGameState(STATE_INTRO);
}

void AppWorld::_removeDeadChoice() {
    // Walks backwards so that an erase moves only entries already visited. The test comes before
    // the decrement, so an empty list ends the loop without the unsigned index wrapping round.
    for (size_t i = _wsElements.size(); i-- > 0;) {
        if (!_wsElements[i]->removeFlag())
            continue;
        engine::log("remove _wsElements");
        _wsElements.erase(_wsElements.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = _wsButtons.size(); i-- > 0;) {
        if (!_wsButtons[i]->doDelete())
            continue;
        engine::log("remove _wsButtons");
        _wsButtons.erase(_wsButtons.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void AppWorld::_buttonSelectPagePrevious() {
    _pageOffset = 0;
    // The next page opens only from the thirteenth unlocked item on; with exactly 12 the first
    // page holds them all.
    bool more = _unlockedItems.size() > kCells;
    if (_selectNext) {
        _selectNext->setButtonAsActive(more);
        _selectNext->element()->setOpacity(more ? 255 : 100);
    }
    if (_selectPrevious) {
        _selectPrevious->setButtonAsActive(false);
        _selectPrevious->element()->setOpacity(100);
    }
    cloud()->soundManager()->playEffect("sounds/button.mp3");
    _updateSelectToggles();
}

void AppWorld::_buttonSelectPageNext() {
    // The second page begins at place 12 of the unlocked items, so its cell 3 shows the item at
    // place 15.
    _pageOffset = kCells;
    if (_selectNext) {
        _selectNext->setButtonAsActive(false);
        _selectNext->element()->setOpacity(100);
    }
    if (_selectPrevious) {
        _selectPrevious->setButtonAsActive(true);
        _selectPrevious->element()->setOpacity(255);
    }
    cloud()->soundManager()->playEffect("sounds/button.mp3");
    _updateSelectToggles();
}

// Redraws every cell from _pageOffset, _unlockedItems and _itemSelected. It holds no state of its
// own, so it can be called after any change to these three.
void AppWorld::_updateSelectToggles() {
    TGUtilAssetManager* assets = cloud()->assetManager();
    float s = ConstantsApp::scaleConstant();
    float m = cloud()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
    for (size_t cell = 0; cell < _selectToggles.size(); ++cell) {
        TGButtonObject* toggle = _selectToggles[cell].get();
        TGElement* icon = _selectIcons[cell].get();
        size_t index = static_cast<size_t>(_pageOffset) + cell;
        const WeaponDef* definition =
            index < _unlockedItems.size() ? Database::instance()->getWeapon(_unlockedItems[index]) : nullptr;
        // A cell past the end of the list is switched off and also gets the plain backing again,
        // because the other page may have left a highlight on it.
        if (!definition) {
            toggle->setButtonAsActive(false);
            toggle->element()->setTextureRect(assets->getScaledRectByAssetId("AssetUIWeaponSelectOverlay1"));
            icon->setOpacity(0);
            continue;
        }
        toggle->setButtonAsActive(true);
        std::string image = std::string(definition->asset()) + std::to_string(definition->frame());
        icon->setTextureRect(assets->getScaledRectByAssetId(image));
        TGPoint home = _selectIconHomes[cell];
        TGPoint offset = definition->offSet();
        icon->setPosition(at(home.x + offset.x * s, home.y + offset.y * s));
        icon->setScale(definition->defaultScale() * m);
        icon->setOpacity(255);
        const char* backing = isItemSelected(_unlockedItems[index]) ? "AssetUIWeaponSelectHighlight1"
                                                                    : "AssetUIWeaponSelectOverlay1";
        toggle->element()->setTextureRect(assets->getScaledRectByAssetId(backing));
    }
}

void AppWorld::_updateDoneButton() {
    if (!_selectDone)
        return;
    // Counts marked items against the number of slots: with five slots, four marks leave the
    // button dimmed and dead, the fifth opens it.
    long selected = std::count(_itemSelected.begin(), _itemSelected.end(), true);
    bool ready = selected >= static_cast<long>(_itemSlots.size());
    _selectDone->setButtonAsActive(ready);
    _selectDone->element()->setOpacity(ready ? 255 : 100);
}

// With paged set, index is a cell of the visible page: cell 2 on the second page becomes place 14.
// Without it, index is already a place in _unlockedItems, as _highlightAbility passes it for a
// press on the item bar.
void AppWorld::_toggleSelection(int index, bool paged) {
    if (cloud()->getBoolean(CloudKey::BOOL_PAUSED))
        return;
    cloud()->soundManager()->playEffect("sounds/hm_whoosh.mp3");
    if (paged)
        index += _pageOffset;
    if (index < 0 || index >= static_cast<int>(_unlockedItems.size())) {
        engine::log("No unlocked item %i to choose", index);
        return;
    }
    int weapon = _unlockedItems[static_cast<size_t>(index)];
    // An item already chosen is taken out again. Its slot becomes empty and the others stay where
    // they are, so the next choice fills the gap.
    if (isItemSelected(weapon)) {
        _itemSelected[static_cast<size_t>(weapon)] = false;
        for (int slot = 0; slot < static_cast<int>(_itemSlots.size()); ++slot) {
            if (_itemSlots[static_cast<size_t>(slot)] != weapon)
                continue;
            _setSlot(slot, -1);
            // An emptied slot must not be remembered as the last filled one.
            if (slot == _lastFilledSlot)
                _lastFilledSlot = -1;
            break;
        }
    } else {
        _itemSelected[static_cast<size_t>(weapon)] = true;
        // The first empty slot is taken; in a full bar the slot filled last is replaced, or the
        // rightmost one if none is remembered. With slots 3, 7, 1, 9, 2 and slot 2 filled last,
        // choosing item 5 gives 3, 7, 5, 9, 2.
        auto empty = std::find(_itemSlots.begin(), _itemSlots.end(), -1);
        int slot = empty != _itemSlots.end() ? static_cast<int>(empty - _itemSlots.begin()) : _lastFilledSlot;
        if (slot < 0)
            slot = static_cast<int>(_itemSlots.size()) - 1;
        int previous = _itemSlots[static_cast<size_t>(slot)];
        // The displaced item loses its mark, so the number of marks stays equal to the number of
        // filled slots, which _updateDoneButton relies on.
        if (previous >= 0 && static_cast<size_t>(previous) < _itemSelected.size())
            _itemSelected[static_cast<size_t>(previous)] = false;
        _setSlot(slot, weapon);
        _lastFilledSlot = slot;
    }
    _updateSelectToggles();
    _updateDoneButton();
}

void AppWorld::_buttonSelectDone() {
    cloud()->soundManager()->playEffect("sounds/button.mp3");
    weaponSelectDelete();
}

// ---- Selecting a slot ----------------------------------------------------------------------------

bool AppWorld::isBuilderAvailable() const {
    // One idle builder is enough, and a builder that does not exist counts as unavailable.
    return (_tobin && !_tobin->active()) || (_nessa && !_nessa->active());
}

void AppWorld::_buttonAbility(int slot) {
    // The slots must not react during a drag: a change of _selectedSlot here would make the
    // release build another item than the one being dragged.
    if (_draggingItem)
        return;
    _highlightAbility(slot);
}

void AppWorld::_highlightAbility(int slot) {
    TGCloud* store = cloud();
    // Slot -1 asks to clear the selection, so it passes this check even when paused, summoning or
    // zoomed out. The check of the game state further down still applies to it.
    if (slot != -1 && (store->getBoolean(CloudKey::BOOL_PAUSED) ||
                       store->getBoolean(CloudKey::BOOL_SUMMONING) || !isCloseView(_zoom)))
        return;
    bool inRange = slot >= 0 && slot < static_cast<int>(_itemSlots.size());
    // While items are being chosen, pressing a filled slot takes its item out of the bar. The item
    // is looked up in the whole unlocked list, so this works whichever page is showing.
    if (_gameState == STATE_ITEM_CHOICE) {
        if (!inRange || _itemSlots[static_cast<size_t>(slot)] < 0)
            return;
        engine::log("IN WEPOAN SELECT? %i", static_cast<int>(_unlockedItems.size()));
        auto found =
            std::find(_unlockedItems.begin(), _unlockedItems.end(), _itemSlots[static_cast<size_t>(slot)]);
        if (found != _unlockedItems.end())
            _toggleSelection(static_cast<int>(found - _unlockedItems.begin()), false);
        return;
    }
    bool allowed = _gameState == STATE_FIGHT ||
                   (_gameState == STATE_TUTORIAL && (_tutorialStep == 7 || _tutorialStep == 8));
    if (!allowed)
        return;
    // A second press on the selected slot clears it, just as -1 does.
    if (slot == -1 || slot == _selectedSlot) {
        _stopPreviewing();
        return;
    }
    if (!inRange || _itemSlots[static_cast<size_t>(slot)] < 0 ||
        static_cast<size_t>(slot) >= _buildTimers.size())
        return;
    // A slot whose timer is still running, or a moment with both builders busy, leaves the present
    // selection untouched.
    if (!_buildTimers[static_cast<size_t>(slot)]->ready() || !isBuilderAvailable())
        return;
    _selectedSlot = slot;
    if (_preview)
        _preview->setVisible(true);
    if (_slotHighlight) {
        TGPoint icons = ConstantsApp::weaponIconsOffset();
        // The highlight moves down the bar by one spacing per slot: slot 0 sits at the offset
        // itself, slot 3 three spacings further along y.
        _slotHighlight->setPosition(
            at(icons.x, icons.y + ConstantsApp::weaponIconsSpacing() * static_cast<float>(slot)));
        _slotHighlight->setVisible(true);
    }
}

// Puts selection, drag, ghost, highlight and quadrant display back together, so none of them can
// remain without the others. Calling it with nothing selected does no harm.
void AppWorld::_stopPreviewing() {
    if (_preview)
        _preview->setVisible(false);
    _selectedSlot = -1;
    _draggingItem = false;
    _previewTracker = nullptr;
    // The highlight belongs to the selection: it never outlives it.
    if (_slotHighlight)
        _slotHighlight->setVisible(false);
    _showActiveQuadrant(false);
}

// ---- The input step ------------------------------------------------------------------------------

void AppWorld::handleInput() {
    TGCloud* store = cloud();
    // In these states the touches reach neither the ghost nor the camera.
    if (_inputLocked || _gameState == STATE_ITEM_CHOICE || _gameState == STATE_LEAVING || _endPressed ||
        store->getBoolean(CloudKey::BOOL_PAUSED) || store->getBoolean(CloudKey::BOOL_SUMMONING))
        return;
    TGUtilInput* input = store->inputManager();
    for (size_t i = 0; i < input->trackers().size(); ++i) {
        // The reference keeps the tracker alive while its handlers run, and the size of the list
        // is read anew on each pass.
        engine::Ref<TGInputTracker> tracker = input->trackers()[i].second;
        switch (tracker->phase) {
        case TGInputTracker::PHASE_MOVED:
            if (isCloseView(_zoom))
                _previewMoved(tracker.get());
            _handleCameraTouch(tracker.get());
            break;
        case TGInputTracker::PHASE_ENDED:
            if (isCloseView(_zoom)) {
                // The drop has to come before _stopPreviewing, which clears the slot, the drag
                // flag and the tracker that _previewEnded checks and reads.
                _previewEnded(tracker.get());
                _dragTracking = false;
                _dragTracker = nullptr;
                _stopPreviewing();
            }
            _handleCameraTouch(tracker.get());
            break;
        case TGInputTracker::PHASE_CANCELLED:
            // The tracker goes away with its touch: a drag it led must not wait for it.
            if (tracker.get() == _previewTracker)
                _stopPreviewing();
            _handleCameraTouch(tracker.get());
            break;
        default:
            _handleCameraTouch(tracker.get());
            break;
        }
    }
}

void AppWorld::_startItemDrag(TGInputTracker* tracker) {
    if (_preview) {
        _preview->setVisible(true);
        // The ghost starts fully transparent; the first move shows it at 200 over a usable tile or
        // at 100 elsewhere.
        _preview->setOpacity(0);
        _preview->runAnimation("preview", 1, -1);
        TGPoint offset = ConstantsApp::previewOffset();
        _preview->setPosition(at(tracker->current.x + offset.x, tracker->current.y + offset.y));
    }
    engine::log("PREVIEW TRACKING : ON, INDEX : %i", _selectedSlot);
    _draggingItem = true;
    // Remembers which touch leads the drag. Moves and releases of other fingers are compared with
    // it and cannot shift the ghost or drop the item.
    _previewTracker = tracker;
    _showActiveQuadrant(true);
}

// Gives the tile an item would land on, or null if the quadrant is unknown, no tile fits or the
// nearest is too far away. The ghost and the release both ask here, so for the same touch position
// the item goes where the ghost snapped.
TileDef* AppWorld::_dropTile(const TGPoint& touch) const {
    QuadrantDef* quadrant = Database::instance()->getQuadrant(_currentQuadrant);
    TileDef* tile = quadrant ? quadrant->getTileClosestToPos(touch, true, true, 1) : nullptr;
    if (!tile)
        return nullptr;
    float d = static_cast<float>(TGPointMath::getDistBetweenTGPoints2D(touch, tile->position()));
    // The limit itself is outside: a tile exactly at the snap distance is not taken.
    return d < ConstantsApp::previewSnapDistance() ? tile : nullptr;
}

void AppWorld::_previewMoved(TGInputTracker* tracker) {
    // The ghost faces one way in quadrants 0 and 3 and is mirrored in the others. This is set on
    // each move in the close view, before the check for a drag.
    if (_preview)
        _preview->setScaleX(_currentQuadrant == 0 || _currentQuadrant == 3 ? 1 : -1);
    if (!_draggingItem || tracker != _previewTracker || !_preview)
        return;
    if (TileDef* tile = _dropTile(tracker->current)) {
        _preview->setPosition(tile->position());
        _preview->setOpacity(200);
    } else {
        TGPoint offset = ConstantsApp::previewOffset();
        _preview->setPosition(at(tracker->current.x + offset.x, tracker->current.y + offset.y));
        _preview->setOpacity(100);
    }
}

void AppWorld::_previewEnded(TGInputTracker* tracker) {
    if (!_draggingItem || tracker != _previewTracker)
        return;
    float s = ConstantsApp::scaleConstant();
    // Turns the touch from map to screen coordinates, since the item bar stays put while the
    // camera moves. With the screen centre at 240, the camera at 300 and a touch at 100, the
    // result is 40, which at s = 1 lies below 50 and cancels the drop.
    float screenX = tracker->current.x - camera.x + ConstantsApp::_screenCenter.x;
    // Over the item bar, or with nobody to build it, the drop is cancelled.
    if (!isBuilderAvailable() || screenX < 50 * s)
        return;
    TileDef* tile = _dropTile(tracker->current);
    int slot = _selectedSlot;
    // The slot is checked again here because nothing has been reserved so far; up to this point
    // every return leaves tile, timer and builders unchanged.
    if (!tile || slot < 0 || static_cast<size_t>(slot) >= _buildTimers.size())
        return;
    int weapon = _itemSlots[static_cast<size_t>(slot)];
    if (weapon < 0)
        return;
    // The check above found at least one builder free, so if one is busy the other can take the
    // job. With both free, chance decides.
    EntityBuilder* builder = nullptr;
    bool tobinBusy = _tobin->active();
    bool nessaBusy = _nessa->active();
    if (tobinBusy)
        builder = _nessa.get();
    else if (nessaBusy)
        builder = _tobin.get();
    else
        builder = TGFormulas::randomNumberWithMax(1, 0) == 0 ? static_cast<EntityBuilder*>(_tobin.get())
                                                             : static_cast<EntityBuilder*>(_nessa.get());
    EntityBuildTimer* timer = _buildTimers[static_cast<size_t>(slot)].get();
    cloud()->soundManager()->playEffect("sounds/hm_build_complete.mp3");
    // The tile is reserved at the release, although the item appears only with the later spawn
    // event, so the place is held while the builder is under way.
    tile->doReserve(true);
    builder->buildWeapon(static_cast<WEAPON>(weapon), tile, timer);
    // The timer is given to the builder and the builder to the timer, so each of the two knows the
    // other during the job.
    timer->setBuilder(builder);
}

// ---- Creating an item ------------------------------------------------------------------------------

void AppWorld::_onSpawnWeapon(engine::Dictionary* payload) {
    if (!payload) {
        engine::log("Spawn weapon without payload");
        return;
    }
    // The tutorial is told before the item is created, so it moves on even if the creation below
    // fails.
    _tutorialOnItemBuilt();
    int weapon = payload->get(ConstantsEvent::KEY_TYPE).asInt();
    TileDef* tile = payload->get(ConstantsEvent::KEY_TILE).as<TileDef>();
    if (!_addWeaponOfType(weapon, tile) && tile) {
        // Nothing will stand there: the tile must not stay reserved for the rest of the battle.
        tile->doReserve(false);
    }
}

EntityWeapon* AppWorld::_addWeaponOfType(int weapon, TileDef* tile) {
    const WeaponDef* definition = Database::instance()->getWeapon(weapon);
    // Refuses numbers without a definition, definitions without an entity, and numbers beyond the
    // playable range. The caller reads the null as a failure and frees the tile.
    if (!definition || definition->entity().empty() || weapon >= ConstantsApp::WEAPON_ENUM_COUNT()) {
        engine::log("No item of type %i stands on a tile", weapon);
        return nullptr;
    }
    engine::Ref<EntityWeapon> item = createWeaponOfType(weapon, spriteBatch(1), _mode, tile);
    if (!item)
        return nullptr;
    // The flashlight is the one item here with a second picture, its beam, whose place, mirroring
    // and sort order depend on the quadrant.
    if (weapon == WEAPON_FLASHLIGHT) {
        float s = ConstantsApp::scaleConstant();
        bool hd = ConstantsApp::graphicsType() == 3;
        struct BeamPlacement {
            float scaleX, scaleY, dx, dy, sort;
        };
        // One row per quadrant, 0 to 3: odd rows mirror the beam in x, the last two in y. In
        // quadrant 1 with s = 1 and no hd graphics, an item at (100, 200) gets its beam at (100 +
        // 15, 200 + 30 - 5) = (115, 225).
        const BeamPlacement placements[] = {
            {2, 2, -15 * s, (hd ? -10 : -5) * s, 40 * s},
            {-2, 2, 15 * s, (hd ? -10 : -5) * s, 40 * s},
            {2, -2, (hd ? -25 : -20) * s, (hd ? 5 : 8) * s, 150 * s},
            {-2, -2, (hd ? 25 : 20) * s, (hd ? 5 : 8) * s, 150 * s},
        };
        // The clamp keeps a quadrant outside 0 to 3 from reading past the table; it gets the
        // nearest row instead.
        const BeamPlacement& place = placements[std::clamp(tile->quadrant(), 0, 3)];
        TGPoint p = item->position();
        auto beam = _addPicture(spriteBatch(1), "AssetEffectFlashlightBeam1",
                                at(p.x + place.dx, p.y + 30 * s + place.dy), {0.84f, 0.225f}, false);
        beam->setScaleX(place.scaleX);
        beam->setScaleY(place.scaleY);
        beam->setSortOffset(place.sort);
        static_cast<EntityWeaponFlashlight*>(item.get())->setBeam(beam.get());
    }
    addElement(item, 0);
    _weapons.push_back(item);
    _reserveScratchLists();
    // Records the type and the exact place of each item created, in the order of building; refused
    // items never reach this line.
    _itemsBuilt.push_back({weapon, tile->quadrant(), tile->lane(), tile->tileIndex()});
    return item.get();
}

// ---- The remove prompt -------------------------------------------------------------------------------

void AppWorld::_onShowPromptRemove(engine::Dictionary* payload) {
    // A missing payload leaves no item pending, and _showRemoveButton then refuses the prompt and
    // keeps the button hidden.
    _pendingRemoval = payload ? payload->get(ConstantsEvent::KEY_WEAPON).as<EntityWeapon>() : nullptr;
    _showRemoveButton(true);
}

void AppWorld::_onHidePromptRemove(engine::Dictionary*) {
    _showRemoveButton(false);
}

void AppWorld::_showRemoveButton(bool show) {
    // Items clear their own marks first, whether the prompt is shown or refused.
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_DISMISS_REMOVE);
    if (show) {
        // The prompt appears only in an unpaused fight, in the close view, and for an item that is
        // not already on its way out.
        show = !cloud()->getBoolean(CloudKey::BOOL_PAUSED) && _gameState == STATE_FIGHT &&
               isCloseView(_zoom) && _pendingRemoval && !_pendingRemoval->removeFlag();
        // The blink has to start after the dismiss event above, which would otherwise clear the
        // new mark along with the old ones.
        if (show)
            _pendingRemoval->doBlink(true);
    }
    if (!_removeButton)
        return;
    // A refused prompt also ends here with show false, so a button left from an earlier item is
    // hidden too.
    _removeButton->setButtonAsActive(show);
    _removeButton->element()->setVisible(show);
}

void AppWorld::_buttonRemoveObject() {
    if (cloud()->getBoolean(CloudKey::BOOL_PAUSED))
        return;
    // The reference moves into a local one: the item stays alive through doDeath, and
    // _pendingRemoval is already empty should anything ask for the prompt meanwhile.
    engine::Ref<EntityWeapon> item = std::move(_pendingRemoval);
    if (item)
        item->doDeath();
    // Runs even when no item was pending, so a press always clears the button and the marks.
    _showRemoveButton(false);
    cloud()->soundManager()->playEffect("sounds/hm_remove.mp3");
}
