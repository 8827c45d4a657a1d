// Database: the registry of the game's static definitions: the four quadrants of the battle map,
// the twenty points of interest and the twenty-one item kinds. Created on first use (normally while
// the loading scene runs) and kept until the program ends.
#pragma once

#include "definitions/POIDef.h"
#include "definitions/QuadrantDef.h"
#include "definitions/WeaponDef.h"
#include "engine/Object.h"

#include <vector>

class Database : public engine::Object {
public:
    // The first call sets CloudKey::NUMBER_GAME_SCALE_MOD (1, or 1.2 on screens 1280 points wide or wider)
    // and builds the quadrants with it, then the points and the items.
    static Database* instance();

    // Null (and a log line) for a value outside the tables.
    QuadrantDef* getQuadrant(int quadrant) const;
    WeaponDef* getWeapon(int weapon) const;
    POIDef* getPOI(int poi) const;
    const std::vector<engine::Ref<POIDef>>& getPOIs() const { return _pois; }
    const std::vector<engine::Ref<WeaponDef>>& getWeapons() const { return _weapons; }

    // Tile occupancy, reservations and lane counts of every quadrant, before a battle map is built.
    void clearData();
    // Only the lane counts, when a battle ends.
    void clearEnemyCounts();

    // The scale modifier the registry uses for a screen this wide.
    static float scaleModForScreenWidth(float width);

    // The scale modifier the quadrants were built with. The value store's copy can be lost or
    // overwritten after the registry is built (a new store, the start-up defaults of a later
    // launch in the same process), so a battle puts this one back before it reads it.
    float scaleMod() const { return _scaleMod; }

private:
    Database();

    float _scaleMod = 1;

    std::vector<engine::Ref<QuadrantDef>> _quadrants;
    std::vector<engine::Ref<POIDef>> _pois;
    std::vector<engine::Ref<WeaponDef>> _weapons;
};
