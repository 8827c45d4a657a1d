// The sound manager over a recording audio player: effect cool-downs, mute settings, the
// temporary mute with its single delayed restore, and music switching.
#include "FrameworkFixture.h"

#include "framework/TGUtilSound.h"

#include <gmock/gmock.h>

namespace {

// Step for tests that drive the manager by hand; at this length the 0.2 second cool-down spans
// twelve steps.
constexpr float kFrame = 1.0f / 60.0f;

class TGSoundTest : public FrameworkFixture {
protected:
    // Looked up on every call and dereferenced without a check, so the singleton and its manager
    // must exist before a test body uses it.
    TGUtilSound& sound() { return *TGCloud::instance()->soundManager(); }
};

} // namespace

TEST_F(TGSoundTest, AnEffectPlaysAtMostOnceEveryFifthOfASecond) {
    sound().registerEffect("sounds/coin.mp3");
    sound().registerEffect("sounds/button.mp3");
    EXPECT_EQ(audio->count("preloadEffect", "sounds/coin.mp3"), 1u);
    sound().playEffect("sounds/coin.mp3");
    sound().playEffect("sounds/coin.mp3");
    // Another file is not held back.
    sound().playEffect("sounds/button.mp3");
    EXPECT_EQ(audio->count("playEffect", "sounds/coin.mp3"), 1u);
    EXPECT_EQ(audio->count("playEffect", "sounds/button.mp3"), 1u);
    // The refused second play leaves a log entry, which shows it was skipped by the cool-down and
    // not lost elsewhere.
    EXPECT_EQ(logCount("Skip Sound sounds/coin.mp3"), 1u);
    // Eleven frames are about 0.183 seconds, just short of 0.2, so the next play must still be
    // refused.
    for (int i = 0; i < 11; ++i)
        sound().update(kFrame);
    sound().playEffect("sounds/coin.mp3");
    EXPECT_EQ(audio->count("playEffect", "sounds/coin.mp3"), 1u);
    // Fifteen frames in total make 0.25 seconds, clear of float rounding at exactly 0.2. This also
    // proves that the refused play did not restart the cool-down: four frames after a restart,
    // about 0.133 seconds would remain.
    for (int i = 0; i < 4; ++i)
        sound().update(kFrame);
    sound().playEffect("sounds/coin.mp3");
    EXPECT_EQ(audio->count("playEffect", "sounds/coin.mp3"), 2u);
    // The play that was let through sets the full cool-down again.
    EXPECT_FLOAT_EQ(sound().coolDown("sounds/coin.mp3"), 0.2f);
}

TEST_F(TGSoundTest, StopEffectStopsTheFirstRecordedPlayAndStopAllForgetsIds) {
    sound().registerEffect("sounds/coin.mp3");
    sound().playEffect("sounds/coin.mp3");
    // The newest entry must be the play itself, so the id is read before any other audio call is
    // made.
    unsigned first = audio->entries().back().id;
    // One second outlasts the cool-down; without it the next play would be skipped.
    sound().update(1);
    sound().playEffect("sounds/coin.mp3", true);
    // Passing true made the replay stop the earlier one. This has to be an ASSERT, because the
    // search below dereferences its result and needs a stopEffect entry to find.
    ASSERT_EQ(audio->count("stopEffect"), 1u);
    EXPECT_EQ(std::find_if(audio->entries().begin(), audio->entries().end(),
                           [](const auto& e) { return e.call == "stopEffect"; })
                  ->id,
              first);
    sound().stopAllSounds();
    EXPECT_EQ(audio->count("stopEffect"), 2u);
    audio->clear();
    // The ids were dropped by stopAllSounds, so there is nothing left to stop and no call reaches
    // the player.
    sound().stopEffect("sounds/coin.mp3");
    EXPECT_EQ(audio->count("stopEffect"), 0u);
}

TEST_F(TGSoundTest, MuteSettingsWaitForTheRestoreWhileTemporarilyMuted) {
    sound().temporaryMute();
    EXPECT_TRUE(sound().getIsTemporarilyMuted());
    audio->clear();
    sound().setMuteMusic(false);
    sound().setMuteSound(true);
    EXPECT_FALSE(sound().getMusicMuted());
    EXPECT_TRUE(sound().getSoundMuted());
    // The getters already report the new settings, but the player's volume is left alone until the
    // restore.
    EXPECT_EQ(audio->count("setBackgroundMusicVolume"), 0u);
    EXPECT_EQ(audio->backgroundMusicVolume(), 0);
    sound().restoreSoundSettings(std::nullopt, true);
    EXPECT_FALSE(sound().getIsTemporarilyMuted());
    EXPECT_EQ(audio->backgroundMusicVolume(), 1);
    // The restore applies the settings changed during the mute, so music returns to 1 while
    // effects stay at 0.
    EXPECT_EQ(audio->effectsVolume(), 0);
    sound().setMute(false);
    EXPECT_EQ(audio->effectsVolume(), 1);
}

TEST_F(TGSoundTest, DelayedRestoreIsScheduledOnceAndRunsAfterOneSecond) {
    sound().temporaryMute();
    sound().restoreSoundSettings(std::nullopt, false);
    frames(30);
    // Halfway through the wait, a second request keeps the running timer but still supplies the
    // track to play.
    sound().restoreSoundSettings(std::string("sounds/map.mp3"), false);
    EXPECT_TRUE(sound().isRestoreScheduled());
    // This reaches frame 59. The restore comes on frame 60, counted from the first request; a
    // restarted timer would hold it until frame 90.
    frames(29);
    EXPECT_TRUE(sound().getIsTemporarilyMuted());
    frames(1);
    EXPECT_FALSE(sound().getIsTemporarilyMuted());
    EXPECT_FALSE(sound().isRestoreScheduled());
    EXPECT_EQ(audio->backgroundMusicVolume(), 1);
    EXPECT_EQ(audio->count("playBackgroundMusic", "sounds/map.mp3"), 1u);
    // Two more seconds would expose a leftover second restore as another music start.
    frames(120);
    EXPECT_EQ(audio->count("playBackgroundMusic"), 1u);
}

TEST_F(TGSoundTest, AskingForThePlayingTrackDoesNotRestartIt) {
    sound().playMusic("sounds/menu.mp3");
    sound().playMusic("sounds/menu.mp3");
    EXPECT_EQ(audio->count("playBackgroundMusic", "sounds/menu.mp3"), 1u);
    sound().playMusic("sounds/map.mp3");
    EXPECT_EQ(audio->count("playBackgroundMusic", "sounds/map.mp3"), 1u);
    sound().stopMusic();
    // The track name survives stopMusic, so the restart needs no argument and really plays the
    // file again.
    sound().restartMusic();
    EXPECT_EQ(audio->count("playBackgroundMusic", "sounds/map.mp3"), 2u);
    EXPECT_EQ(sound().music(), "sounds/map.mp3");
}

// Left alone, an unregistered effect would keep the cool-down of its first play forever (only
// registered effects count down) and never sound again; it is registered on first use instead.
TEST_F(TGSoundTest, AnUnregisteredEffectStillCoolsDownAndPlaysAgain) {
    sound().playEffect("sounds/unlisted.mp3");
    EXPECT_EQ(logCount("Sound sounds/unlisted.mp3 was not registered"), 1u);
    EXPECT_EQ(audio->count("playEffect", "sounds/unlisted.mp3"), 1u);
    sound().update(0.25f);
    // Taking 0.25 from 0.2 must end at zero, not at -0.05.
    EXPECT_FLOAT_EQ(sound().coolDown("sounds/unlisted.mp3"), 0);
    sound().playEffect("sounds/unlisted.mp3");
    EXPECT_EQ(audio->count("playEffect", "sounds/unlisted.mp3"), 2u);
    // Still one entry: the first play registered the file, so the second finds it known.
    EXPECT_EQ(logCount("Sound sounds/unlisted.mp3 was not registered"), 1u);
    // An empty name plays nothing and registers nothing.
    sound().playEffect("");
    EXPECT_EQ(audio->count("playEffect"), 2u);
    // The single preload comes from registering the unlisted file on its first play.
    EXPECT_EQ(audio->count("preloadEffect"), 1u);
}
