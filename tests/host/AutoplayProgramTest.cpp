// The autoplay player run by the real program: the tutorial and a challenge played to their
// result screens from empty data folders, a recorded run replayed with the same digests and the
// same report, a recording changed on the way found at its first differing digest, and the
// option combinations that cannot work.
#include "ParsedJson.h"
#include "TestFiles.h"

#include "definitions/WeaponDef.h"
#include "host/desktop/DesktopOptions.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testfiles::Json;
using testfiles::withoutWallTime;

std::vector<int> statesOf(const Json& report) {
    std::vector<int> states;
    size_t i;
    json_t* entry;
    json_array_foreach(report["states"], i, entry) {
        states.push_back(static_cast<int>(json_integer_value(json_object_get(entry, "state"))));
    }
    return states;
}

// The items a battle built, as (weapon, quadrant, lane, tile) in order, and whether they hold an
// item that hits all around it and one that hits down a lane.
struct Built {
    std::vector<std::array<long long, 4>> items;
    bool around = false, downALane = false;
};

Built builtBy(const Json& report) {
    Built built;
    size_t i;
    json_t* entry;
    json_array_foreach(report["itemsBuilt"], i, entry) {
        auto field = [&](const char* key) { return json_integer_value(json_object_get(entry, key)); };
        const long long weapon = field("weapon");
        built.items.push_back({weapon, field("quadrant"), field("lane"), field("tile")});
        built.around = built.around || weapon == WEAPON_ORB || weapon == WEAPON_FIZZY_SODA;
        built.downALane = built.downALane || weapon == WEAPON_WHOOPIE_CUSHION || weapon == WEAPON_FLASHLIGHT;
    }
    return built;
}

std::vector<std::string> digestLines(const std::string& errors) {
    std::istringstream lines(errors);
    std::string line;
    std::vector<std::string> digests;
    while (std::getline(lines, line))
        if (line.starts_with("digest "))
            digests.push_back(line);
    return digests;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The played battle reached its result screen and was left for the world map.
void expectPlayedToTheEnd(const Json& report) {
    std::vector<int> states = statesOf(report);
    ASSERT_FALSE(states.empty());
    for (int state : {4, 5, 6, 7})
        EXPECT_NE(std::find(states.begin(), states.end(), state), states.end()) << "state " << state;
    EXPECT_NE(report.text("result"), "running");
    EXPECT_TRUE(json_is_integer(report["grade"]));
    EXPECT_EQ(report.text("scene"), "SceneWorldMap");
    EXPECT_GT(json_array_size(report["itemsBuilt"]), 0u) << "the player placed items";
    // One entry a wave fought, from the first to the one the fight ended in.
    json_t* waves = report["perWave"];
    ASSERT_TRUE(json_is_array(waves));
    EXPECT_EQ(static_cast<long long>(json_array_size(waves)),
              std::min(report.integer("wave"), report.integer("waves") - 1) + 1);
    EXPECT_GT(json_array_size(report["healthOverTime"]), 0u);
}

} // namespace

TEST(AutoplayProgram, PlaysTheTutorialFromAnEmptyFolderToTheResultScreen) {
    testfiles::TemporaryFolder folder("autoplay-tutorial");
    std::string output, errors;
    ASSERT_EQ(
        testfiles::runFenceline("--headless --autoplay --battle 0 --seed 3 --size 480x320 --report --data " +
                                    folder.path().string(),
                                &output, &errors),
        0)
        << errors;
    Json report(output);
    ASSERT_TRUE(report.root) << report.problem << output;
    // The tutorial (1) went through every step the player's swipe, zoom and drag move it on.
    std::vector<int> states = statesOf(report);
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0], 1);
    EXPECT_EQ(states[1], 2);
    expectPlayedToTheEnd(report);
    // Drops were tapped: the coins came from the player's fingers.
    EXPECT_GT(json_number_value(report["coins"]), 0);
    EXPECT_GT(report.integer("killed"), 0);
}

TEST(AutoplayProgram, ARecordedChallengeReplaysWithTheSameDigestsAndReport) {
    testfiles::TemporaryFolder folder("autoplay-replay");
    std::string recording = (folder.path() / "run.txt").string();
    std::string output, errors;
    ASSERT_EQ(
        testfiles::runFenceline("--headless --autoplay --battle 9 --seed 11 --report --digest-every 120 "
                                "--record " +
                                    recording + " --data " + (folder.path() / "a").string(),
                                &output, &errors),
        0)
        << errors;
    Json report(output);
    ASSERT_TRUE(report.root) << report.problem;
    EXPECT_EQ(report.text("mode"), "challenge");
    expectPlayedToTheEnd(report);
    std::vector<std::string> digests = digestLines(errors);
    ASSERT_GT(digests.size(), 3u);

    // The recording is a touch script with the run's options on its first line.
    std::string text = readFile(recording);
    EXPECT_TRUE(text.starts_with("# args: --headless --battle 9 --seed 11 --size 1280x720 --frames " +
                                 std::to_string(report.integer("frames"))))
        << text.substr(0, 120);

    std::string replayed, replayErrors;
    ASSERT_EQ(testfiles::runFenceline("--replay " + recording + " --report --data " +
                                          (folder.path() / "b").string(),
                                      &replayed, &replayErrors),
              0)
        << replayErrors;
    EXPECT_EQ(digestLines(replayErrors), digests);
    EXPECT_EQ(withoutWallTime(replayed), withoutWallTime(output));

    // The same recording played as a plain touch script plays the same battle.
    std::string asScript, scriptErrors;
    ASSERT_EQ(testfiles::runFenceline("--touches " + recording + " --report --data " +
                                          (folder.path() / "c").string(),
                                      &asScript, &scriptErrors),
              0);
    Json scripted(asScript);
    ASSERT_TRUE(scripted.root);
    EXPECT_EQ(scripted.integer("killed"), report.integer("killed"));
    EXPECT_TRUE(json_equal(scripted["itemsBuilt"], report["itemsBuilt"]));
}

TEST(AutoplayProgram, AReplayThatGoesItsOwnWayNamesTheFirstDifferingDigest) {
    testfiles::TemporaryFolder folder("autoplay-diverge");
    std::string recording = (folder.path() / "run.txt").string();
    std::string output, errors;
    ASSERT_EQ(
        testfiles::runFenceline("--headless --autoplay --battle 9 --seed 11 --digest-every 60 --record " +
                                    recording + " --data " + (folder.path() / "a").string(),
                                &output, &errors),
        0)
        << errors;
    // Leave out the first slot press and its drag: nothing is built there, and the battle differs
    // from the next digest on, not before.
    std::istringstream lines(readFile(recording));
    std::string line, changed;
    int removedAt = -1;
    while (std::getline(lines, line)) {
        bool event = !line.starts_with("#");
        if (event && removedAt < 0 && line.find(" began 0 ") != std::string::npos &&
            std::stoi(line.substr(line.find("began 0 ") + 8)) < 100) {
            removedAt = std::stoi(line);
        }
        if (event && removedAt >= 0 && std::stoi(line) >= removedAt && std::stoi(line) <= removedAt + 3)
            continue;
        changed += line + "\n";
    }
    ASSERT_GE(removedAt, 0) << "the recording presses a slot at the item bar";
    std::ofstream(recording, std::ios::binary | std::ios::trunc) << changed;

    std::string replayed, replayErrors;
    EXPECT_EQ(testfiles::runFenceline("--replay " + recording + " --data " + (folder.path() / "b").string(),
                                      &replayed, &replayErrors),
              3);
    // Named once, at the first digest after the builder would have set off: the release came
    // three frames after the press.
    const std::string named = "the replay diverged at frame ";
    size_t at = replayErrors.find(named);
    ASSERT_NE(at, std::string::npos) << replayErrors.substr(0, 2000);
    EXPECT_EQ(replayErrors.find(named, at + 1), std::string::npos) << "only the first";
    int frame = std::stoi(replayErrors.substr(at + named.size()));
    EXPECT_EQ(frame % 60, 0);
    EXPECT_GT(frame, removedAt);
    EXPECT_LE(frame, removedAt + 3 + 60) << "removed at " << removedAt;
    // Up to there the replay agreed with the recording.
    for (const std::string& line : digestLines(replayErrors)) {
        if (std::stoi(line.substr(7)) >= frame)
            break;
        EXPECT_NE(readFile(recording).find("# " + line + "\n"), std::string::npos) << line;
    }
}

// The documents a campaign prints: one per battle, then the summary.
std::vector<std::string> documentsOf(const std::string& output) {
    std::vector<std::string> documents;
    std::string current;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        current += line + "\n";
        if (line == "}") {
            documents.push_back(current);
            current.clear();
        }
    }
    return documents;
}

TEST(AutoplayProgram, TheCampaignGoesFromTheMenuThroughTheMapInOrderAndSaysWhereItStopped) {
    testfiles::TemporaryFolder folder("autoplay-campaign");
    std::string output, errors;
    ASSERT_EQ(testfiles::runFenceline("--headless --autoplay --campaign --seed 5 --report --data " +
                                          folder.path().string(),
                                      &output, &errors),
              0)
        << errors;
    std::vector<std::string> documents = documentsOf(output);
    ASSERT_GE(documents.size(), 2u) << output.substr(0, 2000);
    Json summary(documents.back());
    ASSERT_TRUE(summary.root) << summary.problem;
    ASSERT_EQ(summary.integer("battles"), static_cast<long long>(documents.size() - 1));
    if (summary.text("campaign") == "stopped")
        EXPECT_FALSE(summary.text("stoppedBecause").empty());
    else
        EXPECT_EQ(summary.text("campaign"), "complete");

    // The first battle is the one a new game starts with, after the menu and the intro; then the
    // points come in map order, a lost one played again before the next. A challenge lost three
    // times is passed over, not the end: the run goes on to the map's last point (19) and then
    // plays the ones passed over again, in map order.
    std::vector<int> won;
    std::map<long long, int> lostFirst, lostAgain;
    long long previous = 0, lastInMapOrder = -1;
    bool previousLost = false;
    Built previousBuilt;
    for (size_t i = 0; i + 1 < documents.size(); ++i) {
        Json battle(documents[i]);
        ASSERT_TRUE(battle.root) << battle.problem;
        SCOPED_TRACE(i);
        const long long poi = battle.integer("poi");
        if (i == 0) {
            EXPECT_EQ(poi, 0);
            EXPECT_EQ(statesOf(battle).front(), 1) << "the tutorial";
        }
        // Back down the map, or the last point once more after being passed over itself.
        if (poi < previous || (lastInMapOrder < 0 && poi == previous && lostFirst[poi] == 3)) {
            EXPECT_LT(lastInMapOrder, 0) << "map order is left once, for the points passed over";
            lastInMapOrder = previous;
        }
        if (lastInMapOrder >= 0)
            EXPECT_EQ(lostFirst[poi], 3) << "only a point passed over is played again: " << poi;
        // A point lost with an orb beside items that hit down a lane is tried the other way the
        // next time (the other lanes served by the orb or not), not played again move for move.
        const Built built = builtBy(battle);
        if (i > 0 && poi == previous && previousLost && previousBuilt.around && previousBuilt.downALane)
            EXPECT_NE(built.items, previousBuilt.items) << "point " << poi << " played again the same way";
        previousBuilt = built;
        previousLost = battle.text("result") != "won";
        EXPECT_EQ(battle.text("scene"), "SceneWorldMap") << "each battle left for the map";
        EXPECT_TRUE(json_is_integer(battle["grade"]));
        if (battle.text("result") == "won")
            won.push_back(static_cast<int>(poi));
        else
            ++(lastInMapOrder < 0 ? lostFirst : lostAgain)[poi];
        previous = poi;
    }
    const std::string why = summary.text("stoppedBecause");
    if (why.ends_with("passed over")) {
        EXPECT_EQ(lastInMapOrder, 19) << why;
        std::istringstream reasons(why);
        std::string word;
        int named = 0;
        while (reasons >> word)
            if (word == "point" && reasons >> word) {
                int poi = std::stoi(word);
                ++named;
                EXPECT_EQ(lostFirst[poi], 3) << "point " << poi;
                EXPECT_EQ(lostAgain[poi], 3) << "point " << poi;
                EXPECT_EQ(std::count(won.begin(), won.end(), poi), 0) << "point " << poi;
                EXPECT_NE(poi % 4, 0) << "a chapter opens the next location: it is never passed over";
            }
        EXPECT_GT(named, 0) << why;
    } else if (why.find(" was lost ") != std::string::npos) {
        EXPECT_EQ(previous % 4, 0) << "only a lost chapter ends the campaign: " << why;
    }
    // What the result screens recorded is in the store: stars for every point won.
    std::string inspect;
    FILE* pipe = popen(
        (std::string(FENCELINE_BINARY_DIR) + "/bin/fenceline-inspect save " + folder.path().string()).c_str(),
        "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        inspect.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0);
    Json save(inspect);
    ASSERT_TRUE(save.root) << save.problem;
    for (int poi : won)
        EXPECT_GT(json_integer_value(json_object_get(save["stars"], ("Stars" + std::to_string(poi)).c_str())),
                  0)
            << "point " << poi;
    EXPECT_GE(json_number_value(json_object_get(save["values"], "number_save_current_money")), 0);
}

TEST(AutoplayProgram, OptionsThatCannotWorkTogetherAreRefused) {
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--headless", "--autoplay"}, "--autoplay needs --battle POI or --campaign"},
        {{"--headless", "--campaign"}, "--campaign is played by --autoplay"},
        {{"--headless", "--autoplay", "--campaign", "--battle", "3"}, "not both"},
        {{"--headless", "--frames", "9", "--record", "x.txt"}, "--record records an --autoplay run"},
        {{"--headless", "--autoplay", "--battle", "1", "--replay", "x.txt"},
         "the player does not play as well"},
        {{"--headless", "--autoplay", "--battle", "1", "--touches", "x.txt"}, "takes no --touches"},
        {{"--headless", "--autoplay", "--battle", "1", "--digest-every", "0"}, "positive whole number"},
        {{"--headless", "--autoplay", "--battle", "1", "--record="}, "--record wants a file name"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseDesktopOptions(c.arguments, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A headless autoplay runs until the player is done: it needs no --frames.
    std::string error;
    std::vector<const char*> fine{"--headless", "--autoplay", "--battle", "4", "--seed", "2"};
    auto options = parseDesktopOptions(fine, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->autoplay);
    EXPECT_EQ(options->frames, 0);
    EXPECT_NE(desktopUsage().find("--digest-every"), std::string::npos);
}
