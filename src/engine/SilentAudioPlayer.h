// An audio player without a device: it plays nothing but keeps the state a real player would
// (music track, volumes, mute, pause) and hands out increasing effect ids. It is the default of
// tests and the headless runner, and the desktop's fallback when no audio device opens.
#pragma once

#include "engine/AudioPlayer.h"

#include <string>

namespace engine {

class SilentAudioPlayer : public AudioPlayer {
public:
    void preloadEffect(std::string_view path) override;
    void unloadEffect(std::string_view path) override;
    // Ids start at 1 and only grow; an empty path plays nothing and returns 0.
    unsigned playEffect(std::string_view path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    void preloadBackgroundMusic(std::string_view path) override;
    void playBackgroundMusic(std::string_view path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override;

    void setMuted(bool muted) override;
    bool isMuted() const override;

    // State a test may look at.
    const std::string& backgroundMusic() const { return _music; }
    bool isBackgroundMusicLooping() const { return _musicLooping; }
    bool isBackgroundMusicPaused() const { return _musicPaused; }
    bool areEffectsPaused() const { return _effectsPaused; }

private:
    std::string _music;
    unsigned _lastEffectId = 0;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    bool _musicPlaying = false;
    bool _musicLooping = false;
    bool _musicPaused = false;
    bool _effectsPaused = false;
    bool _muted = false;
};

} // namespace engine
