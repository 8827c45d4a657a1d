// The shots the turret items fire. The battle scene creates one from an effect event's position
// and velocity (ProjectileFactory.h), adds it (and its ground shadow, if it has one) to the scene
// and its projectile list, and resolves the hits once a frame (ProjectileHits.h). A shot flies
// straight at its launch velocity (the boulder also arcs in height, the clone steers), dies after
// its life time or on its first hit, and deals a fixed damage, doubled under the power-up.
#pragma once

#include "entities/EntityEnemyBase.h"
#include "entities/EntityWeapon.h"

#include <span>
#include <vector>

// projectileType() values; they decide the impact sound.
enum PROJECTILE_TYPE : int {
    PROJECTILE_BOULDER = 0,
    PROJECTILE_PIXEL = 1,
    PROJECTILE_GNOME = 2,
    PROJECTILE_LEAF_BALL = 3,
    PROJECTILE_WHOOPIE_CUSHION = 4,
    PROJECTILE_FLASHLIGHT = 5,
    PROJECTILE_TOBIN_CLONE = 8,
};

class ProjectileBase : public EntityEnemyBase {
public:
    // The power-up's factor on every hit: 2 while CloudKey::NUMBER_GAME_TIME_POWER is above 0.
    static float powerMultiplier();
    // The point projectiles are tested against: the position plus (0, hitTestOffSetY() · s).
    static TGPoint hitPoint(const EntityEnemyBase& creature);

    ProjectileBase() = default;

    using EntityEnemyBase::construct;
    // The point-based set-up (anchor (0.5, 0.25), scale scaleBase()), no ignored creature, no
    // quadrant, active, the class's picture and life.
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) override;
    // The combat base step, then the move by velocity · dt.
    void update(float dt) override;
    void initAnimations(TGSpriteBatch* batch) override;

    virtual int projectileType() const { return -1; }
    // The ground shadow (retained); the projectile moves it and ends it with itself.
    virtual void setShadow(TGElement* shadow);
    // Reach of a hit in design units (times s by the hit test).
    virtual float collisionDistance() const { return 20; }
    // The cut pictures (for the pack check as well).
    virtual std::span<const EntityLook> looks() const { return {}; }

    // Whether this projectile may hit the creature now: within collisionDistance() · s of its hit
    // point and not the ignored creature. Dead projectiles still hit in the frame they died in.
    virtual bool canHit(const EntityEnemyBase& creature) const;
    // Applies a hit that canHit allowed: the projectile dies (the boulder turns invisible and
    // may split; children are appended to spawned), its impact sound plays, and the creature
    // loses damage() · multiplier.
    virtual void hit(EntityEnemyBase& creature, float multiplier,
                     std::vector<engine::Ref<ProjectileBase>>& spawned);

    void setIgnoreEnemyID(int id) { _ignoreEnemyID = id; }
    int getIgnoreEnemyID() const { return _ignoreEnemyID; }
    TGElement* shadow() const { return _shadow.get(); }
    int quadrant() const { return _quadrant; }
    bool active() const { return _active; }

    float statBaseHP() const override { return 1; }
    bool doesScaleHP() const override { return false; }
    float damage() const override { return 1; }

protected:
    // Sounds of a hit (stopFirst true); none by default.
    virtual void _playImpactSound() const {}
    // Puts the shadow at the position plus the offset (z kept at 0).
    void _placeShadow(float dx, float dy);
    // A white puff of the type raised by `raise` · s above the position.
    void _postPoof(int type, float raise) const;
    // Ends the shadow and the projectile.
    void _removeWithShadow();
    // Loops the look unless it already runs (a comparison, so flying allocates nothing).
    void _showLook(const EntityLook& look, float delay);

    int _ignoreEnemyID = -1;
    engine::Ref<TGElement> _shadow;
    int _quadrant = -1;
    bool _active = true;
};

// A boulder of the Hornbeast Catapult. A parent arcs high (passing over creatures while more than
// 30·s above its launch height) and splits into three small children on its first hit; hit or
// not, a boulder flies on until it lands.
class ProjectileBoulder : public ProjectileBase {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) override;
    using EntityEnemyBase::construct;
    void update(float dt) override;
    void doDeath() override;
    void setShadow(TGElement* shadow) override;
    int projectileType() const override { return PROJECTILE_BOULDER; }
    float collisionDistance() const override { return _isParent ? 30 : 20; }
    float zSortOffset() const override;
    std::span<const EntityLook> looks() const override;
    bool canHit(const EntityEnemyBase& creature) const override;
    void hit(EntityEnemyBase& creature, float multiplier,
             std::vector<engine::Ref<ProjectileBase>>& spawned) override;

    // A parent (the default, with the whoosh) or a child: smaller, lower, never splitting.
    void setIsParent(bool parent);
    bool getIsParent() const { return _isParent; }
    bool hasSplit() const { return _hasSplit; }
    float verticalSpeed() const { return _verticalSpeed; }
    bool isVisible() const;

protected:
    void _playImpactSound() const override;

private:
    bool _wasHitBy(int enemyID) const;
    bool _isParent = true;
    bool _hasSplit = false;
    float _verticalSpeed = 0;
    float _gravity = 0;
    // Creatures already hit: a boulder flying on over a crowd hits each of them once.
    static constexpr int kHitMemory = 8;
    int _hitIDs[kHitMemory] = {};
    int _hitCount = 0;
};

// A pixel of the Pixel Shooter, drawn turned to its angle.
class ProjectilePixel : public ProjectileBase {
public:
    explicit ProjectilePixel(int angle) : _angle(angle) {}
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) override;
    using EntityEnemyBase::construct;
    void doDeath() override;
    int projectileType() const override { return PROJECTILE_PIXEL; }
    float collisionDistance() const override { return 30; }
    std::span<const EntityLook> looks() const override;
    int angle() const { return _angle; }

private:
    int _angle;
};

// A gnome of the Gnome Launcher, turned and faced by its quadrant.
class ProjectileGnome : public ProjectileBase {
public:
    explicit ProjectileGnome(int quadrant) : _launchQuadrant(quadrant) {}
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) override;
    using EntityEnemyBase::construct;
    void update(float dt) override;
    void doDeath() override;
    void setShadow(TGElement* shadow) override;
    int projectileType() const override { return PROJECTILE_GNOME; }
    std::span<const EntityLook> looks() const override;

protected:
    void _playImpactSound() const override;

private:
    int _launchQuadrant;
};

// A leaf ball of the Leaf Blower, spinning over its shadow.
class ProjectileLeafBall : public ProjectileBase {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) override;
    using EntityEnemyBase::construct;
    void update(float dt) override;
    void doDeath() override;
    void setShadow(TGElement* shadow) override;
    int projectileType() const override { return PROJECTILE_LEAF_BALL; }
    std::span<const EntityLook> looks() const override;

protected:
    void _playImpactSound() const override;
};

// A cushion of the Whoopie Cushions: 1 damage, 1.35 with the "High Pressure" perk.
class ProjectileWhoopieCushion : public ProjectileBase {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) override;
    using EntityEnemyBase::construct;
    void update(float dt) override;
    void doDeath() override;
    int projectileType() const override { return PROJECTILE_WHOOPIE_CUSHION; }
    float damage() const override;
    std::span<const EntityLook> looks() const override;

protected:
    void _playImpactSound() const override;

private:
    void _face();
};

// The undrawn light of the Crystal Flashlight: it reaches 120·s in its short life.
class ProjectileFlashlight : public ProjectileBase {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) override;
    using EntityEnemyBase::construct;
    void doDeath() override;
    int projectileType() const override { return PROJECTILE_FLASHLIGHT; }
    float damage() const override { return 0.2f; }
};

// A clone of Tobin from the Messed Up Cloner: steers at the point its creature stood at launch.
class ProjectileTobinClone : public ProjectileBase {
public:
    void construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) override;
    using EntityEnemyBase::construct;
    void update(float dt) override;
    void doDeath() override;
    int projectileType() const override { return PROJECTILE_TOBIN_CLONE; }
    float collisionDistance() const override { return 30; }
    std::span<const EntityLook> looks() const override;

    void setEnemyDistance(float distance) { _enemyDistance = distance; }
    float getEnemyDistance() const { return _enemyDistance; }
    void setTargetPos(TGPoint target) { _target = target; }
    const TGPoint& targetPos() const { return _target; }

private:
    float _enemyDistance = 0;
    TGPoint _target{};
    float _puffTimer = 0.15f;
};
