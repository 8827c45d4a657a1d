// The game-wide enumerations that the definitions are indexed by and that save data, snapshots and
// the value store carry as plain numbers: creature kinds, places on the world map, locations and
// battle modes. Their numbering is fixed; stored files depend on it.
#pragma once

// Creature kinds; any other value creates a Moaner.
enum ENEMY_TYPE : int {
    ENEMY_MOANER = 0,
    ENEMY_GIANT_VAMPIRE_BAT = 1,
    ENEMY_COOLER_MONSTER = 2,
    ENEMY_THING26 = 3,
    ENEMY_YETI = 4,
    ENEMY_MERFOLK = 5,
    ENEMY_GRIMLURK = 6,
    ENEMY_PERCIVALS_PAL = 7,
};
inline constexpr int ENEMY_TYPE_COUNT = 8;

// Points of interest of the world map; each location is a story chapter (its hub) and three
// challenges, so the hubs are 0, 4, 8, 12 and 16.
enum WORLD_MAP_POI : int {
    POI_ODDITY_BARN_MAIN = 0,
    POI_ODDITY_BARN_CH1 = 1,
    POI_ODDITY_BARN_CH2 = 2,
    POI_ODDITY_BARN_CH3 = 3,
    POI_ARCADE_MAIN = 4,
    POI_ARCADE_CH1 = 5,
    POI_ARCADE_CH2 = 6,
    POI_ARCADE_CH3 = 7,
    POI_LATESHIFT_MAIN = 8,
    POI_LATESHIFT_CH1 = 9,
    POI_LATESHIFT_CH2 = 10,
    POI_LATESHIFT_CH3 = 11,
    POI_HARVESTIDE_MAIN = 12,
    POI_HARVESTIDE_CH1 = 13,
    POI_HARVESTIDE_CH2 = 14,
    POI_HARVESTIDE_CH3 = 15,
    POI_HALL_OF_ECHOES_MAIN = 16,
    POI_HALL_OF_ECHOES_CH1 = 17,
    POI_HALL_OF_ECHOES_CH2 = 18,
    POI_HALL_OF_ECHOES_CH3 = 19,
};
inline constexpr int WORLD_MAP_POI_COUNT = 20;

// The location a battle is built for (CloudKey::NUMBER_GAME_WORLD_TYPE).
enum LEVEL_TYPE : int {
    LEVEL_TYPE_ODDITY_BARN = 0,
    LEVEL_TYPE_ARCADE = 1,
    LEVEL_TYPE_LATESHIFT = 2,
    LEVEL_TYPE_HARVESTIDE = 3,
    LEVEL_TYPE_HALL_OF_ECHOES = 4,
};
inline constexpr int LEVEL_TYPE_COUNT = 5;

// The battle mode (CloudKey::NUMBER_GAME_MODE_TYPE).
enum GAME_MODE : int {
    GAME_MODE_STORY = 2,
    GAME_MODE_ENDLESS = 3,
    GAME_MODE_CHALLENGE = 4,
};

// The value store keeps every number as a float, and a save may have been edited: a float that is
// not a number or lies beyond int would make a plain conversion undefined, so this one truncates
// within range and reads NaN as 0.
inline int storedInt(float value) {
    if (!(value == value))
        return 0;
    if (value >= 2147483520.0f)
        return 2147483520;
    if (value <= -2147483520.0f)
        return -2147483520;
    return static_cast<int>(value);
}

// A story chapter is the first point of its location.
constexpr bool isStoryPOI(int poi) {
    return poi >= 0 && poi < WORLD_MAP_POI_COUNT && poi % 4 == 0;
}
