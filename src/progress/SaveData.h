// SaveData: the game's progress in the platform's settings store, and back. The writer copies the
// unlock levels, the stars, every boolean and number of the value store and, while a battle is
// active, the battle snapshot; the reader restores them. The loading scene's persistence calls
// (doSaveData, doLoadData, firstRunInitState, newGameInitState) are these.
//
// The store's keys: "version" ("1.112"), "mute", "saveType", "unlocksList", "starsList",
// "statevaluesList", "in_game_dictionaryList" and the keys they list, ";"-separated. A key's kind is
// its first four characters ("bool", "numb", "floa", "stri", "mete", "slot", "drop", "weap", "enem").
// Everything read back is outside input: a bad entry is logged and skipped; unlocks and stars
// already read are kept.
#pragma once

#include "engine/Value.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class SaveData {
public:
    SaveData() = delete;

    // Writes everything and flushes. Refused (logged, nothing written) while the attempt-load flag
    // is set: a save before the load would overwrite the stored progress with defaults. False when
    // refused or when the store could not keep it.
    static bool doSaveData();
    // Reads everything; true when the reader reached the end. Stops (false) at a missing or older
    // version, or an empty list; what was read before stays in effect.
    static bool doLoadData();
    // The value-store defaults of every start, and of every new battle.
    static void firstRunInitState();
    static void newGameInitState();
    // Start-up without the loading scene: the defaults, then the load while the attempt-load flag
    // is set, which it then clears.
    static void startUp();

    // --- Record formats (for the battle, tests and tools) -----------------------------------------
    // A layout names each field's kind in order: 'i' decimal integer, 'f' fixed with six digits.
    static constexpr std::string_view kMeterLayout = "ff";
    static constexpr std::string_view kDropLayout = "ifffffifff";
    static constexpr std::string_view kEntityLayout = "iiiiiiiffffffffffifif";
    // The fields' names, in the layouts' order (the inspection tool decodes records with them).
    static constexpr std::array<std::string_view, 2> kMeterFields = {"cooldown", "cooldownMax"};
    static constexpr std::array<std::string_view, 10> kDropFields = {
        "type", "timer", "x", "y", "z", "amount", "state", "targetX", "targetY", "targetZ"};
    static constexpr std::array<std::string_view, 21> kEntityFields = {"quadrant",
                                                                       "lane",
                                                                       "tileIndex",
                                                                       "kind",
                                                                       "destinationQuadrant",
                                                                       "destinationLane",
                                                                       "destinationTileIndex",
                                                                       "x",
                                                                       "y",
                                                                       "z",
                                                                       "animDelay",
                                                                       "currentHP",
                                                                       "currentSpeed",
                                                                       "timer",
                                                                       "velocityX",
                                                                       "velocityY",
                                                                       "velocityZ",
                                                                       "dropType",
                                                                       "cooldown",
                                                                       "state",
                                                                       "storedScaleX"};
    // The layout of an array tag ("mete", "drop", "weap", "enem"); empty for any other.
    static std::string_view layoutForTag(std::string_view tag);
    // A live record formatted by its layout; empty (logged) when it has fewer fields.
    static std::string formatRecord(const engine::Array& record, std::string_view layout);
    // The first `fields` fields of a stored record, joined again; empty when it has fewer.
    static std::string keepFields(std::string_view stored, size_t fields);
    // 12.5 → "12.500000", the locale of the process notwithstanding.
    static std::string fixedSix(float value);
    // Every ";"-separated field of a list or record, empty ones included ("a;;b" has three).
    static std::vector<std::string_view> splitFields(std::string_view text);
    // The key's kind tag: its first four characters, "" when shorter.
    static std::string_view tagOf(std::string_view key);

    // The version written, and the lowest one read.
    static constexpr const char* kVersion = "1.112";
    // The store's own keys.
    static constexpr const char* kVersionKey = "version";
    static constexpr const char* kMuteKey = "mute";
    static constexpr const char* kSaveTypeKey = "saveType";
    static constexpr const char* kUnlocksList = "unlocksList";
    static constexpr const char* kStarsList = "starsList";
    static constexpr const char* kStateValuesList = "statevaluesList";
    static constexpr const char* kSnapshotList = "in_game_dictionaryList";
    static constexpr const char* kSaveObjectType = "saveObjectType";
    static constexpr const char* kSaveStringType = "saveStringType";
    // A stored array count above this is taken as tampered and cut to it (a battle holds far fewer).
    static constexpr int kMaxArrayElements = 1024;
};
