// Database: the registry of the game's static definitions: the four quadrants of the battle map,
// the twenty points of interest and the twenty-one item kinds. Created on first use (normally while
// the loading scene runs) and kept until the program ends; a later start of the app on a screen of
// another size lays the quadrants out again (startedOnScreen).
#pragma once

#include "definitions/POIDef.h"
#include "definitions/QuadrantDef.h"
#include "definitions/WeaponDef.h"
#include "engine/Object.h"
#include "engine/Types.h"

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

    // Called as the app starts, once ConstantsApp describes its screen. A registry left from an
    // earlier start in this process (the library stays loaded while an Android activity is made
    // again, a desktop game is started again at another size) lays its quadrants out again, as a
    // fresh process's first use would, when this screen lays the map out differently; nothing
    // else changes. Before any registry exists it does nothing: the first use builds one.
    static void startedOnScreen();

    // The scale modifier the quadrants were built with. The value store's copy can be lost or
    // overwritten after the registry is built (a new store, the start-up defaults of a later
    // launch in the same process), so a battle puts this one back before it reads it.
    float scaleMod() const { return _scaleMod; }

private:
    // What the quadrants' geometry depends on: the scale modifier, the scale constant and the
    // stage centre.
    struct Layout {
        float scaleMod = 0;
        float scaleConstant = 0;
        engine::Vec2 stageCentre;
        bool operator==(const Layout& other) const {
            return scaleMod == other.scaleMod && scaleConstant == other.scaleConstant &&
                   stageCentre.x == other.stageCentre.x && stageCentre.y == other.stageCentre.y;
        }
    };
    static Layout _screenLayout();

    Database();
    // Stores the screen's modifier (the quadrants read it) and builds the quadrants with it.
    void _layOutQuadrants();

    Layout _layout;
    float _scaleMod = 1;
    // Quadrants of an earlier screen, kept alive: entities of a scene still being torn down at the
    // new start may point at their tiles.
    std::vector<engine::Ref<QuadrantDef>> _retiredQuadrants;

    std::vector<engine::Ref<QuadrantDef>> _quadrants;
    std::vector<engine::Ref<POIDef>> _pois;
    std::vector<engine::Ref<WeaponDef>> _weapons;
};
