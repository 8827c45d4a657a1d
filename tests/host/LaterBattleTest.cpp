// A battle played later in one process plays as the same battle played first: the desktop game
// started twice in this process (as an app whose activity is made again while the process lives),
// each time from an empty data folder, the autoplayed battle of point 9 with the same seed gives
// the digests and the report of the first game and of a fresh program. A later game used to keep
// the map of the first and take the start-up's scale modifier, so its sizes differed at once; a
// later game on a screen of another size kept the first screen's map.
#include "ParsedJson.h"
#include "TestFiles.h"

#include "engine/Services.h"
#include "host/desktop/DesktopAutoplay.h"
#include "host/desktop/DesktopGame.h"
#include "host/desktop/DesktopOptions.h"
#include "scenes/AppDelegate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testfiles::withoutWallTime;

constexpr const char* kBattle = "--headless --autoplay --battle 9 --seed 5 --digest-every 60 --report";
constexpr const char* kArguments = "--headless --autoplay --battle 9 --seed 5 --size 1280x720 "
                                   "--digest-every 60 --report";

struct Played {
    int frames = 0;
    std::vector<std::pair<int, uint64_t>> digests;
    std::string report; // without wallSeconds
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> list;
    for (std::string word; in >> word;)
        list.push_back(word);
    return list;
}

// The game run in this process as the program runs it, to the player's end.
Played playHere(const std::string& dataDir, const std::string& commandLine = kArguments) {
    std::vector<std::string> arguments = words(commandLine);
    arguments.emplace_back("--data");
    arguments.push_back(dataDir);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    std::string error;
    std::optional<DesktopOptions> options = parseDesktopOptions(argv, error);
    EXPECT_TRUE(options) << error;
    Played played;
    if (!options)
        return played;
    options->assetsDir = std::string(FENCELINE_BINARY_DIR) + "/assets";
    {
        DesktopGame game(*options);
        EXPECT_TRUE(game.start());
        while (!game.autoplay()->finished() && game.framesRun() < kAutoplayFrameCap && game.step()) {
        }
        game.finish();
        played.frames = game.framesRun();
        played.digests = game.autoplay()->digests();
        played.report = withoutWallTime(game.report()->document());
    }
    AppDelegate::resetForTesting();
    engine::Services::reset();
    return played;
}

// The same options run as a program of its own: its digests (from its log) and report.
Played playFresh(const std::string& dataDir, const std::string& options) {
    Played played;
    std::string output, errors;
    EXPECT_EQ(testfiles::runFenceline(options + " --data " + dataDir, &output, &errors), 0) << errors;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string word, hex;
        int frame = 0;
        if (fields >> word >> frame >> hex && word == "digest")
            played.digests.emplace_back(frame, std::stoull(hex, nullptr, 16));
    }
    played.report = withoutWallTime(output);
    return played;
}

// A battle with digests, played to its end.
void expectPlayedToTheEnd(const Played& played) {
    ASSERT_FALSE(played.digests.empty());
    testfiles::Json report(played.report);
    ASSERT_TRUE(report.root) << report.problem;
    EXPECT_NE(report.text("result"), "running") << "the battle was played to its end";
}

TEST(LaterBattle, ASecondGameInOneProcessPlaysItsBattleAsTheFirstAndAsAFreshProgram) {
    testfiles::TemporaryFolder firstData("later-battle-1"), secondData("later-battle-2"),
        freshData("later-battle-fresh");
    const Played first = playHere(firstData.path().string());
    const Played second = playHere(secondData.path().string());
    const Played fresh = playFresh(freshData.path().string(), kArguments);

    ASSERT_GT(first.frames, 0);
    expectPlayedToTheEnd(first);

    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.digests, first.digests);
    EXPECT_EQ(second.report, first.report);
    EXPECT_EQ(fresh.digests, first.digests);
    EXPECT_EQ(fresh.report, first.report);
}

// A later game on a screen of another size lays the map out for that screen: its battle is the
// battle a fresh program plays there, whichever size came first.
TEST(LaterBattle, ASecondGameAtAnotherScreenSizePlaysItsBattleAsAFreshProgramThere) {
    const std::pair<const char*, const char*> orders[] = {{"1280x720", "480x320"}, {"480x320", "1280x720"}};
    for (const auto& [firstSize, laterSize] : orders) {
        SCOPED_TRACE(::testing::Message() << firstSize << " then " << laterSize);
        testfiles::TemporaryFolder firstData("later-size-1"), laterData("later-size-2"),
            freshData("later-size-fresh");
        const std::string battle = kBattle;
        playHere(firstData.path().string(), battle + " --size " + firstSize);
        const Played later = playHere(laterData.path().string(), battle + " --size " + laterSize);
        const Played fresh = playFresh(freshData.path().string(), battle + " --size " + laterSize);
        expectPlayedToTheEnd(fresh);
        EXPECT_EQ(later.digests, fresh.digests);
        EXPECT_EQ(later.report, fresh.report);
    }
}

} // namespace
