// The desktop game's lifecycle through SDL's own event queue: minimising, restoring and closing
// the window run the application object's steps (events posted, settings flushed, director paused
// and resumed, quit after close), a signal that ends the game saves first, and the window size
// goes through the phone's start-up rules.
#include "CapturedLog.h"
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
#include "framework/TGScene.h"
#include "framework/TGUtilSound.h"
#include "host/desktop/DesktopGame.h"
#include "host/desktop/SceneSheetViewer.h"
#include "scenes/AppDelegate.h"
#include "scenes/SceneLoading.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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
    void startGame(int width, int height, std::optional<uint64_t> seed = std::nullopt, bool sheets = false) {
        DesktopOptions options;
        options.seed = seed;
        options.sheets = sheets;
        options.mode = DesktopMode::Offscreen;
        options.width = width;
        options.height = height;
        options.frames = 1;
        options.dataDir = folder.path().string();
        options.assetsDir = std::string(FENCELINE_BINARY_DIR) + "/assets";
        game = std::make_unique<DesktopGame>(options);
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
    // Past the loading scene's load: no save runs before it (it would overwrite the progress).
    for (int i = 0; i < 70; ++i)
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
    // Past the loading scene's load: no save runs before it (it would overwrite the progress).
    for (int i = 0; i < 70; ++i)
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
    // Past the loading scene's load: no save runs before it (it would overwrite the progress).
    for (int i = 0; i < 70; ++i)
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
    CapturedLog log;
    const std::vector<std::string>& lines = log.lines;
    NativeBridge::instance().send("QVXLogAppBackground", {{"id", "game_action"}});
    log.stop();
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

// The game's first scene is the loading scene; --sheets shows the sheet viewer instead.
TEST_F(DesktopLifecycle, TheGameStartsOnItsLoadingSceneAndSheetsOnTheViewer) {
    for (bool sheets : {false, true}) {
        SCOPED_TRACE(testing::Message() << "--sheets " << sheets);
        startGame(1280, 720, std::nullopt, sheets);
        Scene* running = Director::instance().runningScene();
        ASSERT_TRUE(running && !running->children().empty());
        Node* first = running->children()[0].get();
        EXPECT_EQ(dynamic_cast<SceneSheetViewer*>(first) != nullptr, sheets);
        EXPECT_EQ(dynamic_cast<SceneLoading*>(first) != nullptr, !sheets);
        game.reset();
        AppDelegate::resetForTesting();
    }
}

// A game ended by a signal saves first and exits cleanly: SIGTERM and SIGINT (through SDL, or the
// headless backend without it) and SIGHUP, which a closed terminal sends. The game runs in a child
// process; what it saved is read back from the store file.
TEST_F(DesktopLifecycle, EverySignalThatEndsTheGameSavesFirst) {
    const std::pair<DesktopMode, int> cases[] = {
        {DesktopMode::Offscreen, SIGTERM}, {DesktopMode::Offscreen, SIGINT}, {DesktopMode::Offscreen, SIGHUP},
        {DesktopMode::Headless, SIGTERM},  {DesktopMode::Headless, SIGINT},  {DesktopMode::Headless, SIGHUP}};
    for (const auto& [mode, number] : cases) {
        const int signal = number; // a name the save routine can capture
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            DesktopOptions options;
            options.mode = mode;
            options.width = 480;
            options.height = 320;
            options.dataDir = folder.path().string();
            options.assetsDir = std::string(FENCELINE_BINARY_DIR) + "/assets";
            DesktopGame running(options);
            if (!running.start())
                ::_exit(3);
            // After the start, which installs the game's own save routine.
            AppDelegate::setSaveRoutine([signal] {
                Services::settings().setInt("probe", signal);
                Services::settings().flush();
            });
            running.step();
            (void)!::write(ready[1], "r", 1);
            while (running.step()) {
            }
            running.finish();
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the game did not start";
        ::close(ready[0]);
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const char* run = mode == DesktopMode::Headless ? ", headless" : ", offscreen";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "signal " << signal << ", status " << status << run;
        EXPECT_EQ(storedProbe(), signal) << "signal " << signal << run;
    }
}
