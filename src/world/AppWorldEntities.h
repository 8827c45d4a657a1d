// The entity classes the battle scene holds in its lists and builds its scenery and HUD from.
#pragma once

#include "definitions/GameTypes.h"
#include "definitions/TileDef.h"
#include "entities/DisplayHealth.h"
#include "entities/EntityAmbient.h"
#include "entities/EntityBG.h"
#include "entities/EntityBuildTimer.h"
#include "entities/EntityBuilder.h"
#include "entities/EntityBuilding.h"
#include "entities/EntityDropBase.h"
#include "entities/EntityEnemyBase.h"
#include "entities/EntityEnemyFactory.h"
#include "entities/EntityEnemyMoaner.h"
#include "entities/EntityPoof.h"
#include "entities/EntityPoofPool.h"
#include "entities/EntitySummonTimer.h"
#include "entities/EntityWaveArrow.h"
#include "entities/EntityWorld.h"

// Whether a creature leaving the battle was killed (not puffed away or gone into the building).
inline bool enemyWasKilled(const EntityEnemyBase* enemy) {
    return enemy->currentHP() <= 0;
}
