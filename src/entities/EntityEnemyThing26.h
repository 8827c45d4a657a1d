// Thing26: keeps the facing it was created with while it walks.
// Its numbers, pictures and sounds are its row of the creature table (EntityEnemyMoaner.cpp).
#pragma once

#include "entities/EntityEnemyMoaner.h"

class EntityEnemyThing26 : public EntityEnemyMoaner {
public:
    int enemyType() const override { return ENEMY_THING26; }
};
