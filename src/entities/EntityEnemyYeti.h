// The Yeti: the same size on every map (the scale modifier does not apply).
// Its numbers, pictures and sounds are its row of the creature table (EntityEnemyMoaner.cpp).
#pragma once

#include "entities/EntityEnemyMoaner.h"

class EntityEnemyYeti : public EntityEnemyMoaner {
public:
    int enemyType() const override { return ENEMY_YETI; }
};
