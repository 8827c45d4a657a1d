// Waves and spawning: when a wave sends its creatures, the 25-creature cap, formations, the
// off-screen notices and their arrows, and the endless formulas.
#include "BattleFixture.h"

#include <vector>

namespace {

// Seconds since the fight began at which the enemy list grew, over the given number of frames.
std::vector<float> spawnTimes(const AppWorld* world, int frameCount) {
    std::vector<float> times;
    // The size before the first step is the baseline, so creatures already in the list are not
    // reported as a spawn.
    size_t seen = world->enemies().size();
    for (int frame = 1; frame <= frameCount; ++frame) {
        engine::Director::instance().mainLoop();
        // The list is compared once per frame and any change of size counts: a formation of 12
        // added in one frame gives a single entry, and a removal would give one too. Callers
        // therefore need creatures that stay in the list while the times are taken.
        if (world->enemies().size() != seen)
            times.push_back(static_cast<float>(frame) / 60);
        seen = world->enemies().size();
    }
    return times;
}

} // namespace

using BattleWaves = BattleFixture;

TEST_F(BattleWaves, A60SecondRate7WaveSpawnsEvery7SecondsFrom5ToItsLast10Seconds) {
    startFight(0);
    ASSERT_FLOAT_EQ(world->waves()[0]->rate(), 7);
    ASSERT_FLOAT_EQ(world->waves()[0]->duration(), 60);
    // Stops at 59.9 s, just inside the 60 s wave, so that the wave number can be read before and
    // after the change. After 47 s the next spawn would fall at 54 s, within the last 10 seconds,
    // which leaves seven.
    const std::vector<float> times = spawnTimes(world, framesFor(59.9f));
    const float expected[] = {5, 12, 19, 26, 33, 40, 47};
    // Must be fatal: the loop below indexes the expected times by the measured count.
    ASSERT_EQ(times.size(), std::size(expected));
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 0.1f) << "spawn " << i;
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_WAVE), 0);
    EXPECT_EQ(world->enemiesSpawned(), 7);
    // The list's only quadrant for the first wave is 3: every creature entered on a tile 0 there.
    for (const auto& enemy : world->enemies()) {
        EXPECT_EQ(enemy->tile()->quadrant(), 3);
        EXPECT_EQ(enemy->tile()->tileIndex(), 0);
    }
    // Ten more frames reach about 60.07 s, just over the wave's end. The new wave's timer starts
    // at 5 s and has lost only those few frames, hence the 0.1 s tolerance.
    frames(10);
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_WAVE), 1);
    EXPECT_NEAR(world->spawnTimer(), 5, 0.1f);
}

TEST_F(BattleWaves, SpawnedCreaturesCountInTheirLanes) {
    startFight(0);
    // Spawns at 5 s and 12 s fall within 13 s; the third would come at 19 s.
    frames(framesFor(13));
    ASSERT_EQ(world->enemies().size(), 2u);
    float counted = 0;
    // The sum over all lanes is checked because the lane of a random spawn is not fixed by the
    // test.
    for (const auto& lane : Database::instance()->getQuadrant(3)->getLanes())
        counted += lane->enemyCount();
    EXPECT_FLOAT_EQ(counted, 2);
    // A creature that leaves the list leaves its lane.
    TileDef* tile = world->enemies()[0]->tile();
    // Tile and count are taken before the removal, since afterwards index 0 is the other creature.
    // The count is compared with its earlier value because both creatures may share a lane, where
    // it goes from 2 to 1 and not to 0.
    const float before = Database::instance()->getQuadrant(3)->getLaneOfIndex(tile->lane())->enemyCount();
    // The flag only marks the creature; the next frame takes it out of the list and its lane.
    world->enemies()[0]->setRemoveFlag(true);
    frames(1);
    EXPECT_EQ(world->enemies().size(), 1u);
    EXPECT_FLOAT_EQ(Database::instance()->getQuadrant(3)->getLaneOfIndex(tile->lane())->enemyCount(),
                    before - 1);
}

TEST_F(BattleWaves, With25CreaturesARandomSpawnIsSkippedButItsTimerRestarts) {
    // Point 3: one 180 s wave of bats every 2 s.
    startFight(3);
    ASSERT_FLOAT_EQ(world->waves()[0]->rate(), 2);
    int frame = 0;
    // At one creature every 2 s the cap is reached in under a minute, so the 120 s limit only
    // keeps a failing run from looping forever.
    while (world->enemies().size() < 25 && frame < framesFor(120)) {
        frames(1);
        ++frame;
    }
    ASSERT_EQ(world->enemies().size(), 25u);
    const int spawned = world->enemiesSpawned();
    // Through several more intervals nothing is added, and the timer keeps its rhythm.
    float lowest = 10;
    float highest = 0;
    // Nine seconds hold at least four expiries of the 2 s timer. Sampling after each frame can
    // miss the exact turn by one step of 1/60 s, about 0.017, which is why both bounds below use
    // 0.02.
    for (int i = 0; i < framesFor(9); ++i) {
        frames(1);
        lowest = std::min(lowest, world->spawnTimer());
        highest = std::max(highest, world->spawnTimer());
    }
    EXPECT_EQ(world->enemies().size(), 25u);
    EXPECT_EQ(world->enemiesSpawned(), spawned);
    EXPECT_NEAR(highest, 2, 0.02f) << "restarted at the rate";
    EXPECT_LT(lowest, 0.02f);
    // One creature fewer and the next interval spawns again.
    world->enemies()[3]->setRemoveFlag(true);
    // A window of 2.1 s contains at least one expiry wherever the timer stands. If a second one
    // falls into it, the list is already back at 25 and that spawn is skipped, so the total grows
    // by exactly one.
    frames(framesFor(2.1f));
    EXPECT_EQ(world->enemies().size(), 25u);
    EXPECT_EQ(world->enemiesSpawned(), spawned + 1);
}

TEST_F(BattleWaves, APatternWaveAddsItsWholeFormationAtOnce) {
    // Point 1, wave 0: Moaners in quadrants 1, 0, 3, 2 on lanes 0, 2, 4.
    startFight(1);
    ASSERT_TRUE(world->waves()[0]->hasPattern());
    const std::vector<float> times = spawnTimes(world, framesFor(5.2f));
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], 5, 0.05f);
    ASSERT_EQ(world->enemies().size(), 12u);
    const int quadrants[] = {1, 0, 3, 2};
    const int lanes[] = {0, 2, 4};
    // Creatures are added quadrant by quadrant, three lanes each: index 7 is quadrants[2] = 3 and
    // lanes[1] = 2.
    for (size_t i = 0; i < 12; ++i) {
        const TileDef* tile = world->enemies()[i]->tile();
        EXPECT_EQ(tile->quadrant(), quadrants[i / 3]);
        EXPECT_EQ(tile->lane(), lanes[i % 3]);
        EXPECT_EQ(tile->tileIndex(), 0);
        EXPECT_EQ(world->enemies()[i]->enemyType(), ENEMY_MOANER);
    }
    // Every 20 s another 12, past the cap of random spawns; none in the wave's last 10 s.
    frames(framesFor(20));
    EXPECT_EQ(world->enemies().size(), 24u);
    frames(framesFor(20));
    EXPECT_EQ(world->enemies().size(), 36u);
    // Formations came at 5, 25 and 45 s. This step ends at about 59.7 s, still in wave 0, so the
    // unchanged count is not hidden by a new wave.
    frames(framesFor(14.5f));
    EXPECT_EQ(world->enemies().size(), 36u);
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_WAVE), 0);
}

TEST_F(BattleWaves, APalFromARandomWaveAlwaysEntersOnLane3) {
    // Point 16's first wave draws only the pal.
    startFight(16);
    frames(framesFor(5.1f));
    ASSERT_EQ(world->enemies().size(), 1u);
    EXPECT_EQ(world->enemies()[0]->enemyType(), ENEMY_PERCIVALS_PAL);
    EXPECT_EQ(world->enemies()[0]->tile()->lane(), 3);
    EXPECT_EQ(world->enemies()[0]->tile()->tileIndex(), 0);
}

TEST_F(BattleWaves, AFormationPointsAnArrowToEveryOtherQuadrantItEnters) {
    // Point 1's formation spans all four quadrants.
    startFight(1);
    // The view must rest on quadrant 2 before the first formation at 5 s, because notices are
    // dropped while the camera moves.
    world->_panToQuadrant(2, false);
    settleCamera();
    // Leaves the loop in the very frame of the spawn, while the notice timers still read their
    // full 10 s.
    while (world->enemies().empty())
        frames(1);
    ASSERT_EQ(world->arrows().size(), 3u);
    // The formation's order 1, 0, 3, 2 without the quadrant in view; arrows are made in that
    // order.
    const int others[] = {1, 0, 3};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(world->arrows()[i]->sprite()->rotation(), AppWorld::arrowAngle(2, others[i]));
        EXPECT_TRUE(world->arrows()[i]->movesWithCamera());
    }
    // From quadrant 2: 1 is up and right (45 + 14), 0 straight down the screen, 3 to the right.
    EXPECT_FLOAT_EQ(world->arrows()[0]->sprite()->rotation(), 59);
    EXPECT_FLOAT_EQ(world->arrows()[1]->sprite()->rotation(), 0);
    EXPECT_FLOAT_EQ(world->arrows()[2]->sprite()->rotation(), 90);
    // The quadrant in view gets its timer as well, although no arrow points to it.
    for (int q = 0; q < 4; ++q)
        EXPECT_FLOAT_EQ(world->quadrantNotificationTimer(q), 10) << q;
    // A pan away removes them.
    world->_panToQuadrant(0, false);
    frames(1);
    EXPECT_TRUE(world->arrows().empty());
}

TEST_F(BattleWaves, NoticesAreQuietForTheCurrentQuadrantWhileZoomedOutMovingOrRecent) {
    struct Case {
        const char* what;
        int lookAt;
        bool zoomOut;
        bool moving;
        size_t arrows;
        float timer;
    };
    // Point 0's first wave sends its creatures into quadrant 3 only.
    const Case cases[] = {
        {"another quadrant", 0, false, false, 1, 20},
        {"the current quadrant", 3, false, false, 0, 20},
        {"zoomed out", 0, true, false, 0, 0},
        {"camera moving", 0, false, true, 0, 0},
    };
    // The cases separate two outcomes: looking at the quadrant suppresses the arrow but still
    // starts its 20 s timer, while a zoomed-out or moving camera leaves the timer at 0, so a later
    // spawn can still give notice.
    for (const Case& c : cases) {
        startFight(0);
        world->_panToQuadrant(c.lookAt, false);
        settleCamera();
        if (c.zoomOut)
            world->_zoomTo(AppWorld::kZoomOverview);
        while (world->enemies().empty()) {
            // Starts a new pan whenever the last one has arrived, so the camera is under way at
            // the spawn. It swings between 0 and 1 and never rests on 3, so the rule for the
            // current quadrant cannot be what silences the notice.
            if (c.moving && !world->isCameraMoving())
                world->_panToQuadrant(world->currentQuadrant() == 0 ? 1 : 0, false);
            frames(1);
        }
        EXPECT_EQ(world->arrows().size(), c.arrows) << c.what;
        EXPECT_NEAR(world->quadrantNotificationTimer(3), c.timer, 0.02f) << c.what;
        engine::Director::instance().purge();
    }
}

TEST_F(BattleWaves, ANoticeBlocksTheNextOnesForItsTime) {
    startFight(0);
    world->_panToQuadrant(0, false);
    settleCamera();
    const std::vector<float> times = spawnTimes(world, framesFor(26.5f));
    ASSERT_EQ(times.size(), 4u);
    // 5 s: an arrow; 12 s and 19 s: the 20 s notice is still running; 26 s: it ran out at 25 s.
    size_t arrowsMade = 0;
    // Counts arrows among all the scene's elements, so an expired one that was still on stage
    // would show up as a second.
    for (const auto& element : world->elements())
        arrowsMade += dynamic_cast<EntityWaveArrow*>(element.get()) != nullptr;
    EXPECT_EQ(arrowsMade, 1u) << "the first arrow has lived its 4 s; only the 26 s one is left";
    // Measured from the recorded spawn: with times[3] at 26 s, half a second of the 20 has run and
    // 19.5 is left.
    EXPECT_NEAR(world->quadrantNotificationTimer(3), 20 - (26.5f - times[3]), 0.05f);
}

TEST_F(BattleWaves, EndlessWavesFollowTheirFormulas) {
    struct Case {
        int wave;
        int location;
        float rate;
        std::vector<std::pair<ENEMY_TYPE, float>> weights;
    };
    // The rates fit 7 - 0.2 * wave, not below 0.5, halved when the wave number divides by 3: wave
    // 10 gives 5, wave 15 gives 4 / 2 = 2, wave 33 gives 0.5 / 2 = 0.25. At location 0 the bat
    // weighs half the wave number (16.5 at 33) but three times that on waves 10, 30 and 40. A
    // creature of weight 0 keeps its entry, so wave 0 still lists three.
    const Case cases[] = {
        {0, 0, 3.5f, {{ENEMY_MOANER, 10}, {ENEMY_GIANT_VAMPIRE_BAT, 0}, {ENEMY_THING26, 0}}},
        {1, 0, 6.8f, {{ENEMY_MOANER, 10}, {ENEMY_GIANT_VAMPIRE_BAT, 0.5f}, {ENEMY_THING26, 1}}},
        {3, 0, 3.2f, {{ENEMY_MOANER, 10}, {ENEMY_GIANT_VAMPIRE_BAT, 1.5f}, {ENEMY_THING26, 3}}},
        {10, 0, 5, {{ENEMY_MOANER, 10}, {ENEMY_GIANT_VAMPIRE_BAT, 15}, {ENEMY_THING26, 20}}},
        {30, 0, 0.5f, {{ENEMY_MOANER, 10}, {ENEMY_GIANT_VAMPIRE_BAT, 45}, {ENEMY_THING26, 90}}},
        {40, 0, 0.5f, {{ENEMY_MOANER, 10}, {ENEMY_GIANT_VAMPIRE_BAT, 60}, {ENEMY_THING26, 120}}},
        {33, 0, 0.25f, {{ENEMY_MOANER, 10}, {ENEMY_GIANT_VAMPIRE_BAT, 16.5f}, {ENEMY_THING26, 66}}},
        {4,
         1,
         6.2f,
         {{ENEMY_MOANER, 10}, {ENEMY_GIANT_VAMPIRE_BAT, 6}, {ENEMY_MERFOLK, 8}, {ENEMY_GRIMLURK, 4}}},
        {5,
         2,
         6,
         {{ENEMY_MOANER, 10},
          {ENEMY_GIANT_VAMPIRE_BAT, 2.5f},
          {ENEMY_MERFOLK, 5},
          {ENEMY_COOLER_MONSTER, 10}}},
        {2, 3, 6.6f, {{ENEMY_MOANER, 10}, {ENEMY_GIANT_VAMPIRE_BAT, 3}, {ENEMY_THING26, 1}, {ENEMY_YETI, 1}}},
        {15, 4, 2, {{ENEMY_MOANER, 10}, {ENEMY_MERFOLK, 15}, {ENEMY_YETI, 45}, {ENEMY_PERCIVALS_PAL, 30}}},
    };
    const int hubs[] = {0, 4, 8, 12, 16};
    for (const Case& c : cases) {
        // The battle is opened but not played, so the list holds just the wave added here. The
        // wave number has to be stored first, as the formulas read it.
        start(hubs[c.location], GAME_MODE_ENDLESS);
        setNumber(CloudKey::NUMBER_GAME_WAVE, static_cast<float>(c.wave));
        world->_addEndlessWave();
        ASSERT_EQ(world->waves().size(), 1u);
        const WaveDef& wave = *world->waves()[0];
        EXPECT_FLOAT_EQ(wave.rate(), c.rate) << "wave " << c.wave;
        EXPECT_FLOAT_EQ(wave.duration(), 30);
        ASSERT_EQ(wave.enemies().size(), c.weights.size()) << "wave " << c.wave;
        for (size_t i = 0; i < c.weights.size(); ++i) {
            EXPECT_EQ(wave.enemies()[i], c.weights[i].first) << "wave " << c.wave << " entry " << i;
            EXPECT_FLOAT_EQ(wave.weights()[i], c.weights[i].second) << "wave " << c.wave << " entry " << i;
        }
        EXPECT_EQ(wave.quadrants(), (std::vector<int>{1, 3, 0, 2}));
        engine::Director::instance().purge();
    }
}

TEST_F(BattleWaves, AnEndlessFightNeverEndsWithItsWavesAndSpawnsToTheLastSecond) {
    startFight(4, GAME_MODE_ENDLESS);
    ASSERT_EQ(world->mode(), GAME_MODE_ENDLESS);
    EXPECT_FLOAT_EQ(world->spawnTimer(), 0.5f);
    // With waves of 30 s, 65 s lies 5 s into the third, whose number is 2.
    frames(framesFor(65));
    EXPECT_EQ(world->gameState(), AppWorld::STATE_FIGHT);
    EXPECT_FLOAT_EQ(number(CloudKey::NUMBER_GAME_WAVE), 2);
    // Wave 0 spawns every 3.5 s for its whole 30 s, wave 1 every 6.8 s.
    EXPECT_GE(world->enemiesSpawned(), 12);
}

TEST_F(BattleWaves, AStoredCreatureRecordComesBackOnItsTileAndABrokenOneIsRefused) {
    startFight(0);
    frames(framesFor(5.1f));
    ASSERT_EQ(world->enemies().size(), 1u);
    EntityEnemyBase* live = world->enemies()[0].get();
    TileDef* tile = live->tile();
    engine::Ref<engine::Array> record = live->snapshotRecord();

    // Adds a second creature of the same type and leaves the first in place; with the one from the
    // record the list goes from 1 to 3.
    EntityEnemyBase* copy = world->_readdEnemy(live, tile);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->enemyType(), live->enemyType());
    EntityEnemyBase* stored = world->_readdEnemyTypeString(record.get(), tile);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->enemyType(), ENEMY_MOANER);
    EXPECT_EQ(world->enemies().size(), 3u);
    // All three stand on the same tile, so creatures that are put back count in their lane like
    // spawned ones.
    EXPECT_FLOAT_EQ(
        Database::instance()->getQuadrant(tile->quadrant())->getLaneOfIndex(tile->lane())->enemyCount(), 3);

    auto shortRecord = engine::Array::create();
    shortRecord->add(engine::Value(0));
    EXPECT_EQ(world->_readdEnemyTypeString(shortRecord.get(), tile), nullptr);
    EXPECT_EQ(world->_readdEnemyTypeString(nullptr, tile), nullptr);
    // Both refusals, a record with a single value and a null one, must leave the list as it was,
    // not just return null.
    EXPECT_EQ(world->enemies().size(), 3u);
}
