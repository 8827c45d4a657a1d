// A battle as a data folder's settings store holds it, read with the settings store itself: the
// snapshot's arrays record by record and the scalars a resume brings back. For the tests that
// store a battle in one fenceline process and resume it in another.
#pragma once

#include "engine/SettingsStore.h"
#include "framework/TGCloudKeys.h"

#include <filesystem>
#include <map>
#include <string>

namespace storedbattle {

// Every stored element of the snapshot's arrays ("enemies3" → its record, "slots1" → "2"), and
// the arrays' counts.
inline std::map<std::string, std::string> storedArrays(const engine::SettingsStore& store) {
    std::map<std::string, std::string> found;
    for (const char* key : {"meters", "slots", "drops", "weapons", "enemies"}) {
        int count = store.getInt(key, -1);
        found[key] = std::to_string(count);
        for (int i = 0; i < count; ++i) {
            std::string element = key + std::to_string(i);
            found[element] = std::string(key) == "slots" ? std::to_string(store.getInt(element))
                                                         : store.getString(element);
        }
    }
    return found;
}

struct Stored {
    std::map<std::string, std::string> arrays;
    float waveTimer, spawnTimer, health, healthValue, score, summonTimer, haste, power;
    int wave, state, quadrant;
    bool active, newGame, summoning;
};

inline Stored readStore(const std::filesystem::path& folder) {
    auto store = engine::SettingsStore::openReadOnly((folder / engine::SettingsStore::kFileName).string());
    Stored s{};
    s.arrays = storedArrays(*store);
    s.waveTimer = store->getFloat(CloudKey::FLOAT_SNAP_WAVE_TIMER, -1);
    s.spawnTimer = store->getFloat(CloudKey::FLOAT_SNAP_ENEMY_TIMER, -1);
    s.health = store->getFloat(CloudKey::FLOAT_SNAP_HEALTH, -1);
    s.healthValue = store->getFloat(CloudKey::NUMBER_GAME_HEALTH, -1);
    s.score = store->getFloat(CloudKey::FLOAT_SNAP_SCORE, -1);
    s.summonTimer = store->getFloat(CloudKey::FLOAT_SNAP_SUMMON_TIMER, -1);
    s.haste = store->getFloat(CloudKey::FLOAT_SNAP_TIME_HASTE, -1);
    s.power = store->getFloat(CloudKey::FLOAT_SNAP_TIME_POWER, -1);
    s.wave = store->getInt(CloudKey::NUMBER_SNAP_WAVE, -9);
    s.state = store->getInt(CloudKey::NUMBER_SNAP_STATE, -9);
    s.quadrant = store->getInt(CloudKey::NUMBER_SNAP_ACTIVE_QUADRANT, -9);
    s.active = store->getBool(CloudKey::BOOL_HAS_ACTIVE_GAME);
    s.newGame = store->getBool(CloudKey::BOOL_NEW_GAME);
    s.summoning = store->getBool(CloudKey::BOOL_SUMMONING);
    return s;
}

// The data folder, with the log on standard error too: the tests read the game's log lines there.
inline std::string dataArg(const std::filesystem::path& folder) {
    return " --verbose --data " + folder.string();
}

} // namespace storedbattle
