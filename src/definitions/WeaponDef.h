// WeaponDef: what is known about an item kind before one is placed: texts, unlock key, pictures,
// price, build time, the cooldown of its item-bar slot and how its picture sits in a selection slot.
// One definition per kind lives in the registry; the subclasses (WeaponDefs.h) answer their own.
#pragma once

#include "engine/Object.h"
#include "framework/TGGeometry.h"

#include <string_view>

// The item kind. Snapshots and save data store these numbers, so they never change.
enum WEAPON : int {
    WEAPON_FENCE = 0,
    WEAPON_ORB = 1,
    WEAPON_WHOOPIE_CUSHION = 2,
    WEAPON_TIGER_TRAP = 3,
    WEAPON_SNEEZING_POWDER = 4,
    WEAPON_FLASHLIGHT = 5,
    WEAPON_HORNBEAST_CATAPULTS = 6,
    WEAPON_LEAF_BLOWER = 7,
    WEAPON_CHERRY_BOMBS = 8,
    WEAPON_PIXEL_SHOOTER = 9,
    WEAPON_FIZZY_SODA = 10,
    WEAPON_GNOMES = 11,
    WEAPON_TOBIN_CLONES = 12,
    WEAPON_WAR_HORN = 13,
    WEAPON_DINOSAURS = 14,
    WEAPON_OBELISK = 15,
    WEAPON_MOM_AND_POP = 16,
    WEAPON_AEON_TOT = 17,
    WEAPON_BROCK_FISTWELL = 18,
    WEAPON_GNOME_TITAN = 19,
    WEAPON_URSAGON = 20,
};
// Every defined kind; only the first ConstantsApp::WEAPON_ENUM_COUNT() (15) are offered.
inline constexpr int WEAPON_DEFINED_COUNT = 21;

class WeaponDef : public engine::Object {
public:
    // The price unit: every price is a multiple of it.
    static int costBase() { return 200; }

    // Image asset of the item's button in the battle's item bar.
    virtual std::string_view icon() const { return "AssetIconOrb1"; }
    // Sheet asset; its pictures are the asset followed by a frame number.
    virtual std::string_view asset() const { return "AssetOrb"; }
    virtual std::string_view preview() const { return "preview_orb"; }
    // Entity class name; an empty name makes placement do nothing.
    virtual std::string_view entity() const { return "EntityWeaponOrb"; }
    // ';' marks a line break.
    virtual std::string_view itemName() const { return "?"; }
    // Three short store lines separated by ';'.
    virtual std::string_view itemDescription() const { return "?????;?????;?????"; }
    // The player owns the item while this key's level is above 0.
    virtual std::string_view unlockID() const { return "no_id_assigned"; }
    // Seconds a builder works on the tile.
    virtual float buildTime() const { return 2.0f; }
    // Seconds the item-bar slot stays blocked after the item is built; some kinds read the level
    // being played (CloudKey::NUMBER_GAME_POI_ID) or a perk.
    virtual float cooldown() const { return 15.0f; }
    virtual int weaponID() const { return 1; }
    // Store price in coins.
    virtual int cost() const { return 9999999; }
    virtual int tileSlotsNeeded() const { return 1; }
    // Offset of the picture in a selection slot, in design units (times the scale constant).
    virtual TGPoint offSet() const { return TGPointMath::makeX(0, 0, 0); }
    // The frame of asset() used as the still picture.
    virtual int frame() const { return 1; }
    // Only the kinds that are never offered clear the screen.
    virtual bool isScreenClear() const { return false; }
    // Scale of the picture in a selection slot, times the scale modifier.
    virtual float defaultScale() const { return 1.0f; }
};
