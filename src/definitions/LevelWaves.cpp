// The wave tables, one row per wave in the order a battle plays them. A random row lists its
// creatures with their weights and the quadrants drawn from; a pattern row lists its formations as
// (creature, quadrants, lanes). Rows marked kSameWave reuse the previous row's definition.
// The Arcade's sneeze challenge (POI 5) times its waves off the Sneezing Powder's cooldown there.
#include "definitions/LevelWaves.h"

#include "definitions/GameTypes.h"
#include "definitions/WeaponDefs.h"
#include "engine/Log.h"

#include <array>
#include <initializer_list>

namespace {

// A short list with a fixed capacity, so that the tables stay constexpr.
template <typename T, size_t N>
struct Few {
    // Value-initialised slots let a constexpr list be only partly filled, so T needs a default
    // value. Slots from count onwards are padding and must not be read as entries.
    std::array<T, N> items{};
    size_t count = 0;

    constexpr Few() = default;
    // An entry beyond N would index past the array, which a constant expression does not allow, so
    // a table row that is too long stops the build instead of losing entries.
    constexpr Few(std::initializer_list<T> list) {
        for (const T& item : list)
            items[count++] = item;
    }
    constexpr const T* begin() const { return items.data(); }
    // Ends at count and not at N: otherwise a quadrant list written as {3} would also yield three
    // padding zeros, which are valid quadrant numbers.
    constexpr const T* end() const { return items.data() + count; }
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }
};

// One creature of a random row. The weight is handed on as written, so the weights of a row need
// not add up to a fixed sum.
struct Weighted {
    ENEMY_TYPE type = ENEMY_MOANER;
    float weight = 0;
};

// One creature kind of a pattern row, with room for all four quadrants and for five lanes.
// {MOANER, {1, 0, 3, 2}, {0, 2, 4}} names three lanes in each of four quadrants.
struct Formation {
    ENEMY_TYPE type = ENEMY_MOANER;
    Few<int, 4> quadrants;
    Few<int, 5> lanes;
};

// How a row's rate is meant: as written, or as an offset from a fifth of the Sneezing Powder's
// cooldown at that point.
enum class Rate { Fixed, SneezeFifthPlus };

// The rows are filled by position, so the field order is part of the table's format; a new field
// belongs at the end with a default, as the last two have. An empty {} stands for a list the row
// does not use.
struct WaveRow {
    int poi;
    // With Rate::SneezeFifthPlus this is an offset and may be zero or negative.
    float rate;
    float duration;
    Few<Weighted, 4> random;
    Few<int, 4> quadrants;
    Few<Formation, 2> patterns;
    bool sameWave = false;
    Rate rateRule = Rate::Fixed;
};

// Gives the bare true at the end of a row a readable name.
constexpr bool kSameWave = true;

// Short names for the table below only; their values come from ENEMY_TYPE, so the numbering is
// kept in one place.
constexpr ENEMY_TYPE MOANER = ENEMY_MOANER;
constexpr ENEMY_TYPE BAT = ENEMY_GIANT_VAMPIRE_BAT;
constexpr ENEMY_TYPE COOLER = ENEMY_COOLER_MONSTER;
constexpr ENEMY_TYPE THING26 = ENEMY_THING26;
constexpr ENEMY_TYPE YETI = ENEMY_YETI;
constexpr ENEMY_TYPE MERFOLK = ENEMY_MERFOLK;
constexpr ENEMY_TYPE GRIMLURK = ENEMY_GRIMLURK;
constexpr ENEMY_TYPE PAL = ENEMY_PERCIVALS_PAL;

// clang-format off
constexpr WaveRow kWaves[] = {
    // poi, rate, duration, random (type, weight), quadrants, patterns (type, quadrants, lanes)
    {0, 7, 60, {{MOANER, 1}}, {3}, {}},
    {0, 7, 60, {{MOANER, 1}}, {2}, {}},
    {0, 7, 60, {{MOANER, 1}}, {1}, {}},
    {0, 7, 60, {{MOANER, 1}}, {0}, {}},
    {0, 4, 90, {{MOANER, 1}}, {3, 2, 1, 0}, {}},
    {0, 4, 90, {{MOANER, 1}, {BAT, 1}}, {3, 2, 1, 0}, {}},
    {0, 4, 90, {{MOANER, 1}, {BAT, 1}}, {3, 2}, {}},
    {0, 4, 90, {{MOANER, 1}, {BAT, 1}}, {1, 0}, {}},
    {0, 3, 120, {{MOANER, 5}, {BAT, 5}, {THING26, 5}}, {0, 2, 1, 3}, {}},

    {1, 20, 60, {}, {}, {{MOANER, {1, 0, 3, 2}, {0, 2, 4}}}},
    {1, 20, 60, {}, {}, {{MOANER, {1, 0, 3, 2}, {1, 2, 3}}}},

    {2, 10, 60, {}, {}, {{MOANER, {3}, {1, 3}}, {BAT, {3}, {0, 2, 4}}}},
    {2, 10, 60, {}, {}, {{MOANER, {1}, {1, 3}}, {BAT, {1}, {0, 2, 4}}}},

    {3, 2, 180, {{BAT, 1}}, {2}, {}},

    {4, 5, 60, {{MOANER, 1}, {BAT, 1}}, {2}, {}},
    {4, 4.5f, 60, {{MOANER, 1}, {BAT, 1}}, {3}, {}},
    {4, 4.4f, 60, {{MOANER, 1}, {BAT, 1}}, {0}, {}},
    {4, 4.3f, 60, {{MOANER, 1}, {BAT, 1}}, {1}, {}},
    {4, 2.2f, 90, {{MOANER, 8}, {MERFOLK, 1}, {BAT, 2}}, {3, 2}, {}},
    {4, 2.2f, 90, {{MOANER, 8}, {MERFOLK, 1}, {BAT, 2}}, {1, 0}, {}},
    {4, 2, 90, {{MOANER, 16}, {MERFOLK, 2}, {BAT, 1}}, {1, 3}, {}},
    {4, 2, 90, {{MOANER, 16}, {MERFOLK, 2}, {GRIMLURK, 1}}, {0, 2}, {}},
    {4, 1.5f, 120, {{MOANER, 10}, {BAT, 2}, {MERFOLK, 1}, {GRIMLURK, 1}}, {0, 2, 1, 3}, {}},

    {5, +0.5f, 60, {{MERFOLK, 1}}, {1}, {}, false, Rate::SneezeFifthPlus},
    {5, +0.5f, 60, {{MERFOLK, 1}}, {3}, {}, false, Rate::SneezeFifthPlus},
    {5, 0, 60, {{MERFOLK, 1}}, {1}, {}, false, Rate::SneezeFifthPlus},
    {5, 0, 60, {{MERFOLK, 1}}, {3}, {}, false, Rate::SneezeFifthPlus},
    {5, -0.5f, 120, {{MERFOLK, 1}}, {1, 3}, {}, false, Rate::SneezeFifthPlus},

    {6, 10, 90, {}, {}, {{GRIMLURK, {1, 0, 3, 2}, {2}}}},
    {6, 30, 120, {}, {}, {{GRIMLURK, {1, 0, 3, 2}, {1, 2, 3, 4}}}},
    {6, 2, 90, {{MERFOLK, 1}}, {1, 3, 0, 2}, {}},

    {7, 10, 30, {}, {}, {{BAT, {2}, {0, 2, 4}}}},
    {7, 20, 60, {}, {}, {{MERFOLK, {2}, {0, 2, 4}}}},
    {7, 10, 60, {}, {}, {{MERFOLK, {2}, {0, 2, 4}}, {BAT, {2}, {0, 1, 2, 3, 4}}}},

    {8, 4, 60, {{MOANER, 20}, {BAT, 10}, {MERFOLK, 1}}, {3}, {}},
    {8, 3.5f, 60, {{MOANER, 20}, {BAT, 10}, {MERFOLK, 1}}, {1}, {}},
    {8, 3.4f, 60, {{MOANER, 20}, {BAT, 10}, {MERFOLK, 1}}, {0}, {}},
    {8, 3.3f, 60, {{MOANER, 20}, {BAT, 10}, {MERFOLK, 1}}, {2}, {}},
    {8, 2.2f, 90, {{MOANER, 20}, {BAT, 10}, {MERFOLK, 2}, {COOLER, 1}}, {3, 2}, {}},
    {8, 2.2f, 90, {{MOANER, 20}, {BAT, 10}, {MERFOLK, 2}, {COOLER, 1}}, {1, 0}, {}},
    {8, 2, 90, {{MOANER, 20}, {BAT, 10}, {COOLER, 4}, {MERFOLK, 1}}, {1, 3}, {}},
    {8, 2, 90, {{MOANER, 20}, {BAT, 10}, {MERFOLK, 4}, {COOLER, 1}}, {0, 2}, {}},
    {8, 1, 120, {{MOANER, 20}, {BAT, 10}, {MERFOLK, 1}, {COOLER, 2}}, {0, 2, 1, 3}, {}},

    {9, 10, 30, {}, {}, {{MERFOLK, {0}, {1, 3}}}},
    {9, 10, 60, {}, {}, {{MERFOLK, {0}, {0, 2, 4}}}},
    {9, 5, 60, {}, {}, {{MERFOLK, {0}, {0, 1, 2, 3, 4}}}},

    {10, 20, 90, {}, {}, {{COOLER, {2}, {2}}, {MERFOLK, {2}, {1, 3}}}},
    {10, 20, 90, {}, {}, {}, kSameWave},
    {10, 10, 90, {}, {}, {{COOLER, {2}, {2}}, {MERFOLK, {2}, {0, 2, 4}}}},

    {11, 5, 20, {}, {}, {{COOLER, {1}, {0, 2, 4}}}},
    {11, 3, 30, {{BAT, 1}}, {1}, {}},
    {11, 5, 20, {}, {}, {{COOLER, {1, 0}, {1, 3}}}},
    {11, 3, 60, {{BAT, 1}}, {1, 0}, {}},
    {11, 2, 60, {{BAT, 1}}, {3, 2, 1, 0}, {}},

    {12, 3.75f, 60, {{MOANER, 20}, {BAT, 10}, {THING26, 1}}, {2}, {}},
    {12, 3.4f, 60, {{MOANER, 20}, {BAT, 10}, {THING26, 1}}, {0}, {}},
    {12, 3.3f, 60, {{MOANER, 20}, {BAT, 10}, {THING26, 1}}, {1}, {}},
    {12, 3.2f, 60, {{MOANER, 20}, {BAT, 10}, {THING26, 1}}, {3}, {}},
    {12, 2, 90, {{MOANER, 20}, {BAT, 10}, {THING26, 2}}, {3, 2}, {}},
    {12, 2, 90, {{MOANER, 20}, {BAT, 10}, {THING26, 2}}, {1, 0}, {}},
    {12, 1.8f, 90, {{MOANER, 20}, {BAT, 10}, {THING26, 2}, {YETI, 1}}, {1, 3}, {}},
    {12, 1.8f, 90, {{MOANER, 20}, {BAT, 10}, {THING26, 2}, {YETI, 1}}, {0, 2}, {}},
    {12, 1, 120, {{MOANER, 20}, {BAT, 10}, {THING26, 1}, {YETI, 2}}, {0, 2, 1, 3}, {}},

    {13, 20, 60, {}, {}, {{YETI, {1}, {1, 3}}, {THING26, {1}, {2}}}},
    {13, 20, 120, {}, {}, {{YETI, {1}, {0, 2, 4}}}},
    {13, 20, 120, {}, {}, {{YETI, {1}, {0, 4}}, {BAT, {1}, {2}}}},

    {14, 20, 30, {}, {}, {{YETI, {2}, {1, 3}}}},
    {14, 30, 90, {}, {}, {{THING26, {2}, {1, 2, 3}}}},
    {14, 20, 60, {}, {}, {{THING26, {2}, {0, 1, 2, 3, 4}}}},

    {15, 15, 30, {}, {}, {{BAT, {3, 2}, {1, 2, 3}}}},
    {15, 20, 30, {}, {}, {{YETI, {3, 2}, {2}}, {BAT, {3, 2}, {1, 2, 3}}}},
    {15, 20, 30, {}, {}, {}, kSameWave},
    {15, 15, 120, {}, {}, {{BAT, {3, 2}, {0, 2, 4}}, {YETI, {3, 2}, {3}}}},

    {16, 100, 20, {{PAL, 1}}, {3}, {}},
    {16, 3, 60, {{MOANER, 20}, {YETI, 1}}, {2}, {}},
    {16, 2.9f, 60, {{MOANER, 20}, {YETI, 1}}, {1}, {}},
    {16, 2.8f, 60, {{MOANER, 20}, {YETI, 1}}, {0}, {}},
    {16, 2.25f, 90, {{MOANER, 20}, {YETI, 1}, {MERFOLK, 1}}, {3, 2}, {}},
    {16, 2.25f, 90, {{MOANER, 20}, {YETI, 1}, {MERFOLK, 1}}, {1, 0}, {}},
    {16, 2, 90, {{MOANER, 20}, {YETI, 1}, {MERFOLK, 1}}, {1, 3}, {}},
    {16, 2, 90, {{MOANER, 20}, {YETI, 1}, {MERFOLK, 1}}, {0, 2}, {}},
    {16, 1, 150, {{MOANER, 20}, {YETI, 1}, {MERFOLK, 1}}, {0, 2, 1, 3}, {}},

    {17, 1, 60, {{YETI, 1}}, {3, 2, 1, 0}, {}},
    {17, 1, 60, {{YETI, 2}, {MERFOLK, 1}}, {3, 2, 1, 0}, {}},

    {18, 20, 60, {}, {}, {{YETI, {3}, {1, 3}}}},
    {18, 4, 30, {}, {}, {{MERFOLK, {3}, {0, 4}}}},
    {18, 4, 30, {}, {}, {{MERFOLK, {3}, {0, 1, 3, 4}}}},
    {18, 20, 60, {}, {}, {{YETI, {3}, {0, 2, 4}}}},
    {18, 4, 45, {}, {}, {{MERFOLK, {3}, {1, 3}}}},

    {19, 5, 30, {}, {}, {{PAL, {3}, {2}}}},
    {19, 10, 60, {{YETI, 1}}, {3, 2, 1, 0}, {}},
    {19, 5, 60, {{YETI, 1}}, {3, 2, 1, 0}, {}},
    {19, 1.5f, 120, {{MERFOLK, 2}, {PAL, 1}}, {3, 2, 1, 0}, {}},
};
// clang-format on

float rateOf(const WaveRow& row) {
    // The rate follows the cooldown when that is rebalanced. Were the cooldown 20, a row with +0.5
    // would give 20 / 5 + 0.5 = 4.5 and one with -0.5 would give 3.5. An offset must therefore
    // stay above minus a fifth of the cooldown for the rate to remain positive.
    if (row.rateRule == Rate::SneezeFifthPlus)
        return WeaponSneezingPowderDef::cooldownAtPOI(row.poi) / 5 + row.rate;
    return row.rate;
}

// Turns a constant row into a new definition object. The three lists are copied independently of
// each other, and an empty one adds nothing, so random and pattern rows take the same path without
// a flag to tell them apart.
engine::Ref<WaveDef> makeWave(const WaveRow& row) {
    auto wave = engine::make<WaveDef>(rateOf(row), row.duration);
    for (const Weighted& entry : row.random)
        wave->addEnemy(entry.type, entry.weight);
    for (int quadrant : row.quadrants)
        wave->addQuadrant(quadrant);
    // This is the overload with quadrants and lanes; the weighted one above takes two arguments.
    // The lists become vectors because Few exists only in this file.
    for (const Formation& formation : row.patterns)
        wave->addEnemy(formation.type, formation.quadrants.toVector(), formation.lanes.toVector());
    return wave;
}

} // namespace

// Each call scans the whole table and makes new definitions, so two calls share no wave objects.
// Within one result, however, neighbouring entries can be the same object.
std::vector<engine::Ref<WaveDef>> LevelWaves::wavesForPOI(int poi) {
    std::vector<engine::Ref<WaveDef>> waves;
    if (poi < 0 || poi >= WORLD_MAP_POI_COUNT) {
        engine::log("No waves for point of interest %d", poi);
        return waves;
    }
    // The rows of a point need not stand together, but their order relative to each other is the
    // order of play. Moving a row within its point's block changes the battle.
    for (const WaveRow& row : kWaves) {
        if (row.poi != poi)
            continue;
        // Rows of other points were skipped above, so back() is the previous wave of this same
        // point. Only the reference is added: point 10 has three rows and yields three entries,
        // the first two being one object, so a change made through one shows in the other. The
        // marked row's own rate, duration and lists are not read. If a point's first row were
        // marked, there would be nothing to repeat and the row would be built from its own fields.
        if (row.sameWave && !waves.empty())
            waves.push_back(waves.back());
        else
            waves.push_back(makeWave(row));
    }
    return waves;
}
