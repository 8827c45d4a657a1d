// The entity classes the battle scene holds in its lists and builds its scenery and HUD from, and
// the link from a creature type to the creature's class.
#pragma once

#include "definitions/GameTypes.h"
#include "definitions/TileDef.h"
#include "entities/DisplayHealth.h"
#include "entities/EntityAmbient.h"
#include "entities/EntityBG.h"
#include "entities/EntityDropBase.h"
#include "entities/EntityEnemyBase.h"
#include "entities/EntityPoof.h"
#include "entities/EntityPoofPool.h"
#include "entities/EntitySummonTimer.h"
#include "entities/EntityWaveArrow.h"
#include "entities/EntityWorld.h"

// Whether a creature leaving the battle was killed (not puffed away or gone into the building).
inline bool enemyWasKilled(const EntityEnemyBase* enemy) {
    return enemy->currentHP() <= 0;
}

// The game's creature of a type on a tile; null for a type without a class.
engine::Ref<EntityEnemyBase> createGameEnemy(int type, TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile);
