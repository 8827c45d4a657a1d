// The desktop host: messages as one JSON line in the log, only web addresses opened, the intro
// movie as one trip to the background, the version from the build.
#include "engine/sdl/SdlHost.h"
#include "CapturedLog.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class HostLog : public ::testing::Test {
protected:
    CapturedLog log;
    std::vector<std::string>& lines = log.lines;
};

} // namespace

TEST_F(HostLog, EachMessageIsOneJsonLine) {
    SdlHost host("1.2.3");
    host.sendMessage("QVXLogAppBackground", R"({"id":"game_action"})");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], R"({"message":"QVXLogAppBackground","parameters":{"id":"game_action"}})");
}

TEST(HostMessageLine, KeepsTheLineWholeWhateverTheText) {
    struct Case {
        const char* name;
        const char* parameters;
        const char* line;
    };
    const Case cases[] = {
        {"A", "{}", R"({"message":"A","parameters":{}})"},
        {"quote\"d", "{}", R"({"message":"quote\"d","parameters":{}})"},
        // Not an object, or spread over lines: carried as a string so the line stays one JSON value.
        {"B", "not json", R"({"message":"B","parameters":"not json"})"},
        {"C", "{\"a\":\n1}", R"({"message":"C","parameters":"{\"a\":\n1}"})"},
        {"D\x01", "", R"({"message":"D\u0001","parameters":""})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hostMessageLine(c.name, c.parameters), c.line) << c.name;
}

TEST_F(HostLog, OpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    SdlHost host("1.0", [&](const char* url) {
        opened.push_back(url);
        return 0;
    });
    for (const char* url : {"https://example.org/about", "http://example.org"})
        host.openURL(url);
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "https://", "https:///path",
          "http://exa mple.org", "HTTPS://example.org\n", "/usr/bin/xterm", ""})
        host.openURL(url);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/about", "http://example.org"}));
    size_t refused = 0;
    for (const std::string& line : lines)
        refused += line.starts_with("Host: refused to open ");
    EXPECT_EQ(refused, 9u);
}

TEST(SdlHost, AnswersVersionFocusAndTheMovieRequestOnce) {
    SdlHost host("0.1.0", [](const char*) { return 0; });
    EXPECT_EQ(host.packageVersion(), "0.1.0");
    EXPECT_TRUE(host.isAppOnTop());
    host.setAppOnTop(false);
    EXPECT_FALSE(host.isAppOnTop());
    EXPECT_FALSE(host.takeMovieRequest());
    host.playIntroMovie();
    EXPECT_TRUE(host.takeMovieRequest());
    EXPECT_FALSE(host.takeMovieRequest());
}
