// The autoplay player in a battle. Each decision plans one gesture (a tap, a drag or a swipe) over
// the next frames; nothing new is decided until it has been played out.
#include "autoplay/AutoPlayer.h"

#include "definitions/Database.h"
#include "definitions/GameTypes.h"
#include "definitions/QuadrantDef.h"
#include "definitions/TileDef.h"
#include "definitions/WeaponDef.h"
#include "engine/Director.h"
#include "entities/EntityBuildTimer.h"
#include "entities/EntityDropBase.h"
#include "entities/EntityEnemyBase.h"
#include "entities/EntityEnemyMoaner.h"
#include "entities/EntitySummonTimer.h"
#include "entities/EntityWeapon.h"
#include "framework/ConstantsApp.h"
#include "framework/TGButtonObject.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "world/AppWorld.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kSlotCount = 5;
constexpr int kChoiceCells = 12;
// Tiles 0 and 1 are the entry, the last one touches the building: nothing stands there.
constexpr int kFirstBuildableTile = 2;

float scale() {
    return ConstantsApp::scaleConstant();
}

engine::Vec2 centre() {
    return ConstantsApp::_screenCenter;
}

bool closeView(const AppWorld& world) {
    return world.zoomScale() == 1.0f;
}

int weaponCost(int weapon) {
    const WeaponDef* definition = Database::instance()->getWeapon(weapon);
    return definition ? definition->cost() : 0;
}

// Items that hit every creature around them rather than down one lane.
bool hitsAround(int weapon) {
    return weapon == WEAPON_ORB || weapon == WEAPON_FIZZY_SODA;
}

bool placeable(int weapon) {
    const WeaponDef* definition = Database::instance()->getWeapon(weapon);
    return definition && !definition->isScreenClear();
}

// The first slot holding the item whose cooldown is over; -1 for none.
int readySlotOf(const AppWorld& world, int weapon) {
    for (size_t at = 0; at < world.itemSlots().size(); ++at)
        if (world.itemSlots()[at] == weapon && at < world.buildTimers().size() &&
            at < world.slotButtons().size() && world.buildTimers()[at]->ready())
            return static_cast<int>(at);
    return -1;
}

} // namespace

// ---- Gestures ------------------------------------------------------------------------------------

void AutoPlayer::_tap(int now, engine::Vec2 view) {
    // Down and up in separate frames: a drop takes only a finger that is down when it looks.
    _planned.push_back({now, AutoplayEvent::Kind::Touch, engine::TouchPhase::Began, view});
    _planned.push_back({now + 1, AutoplayEvent::Kind::Touch, engine::TouchPhase::Ended, view});
}

void AutoPlayer::_tapButton(int now, const TGButtonObject* button) {
    if (!button || !button->element())
        return;
    _tap(now, _centreOf(*button));
}

engine::Vec2 AutoPlayer::_centreOf(const TGButtonObject& button) {
    // The middle of its picture, wherever its anchor puts the position.
    engine::Rect bounds = button.element()->currentBounds();
    if (bounds.size.width > 0 && bounds.size.height > 0)
        return {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
    return {button.element()->position().x, button.element()->position().y};
}

void AutoPlayer::_drag(int now, engine::Vec2 from, engine::Vec2 to, int steps) {
    _planned.push_back({now, AutoplayEvent::Kind::Touch, engine::TouchPhase::Began, from});
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        engine::Vec2 at{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        _planned.push_back({now + i, AutoplayEvent::Kind::Touch, engine::TouchPhase::Moved, at});
    }
    _planned.push_back({now + steps + 1, AutoplayEvent::Kind::Touch, engine::TouchPhase::Ended, to});
}

void AutoPlayer::_back(int now) {
    _planned.push_back({now, AutoplayEvent::Kind::Back, engine::TouchPhase::Began, {}});
}

engine::Vec2 AutoPlayer::_pixelOf(engine::Vec2 view) {
    // The director maps pixels to design points by fill and crop; this is its inverse, rounded
    // to the whole pixel a device reports.
    engine::FrameInfo frame = engine::Director::instance().frameInfo();
    return {std::round(frame.offset.x + view.x * frame.scale),
            std::round(frame.offset.y + view.y * frame.scale)};
}

engine::Vec2 AutoPlayer::_screenOf(const AppWorld& world, float worldX, float worldY) {
    TGPoint camera = world.cameraPosition();
    return {worldX - camera.x + centre().x, worldY - camera.y + centre().y};
}

bool AutoPlayer::_onScreen(engine::Vec2 view) {
    // Clear of the item bar on the left and the pause and zoom buttons on the right.
    float s = scale();
    engine::Size screen = ConstantsApp::_screenSize;
    return view.x > 60 * s && view.x < screen.width - 60 * s && view.y > 20 * s &&
           view.y < screen.height - 20 * s;
}

// ---- Deciding ------------------------------------------------------------------------------------

void AutoPlayer::decide(int framesRun, std::vector<AutoplayEvent>& out) {
    if (_nextPlanned == _planned.size()) {
        _planned.clear();
        _nextPlanned = 0;
    }
    // A new gesture once the last one has been played out; its first events go out at once.
    if (!_finished && _planned.empty() && framesRun >= _nextDecision)
        _plan(framesRun);
    for (; _nextPlanned < _planned.size() && _planned[_nextPlanned].frame <= framesRun; ++_nextPlanned) {
        const Planned& planned = _planned[_nextPlanned];
        AutoplayEvent event;
        event.kind = planned.kind;
        event.phase = planned.phase;
        event.pixel = _pixelOf(planned.view);
        out.push_back(event);
    }
}

void AutoPlayer::_plan(int now) {
    _now = now;
    engine::Scene* scene = engine::Director::instance().runningScene();
    AppWorld* world = AppWorld::fromScene(scene);
    if (world != _battle) {
        if (_battle)
            ++_battlesLeft;
        _battle = world;
        _lastEndedBattle = nullptr;
        _lastPan = now - kPanFrames;
        _seenQuadrants = 0;
    }
    if (world)
        _playBattle(now, *world);
    else if (_goal == Goal::Campaign)
        _playFrontEnd(now, scene);
    else if (_battlesLeft > 0)
        _finished = true;
    else
        _wait(now, kIdleFrames);
}

std::string AutoPlayer::where() const {
    if (_wherePoi < 0)
        return _whereScreen;
    return "the battle of point " + std::to_string(_wherePoi) + ", state " + std::to_string(_whereState);
}

void AutoPlayer::_stop(const std::string& why) {
    _finished = true;
    _stopReason = why;
}

void AutoPlayer::_playBattle(int now, AppWorld& world) {
    _wherePoi = world.poi();
    _whereState = world.gameState();
    _whereScreen.clear();
    if (TGCloud::instance()->getBoolean(CloudKey::BOOL_PAUSED)) {
        // The player never pauses; a pause menu open all the same is closed with Back.
        _back(now);
        _wait(now, kReadingFrames);
        return;
    }
    switch (world.gameState()) {
    case AppWorld::STATE_TUTORIAL:
        _playTutorial(now, world);
        return;
    case AppWorld::STATE_ITEM_CHOICE:
        _playItemChoice(now, world);
        return;
    case AppWorld::STATE_INTRO:
    case AppWorld::STATE_FIGHT_OVER:
        _tap(now, centre());
        _wait(now, kReadingFrames);
        return;
    case AppWorld::STATE_FIGHT:
        _playFight(now, world);
        return;
    case AppWorld::STATE_RESULT:
        _noteBattleEnd(world);
        if (world.resultDoneButton())
            _tapButton(now, world.resultDoneButton());
        _wait(now, kReadingFrames);
        return;
    default:
        _wait(now, kIdleFrames);
        return;
    }
}

// The tutorial moves on by what the player does: taps on some lines, a swipe, the magnifying
// glass, a tap on the overview, an item dragged onto a tile.
void AutoPlayer::_playTutorial(int now, AppWorld& world) {
    if (world.isCameraMoving()) {
        _wait(now, kIdleFrames);
        return;
    }
    switch (world.tutorialStep()) {
    case 1:
        // Any neighbour will do.
        _swipeToward(now, world, world.currentQuadrant() ^ 1);
        _wait(now, kReadingFrames);
        return;
    case 3:
        _tapButton(now, world.zoomButton());
        _wait(now, kReadingFrames);
        return;
    case 5:
        if (world.zoomScale() == AppWorld::kZoomOverview) {
            engine::Size screen = ConstantsApp::_screenSize;
            _tap(now, {screen.width * 0.2f, screen.height * 0.3f});
        }
        _wait(now, kReadingFrames);
        return;
    case 7:
    case 8:
        if (!_placeItem(now, world, true))
            _tap(now, centre());
        _wait(now, kReadingFrames);
        return;
    default:
        _tap(now, centre());
        _wait(now, kReadingFrames);
        return;
    }
}

// The bar the player would take (barFrom), one page at a time.
void AutoPlayer::_playItemChoice(int now, AppWorld& world) {
    _wait(now, kIdleFrames * 2);
    const std::vector<int>& unlocked = world.unlockedItems();
    if (world.selectToggles().empty() || unlocked.empty())
        return;
    const std::vector<int> wanted = barFrom(unlocked);
    int offset = world.selectPageOffset();
    for (int weapon : wanted) {
        if (world.isItemSelected(weapon))
            continue;
        int index = static_cast<int>(std::find(unlocked.begin(), unlocked.end(), weapon) - unlocked.begin());
        if (index >= offset && index < offset + kChoiceCells &&
            static_cast<size_t>(index - offset) < world.selectToggles().size())
            _tapButton(now, world.selectToggles()[static_cast<size_t>(index - offset)].get());
        else
            _tapButton(now, index < offset ? world.selectPreviousButton() : world.selectNextButton());
        return;
    }
    _tapButton(now, world.selectDoneButton());
}

namespace {

// What the overview shows of one quadrant: the furthest tile a creature has reached (-1 for
// none), how many creatures there are, the furthest per lane.
struct Danger {
    int front = -1;
    int count = 0;
    std::array<int, 5> lanes{-1, -1, -1, -1, -1};
    // The creatures that have reached the threat tile.
    int threats = 0;
    // Whether a creature on the lane passes over tiger traps.
    std::array<bool, 5> passTraps{};
};

// Creatures a tiger trap takes: the bat flies over it, the cooler monster rolls over it and the
// boss leaps.
bool caughtByTraps(int type) {
    return type != ENEMY_GIANT_VAMPIRE_BAT && type != ENEMY_COOLER_MONSTER && type != ENEMY_PERCIVALS_PAL;
}

std::array<Danger, 4> dangers(const AppWorld& world) {
    std::array<Danger, 4> out{};
    for (const auto& enemy : world.enemies()) {
        // A creature walks from the tile it entered on toward the next one of its lane: the tile
        // before that is the one it has reached.
        const TileDef* tile = enemy->destination() ? enemy->destination() : enemy->tile();
        if (enemy->removeFlag() || !tile || !(enemy->currentHP() > 0) || tile->quadrant() < 0 ||
            tile->quadrant() > 3 || tile->lane() < 0 || tile->lane() >= 5)
            continue;
        int reached = std::max(0, tile->tileIndex() - (tile == enemy->tile() ? 0 : 1));
        Danger& danger = out[static_cast<size_t>(tile->quadrant())];
        ++danger.count;
        danger.front = std::max(danger.front, reached);
        danger.threats += reached >= AutoPlayer::kThreatTile ? 1 : 0;
        int& lane = danger.lanes[static_cast<size_t>(tile->lane())];
        lane = std::max(lane, reached);
        if (!caughtByTraps(enemy->enemyType()))
            danger.passTraps[static_cast<size_t>(tile->lane())] = true;
    }
    return out;
}

// Whether the bar holds nothing that hurts creatures down a lane: without, blockers are all there
// is to hold them with until the bombs or the summon come.
bool holdsOnly(const AppWorld& world) {
    return std::none_of(world.itemSlots().begin(), world.itemSlots().end(), [](int weapon) {
        return weapon >= 0 && placeable(weapon) && weapon != WEAPON_CHERRY_BOMBS &&
               AutoPlayer::roleOf(weapon) == AutoPlayer::Role::Damage;
    });
}

bool ownItemsIn(const AppWorld& world, int quadrant) {
    return std::any_of(world.weapons().begin(), world.weapons().end(), [&](const auto& item) {
        return !item->removeFlag() && item->tile() && item->tile()->quadrant() == quadrant;
    });
}

} // namespace

void AutoPlayer::_playFight(int now, AppWorld& world) {
    TGCloud* store = TGCloud::instance();
    if (store->getBoolean(CloudKey::BOOL_SUMMONING) || world.isCameraMoving()) {
        _wait(now, kIdleFrames);
        return;
    }
    if (!closeView(world)) {
        // The overview: a tap on the quadrant to watch zooms in on it (the one in view when the
        // player did not zoom out itself).
        if (world.zoomScale() == AppWorld::kZoomOverview) {
            int quadrant = _pendingQuadrant >= 0 ? _pendingQuadrant : world.currentQuadrant();
            engine::Size screen = ConstantsApp::_screenSize;
            _tap(now, {screen.width * (quadrant % 2 == 0 ? 0.25f : 0.75f),
                       screen.height * (quadrant / 2 == 0 ? 0.25f : 0.75f)});
            _pendingQuadrant = -1;
            _lastPan = now;
        }
        _wait(now, kReadingFrames);
        return;
    }
    for (const auto& enemy : world.enemies())
        if (const TileDef* tile = enemy->tile(); tile && tile->quadrant() >= 0 && tile->quadrant() < 4)
            _seenQuadrants |= 1u << tile->quadrant();
    if (_collectDrop(now, world) || _summon(now, world) || _placeItem(now, world, false) ||
        _watchDanger(now, world))
        return;
    _wait(now, kIdleFrames);
}

bool AutoPlayer::_collectDrop(int now, const AppWorld& world) {
    for (const auto& drop : world.drops()) {
        if (drop->removeFlag() || drop->state() != 0 || !(drop->touchDelay() < 0))
            continue;
        engine::Vec2 view = _screenOf(world, drop->position().x, drop->position().y);
        if (!_onScreen(view) || _overRemoveButton(world, view))
            continue;
        _tap(now, view);
        _wait(now, 3);
        return true;
    }
    return false;
}

// A double tap on an item asks whether to remove it; the cross would take a tap meant for a drop.
bool AutoPlayer::_overRemoveButton(const AppWorld& world, engine::Vec2 view) {
    const TGButtonObject* cross = world.removeButton();
    if (!cross || !cross->isActive() || !cross->element())
        return false;
    engine::Rect area = cross->element()->currentBounds();
    float margin = 10 * scale();
    return view.x > area.origin.x - margin && view.x < area.origin.x + area.size.width + margin &&
           view.y > area.origin.y - margin && view.y < area.origin.y + area.size.height + margin;
}

AutoPlayer::Role AutoPlayer::roleOf(int weapon) {
    switch (weapon) {
    case WEAPON_FENCE:
    case WEAPON_TIGER_TRAP:
    case WEAPON_SNEEZING_POWDER:
    case WEAPON_WAR_HORN:
    case WEAPON_DINOSAURS:
    case WEAPON_OBELISK:
        return Role::Blocker;
    default:
        return Role::Damage;
    }
}

float AutoPlayer::strengthOf(int weapon) {
    // Health a second to one creature in reach: a shot's damage over the time between shots.
    switch (weapon) {
    case WEAPON_ORB:
        return 0.5f; // 1 every 2 s, all around
    case WEAPON_WHOOPIE_CUSHION:
        return 0.25f; // 1 every 4 s
    case WEAPON_FLASHLIGHT:
        return 1.0f; // 0.2 every 0.2 s
    case WEAPON_HORNBEAST_CATAPULTS:
        return 1.5f; // a boulder every 2 s that splits in three
    case WEAPON_LEAF_BLOWER:
        return 0.5f; // three every 6 s
    case WEAPON_CHERRY_BOMBS:
        return 0.25f; // 10 all around, once a cooldown
    case WEAPON_PIXEL_SHOOTER:
        return 0.8f; // four every 5 s, over three lanes
    case WEAPON_FIZZY_SODA:
        return 0.5f; // 1 every 2 s, all around
    case WEAPON_GNOMES:
        return 0.75f; // three every 4 s
    case WEAPON_TOBIN_CLONES:
        return 0.5f; // a seeking clone every 2 s
    default:
        return 0.0f;
    }
}

std::vector<int> AutoPlayer::barFrom(const std::vector<int>& owned) {
    std::vector<int> damage, blockers;
    for (int weapon : owned)
        if (placeable(weapon))
            (roleOf(weapon) == Role::Damage ? damage : blockers).push_back(weapon);
    auto cheaper = [](int a, int b) {
        return weaponCost(a) < weaponCost(b) || (weaponCost(a) == weaponCost(b) && a < b);
    };
    std::sort(blockers.begin(), blockers.end(), cheaper);
    std::sort(damage.begin(), damage.end(), [&](int a, int b) {
        if (strengthOf(a) != strengthOf(b))
            return strengthOf(a) > strengthOf(b);
        return cheaper(a, b);
    });
    std::vector<int> bar;
    if (!blockers.empty())
        bar.push_back(blockers.front());
    for (int weapon : damage)
        if (bar.size() < kSlotCount)
            bar.push_back(weapon);
    for (size_t i = 1; i < blockers.size() && bar.size() < kSlotCount; ++i)
        bar.push_back(blockers[i]);
    return bar;
}

int AutoPlayer::itemToBuy(const std::vector<int>& owned, float money) {
    const bool blockerOwned = std::any_of(owned.begin(), owned.end(), [](int weapon) {
        return placeable(weapon) && roleOf(weapon) == Role::Blocker;
    });
    int best = -1;
    float bestValue = 0;
    for (int weapon = 0; weapon < ConstantsApp::WEAPON_ENUM_COUNT(); ++weapon) {
        const WeaponDef* definition = Database::instance()->getWeapon(weapon);
        if (!definition || !placeable(weapon) || static_cast<float>(definition->cost()) > money ||
            std::find(owned.begin(), owned.end(), weapon) != owned.end())
            continue;
        std::vector<int> with = owned;
        with.push_back(weapon);
        const std::vector<int> next = barFrom(with);
        if (std::find(next.begin(), next.end(), weapon) == next.end())
            continue;
        // A blocker is worth having once; a damage item by what it adds for its price.
        float value = roleOf(weapon) == Role::Blocker
                          ? (blockerOwned ? 0.0f : 1e6f)
                          : strengthOf(weapon) / static_cast<float>(definition->cost());
        if (value > bestValue) {
            best = weapon;
            bestValue = value;
        }
    }
    return best;
}

bool AutoPlayer::_summon(int now, const AppWorld& world) {
    const EntitySummonTimer* meter = world.summonMeter();
    const TGButtonObject* icon = world.summonIcon();
    if (!meter || !icon || !icon->isActive() || !meter->ready() || world.summonCharacter())
        return false;
    int quadrant = world.currentQuadrant();
    if (quadrant < 0 || quadrant > 3)
        return false;
    // The summon hurts the player's own items too: over them it is spent only when the items are
    // not holding, a creature next to the building or two on the tile before it; with nothing
    // in the bar that hurts, when one reaches the threat tile.
    const Danger danger = dangers(world)[static_cast<size_t>(quadrant)];
    const bool threatened =
        holdsOnly(world) ? danger.front >= kThreatTile : danger.front > kThreatTile || danger.threats >= 2;
    if (danger.count == 0 || (ownItemsIn(world, quadrant) && !threatened))
        return false;
    _tapButton(now, icon);
    _wait(now, kReadingFrames);
    return true;
}

bool AutoPlayer::_usableTile(const AppWorld& world, const TileDef* tile) const {
    return tile && !tile->occupied() && !tile->reserved() && !tile->forReference() &&
           _onScreen(_screenOf(world, tile->position().x, tile->position().y)) &&
           std::none_of(_drags.begin(), _drags.end(), [&](const Attempt& attempt) {
               return attempt.tile == tile && attempt.frame + kRetryFrames > _now;
           });
}

TileDef* AutoPlayer::_centreTile(const AppWorld& world) const {
    QuadrantDef* quadrant = Database::instance()->getQuadrant(world.currentQuadrant());
    if (!quadrant)
        return nullptr;
    const int lastBuildable = QuadrantDef::tilesTotal() - 2;
    TileDef* best = nullptr;
    float bestDistance = 0;
    for (int lane = 0; lane < QuadrantDef::lanesTotal(); ++lane) {
        for (int index = kFirstBuildableTile; index <= lastBuildable; ++index) {
            TileDef* tile = quadrant->getTileWithLaneAndIndex(lane, index);
            if (!_usableTile(world, tile))
                continue;
            engine::Vec2 view = _screenOf(world, tile->position().x, tile->position().y);
            float distance = std::hypot(view.x - centre().x, view.y - centre().y);
            if (!best || distance < bestDistance) {
                best = tile;
                bestDistance = distance;
            }
        }
    }
    return best;
}

bool AutoPlayer::_choosePlacement(const AppWorld& world, int& slot, TileDef*& tile) const {
    const int current = world.currentQuadrant();
    QuadrantDef* quadrant = Database::instance()->getQuadrant(current);
    if (!quadrant || current < 0 || current > 3)
        return false;
    // The ready slots holding the dearest item of each role (the dearer, the stronger); a trap
    // apart, since it does not hold every creature.
    int damageSlot = -1, blockerSlot = -1;
    const int trapSlot = readySlotOf(world, WEAPON_TIGER_TRAP);
    for (int index = 0; index < static_cast<int>(world.itemSlots().size()); ++index) {
        size_t at = static_cast<size_t>(index);
        int weapon = world.itemSlots()[at];
        if (weapon < 0 || !placeable(weapon) || at >= world.buildTimers().size() ||
            at >= world.slotButtons().size() || !world.buildTimers()[at]->ready())
            continue;
        // Bombs are spent on a crowd (_chooseBomb), not to serve a lane; a trap serves as a
        // blocker only where every creature is one it takes.
        if (weapon == WEAPON_CHERRY_BOMBS || weapon == WEAPON_TIGER_TRAP)
            continue;
        int& chosen = roleOf(weapon) == Role::Damage ? damageSlot : blockerSlot;
        if (chosen < 0 || weaponCost(weapon) > weaponCost(world.itemSlots()[static_cast<size_t>(chosen)]))
            chosen = index;
    }
    if (_chooseBomb(world, slot, tile) || _chooseTrap(world, slot, tile))
        return true;
    const bool anyBlocker = blockerSlot >= 0 || trapSlot >= 0;
    if (damageSlot < 0 && !anyBlocker)
        return false;
    const bool holdOnly = holdsOnly(world);
    // An item that hits around it from the next lane catches a walker only in passing; a lane is
    // served by it only when the bar has nothing that hits down a lane, else it gets its own. A
    // battle lost that way is tried the other way next time, as a player tries something else.
    const bool aroundServes =
        _attempts % 2 == 1 || std::all_of(world.itemSlots().begin(), world.itemSlots().end(), [](int weapon) {
            return weapon < 0 || !placeable(weapon) || weapon == WEAPON_CHERRY_BOMBS ||
                   roleOf(weapon) != Role::Damage || hitsAround(weapon);
        });
    const int holdFrom = holdOnly ? kHoldTile : 0;
    const Danger danger = dangers(world)[static_cast<size_t>(current)];
    // The items on each lane of this quadrant, by tile (a builder on the way counts).
    enum Held { None, Lane, Blocker, Area, Trap };
    auto held = [](int weapon) {
        if (weapon == WEAPON_CHERRY_BOMBS)
            return None; // gone on its fuse: it serves no lane for long
        if (weapon == WEAPON_TIGER_TRAP)
            return Trap;
        return roleOf(weapon) == Role::Blocker ? Blocker : hitsAround(weapon) ? Area : Lane;
    };
    std::array<std::array<int, 9>, 5> items{};
    auto note = [&](const TileDef* at, int weapon) {
        if (at && at->quadrant() == current && at->lane() >= 0 && at->lane() < 5 && at->tileIndex() >= 0 &&
            at->tileIndex() < 9)
            items[static_cast<size_t>(at->lane())][static_cast<size_t>(at->tileIndex())] = held(weapon);
    };
    for (const auto& item : world.weapons())
        if (!item->removeFlag())
            note(item->tile(), item->weaponID());
    for (const Attempt& attempt : _drags)
        if (attempt.tile->reserved())
            note(attempt.tile, attempt.weapon);
    const int last = QuadrantDef::tilesTotal() - 2;
    auto freeTile = [&](int lane, int from, int to) -> TileDef* {
        // The first usable tile from one index to another, either way.
        if (lane < 0 || lane >= QuadrantDef::lanesTotal())
            return nullptr;
        int step = from <= to ? 1 : -1;
        for (int index = from; index != to + step; index += step)
            if (index >= kFirstBuildableTile && index <= last)
                if (TileDef* found = quadrant->getTileWithLaneAndIndex(lane, index);
                    _usableTile(world, found))
                    return found;
        return nullptr;
    };
    auto walked = [&](int lane) {
        return lane >= 0 && lane < 5 && danger.lanes[static_cast<size_t>(lane)] >= 0;
    };
    auto at = [&](int lane, int index) {
        return lane >= 0 && lane < 5 ? items[static_cast<size_t>(lane)][static_cast<size_t>(index)] : None;
    };
    // A trap stops only the creatures it takes, and is not put where others walk.
    auto blocks = [&](int lane, int index) {
        return at(lane, index) == Blocker ||
               (at(lane, index) == Trap && !danger.passTraps[static_cast<size_t>(lane)]);
    };
    auto placeBlocker = [&](int lane, TileDef* found) {
        int chosen = blockerSlot;
        if (chosen < 0 && lane >= 0 && lane < 5 && !danger.passTraps[static_cast<size_t>(lane)])
            chosen = trapSlot;
        if (chosen < 0 || !found)
            return false;
        slot = chosen;
        tile = found;
        return true;
    };
    // The lanes creatures walk, the one whose creature is furthest along first.
    std::array<int, 5> lanes{0, 1, 2, 3, 4};
    std::stable_sort(lanes.begin(), lanes.end(), [&](int a, int b) {
        return danger.lanes[static_cast<size_t>(a)] > danger.lanes[static_cast<size_t>(b)];
    });
    auto place = [&](int chosen, TileDef* found) {
        if (!found)
            return false;
        slot = chosen;
        tile = found;
        return true;
    };
    // Once every walked lane is served, the other lanes of the quadrant creatures come into get a
    // damage item each before anyone walks them, so that the next creatures meet one wherever
    // they enter (one that hits around it covers its neighbours too); more damage behind after.
    auto cover = [&]() {
        if (damageSlot < 0 || (danger.count == 0 && (_seenQuadrants & (1u << current)) == 0))
            return false;
        auto covered = [&](int lane) {
            for (int index = kFirstBuildableTile; index <= last; ++index)
                if (at(lane, index) == Lane || at(lane, index) == Area || at(lane - 1, index) == Area ||
                    at(lane + 1, index) == Area)
                    return true;
            return false;
        };
        const bool around = hitsAround(world.itemSlots()[static_cast<size_t>(damageSlot)]);
        // Around: the lanes whose reach takes the most lanes still open (1 and 3 cover all five).
        int bestLane = -1, bestOpen = 0;
        for (int lane : around ? std::array<int, 5>{1, 3, 2, 0, 4} : std::array<int, 5>{2, 1, 3, 0, 4}) {
            int open = 0;
            for (int side = around ? -1 : 0; side <= (around ? 1 : 0); ++side)
                open += lane + side >= 0 && lane + side < 5 && !covered(lane + side) ? 1 : 0;
            if (open > bestOpen && freeTile(lane, kDamageTile, last)) {
                bestLane = lane;
                bestOpen = open;
            }
        }
        return bestLane >= 0 && place(damageSlot, freeTile(bestLane, kDamageTile, last));
    };
    // First every lane gets damage and a blocker in front of it; then more damage behind.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && cover())
            return true;
        for (int lane : lanes) {
            int front = danger.lanes[static_cast<size_t>(lane)];
            if (front < 0)
                break;
            // The damage item nearest the creature ahead of it (its own lane's, or one that hits
            // around it from the next lane where that serves); whether a blocker stands between.
            int damage = -1;
            for (int index = front + 1; index <= last && damage < 0; ++index)
                if (at(lane, index) == Lane || at(lane, index) == Area ||
                    ((pass == 1 || aroundServes) &&
                     (at(lane - 1, index) == Area || at(lane + 1, index) == Area)))
                    damage = index;
            bool blocked = false;
            for (int index = front + 1; index <= (damage < 0 ? last : damage - 1); ++index)
                blocked = blocked || blocks(lane, index);
            if (pass == 1) {
                if (damage >= 0 && damageSlot >= 0 && place(damageSlot, freeTile(lane, damage + 1, last)))
                    return true;
                continue;
            }
            if (damage < 0 && damageSlot >= 0) {
                // One that hits around it goes between two walked lanes when the lane between is free.
                int onLane = lane;
                if (hitsAround(world.itemSlots()[static_cast<size_t>(damageSlot)]))
                    for (int side : {1, -1})
                        if (onLane == lane && walked(lane + 2 * side) && !walked(lane + side))
                            onLane = lane + side;
                // Two tiles ahead at least leave the builder time to walk there.
                int from = std::max(front + 2, kDamageTile);
                TileDef* found = freeTile(onLane, from, last);
                if (!found && onLane != lane)
                    found = freeTile(lane, from, last);
                if (!found)
                    found = freeTile(lane, from - 1, front + 1);
                if (place(damageSlot, found))
                    return true;
            }
            // Right in front of the damage item, or as near it as the creature allows.
            if (damage > front + 1 && !blocked && anyBlocker &&
                placeBlocker(lane, freeTile(lane, damage - 1, front + 1)))
                return true;
            // Nothing to hurt it with: a blocker ahead, on the tile it walks to when nothing
            // further is left.
            if (damage < 0 && anyBlocker && damageSlot < 0 && !blocked) {
                TileDef* found = freeTile(lane, std::max(front + 2, holdFrom), last);
                if (!found)
                    found = freeTile(lane, front + 1, front + 1);
                if (placeBlocker(lane, found))
                    return true;
            }
        }
    }
    // Nothing in hand to hurt them with: hold them back, with a blocker before every lane of
    // the quadrant they come into (the walked ones first), then a second row behind the first,
    // so that a broken one leaves them a tile further on, not at the building.
    // Traps and sneezing powder wait for whoever comes: they are laid before any creature is.
    const int blocker = blockerSlot >= 0 ? world.itemSlots()[static_cast<size_t>(blockerSlot)]
                        : trapSlot >= 0  ? WEAPON_TIGER_TRAP
                                         : -1;
    const bool waits = blocker == WEAPON_TIGER_TRAP || blocker == WEAPON_SNEEZING_POWDER;
    if (!holdOnly || !anyBlocker || (danger.count == 0 && !waits))
        return false;
    for (int depth = 0; depth < 2; ++depth) {
        for (int lane : lanes) {
            int front = std::max(danger.lanes[static_cast<size_t>(lane)], 0);
            int wall = -1;
            for (int index = front + 1; index <= last && wall < 0; ++index)
                if (blocks(lane, index))
                    wall = index;
            if (depth == 0 && wall < 0 &&
                placeBlocker(lane, freeTile(lane, std::max(front + 2, holdFrom), last)))
                return true;
            if (depth == 1 && wall >= 0 && wall < last && !blocks(lane, wall + 1) &&
                placeBlocker(lane, freeTile(lane, wall + 1, wall + 1)))
                return true;
        }
    }
    return false;
}

namespace {

// Where a creature will stand some seconds from now, as a player judges it from its walk: one
// at an item stays there; one walking goes on down its lane at the pace it walks until the
// first tile that holds something (or the tile `also`, where a bomb would stand). False when it
// will have reached the building by then.
bool standsLater(const EntityEnemyBase& creature, float seconds, const TileDef* also, TGPoint& at) {
    at = creature.position();
    const TileDef* next = creature.destination();
    if (creature.state() != EntityEnemyMoaner::STATE_MOVE || !next)
        return true;
    QuadrantDef* quadrant = Database::instance()->getQuadrant(next->quadrant());
    if (!quadrant)
        return true;
    const TileDef* stop = next;
    for (int index = next->tileIndex(); index < QuadrantDef::tilesTotal(); ++index) {
        stop = quadrant->getTileWithLaneAndIndex(next->lane(), index);
        if (!stop || stop->occupied() || stop->reserved() || stop == also)
            break;
    }
    if (!stop)
        return true;
    float speed = std::hypot(creature.velocity().x, creature.velocity().y);
    float dx = stop->position().x - at.x, dy = stop->position().y - at.y;
    float distance = std::hypot(dx, dy);
    float travel = speed * seconds;
    if (travel >= distance) {
        if (stop->isLastTile() && !stop->occupied())
            return false;
        at = stop->position();
    } else if (distance > 0) {
        at.x += dx / distance * travel;
        at.y += dy / distance * travel;
    }
    return true;
}

} // namespace

bool AutoPlayer::_chooseBomb(const AppWorld& world, int& slot, TileDef*& tile) const {
    const int current = world.currentQuadrant();
    QuadrantDef* quadrant = Database::instance()->getQuadrant(current);
    const int bombSlot = readySlotOf(world, WEAPON_CHERRY_BOMBS);
    const WeaponDef* bomb = Database::instance()->getWeapon(WEAPON_CHERRY_BOMBS);
    if (!quadrant || bombSlot < 0 || !bomb)
        return false;
    const float s = scale();
    // A little inside the blast, for the pace judged by eye.
    const float reach = kBombReach * s;
    // The builder's walk from the building, the build and the fuse.
    const TileDef* home = quadrant->getTileWithLaneAndIndex(2, QuadrantDef::tilesTotal() - 1);
    auto fuseFrom = [&](const TileDef* at) {
        float walk =
            home ? std::hypot(at->position().x - home->position().x, at->position().y - home->position().y)
                 : 0.0f;
        return walk / (kBuilderPace * s) + bomb->buildTime() + kBombFuse;
    };
    // Bombs on their way or on their fuse already account for the creatures around them.
    std::vector<TGPoint>& pending = _bombsPending;
    pending.clear();
    for (const auto& item : world.weapons())
        if (!item->removeFlag() && item->weaponID() == WEAPON_CHERRY_BOMBS)
            pending.push_back(item->position());
    for (const Attempt& attempt : _drags)
        if (attempt.weapon == WEAPON_CHERRY_BOMBS && attempt.tile->reserved())
            pending.push_back(attempt.tile->position());
    auto covered = [&](TGPoint p, TGPoint centre) {
        return std::hypot(p.x - centre.x, p.y - centre.y) <= reach;
    };
    // A bomb that is soon back is spent on anyone; a rare one waits for a crowd, unless a creature
    // is about to reach the building.
    int needed = bomb->cooldown() <= kCheapBombCooldown ? 1 : kBombCrowd;
    for (const auto& enemy : world.enemies()) {
        const TileDef* next = enemy->destination();
        if (!enemy->removeFlag() && enemy->currentHP() > 0 && next && next->quadrant() == current &&
            next->tileIndex() > kThreatTile)
            needed = 1;
    }
    const int last = QuadrantDef::tilesTotal() - 2;
    int bestHits = 0;
    TileDef* best = nullptr;
    for (int index = last; index >= kFirstBuildableTile; --index) {
        for (int lane = 0; lane < QuadrantDef::lanesTotal(); ++lane) {
            TileDef* candidate = quadrant->getTileWithLaneAndIndex(lane, index);
            if (!_usableTile(world, candidate))
                continue;
            float seconds = fuseFrom(candidate);
            int hits = 0;
            for (const auto& enemy : world.enemies()) {
                const TileDef* next = enemy->destination();
                if (enemy->removeFlag() || !(enemy->currentHP() > 0) || !next || next->quadrant() != current)
                    continue;
                TGPoint later;
                if (!standsLater(*enemy, seconds, candidate, later))
                    continue;
                if (covered(later, candidate->position()) &&
                    std::none_of(pending.begin(), pending.end(),
                                 [&](TGPoint p) { return covered(later, p); }))
                    ++hits;
            }
            if (hits > bestHits) {
                bestHits = hits;
                best = candidate;
            }
        }
    }
    if (!best || bestHits < needed)
        return false;
    slot = bombSlot;
    tile = best;
    return true;
}

bool AutoPlayer::_chooseTrap(const AppWorld& world, int& slot, TileDef*& tile) const {
    const int current = world.currentQuadrant();
    QuadrantDef* quadrant = Database::instance()->getQuadrant(current);
    const int trapSlot = readySlotOf(world, WEAPON_TIGER_TRAP);
    if (!quadrant || trapSlot < 0)
        return false;
    // Per lane: the creatures a trap takes, the furthest of them and its pace.
    struct Lane {
        int count = 0;
        int front = -1;
        float pace = 0;
    };
    std::array<Lane, 5> lanes{};
    for (const auto& enemy : world.enemies()) {
        const TileDef* next = enemy->destination();
        if (enemy->removeFlag() || !(enemy->currentHP() > 0) || !next || next->quadrant() != current ||
            next->lane() < 0 || next->lane() >= 5 || !caughtByTraps(enemy->enemyType()))
            continue;
        Lane& lane = lanes[static_cast<size_t>(next->lane())];
        ++lane.count;
        int reached = std::max(0, next->tileIndex() - (next == enemy->tile() ? 0 : 1));
        lane.front = std::max(lane.front, reached);
        lane.pace = std::max(lane.pace, std::hypot(enemy->velocity().x, enemy->velocity().y));
    }
    // The catches left in the traps ahead of each lane's front (one per point of health; a trap
    // on its way counts whole).
    std::array<int, 5> catches{};
    for (const auto& item : world.weapons()) {
        const TileDef* at = item->tile();
        if (item->removeFlag() || item->weaponID() != WEAPON_TIGER_TRAP || !at || at->quadrant() != current ||
            at->lane() < 0 || at->lane() >= 5 ||
            at->tileIndex() <= lanes[static_cast<size_t>(at->lane())].front)
            continue;
        catches[static_cast<size_t>(at->lane())] += static_cast<int>(std::ceil(item->currentHP()));
    }
    for (const Attempt& attempt : _drags)
        if (attempt.weapon == WEAPON_TIGER_TRAP && attempt.tile->reserved() &&
            attempt.tile->quadrant() == current && attempt.tile->lane() >= 0 && attempt.tile->lane() < 5)
            catches[static_cast<size_t>(attempt.tile->lane())] += kTrapCatches;
    // The lane whose front creature is furthest along first.
    const int last = QuadrantDef::tilesTotal() - 2;
    const float tileLength = static_cast<float>(QuadrantDef::tileSize());
    int chosen = -1;
    for (int lane = 0; lane < 5; ++lane) {
        const Lane& seen = lanes[static_cast<size_t>(lane)];
        if (seen.count > catches[static_cast<size_t>(lane)] &&
            (chosen < 0 || seen.front > lanes[static_cast<size_t>(chosen)].front))
            chosen = lane;
    }
    if (chosen < 0)
        return false;
    // Far enough ahead that the creature is not there before the trap is built.
    const Lane& seen = lanes[static_cast<size_t>(chosen)];
    const WeaponDef* trap = Database::instance()->getWeapon(WEAPON_TIGER_TRAP);
    float seconds = (trap ? trap->buildTime() : 2.0f) + 1.5f;
    int lead = 2 + static_cast<int>(seen.pace * seconds / std::max(tileLength, 1.0f));
    for (int index = std::max(seen.front + lead, kFirstBuildableTile); index <= last; ++index)
        if (TileDef* found = quadrant->getTileWithLaneAndIndex(chosen, index); _usableTile(world, found)) {
            slot = trapSlot;
            tile = found;
            return true;
        }
    return false;
}

bool AutoPlayer::_placeItem(int now, const AppWorld& world, bool anyTile) {
    if (!world.isBuilderAvailable() || world.isDraggingItem())
        return false;
    int slot = -1;
    TileDef* tile = nullptr;
    if (anyTile) {
        for (int index = 0; index < static_cast<int>(world.itemSlots().size()) && slot < 0; ++index) {
            size_t at = static_cast<size_t>(index);
            if (world.itemSlots()[at] >= 0 && placeable(world.itemSlots()[at]) &&
                at < world.buildTimers().size() && at < world.slotButtons().size() &&
                world.buildTimers()[at]->ready())
                slot = index;
        }
        tile = slot >= 0 ? _centreTile(world) : nullptr;
    } else if (!_choosePlacement(world, slot, tile)) {
        return false;
    }
    if (slot < 0 || !tile)
        return false;
    // Kept while the builder is on the way or a retry would come too soon.
    std::erase_if(_drags, [&](const Attempt& attempt) {
        return !attempt.tile->reserved() && attempt.frame + kRetryFrames <= now;
    });
    _drags.push_back({world.itemSlots()[static_cast<size_t>(slot)], tile, now});
    const TGButtonObject* button = world.slotButtons()[static_cast<size_t>(slot)].get();
    engine::Vec2 from = _centreOf(*button);
    engine::Vec2 to = _screenOf(world, tile->position().x, tile->position().y);
    // The press selects the slot and starts the drag; the release over the tile sends a builder.
    _drag(now, from, to, 2);
    _wait(now, 5);
    return true;
}

bool AutoPlayer::_watchDanger(int now, AppWorld& world) {
    if (now - _lastPan < kPanFrames)
        return false;
    int current = world.currentQuadrant();
    if (current < 0 || current > 3 || !world.zoomButton())
        return false;
    const std::array<Danger, 4> seen = dangers(world);
    // Furthest creature first; among equals the quadrant with the fewest items of the player's,
    // then the one with the most creatures.
    std::array<int, 4> items{};
    for (const auto& item : world.weapons())
        if (!item->removeFlag() && item->tile() && item->tile()->quadrant() >= 0 &&
            item->tile()->quadrant() < 4)
            ++items[static_cast<size_t>(item->tile()->quadrant())];
    auto ahead = [&](int a, int b) {
        const Danger& x = seen[static_cast<size_t>(a)];
        const Danger& y = seen[static_cast<size_t>(b)];
        if (x.front != y.front)
            return x.front > y.front;
        if (items[static_cast<size_t>(a)] != items[static_cast<size_t>(b)])
            return items[static_cast<size_t>(a)] < items[static_cast<size_t>(b)];
        return x.count > y.count;
    };
    int best = current;
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        if (ahead(quadrant, best))
            best = quadrant;
    if (best == current || seen[static_cast<size_t>(best)].count == 0)
        return false;
    _pendingQuadrant = best;
    _tapButton(now, world.zoomButton());
    _lastPan = now;
    _wait(now, kIdleFrames);
    return true;
}

// One swipe toward the quadrant: sideways first, then up or down. The finger moves against the
// way the camera goes (it drags the map).
void AutoPlayer::_swipeToward(int now, const AppWorld& world, int quadrant) {
    int current = world.currentQuadrant();
    float length = 60 * scale();
    engine::Vec2 direction{};
    if (quadrant % 2 != current % 2)
        direction = {quadrant % 2 == 0 ? 1.0f : -1.0f, 0};
    else
        direction = {0, quadrant / 2 == 0 ? 1.0f : -1.0f};
    engine::Vec2 c = centre();
    engine::Vec2 from{c.x - direction.x * length / 2, c.y - direction.y * length / 2};
    engine::Vec2 to{c.x + direction.x * length / 2, c.y + direction.y * length / 2};
    _drag(now, from, to, 10);
    _wait(now, 14);
}
