// The log-capture helper every test uses: a capture that ends early (an ASSERT returning from the
// test body) or nests inside another must hand the log back to whoever had it before.
#include "CapturedLog.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CapturedLog, HandsTheLogBackWhenItEndsEarlyOrStops) {
    CapturedLog outer;
    [] {
        CapturedLog inner;
        engine::log("inner %d", 1);
        if (inner.contains("inner 1"))
            return; // as a failed ASSERT leaves the test body
        engine::log("never");
    }();
    engine::log("after the early return");
    {
        CapturedLog stopped;
        engine::log("stopped %d", 2);
        stopped.stop();
        stopped.stop(); // twice is harmless
        engine::log("after stop");
        EXPECT_EQ(stopped.lines, (std::vector<std::string>{"stopped 2"}));
    }
    engine::log("after the scope");
    EXPECT_EQ(outer.lines,
              (std::vector<std::string>{"after the early return", "after stop", "after the scope"}));
}
