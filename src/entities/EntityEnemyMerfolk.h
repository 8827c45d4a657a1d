// The merfolk: the fastest walker, with the shortest attack cooldown.
// Its numbers, pictures and sounds are its row of the creature table (EntityEnemyMoaner.cpp).
#pragma once

#include "entities/EntityEnemyMoaner.h"

class EntityEnemyMerfolk : public EntityEnemyMoaner {
public:
    int enemyType() const override { return ENEMY_MERFOLK; }
};
