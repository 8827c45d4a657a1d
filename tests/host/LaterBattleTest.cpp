// A battle played later in one process plays as the same battle played first: the desktop game
// started twice in this process (as an app whose activity is made again while the process lives),
// each time from an empty data folder, the autoplayed battle of point 9 with the same seed gives
// the digests and the report of the first game and of a fresh program. A later game used to keep
// the map of the first and take the start-up's scale modifier, so its sizes differed at once.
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
Played playHere(const std::string& dataDir) {
    std::vector<std::string> arguments = words(kArguments);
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

TEST(LaterBattle, ASecondGameInOneProcessPlaysItsBattleAsTheFirstAndAsAFreshProgram) {
    testfiles::TemporaryFolder firstData("later-battle-1"), secondData("later-battle-2"),
        freshData("later-battle-fresh");
    const Played first = playHere(firstData.path().string());
    const Played second = playHere(secondData.path().string());

    std::string output, errors;
    ASSERT_EQ(testfiles::runFenceline(std::string(kArguments) + " --data " + freshData.path().string(),
                                      &output, &errors),
              0)
        << errors;
    std::vector<std::pair<int, uint64_t>> fresh;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string word, hex;
        int frame = 0;
        if (fields >> word >> frame >> hex && word == "digest")
            fresh.emplace_back(frame, std::stoull(hex, nullptr, 16));
    }

    ASSERT_GT(first.frames, 0);
    ASSERT_FALSE(first.digests.empty());
    testfiles::Json report(first.report);
    ASSERT_TRUE(report.root) << report.problem;
    EXPECT_NE(report.text("result"), "running") << "the battle was played to its end";

    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.digests, first.digests);
    EXPECT_EQ(second.report, first.report);
    EXPECT_EQ(fresh, first.digests);
    EXPECT_EQ(withoutWallTime(output), first.report);
}

} // namespace
