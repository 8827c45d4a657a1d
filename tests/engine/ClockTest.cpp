// The manual and the system clock.
#include "engine/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

using engine::ManualClock;
using engine::SystemClock;

// Checks that the manual clock moves only by positive advances, and the system clock against
// std::time. Wall seconds are whole: advancing 2.5 from 1,800,000,000 gives 1,800,000,002.
TEST(ManualClock, MovesOnlyForwardAndOnlyWhenAdvanced) {
    ManualClock clock;
    EXPECT_EQ(clock.now(), 0.0);
    EXPECT_EQ(clock.wallSeconds(), 0);
    clock.advance(1.0 / 60.0);
    clock.advance(-5.0); // ignored: the clock is monotonic
    EXPECT_DOUBLE_EQ(clock.now(), 1.0 / 60.0);
    clock.setWallSeconds(1'800'000'000);
    EXPECT_EQ(clock.wallSeconds(), 1'800'000'000);
    clock.advance(2.5);
    EXPECT_EQ(clock.wallSeconds(), 1'800'000'002);
    EXPECT_DOUBLE_EQ(clock.now(), 1.0 / 60.0 + 2.5);
}

TEST(SystemClock, IsMonotonicAndTellsTheWallTime) {
    SystemClock clock;
    double earlier = clock.now();
    EXPECT_LE(earlier, clock.now());
    int64_t wall = clock.wallSeconds();
    // One second of slack, because the two readings may fall on either side of a second boundary.
    EXPECT_LE(std::llabs(wall - static_cast<int64_t>(std::time(nullptr))), 1);
}
