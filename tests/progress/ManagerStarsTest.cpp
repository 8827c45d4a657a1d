// Stars per point of interest: totals, awards that only rise, sums.
#include "progress/ManagerStars.h"

#include <gtest/gtest.h>

namespace {

// Works on the one shared ManagerStars instance, so the stars are reset both before and after each
// test; counts only rise, and one left behind would make a later test's lower award return false.
class Stars : public ::testing::Test {
protected:
    void SetUp() override {
        stars = ManagerStars::instance();
        stars->resetStars();
    }
    void TearDown() override { stars->resetStars(); }

    ManagerStars* stars = nullptr;
};

} // namespace

TEST_F(Stars, FreshManagerHasNothingEarnedOfThirty) {
    EXPECT_EQ(stars->starsEarned(), 0);
    EXPECT_EQ(stars->starsTotal(), 30);
    EXPECT_EQ(stars->starsEarnedPercent(), 0);
    ASSERT_EQ(stars->saveDict()->size(), 20u);
    EXPECT_EQ(stars->saveDict()->entries().front().first, "Stars0");
    EXPECT_EQ(stars->saveDict()->entries().back().first, "Stars19");
}

// The loop runs past both ends of the twenty points: ids such as -3 and 24 also give 1 instead of
// failing. The five story points give 5 * 3 and the other fifteen 15 * 1, which makes the total of
// 30.
TEST_F(Stars, StoryChaptersGiveThreeAndEverythingElseOne) {
    for (int poi = -3; poi <= 24; ++poi) {
        const bool story = poi == 0 || poi == 4 || poi == 8 || poi == 12 || poi == 16;
        EXPECT_EQ(ManagerStars::getStarTotalForPOI(poi), story ? 3 : 1) << poi;
    }
}

TEST_F(Stars, CountsOnlyRise) {
    EXPECT_TRUE(stars->setStarsEarnedForPOI(0, 2));
    EXPECT_FALSE(stars->setStarsEarnedForPOI(0, 1));
    EXPECT_FALSE(stars->setStarsEarnedForPOI(0, 2));
    EXPECT_EQ(stars->getStarsEarnedForPOI(0), 2);
    EXPECT_TRUE(stars->setStarsEarnedForPOI(0, 3));
    EXPECT_EQ(stars->getStarsEarnedForPOI(0), 3);
}

// Point 5 has a total of one star yet keeps all 3 it is given. With 3 more at point 16 the sum is
// 6, and 6 of 30 is 20 percent.
TEST_F(Stars, AwardsAreNotCappedAndSumIntoThePercentage) {
    EXPECT_TRUE(stars->setStarsEarnedForPOI(5, 3));
    EXPECT_EQ(stars->getStarsEarnedForPOI(5), 3);
    EXPECT_TRUE(stars->setStarsEarnedForPOI(16, 3));
    EXPECT_EQ(stars->starsEarned(), 6);
    EXPECT_FLOAT_EQ(stars->starsEarnedPercent(), 20);
}

TEST_F(Stars, AnExplicitKeyNamesThePoint) {
    EXPECT_TRUE(stars->setStarsEarnedForPOI(-1, 1, "Stars7"));
    EXPECT_EQ(stars->getStarsEarnedForPOI(7), 1);
    EXPECT_EQ(stars->getStarsEarnedForPOI(-1, "Stars7"), 1);
    // "Stars99" is not among the twenty keys, so the award is refused, reads back as 0 and adds no
    // entry.
    EXPECT_FALSE(stars->setStarsEarnedForPOI(3, 1, "Stars99"));
    EXPECT_EQ(stars->getStarsEarnedForPOI(0, "Stars99"), 0);
    EXPECT_EQ(stars->saveDict()->size(), 20u);
}
