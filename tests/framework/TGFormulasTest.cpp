// The seedable generator, the integer draw and its ends, weighted draws and the distance formulas.
#include "framework/TGFormulas.h"
#include "framework/ConstantsApp.h"
#include "framework/TGUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>

// Checks the game's random numbers and the weighted picks and geometry built on them. The
// generator is one shared state behind static calls, so a test whose result depends on a draw
// seeds it first. Weighted picks take their chance from that same generator, which lets a test
// seed, look at the next draw, seed again and predict the pick. The rectangle scaling test also
// changes shared state, the graphics type.
TEST(TGFormulas, GeneratorMatchesTheDrand48FamilyForTheSameSeed) {
    // The C library's own lrand48 is the reference for "the same family"; the game never calls it.
    for (long seed : {0L, 1L, 12345L, 0x7FFFFFFFL}) {
        // The two generators keep separate states, so both are seeded here and then advance one
        // draw each per turn. lrand48 gives 31 bits, and dividing by 2^31 maps them to 0 up to
        // just below 1.
        srand48(seed);
        TGFormulas::seed(static_cast<uint64_t>(seed));
        for (int i = 0; i < 100; ++i)
            ASSERT_DOUBLE_EQ(TGFormulas::randomDouble(), lrand48() / 2147483648.0) << "seed " << seed;
    }
}

TEST(TGFormulas, SeedingRepeatsARunExactly) {
    TGFormulas::seed(99);
    std::array<double, 8> first{};
    for (double& value : first)
        value = TGFormulas::randomDouble();
    TGFormulas::seed(99);
    for (double value : first)
        EXPECT_EQ(TGFormulas::randomDouble(), value);
}

TEST(TGFormulas, FixedSeedSurvivesTheClockSeeding) {
    // This half has to run before fixSeed: with no fixed seed, seeding from the clock value 1000
    // equals seed(1000). Once 42 is fixed, the same call changes nothing and the first draw is
    // still that of seed 42.
    TGFormulas::seedFromClock(1000);
    double fromClock = TGFormulas::randomDouble();
    TGFormulas::seed(1000);
    EXPECT_EQ(TGFormulas::randomDouble(), fromClock);

    TGFormulas::fixSeed(42);
    TGFormulas::seedFromClock(1000); // the loading scene starting must not undo a fixed seed
    double fixed = TGFormulas::randomDouble();
    TGFormulas::seed(42);
    EXPECT_EQ(TGFormulas::randomDouble(), fixed);
}

TEST(TGFormulas, RandomDoubleStaysInTheHalfOpenUnitInterval) {
    TGFormulas::seed(7);
    for (int i = 0; i < 100000; ++i) {
        double r = TGFormulas::randomDouble();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(TGFormulas, IntegerDrawGivesItsEndsHalfTheChance) {
    TGFormulas::seed(2024);
    std::map<int, int> counts;
    constexpr int kDraws = 40000;
    // The maximum comes first, the minimum second. The expected shares are those of rounding 1 +
    // 2r: r below 0.25 gives 1, the middle half gives 2, the rest gives 3.
    for (int i = 0; i < kDraws; ++i)
        ++counts[TGFormulas::randomNumberWithMax(3, 1)];
    // Has to come before the shares are read, because operator[] on the map would insert a missing
    // value and hide it. Exactly three keys also means nothing outside 1 to 3 was drawn.
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_NEAR(counts[1] / double(kDraws), 0.25, 0.015);
    EXPECT_NEAR(counts[2] / double(kDraws), 0.50, 0.015);
    EXPECT_NEAR(counts[3] / double(kDraws), 0.25, 0.015);
    EXPECT_EQ(TGFormulas::randomNumberWithMax(4, 4), 4);
}

TEST(TGFormulas, RectangleContainmentIncludesTheEdges) {
    // Position and size, not two corners: the rectangle spans x 10 to 40 and y 20 to 60, so (40,
    // 60) is its far corner and still counts as inside.
    engine::Rect r = engine::makeRect(10, 20, 30, 40);
    struct Case {
        float x, y;
        bool inside;
    };
    for (Case c : {Case{10, 20, true}, Case{40, 60, true}, Case{25, 30, true}, Case{9.99f, 30, false},
                   Case{25, 60.01f, false}})
        EXPECT_EQ(TGFormulas::rectangleContainsPoint(TGPointMath::makeX(c.x, c.y, 0), r), c.inside)
            << c.x << "," << c.y;
}

TEST(TGFormulas, SpatialDistanceCountsHeightAndTruncates) {
    // Height counts despite the name: the root of 9 + 24.01 + 144 is 13.3, cut to 13. Without z it
    // would be 5.
    EXPECT_EQ(
        TGFormulas::getDistBetweenPoints2D(TGPointMath::makeX(0, 0, 0), TGPointMath::makeX(3, 4.9f, 12)), 13);
    // An exact 13 must not slip to 12 through a rounding error before the cut.
    EXPECT_EQ(TGFormulas::getDistBetweenPoints2D(TGPointMath::makeX(0, 0, 0), TGPointMath::makeX(3, 4, 12)),
              13);
    EXPECT_DOUBLE_EQ(TGFormulas::getAngleBetweenPoint(TGPointMath::zero(), TGPointMath::makeX(-1, 0, 0)),
                     180.0);
}

TEST(TGUtils, WeightedDrawNeverPicksAZeroWeight) {
    auto d = engine::Dictionary::create();
    TGUtils::addWeightToDictionary(*d, 1, 0);
    TGUtils::addWeightToDictionary(*d, 2, 5);
    TGFormulas::seed(1);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(TGUtils::getWeightFromDictionary(*d), 2);
}

TEST(TGUtils, WeightedDrawNeverFallsOffTheEndByRounding) {
    // 1 + 0.99999994 sums to 2 in single precision, so a draw just below 2 is left over after both
    // weights; it belongs to the last weight, not to type 0, which is not even a candidate here.
    auto d = engine::Dictionary::create();
    TGUtils::addWeightToDictionary(*d, 5, 1);
    // The largest float below 1. The true sum lies halfway between two floats and rounds up to 2,
    // so the scaled draw, about 1.99999994, can use up both weights.
    TGUtils::addWeightToDictionary(*d, 7, 0.99999994f);
    TGFormulas::seed(34469077); // its first draw is 0.99999997
    EXPECT_EQ(TGUtils::getWeightFromDictionary(*d), 7);
}

TEST(TGUtils, WeightedDrawOfNothingIsZero) {
    auto empty = engine::Dictionary::create();
    // Keys may themselves be 0, so a caller cannot tell this result from a real pick of key 0.
    EXPECT_EQ(TGUtils::getWeightFromDictionary(*empty), 0);
    auto zeros = engine::Dictionary::create();
    TGUtils::addWeightToDictionary(*zeros, 4, 0);
    TGUtils::addWeightToDictionary(*zeros, 7, 0);
    EXPECT_EQ(TGUtils::getWeightFromDictionary(*zeros), 0);
}

TEST(TGUtils, WeightedDrawWalksKeysInInsertionOrder) {
    // With the generator's first draw known, the bucket it falls into depends on the key order only.
    TGFormulas::seed(5);
    double r = TGFormulas::randomDouble();
    auto forward = engine::Dictionary::create();
    TGUtils::addWeightToDictionary(*forward, 9, 1);
    TGUtils::addWeightToDictionary(*forward, 3, 1);
    auto backward = engine::Dictionary::create();
    TGUtils::addWeightToDictionary(*backward, 3, 1);
    TGUtils::addWeightToDictionary(*backward, 9, 1);
    // Rewinds the generator so the pick uses the same r that was read above. The weights total 2,
    // so r * 2 below 1 lands on the first key added, and the two dictionaries must answer with
    // opposite keys.
    TGFormulas::seed(5);
    EXPECT_EQ(TGUtils::getWeightFromDictionary(*forward), r * 2 < 1 ? 9 : 3);
    TGFormulas::seed(5);
    EXPECT_EQ(TGUtils::getWeightFromDictionary(*backward), r * 2 < 1 ? 3 : 9);
}

TEST(TGUtils, WeightedDrawFollowsTheWeights) {
    auto d = engine::Dictionary::create();
    TGUtils::addWeightToDictionary(*d, 0, 1);
    TGUtils::addWeightToDictionary(*d, 1, 3);
    TGUtils::addWeightToDictionary(*d, 0, 1); // replaces in place, keeps the first position
    ASSERT_EQ(d->size(), 2u);
    TGFormulas::seed(11);
    int ones = 0;
    for (int i = 0; i < 20000; ++i)
        ones += TGUtils::getWeightFromDictionary(*d) == 1;
    // 3 of 4 parts. Had the repeated key added up its weights, the share would be 3 of 5, or 0.6,
    // far outside the tolerance.
    EXPECT_NEAR(ones / 20000.0, 0.75, 0.015);
}

TEST(TGUtils, ScaledRectanglesFollowTheScaleConstant) {
    GRAPHICS_TYPE saved = ConstantsApp::graphicsType();
    engine::Rect r = engine::makeRect(10, 20, 30, 40);
    ConstantsApp::setGraphicsType(2, 480, 320);
    EXPECT_EQ(TGUtils::getScaledRect(r), r);
    ConstantsApp::setGraphicsType(3, 1280, 720);
    EXPECT_EQ(TGUtils::getScaledRect(r), engine::makeRect(20, 40, 60, 80));
    // Tiles scale only their size: the origin stays at 10, 20 while 30 x 40 becomes 60 x 80.
    EXPECT_EQ(TGUtils::getTileScaledRect(r), engine::makeRect(10, 20, 60, 80));
    ConstantsApp::setGraphicsType(4, 1920, 1080);
    EXPECT_EQ(TGUtils::getScaledRect(r), engine::makeRect(40, 80, 120, 160));
    ConstantsApp::setGraphicsType(saved, 0, 0);
}

TEST(TGUtils, UpperCaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(TGUtils::stringToUpper("Wave 3: go!"), "WAVE 3: GO!");
    // Bytes above the ASCII range pass through unchanged, so UTF-8 text stays intact. The hex
    // escape ends at z only because z is no hex digit; a letter from a to f there would become
    // part of the escape.
    EXPECT_EQ(TGUtils::stringToUpper("\xC3\xA7z"), "\xC3\xA7Z");
}
