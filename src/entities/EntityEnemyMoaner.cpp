// The creature table, and the walking, attacking and dying every walking kind shares.
#include "entities/EntityEnemyMoaner.h"

#include "definitions/ConstantsGame.h"
#include "definitions/QuadrantDef.h"
#include "definitions/TileDef.h"
#include "definitions/WeaponDef.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtils.h"

#include <cmath>
#include <unordered_map>

// Speeds, scales and offsets before the screen scale; the sheet pictures of each animation.
struct EntityEnemyMoaner::Kind {
    float hp, damage, attackCooldown, speed, scale;
    bool scaledByModifier; // the Yeti keeps its size on every map
    float hitTestOffsetY;
    engine::Vec2 anchor;
    float moveDelay, attackDelay, idleDelay;
    const char* asset; // the sheet pictures are asset + number
    const char* base;  // the animation names are base + "_move_up" and so on
    TGRange moveDown, attackInDown, attackOutDown, attackIdleDown, moveUp, attackInUp, attackOutUp,
        attackIdleUp;
    // Sounds: one name, three to choose from at random, or none ("").
    const char* attackSound;
    const char* idleSounds[3];
    const char* destroyedSounds[3];
    bool attackSoundAtStrike; // the Grimlurk's sounds with the blow, the others' with the wind-up
    bool caughtByTraps;       // the bat and the cooler monster pass over tiger traps
    bool turnsWhileWalking;   // the Thing26 keeps the facing of its creation
};

namespace {

using Kind = EntityEnemyMoaner::Kind;

constexpr TGRange frames(int first, int last) {
    return {first, last - first + 1};
}

constexpr engine::Color3 kWhite{255, 255, 255};
constexpr engine::Color3 kRed{255, 0, 0};

#define MOANS                                                                                                \
    { "sounds/hm_moan_1.mp3", "sounds/hm_moan_2.mp3", "sounds/hm_moan_3.mp3" }
#define DEATHS                                                                                               \
    { "sounds/hm_death1.mp3", "sounds/hm_death2.mp3", "sounds/hm_death3.mp3" }
#define NONE                                                                                                 \
    { "", "", "" }

// By ENEMY_TYPE. The boss's row holds its numbers and sounds; its pictures and leaps are its own.
// clang-format off
constexpr Kind kKinds[ENEMY_TYPE_COUNT] = {
//   hp   dmg cooldown speed scale mod   hitY  anchor         move  attack idle  sheet asset                 animation base
    {8,   2,  2.0f,    5,    1.5f, true,  -20, {0.3f, 0.2f},  0.2f, 0.2f,  0.5f, "AssetMoaner",              "moaner",
     frames(1, 6), frames(7, 8), frames(9, 10), frames(11, 12), frames(13, 20), frames(21, 22), frames(23, 24), frames(25, 25),
     "", MOANS, DEATHS, false, true, true},
    {4,   1,  1.0f,    10,   1.5f, true,  0,   {0.5f, 0.1f},  0.1f, 0.1f,  0.1f, "AssetGiantVampireBat",     "giant_bat",
     frames(1, 6), frames(7, 8), frames(9, 10), frames(1, 6), frames(11, 15), frames(16, 17), frames(18, 19), frames(11, 15),
     "sounds/hm_bat.mp3", {"sounds/hm_bat.mp3", "", ""}, NONE, false, false, true},
    {40,  1,  1.0f,    6,    1.5f, true,  -10, {0.5f, 0.15f}, 0.1f, 0.1f,  0.1f, "AssetCoolerMonster",       "cooler_monster",
     frames(1, 7), frames(8, 10), frames(11, 12), frames(1, 7), frames(13, 19), frames(20, 22), frames(23, 24), frames(13, 19),
     "sounds/squish.mp3", NONE, DEATHS, false, false, true},
    {20,  3,  1.0f,    10,   1.0f, true,  -10, {0.5f, 0.15f}, 0.1f, 0.1f,  0.1f, "AssetMonsterThing26",      "thing26_monster",
     frames(1, 6), frames(7, 8), frames(9, 11), frames(2, 2), frames(12, 17), frames(18, 19), frames(20, 22), frames(13, 13),
     "sounds/hm_thing_26.mp3", NONE, DEATHS, false, true, false},
    {40,  1,  1.5f,    6,    1.5f, false, -10, {0.5f, 0.15f}, 0.2f, 0.1f,  0.2f, "AssetYetiMonster",         "yeti_monster",
     frames(1, 6), frames(7, 8), frames(9, 10), frames(7, 7), frames(11, 17), frames(18, 19), frames(20, 21), frames(18, 18),
     "", NONE, {"sounds/hm_brute_die.mp3", "", ""}, false, true, true},
    {10,  1,  0.5f,    20,   1.6f, true,  -10, {0.5f, 0.5f},  0.2f, 0.1f,  0.2f, "AssetMerfolk",             "merfolk_monster",
     frames(1, 5), frames(6, 8), frames(9, 10), frames(7, 7), frames(11, 15), frames(16, 18), frames(19, 20), frames(16, 16),
     "sounds/squish.mp3", NONE, DEATHS, false, true, true},
    {30,  8,  2.0f,    8,    1.4f, true,  -10, {0.5f, 0.15f}, 0.2f, 0.1f,  0.1f, "AssetMonsterGrimlurk",     "monster_grimlurk",
     frames(1, 6), frames(7, 9), frames(9, 10), frames(7, 7), frames(11, 16), frames(17, 19), frames(19, 21), frames(21, 21),
     "sounds/hm_brute_attack.mp3", NONE, NONE, true, true, true},
    {200, 4,  1.0f,    400,  1.5f, true,  -10, {0.5f, 0.15f}, 0.1f, 0.1f,  0.1f, "AssetMonsterPercivalsPal", "boss",
     {}, {}, {}, {}, {}, {}, {}, {},
     "sounds/hm_percivals_pal_fire.mp3", NONE, {"sounds/hm_percivals_pal_action.mp3", "", ""}, false, true, true},
};
// clang-format on

#undef MOANS
#undef DEATHS
#undef NONE

// One of up to three sounds: with three, k = ceil(3r) picks the first for k <= 1, else the k-th.
// The table's names as strings, made once each: a sound is asked for at every idle noise and blow.
const std::string& named(const char* sound) {
    static std::unordered_map<const char*, std::string> names;
    auto it = names.find(sound);
    if (it == names.end())
        it = names.emplace(sound, sound).first;
    return it->second;
}

const std::string& pick(const char* const (&sounds)[3]) {
    if (sounds[1][0] == '\0')
        return named(sounds[0]);
    int k = static_cast<int>(std::ceil(3 * TGFormulas::randomDouble()));
    return named(sounds[k <= 1 ? 0 : k - 1]);
}

} // namespace

const EntityEnemyMoaner::Kind& EntityEnemyMoaner::_kind() const {
    int type = enemyType();
    return kKinds[type >= 0 && type < ENEMY_TYPE_COUNT ? type : ENEMY_MOANER];
}

void EntityEnemyMoaner::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityEnemyBase::construct(batch, mode, tile);
    const Kind& kind = _kind();
    targetNextTile();
    setState(STATE_MOVE);
    setAnchorPoint(kind.anchor);
    _moveDelay = kind.moveDelay;
    _noDrop = false;
    setOpacity(0);
    // The runs of its walk and its blows are built now, not at its first blow in the fight.
    bool up = _attacksUp();
    prepareAnimate(_moveUp, _moveDelay, -1);
    prepareAnimate(_moveDown, _moveDelay, -1);
    prepareAnimate(up ? _attackInUp : _attackInDown, kind.attackDelay, 1);
    prepareAnimate(up ? _attackOutUp : _attackOutDown, kind.attackDelay, 1);
    prepareAnimate(up ? _attackIdleUp : _attackIdleDown, kind.idleDelay, -1);
    // Its sounds' names too, so that its first noise in the fight makes no string.
    named(kind.attackSound);
    for (const auto* sounds : {&kind.idleSounds, &kind.destroyedSounds})
        for (const char* sound : *sounds)
            named(sound);
}

void EntityEnemyMoaner::initAnimations(TGSpriteBatch* batch) {
    const Kind& kind = _kind();
    const std::string base = kind.base;
    const struct {
        std::string* name;
        const char* suffix;
        TGRange frames;
    } animations[] = {
        {&_moveDown, "_move_dn", kind.moveDown},
        {&_attackInDown, "_attack_in_dn", kind.attackInDown},
        {&_attackOutDown, "_attack_out_dn", kind.attackOutDown},
        {&_attackIdleDown, "_attack_idle_dn", kind.attackIdleDown},
        {&_moveUp, "_move_up", kind.moveUp},
        {&_attackInUp, "_attack_in_up", kind.attackInUp},
        {&_attackOutUp, "_attack_out_up", kind.attackOutUp},
        {&_attackIdleUp, "_attack_idle_up", kind.attackIdleUp},
    };
    for (const auto& animation : animations) {
        *animation.name = base + animation.suffix;
        TGUtils::parseAnimation(*animation.name, kind.asset, animation.frames, batch);
    }
}

void EntityEnemyMoaner::update(float dt) {
    EntityEnemyBase::update(dt);
    if (_state != STATE_MOVE)
        return;
    updatePosFromVelocity(dt);
    _stateMoveUpdate(dt);
}

void EntityEnemyMoaner::_stateMoveUpdate(float) {
    if (_kind().turnsWhileWalking)
        _faceVelocity();
    setAnimation(_velocity.y < 0 ? _moveUp : _moveDown, _moveDelay);
    if (_nearDestination())
        doActionOnCooldownComplete();
}

void EntityEnemyMoaner::_faceVelocity() {
    float scale = scaleX();
    if (_velocity.x < 0 && scale > 0)
        setScaleX(-scaleBase());
    else if (_velocity.x > 0 && scale < 0)
        setScaleX(scaleBase());
}

bool EntityEnemyMoaner::_nearDestination() const {
    if (!_destination)
        return false;
    float dx = _destination->position().x - position().x;
    float dy = _destination->position().y - position().y;
    return std::sqrt(dx * dx + dy * dy) < kArrivalDistance * ConstantsApp::scaleConstant();
}

bool EntityEnemyMoaner::_attacksUp() const {
    return _tile && (_tile->quadrant() == QUADRANT_UPPER_LEFT || _tile->quadrant() == QUADRANT_UPPER_RIGHT);
}

void EntityEnemyMoaner::doActionOnCooldownComplete() {
    if (!_destination)
        return;
    const Kind& kind = _kind();
    bool last = _destination->isLastTile();
    bool occupied = _destination->occupied() && _destination->occupant();
    bool trap = occupied && _destination->occupant()->weaponID() == WEAPON_TIGER_TRAP;
    if ((!last && !occupied) || (trap && !kind.caughtByTraps)) {
        targetNextTile();
        setState(STATE_MOVE);
        return;
    }
    if (trap) {
        collideTigerTrap();
        return;
    }
    setState(STATE_ATTACK_IN);
    if (!kind.attackSoundAtStrike)
        _playEffect(sfxAttack(), false);
}

void EntityEnemyMoaner::setState(int state) {
    if (state == _state)
        return;
    EntityEnemyBase::setState(state);
    const Kind& kind = _kind();
    bool up = _attacksUp();
    switch (state) {
    case STATE_ATTACK_IN:
        setAnimationWithLoops(up ? _attackInUp : _attackInDown, kind.attackDelay, 1);
        break;
    case STATE_ATTACK_OUT:
        setAnimationWithLoops(up ? _attackOutUp : _attackOutDown, kind.attackDelay, 1);
        if (kind.attackSoundAtStrike)
            _playEffect(sfxAttack(), false);
        break;
    case STATE_ATTACK_IDLE:
        setAnimation(up ? _attackIdleUp : _attackIdleDown, kind.idleDelay);
        break;
    default:
        break;
    }
}

void EntityEnemyMoaner::onAnimationComplete() {
    if (_state == STATE_ATTACK_IN) {
        setState(STATE_ATTACK_OUT);
        engine::Ref<engine::Dictionary> hit =
            ConstantsGame::dictForDamage(statBaseDamage(), statDamageMod(), true, 0, false);
        float amount = hit->get("amount").asFloat();
        if (!_destination)
            return;
        if (_destination->isLastTile()) {
            _noDrop = true;
            TGCloud* cloud = TGCloud::instance();
            cloud->modifyNumber(CloudKey::NUMBER_GAME_HEALTH,
                                -cloud->getNumber(CloudKey::NUMBER_GAME_HEALTH_MAX) / 10);
            cloud->modifyNumber(CloudKey::NUMBER_SAVE_DAMAGED, 1);
            _playEffect("sounds/hm_building_hit.mp3", false);
            doDeath();
        } else if (_destination->occupied() && _destination->occupant()) {
            _destination->occupant()->doModifyHP(-amount, kRed);
        } else {
            return; // the item vanished during the wind-up: the blow hits nothing
        }
        _postPoof(POOF_SMACK, 20);
    } else if (_state == STATE_ATTACK_OUT) {
        setState(STATE_ATTACK_IDLE);
        _cooldown = statAttackCooldown();
    }
}

void EntityEnemyMoaner::_postPoof(int type, float raisedBy) const {
    TGPoint at = _destination->position();
    at = TGPointMath::makeX(at.x, at.y - raisedBy * ConstantsApp::scaleConstant(), 0);
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_SPAWN_POOF, ConstantsEvent::dictForEventSpawnPoof(type, at, kWhite).get());
}

void EntityEnemyMoaner::collideTigerTrap() {
    if (!_destination)
        return;
    _postPoof(POOF_TRAP, 30);
    if (EntityEnemyBase* trap = _destination->occupant())
        trap->doModifyHP(-1, kWhite);
    doModifyHP(-9999, kRed);
}

void EntityEnemyMoaner::doDeath() {
    // A creature frees only a tile it holds itself: the boss dies on the tile it landed on, where
    // an item may have been built (or be on its way) since, and that tile must stay taken.
    if (_tile && _tile->occupied() && _tile->occupant() == this)
        _tile->vacate();
    if (_dropType != DROP_COIN_BONUS)
        _dropType = -1;
    if (!_noDrop)
        doDrop();
    EntityEnemyBase::doDeath();
}

float EntityEnemyMoaner::statBaseHP() const {
    return _kind().hp;
}
float EntityEnemyMoaner::statBaseDamage() const {
    return _kind().damage;
}
float EntityEnemyMoaner::statAttackCooldown() const {
    return _kind().attackCooldown;
}

float EntityEnemyMoaner::statBaseSpeed() const {
    return _kind().speed * ConstantsApp::scaleConstant() + ConstantsApp::endlessSpeedMod();
}

float EntityEnemyMoaner::scaleBase() const {
    const Kind& kind = _kind();
    return kind.scaledByModifier ? kind.scale * EntityEnemyBase::scaleBase() : kind.scale;
}

float EntityEnemyMoaner::hitTestOffSetY() const {
    return _kind().hitTestOffsetY;
}
const std::string& EntityEnemyMoaner::sfxAttack() const {
    return named(_kind().attackSound);
}
const std::string& EntityEnemyMoaner::sfxIdle() const {
    return pick(_kind().idleSounds);
}
const std::string& EntityEnemyMoaner::sfxDestroyed() const {
    return pick(_kind().destroyedSounds);
}
