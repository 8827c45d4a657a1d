// ManagerUnlocks: everything the player owns or has opened, as one integer level per key: items
// bought, perks bought and locations opened by winning. Level 0 means not owned (not open); levels
// only grow in play. The save code stores and restores every key through saveDict().
#pragma once

#include "engine/Object.h"
#include "engine/Value.h"

#include <string>
#include <string_view>

class UnlockInfo : public engine::Object {
public:
    explicit UnlockInfo(std::string_view key) : _key(key) {}

    const std::string& key() const { return _key; }
    int level() const { return _level; }
    void setLevel(int level) { _level = level; }

private:
    std::string _key;
    int _level = 0;
};

class ManagerUnlocks : public engine::Object {
public:
    // The first call registers every key with its initial level and lets the definitions read them.
    static ManagerUnlocks* instance();

    // 0 for a key that was never registered.
    int getLevelForUnlock(std::string_view key) const;
    // An unknown key is registered (with a log line) and saved from then on.
    void setLevelForUnlock(std::string_view key, int level);
    // Adds delta and returns the new level; an unknown key starts from 0.
    int modifyLevelForUnlock(std::string_view key, int delta);

    // Whether every item of the store (the first WEAPON_ENUM_COUNT) has a level of at least 1; the
    // items past them are never sold, so they never count.
    bool ownsEveryStoreItem() const;

    // The key of perk 0–9; any other number answers the last perk's key.
    static std::string_view getPerkForInt(int number);

    // Key → UnlockInfo, in registration order.
    engine::Dictionary* saveDict() const { return _unlocks.get(); }

    // Every key back to its initial level (a new game, and tests).
    void resetToInitialLevels();

private:
    ManagerUnlocks();
    UnlockInfo* _find(std::string_view key) const;
    UnlockInfo* _findOrRegister(std::string_view key);

    engine::Ref<engine::Dictionary> _unlocks;
};
