// The two single-use items that wait for a strike: the war horn's charging hornbeast and the era
// reel's roaring dinosaur.
#include "definitions/QuadrantDef.h"
#include "definitions/TileDef.h"
#include "entities/EntityWeapons.h"
#include "framework/ConstantsApp.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"

namespace {

// Runs two items that stand idle until a blow costs them health and then play out one sequence.
// updateHealthState() notices the lost health, and _struck keeps later blows from starting it
// again. From there the state setters choose picture, sound and timers, onAnimationComplete()
// moves on when a one-loop animation ends, and _updateItem() drives the timed parts. The horn
// blows and then charges while posting trample events; the reel casts, grows a dinosaur, shakes,
// and posts a destruction event before it dies.
float s() {
    return ConstantsApp::scaleConstant();
}

// A uniform number in [-half, half].
float spread(float half) {
    return static_cast<float>(TGFormulas::randomDouble()) * 2 * half - half;
}

// clang-format off
constexpr EntityLook kHorn[] = {
    {"hornbeast_horn_idle", "AssetHorn", 1, 1},
    {"hornbeast_horn_blow", "AssetHorn", 2, 6},
    {"hornbeast_warhorn_walk", "AssetSCHornbeastWarHorn", 1, 4},
};
// _setState() picks these rows by index, so their order must stay.
constexpr EntityLook kDino[] = {
    {"dino_tape_idle", "AssetTimeMeasure", 1, 1},
    {"dino_tape_cast", "AssetTimeMeasure", 1, 4},
    {"dino_idle", "AssetSCDinosaur", 1, 1},
    {"dino_scream", "AssetSCDinosaur", 2, 2},
};
// clang-format on

} // namespace

// ---- Hornbeast War Horn --------------------------------------------------------------------------

void EntityWeaponSCHornbeastWarHorn::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.5f});
    _homePosition = position();
    _struck = false;
    _setAnim(ANIM_HORN_IDLE);
}

// Entering a state also does its one-time work. The charge moves the start relative to the current
// position, so entering it twice would set the beast back twice.
void EntityWeaponSCHornbeastWarHorn::_setAnim(STATE_ANIM anim) {
    _anim = anim;
    switch (anim) {
    case ANIM_HORN_IDLE:
        setAnimation(kHorn[0].name, 0.05f);
        break;
    case ANIM_HORN_BLOW:
        _playEffect("sounds/hm_hornbeast_horn.mp3", false);
        setAnimationWithLoops(kHorn[1].name, 0.1f, 1);
        break;
    case ANIM_HORN_CHARGE: {
        float a = EntityWeaponGnomes::launchA(), b = EntityWeaponGnomes::launchB();
        setLifeTimer(kChargeSeconds);
        // Sets the start back by 1.5 s of flight, so the beast passes the item's old x at 1.5 s.
        // With b = 100 and s = 1, y starts 190 lower in value and is still 40 short at 1.5 s; the
        // 40·s added to each trample point makes that up.
        setY(position().y - (1.5f * b + 40 * s()));
        _velocity.y = b;
        if (quadrant() == QUADRANT_LOWER_LEFT || quadrant() == QUADRANT_UPPER_RIGHT) {
            _velocity.x = a;
            setX(position().x - 1.5f * a);
        } else {
            _velocity.x = -a;
            setX(position().x + 1.5f * a);
            setScaleX(-1);
        }
        setPosition(TGPointMath::makeX(position().x, position().y, position().z));
        _velocity = TGPointMath::makeX(_velocity.x, _velocity.y, _velocity.z);
        setAnimationWithLoops(kHorn[2].name, 0.1f, 100);
        _fireTimer = 0.5f;
        // Frees the tile only if it still names this item, so another occupant is not thrown out.
        if (_tile && _tile->occupied() && _tile->occupant() == this)
            _tile->vacate();
        setOpacity(0);
        break;
    }
    }
}

// A blow that takes the last health starts nothing, since _hp must still be above 0.
void EntityWeaponSCHornbeastWarHorn::updateHealthState() {
    // Until the charge: the horn faces the same way everywhere.
    if (_anim != ANIM_HORN_CHARGE)
        setScaleX(scaleBase());
    // A strike's damage is rounded and at least 1, so the first one always shows.
    if (healthState() != static_cast<int>(statBaseHP()) && !_struck && _anim == ANIM_HORN_IDLE && _hp > 0) {
        _struck = true;
        _setAnim(ANIM_HORN_BLOW);
    }
}

void EntityWeaponSCHornbeastWarHorn::onAnimationComplete() {
    if (_anim == ANIM_HORN_BLOW)
        _setAnim(ANIM_HORN_CHARGE);
}

void EntityWeaponSCHornbeastWarHorn::_updateItem(float dt) {
    if (_anim != ANIM_HORN_CHARGE)
        return;
    updatePosFromVelocity(dt);
    _fireTimer -= dt;
    if (_fireTimer > 0)
        return;
    // Adding to the timer keeps the overrun: at -0.02 the next event is due in 0.23 s. One call
    // posts at most one event, however long the frame.
    _fireTimer += 0.25f;
    _post(ConstantsEvent::EVENT_SPAWN_TRAMPLE,
          ConstantsEvent::dictForEventSpawnPowderatPos(
              TGPointMath::makeX(position().x, position().y + 40 * s(), 0)));
}

std::span<const EntityLook> EntityWeaponSCHornbeastWarHorn::looks() const {
    return kHorn;
}

// ---- Era Reel ------------------------------------------------------------------------------------

void EntityWeaponSCDinosaurs::construct(TGSpriteBatch* batch, GAME_MODE mode, TileDef* tile) {
    EntityWeapon::construct(batch, mode, tile);
    setAnchorPoint({0.5f, 0.5f});
    _homePosition = position();
    // A timer at or below 0 is off; _updateItem() counts only those above 0.
    _roarTimer = -1;
    _shakeTimer = -1;
    _struck = false;
    _setState(ANIM_DINO_TAPE);
}

void EntityWeaponSCDinosaurs::_setState(STATE_ANIM_DINO anim) {
    _anim = anim;
    switch (anim) {
    case ANIM_DINO_TAPE:
        setAnimation(kDino[0].name, 0.1f);
        break;
    case ANIM_DINO_CAST:
        setAnimationWithLoops(kDino[1].name, 0.1f, 1);
        break;
    case ANIM_DINO_ARRIVE:
        _playEffect("sounds/hm_trex_idle.mp3", false);
        // Grows from 0.1 towards 1.8. updateHealthState() touches the scale only in the tape
        // state, so it does not undo this.
        setScale(0.1f);
        setDestinationScale(1.8f);
        setAnchorPoint({0.5f, 0.2f});
        _postPoof(POOF_POWDER, position());
        setAnimation(kDino[2].name, 0.1f);
        // onAnimationComplete() has no step out of this state; this timer starts the roar after 2
        // s.
        _roarTimer = 2;
        break;
    case ANIM_DINO_ROAR:
        _playEffect("sounds/hm_trex_roar.mp3", false);
        setAnimationWithLoops(kDino[3].name, 2.0f, 1);
        break;
    }
}

void EntityWeaponSCDinosaurs::updateHealthState() {
    if (_anim == ANIM_DINO_TAPE)
        setScaleX(scaleBase());
    if (_hp < statBaseHP() && _hp > 0 && !_struck && _anim == ANIM_DINO_TAPE) {
        _struck = true;
        _setState(ANIM_DINO_CAST);
    }
}

// A reel that died during its roar posts no destruction, hence the _dead test.
void EntityWeaponSCDinosaurs::onAnimationComplete() {
    if (_anim == ANIM_DINO_CAST) {
        _setState(ANIM_DINO_ARRIVE);
    } else if (_anim == ANIM_DINO_ROAR && !_dead) {
        _post(ConstantsEvent::EVENT_SPAWN_DINO_DESTRUCTION,
              ConstantsEvent::dictForEventSpawnPos(position(), 100));
        doDeath();
    }
}

void EntityWeaponSCDinosaurs::_updateItem(float dt) {
    // Handled before the shake, so the shake begins in the same step as the roar.
    if (_roarTimer > 0) {
        _roarTimer -= dt;
        if (_roarTimer <= 0) {
            _shakeTimer = 2;
            _setState(ANIM_DINO_ROAR);
        }
    }
    // A step with dt 0 neither jitters nor puffs.
    if (_shakeTimer > 0 && dt > 0) {
        _shakeTimer -= dt;
        if (_shakeTimer > 0) {
            // Offsets are taken from the stored home, not the current place, so the shaking cannot
            // wander off.
            setPosition(TGPointMath::makeX(_homePosition.x + spread(3), _homePosition.y + spread(3),
                                           _homePosition.z));
            float reach = 200 * s();
            _postPoof(POOF_POWDER,
                      TGPointMath::makeX(position().x + spread(reach), position().y + spread(reach), 0));
        } else {
            setPosition(_homePosition);
        }
    }
}

std::span<const EntityLook> EntityWeaponSCDinosaurs::looks() const {
    return kDino;
}
