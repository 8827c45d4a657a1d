// The damage roll and the per-location constants.
#include "ScreenFixture.h"
#include "definitions/ConstantsGame.h"
#include "definitions/ConstantsLevel.h"

#include <set>

namespace {

// Rolls damage thousands of times to check its spread, rounding and crit chance, then compares the
// per-location constants with a fixed table. The fixture sets luck to 0 and reseeds the generator
// before each roll test. Tests that need other luck write it to the value store before rolling.
class DamageRoll : public ScreenFixture {};

struct Roll {
    float amount;
    bool crit;
    bool chest;
};

// The dictionary holds the flags as numbers, so exactly 1 reads as true.
Roll roll(float base, float bonus, bool canCrit, float reduction, bool chest = false) {
    auto result = ConstantsGame::dictForDamage(base, bonus, canCrit, reduction, chest);
    return {result->get("amount").asFloat(), result->get("crit").asFloat() == 1.0f,
            result->get("chest").asFloat() == 1.0f};
}

} // namespace

TEST_F(DamageRoll, SpreadsTenPercentAroundBasePlusBonus) {
    std::set<float> amounts;
    // 6 + 4 = 10, and ten percent either way spans 9 to 11. The sets must match exactly, so there
    // must be enough draws for each amount to turn up.
    for (int n = 0; n < 5000; ++n)
        amounts.insert(roll(6, 4, false, 0).amount);
    EXPECT_EQ(amounts, (std::set<float>{9, 10, 11}));
}

TEST_F(DamageRoll, HalvedRollAlwaysRoundsToFive) {
    // The unrounded value lies in [4.5, 5.5); halves round away from zero.
    for (int n = 0; n < 5000; ++n)
        ASSERT_EQ(roll(10, 0, false, 0.5f).amount, 5);
}

TEST_F(DamageRoll, NoCritWithoutCanCritWhateverTheLuck) {
    TGCloud::instance()->setNumber("number_game_luck", 1000);
    for (int n = 0; n < 1000; ++n)
        ASSERT_FALSE(roll(10, 0, false, 0).crit);
}

TEST_F(DamageRoll, CritChanceIsLuckPlusTenOverFiveHundred) {
    struct Case {
        float luck;
        double chance;
    };
    // For luck 40 the chance is (40 + 10) / 500 = 0.10.
    for (const Case c : {Case{0, 0.02}, Case{40, 0.10}, Case{240, 0.50}}) {
        TGCloud::instance()->setNumber("number_game_luck", c.luck);
        int crits = 0;
        const int draws = 40000;
        for (int n = 0; n < draws; ++n)
            crits += roll(100, 0, true, 0).crit ? 1 : 0;
        // At chance 0.5 the standard deviation over 40000 draws is 0.0025, so the tolerance is
        // four deviations wide.
        EXPECT_NEAR(static_cast<double>(crits) / draws, c.chance, 0.01) << "luck " << c.luck;
    }
}

TEST_F(DamageRoll, CritMultipliesTheReducedAmountByOneAndAHalf) {
    TGCloud::instance()->setNumber("number_game_luck", 490); // every roll crits
    std::set<float> amounts;
    for (int n = 0; n < 5000; ++n) {
        const Roll r = roll(10, 0, true, 0.5f, true);
        ASSERT_TRUE(r.crit);
        ASSERT_TRUE(r.chest);
        // Seeing both 7 and 8 proves that rounding comes last: rounding first would give 5 × 1.5 =
        // 7.5 and a single amount.
        amounts.insert(r.amount);
    }
    // [4.5, 5.5) × 1.5 = [6.75, 8.25)
    EXPECT_EQ(amounts, (std::set<float>{7, 8}));
}

TEST(ConstantsGame, FixedNumbers) {
    EXPECT_EQ(ConstantsGame::getTimeForLevel(0), 60);
    EXPECT_EQ(ConstantsGame::getTimeForLevel(19), 60);
    EXPECT_EQ(ConstantsGame::zoomDefault(), ConstantsGame::zoomIn());
}

TEST(ConstantsLevel, NamesPrefixesAndDropRangesByLocation) {
    struct Case {
        int level;
        const char* name;
        const char* prefix;
        DropRange drops;
    };
    // Level 5 has a name and prefix but no drops; levels outside 0 to 5 give empty strings.
    const Case cases[] = {
        {0, "THE ODDITY BARN", "l1", {1, 3}},
        {1, "THE ARCADE", "l4", {2, 5}},
        {2, "LATESHIFT", "l3", {3, 6}},
        {3, "HARVESTIDE SUPERSTORE", "l2", {4, 8}},
        {4, "HALL OF ECHOES", "l5", {5, 10}},
        {5, "error", "l1", {0, 0}},
        {6, "", "", {0, 0}},
        {-1, "", "", {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConstantsLevel::levelName(c.level), c.name) << c.level;
        EXPECT_EQ(ConstantsLevel::levelPrefix(c.level), c.prefix) << c.level;
        for (int mode : {2, 3, 4})
            EXPECT_EQ(ConstantsLevel::dropRangeForLevel(c.level, mode), c.drops) << c.level;
    }
}
