// SDL2_mixer playback. Chunks and music are cached by asset path; ids map to channels so that
// stopping an effect never stops a later one that took over its channel.
#include "engine/sdl/SdlAudioPlayer.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/SilentAudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {
namespace {

constexpr int kChannels = 32;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Without a sound card the ALSA library prints its own errors on standard error while SDL probes
// it. SDL loads the library itself; setting its error handler in the same copy beforehand keeps
// the probe quiet, and the one log line below says the game runs without sound.
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaErrors() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa)
            return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler)
            setHandler(&ignoreAlsaError);
        return true; // kept loaded: SDL's copy is this one
    }();
    (void)done;
}

} // namespace

Ref<AudioPlayer> SdlAudioPlayer::create() {
    silenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: no audio device (%s); the game runs without sound", SDL_GetError());
        return make<SilentAudioPlayer>();
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("Audio: no audio device (%s); the game runs without sound", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return make<SilentAudioPlayer>();
    }
    Ref<SdlAudioPlayer> player(new SdlAudioPlayer);
    int channels = Mix_AllocateChannels(kChannels);
    player->_channelIds.assign(static_cast<size_t>(channels), 0);
    player->_channelGains.assign(static_cast<size_t>(channels), 1.0f);
    return player;
}

SdlAudioPlayer::~SdlAudioPlayer() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : _chunks)
        Mix_FreeChunk(chunk);
    for (auto& [path, music] : _musics)
        Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioPlayer::_chunk(std::string_view path) {
    auto found = _chunks.find(std::string(path));
    if (found != _chunks.end())
        return found->second;
    Mix_Chunk* chunk = nullptr;
    // The mixer decodes an effect whole, so the bytes are needed only while it loads. The reader
    // is closed here, not by the mixer: it leaks it when decoding fails.
    if (std::optional<std::string> bytes = Services::files().readFile(path, FileKind::Sound))
        if (SDL_RWops* memory = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()))) {
            chunk = Mix_LoadWAV_RW(memory, 0);
            SDL_RWclose(memory);
        }
    if (!chunk)
        log("Audio: cannot load %.*s: %s", static_cast<int>(path.size()), path.data(), Mix_GetError());
    // A file that does not load is remembered as missing and not retried every play.
    _chunks.emplace(std::string(path), chunk);
    return chunk;
}

Mix_Music* SdlAudioPlayer::_music(std::string_view path) {
    auto found = _musics.find(std::string(path));
    if (found != _musics.end())
        return found->second;
    Mix_Music* music = nullptr;
    // Music is decoded while it plays: its bytes stay (in place: the map's nodes do not move)
    // until it is freed.
    if (std::optional<std::string> bytes = Services::files().readFile(path, FileKind::Sound)) {
        auto slot = _musicBytes.insert_or_assign(std::string(path), std::move(*bytes)).first;
        if (SDL_RWops* memory =
                SDL_RWFromConstMem(slot->second.data(), static_cast<int>(slot->second.size())))
            music = Mix_LoadMUS_RW(memory, 1);
        if (!music)
            _musicBytes.erase(slot);
    }
    if (!music)
        log("Audio: cannot load %.*s: %s", static_cast<int>(path.size()), path.data(), Mix_GetError());
    _musics.emplace(std::string(path), music);
    return music;
}

void SdlAudioPlayer::preloadEffect(std::string_view path) {
    _chunk(path);
}

void SdlAudioPlayer::unloadEffect(std::string_view path) {
    auto found = _chunks.find(std::string(path));
    if (found == _chunks.end())
        return;
    if (found->second) {
        for (size_t channel = 0; channel < _channelIds.size(); ++channel) {
            if (Mix_GetChunk(static_cast<int>(channel)) == found->second)
                Mix_HaltChannel(static_cast<int>(channel));
        }
        Mix_FreeChunk(found->second);
    }
    _chunks.erase(found);
}

unsigned SdlAudioPlayer::playEffect(std::string_view path, bool loop, float /*pitch*/, float pan,
                                    float gain) {
    Mix_Chunk* chunk = _chunk(path);
    if (!chunk)
        return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<size_t>(channel) >= _channelIds.size())
        return 0;
    unsigned id = _nextId++;
    _channelIds[static_cast<size_t>(channel)] = id;
    _channelGains[static_cast<size_t>(channel)] = clampVolume(gain);
    _applyChannelVolume(channel);
    // Pan -1 (left) .. 1 (right) as a balance: the near side stays at full level and the far
    // side fades, so a centred effect (255, 255: no panning at all) plays as loud as it is.
    // The levels are gains, not shares: 127 on both sides would halve every effect.
    float balance = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(std::min(1.0f, 1 - balance) * 255)),
                   static_cast<Uint8>(std::lround(std::min(1.0f, 1 + balance) * 255)));
    return id;
}

void SdlAudioPlayer::stopEffect(unsigned id) {
    if (id == 0)
        return;
    for (size_t channel = 0; channel < _channelIds.size(); ++channel) {
        if (_channelIds[channel] == id) {
            Mix_HaltChannel(static_cast<int>(channel));
            _channelIds[channel] = 0;
        }
    }
}

void SdlAudioPlayer::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(_channelIds.begin(), _channelIds.end(), 0u);
}

void SdlAudioPlayer::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlAudioPlayer::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlAudioPlayer::preloadBackgroundMusic(std::string_view path) {
    _music(path);
}

void SdlAudioPlayer::playBackgroundMusic(std::string_view path, bool loop) {
    Mix_Music* music = _music(path);
    if (!music)
        return;
    _applyMusicVolume();
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0)
        log("Audio: cannot play %.*s: %s", static_cast<int>(path.size()), path.data(), Mix_GetError());
}

void SdlAudioPlayer::stopBackgroundMusic() {
    Mix_HaltMusic();
}

void SdlAudioPlayer::pauseBackgroundMusic() {
    Mix_PauseMusic();
}

void SdlAudioPlayer::resumeBackgroundMusic() {
    Mix_ResumeMusic();
}

bool SdlAudioPlayer::isBackgroundMusicPlaying() const {
    // A paused track still counts as playing, as the interface says.
    return Mix_PlayingMusic() != 0;
}

void SdlAudioPlayer::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    _applyMusicVolume();
}

float SdlAudioPlayer::backgroundMusicVolume() const {
    return _musicVolume;
}

void SdlAudioPlayer::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    for (size_t channel = 0; channel < _channelIds.size(); ++channel)
        _applyChannelVolume(static_cast<int>(channel));
}

float SdlAudioPlayer::effectsVolume() const {
    return _effectsVolume;
}

void SdlAudioPlayer::setMuted(bool muted) {
    _muted = muted;
    _applyMusicVolume();
    for (size_t channel = 0; channel < _channelIds.size(); ++channel)
        _applyChannelVolume(static_cast<int>(channel));
}

bool SdlAudioPlayer::isMuted() const {
    return _muted;
}

void SdlAudioPlayer::_applyChannelVolume(int channel) {
    float gain = _muted ? 0 : _effectsVolume * _channelGains[static_cast<size_t>(channel)];
    Mix_Volume(channel, mixerVolume(gain));
}

void SdlAudioPlayer::_applyMusicVolume() {
    Mix_VolumeMusic(mixerVolume(_muted ? 0 : _musicVolume));
}

} // namespace engine
