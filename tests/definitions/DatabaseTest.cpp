// The registry's scale modifier rule.
#include "definitions/Database.h"

#include <gtest/gtest.h>

// Checks the step in the scale modifier from both sides: width 1279 still gives 1.0, width 1280
// already 1.2.
TEST(Database, ScreensFrom1280PointsWideUseTheLargerScaleModifier) {
    EXPECT_EQ(Database::scaleModForScreenWidth(480), 1.0f);
    EXPECT_EQ(Database::scaleModForScreenWidth(1279), 1.0f);
    EXPECT_EQ(Database::scaleModForScreenWidth(1280), 1.2f);
    EXPECT_EQ(Database::scaleModForScreenWidth(1920), 1.2f);
}
