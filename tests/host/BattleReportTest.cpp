// Battles opened straight from the command line and reported as JSON: a headless story battle
// played by a player who only taps the middle of the screen, the camera tour of a touch script
// with its trace, the same seed giving the same document, and the other display modes.
#include "ParsedJson.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kScripts = std::string(FENCELINE_SOURCE_DIR) + "/tests/scripts/";

using testfiles::Json;

struct State {
    int state;
    int frame;
};

std::vector<State> statesOf(const Json& report) {
    std::vector<State> states;
    size_t i;
    json_t* entry;
    json_array_foreach(report["states"], i, entry) {
        states.push_back({static_cast<int>(json_integer_value(json_object_get(entry, "state"))),
                          static_cast<int>(json_integer_value(json_object_get(entry, "frame")))});
    }
    return states;
}

std::vector<int> stateNumbers(const std::vector<State>& states) {
    std::vector<int> numbers;
    for (const State& s : states)
        numbers.push_back(s.state);
    return numbers;
}

// The document without its one line that may differ between runs.
std::string withoutWallSeconds(std::string text) {
    size_t at = text.find("\"wallSeconds\"");
    if (at != std::string::npos)
        text.erase(at, text.find('\n', at) - at);
    return text;
}

class BattleReport : public ::testing::Test {
protected:
    // Runs fenceline with the arguments and a fresh data folder; standard output.
    std::string run(const std::string& arguments, int expectedExit = 0) {
        std::string output, errors;
        int code = testfiles::runFenceline(arguments + " --data " + folder.path().string(), &output, &errors);
        EXPECT_EQ(code, expectedExit) << errors.substr(errors.size() > 4000 ? errors.size() - 4000 : 0);
        return output;
    }

    testfiles::TemporaryFolder folder{"battle-report"};
};

} // namespace

TEST_F(BattleReport, AStoryBattleWithOnlyTapsIsLostTheSameWayEveryTime) {
    std::string first = run("--touches " + kScripts + "poi16-taps.txt");
    Json report(first);
    ASSERT_TRUE(report.root) << report.problem << "\n" << first;
    EXPECT_EQ(report.integer("poi"), 16);
    EXPECT_EQ(report.text("mode"), "story");
    EXPECT_EQ(report.integer("seed"), 16);
    EXPECT_EQ(report.integer("frames"), 9000);
    EXPECT_DOUBLE_EQ(report.number("gameSeconds"), 150);
    EXPECT_GT(report.number("wallSeconds"), 0);

    // Set-up, item choice and intro at once; the first tap (frame 60) dismisses the intro; nothing
    // is placed, so the building falls and the result screen follows.
    // (Leaving, 7, may follow once the result screen takes a tap after a defeat.)
    std::vector<State> states = statesOf(report);
    std::vector<int> numbers = stateNumbers(states);
    if (numbers.size() == 7 && numbers.back() == 7)
        numbers.pop_back();
    ASSERT_EQ(numbers, (std::vector<int>{0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(states[3].frame, 60);
    for (size_t i = 1; i < states.size(); ++i)
        EXPECT_LE(states[i - 1].frame, states[i].frame);
    EXPECT_EQ(report.integer("waves"), 9);
    EXPECT_LT(report.integer("wave"), report.integer("waves"));
    EXPECT_DOUBLE_EQ(report.number("health"), 0);
    // Ten creatures reached the building; none was killed.
    EXPECT_GE(report.integer("spawned"), 10);
    EXPECT_EQ(report.integer("killed"), 0);
    EXPECT_EQ(report.text("result"), "lost");
    EXPECT_EQ(report["camera"], nullptr); // only with --trace camera

    EXPECT_EQ(withoutWallSeconds(run("--touches " + kScripts + "poi16-taps.txt")), withoutWallSeconds(first));
}

TEST_F(BattleReport, TheCameraTourShowsEveryStepInTheTrace) {
    std::string text = run("--touches " + kScripts + "poi4-camera.txt");
    Json report(text);
    ASSERT_TRUE(report.root) << report.problem << "\n" << text;
    EXPECT_EQ(report.integer("poi"), 4);
    EXPECT_EQ(stateNumbers(statesOf(report)), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(report.text("result"), "running");

    struct Sample {
        int frame;
        float zoom;
        int quadrant;
        bool paused, away;
    };
    std::vector<Sample> trace;
    size_t i;
    json_t* entry;
    json_array_foreach(report["camera"], i, entry) {
        auto number = [entry](const char* key) { return json_number_value(json_object_get(entry, key)); };
        trace.push_back({static_cast<int>(number("frame")), static_cast<float>(number("zoom")),
                         static_cast<int>(number("quadrant")), json_is_true(json_object_get(entry, "paused")),
                         json_is_true(json_object_get(entry, "away"))});
    }
    ASSERT_FALSE(trace.empty());
    // Samples are taken when something changed: the view at a frame is the last sample up to it.
    auto at = [&](int frame) {
        Sample last = trace.front();
        for (const Sample& s : trace)
            if (s.frame <= frame)
                last = s;
        return last;
    };
    const float overview = 0.55f, close = 1.0f;
    struct Step {
        int frame; // after the script's step has settled
        float zoom;
        int quadrant; // -1: any
        bool paused, away;
        const char* what;
    };
    const Step steps[] = {
        {170, close, -1, false, false, "the fight's first pan"},
        {290, overview, -1, false, false, "the magnifying glass"},
        {410, close, 0, false, false, "overview tap top left"},
        {650, close, 1, false, false, "overview tap top right"},
        {890, close, 2, false, false, "overview tap bottom left"},
        {1130, close, 3, false, false, "overview tap bottom right"},
        {1250, close, 2, false, false, "swipe to the left neighbour"},
        {1370, overview, -1, false, false, "pinch closing"},
        {1490, close, 3, false, false, "tap from the overview"},
        {1550, close, 3, true, false, "pause button"},
        {1610, close, 3, false, false, "Back closes the menu"},
        {1670, close, 3, true, true, "background pauses the fight"},
        {1799, close, 3, true, false, "foreground: still paused"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Sample s = at(step.frame);
        EXPECT_FLOAT_EQ(s.zoom, step.zoom);
        if (step.quadrant >= 0)
            EXPECT_EQ(s.quadrant, step.quadrant);
        EXPECT_EQ(s.paused, step.paused);
        EXPECT_EQ(s.away, step.away);
    }
    // The zoom eases between its two levels rather than jumping.
    size_t easing = 0;
    for (const Sample& s : trace)
        easing += s.zoom > overview && s.zoom < close;
    EXPECT_GT(easing, 6 * 10u);
}

TEST_F(BattleReport, ABattleOpensInEveryMode) {
    // Offscreen with a screenshot of the battle; headless; each reports the battle it opened.
    std::string shot = (folder.path() / "battle.png").string();
    Json offscreen(run("--offscreen --battle 0 --mode endless --frames 40 --size 480x320 --report --seed 1 "
                       "--screenshot " +
                       shot));
    ASSERT_TRUE(offscreen.root) << offscreen.problem;
    EXPECT_EQ(offscreen.integer("poi"), 0);
    EXPECT_EQ(offscreen.text("mode"), "endless");
    int width = 0, height = 0;
    std::vector<testfiles::Rgba> pixels;
    EXPECT_TRUE(testfiles::readPng(shot, width, height, pixels));
    EXPECT_EQ(width, 480);

    // A challenge point in its own mode.
    Json headless(run("--headless --battle 5 --frames 10 --report"));
    ASSERT_TRUE(headless.root) << headless.problem;
    EXPECT_EQ(headless.text("mode"), "challenge");
    EXPECT_EQ(json_is_null(headless["seed"]), true);
}

// The window path on a virtual X display, when the machine has one: a script's tap reaches the
// battle in a window as it does headless.
TEST_F(BattleReport, AWindowedBattleTakesTheScriptsTouches) {
    if (!testfiles::hasVirtualDisplay())
        GTEST_SKIP() << "xvfb-run is not installed";
    std::string script = (folder.path() / "tap.txt").string();
    // The intro of point 4 has four lines: three Backs and a tap read it.
    std::ofstream(script) << "60 back\n60 back\n60 back\n60 began 0 240 160\n60 ended 0 240 160\n";
    std::string shot = (folder.path() / "window.png").string();
    std::string output, errors;
    EXPECT_EQ(testfiles::runFenceline("--battle 4 --size 480x320 --frames 90 --report --touches " + script +
                                          " --screenshot " + shot + " --data " + folder.path().string(),
                                      &output, &errors, true),
              0);
    Json report(output);
    ASSERT_TRUE(report.root) << report.problem << "\n" << output;
    EXPECT_EQ(stateNumbers(statesOf(report)), (std::vector<int>{0, 2, 3, 4}));
    int width = 0, height = 0;
    std::vector<testfiles::Rgba> pixels;
    EXPECT_TRUE(testfiles::readPng(shot, width, height, pixels));
    EXPECT_EQ(height, 320);
}

// --- Items built and coins --------------------------------------------------------------------

TEST_F(BattleReport, ItemsPlacedByTouchesWinTheFirstWaveOfAChallengeThatIsLostWithout) {
    auto fightOver = [](const Json& report) {
        for (const State& s : statesOf(report))
            if (s.state == 5)
                return s.frame;
        return -1;
    };
    std::string bare = run("--touches " + kScripts + "poi9-taps.txt");
    Json without(bare);
    ASSERT_TRUE(without.root) << without.problem << "\n" << bare;
    EXPECT_EQ(without.text("result"), "lost");
    EXPECT_EQ(without.integer("wave"), 0) << "lost in the first wave";
    EXPECT_EQ(json_array_size(without["itemsBuilt"]), 0u);
    EXPECT_DOUBLE_EQ(without.number("coins"), 0);

    std::string played = run("--touches " + kScripts + "poi9-fence-orb.txt");
    Json with(played);
    ASSERT_TRUE(with.root) << with.problem << "\n" << played;
    EXPECT_EQ(with.integer("wave"), 1) << "the first wave was won";
    // The fight began at frame 40; its first wave lasts 30 s.
    EXPECT_LT(fightOver(without), 40 + 30 * 60);
    EXPECT_GT(fightOver(with), 40 + 30 * 60);
    EXPECT_GE(with.integer("killed"), 1);
    // The fence, then the orb, each built where its drag ended, a builder's walk and 2 s of
    // hammering after the release (frames 123 and 133).
    json_t* items = with["itemsBuilt"];
    ASSERT_EQ(json_array_size(items), 4u);
    struct Expected {
        int weapon, lane, tile;
    };
    const Expected expected[] = {{0, 1, 6}, {1, 3, 6}, {1, 1, 4}, {5, 3, 4}};
    for (size_t i = 0; i < 4; ++i) {
        json_t* item = json_array_get(items, i);
        EXPECT_EQ(json_integer_value(json_object_get(item, "weapon")), expected[i].weapon) << i;
        EXPECT_EQ(json_integer_value(json_object_get(item, "quadrant")), 0) << i;
        EXPECT_EQ(json_integer_value(json_object_get(item, "lane")), expected[i].lane) << i;
        EXPECT_EQ(json_integer_value(json_object_get(item, "tile")), expected[i].tile) << i;
    }
    long long fenceBuilt = json_integer_value(json_object_get(json_array_get(items, 0), "frame"));
    EXPECT_GT(fenceBuilt, 123 + 120);
    EXPECT_LT(fenceBuilt, 123 + 240);
    EXPECT_EQ(withoutWallSeconds(run("--touches " + kScripts + "poi9-fence-orb.txt")),
              withoutWallSeconds(played));
}

TEST_F(BattleReport, TheTutorialIsPlayedByTouchesFromAFreshGameToTheResultScreen) {
    std::string text = run("--touches " + kScripts + "poi0-tutorial.txt");
    Json report(text);
    ASSERT_TRUE(report.root) << report.problem << "\n" << text;
    EXPECT_EQ(report.integer("poi"), 0);
    // The tutorial (1) ends in the item choice, which with one item goes straight to the intro.
    std::vector<State> states = statesOf(report);
    ASSERT_EQ(stateNumbers(states), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(states[1].frame, 1490) << "the last tutorial line's tap";
    // The fence of the tutorial's drag, built by a builder on the tile it was dropped on.
    json_t* items = report["itemsBuilt"];
    ASSERT_EQ(json_array_size(items), 1u);
    json_t* fence = json_array_get(items, 0);
    EXPECT_EQ(json_integer_value(json_object_get(fence, "weapon")), 0);
    EXPECT_EQ(json_integer_value(json_object_get(fence, "quadrant")), 0);
    EXPECT_EQ(json_integer_value(json_object_get(fence, "lane")), 2);
    EXPECT_EQ(json_integer_value(json_object_get(fence, "tile")), 4);
    EXPECT_LT(json_integer_value(json_object_get(fence, "frame")), 1400) << "built in step 8";

    EXPECT_EQ(report.text("result"), "lost");
    EXPECT_EQ(report.integer("grade"), 0);
    EXPECT_EQ(report.text("letter"), "F");
    EXPECT_EQ(report.integer("stars"), 0);
    EXPECT_EQ(report.integer("score"),
              report.integer("wave") * 100 + static_cast<long long>(report.number("coins")));
    // The members come last, after the ones tools already read.
    const char* last = nullptr;
    const char* key;
    json_t* value;
    json_object_foreach(report.root, key, value) {
        last = key;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last, "score");
}
