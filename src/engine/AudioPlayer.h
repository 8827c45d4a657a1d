// The audio player the game plays through: short effects by file, one background music stream,
// volumes and a mute switch. Backends: the silent player (no device, tests, headless), the
// recording player (tests) and the SDL2_mixer player on the desktop.
#pragma once

#include "engine/Object.h"

#include <string_view>

namespace engine {

class AudioPlayer : public Object {
public:
    // Loads an effect ahead of its first play so that playing it costs nothing.
    virtual void preloadEffect(std::string_view path) = 0;
    virtual void unloadEffect(std::string_view path) = 0;
    // Starts one play of an effect; returns its id, or 0 when nothing plays (unknown or unreadable file).
    virtual unsigned playEffect(std::string_view path, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    // An id that has finished or was never handed out is ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;

    virtual void preloadBackgroundMusic(std::string_view path) = 0;
    // Replaces the current music and starts it from the beginning.
    virtual void playBackgroundMusic(std::string_view path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while music is started and not stopped; a paused track still counts as playing.
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Volumes run from 0 to 1; values outside are clamped.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float backgroundMusicVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;

    // The player's own mute switch: silences everything without touching the volumes.
    virtual void setMuted(bool muted) = 0;
    virtual bool isMuted() const = 0;

protected:
    // Clamps a volume into 0..1; NaN becomes 0.
    static float clampVolume(float volume) {
        if (!(volume > 0.0f))
            return 0.0f;
        return volume < 1.0f ? volume : 1.0f;
    }
};

} // namespace engine
