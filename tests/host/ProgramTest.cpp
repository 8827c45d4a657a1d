// The fenceline program itself, run as a player or a script would: an offscreen run writes a
// screenshot, a headless run needs no display, bad options fail with a message.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    ASSERT_EQ(testfiles::runFenceline("--headless --frames 900 --report --verbose --touches " + script +
                                          " --data " + folder.path().string(),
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

// A player's terminal stays clean: the log goes to the data folder's file, to standard error as
// well with --verbose, or where --log says.
TEST(Program, LogLinesGoToTheDataFoldersLogFileUnlessAskedOtherwise) {
    testfiles::TemporaryFolder folder("program-log");
    const std::string data = " --data " + folder.path().string();
    auto readFile = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string output, errors;
    ASSERT_EQ(testfiles::runFenceline("--headless --frames 10" + data, &output, &errors), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(output, "");
    const std::string logged = readFile(folder.path() / "fenceline.log");
    EXPECT_NE(logged.find("Graphic type is"), std::string::npos) << logged;

    ASSERT_EQ(testfiles::runFenceline("--headless --frames 10 --verbose" + data, &output, &errors), 0);
    EXPECT_NE(errors.find("Graphic type is"), std::string::npos) << errors;
    ASSERT_EQ(testfiles::runFenceline("--headless --frames 10 --log=-" + data, &output, &errors), 0);
    EXPECT_NE(errors.find("Graphic type is"), std::string::npos) << errors;

    const std::filesystem::path elsewhere = folder.path() / "elsewhere.log";
    ASSERT_EQ(testfiles::runFenceline("--headless --frames 10 --log " + elsewhere.string() + data, &output,
                                      &errors),
              0);
    EXPECT_EQ(errors, "");
    EXPECT_NE(readFile(elsewhere).find("Graphic type is"), std::string::npos);
}

// A run that fails still says why on standard error: its last log lines, and where the log is.
TEST(Program, AFailingRunShowsItsLastLogLinesAndExitCodesTellMistakesApart) {
    testfiles::TemporaryFolder folder("program-mistakes");
    const std::string data = " --data " + folder.path().string();
    std::filesystem::create_directories(folder.path() / "empty");
    std::string output, errors;
    EXPECT_EQ(testfiles::runFenceline("--offscreen --frames 2 --assets " +
                                          (folder.path() / "empty").string() + data,
                                      &output, &errors),
              1);
    EXPECT_NE(errors.find("holds no asset pack"), std::string::npos) << errors;
    EXPECT_NE(errors.find("fenceline.log"), std::string::npos) << errors;

    EXPECT_EQ(testfiles::runFenceline("--headless --frames 2 stray" + data, &output, &errors), 2);
    EXPECT_NE(errors.find("'stray'"), std::string::npos) << errors;
    EXPECT_NE(errors.find("usage: fenceline"), std::string::npos) << errors;

    EXPECT_EQ(
        testfiles::runFenceline("--offscreen --frames 2 --screenshot shot.bmp" + data, &output, &errors), 2);
    EXPECT_NE(errors.find("writes PNG"), std::string::npos) << errors;

    EXPECT_EQ(testfiles::runFenceline("--version", &output, &errors), 0);
    EXPECT_TRUE(output.starts_with("fenceline ")) << output;
    EXPECT_GT(output.size(), std::string("fenceline \n").size());
}

// The sanitizer build run by hand on a display, with the sound probed as a player's machine does:
// the drivers' allocations kept until exit are not reported, so the run ends cleanly.
// This toolchain's leak checker takes a dynamic thread-local block that starts 16 bytes into a page
// for one with a header in front, reads a size from before it and crashes ("Tracer caught signal
// 11"); where a driver library's block lands depends on every allocation before it. Wider redzones
// keep heap blocks off that offset; a run where the checker crashed anyway checked nothing, so it
// is run again, and the check stands on the first run that completed.
TEST(Program, AWindowRunEndsWithoutLeakReportsFromTheDrivers) {
    if (!testfiles::hasVirtualDisplay())
        GTEST_SKIP() << "xvfb-run is not installed";
    constexpr int kRuns = 8;
    for (int run = 0; run < kRuns; ++run) {
        testfiles::TemporaryFolder folder("program-leaks");
        std::string output, errors;
        int status =
            testfiles::runFenceline("--frames 10 --data " + folder.path().string(), &output, &errors, true,
                                    "-u SDL_AUDIODRIVER ASAN_OPTIONS=detect_leaks=1:redzone=64");
        if (errors.find("Tracer caught signal") != std::string::npos &&
            errors.find("detected memory leaks") == std::string::npos)
            continue;
        EXPECT_EQ(status, 0) << errors;
        EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors;
        return;
    }
    GTEST_SKIP() << "the leak checker crashed in each of " << kRuns << " runs; nothing was checked";
}

// The window as a player handles it, on a virtual display driven by xdotool: F12 writes a
// screenshot into the data folder, F3 shows the overlay (the next F12 shows its text in the top
// left corner), and a resized window is filled by the picture at its new size.
TEST(Program, WindowKeysTakeScreenshotsShowTheOverlayAndResizingFillsTheWindow) {
    if (!testfiles::hasVirtualDisplay() || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testfiles::TemporaryFolder folder("program-keys");
    const std::filesystem::path data = folder.path() / "data";
    const std::filesystem::path end = folder.path() / "end.png";
    const std::filesystem::path script = folder.path() / "keys.sh";
    {
        std::ofstream out(script);
        // Each key waits for the picture of the one before, so that a loaded machine cannot let the
        // game's frames run out before the keys arrive.
        out << std::string(FENCELINE_BINARY_DIR) << "/bin/fenceline --sheets --size 480x320 --frames 900"
            << " --screenshot " << end.string() << " --data " << data.string() << " &\n"
            << "game=$!\n"
            << "shots() { ls " << data.string() << " 2>/dev/null | grep -c '^screenshot-'; }\n"
            << "await() { i=0; while [ \"$(shots)\" -lt \"$1\" ] && [ $i -lt 100 ]; do sleep 0.1; "
               "i=$((i+1)); done; }\n"
            << "window=$(xdotool search --sync --name '^Fenceline$' | head -1)\n"
            << "xdotool mousemove --window \"$window\" 20 300\n"
            << "sleep 0.5; xdotool key F12; await 1; xdotool key F3; sleep 1; xdotool key F12; await 2\n"
            << "xdotool windowsize \"$window\" 800 400\n"
            << "wait $game\n";
    }
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a sh " + script.string() +
        " >" + (folder.path() / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (entry.path().filename().string().starts_with("screenshot-"))
            shots.push_back(entry.path());
    std::sort(shots.begin(), shots.end()); // the second of one second is named "...-2.png"
    ASSERT_EQ(shots.size(), 2u);
    if (shots[0].string().ends_with("-2.png"))
        std::swap(shots[0], shots[1]);

    // The overlay's text is bright on the top left; the sheet viewer leaves most of it dark.
    auto brightTopLeft = [](const std::filesystem::path& file) {
        int width = 0, height = 0;
        std::vector<testfiles::Rgba> pixels;
        EXPECT_TRUE(testfiles::readPng(file, width, height, pixels)) << file;
        EXPECT_EQ(width, 480);
        size_t bright = 0;
        for (int y = 0; y < std::min(height, 40); ++y)
            for (int x = 0; x < std::min(width, 200); ++x) {
                const testfiles::Rgba& p = pixels[static_cast<size_t>(y * width + x)];
                bright += std::min({p.r, p.g, p.b}) > 200 ? 1 : 0;
            }
        return bright;
    };
    const size_t without = brightTopLeft(shots[0]);
    const size_t with = brightTopLeft(shots[1]);
    EXPECT_GT(with, without + 300) << without << " bright pixels without the overlay, " << with << " with";

    int width = 0, height = 0;
    std::vector<testfiles::Rgba> pixels;
    ASSERT_TRUE(testfiles::readPng(end, width, height, pixels));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 400);
    // Filled: something is drawn in the right and bottom parts the old size did not reach.
    size_t drawnOutside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x >= 480 || y >= 320) && std::max({pixels[static_cast<size_t>(y * width + x)].r,
                                                    pixels[static_cast<size_t>(y * width + x)].g,
                                                    pixels[static_cast<size_t>(y * width + x)].b}) > 40)
                ++drawnOutside;
    EXPECT_GT(drawnOutside, 2000u);
}

// cmake --install puts the game, its SDL module, the inspect tool, the pack, the menu entry and
// the icon under a prefix; the installed game finds the pack beside itself and draws a picture.
TEST(Program, TheInstalledGameRunsFromItsPrefix) {
    testfiles::TemporaryFolder folder("program-install");
    const std::filesystem::path prefix = folder.path() / "prefix";
    const std::string install = "cmake --install " + std::string(FENCELINE_BINARY_DIR) + " --prefix " +
                                prefix.string() + " >" + (folder.path() / "install.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0);
    for (const char* file : {"bin/fenceline", "bin/fenceline-sdl.so", "bin/fenceline-inspect",
                             "share/fenceline/assets/manifest.txt", "share/applications/fenceline.desktop",
                             "share/icons/hicolor/128x128/apps/fenceline.png"})
        EXPECT_TRUE(std::filesystem::exists(prefix / file)) << file;

    const std::filesystem::path shot = folder.path() / "installed.png";
    const std::filesystem::path data = folder.path() / "data";
    const std::string run =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + (prefix / "bin/fenceline").string() +
        " --offscreen --frames 30 --sheets --screenshot " + shot.string() + " --data " + data.string();
    ASSERT_EQ(std::system(run.c_str()), 0);
    std::ifstream log(data / "fenceline.log");
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("assets in " + (prefix / "share/fenceline/assets").string()), std::string::npos)
        << logged;
    int width = 0, height = 0;
    std::vector<testfiles::Rgba> pixels;
    ASSERT_TRUE(testfiles::readPng(shot, width, height, pixels));
    size_t drawn = 0;
    for (const testfiles::Rgba& p : pixels)
        drawn += std::max({p.r, p.g, p.b}) > 40 ? 1 : 0;
    EXPECT_GT(drawn, pixels.size() / 50) << "the installed game's picture is blank";
}
