// The stand-ins of AppWorldEntities.h and the link from a creature type to its class.
#include "world/AppWorldEntities.h"

#include "entities/EntityEnemyFactory.h"
#include "entities/EntityEnemyMoaner.h"
#include "world/AppWorld.h"

engine::Ref<EntityEnemyBase> createGameEnemy(int type, TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    return createEnemyOfType(type, batch, mode, tile);
}
