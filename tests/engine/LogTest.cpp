// Log lines reuse one buffer from line to line: each line still arrives whole, whatever the
// lengths before it, and a sink that logs itself does not overwrite the line it is handed.
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Log, LinesArriveWholeAfterLongerAndShorterOnesAndFromASinkThatLogs) {
    std::vector<std::string> lines;
    std::string seenAfterNested;
    auto previous = engine::setLogSink([&](const std::string& line) {
        lines.push_back(line);
        if (line == "outer") {
            engine::log("nested %s", std::string(600, 'n').c_str());
            seenAfterNested = line;
        }
    });
    const std::string longText(1500, 'x');
    engine::log("long %s end", longText.c_str());
    engine::log("short %d", 7);
    engine::log("outer");
    engine::log("%s", "");
    engine::setLogSink(std::move(previous));

    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "long " + longText + " end");
    EXPECT_EQ(lines[1], "short 7");
    EXPECT_EQ(lines[2], "outer");
    EXPECT_EQ(lines[3], "nested " + std::string(600, 'n'));
    EXPECT_EQ(seenAfterNested, "outer");
    EXPECT_EQ(lines[4], "");
}
