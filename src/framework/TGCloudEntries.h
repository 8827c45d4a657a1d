// CloudEntry: the value store's entries (TGCloudEntry) for the keys the battle reads every frame,
// shared by everything that reads them. Other keys are read by their CloudKey text.
#pragma once

#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"

class CloudEntry {
public:
    CloudEntry() = delete;

    static inline TGCloudEntry BOOL_COOLDOWN_HOLD{CloudKey::BOOL_COOLDOWN_HOLD};
    static inline TGCloudEntry BOOL_PAUSED{CloudKey::BOOL_PAUSED};
    static inline TGCloudEntry BOOL_SUMMONING{CloudKey::BOOL_SUMMONING};
    static inline TGCloudEntry NUMBER_GAME_COINS_COLLECTED{CloudKey::NUMBER_GAME_COINS_COLLECTED};
    static inline TGCloudEntry NUMBER_GAME_HEALTH{CloudKey::NUMBER_GAME_HEALTH};
    static inline TGCloudEntry NUMBER_GAME_HEALTH_MAX{CloudKey::NUMBER_GAME_HEALTH_MAX};
    static inline TGCloudEntry NUMBER_GAME_SCALE_MOD{CloudKey::NUMBER_GAME_SCALE_MOD};
    static inline TGCloudEntry NUMBER_GAME_SWORD{CloudKey::NUMBER_GAME_SWORD};
    static inline TGCloudEntry NUMBER_GAME_TIME_HASTE{CloudKey::NUMBER_GAME_TIME_HASTE};
    static inline TGCloudEntry NUMBER_GAME_TIME_POWER{CloudKey::NUMBER_GAME_TIME_POWER};
    static inline TGCloudEntry NUMBER_GAME_TIME_SUMMON{CloudKey::NUMBER_GAME_TIME_SUMMON};
    static inline TGCloudEntry NUMBER_GAME_WAVE{CloudKey::NUMBER_GAME_WAVE};
};
