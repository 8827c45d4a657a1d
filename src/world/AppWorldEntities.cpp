// The stand-ins of AppWorldEntities.h and the link from a creature type to its class.
#include "world/AppWorldEntities.h"

#include "world/AppWorld.h"

engine::Ref<EntityEnemyBase> createGameEnemy(int, TGSpriteBatch*, GAME_MODE, TileDef*) {
    return nullptr;
}
