// The item class of each WEAPON.
#include "entities/EntityWeaponFactory.h"

#include "definitions/TileDef.h"
#include "engine/Log.h"
#include "entities/EntityWeapons.h"

namespace {

// Turns a weapon number into an item standing on a given tile. createWeaponOfType first refuses a
// missing or taken tile, then picks the class in its switch, and build creates it through
// createOnTile and wraps it as an EntityWeapon reference. Each refusal is logged and gives a null
// reference, so callers have to check the result.
template <typename T>
engine::Ref<EntityWeapon> build(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    return engine::Ref<EntityWeapon>(EntityEnemyBase::createOnTile<T>(batch, mode, tile));
}

} // namespace

engine::Ref<EntityWeapon> createWeaponOfType(int weapon, TGSpriteBatch* batch, GAME_MODE mode,
                                             TileDef* tile) {
    // Has to come first, since the next check and its log message read the tile.
    if (!tile) {
        engine::log("No item of type %d built: no tile", weapon);
        return nullptr;
    }
    // Tested before anything is built because EntityWeapon::construct occupies the tile: a second
    // item would otherwise claim one that already has an occupant.
    if (tile->occupied()) {
        engine::log("No item of type %d built: tile %d of lane %d of quadrant %d is taken", weapon,
                    tile->tileIndex(), tile->lane(), tile->quadrant());
        return nullptr;
    }
    switch (weapon) {
    case WEAPON_FENCE:
        return build<EntityWeaponFence>(batch, mode, tile);
    case WEAPON_ORB:
        return build<EntityWeaponOrb>(batch, mode, tile);
    case WEAPON_WHOOPIE_CUSHION:
        return build<EntityWeaponWhoopieCushion>(batch, mode, tile);
    case WEAPON_TIGER_TRAP:
        return build<EntityWeaponTigerTrap>(batch, mode, tile);
    case WEAPON_SNEEZING_POWDER:
        return build<EntityWeaponSneezingPowder>(batch, mode, tile);
    case WEAPON_FLASHLIGHT:
        return build<EntityWeaponFlashlight>(batch, mode, tile);
    case WEAPON_HORNBEAST_CATAPULTS:
        return build<EntityWeaponHornbeastTripleCatapults>(batch, mode, tile);
    case WEAPON_LEAF_BLOWER:
        return build<EntityWeaponLeafBlowerTurrets>(batch, mode, tile);
    case WEAPON_CHERRY_BOMBS:
        return build<EntityWeaponCherryBombs>(batch, mode, tile);
    case WEAPON_PIXEL_SHOOTER:
        return build<EntityWeaponPixelShooter>(batch, mode, tile);
    case WEAPON_FIZZY_SODA:
        return build<EntityWeaponFizzySoda>(batch, mode, tile);
    case WEAPON_GNOMES:
        return build<EntityWeaponGnomes>(batch, mode, tile);
    case WEAPON_TOBIN_CLONES:
        return build<EntityWeaponSCMessedUpTobinClones>(batch, mode, tile);
    case WEAPON_WAR_HORN:
        return build<EntityWeaponSCHornbeastWarHorn>(batch, mode, tile);
    case WEAPON_DINOSAURS:
        return build<EntityWeaponSCDinosaurs>(batch, mode, tile);
    case WEAPON_OBELISK:
        return build<EntityWeaponLog>(batch, mode, tile);
    // Reached by an unknown number and by any weapon without a case above. A new item class that
    // stands on a tile needs its own case, or it ends here with a log line and no item.
    default:
        engine::log("No item of type %d stands on a tile", weapon);
        return nullptr;
    }
}
