// The autoplay player in a real battle (the battle fixture: the real pack, a fixed seed, creatures
// that stand where they enter): its taps, drags and swipes go in through the device's entry points
// a frame at a time, as the program feeds them, and what it did is read back from the battle.
#include "world/BattleFixture.h"

#include "autoplay/AutoPlayer.h"
#include "autoplay/StateDigest.h"
#include "definitions/QuadrantDef.h"
#include "definitions/TileDef.h"
#include "definitions/WeaponDef.h"
#include "engine/DeviceInput.h"
#include "entities/EntityDropBase.h"
#include "entities/EntityEnemyBase.h"
#include "framework/ConstantsApp.h"
#include "progress/ManagerUnlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

class AutoPlayerTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The unlocks live in a process-wide manager: every test starts with what a new game owns.
        ManagerUnlocks::instance()->resetToInitialLevels();
    }
    void TearDown() override {
        ManagerUnlocks::instance()->resetToInitialLevels();
        BattleFixture::TearDown();
    }

    // Frames with the player's events fed before each, as the desktop host does; stops early
    // once until() holds after a frame.
    template <typename Until>
    int play(int count, Until until) {
        std::vector<AutoplayEvent> events;
        for (int i = 0; i < count; ++i) {
            events.clear();
            player.decide(framesRun, events);
            for (const AutoplayEvent& event : events)
                event.playInto(input);
            frames(1);
            ++framesRun;
            if (until())
                return i + 1;
        }
        return count;
    }
    int play(int count) {
        return play(count, [] { return false; });
    }
    // The items of a kind built in a quadrant so far, in the order they were built.
    std::vector<AppWorld::ItemBuilt> builtOf(int weapon, int quadrant) const {
        std::vector<AppWorld::ItemBuilt> found;
        for (const AppWorld::ItemBuilt& item : world->itemsBuilt())
            if (item.weapon == weapon && item.quadrant == quadrant)
                found.push_back(item);
        return found;
    }
    // The battle of the point played by the player up to its fight, the camera settled.
    bool playToFight(int poi) {
        start(poi);
        play(600, [&] { return world->gameState() == AppWorld::STATE_FIGHT; });
        settleCamera();
        return world->gameState() == AppWorld::STATE_FIGHT;
    }

    static int cost(int weapon) { return Database::instance()->getWeapon(weapon)->cost(); }
    static TileDef* tileAt(int quadrant, int lane, int index) {
        return Database::instance()->getQuadrant(quadrant)->getTileWithLaneAndIndex(lane, index);
    }

    AutoPlayer player;
    engine::DeviceInput input{nullptr};
    int framesRun = 0;
};

TEST_F(AutoPlayerTest, PutsDamageItemsBehindAndBlockersInFrontOnTheLanesCreaturesWalk) {
    // Challenge 9's item bar: orbs, fences and a flashlight.
    ASSERT_TRUE(playToFight(9)) << "the intro was tapped through";
    // A creature well along lane 3 of the quadrant in view: its lane is served first.
    const int quadrant = world->currentQuadrant();
    const int front = 3;
    world->_addEnemyOfType(ENEMY_MOANER, tileAt(quadrant, 3, front));
    size_t built = 0;
    std::vector<AppWorld::ItemBuilt> onLane;
    play(3000, [&] {
        for (; built < world->itemsBuilt().size(); ++built) {
            const AppWorld::ItemBuilt& item = world->itemsBuilt()[built];
            EXPECT_GE(item.tile, 2) << "never on the entry tiles";
            EXPECT_LE(item.tile, 7) << "never on the building's tile";
            if (item.quadrant == quadrant && item.lane == 3)
                onLane.push_back(item);
        }
        return onLane.size() >= 2;
    });
    ASSERT_GE(onLane.size(), 2u);
    // First damage, far enough ahead for the builder to get there; then a blocker between the
    // creature and it.
    EXPECT_EQ(AutoPlayer::roleOf(onLane[0].weapon), AutoPlayer::Role::Damage)
        << "weapon " << onLane[0].weapon;
    EXPECT_GE(onLane[0].tile, front + 2);
    EXPECT_EQ(AutoPlayer::roleOf(onLane[1].weapon), AutoPlayer::Role::Blocker)
        << "weapon " << onLane[1].weapon;
    EXPECT_GT(onLane[1].tile, front);
    EXPECT_LT(onLane[1].tile, onLane[0].tile);
    // Every blocker stands on a lane a creature walks in its quadrant, with a damage item behind it.
    for (const AppWorld::ItemBuilt& item : world->itemsBuilt()) {
        bool laneWalked =
            std::any_of(world->enemies().begin(), world->enemies().end(), [&](const auto& enemy) {
                return enemy->tile() && enemy->tile()->quadrant() == item.quadrant &&
                       enemy->tile()->lane() == item.lane;
            });
        if (AutoPlayer::roleOf(item.weapon) == AutoPlayer::Role::Blocker)
            EXPECT_TRUE(laneWalked) << "quadrant " << item.quadrant << " lane " << item.lane;
        if (AutoPlayer::roleOf(item.weapon) == AutoPlayer::Role::Blocker)
            EXPECT_TRUE(std::any_of(world->itemsBuilt().begin(), world->itemsBuilt().end(),
                                    [&](const auto& other) {
                                        return other.quadrant == item.quadrant && other.lane == item.lane &&
                                               other.tile > item.tile &&
                                               AutoPlayer::roleOf(other.weapon) == AutoPlayer::Role::Damage;
                                    }))
                << "blocker on quadrant " << item.quadrant << " lane " << item.lane << " tile " << item.tile;
    }
}

// Once the walked lane has its damage item and blocker, the other lanes of the quadrant get
// damage before any lane gets more, so that the next creatures meet some wherever they enter.
// Challenge 9's orbs reach the lanes beside theirs; a flashlight reaches its own lane only.
TEST_F(AutoPlayerTest, CoversTheOtherLanesOfTheQuadrantBeforeStackingDamageOnTheWalkedOne) {
    ASSERT_TRUE(playToFight(9));
    const int quadrant = world->currentQuadrant();
    world->_addEnemyOfType(ENEMY_MOANER, tileAt(quadrant, 0, 2));
    auto covered = [&](int lane) {
        return std::any_of(world->itemsBuilt().begin(), world->itemsBuilt().end(), [&](const auto& item) {
            return item.quadrant == quadrant && AutoPlayer::roleOf(item.weapon) == AutoPlayer::Role::Damage &&
                   (item.lane == lane || (item.weapon == WEAPON_ORB && std::abs(item.lane - lane) == 1));
        });
    };
    auto allCovered = [&] {
        for (int lane = 0; lane < 5; ++lane)
            if (!covered(lane))
                return false;
        return true;
    };
    play(90 * 60, allCovered);
    ASSERT_TRUE(allCovered()) << world->itemsBuilt().size() << " items built";
    // Each damage item, in the order they were built, reached a lane none before it did: nothing
    // doubled up while a lane was open.
    std::array<bool, 5> reached{};
    bool first = true;
    for (const AppWorld::ItemBuilt& item : world->itemsBuilt()) {
        if (AutoPlayer::roleOf(item.weapon) != AutoPlayer::Role::Damage)
            continue;
        EXPECT_GE(item.tile, AutoPlayer::kDamageTile) << "lane " << item.lane;
        if (first)
            EXPECT_EQ(item.lane, 0) << "the walked lane first";
        first = false;
        bool opened = false;
        const int reach = item.weapon == WEAPON_ORB ? 1 : 0;
        for (int lane = std::max(0, item.lane - reach); lane <= std::min(4, item.lane + reach); ++lane) {
            opened = opened || !reached[static_cast<size_t>(lane)];
            reached[static_cast<size_t>(lane)] = true;
        }
        EXPECT_TRUE(opened) << "weapon " << item.weapon << " on lane " << item.lane << " tile " << item.tile;
    }
}

// An orb on the next lane catches a walker only in passing: with a bar that hits down a lane
// (challenge 9: flashlights, orbs, a fence) the walked lane gets a damage item of its own first;
// with orbs alone (challenge 1) the orb beside it serves it, and the first new orb opens the lanes
// no orb reaches yet.
struct NeighbourCase {
    const char* name;
    int poi;
    bool ownLaneFirst;
};

void PrintTo(const NeighbourCase& c, std::ostream* out) {
    *out << c.name;
}

class AutoPlayerNeighbourTest : public AutoPlayerTest, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(AutoPlayerNeighbourTest, AnOrbOnTheNextLaneServesAWalkedLaneOnlyWhenNothingHitsDownALane) {
    const NeighbourCase& c = GetParam();
    ASSERT_TRUE(playToFight(c.poi));
    const int quadrant = world->currentQuadrant();
    ASSERT_NE(world->_addWeaponOfType(WEAPON_ORB, tileAt(quadrant, 1, 6)), nullptr);
    world->_addEnemyOfType(ENEMY_MOANER, tileAt(quadrant, 0, 2));
    // The first tile a builder is sent to (the builders walk at their own pace, so the order
    // items are finished in is not the order they were chosen in).
    TileDef* first = nullptr;
    play(30 * 60, [&] {
        for (int lane = 0; lane < 5 && !first; ++lane)
            for (int index = 2; index <= 7 && !first; ++index)
                if (TileDef* tile = tileAt(quadrant, lane, index);
                    (tile->reserved() || tile->occupied()) && !(lane == 1 && index == 6))
                    first = tile;
        return first != nullptr;
    });
    ASSERT_NE(first, nullptr);
    if (c.ownLaneFirst)
        EXPECT_EQ(first->lane(), 0) << "tile " << first->tileIndex();
    else
        EXPECT_GE(first->lane(), 3) << "the lanes the orb on lane 1 does not reach; tile "
                                    << first->tileIndex();
    // What went up there: a damage item.
    auto builtThere = [&]() -> const AppWorld::ItemBuilt* {
        for (const AppWorld::ItemBuilt& item : world->itemsBuilt())
            if (item.quadrant == quadrant && item.lane == first->lane() && item.tile == first->tileIndex())
                return &item;
        return nullptr;
    };
    play(20 * 60, [&] { return builtThere() != nullptr; });
    ASSERT_NE(builtThere(), nullptr);
    EXPECT_EQ(AutoPlayer::roleOf(builtThere()->weapon), AutoPlayer::Role::Damage)
        << "weapon " << builtThere()->weapon;
}

INSTANTIATE_TEST_SUITE_P(Bars, AutoPlayerNeighbourTest,
                         ::testing::Values(NeighbourCase{"FlashlightsOrbsAndAFence", 9, true},
                                           NeighbourCase{"OrbsAlone", 1, false}),
                         [](const ::testing::TestParamInfo<NeighbourCase>& info) {
                             return std::string(info.param.name);
                         });

// Challenge 3's item bar (cherry bombs with a long cooldown, fences): a bomb is kept for a crowd
// or for a creature about to reach the building, and goes where its blast takes them all.
struct BombCase {
    const char* scene;
    std::vector<std::pair<int, int>> creatures; // lane, tile
    bool spent;
};

void PrintTo(const BombCase& c, std::ostream* out) {
    *out << c.scene;
}

class AutoPlayerBombTest : public AutoPlayerTest, public ::testing::WithParamInterface<BombCase> {};

TEST_P(AutoPlayerBombTest, SpendsABombOnACrowdOrAThreatWhereTheBlastTakesThemAll) {
    const BombCase& c = GetParam();
    ASSERT_TRUE(playToFight(3));
    const int quadrant = world->currentQuadrant();
    for (auto [lane, tile] : c.creatures)
        world->_addEnemyOfType(ENEMY_GIANT_VAMPIRE_BAT, tileAt(quadrant, lane, tile));
    auto bombBuilt = [&] {
        return std::find_if(world->itemsBuilt().begin(), world->itemsBuilt().end(),
                            [](const auto& item) { return item.weapon == WEAPON_CHERRY_BOMBS; });
    };
    play(900, [&] { return bombBuilt() != world->itemsBuilt().end(); });
    if (!c.spent) {
        EXPECT_EQ(bombBuilt(), world->itemsBuilt().end()) << "kept for a crowd";
        return;
    }
    ASSERT_NE(bombBuilt(), world->itemsBuilt().end());
    EXPECT_EQ(bombBuilt()->quadrant, quadrant);
    // The blast reaches 100 units (times the screen scale) from the bombs' tile.
    const TGPoint at = tileAt(quadrant, bombBuilt()->lane, bombBuilt()->tile)->position();
    for (const auto& creature : world->enemies())
        EXPECT_LE(std::hypot(creature->position().x - at.x, creature->position().y - at.y),
                  100 * ConstantsApp::scaleConstant())
            << "bombs on lane " << bombBuilt()->lane << " tile " << bombBuilt()->tile;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, AutoPlayerBombTest,
    ::testing::Values(BombCase{"a crowd of three on two lanes", {{2, 4}, {2, 4}, {3, 4}}, true},
                      BombCase{"one creature far from the building", {{2, 3}}, false},
                      BombCase{"one creature about to reach the building", {{1, 7}}, true}),
    [](const ::testing::TestParamInfo<BombCase>& info) {
        std::string name;
        for (const char* p = info.param.scene; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

// With nothing that hurts down a lane (fences and bombs), the fences hold the creatures back: one
// before every lane of the quadrant, the walked one first and from the third tile on, before any
// lane gets a second.
TEST_F(AutoPlayerTest, HoldsEveryLaneWithAFenceWhenNothingInTheBarHurtsDownALane) {
    ASSERT_TRUE(playToFight(3));
    const int quadrant = world->currentQuadrant();
    world->_addEnemyOfType(ENEMY_GIANT_VAMPIRE_BAT, tileAt(quadrant, 4, 0));
    play(60 * 60, [&] { return builtOf(WEAPON_FENCE, quadrant).size() >= 6; });
    const std::vector<AppWorld::ItemBuilt> fences = builtOf(WEAPON_FENCE, quadrant);
    ASSERT_GE(fences.size(), 6u);
    EXPECT_EQ(fences[0].lane, 4) << "the walked lane first";
    std::vector<int> lanes;
    for (size_t i = 0; i < 5; ++i) {
        lanes.push_back(fences[i].lane);
        EXPECT_GE(fences[i].tile, AutoPlayer::kHoldTile) << "lane " << fences[i].lane;
    }
    std::sort(lanes.begin(), lanes.end());
    EXPECT_EQ(lanes, (std::vector<int>{0, 1, 2, 3, 4})) << "one before every lane first";
    // The sixth stands right behind the first of its lane.
    auto first = std::find_if(fences.begin(), fences.begin() + 5,
                              [&](const auto& fence) { return fence.lane == fences[5].lane; });
    EXPECT_EQ(fences[5].tile, first->tile + 1);
}

// Challenge 6's item bar (tiger traps only): a trap takes three creatures, but no bat (it flies
// over), so a lane of four walkers gets two traps ahead of them before anything else, and the
// bats' lane none.
TEST_F(AutoPlayerTest, PutsEnoughTrapsAheadOfTheCreaturesTheyTake) {
    ASSERT_TRUE(playToFight(6));
    const int quadrant = world->currentQuadrant();
    const int front = 2;
    for (int i = 0; i < 4; ++i)
        world->_addEnemyOfType(ENEMY_MOANER, tileAt(quadrant, 1, front));
    // Bats further along, on another lane: the nearer danger, but one a trap does not stop.
    world->_addEnemyOfType(ENEMY_GIANT_VAMPIRE_BAT, tileAt(quadrant, 3, 4));
    world->_addEnemyOfType(ENEMY_GIANT_VAMPIRE_BAT, tileAt(quadrant, 3, 4));
    play(1800, [&] { return builtOf(WEAPON_TIGER_TRAP, quadrant).size() >= 2; });
    const std::vector<AppWorld::ItemBuilt> traps = builtOf(WEAPON_TIGER_TRAP, quadrant);
    ASSERT_GE(traps.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(traps[i].lane, 1) << "trap " << i;
        EXPECT_GE(traps[i].tile, front + 2) << "trap " << i;
    }
    // The other slots fill the other lanes, never the one the bats fly down.
    play(1800, [&] { return builtOf(WEAPON_TIGER_TRAP, quadrant).size() >= 5; });
    ASSERT_GE(builtOf(WEAPON_TIGER_TRAP, quadrant).size(), 5u);
    for (const AppWorld::ItemBuilt& trap : builtOf(WEAPON_TIGER_TRAP, quadrant))
        EXPECT_NE(trap.lane, 3) << "tile " << trap.tile;
}

// Traps wait for whoever walks into them: the lanes in view get theirs before any creature comes.
TEST_F(AutoPlayerTest, LaysTrapsBeforeAnyCreatureComes) {
    ASSERT_TRUE(playToFight(6));
    const int quadrant = world->currentQuadrant();
    ASSERT_TRUE(world->enemies().empty());
    play(900, [&] { return builtOf(WEAPON_TIGER_TRAP, quadrant).size() >= 2 || !world->enemies().empty(); });
    const std::vector<AppWorld::ItemBuilt> traps = builtOf(WEAPON_TIGER_TRAP, quadrant);
    ASSERT_GE(traps.size(), 2u) << "before the first creature (both builders at work)";
    std::vector<int> lanes;
    for (const AppWorld::ItemBuilt& trap : traps) {
        lanes.push_back(trap.lane);
        EXPECT_GE(trap.tile, AutoPlayer::kHoldTile);
    }
    std::sort(lanes.begin(), lanes.end());
    EXPECT_EQ(std::adjacent_find(lanes.begin(), lanes.end()), lanes.end()) << "each on a lane of its own";
}

TEST_F(AutoPlayerTest, WatchesTheQuadrantWhoseCreatureIsNearestTheBuilding) {
    startFight(4);
    settleCamera();
    const int first = world->currentQuadrant();
    const int other = first ^ 3; // the diagonal: a swipe would take two moves, the overview one
    world->_addEnemyOfType(ENEMY_MOANER, tileAt(first, 1, 3));
    engine::Ref<EntityEnemyBase> nearest = world->_addEnemyOfType(ENEMY_MOANER, tileAt(other, 2, 6));
    bool zoomedOut = false;
    play(600, [&] {
        zoomedOut = zoomedOut || world->zoomScale() == AppWorld::kZoomOverview;
        return world->currentQuadrant() == other && !world->isCameraMoving() && world->zoomScale() == 1.0f;
    });
    EXPECT_EQ(world->currentQuadrant(), other);
    EXPECT_TRUE(zoomedOut) << "through the magnifying glass and the overview";
    EXPECT_EQ(world->zoomScale(), 1.0f) << "and back in close";
    // Once there it stays while that creature lives: none elsewhere is further along.
    play(600, [&] { return world->currentQuadrant() != other; });
    if (world->currentQuadrant() != other)
        EXPECT_TRUE(nearest->removeFlag() || !(nearest->currentHP() > 0))
            << "left for quadrant " << world->currentQuadrant();
}

struct SummonCase {
    const char* name;
    bool meterFull;
    bool ownItem;                   // an item of the player's stands in the quadrant in view
    std::vector<int> creatureTiles; // where creatures stand in view, on lanes of their own
    bool summons;
    int poi = 4; // story 4's bar has items that hurt; challenge 5's only sneezing powder
};

void PrintTo(const SummonCase& c, std::ostream* out) {
    *out << c.name;
}

class AutoPlayerSummonTest : public AutoPlayerTest, public ::testing::WithParamInterface<SummonCase> {};

// The summon hurts the player's own items too: over them it waits until they no longer hold, a
// creature next to the building or two at the tile before; with nothing in the bar that hurts,
// it is the only damage there is and goes as soon as one reaches that tile.
TEST_P(AutoPlayerSummonTest, SummonsOnlyWhereItHelps) {
    const SummonCase& c = GetParam();
    startFight(c.poi);
    settleCamera();
    const int quadrant = world->currentQuadrant();
    if (c.ownItem)
        ASSERT_NE(world->_addWeaponOfType(WEAPON_FENCE, tileAt(quadrant, 4, 7)), nullptr);
    int lane = 0;
    for (int tile : c.creatureTiles)
        world->_addEnemyOfType(ENEMY_MOANER, tileAt(quadrant, lane++, tile));
    setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, c.meterFull ? 0 : 30);
    play(240, [&] { return world->summonCharacter() != nullptr; });
    EXPECT_EQ(world->summonCharacter() != nullptr, c.summons);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoPlayerSummonTest,
    ::testing::Values(SummonCase{"MeterCharging", false, false, {3}, false},
                      SummonCase{"FullWithCreatures", true, false, {3}, true},
                      SummonCase{"FullWithNoCreatureInView", true, false, {}, false},
                      SummonCase{"FullOverOwnItems", true, true, {3}, false},
                      SummonCase{"FullOverOwnItemsOneAtTheThreatTile", true, true, {6}, false},
                      SummonCase{"FullOverOwnItemsTwoAtTheThreatTile", true, true, {6, 6}, true},
                      SummonCase{"FullOverOwnItemsOneNextToTheBuilding", true, true, {7}, true},
                      SummonCase{"NothingThatHurtsOneAtTheThreatTile", true, true, {6}, true, 5},
                      SummonCase{"NothingThatHurtsOverOwnItems", true, true, {3}, false, 5}),
    [](const ::testing::TestParamInfo<SummonCase>& info) { return std::string(info.param.name); });

TEST_F(AutoPlayerTest, TakesTheCheapestBlockerAndTheStrongestDamageItemsOnTheChoiceScreen) {
    // More than five items owned: the choice screen opens. Taking the first five in order, or the
    // five cheapest, would be wrong.
    for (int weapon : {9, 1, 10, 11, 3, 12, 13, 14})
        ManagerUnlocks::instance()->setLevelForUnlock(Database::instance()->getWeapon(weapon)->unlockID(), 1);
    start(4);
    play(200, [&] { return world->gameState() == AppWorld::STATE_ITEM_CHOICE; });
    ASSERT_EQ(world->gameState(), AppWorld::STATE_ITEM_CHOICE);
    ASSERT_GT(world->unlockedItems().size(), 5u);
    play(600, [&] { return world->gameState() != AppWorld::STATE_ITEM_CHOICE; });
    ASSERT_EQ(world->gameState(), AppWorld::STATE_INTRO) << "the done button was tapped";
    std::vector<int> slots = world->itemSlots();
    std::sort(slots.begin(), slots.end());
    // The fence (the cheapest blocker), the pixel shooter and the gnomes (the strongest), then
    // the orb before the dearer fizzy soda of the same strength.
    EXPECT_EQ(slots, (std::vector<int>{WEAPON_FENCE, WEAPON_ORB, WEAPON_PIXEL_SHOOTER, WEAPON_FIZZY_SODA,
                                       WEAPON_GNOMES}));
}

// What the player buys: a blocker while it owns none, else the damage item that joins its bar with
// the most strength per coin; nothing (the money saved) when nothing it can pay for would join.
TEST(AutoPlayerPurchase, BuysWhatJoinsTheBarWithTheMostStrengthPerCoin) {
    const std::vector<int> newGame{WEAPON_FENCE, WEAPON_ORB, WEAPON_WHOOPIE_CUSHION};
    const std::vector<int> fullBar{WEAPON_FENCE,        WEAPON_ORB,    WEAPON_WHOOPIE_CUSHION,
                                   WEAPON_FLASHLIGHT,   WEAPON_GNOMES, WEAPON_HORNBEAST_CATAPULTS,
                                   WEAPON_PIXEL_SHOOTER};
    struct Case {
        const char* owner;
        std::vector<int> owned;
        float money;
        int bought;
    } cases[] = {
        {"a new game with too little for any damage item", newGame, 500, -1},
        {"a new game that pays for the flashlight only", newGame, 700, WEAPON_FLASHLIGHT},
        {"a new game that pays for the catapult too", newGame, 900, WEAPON_HORNBEAST_CATAPULTS},
        {"no blocker yet", {WEAPON_ORB, WEAPON_WHOOPIE_CUSHION}, 5000, WEAPON_FENCE},
        {"a full bar that the leaf blower would not join", fullBar, 1000, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoPlayer::itemToBuy(c.owned, c.money), c.bought) << c.owner;
}

TEST_F(AutoPlayerTest, TapsTheDropsOnScreenAndLeavesThoseOutOfSight) {
    startFight(4);
    settleCamera();
    TGPoint camera = world->cameraPosition();
    const int inView = 3;
    for (int i = 0; i < inView; ++i)
        world->_addDrop(DROP_COIN,
                        TGPointMath::makeX(camera.x - 60 + 60 * static_cast<float>(i), camera.y + 20, 0), 1);
    // Far beyond the screen's edge: a finger cannot reach it from here.
    world->_addDrop(DROP_COIN, TGPointMath::makeX(camera.x + 2000, camera.y + 1500, 0), 1);
    float coins = number(CloudKey::NUMBER_GAME_COINS_COLLECTED);
    auto liveDrops = [&] {
        return std::count_if(world->drops().begin(), world->drops().end(),
                             [](const auto& drop) { return !drop->removeFlag(); });
    };
    play(120, [&] { return liveDrops() == 1; });
    EXPECT_EQ(liveDrops(), 1) << "the three in view were collected";
    play(30);
    EXPECT_GT(number(CloudKey::NUMBER_GAME_COINS_COLLECTED), coins);
}

TEST_F(AutoPlayerTest, TheDigestFollowsEveryStoredFieldOfTheBattle) {
    startFight(4);
    settleCamera();
    uint64_t before = StateDigest::ofBattle(*world);
    EXPECT_EQ(StateDigest::ofBattle(*world), before) << "reading changes nothing";
    // One drop more, then one field of it changed: each shows.
    world->_addDrop(DROP_COIN, world->cameraPosition(), 1);
    uint64_t withDrop = StateDigest::ofBattle(*world);
    EXPECT_NE(withDrop, before);
    frames(1);
    EXPECT_NE(StateDigest::ofBattle(*world), withDrop) << "the drop's touch delay ran down";
    EXPECT_EQ(StateDigest::hex(0x1234abcdull), "000000001234abcd");
    // Outside a battle the progress the stores spend shows.
    uint64_t frontEnd = StateDigest::of(nullptr);
    setNumber(CloudKey::NUMBER_SAVE_CURRENT_MONEY, number(CloudKey::NUMBER_SAVE_CURRENT_MONEY) + 200);
    EXPECT_NE(StateDigest::of(nullptr), frontEnd);
    frontEnd = StateDigest::of(nullptr);
    ManagerUnlocks::instance()->setLevelForUnlock(Database::instance()->getWeapon(4)->unlockID(), 1);
    EXPECT_NE(StateDigest::of(nullptr), frontEnd);
}

} // namespace
