// An audio player for tests: behaves like the silent player and records every call, so a test
// can assert what the game played, stopped and set, in order.
#pragma once

#include "engine/SilentAudioPlayer.h"

#include <string>
#include <vector>

namespace engine {

class RecordingAudioPlayer : public SilentAudioPlayer {
public:
    // One call. `call` is the method name ("playEffect", "setEffectsVolume", ...); `path` the file
    // it named, `id` the effect id it returned or was given, `value` a volume, a mute flag (0/1)
    // or, for playEffect, the gain; `loop` the loop flag of the plays.
    struct Entry {
        std::string call;
        std::string path;
        unsigned id = 0;
        float value = 0.0f;
        bool loop = false;
        bool operator==(const Entry&) const = default;
    };

    void preloadEffect(std::string_view path) override;
    void unloadEffect(std::string_view path) override;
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

    void setBackgroundMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;
    void setMuted(bool muted) override;

    const std::vector<Entry>& entries() const { return _entries; }
    // How many recorded calls match `call` (and `path`, when one is given).
    size_t count(std::string_view call, std::string_view path = {}) const;
    // The files of every playEffect, in order.
    std::vector<std::string> playedEffects() const;
    void clear() { _entries.clear(); }

private:
    void _record(std::string_view call, std::string_view path = {}, unsigned id = 0, float value = 0.0f,
                 bool loop = false);

    std::vector<Entry> _entries;
};

} // namespace engine
