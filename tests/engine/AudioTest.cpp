// The silent and recording audio players: ids, recorded calls and the state they keep.
#include "engine/SilentAudioPlayer.h"
#include "engine/headless/RecordingAudioPlayer.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::RecordingAudioPlayer;
using engine::SilentAudioPlayer;
using Entry = RecordingAudioPlayer::Entry;

// Checks two audio players that stand in for real sound. The recording player turns each call into
// an Entry, in call order, which tests can compare, count or clear. The silent player is asked for
// its state instead: volumes, mute, pause flags and the current music. Both hand out rising ids
// for effects, with 0 kept for "nothing played".
TEST(RecordingAudioPlayer, RecordsEveryCallInOrderWithTheIdsItHandedOut) {
    RecordingAudioPlayer player;
    player.preloadEffect("sounds/coin.mp3");
    unsigned first = player.playEffect("sounds/coin.mp3");
    // Looping and the last number, 0.5, show up in the entry below; the two numbers between them
    // do not.
    unsigned second = player.playEffect("sounds/button.mp3", true, 1.0f, 0.0f, 0.5f);
    player.stopEffect(first);
    player.playBackgroundMusic("sounds/music_menu.mp3", true);
    player.setEffectsVolume(0.0f);
    player.stopAllEffects();

    EXPECT_NE(first, 0u);
    EXPECT_GT(second, first);
    // An entry holds the call, the file, the effect id, a number and the loop flag. Fields a call
    // has no use for stay empty, 0 or false, and an effect played without further arguments is
    // entered at 1.0.
    const std::vector<Entry> expected = {
        {"preloadEffect", "sounds/coin.mp3", 0, 0.0f, false},
        {"playEffect", "sounds/coin.mp3", first, 1.0f, false},
        {"playEffect", "sounds/button.mp3", second, 0.5f, true},
        {"stopEffect", "", first, 0.0f, false},
        {"playBackgroundMusic", "sounds/music_menu.mp3", 0, 0.0f, true},
        {"setEffectsVolume", "", 0, 0.0f, false},
        {"stopAllEffects", "", 0, 0.0f, false},
    };
    EXPECT_EQ(player.entries(), expected);
    // Preloading is entered under its own name, so it does not add to the plays.
    EXPECT_EQ(player.count("playEffect"), 2u);
    EXPECT_EQ(player.count("playEffect", "sounds/coin.mp3"), 1u);
    EXPECT_EQ(player.playedEffects(), (std::vector<std::string>{"sounds/coin.mp3", "sounds/button.mp3"}));
    player.clear();
    EXPECT_TRUE(player.entries().empty());
}

TEST(SilentAudioPlayer, HandsOutIncreasingIdsAndZeroForNoFile) {
    SilentAudioPlayer player;
    // Starting from 0 makes the first comparison prove that the first id is not 0 either.
    unsigned previous = 0;
    for (int i = 0; i < 5; ++i) {
        unsigned id = player.playEffect("sounds/coin.mp3");
        EXPECT_GT(id, previous);
        previous = id;
    }
    EXPECT_EQ(player.playEffect(""), 0u);
}

TEST(SilentAudioPlayer, VolumesAreClampedIntoZeroToOne) {
    struct Case {
        float set;
        float expected;
    };
    // NaN needs its own handling: comparisons with it are false, so a plain clamp would pass it
    // through. It becomes 0, while infinity is cut to 1 like any value too large.
    const Case cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {1.5f, 1.0f}, {NAN, 0.0f}, {INFINITY, 1.0f}};
    SilentAudioPlayer player;
    for (const Case& c : cases) {
        player.setBackgroundMusicVolume(c.set);
        player.setEffectsVolume(c.set);
        EXPECT_EQ(player.backgroundMusicVolume(), c.expected) << c.set;
        EXPECT_EQ(player.effectsVolume(), c.expected) << c.set;
    }
}

TEST(SilentAudioPlayer, KeepsTheMusicStateAcrossPauseResumeAndStop) {
    SilentAudioPlayer player;
    EXPECT_FALSE(player.isBackgroundMusicPlaying());
    // Without music the pause must leave no mark, or the flag would claim a pause that never took
    // place.
    player.pauseBackgroundMusic(); // nothing to pause
    EXPECT_FALSE(player.isBackgroundMusicPaused());

    player.playBackgroundMusic("sounds/music_battle.mp3", true);
    EXPECT_TRUE(player.isBackgroundMusicPlaying());
    EXPECT_TRUE(player.isBackgroundMusicLooping());
    EXPECT_EQ(player.backgroundMusic(), "sounds/music_battle.mp3");
    player.pauseBackgroundMusic();
    // Paused music still counts as playing; stopping is what ends that. Code that wants to know
    // whether music is paused has to ask for the pause flag.
    EXPECT_TRUE(player.isBackgroundMusicPlaying());
    EXPECT_TRUE(player.isBackgroundMusicPaused());
    player.resumeBackgroundMusic();
    EXPECT_FALSE(player.isBackgroundMusicPaused());
    player.stopBackgroundMusic();
    EXPECT_FALSE(player.isBackgroundMusicPlaying());

    player.setMuted(true);
    EXPECT_TRUE(player.isMuted());
    EXPECT_EQ(player.effectsVolume(), 1.0f); // muting leaves the volumes alone
    player.pauseAllEffects();
    EXPECT_TRUE(player.areEffectsPaused());
    player.resumeAllEffects();
    EXPECT_FALSE(player.areEffectsPaused());
}
