// The Grimlurk: hits hardest, and roars with the blow rather than the wind-up.
// Its numbers, pictures and sounds are its row of the creature table (EntityEnemyMoaner.cpp).
#pragma once

#include "entities/EntityEnemyMoaner.h"

class EntityEnemyGrimlurk : public EntityEnemyMoaner {
public:
    int enemyType() const override { return ENEMY_GRIMLURK; }
};
