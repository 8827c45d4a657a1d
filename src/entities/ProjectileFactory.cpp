// The projectile class of each PROJECTILE_TYPE, with the shadow of the kinds that fly high.
#include "entities/ProjectileFactory.h"

#include "engine/Log.h"
#include "entities/EntityAmbient.h"
#include "entities/Projectile.h"
#include "framework/TGCloud.h"
#include "framework/TGUtilAssetManager.h"

namespace {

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
