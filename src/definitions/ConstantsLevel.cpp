// The per-location table, one row per LEVEL_TYPE, and 5 as the "error" row the game has always had.
#include "definitions/ConstantsLevel.h"

#include "engine/Log.h"

#include <array>

namespace {

// Answers the name, prefix and coin range of a location from one constant table. The three getters
// go through rowFor, which returns null outside the table, and each turns that null into its own
// empty answer.
struct LevelRow {
    const char* name;
    const char* prefix;
    DropRange drops;
};

// The row's position is the level number, so moving a row changes what every getter answers for
// it.
constexpr std::array<LevelRow, 6> kLevels = {{
    {"THE ODDITY BARN", "l1", {1, 3}},
    {"THE ARCADE", "l4", {2, 5}},
    {"LATESHIFT", "l3", {3, 6}},
    {"HARVESTIDE SUPERSTORE", "l2", {4, 8}},
    {"HALL OF ECHOES", "l5", {5, 10}},
    {"error", "l1", {0, 0}},
}};

const LevelRow* rowFor(int level) {
    // Negative levels must be refused before the cast to size_t below.
    if (level < 0 || level >= static_cast<int>(kLevels.size()))
        return nullptr;
    return &kLevels[static_cast<size_t>(level)];
}

} // namespace

std::string ConstantsLevel::levelName(int level) {
    const LevelRow* row = rowFor(level);
    return row ? row->name : "";
}

std::string ConstantsLevel::levelPrefix(int level) {
    const LevelRow* row = rowFor(level);
    return row ? row->prefix : "";
}

DropRange ConstantsLevel::dropRangeForLevel(int level, int) {
    const LevelRow* row = rowFor(level);
    if (!row) {
        engine::log("No drop range for level type %d", level);
        return {};
    }
    return row->drops;
}
