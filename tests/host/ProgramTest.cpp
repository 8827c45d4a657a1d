// The fenceline program itself, run as a player or a script would: an offscreen run writes a
// screenshot, a headless run needs no display, bad options fail with a message.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Runs the program with no display at all; returns its exit code and what it printed.
int run(const std::string& arguments, std::string* output = nullptr) {
    std::string out, errors;
    int code = testfiles::runFenceline(arguments, &out, &errors);
    if (output)
        *output = out + errors;
    return code;
}

} // namespace

TEST(Program, OffscreenRunWritesAScreenshotOfTheWindowSize) {
    testfiles::TemporaryFolder folder("program-offscreen");
    std::string shot = (folder.path() / "x.png").string();
    std::string output;
    ASSERT_EQ(run("--offscreen --frames 30 --screenshot " + shot + " --data " + folder.path().string() +
                      " --size 480x320",
                  &output),
              0)
        << output;
    int width = 0, height = 0;
    std::vector<testfiles::Rgba> pixels;
    ASSERT_TRUE(testfiles::readPng(shot, width, height, pixels));
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 320);
}

TEST(Program, AScreenshotThatCannotBeWrittenFailsTheRun) {
    testfiles::TemporaryFolder folder("program-unwritable");
    std::string output;
    EXPECT_EQ(run("--offscreen --frames 2 --screenshot " + (folder.path() / "no/such/folder/x.png").string() +
                      " --data " + folder.path().string(),
                  &output),
              1);
    EXPECT_NE(output.find("cannot write"), std::string::npos) << output;
}

// The window path itself, on a virtual X display when the machine has one: SDL's own window
// renderer (not the offscreen software one) shows the first sheet's pictures, read back before
// the frame is presented.
TEST(Program, AWindowOnAVirtualDisplayShowsTheSheetsPictures) {
    if (!testfiles::hasVirtualDisplay())
        GTEST_SKIP() << "xvfb-run is not installed";
    testfiles::TemporaryFolder folder("program-window");
    std::string shot = (folder.path() / "window.png").string();
    std::string output, errors;
    ASSERT_EQ(testfiles::runFenceline("--size 480x320 --frames 5 --screenshot " + shot + " --data " +
                                          folder.path().string(),
                                      &output, &errors, true),
              0)
        << errors;
    output += errors;
    int width = 0, height = 0;
    std::vector<testfiles::Rgba> pixels;
    ASSERT_TRUE(testfiles::readPng(shot, width, height, pixels)) << output;
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 320);
    // The same first page drawn by the offscreen software renderer: what it draws, the window
    // shows too (the pack's pictures, whatever they look like).
    std::string reference = (folder.path() / "offscreen.png").string();
    ASSERT_EQ(run("--offscreen --size 480x320 --frames 5 --screenshot " + reference + " --data " +
                  folder.path().string()),
              0);
    int referenceWidth = 0, referenceHeight = 0;
    std::vector<testfiles::Rgba> expected;
    ASSERT_TRUE(testfiles::readPng(reference, referenceWidth, referenceHeight, expected));
    ASSERT_EQ(expected.size(), pixels.size());
    auto drawn = [](const testfiles::Rgba& p) { return std::max({p.r, p.g, p.b}) > 40; };
    size_t drawnThere = 0, drawnHereToo = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (drawn(expected[i])) {
            ++drawnThere;
            drawnHereToo += drawn(pixels[i]) ? 1 : 0;
        }
    EXPECT_GT(drawnThere, pixels.size() / 20) << "the page shows hardly anything";
    // Faint edges may blend a little differently on the GPU path.
    EXPECT_GT(drawnHereToo, drawnThere * 3 / 4) << output;
}

TEST(Program, HeadlessRunExitsCleanly) {
    testfiles::TemporaryFolder folder("program-headless");
    std::string output;
    EXPECT_EQ(run("--headless --frames 10 --data " + folder.path().string(), &output), 0) << output;
}

// Outside a battle the report names the scene on screen at the end: a fresh start reaches the
// menu through the splash; a tap on play then goes to the intro, whose movie trip the desktop
// makes at once, and on to the first battle.
TEST(Program, AReportOutsideABattleNamesTheSceneShownAtTheEnd) {
    testfiles::TemporaryFolder folder("program-front-end");
    std::string out, errors;
    ASSERT_EQ(testfiles::runFenceline("--headless --frames 600 --report --data " + folder.path().string(),
                                      &out, &errors),
              0)
        << errors;
    EXPECT_EQ(out.find("{\n  \"scene\": \"SceneMenu\",\n  \"frames\": 600,\n  \"wallSeconds\": "), 0u) << out;

    // Play is at the bottom right of a 1280 × 720 screen.
    std::string script = (folder.path() / "play.txt").string();
    FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("200 began 0 1130 600\n201 ended 0 1130 600\n", file);
    std::fclose(file);
    ASSERT_EQ(testfiles::runFenceline("--headless --frames 900 --report --touches " + script + " --data " +
                                          folder.path().string(),
                                      &out, &errors),
              0)
        << errors;
    EXPECT_NE(errors.find("MOVIE COMPLETE!"), std::string::npos);
    EXPECT_NE(out.find("\"scene\": \"AppWorld\""), std::string::npos) << out;
}

// The dynamic loader names every library it maps: a headless run maps none of SDL's, which bring
// the window systems, audio servers and codecs; an offscreen run loads the SDL backend module.
TEST(Program, OnlyRunsThatShowSomethingLoadTheSdlLibraries) {
    testfiles::TemporaryFolder folder("program-libraries");
    // The loader's report goes to standard error of every process the run starts.
    ASSERT_EQ(::setenv("LD_DEBUG", "files", 1), 0);
    std::string headless, offscreen;
    int headlessCode = run("--headless --frames 1 --data " + folder.path().string(), &headless);
    int offscreenCode = run("--offscreen --frames 1 --data " + folder.path().string(), &offscreen);
    ::unsetenv("LD_DEBUG");
    ASSERT_EQ(headlessCode, 0) << headless;
    ASSERT_NE(headless.find("libsqlite3"), std::string::npos) << "the loader's report is missing";
    for (const char* library : {"libSDL2-2.0", "libSDL2_image", "libSDL2_mixer", "fenceline-sdl.so"})
        EXPECT_EQ(headless.find(library), std::string::npos) << library;
    ASSERT_EQ(offscreenCode, 0);
    EXPECT_NE(offscreen.find("fenceline-sdl.so"), std::string::npos);
    EXPECT_NE(offscreen.find("libSDL2-2.0"), std::string::npos);
}

TEST(Program, AWindowWithNoDisplayFailsWithAMessageInsteadOfRunningUnseen) {
    testfiles::TemporaryFolder folder("program-no-display");
    std::string output;
    EXPECT_EQ(run("--frames 2 --data " + folder.path().string(), &output), 1) << output;
    EXPECT_NE(output.find("no display"), std::string::npos) << output;
    EXPECT_NE(output.find("--offscreen"), std::string::npos) << output;
}

TEST(Program, HelpListsTheOptionsAndBadOptionsFail) {
    std::string output;
    EXPECT_EQ(run("--help", &output), 0);
    EXPECT_NE(output.find("--screenshot"), std::string::npos);
    EXPECT_EQ(run("--size 12", &output), 2);
    EXPECT_NE(output.find("--size"), std::string::npos);
}

// The store's description panel is one large quad of the ui sheet. SDL's software renderer once
// filled one triangle of such quads from another part of the sheet (the window's renderer did
// not): the panel's parchment must be the same colour in both halves.
TEST(Program, OffscreenLargeQuadsShowTheirPictureInBothTriangles) {
    testfiles::TemporaryFolder folder("program-store-panel");
    std::string shot = (folder.path() / "panel.png").string();
    std::string output, errors;
    int code = testfiles::runFenceline(
        "--offscreen --frames 90 --touches " + std::string(FENCELINE_SOURCE_DIR) +
            "/tests/scripts/store-description.txt --screenshot " + shot + " --data " + folder.path().string(),
        &output, &errors);
    ASSERT_EQ(code, 0) << errors;
    int width = 0, height = 0;
    std::vector<testfiles::Rgba> pixels;
    ASSERT_TRUE(testfiles::readPng(shot, width, height, pixels));
    ASSERT_EQ(width, 1280);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
    const testfiles::Rgba upperLeft = at(300, 300);
    for (auto [x, y] : {std::pair{450, 600}, std::pair{200, 600}}) {
        const testfiles::Rgba p = at(x, y);
        EXPECT_TRUE(std::abs(p.r - upperLeft.r) < 8 && std::abs(p.g - upperLeft.g) < 8 &&
                    std::abs(p.b - upperLeft.b) < 8)
            << "(" << x << ", " << y << ") is " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}
