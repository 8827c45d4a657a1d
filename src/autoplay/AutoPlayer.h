// AutoPlayer: a bot that plays the game as a person does. It looks only at what the screen shows
// (the battle's read-only accessors: the state, the creatures and their tiles, the drops, the
// slots and their timers, the summon meter, the camera; the front end's buttons) and acts only
// through device input: taps, slot presses dragged onto tiles, swipes and the Back key, handed out
// a frame at a time for the host to feed into the device's entry points, exactly as a touch
// script is. It never calls the game to place, kill or collect anything.
//
// The strategy, in the order it is tried each time the player looks:
// - Tap every drop in view before it vanishes.
// - Go where the danger is: the overview shows every creature, so the quadrant whose creature
//   stands nearest the building is watched (the magnifying glass, then a tap on the quadrant);
//   the quadrant in view is left only for one whose front creature is further along.
// - Place by role, on the lanes creatures walk in view, the lane whose creature is furthest along
//   first: a damage item behind (nearer the building, far enough ahead of the creature for the
//   builder to get there), a blocker right in front of it, more damage behind that once every such
//   lane has both. An item that hits all around (the orb) stands between two walked lanes; it serves
//   both only when nothing in the bar hits down a lane (a walker passes it by quickly), else each
//   lane gets its own as well; a campaign point lost one way is played the other way next time.
//   Before more damage goes behind, every other lane of a quadrant creatures have come into gets a
//   damage item, so that the next ones meet it wherever they enter. With nothing in the bar that
//   hurts down a lane (fences and bombs, traps alone), blockers hold the creatures back: one before
//   every lane of the quadrant, from the third tile on, then a second row behind the first; traps
//   and sneezing powder, which wait for whoever walks into them, even before any creature has come.
// - Spend a bomb on the tile where it catches the most creatures when it goes off (the
//   builder's walk, the build and the fuse later: one held at an item stays, one walking goes
//   on at its pace to the next item), not counting those a bomb already waits for; a bomb with
//   a long cooldown only on a crowd, unless a creature is about to reach the building.
// - Summon with a full meter only where creatures are, and never where the player's own items
//   stand (the summon hurts them too) unless they no longer hold: a creature next to the
//   building, or two on the tile before it (one there when nothing in the bar hurts).
// - Tap through conversations and the result screen.
// Every choice is a function of the state seen (no clock, no unordered containers), so a run
// repeats exactly with the game's seed.
#pragma once

#include "autoplay/AutoplayEvent.h"
#include "engine/Types.h"
#include "framework/TGGeometry.h"

#include <string>
#include <vector>

class AppWorld;
class SceneStore;
class SceneStorePerks;
class SceneWorldMap;
class TGButtonObject;
class TileDef;

namespace engine {
class Scene;
}

class AutoPlayer {
public:
    // Battle: the battle on screen, finished once it has been left. Campaign: the whole game from
    // the front end, every chapter and challenge in map order, with purchases between battles.
    enum class Goal { Battle, Campaign };

    explicit AutoPlayer(Goal goal = Goal::Battle) : _goal(goal) {}

    // The events to play before the next frame is stepped, framesRun frames having run; appended
    // to out in the order they are to be fed.
    void decide(int framesRun, std::vector<AutoplayEvent>& out);

    bool finished() const { return _finished; }
    // Why the player stopped before its goal ("" while it plays or when it reached it).
    const std::string& stopReason() const { return _stopReason; }
    // Battles entered and left so far.
    int battlesPlayed() const { return _battlesLeft; }
    // What the player was looking at when it last decided ("the battle of point 3, state 4").
    std::string where() const;

    // The frames between two decisions while nothing asks for speed, and between conversation taps.
    static constexpr int kIdleFrames = 6;
    static constexpr int kReadingFrames = 30;
    // The frames a pan waits after the last one, so that the camera settles on its crowd.
    static constexpr int kPanFrames = 60;
    // A lost point is played this often before the campaign gives up on it (a chapter stops the
    // campaign; a challenge is passed over, played again after the last point, and then passed
    // over for good); a front-end screen that keeps the player this long without a way on stops
    // it.
    static constexpr int kAttempts = 3;
    static constexpr int kStuckFrames = 60 * 60;
    static constexpr int kPurchasesPerVisit = 21;
    // A damage item goes this far down its lane at least (the lane has tiles 2 to 7 to build on);
    // a creature this far along threatens the building.
    static constexpr int kDamageTile = 5;
    static constexpr int kThreatTile = 6;
    // Where blockers hold creatures back when there is nothing to hurt them with.
    static constexpr int kHoldTile = 3;
    // A drag that built nothing (the tile was taken meanwhile) is not tried again this soon.
    static constexpr int kRetryFrames = 180;
    // Bombs: the blast's reach counted on (design units, a little inside the real one), a
    // builder's pace and the fuse after the build, the crowd a bomb is kept for, and the slot
    // cooldown (seconds) under which a bomb is cheap enough for any creature.
    static constexpr float kBombReach = 85.0f;
    static constexpr float kBuilderPace = 200.0f;
    static constexpr float kBombFuse = 4.0f;
    static constexpr int kBombCrowd = 3;
    static constexpr float kCheapBombCooldown = 15.0f;
    // The creatures a tiger trap takes before it breaks.
    static constexpr int kTrapCatches = 3;

    // What an item is for: damage items hurt creatures, blockers stop or hold them.
    enum class Role { Damage, Blocker };
    static Role roleOf(int weapon);
    // How hard a damage item hits a creature within its reach, in health a second, as a player
    // rates it from its description and from watching it fight; 0 for a blocker.
    static float strengthOf(int weapon);
    // The item bar taken into a battle from the items owned (WEAPON values): the cheapest
    // blocker, then the strongest damage items (the cheaper first among equals), more blockers
    // only when damage items run short; at most five.
    static std::vector<int> barFrom(const std::vector<int>& owned);
    // The item to buy with the money: of those not owned that it pays for and that would join
    // the bar, the one with the most strength per coin (a blocker only while none is owned);
    // -1 when none, and the money is saved.
    static int itemToBuy(const std::vector<int>& owned, float money);

    // --- Front end (AutoPlayerFrontEnd.cpp) ------------------------------------------------------
    // Points of interest in the order the campaign plays them: each story chapter, then its
    // location's challenges.
    static std::vector<int> campaignOrder();

private:
    struct Planned {
        int frame;
        AutoplayEvent::Kind kind;
        engine::TouchPhase phase;
        engine::Vec2 view; // view coordinates (design units, y down)
    };

    // Looks at the screen and plans the next gesture.
    void _plan(int now);
    // Gestures, planned from frame now on.
    void _tap(int now, engine::Vec2 view);
    void _tapButton(int now, const TGButtonObject* button);
    void _drag(int now, engine::Vec2 from, engine::Vec2 to, int steps);
    void _back(int now);
    void _wait(int now, int frames) { _nextDecision = now + frames; }

    // The battle, by state.
    void _playBattle(int now, AppWorld& world);
    void _playTutorial(int now, AppWorld& world);
    void _playItemChoice(int now, AppWorld& world);
    void _playFight(int now, AppWorld& world);
    bool _collectDrop(int now, const AppWorld& world);
    bool _summon(int now, const AppWorld& world);
    static bool _overRemoveButton(const AppWorld& world, engine::Vec2 view);
    bool _placeItem(int now, const AppWorld& world, bool anyTile);
    // Goes to the quadrant whose creature is nearest the building, through the overview.
    bool _watchDanger(int now, AppWorld& world);
    void _swipeToward(int now, const AppWorld& world, int quadrant);
    // The free tile nearest the screen's centre; null when there is none on screen.
    TileDef* _centreTile(const AppWorld& world) const;
    // The ready slot and the tile it goes on by the item's role; false when nothing fits.
    bool _choosePlacement(const AppWorld& world, int& slot, TileDef*& tile) const;
    bool _usableTile(const AppWorld& world, const TileDef* tile) const;
    // A ready bomb and the tile where it catches the most creatures when it goes off; false
    // when none is ready or the crowd it would catch is too small to spend it on.
    bool _chooseBomb(const AppWorld& world, int& slot, TileDef*& tile) const;
    // A ready tiger trap and the tile ahead of the lane with more creatures it takes than the
    // traps ahead of them have catches left; false when every lane is served.
    bool _chooseTrap(const AppWorld& world, int& slot, TileDef*& tile) const;

    // The front end (AutoPlayerFrontEnd.cpp).
    void _playFrontEnd(int now, engine::Scene* scene);
    void _playWorldMap(int now, SceneWorldMap& map);
    void _playStore(int now, SceneStore& store);
    void _playPerkStore(int now, SceneStorePerks& perks);
    // The battle on its result screen: whether it was won, for the campaign's plan.
    void _noteBattleEnd(const AppWorld& world);
    void _stop(const std::string& why);

    static engine::Vec2 _screenOf(const AppWorld& world, float worldX, float worldY);
    static bool _onScreen(engine::Vec2 view);
    static engine::Vec2 _pixelOf(engine::Vec2 view);
    static engine::Vec2 _centreOf(const TGButtonObject& button);

    Goal _goal;
    std::vector<Planned> _planned;
    size_t _nextPlanned = 0;
    int _nextDecision = 0;
    int _now = 0; // the frame of the decision being made
    int _lastPan = -kPanFrames;
    int _pendingQuadrant = -1; // the quadrant to tap once the overview shows
    // The recent drags of slots onto tiles: a tile reserved for a builder on the way counts as
    // holding its item, and a drag that built nothing is not repeated at once.
    struct Attempt {
        int weapon;
        const TileDef* tile;
        int frame;
    };
    std::vector<Attempt> _drags;
    // Scratch: where bombs stand or are being built, reused from one decision to the next.
    mutable std::vector<TGPoint> _bombsPending;
    const AppWorld* _battle = nullptr; // the battle seen last (compared, never followed)
    unsigned _seenQuadrants = 0;       // the quadrants creatures have come into in this battle
    int _battlesLeft = 0;
    bool _finished = false;
    std::string _stopReason;
    // Where the last decision was made: a battle's point and state, else the front end's screen.
    int _wherePoi = -1;
    int _whereState = -1;
    std::string _whereScreen;

    // The campaign: the point played next (an index into _order), the defeats there,
    // the battles that reached their result screen.
    struct Ended {
        int poi;
        bool won;
        int wave, waves;
    };
    std::vector<Ended> _ended;
    size_t _endedSeen = 0;
    const AppWorld* _lastEndedBattle = nullptr; // compared, never followed
    size_t _target = 0;
    int _attempts = 0;
    // The points in the order they are played: the map's, then the challenges passed over once,
    // played again; those lost again too, as the summary names them.
    std::vector<int> _order;
    std::vector<int> _returnedTo;
    std::vector<std::string> _passedOver;
    int _sceneSince = 0;
    // A visit to the stores after each battle: what was bought, whether the perks were looked at.
    bool _shopped = false;
    struct StoreVisit {
        int purchases = 0;
        bool perks = false;
        int perkRow = 0;
        bool perkNextPage = false;
    };
    StoreVisit _storeVisit;
    int _starsSeen = 0; // the stars earned when the perk store was last visited
};
