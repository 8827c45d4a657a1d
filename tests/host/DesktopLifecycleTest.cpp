// The desktop game's lifecycle through SDL's own event queue: minimising, restoring and closing
// the window run the application object's steps (events posted, settings flushed, director paused
// and resumed, quit after close), and the window size goes through the phone's start-up rules.
#include "TestFiles.h"

#include "bridge/NativeBridge.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "engine/sdl/SdlEventPump.h"
#include "engine/sdl/SdlHost.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilSound.h"
#include "host/desktop/DesktopGame.h"
#include "host/desktop/sdl/SdlDesktopBackend.h"
#include "scenes/AppDelegate.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

const char* const kLifecycleEvents[] = {
    "event_call_qvx_logapp_background", "event_temp_pause",    "event_resign_active", "event_save_data",
    "event_call_qvx_logapp_foreground", "event_resume_active",
};

class DesktopLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kLifecycleEvents)
            NotificationCenter::instance().observe(name, this,
                                                   [this, name](Dictionary*) { events.push_back(name); });
    }
    void TearDown() override {
        NotificationCenter::instance().remove(this);
        game.reset();
        AppDelegate::resetForTesting();
        Services::reset();
    }
    void startGame(int width, int height, std::optional<uint64_t> seed = std::nullopt) {
        DesktopOptions options;
        options.seed = seed;
        options.mode = DesktopMode::Offscreen;
        options.width = width;
        options.height = height;
        options.frames = 1;
        options.dataDir = folder.path().string();
        options.assetsDir = std::string(FENCELINE_BINARY_DIR) + "/assets";
        game = std::make_unique<DesktopGame>(options, makeSdlBackend());
        ASSERT_TRUE(game->start());
    }
    static void window(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // What another process would read from the settings file now.
    int storedProbe() const {
        Ref<SettingsStore> other = SettingsStore::open((folder.path() / SettingsStore::kFileName).string());
        return other->getInt("probe", -1);
    }

    testfiles::TemporaryFolder folder{"lifecycle"};
    std::unique_ptr<DesktopGame> game;
    std::vector<std::string> events;
};

} // namespace

TEST_F(DesktopLifecycle, MinimisingSavesAndPausesAndRestoringResumes) {
    startGame(1280, 720);
    ASSERT_TRUE(game->step());
    Services::settings().setInt("probe", 7);
    EXPECT_EQ(storedProbe(), -1);

    window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(game->step());
    EXPECT_EQ(events, (std::vector<std::string>{"event_call_qvx_logapp_background", "event_resign_active",
                                                "event_save_data"}));
    EXPECT_EQ(storedProbe(), 7);
    EXPECT_TRUE(Director::instance().isPaused());
    EXPECT_TRUE(TGCloud::instance()->soundManager()->getIsTemporarilyMuted());
    EXPECT_FALSE(game->host().isAppOnTop());

    events.clear();
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(game->step());
    EXPECT_EQ(events, (std::vector<std::string>{"event_call_qvx_logapp_foreground", "event_resume_active"}));
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_TRUE(game->host().isAppOnTop());
}

TEST_F(DesktopLifecycle, ClosingTheWindowSavesAndQuits) {
    startGame(1280, 720);
    ASSERT_TRUE(game->step());
    Services::settings().setInt("probe", 9);
    window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(game->step());
    EXPECT_TRUE(game->quitRequested());
    EXPECT_EQ(storedProbe(), 9);
    EXPECT_EQ(events.back(), "event_save_data");
    events.clear();
    game->finish(); // already closed: no second save
    EXPECT_TRUE(events.empty());
}

TEST_F(DesktopLifecycle, EndingAfterTheLastFrameSavesToo) {
    startGame(1280, 720);
    ASSERT_TRUE(game->step());
    Services::settings().setInt("probe", 11);
    game->finish();
    EXPECT_EQ(storedProbe(), 11);
}

TEST_F(DesktopLifecycle, TheWindowSizeGoesThroughThePhoneStartUpRules) {
    struct Case {
        int width, height;
        int graphicsType;
        float designWidth, modXPixel;
    };
    // 1280 x 800 is relatively taller than 16:9: columns are cut and HUD x positions move in.
    const Case cases[] = {{1280, 720, 3, 1280, 0},
                          {1280, 800, 3, 1280, (1280 * (1 + 80.0f / 720) - 1280) / 2},
                          {799, 480, 2, 480, 0},
                          {480, 320, 2, 480, 0}};
    for (const Case& c : cases) {
        startGame(c.width, c.height);
        EXPECT_EQ(ConstantsApp::graphicsType(), c.graphicsType) << c.width;
        EXPECT_FLOAT_EQ(Director::instance().windowSize().width, c.designWidth) << c.width;
        EXPECT_NEAR(ConstantsApp::_modXPixel, c.modXPixel, 0.01f) << c.width;
        game.reset();
        ConstantsApp::_modXPixel = 0;
        TGCloud::resetForTesting();
    }
}

TEST_F(DesktopLifecycle, MessagesFromTheHostArriveOnTheNextFrame) {
    startGame(1280, 720);
    std::vector<std::string> received;
    NativeBridge::instance().registerCallback("AdClosed", "test",
                                              [&](const Dictionary&) { received.push_back("AdClosed"); });
    game->host().queueIncoming("AdClosed", "{}");
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(game->step());
    EXPECT_EQ(received, (std::vector<std::string>{"AdClosed"}));
    NativeBridge::instance().removeGroup("test");
}

TEST_F(DesktopLifecycle, MessagesToTheHostAreJsonLinesInTheLog) {
    startGame(1280, 720);
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    NativeBridge::instance().send("QVXLogAppBackground", {{"id", "game_action"}});
    setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], R"({"message":"QVXLogAppBackground","parameters":{"id":"game_action"}})");
}

TEST_F(DesktopLifecycle, ASeedFixesTheGamesRandomGeneratorForTheWholeRun) {
    TGFormulas::seed(42);
    const double expected[] = {TGFormulas::randomDouble(), TGFormulas::randomDouble()};
    startGame(1280, 720, 42);
    TGFormulas::seedFromClock(1700000000); // what the loading scene does at start
    EXPECT_EQ(TGFormulas::randomDouble(), expected[0]);
    EXPECT_EQ(TGFormulas::randomDouble(), expected[1]);
}
