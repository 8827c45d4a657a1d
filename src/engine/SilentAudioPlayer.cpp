// The silent audio player: state without sound.
#include "engine/SilentAudioPlayer.h"

namespace engine {

// Nothing is loaded, so playEffect hands out an id for a path that was never preloaded.
void SilentAudioPlayer::preloadEffect(std::string_view) {}

void SilentAudioPlayer::unloadEffect(std::string_view) {}

// Each play of a non-empty path gets its own id, the same path included: playing "a", "" and "b"
// on a new player returns 1, 0 and 2.
unsigned SilentAudioPlayer::playEffect(std::string_view path, bool, float, float, float) {
    if (path.empty())
        return 0;
    // Skips 0 when the counter wraps, so a valid id is never mistaken for a failure.
    if (++_lastEffectId == 0)
        _lastEffectId = 1;
    return _lastEffectId;
}

void SilentAudioPlayer::stopEffect(unsigned) {}

void SilentAudioPlayer::stopAllEffects() {}

// Only the flag changes: playEffect neither reads nor clears it, so effects played meanwhile still
// get ids.
void SilentAudioPlayer::pauseAllEffects() {
    _effectsPaused = true;
}

void SilentAudioPlayer::resumeAllEffects() {
    _effectsPaused = false;
}

void SilentAudioPlayer::preloadBackgroundMusic(std::string_view) {}

void SilentAudioPlayer::playBackgroundMusic(std::string_view path, bool loop) {
    _music = path;
    // An empty path ends the current music.
    _musicPlaying = !path.empty();
    _musicLooping = loop;
    _musicPaused = false;
}

// The track's path and loop flag stay readable after the stop.
void SilentAudioPlayer::stopBackgroundMusic() {
    _musicPlaying = false;
    _musicPaused = false;
}

void SilentAudioPlayer::pauseBackgroundMusic() {
    // Keeps the rule that music is paused only while it also counts as playing.
    if (_musicPlaying)
        _musicPaused = true;
}

void SilentAudioPlayer::resumeBackgroundMusic() {
    _musicPaused = false;
}

bool SilentAudioPlayer::isBackgroundMusicPlaying() const {
    return _musicPlaying;
}

void SilentAudioPlayer::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
}

float SilentAudioPlayer::backgroundMusicVolume() const {
    return _musicVolume;
}

void SilentAudioPlayer::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
}

float SilentAudioPlayer::effectsVolume() const {
    return _effectsVolume;
}

void SilentAudioPlayer::setMuted(bool muted) {
    _muted = muted;
}

bool SilentAudioPlayer::isMuted() const {
    return _muted;
}

} // namespace engine
