// The desktop game's command line: sizes, modes and the combinations that cannot work.
#include "host/desktop/DesktopOptions.h"

#include "definitions/GameTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Runs the parser on the words after the program's name and returns its result unchanged, so an
// empty optional means the line was refused. A caller that passes errorOut gets the message too.
std::optional<DesktopOptions> parse(std::vector<const char*> arguments, std::string* errorOut = nullptr) {
    std::string error;
    auto options = parseDesktopOptions(arguments, error);
    // The copy is made on success as well as failure, so a string reused for several calls holds
    // only the latest call's message.
    if (errorOut)
        *errorOut = error;
    return options;
}

} // namespace

TEST(DesktopOptions, DefaultsToAWindowOfTheLargeConfiguration) {
    auto options = parse({});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->width, 1280);
    EXPECT_EQ(options->height, 720);
    EXPECT_EQ(options->mode, DesktopMode::Window);
    // Zero stands for no --frames given. It cannot be typed in, since "--frames 0" is among the
    // refused lines below.
    EXPECT_EQ(options->frames, 0);
    EXPECT_FALSE(options->seed);
}

// The options are chosen to be valid together: --offscreen comes with --frames, and --mode and
// --trace come with --battle. --headless is left out because it is refused beside --screenshot.
TEST(DesktopOptions, ReadsEveryOption) {
    auto options =
        parse({"--size",     "1280x800",  "--offscreen", "--frames", "30",       "--screenshot", "x.png",
               "--seed",     "42",        "--data",      "/tmp/d",   "--assets", "/tmp/a",       "--sheets",
               "--entities", "--touches", "t.txt",       "--battle", "19",       "--mode",       "endless",
               "--report",   "--trace",   "camera",      "--scene",  "perks"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->width, 1280);
    // The width asked for equals the default, so it is the height, 800 against 720, that shows
    // --size was read.
    EXPECT_EQ(options->height, 800);
    EXPECT_EQ(options->mode, DesktopMode::Offscreen);
    EXPECT_EQ(options->frames, 30);
    EXPECT_EQ(options->screenshot, "x.png");
    EXPECT_EQ(options->seed, 42u);
    EXPECT_EQ(options->dataDir, "/tmp/d");
    EXPECT_EQ(options->assetsDir, "/tmp/a");
    EXPECT_TRUE(options->sheets);
    EXPECT_TRUE(options->entities);
    EXPECT_EQ(options->touches, "t.txt");
    EXPECT_EQ(options->battle, 19);
    EXPECT_EQ(options->battleMode, GAME_MODE_ENDLESS);
    EXPECT_TRUE(options->report);
    EXPECT_TRUE(options->traceCamera);
    EXPECT_EQ(options->scene, "perks");
}

TEST(DesktopOptions, RejectsMistakesWithAMessageNamingTheOption) {
    struct Case {
        std::vector<const char*> arguments;
        // A piece of text the message must contain, not the whole message. It is usually the
        // option, but "PNG" for a wrong picture ending and "extra" for a stray word.
        const char* mentioned;
    };
    // Some cases fail on the value and others only on what is absent beside them. "--battle 20" is
    // out of range while 0 and 19 are accepted in other tests; "--trace camera" is fine with a
    // battle and refused alone.
    const Case cases[] = {
        {{"--size", "1280"}, "--size"},
        {{"--size", "0x720"}, "--size"},
        {{"--size", "-5x720"}, "--size"},
        {{"--size", "99999x720"}, "--size"},
        {{"--size", "12a0x720"}, "--size"},
        {{"--size"}, "--size"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--seed", "-1"}, "--seed"},
        {{"--offscreen"}, "--offscreen"},
        {{"--headless"}, "--headless"},
        {{"--headless", "--frames", "3", "--screenshot", "a.png"}, "--screenshot"},
        {{"--screenshot", "a.png"}, "--screenshot"},
        {{"--fullscreen"}, "--fullscreen"},
        {{"--battle", "20"}, "--battle"},
        {{"--battle", "-1"}, "--battle"},
        {{"--battle"}, "--battle"},
        {{"--scene", "menu"}, "--scene"},
        {{"--scene"}, "--scene"},
        {{"--battle", "4", "--mode", "arcade"}, "--mode"},
        {{"--mode", "story"}, "--mode"},
        {{"--battle", "4", "--trace", "zoom"}, "--trace"},
        {{"--trace", "camera"}, "--trace"},
        {{"--touches"}, "--touches"},
        {{"--offscreen", "--frames", "3", "--screenshot", "shot.jpg"}, "PNG"},
        {{"--offscreen", "--frames", "3", "--screenshot=shot"}, "PNG"},
        {{"--log"}, "--log"},
        {{"--log="}, "--log"},
        {{"--sheets=yes"}, "--sheets"},
        {{"--sheets", "extra"}, "extra"},
        {{"--size=12"}, "--size"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Several cases share a first word, so this label alone may not tell which one failed.
        // Indexing it requires every case to hold at least one argument.
        EXPECT_FALSE(parse(c.arguments, &error)) << c.arguments[0];
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    }
}

// "--opt=value" reads as "--opt value", also for a value holding '=' or for the script to play.
TEST(DesktopOptions, ValuesMayFollowAnEqualsSign) {
    // Only the first '=' separates option from value: "--screenshot=a=b.png" gives the value
    // "a=b.png".
    auto options = parse({"--size=480x320", "--offscreen", "--frames=5", "--screenshot=a=b.png", "--log=-",
                          "--verbose", "--overlay", "--battle=4", "--mode=endless"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->width, 480);
    EXPECT_EQ(options->height, 320);
    EXPECT_EQ(options->frames, 5);
    EXPECT_EQ(options->screenshot, "a=b.png");
    EXPECT_EQ(options->logFile, "-");
    EXPECT_TRUE(options->verbose);
    EXPECT_TRUE(options->overlay);
    EXPECT_EQ(options->battle, 4);
    EXPECT_EQ(options->battleMode, GAME_MODE_ENDLESS);

    std::string error;
    std::vector<const char*> script = {"--touches=/no/such/script.txt"};
    // Called directly because the helper only reaches parseDesktopOptions, which accepts "t.txt"
    // above without this test creating it. Here a script that cannot be found fails the whole
    // command line.
    EXPECT_FALSE(parseDesktopCommandLine(script, error));
    EXPECT_NE(error.find("/no/such/script.txt"), std::string::npos) << error;
}

TEST(DesktopOptions, HelpListsEveryOption) {
    auto options = parse({"--help"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->help);
    // This list is kept by hand, so a new option has to be added here to be checked. The comma in
    // "-h," matters: a bare "-h" would also be found inside "--help" and "--headless".
    for (const char* option :
         {"--size",    "--offscreen", "--headless", "--frames",   "--screenshot", "--seed",
          "--data",    "--assets",    "--sheets",   "--entities", "--touches",    "--battle",
          "--mode",    "--report",    "--trace",    "--scene",    "--help",       "-h,",
          "--version", "--verbose",   "--log",      "--overlay"})
        EXPECT_NE(desktopUsage().find(option), std::string::npos) << option;
}

TEST(DesktopOptions, DataFolderFollowsXdgThenHome) {
    // The environment belongs to the whole process, so the old values are put back at the end.
    // They are copied into strings because setenv may invalidate the pointer getenv returned.
    std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    setenv("HOME", "/home/player", 1);
    // The checks here are EXPECT and not ASSERT: an ASSERT that failed would return before the
    // variables are restored.
    EXPECT_EQ(defaultDataDir(), "/srv/data/fenceline");
    // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(defaultDataDir(), "/home/player/.local/share/fenceline");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultDataDir(), "/home/player/.local/share/fenceline");
    // An empty saved string stands for both an unset and an empty variable, and either is restored
    // as unset.
    if (savedXdg.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
}

// --- Traces for writing touch scripts -------------------------------------------------------------

TEST(DesktopOptions, TraceMayBeGivenOncePerKindAndOnlyWithABattle) {
    // Repeated --trace options add up instead of the last one winning, in both spellings. Battle 0
    // also has to count as a battle given, not as none.
    auto options = parse({"--battle", "0", "--trace", "drops", "--trace=health"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->traceDrops);
    EXPECT_TRUE(options->traceHealth);
    EXPECT_FALSE(options->traceCamera);

    std::string error;
    EXPECT_FALSE(parse({"--trace", "drops"}, &error));
    // The message names the missing option, while the list of mistakes looks for --trace in a line
    // of the same kind.
    EXPECT_NE(error.find("--battle"), std::string::npos) << error;
    // With a battle present, only the unknown kind is left to refuse, and the message must repeat
    // that word.
    EXPECT_FALSE(parse({"--battle", "0", "--trace", "coins"}, &error));
    EXPECT_NE(error.find("coins"), std::string::npos) << error;
}
