// The SDL2_mixer player on SDL's dummy audio device (real mixing, no speakers), and the silent
// fallback when no device opens.
#include "TestFiles.h"

#include "CapturedLog.h"
#include "engine/HostileFiles.h"

#include "engine/Services.h"
#include "engine/SilentAudioPlayer.h"
#include "engine/sdl/SdlAudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>

using namespace engine;

namespace {

// A mono 16-bit WAV of a 440 Hz square wave lasting the given seconds.
void writeWav(const std::filesystem::path& file, float seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>((i / 25) % 2 ? 8000 : -8000));
}

class MixerPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.path() / "sounds");
        writeWav(folder.path() / "sounds/long.wav", 2.0f);
        std::ofstream(folder.path() / "sounds/broken.wav") << "not a sound";
        Services::files().setAssetRoot(folder.path().string());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        player = SdlAudioPlayer::create();
        ASSERT_TRUE(dynamic_cast<SdlAudioPlayer*>(player.get())) << "the dummy device should open";
    }
    void TearDown() override {
        player = nullptr;
        Services::reset();
        unsetenv("SDL_AUDIODRIVER");
        SDL_Quit();
    }

    testfiles::TemporaryFolder folder{"mixer"};
    Ref<AudioPlayer> player;
};

} // namespace

TEST_F(MixerPlayer, EffectsGetIdsAndStopByTheirOwnIdOnly) {
    unsigned first = player->playEffect("sounds/long.wav");
    unsigned second = player->playEffect("sounds/long.wav", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(Mix_Playing(-1), 2);
    player->stopEffect(first);
    EXPECT_EQ(Mix_Playing(-1), 1);
    player->stopEffect(first); // already stopped: the other play goes on
    player->stopEffect(12345);
    EXPECT_EQ(Mix_Playing(-1), 1);
    player->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerPlayer, FilesThatCannotPlayGiveNoId) {
    EXPECT_EQ(player->playEffect("sounds/missing.wav"), 0u);
    EXPECT_EQ(player->playEffect("sounds/broken.wav"), 0u);
    EXPECT_EQ(player->playEffect("../outside.wav"), 0u); // refused by the asset root
    EXPECT_EQ(player->playEffect(""), 0u);
    player->playBackgroundMusic("sounds/missing.mp3", true);
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
}

// Effects and music read their files through the same guarded reader as pictures and fonts.
TEST_F(MixerPlayer, SoundsThatAreNotPlainFilesOfASaneSizeAreRefusedWithALogLine) {
    for (const hostile::Case& c :
         hostile::make(folder.path() / "sounds", "effect", ".wav", FileKind::Sound)) {
        const std::string full = folder.path().string() + "/sounds/" + c.name;
        CapturedLog log;
        EXPECT_EQ(player->playEffect("sounds/" + c.name), 0u) << c.name;
        player->playBackgroundMusic("sounds/" + c.name, true);
        EXPECT_FALSE(player->isBackgroundMusicPlaying()) << c.name;
        EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                [&](const std::string& line) {
                                    return line.find("Files: cannot read " + full + ": " + c.reason) !=
                                           std::string::npos;
                                }),
                  2)
            << c.name;
    }
    // A broken file gets as far as the mixer, which refuses it; the good one beside them plays, as
    // music too (its bytes stay while it plays).
    player->playBackgroundMusic("sounds/broken.wav", true);
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    player->playBackgroundMusic("sounds/long.wav", true);
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
    EXPECT_NE(player->playEffect("sounds/long.wav"), 0u);
}

TEST_F(MixerPlayer, MusicLoopsAndVolumesAndMuteReachTheMixer) {
    player->playBackgroundMusic("sounds/long.wav", true);
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
    player->setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(player->backgroundMusicVolume(), 0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    player->setEffectsVolume(2.0f); // clamped
    EXPECT_FLOAT_EQ(player->effectsVolume(), 1.0f);
    player->setMuted(true);
    EXPECT_TRUE(player->isMuted());
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_FLOAT_EQ(player->backgroundMusicVolume(), 0.5f); // the volume itself is kept
    player->setMuted(false);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    player->pauseBackgroundMusic();
    EXPECT_TRUE(player->isBackgroundMusicPlaying()); // paused still counts as playing
    player->stopBackgroundMusic();
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
}

// The loudest sample of each side the mixer puts out, caught after mixing.
struct Peaks {
    std::atomic<int> left{0}, right{0};
};

void catchPeaks(void* data, Uint8* stream, int length) {
    auto* peaks = static_cast<Peaks*>(data);
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    for (int i = 0; i + 1 < length / 2; i += 2) {
        peaks->left = std::max(peaks->left.load(), std::abs(int(samples[i])));
        peaks->right = std::max(peaks->right.load(), std::abs(int(samples[i + 1])));
    }
}

struct Levels {
    int left, right;
};

// Plays the test wave with a pan for a few mixer buffers and returns the peaks of each side.
Levels levelsOf(float pan) {
    Peaks peaks;
    Mix_SetPostMix(catchPeaks, &peaks);
    Services::audio().playEffect("sounds/long.wav", false, 1, pan, 1);
    // Until the mixer has put out some of it (a loaded machine may take a while), then a few
    // buffers more: one buffer already holds many periods of the wave.
    for (int waited = 0; waited < 3000 && peaks.left + peaks.right == 0; waited += 10)
        SDL_Delay(10);
    SDL_Delay(100);
    Mix_SetPostMix(nullptr, nullptr);
    Services::audio().stopAllEffects();
    return {peaks.left.load(), peaks.right.load()};
}

// An effect in the middle plays at its full level on both sides, as loud as the near side of
// an effect panned all the way; a pan to one side keeps that side full and lowers the other.
TEST_F(MixerPlayer, PanningKeepsTheCentreAtFullLoudness) {
    Services::setAudio(player);
    const Levels left = levelsOf(-1);
    const int full = left.left; // the wave as the mixer resamples it, at full level
    ASSERT_GT(full, 1000);
    EXPECT_LT(left.right, full / 20);
    const Levels centre = levelsOf(0);
    EXPECT_NEAR(centre.left, full, full / 20);
    EXPECT_NEAR(centre.right, full, full / 20);
    const Levels halfRight = levelsOf(0.5f);
    EXPECT_NEAR(halfRight.left, full / 2, full / 20);
    EXPECT_NEAR(halfRight.right, full, full / 20);
}

TEST_F(MixerPlayer, PlaysTheAssetPacksMp3Sounds) {
    Services::files().setAssetRoot(std::string(FENCELINE_BINARY_DIR) + "/assets");
    EXPECT_NE(player->playEffect("sounds/button.mp3"), 0u);
    player->playBackgroundMusic("sounds/coin.mp3", true);
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
}

TEST(MixerFallback, NoAudioDeviceGivesTheSilentPlayer) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Ref<AudioPlayer> player = SdlAudioPlayer::create();
    EXPECT_TRUE(dynamic_cast<SilentAudioPlayer*>(player.get()));
    EXPECT_NE(player->playEffect("sounds/coin.mp3"), 0u); // the silent player still hands out ids
    unsetenv("SDL_AUDIODRIVER");
    SDL_Quit();
}
