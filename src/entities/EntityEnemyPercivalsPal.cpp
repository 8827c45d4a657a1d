// The boss's crouch, leap and landing.
#include "entities/EntityEnemyPercivalsPal.h"

#include "definitions/Database.h"
#include "definitions/LaneDef.h"
#include "definitions/QuadrantDef.h"
#include "definitions/TileDef.h"
#include "definitions/WeaponDef.h"
#include "engine/NotificationCenter.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtils.h"

namespace {

constexpr const char* kAsset = "AssetMonsterPercivalsPal";

const std::string kPrepDown = "boss_prep_down";
const std::string kLeapDown = "boss_leap_down";
const std::string kLeapingDown = "boss_leaping_down";
const std::string kLandDown = "boss_land_down";
const std::string kPrepUp = "boss_prep_up";
const std::string kLeapUp = "boss_leap_up";
const std::string kLeapingUp = "boss_leaping_up";
const std::string kLandUp = "boss_land_up";

constexpr float kCrouchDelay = 0.1f;
constexpr float kTakeOffDelay = 0.05f;
constexpr float kFlightDelay = 0.1f;
constexpr float kLandingDelay = 0.1f;

LaneDef* laneOf(const TileDef* tile) {
    QuadrantDef* quadrant = Database::instance()->getQuadrant(tile->quadrant());
    return quadrant ? quadrant->getLaneOfIndex(tile->lane()) : nullptr;
}

} // namespace

void EntityEnemyPercivalsPal::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityEnemyMoaner::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.15f});
    _dropType = DROP_COIN_BONUS;
    _moveDelay = 0.1f;
    setOpacity(0);
    // The leaps and landings fall in the middle of the fight: their runs are built with the boss.
    for (const std::string* name : {&kPrepDown, &kPrepUp})
        prepareAnimate(*name, kCrouchDelay, -1);
    for (const std::string* name : {&kLeapDown, &kLeapUp})
        prepareAnimate(*name, kTakeOffDelay, 1);
    for (const std::string* name : {&kLeapingDown, &kLeapingUp})
        prepareAnimate(*name, kFlightDelay, -1);
    for (const std::string* name : {&kLandDown, &kLandUp})
        prepareAnimate(*name, kLandingDelay, 1);
    _seekNewTarget();
}

void EntityEnemyPercivalsPal::initAnimations(TGSpriteBatch* batch) {
    const struct {
        const std::string& name;
        TGRange frames;
    } animations[] = {
        {kPrepDown, {1, 1}}, {kLeapDown, {2, 4}}, {kLeapingDown, {6, 1}}, {kLandDown, {7, 2}},
        {kPrepUp, {9, 1}},   {kLeapUp, {10, 4}},  {kLeapingUp, {14, 1}},  {kLandUp, {15, 2}},
    };
    for (const auto& animation : animations)
        TGUtils::parseAnimation(animation.name, kAsset, animation.frames, batch);
}

void EntityEnemyPercivalsPal::_seekNewTarget() {
    if (!_destination)
        return;
    _moveLaneCount(_tile, _destination);
    _tile = _destination;
    int from = _tile->quadrant();
    bool first = TGFormulas::randomDouble() < 0.5;
    int next = from == QUADRANT_LOWER_LEFT || from == QUADRANT_UPPER_RIGHT
                   ? (first ? QUADRANT_LOWER_RIGHT : QUADRANT_UPPER_LEFT)
                   : (first ? QUADRANT_LOWER_LEFT : QUADRANT_UPPER_RIGHT);
    if (QuadrantDef* quadrant = Database::instance()->getQuadrant(next)) {
        if (TileDef* landing = quadrant->getRandomWeaponTile())
            _destination = landing;
    }
    setVelocityTowardsTarget();
    setState(STATE_ATTACK_IDLE);
}

// The battle counts each creature in the lane of its tile, and takes it off that lane's count when
// it goes. The boss changes its tile with every landing, so its count moves along with it; else
// its entry lane would count it for ever and the lane it dies in would count one creature too few.
void EntityEnemyPercivalsPal::_moveLaneCount(TileDef* from, TileDef* to) {
    if (!from || !to || (from->quadrant() == to->quadrant() && from->lane() == to->lane()))
        return;
    LaneDef* left = laneOf(from);
    LaneDef* entered = laneOf(to);
    if (!left || !entered || !left->laneHasEnemy())
        return; // no battle counts it (a lane without creatures), so there is nothing to move
    left->decreaseEnemyNum();
    entered->increaseEnemyNum();
}

void EntityEnemyPercivalsPal::setState(int state) {
    if (state == _state)
        return;
    EntityEnemyBase::setState(state);
    if (state == STATE_ATTACK_IDLE) {
        _leapTimer = kCrouchSeconds;
        setAnimation(_headingDown() ? kPrepDown : kPrepUp, kCrouchDelay);
    } else if (state == STATE_LEAP) {
        _playEffect(sfxAttack(), false);
        setAnimationWithLoops(_headingDown() ? kLeapDown : kLeapUp, kTakeOffDelay, 1);
    }
}

void EntityEnemyPercivalsPal::update(float dt) {
    EntityEnemyMoaner::update(dt);
    if (_state == STATE_ATTACK_IDLE) {
        _leapTimer -= dt;
        if (_leapTimer <= 0)
            setState(STATE_LEAP);
    } else if (_state == STATE_LEAP) {
        updatePosFromVelocity(dt);
        _faceVelocity();
        if (_nearDestination())
            doActionOnCooldownComplete();
    }
}

void EntityEnemyPercivalsPal::doActionOnCooldownComplete() {
    setState(STATE_ATTACK_IDLE);
    setAnimationWithLoops(_headingDown() ? kLandDown : kLandUp, kLandingDelay, 1);
}

void EntityEnemyPercivalsPal::onAnimationComplete() {
    if (_state == STATE_LEAP) {
        setAnimation(_headingDown() ? kLeapingDown : kLeapingUp, kFlightDelay);
        return;
    }
    if (_state != STATE_ATTACK_IDLE || !_destination)
        return;
    // The landing has played.
    if (_destination->occupied() && _destination->occupant() &&
        _destination->occupant()->weaponID() == WEAPON_TIGER_TRAP) {
        collideTigerTrap();
        return;
    }
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_PAL_DESTRUCTION,
        ConstantsEvent::dictForEventPalDestruction(position(), engine::Ref<engine::Object>(_destination))
            .get());
    // Already crouching: the crouch timer runs on from the landing.
    setAnimation(_headingDown() ? kPrepDown : kPrepUp, kCrouchDelay);
    _seekNewTarget();
}

const std::string& EntityEnemyPercivalsPal::sfxCreated() const {
    static const std::string sound = "sounds/hm_percivals_pal_action_2.mp3";
    return sound;
}
const std::string& EntityEnemyPercivalsPal::sfxDamaged() const {
    static const std::string sound = "sounds/hm_percivals_pal_hit.mp3";
    return sound;
}
