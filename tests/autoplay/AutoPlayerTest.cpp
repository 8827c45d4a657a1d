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
#include "progress/ManagerUnlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    static int cost(int weapon) { return Database::instance()->getWeapon(weapon)->cost(); }
    static TileDef* tileAt(int quadrant, int lane, int index) {
        return Database::instance()->getQuadrant(quadrant)->getTileWithLaneAndIndex(lane, index);
    }

    AutoPlayer player;
    engine::DeviceInput input{nullptr};
    int framesRun = 0;
};

TEST_F(AutoPlayerTest, PutsDamageItemsBehindAndBlockersInFrontOnTheLanesCreaturesWalk) {
    start(9); // challenge 9's item bar: orbs, fences and a flashlight
    play(600, [&] { return world->gameState() == AppWorld::STATE_FIGHT; });
    ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT) << "the intro was tapped through";
    settleCamera();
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
    // Every item stands on a lane a creature walks in its quadrant, and every blocker has a
    // damage item behind it.
    for (const AppWorld::ItemBuilt& item : world->itemsBuilt()) {
        bool laneWalked =
            std::any_of(world->enemies().begin(), world->enemies().end(), [&](const auto& enemy) {
                return enemy->tile() && enemy->tile()->quadrant() == item.quadrant &&
                       enemy->tile()->lane() == item.lane;
            });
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

TEST_F(AutoPlayerTest, PutsABombWhereTheCreatureWillBeWhenItsFuseRunsOut) {
    start(3); // challenge 3's item bar: cherry bombs and fences
    play(600, [&] { return world->gameState() == AppWorld::STATE_FIGHT; });
    ASSERT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
    settleCamera();
    const int quadrant = world->currentQuadrant();
    const int front = 2;
    world->_addEnemyOfType(ENEMY_MOANER, tileAt(quadrant, 2, front));
    const AppWorld::ItemBuilt* bomb = nullptr;
    play(1200, [&] {
        for (const AppWorld::ItemBuilt& item : world->itemsBuilt())
            if (item.weapon == WEAPON_CHERRY_BOMBS && item.quadrant == quadrant &&
                std::abs(item.lane - 2) <= 1)
                bomb = &item;
        return bomb != nullptr;
    });
    ASSERT_NE(bomb, nullptr);
    // Right ahead of it (on its lane or beside it, the blast is wide), not down by the building
    // where a lasting damage item would go.
    EXPECT_GT(bomb->tile, front) << "lane " << bomb->lane;
    EXPECT_LT(bomb->tile, AutoPlayer::kDamageTile) << "lane " << bomb->lane;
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
    bool ownItem;     // an item of the player's stands in the quadrant in view
    int creatureTile; // where a creature stands in view; -1 for none
    bool summons;
};

class AutoPlayerSummonTest : public AutoPlayerTest, public ::testing::WithParamInterface<SummonCase> {};

TEST_P(AutoPlayerSummonTest, SummonsOnlyWhereItHelps) {
    const SummonCase& c = GetParam();
    startFight(4);
    settleCamera();
    const int quadrant = world->currentQuadrant();
    if (c.ownItem)
        ASSERT_NE(world->_addWeaponOfType(WEAPON_FENCE, tileAt(quadrant, 4, 7)), nullptr);
    if (c.creatureTile >= 0)
        world->_addEnemyOfType(ENEMY_MOANER, tileAt(quadrant, 0, c.creatureTile));
    setNumber(CloudKey::NUMBER_GAME_TIME_SUMMON, c.meterFull ? 0 : 30);
    play(240, [&] { return world->summonCharacter() != nullptr; });
    EXPECT_EQ(world->summonCharacter() != nullptr, c.summons);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoPlayerSummonTest,
    ::testing::Values(SummonCase{"MeterCharging", false, false, 3, false},
                      SummonCase{"FullWithCreatures", true, false, 3, true},
                      SummonCase{"FullWithNoCreatureInView", true, false, -1, false},
                      SummonCase{"FullOverOwnItems", true, true, 3, false},
                      SummonCase{"FullOverOwnItemsWithTheBuildingThreatened", true, true, 6, true}),
    [](const ::testing::TestParamInfo<SummonCase>& info) { return std::string(info.param.name); });

TEST_F(AutoPlayerTest, ChoosesTheFiveCheapestUnlockedItemsOnTheChoiceScreen) {
    // More than five items owned: the choice screen opens. Two cheap ones among dear ones, so
    // that taking the first five in order would be wrong.
    for (int weapon : {9, 1, 10, 11, 3, 12, 13, 14})
        ManagerUnlocks::instance()->setLevelForUnlock(Database::instance()->getWeapon(weapon)->unlockID(), 1);
    start(4);
    play(200, [&] { return world->gameState() == AppWorld::STATE_ITEM_CHOICE; });
    ASSERT_EQ(world->gameState(), AppWorld::STATE_ITEM_CHOICE);
    ASSERT_GT(world->unlockedItems().size(), 5u);
    play(600, [&] { return world->gameState() != AppWorld::STATE_ITEM_CHOICE; });
    ASSERT_EQ(world->gameState(), AppWorld::STATE_INTRO) << "the done button was tapped";
    std::vector<int> costs;
    for (int weapon : world->itemSlots())
        costs.push_back(cost(weapon));
    std::vector<int> cheapest;
    for (int weapon : world->unlockedItems())
        cheapest.push_back(cost(weapon));
    std::sort(cheapest.begin(), cheapest.end());
    cheapest.resize(5);
    std::sort(costs.begin(), costs.end());
    EXPECT_EQ(costs, cheapest);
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
