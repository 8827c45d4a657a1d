// The intro movie on the desktop, run as a player would: offscreen, the movie button of the world
// map or play on a fresh menu sends the app away while the game's own clip plays in its place;
// a tap or Escape ends it early, and coming back runs the intro's ending (the map again when the
// movie was only watched again, the first battle of a new game).
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Outcome {
    int code = -1;
    std::string report; // standard output: the --report document
    std::string log;    // the data folder's log file
};

// One offscreen run (or, with window, a window on a virtual display) of `frames` frames at
// 1280 x 720 on the data folder, with these touch events.
Outcome runOffscreen(const std::filesystem::path& data, const std::string& options, int frames,
                     const std::string& touches, const std::string& screenshot = "", bool window = false) {
    std::filesystem::create_directories(data);
    std::filesystem::path script = data / "touches.txt";
    std::ofstream(script) << touches;
    Outcome run;
    std::string errors;
    run.code = testfiles::runFenceline(
        std::string(window ? "" : "--offscreen ") + "--size 1280x720 --seed 1 --report --frames " +
            std::to_string(frames) + " " + options + " --touches " + script.string() + " --data " +
            data.string() + (screenshot.empty() ? "" : " --screenshot " + screenshot),
        &run.report, &errors, window);
    EXPECT_EQ(run.code, 0) << errors;
    std::ifstream in(data / "fenceline.log");
    run.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

std::string sceneOf(const Outcome& run) {
    size_t at = run.report.find("\"scene\": \"");
    return at == std::string::npos ? "" : run.report.substr(at + 10, run.report.find('"', at + 10) - at - 10);
}

// The share of pixels of two pictures of one size that differ clearly.
double differingShare(const std::string& first, const std::string& second) {
    int width = 0, height = 0;
    std::vector<testfiles::Rgba> a, b;
    EXPECT_TRUE(testfiles::readPng(first, width, height, a)) << first;
    EXPECT_TRUE(testfiles::readPng(second, width, height, b)) << second;
    if (a.empty() || a.size() != b.size())
        return -1;
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 48;
    return static_cast<double>(differing) / static_cast<double>(a.size());
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The world map's movie button, at the bottom left of centre, tapped once the map has slid in.
constexpr const char* kMovieButton = "60 began 0 424 672\n61 ended 0 424 672\n";

} // namespace

TEST(IntroClip, PlaysInPlaceOfTheGameAndTheMapFollowsWhenWatchedAgain) {
    testfiles::TemporaryFolder folder("intro-clip");
    const std::string map = (folder.path() / "map.png").string();
    const std::string clip = (folder.path() / "clip.png").string();
    Outcome before = runOffscreen(folder.path() / "before", "--scene worldmap", 55, "", map);
    EXPECT_EQ(sceneOf(before), "SceneWorldMap");
    // The movie button's fade ends some twenty frames after the tap: 200 is mid-clip.
    Outcome during = runOffscreen(folder.path() / "during", "--scene worldmap", 200, kMovieButton, clip);
    EXPECT_EQ(sceneOf(during), "SceneIntro");
    EXPECT_EQ(count(during.log, "Desktop: the intro clip plays"), 1u) << during.log;
    EXPECT_EQ(count(during.log, "MOVIE COMPLETE!"), 0u);

    EXPECT_GT(differingShare(map, clip), 0.5) << "the picture mid-clip is mostly the world map";

    // The clip runs its four seconds, the app comes back once and the intro returns to the map.
    Outcome after = runOffscreen(folder.path() / "after", "--scene worldmap", 420, kMovieButton);
    EXPECT_EQ(sceneOf(after), "SceneWorldMap");
    EXPECT_EQ(count(after.log, "Desktop: the intro clip ended after 240 frames"), 1u) << after.log;
    EXPECT_EQ(count(after.log, "MOVIE COMPLETE!"), 1u);
}

// A press ends the clip at once and reaches nothing of the game: the tap is where the map's Go
// button is, which would start the first battle.
TEST(IntroClip, ATapOrEscapeSkipsIt) {
    struct Case {
        const char* name;
        const char* press;
    };
    for (Case c : {Case{"tap", "150 began 0 1175 662\n151 ended 0 1175 662\n"}, Case{"escape", "150 back\n"},
                   // The app brought back meanwhile (a minimised window restored) ends it as well.
                   Case{"restored", "150 background\n150 foreground\n"}}) {
        testfiles::TemporaryFolder folder(std::string("intro-clip-") + c.name);
        Outcome run =
            runOffscreen(folder.path(), "--scene worldmap", 240, std::string(kMovieButton) + c.press);
        EXPECT_EQ(sceneOf(run), "SceneWorldMap") << c.name;
        EXPECT_NE(run.log.find("Desktop: the intro clip ended after "), std::string::npos) << c.name;
        EXPECT_EQ(count(run.log, "Desktop: the intro clip ended after 240 frames"), 0u) << c.name;
        EXPECT_EQ(count(run.log, "MOVIE COMPLETE!"), 1u) << c.name;
    }
}

// A fresh game: play on the menu, the clip, and the new game's first battle.
TEST(IntroClip, ANewGameGoesFromTheClipToTheFirstBattle) {
    testfiles::TemporaryFolder folder("intro-clip-new-game");
    // Play is at the bottom right of the menu.
    Outcome run = runOffscreen(folder.path(), "", 1000, "200 began 0 1130 600\n201 ended 0 1130 600\n");
    EXPECT_EQ(sceneOf(run), "AppWorld") << run.report;
    size_t clip = run.log.find("Desktop: the intro clip ended");
    size_t complete = run.log.find("MOVIE COMPLETE!");
    ASSERT_NE(clip, std::string::npos) << run.log;
    EXPECT_GT(complete, clip);
}

// The window path on a virtual display: the window shows the clip as the offscreen surface does.
TEST(IntroClip, AWindowShowsItToo) {
    if (!testfiles::hasVirtualDisplay())
        GTEST_SKIP() << "xvfb-run is not installed";
    testfiles::TemporaryFolder folder("intro-clip-window");
    const std::string offscreen = (folder.path() / "offscreen.png").string();
    const std::string window = (folder.path() / "window.png").string();
    runOffscreen(folder.path() / "offscreen", "--scene worldmap", 200, kMovieButton, offscreen);
    Outcome run = runOffscreen(folder.path() / "window", "--scene worldmap", 200, kMovieButton, window, true);
    EXPECT_EQ(sceneOf(run), "SceneIntro");
    EXPECT_EQ(count(run.log, "Desktop: the intro clip plays"), 1u) << run.log;
    // Edges may blend a little differently on the window's renderer.
    EXPECT_LT(differingShare(offscreen, window), 0.1);
}
