// Registry initialisation. The order matters: the quadrants read the scale modifier, so it is
// stored first; points and items follow in the order the game numbers them.
#include "definitions/Database.h"

#include "definitions/POIDefs.h"
#include "definitions/WeaponDefs.h"
#include "engine/Log.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"

Database* Database::instance() {
    static Database* database = [] {
        auto* created = new Database();
        created->retain(); // lives for the whole process
        return created;
    }();
    return database;
}

float Database::scaleModForScreenWidth(float width) {
    return width >= 1280 ? 1.2f : 1.0f;
}

Database::Database() {
    _scaleMod = scaleModForScreenWidth(ConstantsApp::_screenSize.width);
    TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, _scaleMod);

    for (int q = 0; q < QUADRANT_COUNT; ++q)
        _quadrants.push_back(engine::make<QuadrantDef>(q));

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
