// The cooler monster: slow and tough, and it rolls over tiger traps.
// Its numbers, pictures and sounds are its row of the creature table (EntityEnemyMoaner.cpp).
#pragma once

#include "entities/EntityEnemyMoaner.h"

class EntityEnemyCoolerMonster : public EntityEnemyMoaner {
public:
    int enemyType() const override { return ENEMY_COOLER_MONSTER; }
};
