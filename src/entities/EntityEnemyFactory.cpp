// One switch from ENEMY_TYPE to the creature class.
#include "entities/EntityEnemyFactory.h"

#include "entities/EntityEnemyCoolerMonster.h"
#include "entities/EntityEnemyGiantVampireBat.h"
#include "entities/EntityEnemyGrimlurk.h"
#include "entities/EntityEnemyMerfolk.h"
#include "entities/EntityEnemyMoaner.h"
#include "entities/EntityEnemyPercivalsPal.h"
#include "entities/EntityEnemyThing26.h"
#include "entities/EntityEnemyYeti.h"

// Turns a kind number into a finished creature by handing the matching class to createOnTile,
// which runs construct only after the object exists, so the class's enemyType() already selects
// its table row for health, speed and pictures.
engine::Ref<EntityEnemyMoaner> createEnemyOfType(int type, TGSpriteBatch* batch, GAME_MODE mode,
                                                 TileDef* tile) {
    // Each case must build the class whose enemyType() returns that same value, since snapshots
    // save that number as the creature's kind.
    switch (type) {
    case ENEMY_GIANT_VAMPIRE_BAT:
        return EntityEnemyBase::createOnTile<EntityEnemyGiantVampireBat>(batch, mode, tile);
    case ENEMY_COOLER_MONSTER:
        return EntityEnemyBase::createOnTile<EntityEnemyCoolerMonster>(batch, mode, tile);
    case ENEMY_THING26:
        return EntityEnemyBase::createOnTile<EntityEnemyThing26>(batch, mode, tile);
    case ENEMY_YETI:
        return EntityEnemyBase::createOnTile<EntityEnemyYeti>(batch, mode, tile);
    case ENEMY_MERFOLK:
        return EntityEnemyBase::createOnTile<EntityEnemyMerfolk>(batch, mode, tile);
    case ENEMY_GRIMLURK:
        return EntityEnemyBase::createOnTile<EntityEnemyGrimlurk>(batch, mode, tile);
    case ENEMY_PERCIVALS_PAL:
        return EntityEnemyBase::createOnTile<EntityEnemyPercivalsPal>(batch, mode, tile);
    // ENEMY_MOANER has no case of its own and lands here, as does an unknown value such as -1; a
    // new kind without a case would silently become a Moaner.
    default:
        return EntityEnemyBase::createOnTile<EntityEnemyMoaner>(batch, mode, tile);
    }
}
