// A clean engine and framework for tests: the real director (headless, 480 x 320 design), the real
// notification centre and scheduler, a fresh value store with its managers, a recording audio
// player and host, a real sheet image on disk, and the log lines written.
#pragma once

#include "CapturedLog.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingHost.h"
#include "engine/Services.h"
#include "engine/headless/RecordingAudioPlayer.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// Derived fixtures that override SetUp or TearDown have to call these versions, since the
// singletons outlive a test and are put back here.
class FrameworkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset runs at both ends of a test, so state left by a test that does not use this
        // fixture is dropped as well.
        resetEngine();
        engine::Services::reset();
        audio = engine::make<engine::RecordingAudioPlayer>();
        host = engine::make<engine::RecordingHost>();
        engine::Services::setAudio(audio);
        engine::Services::setHost(host);
        // This follows the store's reset because it writes the device size into the store; done
        // earlier, those numbers would be lost.
        configureScreen(2, 480, 320);
        // The process id, the seed and the test name keep test processes that run side by side out
        // of one another's directories.
        assetRoot = std::filesystem::temp_directory_path() /
                    ("fenceline-scene-" + std::to_string(getpid()) + "-" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assetRoot / "images" / "sheet");
        writeSheetImage("images/sheet/sheet_1x.png", 256, 256);
        // Capture starts last, so lines logged during set-up are not in logLines and do not
        // disturb the counts.
        capturedLog.emplace(logLines);
    }

    void TearDown() override {
        // Capture ends first, which keeps the lines of the clean-up out of logLines.
        capturedLog.reset();
        resetEngine();
        engine::Services::reset();
        // With an error code remove_all does not throw for a file system error, so a directory
        // that cannot be deleted does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(assetRoot, ignored);
    }

    static void resetEngine() {
        engine::Director::instance().purge();
        engine::NotificationCenter::instance().removeAll();
        TGCloud::resetForTesting();
    }

    // The screen configuration a device of this size gets at start-up.
    static void configureScreen(int graphicsType, float width, float height) {
        auto& director = engine::Director::instance();
        director.setFrameSize({width, height});
        director.setDesignResolution(width, height);
        ConstantsApp::setGraphicsType(graphicsType, static_cast<int>(width), static_cast<int>(height));
        // Device and design have the same size here, so the horizontal correction comes out as 0.
        // Both numbers must be stored before makeScreenSize, which reads them.
        TGCloud::instance()->setNumber("WIDTH_ORI", width);
        TGCloud::instance()->setNumber("HEIGHT_ORI", height);
        ConstantsApp::makeScreenSize(true);
    }

    // Writes an opaque white picture, four bytes of 255 for each pixel: 256 x 256 takes 262144
    // bytes. The directory must already exist. A failed assertion leaves this helper but not its
    // caller, so SetUp would carry on with the test marked as failed.
    void writeSheetImage(const std::string& relative, int width, int height) {
        engine::Image image;
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
        ASSERT_TRUE(engine::savePng((assetRoot / relative).string(), image));
    }

    // Runs whole turns of the director's loop. Work put off to the end of a frame, such as
    // removing a flagged button, needs at least one.
    static void frames(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine::Director::instance().mainLoop();
    }

    // Touches in view coordinates (y downwards), as the game reads them.
    static engine::Vec2 design(float x, float y) { return {x, ConstantsApp::_screenSize.height - y}; }
    // The caller gives y upwards, as positions in the scene are, and design() turns it over: on a
    // 320 high screen y = 120 is sent as 200. The spans point at the parameter and a local, so
    // they are valid just for the duration of the call.
    static void touchDown(int id, float x, float y) {
        engine::Vec2 p = design(x, y);
        engine::Director::instance().handleTouches(engine::TouchPhase::Began, std::span<const int>(&id, 1),
                                                   std::span<const engine::Vec2>(&p, 1));
    }
    static void touchMove(int id, float x, float y) {
        engine::Vec2 p = design(x, y);
        engine::Director::instance().handleTouches(engine::TouchPhase::Moved, std::span<const int>(&id, 1),
                                                   std::span<const engine::Vec2>(&p, 1));
    }
    static void touchUp(int id, float x, float y) {
        engine::Vec2 p = design(x, y);
        engine::Director::instance().handleTouches(engine::TouchPhase::Ended, std::span<const int>(&id, 1),
                                                   std::span<const engine::Vec2>(&p, 1));
    }
    // No frame runs between the two phases, so a tap shows what the touch handlers do by
    // themselves.
    static void tap(int id, float x, float y) {
        touchDown(id, x, y);
        touchUp(id, x, y);
    }

    // Compares whole lines, so a line that merely contains the text is not counted.
    size_t logCount(const std::string& line) const {
        size_t count = 0;
        for (const auto& logged : logLines)
            count += logged == line;
        return count;
    }

    engine::Ref<engine::RecordingAudioPlayer> audio;
    engine::Ref<engine::RecordingHost> host;
    std::filesystem::path assetRoot;
    std::vector<std::string> logLines; // from the end of SetUp to TearDown
    // Declared after logLines, so it is destroyed before the vector it was given.
    std::optional<CapturedLog> capturedLog;
};
