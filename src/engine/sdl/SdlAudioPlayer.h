// The desktop audio player on SDL2_mixer: effects on mixer channels, one music stream.
// create() falls back to the silent player when no audio device opens, so the game runs on.
#pragma once

#include "engine/AudioPlayer.h"

#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudioPlayer final : public AudioPlayer {
public:
    // The mixer player when a device opens, else the silent one. Paths are asset-relative
    // ("sounds/coin.mp3") and resolved through the Files service.
    static Ref<AudioPlayer> create();
    ~SdlAudioPlayer() override;

    void preloadEffect(std::string_view path) override;
    void unloadEffect(std::string_view path) override;
    unsigned playEffect(std::string_view path, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    void preloadBackgroundMusic(std::string_view path) override;
    void playBackgroundMusic(std::string_view path, bool loop = true) override;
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

private:
    SdlAudioPlayer() = default;
    Mix_Chunk* _chunk(std::string_view path);
    Mix_Music* _music(std::string_view path);
    void _applyChannelVolume(int channel);
    void _applyMusicVolume();

    std::unordered_map<std::string, Mix_Chunk*> _chunks; // null: the file did not load
    std::unordered_map<std::string, Mix_Music*> _musics;
    // The file bytes each loaded music plays from; freed after the music (declared after it).
    std::unordered_map<std::string, std::string> _musicBytes;
    // The effect id playing on each channel; a channel reused by a later effect no longer
    // answers to the old id.
    std::vector<unsigned> _channelIds;
    std::vector<float> _channelGains;
    unsigned _nextId = 1;
    float _musicVolume = 1;
    float _effectsVolume = 1;
    bool _muted = false;
};

} // namespace engine
