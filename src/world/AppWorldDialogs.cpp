// AppWorld: conversations and the tutorial. A conversation is a queue of lines; entry 0 is shown
// in a box at the bottom of the screen (portrait on the left, text in upper case) that slides up
// from below. Taps and Back advance it. The tutorial moves on by what the player does: a pan, a
// zoom, an item built, and only some of its steps by taps.
#include "world/AppWorld.h"

#include "definitions/Conversations.h"
#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilSound.h"
#include "progress/ManagerUnlocks.h"

#include <cctype>
#include <cmath>

namespace {

constexpr const char* kFont = "fonts/hmITC.fnt";

// Works byte by byte. The cast to unsigned char is required, as toupper is undefined for negative
// values other than EOF, which a plain char can hold.
std::string upperCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Builds the box for the front entry without removing it from the queue. With an empty queue it
// returns before the removal, so a box already on screen stays.
void AppWorld::_showDialog() {
    if (_dialogQueue.empty()) {
        engine::log("No dialog to show");
        return;
    }
    TGCloud* store = TGCloud::instance();
    store->soundManager()->playEffect("sounds/hm_whoosh.mp3", true);
    _removeDialogElements();

    const DialogDef& line = *_dialogQueue.front();
    float s = ConstantsApp::scaleConstant();
    float m = store->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
    float H = ConstantsApp::_screenSize.height;
    float X = 115 * s * m;
    // The text block is centred on Yc. With s = m = 1, H = 320 and three lines, Yc is 245 and L is
    // 15, so the labels sit at 230, 245 and 260.
    float Yc = H - 75 * s * m;
    const std::vector<std::string>& lines = line.splittedDialog();
    float n = static_cast<float>(lines.size());
    float L = s == 2 ? 15.75f * s * m : 15 * s * m;
    auto at = [](float x, float y) { return TGPointMath::makeX(x, y, 0); };

    auto options = engine::Dictionary::create();
    options->set("anchor", engine::Value(engine::Vec2{0.5f, 0.5f}));
    options->set("color", engine::Value(std::string("{176,191,135}")));
    options->set("shadow", engine::Value(engine::Vec2{1, 1}));
    for (size_t i = 0; i < lines.size(); ++i) {
        auto label = engine::make<TGLabel>(upperCase(lines[i]), kFont, 0, options.get(), 0.25f * m);
        label->setLabelAnchor({0, 0.5f});
        label->setMovesWithCamera(true);
        label->setPosition(at(X + 60 * s * m, Yc - (n - 1) * 0.5f * L + static_cast<float>(i) * L));
        addElement(label, 0);
        _dialogLabels.push_back(label);
    }

    // The upper edge lies half a line above the first label, rounded to a whole coordinate: 222.5
    // becomes 223 in the example above.
    float T = std::round(Yc - (n - 1) * 0.5f * L - 0.5f * L);
    // Each piece is also stored in _dialogBox, through which the slide and the later removal reach
    // it.
    auto piece = [&](const char* asset, TGPoint position, engine::Vec2 anchor) {
        auto element = _addPicture(spriteBatch(5), asset, position, anchor, true);
        element->setScale(m);
        _dialogBox.push_back(element);
    };
    piece("AssetDialogBoxTop1", at(X, T), {0, 0});
    float y = T - 0.55f * s * m;
    for (size_t i = 0; i < lines.size(); ++i) {
        piece("AssetDialogBoxTile1", at(X, y), {0, 1});
        // Tiles advance by 15.45 instead of 16 units, so the box has one tile per line and the
        // bottom piece begins where the last step ends: 268.8 in the example.
        y += 16 * s * m - 0.55f * s * m;
    }
    piece("AssetDialogBoxBottom1", at(X, y), {0, 1});
    std::string portrait(DialogDef::portraitAsset(line.portrait()));
    piece(portrait.c_str(), at(X, Yc), {0.5f, 0.5f});

    TGPoint slide = at(0, 125 * s);
    for (const auto& label : _dialogLabels)
        label->setSlideOffset(slide, true, ConstantsEvent::EVENT_SLIDE_IN_DIAOG,
                              ConstantsEvent::EVENT_SLIDE_OUT_DIALOG);
    for (const auto& element : _dialogBox)
        element->setSlideOffset(slide, true, ConstantsEvent::EVENT_SLIDE_IN_DIAOG,
                                ConstantsEvent::EVENT_SLIDE_OUT_DIALOG);
    // Posted last, once all labels and pieces have their slide offset and event names; posted
    // earlier, it would find them not yet set up.
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_SLIDE_IN_DIAOG);
}

// Drops the line on display and shows the next. After the last line the queue is empty, so the old
// box remains until _removeDialogElements or another conversation takes it away.
void AppWorld::_showNextDialog() {
    if (!_dialogQueue.empty())
        _dialogQueue.erase(_dialogQueue.begin());
    _showDialog();
}

// Empties the queue only; the box on screen is left to _showDialog or _removeDialogElements.
void AppWorld::_clearConversation() {
    _dialogQueue.clear();
}

// Takes down the visible box but keeps the queue, which lets _showDialog call it before drawing
// the front entry.
void AppWorld::_removeDialogElements() {
    for (const auto& label : _dialogLabels)
        removeElement(label.get());
    _dialogLabels.clear();
    for (const auto& element : _dialogBox)
        element->setRemoveFlag(true);
    _dialogBox.clear();
}

void AppWorld::_addIntroConversation() {
    _clearConversation();
    _dialogQueue = _mode == GAME_MODE_ENDLESS ? Conversations::introForEndless(_levelType)
                                              : Conversations::introForPOI(_poi);
    if (!_dialogQueue.empty())
        _showDialog();
}

void AppWorld::_addOutroConversation() {
    _clearConversation();
    _dialogQueue = Conversations::outroForPOI(_poi);
    if (!_dialogQueue.empty())
        _showDialog();
}

void AppWorld::_startTutorialConversation() {
    _clearConversation();
    _dialogQueue = Conversations::tutorial();
    if (!_dialogQueue.empty())
        _showDialog();
}

// Gives a tap its meaning by game state. The last line stays in the queue while it is shown, so a
// size above 1 means that another one follows.
void AppWorld::_handleTouchBegan() {
    switch (_gameState) {
    case STATE_INTRO:
        if (_dialogQueue.size() > 1) {
            _showNextDialog();
            return;
        }
        // Also reached with an empty queue, so a level without an intro starts its fight on the
        // first tap.
        _removeDialogElements();
        setGameState(STATE_FIGHT);
        return;
    case STATE_FIGHT_OVER:
        if (_dialogQueue.size() > 1) {
            _showNextDialog();
            return;
        }
        // The last line is dropped without a successor and the state stays as it is; later taps
        // find nothing left to show.
        if (!_dialogQueue.empty())
            _dialogQueue.erase(_dialogQueue.begin());
        _removeDialogElements();
        return;
    case STATE_TUTORIAL:
        break;
    default:
        return;
    }

    switch (_tutorialStep) {
    case 0:
        // The pan must come before the step changes: at step 1 _tutorialOnPan would take it for
        // the player's own pan and skip a line.
        _panToQuadrant(QUADRANT_UPPER_RIGHT, true);
        _showNextDialog();
        _tutorialStep = 1;
        break;
    case 2:
        _showNextDialog();
        if (_zoomButton) {
            _zoomButton->setButtonAsActive(true);
            _zoomButton->element()->setVisible(true);
        }
        _tutorialStep = 3;
        break;
    case 6:
        _showNextDialog();
        // Taps keep advancing lines until six or fewer remain, which ties this step to the length
        // of the tutorial conversation. With eight left, the first tap leaves seven and stays
        // here, the second leaves six and goes on.
        if (_dialogQueue.size() <= 6) {
            for (int weapon = 0; weapon < ConstantsApp::WEAPON_ENUM_COUNT(); ++weapon) {
                const WeaponDef* definition = Database::instance()->getWeapon(weapon);
                if (definition &&
                    ManagerUnlocks::instance()->getLevelForUnlock(std::string(definition->unlockID())) > 0) {
                    // Slot 0 gets the first weapon whose unlock level is above 0, so the player
                    // has something to build at step 8.
                    _setSlot(0, weapon);
                    break;
                }
            }
            _tutorialStep = 7;
        }
        break;
    case 7:
        _showNextDialog();
        _tutorialStep = 8;
        break;
    case 9:
        if (_dialogQueue.size() > 1) {
            _showNextDialog();
            break;
        }
        // The last line's box stays until the intro replaces it.
        _highlightAbility(-1);
        _stopPreviewing();
        if (_slotHighlight)
            _slotHighlight->setVisible(false);
        _dialogQueue.clear();
        // Empties the slot that was filled on leaving step 6, so the tutorial weapon is not
        // carried into the item choice.
        _setSlot(0, -1);
        setGameState(STATE_ITEM_CHOICE);
        TGCloud::instance()->setBoolean(CloudKey::BOOL_TUTORIAL_COMPLETED, true);
        break;
    default:
        // Steps 1, 3, 5 and 8 wait for the player's pan, zoom or built item.
        break;
    }
}

// Called for each pan, but only one at step 1 counts, so later pans cannot skip lines.
void AppWorld::_tutorialOnPan() {
    if (_gameState != STATE_TUTORIAL || _tutorialStep != 1)
        return;
    _showNextDialog();
    _tutorialStep = 2;
}

// Counts two zooms, one each way, because _zoomTo ignores a repeated target. The first shows a
// line and leads from step 3 to 5; the second only moves to 6, where taps take over again.
void AppWorld::_tutorialOnZoom() {
    if (_gameState != STATE_TUTORIAL)
        return;
    if (_tutorialStep == 3) {
        _showNextDialog();
        _tutorialStep = 5;
    } else if (_tutorialStep == 5) {
        _tutorialStep = 6;
    }
}

// Counts only at step 8; items built at other times leave the conversation where it is.
void AppWorld::_tutorialOnItemBuilt() {
    if (_gameState != STATE_TUTORIAL || _tutorialStep != 8)
        return;
    _showNextDialog();
    _tutorialStep = 9;
}
