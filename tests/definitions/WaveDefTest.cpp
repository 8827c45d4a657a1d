// Weighted draws, quadrant draws and formations of a wave, and the wave lists' rules.
#include "definitions/WaveDef.h"
#include "ScreenFixture.h"
#include "definitions/LevelWaves.h"
#include "definitions/QuadrantDef.h"

#include <set>

namespace {

// Checks how a wave chooses what to spawn and where, then holds the built-in wave lists to the
// same rules. Hand-built WaveDef objects cover the two ways of filling a wave: weighted enemies
// with a quadrant list, or formations that bring their own quadrants and lanes. The later tests
// fetch finished lists through LevelWaves::wavesForPOI and walk each wave's quadrants, enemies and
// patterns.
class WaveDefTest : public ScreenFixture {};

} // namespace

TEST_F(WaveDefTest, WeightedDrawFollowsTheRunningSumStrictly) {
    WaveDef wave(4, 60);
    // The running sums are 20, 30 and 31, and a draw takes the first enemy whose sum is greater
    // than r. So 19.999 still gives the moaner, while exactly 20 moves on to the bat and exactly
    // 30 to the merfolk.
    wave.addEnemy(ENEMY_MOANER, 20);
    wave.addEnemy(ENEMY_GIANT_VAMPIRE_BAT, 10);
    wave.addEnemy(ENEMY_MERFOLK, 1);
    EXPECT_EQ(wave.totalWeight(), 31);
    struct Case {
        double r;
        ENEMY_TYPE expected;
    };
    for (const Case c :
         {Case{0, ENEMY_MOANER}, Case{19.999, ENEMY_MOANER}, Case{20, ENEMY_GIANT_VAMPIRE_BAT},
          Case{29.999, ENEMY_GIANT_VAMPIRE_BAT}, Case{30, ENEMY_MERFOLK}, Case{30.999, ENEMY_MERFOLK}})
        EXPECT_EQ(wave.enemyForDraw(c.r), c.expected) << "r = " << c.r;
}

TEST_F(WaveDefTest, ZeroWeightIsNeverDrawn) {
    WaveDef wave(1, 10);
    wave.addEnemy(ENEMY_YETI, 0);
    wave.addEnemy(ENEMY_GRIMLURK, 5);
    // At r = 0 the yeti's running sum is also 0, and 0 is not greater than 0, so the draw passes
    // on to the grimlurk. A "greater or equal" test would let the yeti through here.
    EXPECT_EQ(wave.enemyForDraw(0), ENEMY_GRIMLURK);
    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ(wave.getRandomEnemy(), ENEMY_GRIMLURK);
}

TEST_F(WaveDefTest, DrawsFromAWaveWithoutWeightsStaySafe) {
    WaveDef empty(1, 10);
    EXPECT_EQ(empty.getRandomEnemy(), ENEMY_MOANER);
    EXPECT_EQ(empty.getRandomQuadrant(), 0);
    WaveDef zero(1, 10);
    zero.addEnemy(ENEMY_THING26, 0);
    EXPECT_EQ(zero.getRandomEnemy(), ENEMY_THING26);
}

TEST_F(WaveDefTest, RandomQuadrantComesFromTheList) {
    WaveDef wave(1, 10);
    for (int q : {3, 2, 1, 0})
        wave.addQuadrant(q);
    std::set<int> seen;
    // With four equally likely quadrants, the chance that 1000 draws miss one is about 4 ×
    // 0.75^1000, so this does not fail by bad luck.
    for (int n = 0; n < 1000; ++n)
        seen.insert(wave.getRandomQuadrant());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));

    WaveDef single(1, 10);
    single.addQuadrant(2);
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ(single.getRandomQuadrant(), 2);
}

TEST_F(WaveDefTest, FormationsReplaceTheQuadrantListWithTheLastOnes) {
    WaveDef wave(10, 60);
    wave.addQuadrant(0);
    wave.addQuadrant(1);
    EXPECT_FALSE(wave.hasPattern());
    wave.addEnemy(ENEMY_MOANER, {3}, {1, 3});
    EXPECT_EQ(wave.quadrants(), (std::vector<int>{3}));
    // Patterns add up while the wave's quadrant list is replaced: {0, 1} became {3} and now
    // becomes {2, 1}. The first pattern keeps its own {3}, so earlier formations are unaffected.
    wave.addEnemy(ENEMY_GIANT_VAMPIRE_BAT, {2, 1}, {0, 2, 4});
    EXPECT_TRUE(wave.hasPattern());
    EXPECT_EQ(wave.quadrants(), (std::vector<int>{2, 1}));
    ASSERT_EQ(wave.patterns().size(), 2u);
    EXPECT_EQ(wave.patterns()[0]->quadrants(), (std::vector<int>{3}));
    EXPECT_EQ(wave.patterns()[1]->lanes(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(wave.patterns()[1]->enemyType(), ENEMY_GIANT_VAMPIRE_BAT);
}

TEST_F(WaveDefTest, EveryWaveListCanBePlayed) {
    for (int poi = 0; poi < WORLD_MAP_POI_COUNT; ++poi) {
        const auto waves = LevelWaves::wavesForPOI(poi);
        ASSERT_FALSE(waves.empty()) << "poi " << poi;
        for (const auto& wave : waves) {
            EXPECT_GT(wave->rate(), 0) << "poi " << poi;
            EXPECT_GT(wave->duration(), 0) << "poi " << poi;
            EXPECT_FALSE(wave->quadrants().empty()) << "poi " << poi;
            for (int q : wave->quadrants())
                EXPECT_TRUE(q >= 0 && q < QUADRANT_COUNT) << "poi " << poi;
            // A wave spawns by weight or by formation, never neither.
            EXPECT_TRUE(wave->hasPattern() || wave->totalWeight() > 0) << "poi " << poi;
            for (ENEMY_TYPE type : wave->enemies())
                EXPECT_TRUE(type >= 0 && type < ENEMY_TYPE_COUNT);
            for (const auto& pattern : wave->patterns()) {
                EXPECT_FALSE(pattern->lanes().empty());
                for (int lane : pattern->lanes())
                    EXPECT_TRUE(lane >= 0 && lane < QuadrantDef::lanesTotal()) << "poi " << poi;
            }
        }
    }
    // The points run from 0 to 19 here; a number on either side gives an empty list instead of
    // failing.
    EXPECT_TRUE(LevelWaves::wavesForPOI(20).empty());
    EXPECT_TRUE(LevelWaves::wavesForPOI(-1).empty());
}

TEST_F(WaveDefTest, SneezeChallengeRatesFollowTheSneezingPowderCooldown) {
    std::vector<float> rates;
    // Point 5 is also where WeaponDefTest expects the sneezing powder to cool down in 10 instead
    // of 35, so a change to one calls for a look at the other.
    for (const auto& wave : LevelWaves::wavesForPOI(5))
        rates.push_back(wave->rate());
    EXPECT_EQ(rates, (std::vector<float>{2.5f, 2.5f, 2, 2, 1.5f}));
}

TEST_F(WaveDefTest, RepeatedWavesShareOneDefinition) {
    const auto lateshift = LevelWaves::wavesForPOI(10);
    ASSERT_EQ(lateshift.size(), 3u);
    // The elements are pointers, so equality means the very same WaveDef object: changing it
    // through one entry would change the repeat as well.
    EXPECT_EQ(lateshift[0], lateshift[1]);
    EXPECT_EQ(lateshift[0]->patterns().size(), 2u);
    const auto harvestide = LevelWaves::wavesForPOI(15);
    ASSERT_EQ(harvestide.size(), 4u);
    EXPECT_EQ(harvestide[1], harvestide[2]);
    EXPECT_FALSE(harvestide[0] == harvestide[1]);
}
