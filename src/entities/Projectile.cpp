// The projectiles: set-up, flight, the hit rule and each kind's picture, impact and death.
#include "entities/Projectile.h"

#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "engine/NotificationCenter.h"
#include "entities/ProjectileFactory.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudEntries.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "progress/ManagerUnlocks.h"

#include <algorithm>
#include <cmath>

namespace {

// Implements the shots from set-up to removal. The base class moves a shot, tests its reach
// against a creature and applies the damage; the kinds override only what differs, such as
// picture, shadow, steering or death. A caller asks canHit() first and then calls hit(), which for
// most kinds ends the shot, while a boulder turns invisible, may split and flies on. Each
// construct() must run the base version first, because that resets the shared fields the kind then
// fills in. Puffs leave as events, so nothing here touches the scene directly.
constexpr engine::Color3 kWhite{255, 255, 255};
constexpr const char* kHighPressure = "unlock_perk_electric_surge";

float s() {
    return ConstantsApp::scaleConstant();
}

// clang-format off
constexpr EntityLook kBoulder[] = {{"boulder_idle", "AssetBoulder", 1, 1}};
constexpr EntityLook kPixel[] = {{"pixel_idle", "AssetBrock", 1, 1}};
constexpr EntityLook kGnome[] = {{"gnome_idle", "AssetGnome", 1, 2}};
constexpr EntityLook kLeafBall[] = {{"leaf_ball_idle", "AssetLeafBall", 1, 1}};
constexpr EntityLook kWhoopie[] = {
    {"whoopie_projectile_up_idle", "AssetWhoopieCushion", 1, 1},
    {"whoopie_projectile_up_move", "AssetWhoopieCushion", 2, 3},
    {"whoopie_projectile_down_idle", "AssetWhoopieCushion", 4, 4},
    {"whoopie_projectile_down_move", "AssetWhoopieCushion", 5, 6},
};
constexpr EntityLook kClone[] = {
    {"tobin_projectile_up_idle", "AssetTobin", 1, 6},
    {"tobin_projectile_up_move", "AssetTobin", 1, 6},
    {"tobin_projectile_down_idle", "AssetTobin", 10, 15},
    {"tobin_projectile_down_move", "AssetTobin", 10, 15},
};
// clang-format on

} // namespace

// ---- Base ----------------------------------------------------------------------------------------

float ProjectileBase::powerMultiplier() {
    return TGCloud::instance()->getNumber(CloudEntry::NUMBER_GAME_TIME_POWER) > 0 ? 2.0f : 1.0f;
}

// canHit() works out the same point inline, so a change to the offset here must be made there too.
TGPoint ProjectileBase::hitPoint(const EntityEnemyBase& creature) {
    const TGPoint& p = creature.position();
    return TGPointMath::makeX(p.x, p.y + creature.hitTestOffSetY() * s(), 0);
}

void ProjectileBase::construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) {
    EntityEnemyBase::construct(batch, mode, position, velocity);
    _ignoreEnemyID = -1;
    _quadrant = -1;
    _active = true;
}

// looks() is virtual, so this one body cuts each kind's own table.
void ProjectileBase::initAnimations(TGSpriteBatch* batch) {
    cutLooks(looks(), batch);
}

void ProjectileBase::update(float dt) {
    EntityEnemyBase::update(dt);
    updatePosFromVelocity(dt);
    // Gone off the stage without a death: the shadow goes with it.
    if (removeFlag() && _shadow)
        _shadow->setRemoveFlag(true);
}

void ProjectileBase::setShadow(TGElement* shadow) {
    _shadow = engine::Ref<TGElement>(shadow);
}

// Compares squared lengths, which saves the root, and ignores z. With s = 1 and a reach of 20, a
// creature 12 and 15 away gives 369 < 400 and is hit; at 12 and 16 the sum is exactly 400 and it
// is missed.
bool ProjectileBase::canHit(const EntityEnemyBase& creature) const {
    if (creature.enemyID() == _ignoreEnemyID)
        return false;
    const TGPoint& at = creature.position();
    float dx = at.x - position().x, dy = at.y + creature.hitTestOffSetY() * s() - position().y;
    float reach = collisionDistance() * s();
    return dx * dx + dy * dy < reach * reach;
}

// The removal flag is not tested here or in canHit(), so a shot that meets two creatures in one
// frame damages both. The puff still comes once, because the kinds that post one return early from
// doDeath() when already flagged.
void ProjectileBase::hit(EntityEnemyBase& creature, float multiplier,
                         std::vector<engine::Ref<ProjectileBase>>&) {
    doDeath();
    _playImpactSound();
    creature.doModifyHP(-damage() * multiplier, {static_cast<uint8_t>(colorDamage()), 0, 0});
}

void ProjectileBase::_placeShadow(float dx, float dy) {
    if (_shadow)
        _shadow->setPosition(TGPointMath::makeX(position().x + dx, position().y + dy, 0));
}

// Raising subtracts from y, as smaller y is higher up: raise 30 with s = 2 puts the puff 60 units
// above the shot.
void ProjectileBase::_postPoof(int type, float raise) const {
    // The temporary dictionary lives until post() has returned, so .get() is valid for the whole
    // call.
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_POOF,
        ConstantsEvent::dictForEventSpawnPoof(
            type, TGPointMath::makeX(position().x, position().y - raise * s(), position().z), kWhite)
            .get());
}

void ProjectileBase::_showLook(const EntityLook& look, float delay) {
    if (animName() != look.name)
        setAnimation(look.name, delay);
}

void ProjectileBase::_removeWithShadow() {
    if (_shadow)
        _shadow->setRemoveFlag(true);
    setRemoveFlag(true);
}

// ---- Boulder -------------------------------------------------------------------------------------

void ProjectileBoulder::construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) {
    ProjectileBase::construct(batch, mode, position, velocity);
    _isParent = true;
    _hasSplit = false;
    _hitCount = 0;
    // Negative z is up. From z 0 with small steps a parent peaks near -80·s after 0.4 s and lands
    // at 30·s after about 0.87 s. The 10 s life is therefore only a backstop.
    _verticalSpeed = -400 * s();
    _gravity = 1000 * s();
    setScale(1.25f);
    setFadeIn(false);
    setLifeTimer(10);
    _showLook(kBoulder[0], 0.1f);
    setRotationRate(800);
}

// Restarts the arc as well as the size, so it belongs right after creation. A child launched at
// -200·s peaks near -20·s and lands after about 0.52 s; that stays under the -30·s limit in
// canHit(), so it can hit all along its arc.
void ProjectileBoulder::setIsParent(bool parent) {
    _isParent = parent;
    if (parent) {
        _playEffect("sounds/hm_whoosh.mp3", false);
        _verticalSpeed = -400 * s();
        setScale(1.25f);
    } else {
        _verticalSpeed = -200 * s();
        setScale(0.5f);
    }
    if (_shadow)
        _shadow->setScale(parent ? 0.4f : 0.2f);
    setLifeTimer(10);
}

// Scales the shadow here as well as in setIsParent(), so the two calls may come in either order.
void ProjectileBoulder::setShadow(TGElement* shadow) {
    ProjectileBase::setShadow(shadow);
    if (_shadow)
        _shadow->setScale(_isParent ? 0.4f : 0.2f);
}

// Opacity doubles as the mark of a boulder that has hit something. At 0 the shadow is hidden and
// the landing puff is left out, yet the boulder still moves, and canHit() still accepts it.
bool ProjectileBoulder::isVisible() const {
    return getOpacity() > 0;
}

void ProjectileBoulder::update(float dt) {
    float ground = 30 * s();
    // The y offset shrinks as z grows: 30·s at z 0, 110·s at the peak of -80·s, and 0 on landing,
    // where boulder and shadow meet.
    if (!removeFlag() && _shadow)
        _shadow->setPosition(
            TGPointMath::makeX(position().x, position().y + ground - position().z, position().z));
    if (position().z < ground) {
        // Moves with the old speed before gravity is added. The position is clamped to the ground,
        // but the landing test uses the unclamped z, so overshooting in a long frame still counts
        // as landing.
        float z = position().z + _verticalSpeed * dt;
        _verticalSpeed += _gravity * dt;
        setPosition(TGPointMath::makeX(position().x, position().y, std::min(z, ground)));
        if (z >= ground)
            doDeath();
    }
    if (!isVisible() && _shadow)
        _shadow->setOpacity(0);
    ProjectileBase::update(dt);
}

// Landing and the end of the life time can both lead here, so the flag makes the sound and puff
// happen once.
void ProjectileBoulder::doDeath() {
    if (removeFlag())
        return;
    if (_isParent)
        _playEffect("sounds/hm_impact_whoopie.mp3", false);
    _removeWithShadow();
    // A boulder that has hit already showed its puff in hit() and lands without another.
    if (isVisible())
        _postPoof(POOF_BUILD, 0);
}

float ProjectileBoulder::zSortOffset() const {
    return -100 * s();
}

// _hitCount keeps counting past the array, so the minimum limits the search to filled slots. The
// ninth hit writes slot 8 % 8 = 0 over the first, so the last eight creatures are remembered.
bool ProjectileBoulder::_wasHitBy(int enemyID) const {
    for (int i = 0; i < std::min(_hitCount, kHitMemory); ++i)
        if (_hitIDs[i] == enemyID)
            return true;
    return false;
}

bool ProjectileBoulder::canHit(const EntityEnemyBase& creature) const {
    // High in its arc the boulder passes over the creatures.
    if (position().z < -30 * s() || _wasHitBy(creature.enemyID()))
        return false;
    return ProjectileBase::canHit(creature);
}

void ProjectileBoulder::hit(EntityEnemyBase& creature, float multiplier,
                            std::vector<engine::Ref<ProjectileBase>>& spawned) {
    int target = creature.enemyID();
    if (_isParent && !_hasSplit) {
        // One split only: the parent flies on invisible and may meet other creatures.
        _hasSplit = true;
        // One random turn shared by the three children keeps them evenly spread: with a = 50 they
        // leave at 50, 170 and 290 degrees.
        float a = static_cast<float>(TGFormulas::randomNumberWithMax(360, 0));
        for (float k : {0.0f, 120.0f, 240.0f}) {
            TGPoint launch = TGPointMath::pointRotateBy(TGPointMath::makeX(100 * s(), 0, 0), a + k);
            // Children start again from z 0, whatever height the parent has reached.
            auto child = EntityEnemyBase::createAtPoint<ProjectileBoulder>(
                batch(), gameMode(), TGPointMath::makeX(position().x, position().y, 0), launch);
            child->setShadow(createProjectileShadow(batch()).get());
            child->setIsParent(false);
            // Must follow creation, since construct() sets the ignored ID back to -1.
            child->setIgnoreEnemyID(target);
            // The ignored ID is replaced at the child's next hit; this entry still keeps it off
            // the creature that caused the split.
            child->_hitIDs[child->_hitCount++ % kHitMemory] = target;
            // The child is only handed to the caller here, which has to add it to the scene.
            spawned.push_back(engine::Ref<ProjectileBase>(child));
        }
    }
    // Takes the place of doDeath(): the boulder vanishes from view but keeps flying and can damage
    // creatures it has not met yet.
    setOpacity(0);
    setIgnoreEnemyID(target);
    _hitIDs[_hitCount++ % kHitMemory] = target;
    _postPoof(POOF_DESTROYED, 0);
    _playImpactSound();
    creature.doModifyHP(-damage() * multiplier, {static_cast<uint8_t>(colorDamage()), 0, 0});
}

void ProjectileBoulder::_playImpactSound() const {
    _playEffect("sounds/hm_shoot.mp3", true);
}

std::span<const EntityLook> ProjectileBoulder::looks() const {
    return kBoulder;
}

// ---- Pixel ---------------------------------------------------------------------------------------

void ProjectilePixel::construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) {
    ProjectileBase::construct(batch, mode, position, velocity);
    setScale(0.5f);
    // The angle comes from the constructor, so it is known before construct() runs.
    setRotation(static_cast<float>(_angle));
    _showLook(kPixel[0], 0.1f);
    setLifeTimer(3);
}

void ProjectilePixel::doDeath() {
    if (removeFlag())
        return;
    setRemoveFlag(true);
    _postPoof(POOF_DESTROYED, 30);
}

std::span<const EntityLook> ProjectilePixel::looks() const {
    return kPixel;
}

// ---- Gnome ---------------------------------------------------------------------------------------

void ProjectileGnome::construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) {
    ProjectileBase::construct(batch, mode, position, velocity);
    // Set after the base construct(), which resets _quadrant to -1.
    _quadrant = _launchQuadrant;
    QuadrantDef* def = Database::instance()->getQuadrant(_quadrant);
    // Without a quadrant definition the angle counts as 0. With a left angle of 45 the gnome is
    // turned to 15 in the lower left and upper right quadrants and to 75 in the other two.
    float left = def ? def->angleLeft() : 0;
    bool outward = _quadrant == QUADRANT_LOWER_LEFT || _quadrant == QUADRANT_UPPER_RIGHT;
    setRotation(outward ? left - 30 : left + 30);
    // Mirroring splits the quadrants left from right, while the turn above pairs them diagonally;
    // the two tests are not interchangeable.
    bool mirrored = _quadrant == QUADRANT_LOWER_LEFT || _quadrant == QUADRANT_UPPER_LEFT;
    setScaleX(mirrored ? -scaleBase() : scaleBase());
    _showLook(kGnome[0], 0.05f);
    setLifeTimer(3);
}

void ProjectileGnome::setShadow(TGElement* shadow) {
    ProjectileBase::setShadow(shadow);
    if (_shadow)
        _shadow->setScale(0.4f);
}

void ProjectileGnome::update(float dt) {
    // The move comes first, so the shadow is placed under this frame's position, not the last
    // one's.
    ProjectileBase::update(dt);
    // Design units, not scaled.
    bool right = _quadrant == QUADRANT_LOWER_RIGHT || _quadrant == QUADRANT_UPPER_RIGHT;
    _placeShadow(right ? 5.0f : -5.0f, 30 * s());
}

void ProjectileGnome::doDeath() {
    if (removeFlag())
        return;
    _removeWithShadow();
    if (getOpacity() > 0)
        _postPoof(POOF_POWDER, 30);
}

void ProjectileGnome::_playImpactSound() const {
    _playEffect("sounds/hm_gnome_impact.mp3", true);
}

std::span<const EntityLook> ProjectileGnome::looks() const {
    return kGnome;
}

// ---- Leaf ball -----------------------------------------------------------------------------------

void ProjectileLeafBall::construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) {
    ProjectileBase::construct(batch, mode, position, velocity);
    // Replaces the base anchor, so that the ball spins about its centre.
    setAnchorPoint({0.5f, 0.5f});
    _showLook(kLeafBall[0], 0.1f);
    setRotationRate(800);
    setLifeTimer(3);
}

void ProjectileLeafBall::setShadow(TGElement* shadow) {
    ProjectileBase::setShadow(shadow);
    if (_shadow)
        _shadow->setScale(0.4f);
}

void ProjectileLeafBall::update(float dt) {
    ProjectileBase::update(dt);
    _placeShadow(0, 30 * s());
}

void ProjectileLeafBall::doDeath() {
    if (removeFlag())
        return;
    _removeWithShadow();
    _postPoof(POOF_POWDER, 30);
}

void ProjectileLeafBall::_playImpactSound() const {
    _playEffect("sounds/hm_hit_light.mp3", true);
}

std::span<const EntityLook> ProjectileLeafBall::looks() const {
    return kLeafBall;
}

// ---- Whoopie cushion -----------------------------------------------------------------------------

void ProjectileWhoopieCushion::construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position,
                                         TGPoint velocity) {
    ProjectileBase::construct(batch, mode, position, velocity);
    _face();
    setLifeTimer(3);
}

// Sideways speed 0 keeps the facing it had, while vertical speed 0 counts as downward. _showLook()
// leaves a running picture alone, so calling this every frame does not restart it.
void ProjectileWhoopieCushion::_face() {
    if (_velocity.x < 0)
        setScaleX(scaleBase());
    else if (_velocity.x > 0)
        setScaleX(-scaleBase());
    _showLook(_velocity.y < 0 ? kWhoopie[1] : kWhoopie[3], 0.1f);
}

void ProjectileWhoopieCushion::update(float dt) {
    _face();
    ProjectileBase::update(dt);
}

float ProjectileWhoopieCushion::damage() const {
    // Any level above 0 gives the same 1.35; further levels add nothing. With a multiplier of 2,
    // hit() takes 2.7.
    return ManagerUnlocks::instance()->getLevelForUnlock(kHighPressure) > 0 ? 1.35f : 1.0f;
}

void ProjectileWhoopieCushion::doDeath() {
    if (removeFlag())
        return;
    setRemoveFlag(true);
    _postPoof(POOF_POWDER, 30);
}

void ProjectileWhoopieCushion::_playImpactSound() const {
    _playEffect("sounds/hm_shoot.mp3", true);
    _playEffect("sounds/hm_impact_whoopie.mp3", true);
}

std::span<const EntityLook> ProjectileWhoopieCushion::looks() const {
    return kWhoopie;
}

// ---- Flashlight light ----------------------------------------------------------------------------

void ProjectileFlashlight::construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position,
                                     TGPoint velocity) {
    ProjectileBase::construct(batch, mode, position, velocity);
    setVisible(false);
    // The life grows with s, so a launch speed that is not scaled still gives a scaled reach: 200
    // units a second would cover 120·s.
    setLifeTimer(0.6f * s());
}

// Needs no guard, as setting the flag twice changes nothing and there is neither puff nor shadow
// to end.
void ProjectileFlashlight::doDeath() {
    setRemoveFlag(true);
}

// ---- Clone ---------------------------------------------------------------------------------------

void ProjectileTobinClone::construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position,
                                     TGPoint velocity) {
    // The target is not set here. It stays at the origin until setTargetPos() is called, which
    // must happen before the first update().
    ProjectileBase::construct(batch, mode, position, velocity);
    setColorToR(255, 150, 150);
    _puffTimer = 0.15f;
    setLifeTimer(3);
    _showLook(kClone[1], 0.1f);
}

void ProjectileTobinClone::update(float dt) {
    // Game state 5 ends the clone at once, before it steers or moves.
    if (!removeFlag() && ConstantsApp::getGameState() == 5) {
        doDeath();
        return;
    }
    // Reads the velocity from the frame before (at first the launch velocity), because the new one
    // is worked out further down.
    if (_velocity.x < 0)
        setScaleX(-scaleBase());
    else if (_velocity.x > 0)
        setScaleX(scaleBase());
    _showLook(_velocity.y >= 0 ? kClone[1] : kClone[3], 0.1f);
    float dx = _target.x - position().x, dy = _target.y - position().y;
    float length = std::sqrt(dx * dx + dy * dy);
    // Arrived (15 units on every screen): the clone is spent.
    if (length < collisionDistance() * 0.5f) {
        doDeath();
        return;
    }
    // Straight at the target, with a speed that follows the frame time.
    _velocity = TGPointMath::makeX(dx / length * 10000 * dt, dy / length * 10000 * dt, 0);
    _puffTimer -= dt;
    if (_puffTimer <= 0) {
        // Keeps the overrun, so puffs hold their rhythm of 0.15 s, with at most one a frame.
        _puffTimer += 0.15f;
        _postPoof(POOF_FIRE, 20);
    }
    ProjectileBase::update(dt);
}

// Arrival, a hit, game state 5 and the life time can each end the clone; the flag keeps it to one
// puff.
void ProjectileTobinClone::doDeath() {
    if (removeFlag())
        return;
    setRemoveFlag(true);
    _postPoof(POOF_FIRE, 30);
}

std::span<const EntityLook> ProjectileTobinClone::looks() const {
    return kClone;
}
