// EntityBuilder: a job from the walk out to the walk back, and the two builders' art and sounds.
#include "entities/EntityBuilder.h"

#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "definitions/TileDef.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "entities/EntityBuildTimer.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudEntries.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilSound.h"
#include "framework/TGUtils.h"
#include "progress/ManagerUnlocks.h"

#include <cmath>

namespace {

// Index of the lane tile where a builder starts his walk out and to which he returns.
constexpr int kLastTile = 8;
constexpr float kFrameDelay = 0.1f;
constexpr const char* kImprovedTools = "unlock_perk_improved_tools";
const std::string kWeaponPlaced = "sounds/hm_weapon_place.mp3";
const std::string kHammer = "sounds/hm_hammer.mp3";
const std::string kRatchet = "sounds/hm_ratchet.mp3";

// Measures on the map plane only; z is ignored.
float distance2D(const TGPoint& a, const TGPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

EntityBuilder::EntityBuilder(const Art& art)
    : _sheet(art.sheet), _buildUpName(art.buildUp), _buildDownName(art.buildDown), _moveUpName(art.moveUp),
      _moveDownName(art.moveDown) {}

void EntityBuilder::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityEnemyBase::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.15f});
    setState(STATE_BUILDER_IDLE);
    // Set directly as well, because setState returns early when the builder is already idle and
    // would then not hide him.
    setOpacity(0);
    _buildProgress = 0;
    _buildDuration = 0;
    _returning = false;
    _fadeIn = false;
    // Every run the builder plays, built now rather than on its first walk or build in the fight.
    for (const std::string* name : {&_moveDownName, &_moveUpName, &_buildUpName})
        prepareAnimate(*name, kFrameDelay, -1);
    // The build runs are prepared with a loop count of 1 too, the count they are played with in
    // the build state.
    for (const std::string* name : {&_buildDownName, &_buildUpName})
        prepareAnimate(*name, kFrameDelay, 1);
}

// Each range is a first picture and a count: 1 to 6 walk down, 7 to 9 build down, 10 to 15 walk
// up, 16 to 18 build up.
void EntityBuilder::initAnimations(TGSpriteBatch* batch) {
    TGUtils::parseAnimation(_moveDownName, _sheet, TGPointMath::TGMakeRange(1, 6), batch);
    TGUtils::parseAnimation(_buildDownName, _sheet, TGPointMath::TGMakeRange(7, 3), batch);
    TGUtils::parseAnimation(_moveUpName, _sheet, TGPointMath::TGMakeRange(10, 6), batch);
    TGUtils::parseAnimation(_buildUpName, _sheet, TGPointMath::TGMakeRange(16, 3), batch);
}

float EntityBuilder::statBaseSpeed() const {
    return 200 * ConstantsApp::scaleConstant();
}

// Added to the starting place as well as to each walk target, so both ends of a walk are shifted
// alike.
float EntityBuilder::pathingOffset() const {
    return 25 * ConstantsApp::scaleConstant();
}

// Gives 0 before the first job, when there is no duration to divide by. update caps the time at
// the duration, so the result does not pass 1.
float EntityBuilder::progress() const {
    return _buildDuration > 0 ? _buildProgress / _buildDuration : 0.0f;
}

void EntityBuilder::buildWeapon(WEAPON kind, TileDef* tile, EntityBuildTimer* timer) {
    const WeaponDef* definition = Database::instance()->getWeapon(kind);
    // A refused job returns before any field changes, so work already under way goes on.
    if (!tile || !definition) {
        engine::log("Builder: nothing to build (item %d)", static_cast<int>(kind));
        return;
    }
    _buildProgress = 0;
    _kind = kind;
    _buildDuration = definition->buildTime();
    if (ManagerUnlocks::instance()->getLevelForUnlock(kImprovedTools) > 0)
        _buildDuration *= 0.75f;
    _returning = false;
    _timer = timer;
    _destination = tile;
    QuadrantDef* quadrant = Database::instance()->getQuadrant(tile->quadrant());
    TileDef* start = quadrant ? quadrant->getTileWithLaneAndIndex(tile->lane(), kLastTile) : nullptr;
    // Without a quadrant or a last tile, the builder starts at the building site itself.
    _tile = start ? start : tile;
    setPosition(TGPointMath::pointAddXAndYAndZ(_tile->position(), 0, pathingOffset(), 0));
    setZ(0);
    _walkTo(tile);
}

// The velocity is set once here, and update then follows it in a straight line, using _target to
// measure the distance left. Callers set _returning first, because it decides what arrival means.
void EntityBuilder::_walkTo(TileDef* tile) {
    _target = TGPointMath::makeX(tile->position().x, tile->position().y + pathingOffset(), 0);
    setVelocityTowardsPoint(_target);
    setState(STATE_BUILDER_WALK);
}

void EntityBuilder::setState(int state) {
    // Asking for the current state again must not restart its animation or reset its opacity.
    if (state == this->state())
        return;
    EntityEnemyBase::setState(state);
    switch (state) {
    // The walk's animation is not chosen here: update picks it from the velocity.
    case STATE_BUILDER_WALK:
        setOpacity(255);
        break;
    case STATE_BUILDER_BUILD: {
        // _tile is the tile the walk started from, but it lies in the same quadrant as the
        // building site, so the facing is right for the site.
        int quadrant = _tile ? _tile->quadrant() : 0;
        bool facingDown = quadrant == QUADRANT_UPPER_LEFT || quadrant == QUADRANT_UPPER_RIGHT;
        // Played once rather than looped, so that its end reaches onAnimationComplete, which
        // sounds the blow and starts the next one.
        setAnimationWithLoops(facingDown ? _buildDownName : _buildUpName, kFrameDelay, 1);
        setOpacity(255);
        break;
    }
    case STATE_BUILDER_IDLE:
        _returning = false;
        setAnimation(_buildUpName, kFrameDelay);
        setOpacity(0);
        break;
    default:
        break;
    }
}

void EntityBuilder::update(float dt) {
    EntityEnemyBase::update(dt);
    switch (state()) {
    case STATE_BUILDER_WALK: {
        updatePosFromVelocity(dt);
        float scaleX = sprite()->scaleX();
        // Mirrors the sprite only when it faces against the walk. A walk with no x movement keeps
        // the last facing.
        if (_velocity.x < 0 && scaleX > 0)
            setScaleX(-scaleBase());
        else if (_velocity.x > 0 && scaleX < 0)
            setScaleX(scaleBase());
        setAnimation(_velocity.y < 0 ? _moveUpName : _moveDownName, kFrameDelay);
        float d = distance2D(position(), _target);
        float s = ConstantsApp::scaleConstant();
        // Fades out over the last 100 * s of the way home: at 50 * s the opacity is 127. The
        // distance test also keeps the value within a byte.
        if (_returning && d < 100 * s)
            setOpacity(static_cast<uint8_t>(255 * d / (100 * s)));
        float frameStep = std::hypot(_velocity.x, _velocity.y) * dt;
        // Arrival counts from 40 * s plus one frame's travel, so a long frame cannot carry the
        // builder past the target. With a step of 10 * s the walk ends once d is below 50 * s.
        if (d - 40 * s < frameStep)
            doActionAtDestination();
        break;
    }
    case STATE_BUILDER_BUILD: {
        _buildProgress += dt;
        // Haste counts the frame twice, as it does for the slot's cooldown.
        if (TGCloud::instance()->getNumber(CloudEntry::NUMBER_GAME_TIME_HASTE) > 0)
            _buildProgress += dt;
        if (_buildProgress >= _buildDuration) {
            // Capped before completion, so progress() reports exactly 1 for a finished build.
            _buildProgress = _buildDuration;
            buildComplete();
        }
        break;
    }
    default:
        break;
    }
}

void EntityBuilder::doActionAtDestination() {
    setState(_returning ? STATE_BUILDER_IDLE : STATE_BUILDER_BUILD);
}

void EntityBuilder::onAnimationComplete() {
    // The end of a run matters only while building; in other states it is ignored.
    if (state() != STATE_BUILDER_BUILD)
        return;
    // A summon silences the hammering, but the work goes on.
    if (!TGCloud::instance()->getBoolean(CloudEntry::BOOL_SUMMONING)) {
        TGCloud::instance()->soundManager()->playEffect(buildSound());
        _postBuildPuff(10 * ConstantsApp::scaleConstant());
    }
    // Replays the current run, which keeps the facing chosen in setState. It stands outside the
    // summoning test so that the chain of blows continues when the sound returns.
    setAnimationWithLoops(animName(), kFrameDelay, 1);
}

// spread 0 puffs at the tile's centre; otherwise anywhere within ±spread on each axis.
void EntityBuilder::_postBuildPuff(float spread) {
    TGPoint at = _destination ? _destination->position() : position();
    if (spread > 0) {
        float r1 = static_cast<float>(TGFormulas::randomDouble());
        float r2 = static_cast<float>(TGFormulas::randomDouble());
        // Maps a draw from 0..1 to -spread..spread: with a spread of 10, a draw of 0.25 gives -5.
        at = TGPointMath::pointAddXAndYAndZ(at, -spread + 2 * spread * r1, -spread + 2 * spread * r2, 0);
    }
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_POOF,
        ConstantsEvent::dictForEventSpawnPoof(POOF_BUILD, at, {255, 255, 255}).get());
}

// The cooldown, the spawn event and the puff come first, because the event and the puff need
// _destination to be the building site. Only then is it replaced by the tile to walk home to.
void EntityBuilder::buildComplete() {
    const WeaponDef* definition = Database::instance()->getWeapon(_kind);
    if (_timer && definition)
        _timer->doCooldown(definition->cooldown());
    TGCloud::instance()->soundManager()->playEffect(kWeaponPlaced);
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_WEAPON,
        ConstantsEvent::dictForEventSpawnWeaponofType(_kind, engine::Ref<engine::Object>(_destination))
            .get());
    _postBuildPuff(0);
    // Set before the walk starts, so that update fades the builder out and arrival makes him idle
    // instead of building again.
    _returning = true;
    QuadrantDef* quadrant =
        _destination ? Database::instance()->getQuadrant(_destination->quadrant()) : nullptr;
    // Home is the last tile of the site's lane; without a quadrant, it is the tile the job started
    // from.
    TileDef* home = quadrant ? quadrant->getTileWithLaneAndIndex(_destination->lane(), kLastTile) : _tile;
    _destination = home;
    if (home)
        _walkTo(home);
}

EntityBuilderTobin::EntityBuilderTobin()
    : EntityBuilder(
          {"AssetTobin", "tobin_build_up", "tobin_build_down", "tobin_move_up", "tobin_move_down"}) {}

// Called by the shared onAnimationComplete for each blow. The returned reference stays valid
// because the path is a constant of this file.
const std::string& EntityBuilderTobin::buildSound() const {
    return kHammer;
}

// Differs from the other builder only in the art names given here and in the build sound.
EntityBuilderNessa::EntityBuilderNessa()
    : EntityBuilder(
          {"AssetNessa", "nessa_build_up", "nessa_build_down", "nessa_move_up", "nessa_move_down"}) {}

const std::string& EntityBuilderNessa::buildSound() const {
    return kRatchet;
}
