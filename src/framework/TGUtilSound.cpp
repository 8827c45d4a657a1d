// TGUtilSound: cool-downs, music switching and the background silence over the audio player.
#include "framework/TGUtilSound.h"

#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"

#include <algorithm>

namespace {

// Turns requests by file name into calls on the engine's audio player, keeping one Effect record
// per name with its cool-down and play id. playEffect starts a cool-down that update(dt) must run
// down every frame; without it later plays are skipped. The music name is remembered apart from
// what the player is doing, so _restore can start it later. While _temporarilyMuted is set, mute
// choices go only to the store, and _restore reads the volumes back from there.
constexpr const char* kRestoreKey = "restoreSoundSettings";

engine::AudioPlayer& audio() {
    return engine::Services::audio();
}

} // namespace

TGUtilSound::TGUtilSound() {
    _effects.reserve(kSpareNames);
    _spareNames.resize(kSpareNames);
    for (std::string& name : _spareNames)
        name.reserve(kSpareNameLength);
}

TGUtilSound::~TGUtilSound() {
    // The delayed restore captures this, so it must not outlive the manager.
    engine::Director::instance().scheduler().unscheduleAll(this);
}

TGUtilSound::Effect* TGUtilSound::_findEffect(std::string_view file) {
    for (Effect& effect : _effects)
        if (effect.file == file)
            return &effect;
    return nullptr;
}

const TGUtilSound::Effect* TGUtilSound::_findEffect(std::string_view file) const {
    return const_cast<TGUtilSound*>(this)->_findEffect(file);
}

float TGUtilSound::coolDown(std::string_view file) const {
    const Effect* effect = _findEffect(file);
    return effect ? effect->coolDown : 0.0f;
}

void TGUtilSound::registerEffect(std::string_view file) {
    if (Effect* effect = _findEffect(file)) {
        effect->coolDown = 0;
    } else if (!_spareNames.empty() && file.size() <= _spareNames.back().capacity()) {
        // The moved string brings its allocated buffer along, and the capacity check above means
        // assign fits in it. Longer names, and new effects once the spares run out, take the
        // ordinary allocation below.
        std::string name = std::move(_spareNames.back());
        _spareNames.pop_back();
        name.assign(file);
        _effects.push_back({std::move(name), 0, 0});
    } else {
        _effects.push_back({std::string(file), 0, 0});
    }
    audio().preloadEffect(file);
}

void TGUtilSound::registerBGM(const std::string& file) {
    audio().preloadBackgroundMusic(file);
}

void TGUtilSound::playEffect(std::string_view file, bool stopFirst) {
    const int length = static_cast<int>(file.size());
    engine::log("playEffect %.*s", length, file.data());
    if (file.empty())
        return;
    if (stopFirst) {
        engine::log("do stopEffect for %.*s", length, file.data());
        stopEffect(file);
    }
    Effect* effect = _findEffect(file);
    if (!effect) {
        // An unregistered effect would never cool down again; register it so it behaves.
        engine::log("Sound %.*s was not registered", length, file.data());
        registerEffect(file);
        // Found this time, as registerEffect has just added the name. The pointer is good only
        // until the next registration, which may move the array.
        effect = _findEffect(file);
    }
    // With the 0.2 s cool-down, a request 0.1 s after the last play is dropped and does not
    // lengthen the wait.
    if (effect->coolDown > 0) {
        engine::log("Skip Sound %.*s", length, file.data());
        return;
    }
    effect->coolDown = kEffectCoolDown;
    unsigned id = audio().playEffect(file, false);
    if (effect->playId == 0)
        effect->playId = id;
}

void TGUtilSound::stopEffect(std::string_view file) {
    engine::log("gonna stopEffect %.*s", static_cast<int>(file.size()), file.data());
    if (const Effect* effect = _findEffect(file); effect && effect->playId != 0)
        audio().stopEffect(effect->playId);
    engine::log("done stopEffect");
}

void TGUtilSound::stopAllSounds() {
    for (Effect& effect : _effects) {
        if (effect.playId != 0)
            audio().stopEffect(effect.playId);
        effect.playId = 0;
    }
}

void TGUtilSound::playMusic(const std::string& file) {
    bool playing = audio().isBackgroundMusicPlaying();
    // While track A plays, asking for A leaves it running and asking for B starts B; when nothing
    // plays, even A is started again. An empty name is remembered but starts nothing.
    if (!isOtherAudioPlaying() && (!playing || _music != file)) {
        _music = file;
        if (!file.empty())
            audio().playBackgroundMusic(file, true);
        return;
    }
    _music = file;
}

void TGUtilSound::restartMusic() {
    if (!audio().isBackgroundMusicPlaying() && !_music.empty())
        audio().playBackgroundMusic(_music, true);
}

void TGUtilSound::stopMusic() {
    audio().stopBackgroundMusic();
}

// The choice is stored even during a temporary mute, but the volume is left alone then: _restore
// reads the store and applies it.
void TGUtilSound::setMuteMusic(bool muted) {
    TGCloud::instance()->setBoolean(CloudKey::BOOL_MUSIC_MUTED, muted);
    if (!_temporarilyMuted)
        audio().setBackgroundMusicVolume(muted ? 0.0f : 1.0f);
}

void TGUtilSound::setMuteSound(bool muted) {
    TGCloud::instance()->setBoolean(CloudKey::BOOL_SOUND_MUTED, muted);
    if (!_temporarilyMuted)
        audio().setEffectsVolume(muted ? 0.0f : 1.0f);
}

void TGUtilSound::setMute(bool muted) {
    setMuteMusic(muted);
    setMuteSound(muted);
}

bool TGUtilSound::getMusicMuted() const {
    return TGCloud::instance()->getBoolean(CloudKey::BOOL_MUSIC_MUTED);
}

bool TGUtilSound::getSoundMuted() const {
    return TGCloud::instance()->getBoolean(CloudKey::BOOL_SOUND_MUTED);
}

bool TGUtilSound::getMute() const {
    return audio().isMuted();
}

void TGUtilSound::temporaryMute() {
    _temporarilyMuted = true;
    audio().setBackgroundMusicVolume(0.0f);
    stopAllSounds();
}

// A given file replaces the remembered music even when a restore is already pending. With requests
// for A at 0 s and B at 0.5 s, the single restore at 1 s uses B; without a file the remembered
// track is kept.
void TGUtilSound::restoreSoundSettings(std::optional<std::string> file, bool now) {
    if (file)
        _music = *file;
    if (now) {
        _restore();
        return;
    }
    if (_restoreScheduled)
        return;
    _restoreScheduled = true;
    engine::Director::instance().scheduler().scheduleOnce(
        this, kRestoreKey, [this](float) { _restore(); }, kRestoreDelay);
}

// Also reached directly when now is set, so a pending delayed restore is cancelled first;
// otherwise it would restore a second time.
void TGUtilSound::_restore() {
    engine::Director::instance().scheduler().unschedule(this, kRestoreKey);
    _restoreScheduled = false;
    _temporarilyMuted = false;
    audio().setBackgroundMusicVolume(getMusicMuted() ? 0.0f : 1.0f);
    audio().setEffectsVolume(getSoundMuted() ? 0.0f : 1.0f);
    playMusic(_music);
}

void TGUtilSound::update(float dt) {
    for (Effect& effect : _effects)
        if (effect.coolDown > 0)
            effect.coolDown = std::max(0.0f, effect.coolDown - dt);

    // The timer is set anew rather than topped up, so a long frame causes one check, not several.
    _pollTimer -= dt;
    if (_pollTimer < 0) {
        bool otherNow = isOtherAudioPlaying();
        if (_otherAudio && !otherNow) {
            _resumeCountdown = 0.5f;
            _otherAudio = false;
        } else if (!_otherAudio && otherNow) {
            _resumeCountdown = -1;
            _otherAudio = true;
            stopMusic();
        }
        _pollTimer = 0.2f;
    }

    if (_resumeCountdown > 0) {
        _resumeCountdown -= dt;
        if (_resumeCountdown <= 0) {
            restoreSoundSettings(std::nullopt, false);
            restartMusic();
        }
    }
}
