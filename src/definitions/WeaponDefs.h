// The twenty-one item definitions. Every kind answers from its row of one table (kWeaponTable, in
// WeaponDefs.cpp) so that the prices, cooldowns and pictures can be checked against the game's
// design in one place; the kinds whose cooldown follows a rule override cooldown() with it.
#pragma once

#include "definitions/WeaponDef.h"

#include <string_view>

// One item kind's constant answers.
struct WeaponRow {
    std::string_view name;
    std::string_view description;
    std::string_view unlockID;
    std::string_view asset;
    int frame;
    std::string_view icon;
    std::string_view preview;
    std::string_view entity;
    double costFactor; // price = costBase() × factor, truncated
    float cooldown;    // the slot cooldown where no rule applies
    float offsetX;
    float offsetY;
    float scale;
    int tileSlots;
    bool screenClear;
};

// The row of a kind; kinds outside 0–20 have none.
const WeaponRow* weaponRowFor(int weapon);

// A kind that answers every getter from its table row.
template <WEAPON W>
class WeaponTableDef : public WeaponDef {
public:
    std::string_view icon() const override { return row().icon; }
    std::string_view asset() const override { return row().asset; }
    std::string_view preview() const override { return row().preview; }
    std::string_view entity() const override { return row().entity; }
    std::string_view itemName() const override { return row().name; }
    std::string_view itemDescription() const override { return row().description; }
    std::string_view unlockID() const override { return row().unlockID; }
    float cooldown() const override { return row().cooldown; }
    int weaponID() const override { return W; }
    int cost() const override { return static_cast<int>(costBase() * row().costFactor); }
    int tileSlotsNeeded() const override { return row().tileSlots; }
    TGPoint offSet() const override { return TGPointMath::makeX(row().offsetX, row().offsetY, 0); }
    int frame() const override { return row().frame; }
    bool isScreenClear() const override { return row().screenClear; }
    float defaultScale() const override { return row().scale; }

protected:
    static const WeaponRow& row() { return *weaponRowFor(W); }
};

class WeaponFenceDef : public WeaponTableDef<WEAPON_FENCE> {};
class WeaponOrbDef : public WeaponTableDef<WEAPON_ORB> {};
class WeaponWhoopieCushionDef : public WeaponTableDef<WEAPON_WHOOPIE_CUSHION> {};

class WeaponTigerTrapDef : public WeaponTableDef<WEAPON_TIGER_TRAP> {
public:
    float cooldown() const override;
    // 15 in the trap challenge (6) and in the last clone challenge (19), 30 elsewhere.
    static float cooldownAtPOI(int poi);
};

class WeaponSneezingPowderDef : public WeaponTableDef<WEAPON_SNEEZING_POWDER> {
public:
    float cooldown() const override;
    // 10 in the sneeze challenge (5), 35 elsewhere; that challenge's waves are timed off it.
    static float cooldownAtPOI(int poi);
};

class WeaponFlashlightDef : public WeaponTableDef<WEAPON_FLASHLIGHT> {};
class WeaponHornbeastTripleCatapultsDef : public WeaponTableDef<WEAPON_HORNBEAST_CATAPULTS> {};
class WeaponLeafBlowerTurretsDef : public WeaponTableDef<WEAPON_LEAF_BLOWER> {};

class WeaponCherryBombsDef : public WeaponTableDef<WEAPON_CHERRY_BOMBS> {
public:
    float cooldown() const override;
    // 10 in "BOOM!" (11), 45 elsewhere.
    static float cooldownAtPOI(int poi);
};

class WeaponPixelShooterDef : public WeaponTableDef<WEAPON_PIXEL_SHOOTER> {};
class WeaponFizzySodaDef : public WeaponTableDef<WEAPON_FIZZY_SODA> {};
class WeaponGnomesDef : public WeaponTableDef<WEAPON_GNOMES> {};
class WeaponSCMessedUpTobinClonesDef : public WeaponTableDef<WEAPON_TOBIN_CLONES> {};

class WeaponSCHornbeastWarHornDef : public WeaponTableDef<WEAPON_WAR_HORN> {
public:
    float cooldown() const override;
    // 10 in "Yeti or Not, Here I Come!" (17), 45 elsewhere.
    static float cooldownAtPOI(int poi);
};

class WeaponSCDinosaursDef : public WeaponTableDef<WEAPON_DINOSAURS> {
public:
    float cooldown() const override;
    // 60 with the "Time Warp" perk ("unlock_perk_times_up"), 90 without.
    static float cooldownWithPerk(bool timesUpOwned);
};

class WeaponLogDef : public WeaponTableDef<WEAPON_OBELISK> {};
class WeaponMomAndPopDef : public WeaponTableDef<WEAPON_MOM_AND_POP> {};
class WeaponSCAeonTotDef : public WeaponTableDef<WEAPON_AEON_TOT> {};
class WeaponSCBrockFistwellDef : public WeaponTableDef<WEAPON_BROCK_FISTWELL> {};
class WeaponSCGnomeTitanDef : public WeaponTableDef<WEAPON_GNOME_TITAN> {};
class WeaponSCTheUrsagonDef : public WeaponTableDef<WEAPON_URSAGON> {};
