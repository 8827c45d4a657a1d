// EntityEnemyBase: set-up, the shared frame step, damage and death, the drop roll and the
// snapshot record of every combat entity.
#include "entities/EntityEnemyBase.h"

#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "definitions/TileDef.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "entities/EntityRecord.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudEntries.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilSound.h"
#include "framework/TGUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Shared by the default sound getters: they return a reference, so the empty string must outlive
// the call. An empty name means no sound.
const std::string kNoSound;
constexpr size_t kAnimationNameRoom = 48;

constexpr engine::Color3 kWhite{255, 255, 255};
// Fraction of the way back to white the damage flash covers per frame.
constexpr float kFlashRate = 0.05f;
// Seconds the damage sound stays quiet after it played.
constexpr float kDamageSoundGuard = 0.5f;
// Opacity gained per second while fading in.
constexpr float kFadeInPerSecond = 200.0f;
// How far from the stage centre, sideways and times s, an entity may wander before it is removed.
constexpr float kStageHalfWidth = 750.0f;

// A walker asks for its animation by name every frame: compared a word at a time, without a call;
// the last word ends at the name's end, overlapping the one before rather than going byte by byte.
bool sameName(const std::string& a, const std::string& b) {
    const size_t size = a.size();
    if (size != b.size())
        return false;
    const char* p = a.data();
    const char* q = b.data();
    auto word = [](const char* at) {
        uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    // Names shorter than a word are compared byte by byte, since reading a whole word would run
    // past their end.
    if (size < sizeof(uint64_t)) {
        for (size_t i = 0; i < size; ++i)
            if (p[i] != q[i])
                return false;
        return true;
    }
    // With 12 characters the loop compares bytes 0–7 and the final word bytes 4–11. With exactly 8
    // the loop does not run and the final word covers the whole name.
    for (size_t i = 0; i + sizeof(uint64_t) < size; i += sizeof(uint64_t))
        if (word(p + i) != word(q + i))
            return false;
    return word(p + size - sizeof(uint64_t)) == word(q + size - sizeof(uint64_t));
}

// The drop table of a creature that carries no forced drop, in draw order.
struct DropWeight {
    DROP_TYPE type;
    float weight;
};
// The weights add up to 99, not 100, so read them as shares rather than percentages.
constexpr DropWeight kDropTable[] = {
    {DROP_COIN, 93}, {DROP_HASTE, 2}, {DROP_POWER, 2}, {DROP_HEALTH, 1}, {DROP_SUMMON, 1},
};

// Null when the quadrant is unknown; restoreState then keeps the destination the entity already
// has.
TileDef* tileFor(int quadrant, int lane, int index) {
    QuadrantDef* def = Database::instance()->getQuadrant(quadrant);
    return def ? def->getTileWithLaneAndIndex(lane, index) : nullptr;
}

} // namespace

// Tile-based set-up. The order matters: _resetCommon writes scale and HP from the base values, so
// the mirroring and the wave bonus must come after it, and the stored scale is taken last so that
// it includes the mirroring.
void EntityEnemyBase::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    TGElement::construct(batch, engine::Rect{});
    _tile = _destination = tile;
    _playEffect(sfxCreated(), false);
    _idleNoiseTimer = 0;
    // A timer of 0 means no idle noise, which is how an entity without an idle sound stays silent.
    // Otherwise the first noise falls at a random moment: an idle time of 6 s and a roll of 0.5
    // give 3.1 s.
    if (!sfxIdle().empty())
        _idleNoiseTimer = 0.1f + idleNoiseTime() * static_cast<float>(TGFormulas::randomDouble());
    if (tile) {
        setPosition(TGPointMath::makeX(tile->position().x, tile->position().y, 0));
    } else {
        engine::Vec2 centre = ConstantsApp::_screenCenter;
        setPosition(TGPointMath::makeX(centre.x, centre.y, 0));
    }
    _resetCommon(mode);
    // Creatures walk in from the right in quadrants 1 and 2: the picture faces them the other way.
    if (tile && !isScaleXLocked() &&
        (tile->quadrant() == QUADRANT_LOWER_RIGHT || tile->quadrant() == QUADRANT_UPPER_LEFT))
        setScaleX(-scaleX());
    _lastTouchName.clear();
    // Each wave after the first adds half the base HP: a base of 20 in wave 5 gives 20 + 20 · 0.5
    // · 4 = 60, and mode 1 makes that 240. Entities that do not scale skip the factor of 4 as
    // well.
    if (doesScaleHP()) {
        float wave = TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_WAVE);
        _hp += statBaseHP() * 0.5f * (wave - 1);
        if (static_cast<int>(mode) == 1)
            _hp *= 4;
    }
    // The destination is still the tile the entity was placed on, so the offset is zero here;
    // targetNextTile gives a real heading. Without a tile the velocity is left as it was.
    setVelocityTowardsTarget();
    _storedScaleX = scaleX();
}

// Point-based set-up for entities without a tile: it assigns no destination, plays no creation
// sound, does not mirror the picture and leaves HP at the base value. The velocity is taken as
// given, not scaled by statBaseSpeed().
void EntityEnemyBase::construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) {
    TGElement::construct(batch, engine::Rect{});
    setPosition(TGPointMath::makeX(position.x, position.y, TGElement::position().z));
    _resetCommon(mode);
    _velocity = TGPointMath::makeX(velocity.x, velocity.y, _velocity.z);
    _storedScaleX = scaleX();
}

// Shared by both set-ups and run after the element's own construct, since scale and opacity belong
// to the sprite. A drop type of -1 means that no drop is forced, and a state of -1 that none has
// been set.
void EntityEnemyBase::_resetCommon(GAME_MODE mode) {
    _mode = mode;
    setAnchorPoint({0.5f, 0.25f});
    _damageTint = {255, 0, 0};
    setScale(scaleBase());
    _animName.clear();
    // Room for the longest animation name, so that switching animations in the fight copies into
    // it without allocating.
    _animName.reserve(kAnimationNameRoom);
    _animDelay = 0.2f;
    _fadeIn = true;
    _dropType = -1;
    _state = -1;
    _timer = 0;
    _cooldown = 0;
    _sparkleTimer = 0;
    _hp = statBaseHP();
    _fadeLevel = getOpacity();
}

void EntityEnemyBase::update(float dt) {
    TGElement::update(dt);
    _damageSoundTimer = std::max(0.0f, _damageSoundTimer - dt);
    // Kept every frame because snapshotRecord saves this copy, not the sprite's current scale.
    _storedScaleX = scaleX();
    _stepIdleNoise(dt);
    _stepFadeIn(dt);
    if (_cooldown > 0) {
        _cooldown -= dt;
        if (_cooldown <= 0) {
            // Cleared before the callback, so that an override can start a new cooldown there
            // without having it wiped. At 0 the outer test fails, so each cooldown reports its end
            // once.
            _cooldown = 0;
            doActionOnCooldownComplete();
        }
    }
    float s = ConstantsApp::scaleConstant();
    // Only the sideways distance counts: with s = 2, an entity more than 1500 from the stage
    // centre is flagged. It leaves without doDeath, so there is no puff.
    if (std::fabs(position().x - ConstantsApp::_screenCenterStage.x) > kStageHalfWidth * s)
        setRemoveFlag(true);
    _stepSparkle(dt);
}

void EntityEnemyBase::_stepIdleNoise(float dt) {
    if (_idleNoiseTimer <= 0)
        return;
    _idleNoiseTimer -= dt;
    if (_idleNoiseTimer > 0)
        return;
    // The overshoot is kept, so the period does not drift with the frame length.
    float period = idleNoiseTime();
    // The next gap is half the period plus a random part of the other half. With a period of 4 s,
    // a roll of 0.5 and an overshoot of 0.01 s, the timer is set to 2.99 s.
    _idleNoiseTimer += 0.5f * period + 0.5f * period * static_cast<float>(TGFormulas::randomDouble());
    _playEffect(sfxIdle(), false);
}

void EntityEnemyBase::_stepFadeIn(float dt) {
    if (!_fadeIn || !_sprite)
        return;
    uint8_t opacity = _sprite->opacity();
    if (opacity >= 255)
        return;
    // The byte loses the fraction of each frame's step; the level keeps it unless someone else
    // set another opacity meanwhile.
    if (static_cast<uint8_t>(_fadeLevel) != opacity)
        _fadeLevel = opacity;
    // At 0.016 s a frame the gain is 3.2, so six frames from 0 show an opacity of 19; adding to
    // the byte itself would give only 18.
    _fadeLevel = std::min(255.0f, _fadeLevel + kFadeInPerSecond * dt);
    setOpacity(static_cast<uint8_t>(_fadeLevel));
}

void EntityEnemyBase::_stepSparkle(float dt) {
    _sparkleTimer -= dt;
    if (!(_sparkleTimer > 0))
        _sparkle();
}

// The timer restarts for every entity, but only one with a forced power-up sparkles. The test
// relies on the power-ups being numbered after the coin types; -1, no forced drop, fails it too.
void EntityEnemyBase::_sparkle() {
    _sparkleTimer = 0.2f + 0.2f * static_cast<float>(TGFormulas::randomDouble());
    if (_dropType >= DROP_HASTE)
        engine::NotificationCenter::instance().post(
            ConstantsEvent::EVENT_SPAWN_POOF,
            ConstantsEvent::dictForEventSpawnPoof(POOF_SPARKLE, position(), kWhite).get());
}

// Flags the entity and asks for the puff. It does not roll a drop: doDrop is a separate call.
void EntityEnemyBase::doDeath() {
    setRemoveFlag(true);
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_POOF,
        ConstantsEvent::dictForEventSpawnPoof(POOF_SMACK, position(), kWhite).get());
}

void EntityEnemyBase::setState(int state) {
    _state = state;
}

void EntityEnemyBase::doActionOnCooldownComplete() {}
bool EntityEnemyBase::doesScaleHP() const {
    return true;
}
bool EntityEnemyBase::doesDrop() const {
    return false;
}
float EntityEnemyBase::statAttackCooldown() const {
    return 2.0f;
}
float EntityEnemyBase::statBaseDamage() const {
    return 2.0f;
}
float EntityEnemyBase::statDamageMod() const {
    return TGCloud::instance()->getNumber(CloudEntry::NUMBER_GAME_SWORD);
}
float EntityEnemyBase::statBaseHP() const {
    return 1.0f;
}
float EntityEnemyBase::statBaseSpeed() const {
    return 25 * ConstantsApp::scaleConstant();
}
const std::string& EntityEnemyBase::sfxAttack() const {
    return kNoSound;
}
const std::string& EntityEnemyBase::sfxCreated() const {
    return kNoSound;
}
const std::string& EntityEnemyBase::sfxDamaged() const {
    return kNoSound;
}
const std::string& EntityEnemyBase::sfxIdle() const {
    return kNoSound;
}
const std::string& EntityEnemyBase::sfxDestroyed() const {
    return kNoSound;
}
float EntityEnemyBase::hitTestOffSetY() const {
    return 0;
}
float EntityEnemyBase::scaleBase() const {
    return TGCloud::instance()->getNumber(CloudEntry::NUMBER_GAME_SCALE_MOD);
}
int EntityEnemyBase::weaponID() const {
    return 0;
}
int EntityEnemyBase::enemyType() const {
    return -1;
}
float EntityEnemyBase::damage() const {
    return 0;
}
bool EntityEnemyBase::isScaleXLocked() const {
    return false;
}

// Rounds up, so a living entity is at least in state 1: with a base of 100 and 3 states, 34 HP
// gives 2 and 33 HP gives 1. The base leaves out the wave bonus, so the result can exceed
// healthStates() while HP is above the base.
int EntityEnemyBase::healthState() const {
    float base = statBaseHP();
    // Without a positive base there is nothing to divide by, so the entity counts as being in full
    // health.
    if (!(base > 0))
        return healthStates();
    return storedInt(std::ceil(_hp / base * static_cast<float>(healthStates())));
}

int EntityEnemyBase::healthStates() const {
    return 1;
}

void EntityEnemyBase::updateHealthState() {}

// Can be called every frame, since the same name does not restart the animation. A new delay given
// with an unchanged name is therefore ignored as well.
void EntityEnemyBase::setAnimation(const std::string& name, float delay) {
    if (sameName(name, _animName))
        return;
    _animName = name;
    _animDelay = delay;
    animate(_animName, _animDelay, -1);
}

// Has no check for the same name, so each call starts the animation afresh, as a repeated one-shot
// needs. It also records the name, so a later setAnimation with that name leaves the limited run
// as it is.
void EntityEnemyBase::setAnimationWithLoops(const std::string& name, float delay, int loops) {
    _animName = name;
    _animDelay = delay;
    animate(_animName, _animDelay, loops);
}

void EntityEnemyBase::doAnimate() {
    animate(_animName, _animDelay, -1);
}

void EntityEnemyBase::setVelocityTowardsTarget() {
    if (_destination)
        setVelocityTowardsPoint(_destination->position());
}

// Works in the plane only; the velocity's z comes out as 0. An offset of (30, 40) at speed 25
// gives (15, 20). The length comes from statBaseSpeed(), not from _speed.
void EntityEnemyBase::setVelocityTowardsPoint(const TGPoint& point) {
    TGPoint toward = TGPointMath::makeX(point.x - position().x, point.y - position().y, 0);
    _velocity = TGPointMath::pointMultiplyBy(TGPointMath::pointNormalized(toward), statBaseSpeed());
}

void EntityEnemyBase::targetNextTile() {
    if (!_destination)
        return;
    QuadrantDef* quadrant = Database::instance()->getQuadrant(_destination->quadrant());
    // When no tile follows, the destination stays the same and the entity keeps heading for it.
    if (TileDef* next = quadrant ? quadrant->getTileAfterTile(_destination) : nullptr)
        _destination = next;
    setVelocityTowardsTarget();
}

// Negative deltas hurt and positive ones heal, with no upper limit.
void EntityEnemyBase::doModifyHP(float delta, engine::Color3) {
    // An entity that is already dead ignores further changes, so two hits in one frame count one
    // kill and call doDeath once.
    if (_hp <= 0)
        return;
    if (delta < 0) {
        // Comparing with exactly 0 works because update clamps the timer there.
        if (_damageSoundTimer == 0) {
            const std::string& sound = sfxDamaged();
            if (!sound.empty()) {
                _playEffect(sound, false);
                _damageSoundTimer = kDamageSoundGuard;
            }
        }
        // Jumps to the damage tint at once and then drifts back to white, so every hit restarts
        // the flash.
        setColorToR(_damageTint.r, _damageTint.g, _damageTint.b);
        setColorDestinationToR(255, 255, 255, kFlashRate);
    }
    _hp += delta;
    // Runs before the death test, so overrides also see HP at or below 0.
    updateHealthState();
    if (_hp > 0)
        return;
    // Entities without an enemy type, such as the building, are not counted as kills.
    if (enemyType() != -1)
        TGCloud::instance()->modifyNumber(CloudKey::NUMBER_SAVE_ENEMIES_KILLED, 1);
    _playEffect(sfxDestroyed(), true);
    doDeath();
}

void EntityEnemyBase::doDrop() {
    engine::Ref<engine::Dictionary> table = engine::Dictionary::create();
    // A drop type of 0 or more is forced: it becomes the table's only entry, so the draw can give
    // nothing else. The drop itself is made by whoever handles the event.
    if (_dropType < 0) {
        for (const DropWeight& row : kDropTable)
            TGUtils::addWeightToDictionary(*table, row.type, row.weight);
    } else {
        TGUtils::addWeightToDictionary(*table, _dropType, 1);
    }
    int type = TGUtils::getWeightFromDictionary(*table);
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_DROP,
        ConstantsEvent::dictForEventSpawnDrop(type, position(), statDropQuality()).get());
}

// Takes the values from the record if there is one, otherwise from the other entity. Everything is
// gathered in locals first, so a failed read returns with this entity unchanged.
void EntityEnemyBase::restoreState(const engine::Array* record, const EntityEnemyBase* other) {
    TileDef* destination = _destination;
    TGPoint position = TGElement::position();
    TGPoint velocity = _velocity;
    float animDelay = 0, hp = 0, speed = 0, timer = 0, cooldown = 0, scale = 0;
    int dropType = -1, state = -1;
    if (record) {
        std::array<float, kRecordFields> f{};
        if (!EntityRecord::readNumbers(*record, f)) {
            engine::log("restoreState: unreadable record of %zu fields", record->size());
            return;
        }
        // f[0] to f[3], the start tile and the kind, are not applied here, so they must already be
        // settled when the entity is created. A destination that cannot be found keeps the current
        // one.
        if (TileDef* found = tileFor(storedInt(f[4]), storedInt(f[5]), storedInt(f[6])))
            destination = found;
        position = TGPointMath::makeX(f[7], f[8], f[9]);
        animDelay = f[10];
        hp = f[11];
        speed = f[12];
        timer = f[13];
        velocity = TGPointMath::makeX(f[14], f[15], f[16]);
        dropType = storedInt(f[17]);
        cooldown = f[18];
        state = storedInt(f[19]);
        scale = f[20];
    } else if (other) {
        destination = other->destination();
        position = other->position();
        animDelay = other->animDelay();
        hp = other->currentHP();
        speed = other->currentSpeed();
        timer = other->timer();
        velocity = other->velocity();
        dropType = other->dropType();
        cooldown = other->cooldown();
        state = other->state();
        scale = other->storedScaleX();
    } else {
        engine::log("restoreState: nothing to restore from");
        return;
    }
    _destination = destination;
    setPosition(position);
    _animDelay = animDelay;
    _hp = hp;
    _speed = speed;
    _timer = timer;
    _velocity = velocity;
    _dropType = dropType;
    _cooldown = cooldown;
    // Virtual, so it comes after the fields above: an override can rely on the restored position,
    // velocity and cooldown.
    setState(state);
    // Full opacity also ends a fade-in, since _stepFadeIn stops at 255.
    setOpacity(255);
    _fadeLevel = 255;
    // A scale of 0 would flatten the picture to nothing, so the facing from the set-up is kept
    // instead.
    if (scale != 0)
        setScaleX(scale);
    // A snapshot taken before the next step must see the facing just restored.
    _storedScaleX = scaleX();
    updateHealthState();
}

// Writes 21 values in the order restoreState reads as f[0] to f[20]; both must change together,
// along with kRecordFields. A missing tile is written as three times -1.
engine::Ref<engine::Array> EntityEnemyBase::snapshotRecord() const {
    engine::Ref<engine::Array> record = engine::Array::create();
    auto addTile = [&](const TileDef* tile) {
        record->add(tile ? tile->quadrant() : -1);
        record->add(tile ? tile->lane() : -1);
        record->add(tile ? tile->tileIndex() : -1);
    };
    addTile(_tile);
    record->add(recordKind());
    addTile(_destination);
    record->add(position().x);
    record->add(position().y);
    record->add(position().z);
    record->add(_animDelay);
    record->add(_hp);
    record->add(_speed);
    record->add(_timer);
    record->add(_velocity.x);
    record->add(_velocity.y);
    record->add(_velocity.z);
    record->add(_dropType);
    record->add(_cooldown);
    record->add(_state);
    record->add(_storedScaleX);
    return record;
}

// The enemy type takes precedence; the weapon's number is used only when that is -1. An entity
// that overrides neither is recorded as 0.
int EntityEnemyBase::recordKind() const {
    return enemyType() != -1 ? enemyType() : weaponID();
}

float EntityEnemyBase::scaleX() const {
    return _sprite ? _sprite->scaleX() : 1.0f;
}

void EntityEnemyBase::_playEffect(const std::string& file, bool stopFirst) {
    if (!file.empty())
        TGCloud::instance()->soundManager()->playEffect(file, stopFirst);
}
