// The application object's lifecycle under the real director: screen configuration at start-up,
// the order of the background steps (the save after "event_save_data"), and the foreground steps
// (the delayed sound restore, the intro's end).
#include "scenes/AppDelegate.h"
#include "CapturedLog.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingHost.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "engine/headless/RecordingAudioPlayer.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGUtilSound.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using ::testing::ElementsAre;

namespace {

// The notifications the fixture writes to its journal. Tests compare the journal as an exact
// sequence, so an event added here also has to be added to the expected lists of those tests that
// cause it.
constexpr const char* kLifecycleEvents[] = {"event_call_qvx_logapp_background",
                                            "event_temp_pause",
                                            "event_resign_active",
                                            "event_save_data",
                                            "event_call_qvx_logapp_foreground",
                                            "event_resume_active",
                                            "event_start_game_gtom_intro"};

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().purge();
        // Observers left from earlier are removed before the journal's own are registered below;
        // the other way round, the journal would stay empty.
        engine::NotificationCenter::instance().removeAll();
        TGCloud::resetForTesting();
        engine::Services::reset();
        AppDelegate::resetForTesting();
        audio = engine::make<engine::RecordingAudioPlayer>();
        host = engine::make<engine::RecordingHost>();
        engine::Services::setAudio(audio);
        engine::Services::setHost(host);
        for (const char* event : kLifecycleEvents)
            engine::NotificationCenter::instance().observe(
                event, this, [this, event](engine::Dictionary*) { journal.push_back(event); });
        // Replaces the default save, so that most tests need no settings store.
        // DefaultSaveFlushesTheSettingsStore puts the default back.
        AppDelegate::setSaveRoutine([this] { journal.push_back("save"); });
    }

    void TearDown() override {
        // The observers capture this fixture, so they are removed before it is destroyed, and
        // first of all so that the purge cannot add to the journal.
        engine::NotificationCenter::instance().remove(this);
        engine::Director::instance().purge();
        engine::NotificationCenter::instance().removeAll();
        AppDelegate::resetForTesting();
        engine::Services::reset();
    }

    // The frame size is set before the start-up because the configuration is chosen from it there.
    // The assertion only leaves this helper; the calling test goes on.
    void launch(float width, float height) {
        engine::Director::instance().setFrameSize({width, height});
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }

    // One call of the main loop is one frame of 1/60 s, so 60 frames are a second.
    static void frames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Director::instance().mainLoop();
    }

    AppDelegate app;
    engine::Ref<engine::RecordingAudioPlayer> audio;
    engine::Ref<engine::RecordingHost> host;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(AppDelegateTest, ScreensNarrowerThan800GetTheSmallConfiguration) {
    struct Case {
        float width, height;
        int type;
        engine::Size design;
        float modXPixel;
    };
    // The last number is half of what the design's width exceeds the screen by when scaled to its
    // height. For 800 by 480 the scale is 480 / 720, so 1280 becomes 853.33, and half of the 53.33
    // left over is 26.67. The small configuration gives 0. The widths 799 and 800 sit on either
    // side of the limit.
    for (const Case& c : {Case{799, 480, 2, {480, 320}, 0}, Case{800, 480, 3, {1280, 720}, 26.67f},
                          Case{1280, 800, 3, {1280, 720}, 71.11f}, Case{480, 320, 2, {480, 320}, 0}}) {
        SCOPED_TRACE(c.width);
        // Each case starts up again in the same process, so the director is emptied of the
        // previous case's scene first.
        engine::Director::instance().purge();
        launch(c.width, c.height);
        EXPECT_EQ(ConstantsApp::graphicsType(), c.type);
        EXPECT_EQ(engine::Director::instance().windowSize(), c.design);
        EXPECT_EQ(ConstantsApp::_screenSize, c.design);
        EXPECT_EQ(TGCloud::instance()->getNumber("WIDTH_ORI"), c.width);
        EXPECT_EQ(TGCloud::instance()->getNumber("HEIGHT_ORI"), c.height);
        EXPECT_NEAR(ConstantsApp::_modXPixel, c.modXPixel, 0.01f);
        EXPECT_DOUBLE_EQ(engine::Director::instance().animationInterval(), 1.0 / 60.0);
    }
}

TEST_F(AppDelegateTest, StartUpSeedsTheStartFlagsAndRunsTheFirstScene) {
    int built = 0;
    AppDelegate::setFirstSceneFactory([&] {
        ++built;
        return engine::make<engine::Scene>();
    });
    launch(1280, 720);
    for (const char* flag : {"bool_first_run", "bool_new_game", "bool_attempt_load"})
        EXPECT_TRUE(TGCloud::instance()->getBoolean(flag)) << flag;
    EXPECT_EQ(built, 1);
    EXPECT_NE(engine::Director::instance().runningScene(), nullptr);
}

TEST_F(AppDelegateTest, BackgroundOutsideABattleSavesAfterTheSaveEventWithoutPausingABattle) {
    launch(480, 320);
    app.applicationDidEnterBackground();
    // No battle is active, so "event_temp_pause" must be absent. The save comes last, after those
    // who hear "event_save_data" have had their chance to hand over their state.
    EXPECT_THAT(journal, ElementsAre("event_call_qvx_logapp_background", "event_resign_active",
                                     "event_save_data", "save"));
    EXPECT_TRUE(engine::Director::instance().isPaused());
    EXPECT_TRUE(TGCloud::instance()->soundManager()->getIsTemporarilyMuted());
    EXPECT_EQ(audio->backgroundMusicVolume(), 0);
    // The running scene answered with its analytics message.
    EXPECT_EQ(host->messagesNamed("QVXLogAppBackground").size(), 1u);
}

TEST_F(AppDelegateTest, BackgroundDuringABattlePausesItBeforeTheSnapshotAndTheSave) {
    launch(480, 320);
    // With an active battle the pause event comes ahead of the save event, so the state is
    // collected from a battle that has already been told to stop.
    TGCloud::instance()->setBoolean("bool_has_active_game", true);
    app.applicationDidEnterBackground();
    EXPECT_THAT(journal, ElementsAre("event_call_qvx_logapp_background", "event_temp_pause",
                                     "event_resign_active", "event_save_data", "save"));
}

TEST_F(AppDelegateTest, DefaultSaveFlushesTheSettingsStore) {
    // The process id in the name keeps runs at the same time apart, and the removal below clears
    // what an earlier run with the same id may have left.
    auto folder =
        std::filesystem::temp_directory_path() / ("fenceline-appdelegate-save-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string path = (folder / "settings.sqlite").string();
    // A null routine brings back the default save, which SetUp had replaced with a journal entry.
    AppDelegate::setSaveRoutine(nullptr);
    CapturedLog log;
    const std::vector<std::string>& lines = log.lines;
    {
        engine::Services::setSettings(engine::SettingsStore::open(path));
        launch(480, 320);
        // The test never flushes this value itself; it relies on the trip to the background to do
        // so.
        engine::Services::settings().setInt("version", 7);
        app.applicationDidEnterBackground();
        // Takes the store out of the services before the same path is opened a second time below.
        engine::Services::reset();
    }
    log.stop();
    EXPECT_THAT(lines, ::testing::Contains("START SAVE"));
    auto reopened = engine::SettingsStore::open(path);
    EXPECT_EQ(reopened->getInt("version", 0), 7);
    std::filesystem::remove_all(folder);
}

TEST_F(AppDelegateTest, SoundComesBackOneSecondAfterReturningNotAtOnce) {
    launch(480, 320);
    app.applicationDidEnterBackground();
    // Half a second passes in the background. It must not count towards the delay, which starts
    // with the return: a full 60 frames are still needed afterwards.
    frames(30);
    app.applicationWillEnterForeground();
    EXPECT_FALSE(engine::Director::instance().isPaused());
    EXPECT_EQ(audio->backgroundMusicVolume(), 0);
    // The edge of the delay: after 59 frames the sound is still muted, and the 60th brings it
    // back.
    frames(59);
    EXPECT_TRUE(TGCloud::instance()->soundManager()->getIsTemporarilyMuted());
    frames(1);
    EXPECT_FALSE(TGCloud::instance()->soundManager()->getIsTemporarilyMuted());
    EXPECT_EQ(audio->backgroundMusicVolume(), 1);
    EXPECT_THAT(journal,
                ::testing::IsSupersetOf({"event_call_qvx_logapp_foreground", "event_resume_active"}));
}

TEST_F(AppDelegateTest, SoundStaysSilentWhenReturningToAPausedGame) {
    launch(480, 320);
    TGCloud::instance()->setBoolean("bool_paused", true);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    // Three seconds, well past the one-second delay. The check that no restore is scheduled shows
    // that it was not merely late.
    frames(180);
    EXPECT_TRUE(TGCloud::instance()->soundManager()->getIsTemporarilyMuted());
    EXPECT_FALSE(TGCloud::instance()->soundManager()->isRestoreScheduled());
    EXPECT_EQ(audio->backgroundMusicVolume(), 0);
}

TEST_F(AppDelegateTest, ReturningFromTheIntroMovieEndsTheIntroOnce) {
    launch(480, 320);
    TGCloud::instance()->setBoolean("bool_play_intro", true);
    // The first return posts the event and clears the flag, so the second trip finds no intro to
    // end and the count stays at 1.
    for (int i = 0; i < 2; ++i) {
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "event_start_game_gtom_intro"), 1);
    EXPECT_FALSE(TGCloud::instance()->getBoolean("bool_play_intro"));
}
