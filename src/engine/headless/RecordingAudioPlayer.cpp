// The recording audio player: every call becomes an entry, then the silent player keeps the state.
#include "engine/headless/RecordingAudioPlayer.h"

namespace engine {

void RecordingAudioPlayer::preloadEffect(std::string_view path) {
    _record("preloadEffect", path);
    // The qualified name reaches the base version directly; a plain call would be dispatched back
    // to this override and recurse without end.
    SilentAudioPlayer::preloadEffect(path);
}

void RecordingAudioPlayer::unloadEffect(std::string_view path) {
    _record("unloadEffect", path);
    SilentAudioPlayer::unloadEffect(path);
}

unsigned RecordingAudioPlayer::playEffect(std::string_view path, bool loop, float pitch, float pan,
                                          float gain) {
    // The base runs first here because the entry needs the id it returns. Pitch and pan are passed
    // on but not recorded, so a test cannot see them in the entries.
    unsigned id = SilentAudioPlayer::playEffect(path, loop, pitch, pan, gain);
    _record("playEffect", path, id, gain, loop);
    return id;
}

void RecordingAudioPlayer::stopEffect(unsigned id) {
    // The path stays empty: only the id says which effect was stopped, and it matches the id in
    // the entry of its playEffect.
    _record("stopEffect", {}, id);
    SilentAudioPlayer::stopEffect(id);
}

void RecordingAudioPlayer::stopAllEffects() {
    _record("stopAllEffects");
    SilentAudioPlayer::stopAllEffects();
}

void RecordingAudioPlayer::pauseAllEffects() {
    _record("pauseAllEffects");
    SilentAudioPlayer::pauseAllEffects();
}

void RecordingAudioPlayer::resumeAllEffects() {
    _record("resumeAllEffects");
    SilentAudioPlayer::resumeAllEffects();
}

void RecordingAudioPlayer::preloadBackgroundMusic(std::string_view path) {
    _record("preloadBackgroundMusic", path);
    SilentAudioPlayer::preloadBackgroundMusic(path);
}

void RecordingAudioPlayer::playBackgroundMusic(std::string_view path, bool loop) {
    // The id and value are 0 only to reach the loop argument; music has no effect id here.
    _record("playBackgroundMusic", path, 0, 0.0f, loop);
    SilentAudioPlayer::playBackgroundMusic(path, loop);
}

void RecordingAudioPlayer::stopBackgroundMusic() {
    _record("stopBackgroundMusic");
    SilentAudioPlayer::stopBackgroundMusic();
}

void RecordingAudioPlayer::pauseBackgroundMusic() {
    _record("pauseBackgroundMusic");
    SilentAudioPlayer::pauseBackgroundMusic();
}

void RecordingAudioPlayer::resumeBackgroundMusic() {
    _record("resumeBackgroundMusic");
    SilentAudioPlayer::resumeBackgroundMusic();
}

void RecordingAudioPlayer::setBackgroundMusicVolume(float volume) {
    // Set first and then read back, so the entry holds the volume the player reports afterwards,
    // which need not equal the argument.
    SilentAudioPlayer::setBackgroundMusicVolume(volume);
    _record("setBackgroundMusicVolume", {}, 0, backgroundMusicVolume());
}

void RecordingAudioPlayer::setEffectsVolume(float volume) {
    SilentAudioPlayer::setEffectsVolume(volume);
    // Read back after setting, as for the music volume.
    _record("setEffectsVolume", {}, 0, effectsVolume());
}

void RecordingAudioPlayer::setMuted(bool muted) {
    _record("setMuted", {}, 0, muted ? 1.0f : 0.0f);
    SilentAudioPlayer::setMuted(muted);
}

// An empty path matches every entry of the call. After playing a, b and a, count("playEffect") is
// 3 and count("playEffect", "a") is 2.
size_t RecordingAudioPlayer::count(std::string_view call, std::string_view path) const {
    size_t matches = 0;
    for (const Entry& entry : _entries)
        if (entry.call == call && (path.empty() || entry.path == path))
            ++matches;
    return matches;
}

// Repeated plays stay in the list: playing a, b and a returns all three names in that order.
std::vector<std::string> RecordingAudioPlayer::playedEffects() const {
    std::vector<std::string> files;
    for (const Entry& entry : _entries)
        if (entry.call == "playEffect")
            files.push_back(entry.path);
    return files;
}

void RecordingAudioPlayer::_record(std::string_view call, std::string_view path, unsigned id, float value,
                                   bool loop) {
    // The views are copied into strings, since the caller's text may be gone by the time a test
    // reads the entries. The values must follow the order of Entry's fields.
    _entries.push_back({std::string(call), std::string(path), id, value, loop});
}

} // namespace engine
