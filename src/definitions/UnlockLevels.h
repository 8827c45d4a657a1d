// UnlockLevels: how the definitions ask what the player owns. A few definitions answer by a perk or
// an opened location (a cooldown, the summon charge time, whether a point of the map is locked), but
// the owner of those levels, ManagerUnlocks, sits in the progress folder after this one. It installs
// itself here when it is created, so the definitions read the real levels without linking to it.
#pragma once

#include <string_view>

class UnlockLevels {
public:
    using Reader = int (*)(std::string_view key);

    UnlockLevels() = delete;

    // The level of key; 0 (not owned, not open) while no reader is installed.
    static int levelFor(std::string_view key) { return _reader ? _reader(key) : 0; }
    static bool isOwned(std::string_view key) { return levelFor(key) > 0; }

    static void setReader(Reader reader) { _reader = reader; }

private:
    static inline Reader _reader = nullptr;
};
