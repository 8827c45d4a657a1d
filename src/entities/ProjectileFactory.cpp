// The projectile class of each PROJECTILE_TYPE, with the shadow of the kinds that fly high.
#include "entities/ProjectileFactory.h"

#include "definitions/TileDef.h"
#include "engine/Log.h"
#include "entities/EntityAmbient.h"
#include "entities/Projectile.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGUtilAssetManager.h"

#include <cmath>

namespace {

float distanceToHitPoint(const EntityEnemyBase& creature, const TGPoint& from) {
    TGPoint p = ProjectileBase::hitPoint(creature);
    return std::hypot(p.x - from.x, p.y - from.y);
}

template <typename T, typename... Args>
engine::Ref<ProjectileBase> build(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity,
                                  bool withShadow, Args&&... args) {
    auto projectile =
        EntityEnemyBase::createAtPoint<T>(batch, mode, position, velocity, std::forward<Args>(args)...);
    if (withShadow)
        projectile->setShadow(createProjectileShadow(batch).get());
    return engine::Ref<ProjectileBase>(projectile);
}

} // namespace

engine::Ref<TGElement> createProjectileShadow(TGSpriteBatch* batch) {
    engine::Rect rect = TGCloud::instance()->assetManager()->getScaledRectByAssetId("AssetShadow1");
    return engine::Ref<TGElement>(engine::make<EntityShadow>(batch, rect));
}

engine::Ref<ProjectileBase> createProjectileOfType(int type, TGSpriteBatch* batch, GAME_MODE mode,
                                                   TGPoint position, TGPoint velocity, int extra) {
    switch (type) {
    case PROJECTILE_BOULDER:
        return build<ProjectileBoulder>(batch, mode, position, velocity, true);
    case PROJECTILE_PIXEL:
        return build<ProjectilePixel>(batch, mode, position, velocity, false, extra);
    case PROJECTILE_GNOME:
        return build<ProjectileGnome>(batch, mode, position, velocity, true, extra);
    case PROJECTILE_LEAF_BALL:
        return build<ProjectileLeafBall>(batch, mode, position, velocity, true);
    case PROJECTILE_WHOOPIE_CUSHION:
        return build<ProjectileWhoopieCushion>(batch, mode, position, velocity, false);
    case PROJECTILE_FLASHLIGHT:
        return build<ProjectileFlashlight>(batch, mode, position, velocity, false);
    case PROJECTILE_TOBIN_CLONE:
        return build<ProjectileTobinClone>(batch, mode, position, velocity, false);
    default:
        engine::log("No projectile of type %d", type);
        return nullptr;
    }
}

bool aimClone(ProjectileTobinClone& clone, const std::vector<engine::Ref<EntityEnemyBase>>& creatures,
              int quadrant) {
    float best = clone.getEnemyDistance();
    const EntityEnemyBase* target = nullptr;
    for (const auto& creature : creatures) {
        if (!creature->tile() || creature->tile()->quadrant() != quadrant)
            continue;
        float d = distanceToHitPoint(*creature, clone.position());
        if (d < best) {
            best = d;
            target = creature.get();
        }
    }
    if (!target)
        return false;
    clone.setTargetPos(target->position());
    clone.setEnemyDistance(best);
    return true;
}

int countLitCreatures(const std::vector<engine::Ref<EntityEnemyBase>>& creatures, TGPoint at, int lane) {
    float reach = 120 * ConstantsApp::scaleConstant();
    int lit = 0;
    for (const auto& creature : creatures)
        if (creature->tile() && creature->tile()->lane() == lane && distanceToHitPoint(*creature, at) < reach)
            ++lit;
    return lit;
}
