// The giant vampire bat: quick and frail, and it flies over tiger traps.
// Its numbers, pictures and sounds are its row of the creature table (EntityEnemyMoaner.cpp).
#pragma once

#include "entities/EntityEnemyMoaner.h"

class EntityEnemyGiantVampireBat : public EntityEnemyMoaner {
public:
    int enemyType() const override { return ENEMY_GIANT_VAMPIRE_BAT; }
};
