// The entity classes the battle scene holds in its lists and builds its scenery and HUD from.
#pragma once

#include "definitions/GameTypes.h"
#include "definitions/TileDef.h"
#include "entities/DisplayHealth.h"
#include "entities/EntityAmbient.h"
#include "entities/EntityBG.h"
#include "entities/EntityBuildTimer.h"
#include "entities/EntityBuilder.h"
#include "entities/EntityBuilding.h"
#include "entities/EntityDropBase.h"
#include "entities/EntityEnemyBase.h"
#include "entities/EntityEnemyFactory.h"
#include "entities/EntityEnemyMoaner.h"
#include "entities/EntityHUDStar.h"
#include "entities/EntityPoof.h"
#include "entities/EntityPoofPool.h"
#include "entities/EntitySummon.h"
#include "entities/EntitySummonTimer.h"
#include "entities/EntityWaveArrow.h"
#include "entities/EntityWorld.h"
// Item placement and effect events.
#include "entities/EntityPopup.h"
#include "entities/EntityWeapon.h"
#include "entities/EntityWeaponFactory.h"
#include "entities/EntityWeapons.h"
#include "entities/Projectile.h"
#include "entities/ProjectileFactory.h"
#include "entities/ProjectileHits.h"

// Whether a creature leaving the battle was killed (not puffed away or gone into the building).
inline bool enemyWasKilled(const EntityEnemyBase* enemy) {
    return enemy->currentHP() <= 0;
}

// Ambient life the battle reuses: when its life ends it rests hidden in the scene instead of
// leaving it, and the next one of its kind wakes it again where it is wanted, so the rain, the
// fireflies and the dandelions allocate nothing once the first few exist.
class AmbientReuse {
public:
    virtual ~AmbientReuse() = default;
    virtual bool resting() const = 0;
    // Alive again at the point for the life it was made with, on the way it was made with.
    virtual void rearm(TGPoint at) = 0;
};

template <class T>
class PooledAmbient : public T, public AmbientReuse {
public:
    template <typename... Args>
    explicit PooledAmbient(Args&&... args) : T(std::forward<Args>(args)...), _life(T::lifeTimer()) {}
    void update(float dt) override {
        if (!_resting)
            T::update(dt);
    }
    void doDeath() override {
        T::setVisible(false);
        _resting = true;
    }
    bool resting() const override { return _resting; }
    void rearm(TGPoint at) override {
        T::setPosition(at);
        T::setLifeTimer(_life);
        T::setVisible(true);
        _resting = false;
    }

private:
    float _life;
    bool _resting = false;
};
