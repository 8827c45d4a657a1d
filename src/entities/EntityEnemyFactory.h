// The creature of an ENEMY_TYPE, built on a tile of the battle map: how the battle scene spawns
// creatures and rebuilds them from a snapshot.
#pragma once

#include "definitions/GameTypes.h"
#include "engine/Object.h"

class EntityEnemyMoaner;
class TGSpriteBatch;
class TileDef;

// The creature of that kind entering on tile (fading in, walking or, for the boss, crouching).
// Any other value builds a Moaner.
engine::Ref<EntityEnemyMoaner> createEnemyOfType(int type, TGSpriteBatch* batch, GAME_MODE mode,
                                                 TileDef* tile);
