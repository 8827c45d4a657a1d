// Registry initialisation. The order matters: the quadrants read the scale modifier, so it is
// stored first; points and items follow in the order the game numbers them.
#include "definitions/Database.h"

#include "definitions/POIDefs.h"
#include "definitions/WeaponDefs.h"
#include "engine/Log.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"

namespace {

// Builds one registry of quadrants, points of interest and items, and answers lookups by their
// position in its lists. The first instance() call runs the constructor, which lays out the
// quadrants and then fills the other two lists. startedOnScreen compares the stored layout with
// the present screen and, if they differ, rebuilds the quadrants alone. clearData and
// clearEnemyCounts reach the current quadrants, not the retired ones.
Database* registry = nullptr;

} // namespace

Database* Database::instance() {
    if (!registry) {
        registry = new Database();
        registry->retain(); // lives for the whole process
    }
    return registry;
}

void Database::startedOnScreen() {
    // Without a registry there is nothing to redo, since the constructor reads the screen itself
    // when instance() first runs.
    if (!registry || registry->_layout == _screenLayout())
        return;
    engine::log("Database: the screen is %g x %g now; the map is laid out again",
                static_cast<double>(ConstantsApp::_screenSize.width),
                static_cast<double>(ConstantsApp::_screenSize.height));
    // getQuadrant hands out plain pointers, so the old quadrants are kept alive for code that
    // still holds one. This must come before _layOutQuadrants, which clears the list.
    registry->_retiredQuadrants.insert(registry->_retiredQuadrants.end(), registry->_quadrants.begin(),
                                       registry->_quadrants.end());
    registry->_layOutQuadrants();
}

Database::Layout Database::_screenLayout() {
    // These are the values startedOnScreen compares; a change in one of them is enough for a new
    // layout.
    return {scaleModForScreenWidth(ConstantsApp::_screenSize.width), ConstantsApp::scaleConstant(),
            ConstantsApp::_screenCenterStage};
}

float Database::scaleModForScreenWidth(float width) {
    // The limit is inclusive: a width of 1280 gives 1.2, and 1279 gives 1.0.
    return width >= 1280 ? 1.2f : 1.0f;
}

void Database::_layOutQuadrants() {
    // Stored so that the next startedOnScreen on the same screen finds an equal layout and returns
    // early.
    _layout = _screenLayout();
    _scaleMod = _layout.scaleMod;
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, _scaleMod);
    _quadrants.clear();
    // Each definition is built with its own list position, so getQuadrant(q) returns the one made
    // for q.
    for (int q = 0; q < QUADRANT_COUNT; ++q)
        _quadrants.push_back(engine::make<QuadrantDef>(q));
}

Database::Database() {
    _layOutQuadrants();

    // The position is the point number, which also indexes the tables in Conversations: 4 is the
    // Arcade main point and takes kIntro4 and kOutro4.
    _pois = {
        engine::make<POIOddityBarnMainDef>(),   engine::make<POIOddityBarnCh1Def>(),
        engine::make<POIOddityBarnCh2Def>(),    engine::make<POIOddityBarnCh3Def>(),
        engine::make<POIArcadeMainDef>(),       engine::make<POIArcadeCh1Def>(),
        engine::make<POIArcadeCh2Def>(),        engine::make<POIArcadeCh3Def>(),
        engine::make<POILateshiftMainDef>(),    engine::make<POILateshiftCh1Def>(),
        engine::make<POILateshiftCh2Def>(),     engine::make<POILateshiftCh3Def>(),
        engine::make<POIHarvestideMainDef>(),   engine::make<POIHarvestideCh1Def>(),
        engine::make<POIHarvestideCh2Def>(),    engine::make<POIHarvestideCh3Def>(),
        engine::make<POIHallOfEchoesMainDef>(), engine::make<POIHallOfEchoesCh1Def>(),
        engine::make<POIHallOfEchoesCh2Def>(),  engine::make<POIHallOfEchoesCh3Def>(),
    };
    engine::log("_poi num %d", static_cast<int>(_pois.size()));

    // The position is the item kind, so getWeapon(3) is the tiger trap. Inserting a line in the
    // middle would renumber every kind after it.
    _weapons = {
        engine::make<WeaponFenceDef>(),
        engine::make<WeaponOrbDef>(),
        engine::make<WeaponWhoopieCushionDef>(),
        engine::make<WeaponTigerTrapDef>(),
        engine::make<WeaponSneezingPowderDef>(),
        engine::make<WeaponFlashlightDef>(),
        engine::make<WeaponHornbeastTripleCatapultsDef>(),
        engine::make<WeaponLeafBlowerTurretsDef>(),
        engine::make<WeaponCherryBombsDef>(),
        engine::make<WeaponPixelShooterDef>(),
        engine::make<WeaponFizzySodaDef>(),
        engine::make<WeaponGnomesDef>(),
        engine::make<WeaponSCMessedUpTobinClonesDef>(),
        engine::make<WeaponSCHornbeastWarHornDef>(),
        engine::make<WeaponSCDinosaursDef>(),
        engine::make<WeaponLogDef>(),
        engine::make<WeaponMomAndPopDef>(),
        engine::make<WeaponSCAeonTotDef>(),
        engine::make<WeaponSCBrockFistwellDef>(),
        engine::make<WeaponSCGnomeTitanDef>(),
        engine::make<WeaponSCTheUrsagonDef>(),
    };
}

QuadrantDef* Database::getQuadrant(int quadrant) const {
    // The size is cast to int to keep the comparison signed. A bad number is logged and gives
    // null, so callers with an unchecked number must test the result.
    if (quadrant < 0 || quadrant >= static_cast<int>(_quadrants.size())) {
        engine::log("No quadrant %d", quadrant);
        return nullptr;
    }
    return _quadrants[static_cast<size_t>(quadrant)].get();
}

WeaponDef* Database::getWeapon(int weapon) const {
    if (weapon < 0 || weapon >= static_cast<int>(_weapons.size())) {
        engine::log("No item kind %d", weapon);
        return nullptr;
    }
    return _weapons[static_cast<size_t>(weapon)].get();
}

POIDef* Database::getPOI(int poi) const {
    if (poi < 0 || poi >= static_cast<int>(_pois.size())) {
        engine::log("No point of interest %d", poi);
        return nullptr;
    }
    // The registry keeps its reference; the caller gets a plain pointer and must not release it.
    return _pois[static_cast<size_t>(poi)].get();
}

void Database::clearData() {
    for (const auto& quadrant : _quadrants)
        quadrant->clearData();
}

void Database::clearEnemyCounts() {
    for (const auto& quadrant : _quadrants)
        quadrant->clearEnemyCounts();
}
