// TGUtilSound: the game's only way to play sound. Effects by file name with a per-effect
// cool-down (a sound many entities ask for in the same moment plays once), one looping music
// track, the player's mute settings from the value store, and a temporary silence while the app
// is in the background that ends a second after it returns.
#pragma once

#include "engine/Object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TGUtilSound : public engine::Object {
public:
    // Seconds an effect waits before it may play again.
    static constexpr float kEffectCoolDown = 0.2f;
    // Seconds from a delayed restore request to the restore.
    static constexpr float kRestoreDelay = 1.0f;

    TGUtilSound();
    ~TGUtilSound() override;

    // Every effect is registered (and preloaded) before it is played.
    void registerEffect(std::string_view file);
    void registerBGM(const std::string& file);
    // Plays the effect once unless it played less than 0.2 s ago; stopFirst stops its earlier play.
    // By view, so that a name from a table plays without being copied into a string.
    void playEffect(std::string_view file, bool stopFirst = false);
    void stopEffect(std::string_view file);
    // Stops every recorded play and forgets the ids.
    void stopAllSounds();
    // Switches the looping music; asking for the playing track does not restart it.
    void playMusic(const std::string& file);
    void restartMusic();
    void stopMusic();
    // Store the player's choice; the volume follows unless temporarily muted.
    void setMuteMusic(bool muted);
    void setMuteSound(bool muted);
    void setMute(bool muted);
    bool getMusicMuted() const;
    bool getSoundMuted() const;
    // The audio player's own mute switch.
    bool getMute() const;
    bool getIsTemporarilyMuted() const { return _temporarilyMuted; }
    // Silence for the background: music volume 0, every effect stopped.
    void temporaryMute();
    // Ends the temporary mute now, or once a second later (a single pending restore).
    void restoreSoundSettings(std::optional<std::string> file, bool now);
    // Whether another app's audio plays; this platform cannot tell.
    bool isOtherAudioPlaying() const { return false; }
    // Cool-downs and the other-audio check, every frame.
    void update(float dt);

    const std::string& music() const { return _music; }
    bool isRestoreScheduled() const { return _restoreScheduled; }
    // Seconds until the effect may play again (0 for unknown files).
    float coolDown(std::string_view file) const;

private:
    struct Effect {
        std::string file;
        float coolDown = 0;
        // The player's id of the effect's first play since the ids were last cleared; 0 = none.
        unsigned playId = 0;
    };

    Effect* _findEffect(std::string_view file);
    const Effect* _findEffect(std::string_view file) const;
    void _restore();

    std::string _music;
    // Registered effects with their cool-downs and play ids: a plain array, stepped every frame.
    std::vector<Effect> _effects;
    // Room for the first effects registered, made with the manager: an effect registered when it
    // first plays (in the middle of a fight) then takes a name that is already allocated.
    static constexpr size_t kSpareNames = 48;
    static constexpr size_t kSpareNameLength = 64;
    std::vector<std::string> _spareNames;
    bool _temporarilyMuted = false;
    bool _otherAudio = false;
    float _pollTimer = 0.5f;
    float _resumeCountdown = 0;
    bool _restoreScheduled = false;
};
