// ConstantsLevel: what differs between the five battle locations: the display name, the prefix of
// the location's background sheets and the coin value range of its drops.
#pragma once

#include "definitions/GameTypes.h"

#include <string>

// A coin drop is worth base + ceil(random × spread).
struct DropRange {
    int base = 0;
    int spread = 0;
    bool operator==(const DropRange&) const = default;
};

class ConstantsLevel {
public:
    ConstantsLevel() = delete;

    // 5 answers "error"; any other value outside 0–4 an empty name.
    static std::string levelName(int level);
    // The sheet prefixes do not follow the location order: the Arcade is "l4", the superstore "l2".
    static std::string levelPrefix(int level);
    // The mode does not change the range; values outside 0–5 give (0, 0) and a log line.
    static DropRange dropRangeForLevel(int level, int mode);
};
