// Touch scripts: the parser's line rules and errors, and scripts played through the desktop game
// into the same entry points as SDL's events (the sheet viewer turning pages, the app's trips to
// the background), and the program taking a script's options and refusing a malformed one.
#include "TestFiles.h"

#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/sdl/SdlHost.h"
#include "host/desktop/DesktopGame.h"
#include "host/desktop/SceneSheetViewer.h"
#include "host/desktop/TouchScript.h"
#include "scenes/AppDelegate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Tests touch scripts at three levels. The parser tests hand text to TouchScript and compare the
// events, options or error message. The TouchScriptGame tests run a DesktopGame inside this
// process, calling step() once for each frame and looking at the Director, the viewer and the
// notifications in between; since these are reached through shared singletons, TearDown has to
// clear them for the next test. The program tests start the built executable and judge it by its
// exit code, its messages and the screenshot it leaves.
const std::string kScripts = std::string(FENCELINE_SOURCE_DIR) + "/tests/scripts/";

// Searches the direct children of the running scene and gives null when there is no scene or no
// viewer in it. The page test asks again at each check instead of keeping the pointer across
// frames.
SceneSheetViewer* runningViewer() {
    Scene* scene = Director::instance().runningScene();
    if (!scene)
        return nullptr;
    for (const Ref<Node>& child : scene->children()) {
        if (auto* viewer = dynamic_cast<SceneSheetViewer*>(child.get()))
            return viewer;
    }
    return nullptr;
}

int runProgram(const std::string& arguments, std::string& errors) {
    return testfiles::runFenceline(arguments, nullptr, &errors);
}

} // namespace

TEST(TouchScriptParse, ReadsEveryKindOfLineInOrder) {
    std::string error;
    // The text mixes the layouts a script may have: a trailing comment, a carriage return, a tab
    // between words, and a last line with no newline.
    auto script = TouchScript::parse("# args: --battle 0 --seed 3 --size 1280x720\n"
                                     "# a comment line\n"
                                     "\n"
                                     "0 began 1 10 20.5   # trailing comment\n"
                                     "0 moved 1 11 21\r\n"
                                     "3\tended 1 12 22\n"
                                     "3 cancelled 99 0 0\n"
                                     "7 back\n"
                                     "7 background\n"
                                     "9 foreground",
                                     error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->arguments(),
              (std::vector<std::string>{"--battle", "0", "--seed", "3", "--size", "1280x720"}));
    using K = TouchScript::Kind;
    struct Expected {
        int frame;
        K kind;
        TouchPhase phase;
        int finger;
        float x, y;
        int line;
    };
    const Expected expected[] = {
        {0, K::Touch, TouchPhase::Began, 1, 10, 20.5f, 4},  {0, K::Touch, TouchPhase::Moved, 1, 11, 21, 5},
        {3, K::Touch, TouchPhase::Ended, 1, 12, 22, 6},     {3, K::Touch, TouchPhase::Cancelled, 99, 0, 0, 7},
        {7, K::Back, TouchPhase::Began, 0, 0, 0, 8},        {7, K::Background, TouchPhase::Began, 0, 0, 0, 9},
        {9, K::Foreground, TouchPhase::Began, 0, 0, 0, 10},
    };
    ASSERT_EQ(script->events().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TouchScript::Event& got = script->events()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.frame, expected[i].frame);
        EXPECT_EQ(got.kind, expected[i].kind);
        // Phase, finger and position belong to touches alone; the values in the other rows of the
        // table are fillers and are not compared.
        if (got.kind == K::Touch) {
            EXPECT_EQ(got.phase, expected[i].phase);
            EXPECT_EQ(got.finger, expected[i].finger);
            // Exact comparison works because 20.5 and the whole numbers used here have exact float
            // values.
            EXPECT_EQ(got.pixel.x, expected[i].x);
            EXPECT_EQ(got.pixel.y, expected[i].y);
        }
        EXPECT_EQ(got.line, expected[i].line);
    }
    EXPECT_EQ(script->lastFrame(), 9);

    // Only the first line names options; further down it is a comment.
    script = TouchScript::parse("0 back\n# args: --seed 1\n", error);
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(script->arguments().empty());
}

TEST(TouchScriptParse, AMalformedLineIsRefusedWithItsNumber) {
    struct Case {
        const char* text;
        const char* error; // the start of the message
    };
    // Together with the test above, these cases mark the limits. Finger 99 is accepted there,
    // while 100 and -1 are refused here. Frames may repeat, as 7 does there, but may not go back
    // from 5 to 4. The value 1e39 is a valid number but exceeds the largest float, about 3.4e38,
    // so it is refused along with nan and inf.
    const Case cases[] = {
        {"0 began 0 1 2\nx began 0 1 2", "2: the frame"},
        {"-1 back", "1: the frame"},
        {"5 back\n4 back", "2: frame 4 comes after frame 5"},
        {"0", "1: an event needs a kind"},
        {"0 tap 0 1 2", "1: unknown event 'tap'"},
        {"0 began 0 1", "1: 'began' wants FINGER X Y"},
        {"0 moved 0 1 2 3", "1: 'moved' wants FINGER X Y"},
        {"0 began -1 1 2", "1: the finger"},
        {"0 began 100 1 2", "1: the finger"},
        {"0 began 1.5 1 2", "1: the finger"},
        {"0 began 0 nan 2", "1: X and Y"},
        {"0 began 0 1 inf", "1: X and Y"},
        {"0 began 0 1e39 2", "1: X and Y"},
        {"0 back now", "1: 'back' takes nothing"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(TouchScript::parse(c.text, error)) << c.text;
        EXPECT_TRUE(error.starts_with(c.error)) << c.text << " -> " << error;
    }
}

TEST(TouchScriptParse, AMissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(TouchScript::load("/no/such/script.txt", error));
    // Nothing was read, so the message has the path but no line number, unlike the path:3: form
    // that a bad line gets.
    EXPECT_EQ(error, "/no/such/script.txt: cannot be read");
}

class TouchScriptGame : public ::testing::Test {
protected:
    // The observers go first. They hold a reference to a vector local to the test body, which is
    // gone by now, so a notification posted while the game shuts down must not reach them.
    void TearDown() override {
        NotificationCenter::instance().remove(this);
        game.reset();
        AppDelegate::resetForTesting();
        Services::reset();
    }
    void start(const std::string& script) {
        DesktopOptions options;
        options.mode = DesktopMode::Offscreen;
        options.width = 480;
        options.height = 320;
        // The page test steps through all 30 of these frames and expects step() to return true
        // each time.
        options.frames = 30;
        options.sheets = true;
        options.touches = script;
        options.dataDir = folder.path().string();
        options.assetsDir = std::string(FENCELINE_BINARY_DIR) + "/assets";
        game = std::make_unique<DesktopGame>(options);
        ASSERT_TRUE(game->start());
    }

    // Holds the game's data and is declared before game, so it is destroyed after it.
    testfiles::TemporaryFolder folder{"touch-script"};
    std::unique_ptr<DesktopGame> game;
};

TEST_F(TouchScriptGame, TheSheetViewerTurnsItsPagesAsTheScriptTouches) {
    start(kScripts + "sheet-pages.txt");
    // The page after each frame that changes something, as sheet-pages.txt describes it.
    const std::pair<int, size_t> pages[] = {{2, 0},  {3, 1},  {5, 1},  {6, 2},  {10, 2}, {11, 1},
                                            {13, 0}, {18, 0}, {21, 0}, {22, 1}, {30, 1}};
    // Counts finished steps. Script frames start at 0, so the row {3, 1} is checked once frame 2
    // has run; with {2, 0} before it, the page turn is pinned to that one frame.
    int frame = 0;
    for (auto [after, page] : pages) {
        while (frame < after) {
            ASSERT_TRUE(game->step());
            ++frame;
        }
        SceneSheetViewer* viewer = runningViewer();
        ASSERT_TRUE(viewer);
        // The table reaches page 2, so fewer than three pages could not show every turn.
        ASSERT_GE(viewer->pageCount(), 3u);
        EXPECT_EQ(viewer->currentPage(), page) << "after frame " << after;
    }
}

TEST_F(TouchScriptGame, BackgroundAndForegroundRunTheApplicationsSteps) {
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before start() reads it.
    std::ofstream(folder.path() / "away.txt")
        << "1 began 0 10 10\n2 background\n2 background\n5 foreground\n";
    std::vector<std::string> events;
    // Observing begins before start(), so one of these events posted during startup would also
    // break the exact comparison below.
    for (const char* name : {"event_resign_active", "event_save_data", "event_resume_active"})
        NotificationCenter::instance().observe(name, this,
                                               [&events, name](Dictionary*) { events.push_back(name); });
    start((folder.path() / "away.txt").string());
    // Runs frames 0 and 1; the finger goes down in frame 1 and is still held.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(game->step());
    EXPECT_EQ(Director::instance().liveTouchCount(), 1u);
    ASSERT_TRUE(game->step()); // frame 2: away (the second background is no second trip)
    EXPECT_EQ(events, (std::vector<std::string>{"event_resign_active", "event_save_data"}));
    EXPECT_TRUE(Director::instance().isPaused());
    // The script has no line that lifts the finger: the trip to the background itself has to drop
    // the touch.
    EXPECT_EQ(Director::instance().liveTouchCount(), 0u);
    EXPECT_FALSE(game->host().isAppOnTop());
    // Runs frames 3 to 5. Steps still advance the script while the Director is paused, or the
    // foreground line at frame 5 would not be reached.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(game->step());
    EXPECT_EQ(events.back(), "event_resume_active");
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_TRUE(game->host().isAppOnTop());
}

TEST(TouchScriptProgram, TheScriptsOptionsApplyUnlessTheCommandLineGivesThem) {
    testfiles::TemporaryFolder folder("touch-script-program");
    std::string data = " --data " + folder.path().string();
    std::string errors;
    // The script asks for an offscreen run of 30 frames at 480 x 320 with a screenshot.
    std::string shot = (folder.path() / "shot.png").string();
    std::ofstream(folder.path() / "shot.txt")
        << "# args: --offscreen --frames 30 --size 480x320 --screenshot " << shot
        << "\n2 began 0 240 160\n3 ended 0 240 160\n";
    // The size is given in both places, to show which one wins. The offscreen mode and the
    // screenshot path come from the script alone, so the picture read below exists only if those
    // options were applied.
    ASSERT_EQ(
        runProgram("--touches " + (folder.path() / "shot.txt").string() + " --size 320x200" + data, errors),
        0)
        << errors;
    int width = 0, height = 0;
    std::vector<testfiles::Rgba> pixels;
    ASSERT_TRUE(testfiles::readPng(shot, width, height, pixels));
    EXPECT_EQ(width, 320); // the command line's size won
    EXPECT_EQ(height, 200);
}

TEST(TouchScriptProgram, AMalformedLineStopsTheRunNamingItsLine) {
    testfiles::TemporaryFolder folder("touch-script-bad");
    std::string path = (folder.path() / "bad.txt").string();
    std::ofstream(path) << "# args: --headless --frames 5\n1 began 0 1 2\n2 lifted 0 1 2\n";
    std::string errors;
    EXPECT_NE(runProgram("--touches " + path + " --data " + folder.path().string(), errors), 0);
    EXPECT_NE(errors.find(path + ":3: unknown event 'lifted'"), std::string::npos) << errors;

    std::ofstream(path) << "# args: --headless --frames many\n";
    // Cleared so that the search below cannot match the first run's message.
    errors.clear();
    EXPECT_NE(runProgram("--touches " + path + " --data " + folder.path().string(), errors), 0);
    EXPECT_NE(errors.find(path + ":1"), std::string::npos) << errors;
}
