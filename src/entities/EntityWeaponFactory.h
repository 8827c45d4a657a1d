// The item entity of a WEAPON, built on a tile of the battle map: how the battle scene creates an
// item once a builder has finished (the spawn-weapon event) and rebuilds one from a snapshot.
#pragma once

#include "definitions/GameTypes.h"
#include "engine/Object.h"

class EntityWeapon;
class TGSpriteBatch;
class TileDef;

// The item of that kind standing on the tile (which it now occupies, unless the tile is for
// reference only), or null for a kind that never stands on a tile (the screen-clear kinds 16–20,
// any unknown number) and for a missing tile: an item is never built off the grid. Either case is
// logged. The Crystal Flashlight still needs its beam (EntityWeaponFlashlight::setBeam).
engine::Ref<EntityWeapon> createWeaponOfType(int weapon, TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile);
