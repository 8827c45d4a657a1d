// The summon shows: state machines driven by animation and tween completions, with timers on
// summon time.
#include "entities/EntitySummon.h"

#include "engine/Actions.h"
#include "engine/AnimationCache.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGGeometry.h"
#include "framework/TGSpriteBatch.h"
#include "framework/TGUtilSound.h"
#include "framework/TGUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Most character animations hold a single picture, so their loop count sets how long a pose lasts:
// 10 loops of one 0.2 s frame make 2 s.
constexpr float kFrameDelay = 0.2f;
// The shake's reach, in points (not scaled).
constexpr float kShake = 3;
constexpr int kScreenClearDamage = 100;

float screenW() {
    return ConstantsApp::_screenSize.width;
}
float screenH() {
    return ConstantsApp::_screenSize.height;
}
float centreX() {
    return ConstantsApp::_screenCenter.x;
}
float centreY() {
    return ConstantsApp::_screenCenter.y;
}
float scale() {
    return ConstantsApp::scaleConstant();
}

void sound(const char* file) {
    TGCloud::instance()->soundManager()->playEffect(file, false);
}

void post(const char* name, engine::Dictionary* payload = nullptr) {
    engine::NotificationCenter::instance().post(name, payload);
}

// A move tween of the picture by (dx, dy) screen points (y downwards), eased.
template <typename Ease>
engine::Ref<engine::FiniteTimeAction> moveBy(float seconds, float dx, float dy) {
    return Ease::create(engine::MoveBy::create(seconds, {dx, -dy}));
}

} // namespace

// ---- Base ---------------------------------------------------------------------------------------

bool EntitySummonBase::overrideDT() {
    // Both flags are read from the store at each call, so a pause set during a show counts from
    // the next step: summonDT() then hands back the frame's dt instead of 0.02.
    TGCloud* store = TGCloud::instance();
    return store->getBoolean(CloudKey::BOOL_SUMMONING) && !store->getBoolean(CloudKey::BOOL_PAUSED);
}

// Called from the body of each derived constructor and not from a base constructor, where virtual
// calls would not yet reach the derived class's overrides. The empty rectangle stands for the
// default frame.
void EntitySummonBase::construct(TGSpriteBatch* batch) {
    TGElement::construct(batch, engine::Rect{});
    setAnchorPoint({0.5f, 0.5f});
    setMovesWithCamera(true);
}

// EntitySummonGnome has no states and inherits this empty version.
void EntitySummonBase::_setState(int) {}

// The overrides call this before they look at the state: the next state may start a tween of its
// own, and its start has to find the landed position and a cleared _tweening.
void EntitySummonBase::onTweenComplete() {
    // The picture's place becomes the position again (screen pixels are y upwards).
    if (_sprite) {
        // This inverts _placeSprite(): on a screen 320 high, a picture at 200 with z 20 gives y =
        // 320 - 200 - 20 = 100.
        engine::Vec2 p = _sprite->position();
        setPosition(TGPointMath::makeX(p.x, screenH() - p.y - position().z, position().z));
    }
    _tweening = false;
}

// Steps of zero time change nothing, and the step on which the timer runs out puts the character
// exactly on its initial position. That position must therefore have been stored with
// setPosAsInitial() before a state sets _shakeTimer.
void EntitySummonBase::_stepShake(float dt) {
    if (_shakeTimer <= 0 || dt <= 0)
        return;
    _shakeTimer -= dt;
    TGPoint home = getInitialPos();
    // Each offset is added to home and not to the last shaken place, so the offsets cannot add up
    // to a drift. A draw of 0.75 gives 3 * 0.5 = 1.5 points.
    if (_shakeTimer > 0) {
        float x = kShake * static_cast<float>(2 * TGFormulas::randomDouble() - 1);
        float y = kShake * static_cast<float>(2 * TGFormulas::randomDouble() - 1);
        setPosition(TGPointMath::pointAddXAndYAndZ(home, x, y, 0));
    } else {
        setPosition(home);
    }
    // A running tween owns the picture's place; the shake moves the picture itself then.
    if (_tweening)
        _placeSprite();
}

// The update() overrides call this right after the element step and return on true, so a show that
// has ended runs no more state logic. At 0.02 s a step the limit is reached after about 3000
// steps.
bool EntitySummonBase::_stepShowLimit(float dt) {
    if (_ended)
        return true;
    _showTime += dt;
    if (_showTime > kShowLimit) {
        engine::log("Summon show stalled in state %d; ending it", _state);
        _endShow();
    }
    return _ended;
}

// _ended is set before the post, so a second call, even one made while the event is being handled,
// posts nothing. The state is written here as well because a stalled show arrives without passing
// through _setState(STATE_END).
void EntitySummonBase::_endShow() {
    if (_ended)
        return;
    _ended = true;
    _state = STATE_END;
    post(ConstantsEvent::EVENT_SPAWN_SCREEN_CLEAR,
         ConstantsEvent::dictForEventSpawnPos(position(), kScreenClearDamage).get());
    doDeath();
}

// States that enter from off screen call this between setY() and tween(): MoveBy is relative, so
// the picture must already stand at its starting place.
void EntitySummonBase::_placeSprite() {
    if (_sprite)
        _sprite->setPosition({position().x, screenH() - (position().y + position().z)});
}

// The cache belongs to the batch, so a second character on the same batch reuses the animation.
// Without a batch nothing is built. A first of 2 with the default count takes picture 2 alone.
void EntitySummonBase::_ensureAnimation(TGSpriteBatch* batch, const char* name, const char* prefix, int first,
                                        int count) {
    if (batch && !batch->animationCache()->hasAnimation(name))
        TGUtils::parseAnimation(name, prefix, TGPointMath::TGMakeRange(first, count), batch);
}

// ---- Gnome Titan --------------------------------------------------------------------------------

EntitySummonGnomeTitan::EntitySummonGnomeTitan(TGSpriteBatch* batch) {
    construct(batch);
    // Three and a half default frame heights above the bottom edge.
    setPosition(TGPointMath::makeX(centreX(), screenH() - 112 * scale(), 0));
    // Home is stored before _setState(4) shifts the position a screen height down; the other way
    // round the shake would centre on the place below the screen.
    setPosAsInitial();
    // What the show starts after its first frame is built now: the show runs in the fight.
    prepareAnimate("gnome_titan_intro2", kFrameDelay, 10);
    _setState(4);
}

void EntitySummonGnomeTitan::initAnimations(TGSpriteBatch* batch) {
    _ensureAnimation(batch, "gnome_titan_intro1", "AssetSummonGnomeTitan", 1);
    _ensureAnimation(batch, "gnome_titan_intro2", "AssetSummonGnomeTitan", 2);
}

float EntitySummonGnomeTitan::_velocityMod() const {
    return 1500 * scale();
}

// The show runs 4, 5, STATE_END. The end of the tween leaves state 4 and the end of the animation
// leaves state 5, so each state needs exactly the one of the two that its callback waits for.
void EntitySummonGnomeTitan::_setState(int state) {
    _state = state;
    switch (state) {
    case 4:
        sound("sounds/hm_ursagon.mp3");
        animateWithDelay("gnome_titan_intro1", kFrameDelay, -1);
        // One screen height down here and one up in the tween cancel out, which lands the
        // character on its initial position.
        setY(position().y + screenH());
        _placeSprite();
        tween(moveBy<engine::EaseSineOut>(1, 0, -screenH()));
        break;
    case 5:
        animateWithDelay("gnome_titan_intro2", kFrameDelay, 10);
        // Longer than the animation's 10 * 0.2 = 2 s, so the shaking does not stop before the
        // state does.
        _shakeTimer = 10;
        break;
    case STATE_END:
        _endShow();
        break;
    default:
        break;
    }
}

void EntitySummonGnomeTitan::update(float dt) {
    float t = summonDT(dt);
    TGElement::update(t);
    if (_stepShowLimit(t))
        return;
    _stepShake(t);
    // Without time passing the timer must stand still, or a zero step that finds it run out could
    // throw a gnome.
    if (_state == 5 && t > 0) {
        _gnomeTimer -= t;
        // Summon time comes in 0.02 s steps: a float remainder of a step still counts as run out.
        if (_gnomeTimer <= 1e-4f) {
            // Adding the interval instead of resetting to it carries the remainder over, so the
            // rate holds: one gnome for every five steps of 0.02 s. A step throws one gnome at
            // most.
            _gnomeTimer += 0.1f;
            post(ConstantsEvent::EVENT_SPAWN_SUMMON_GNOME);
        }
    }
}

// The state test matters because the callback does not say which animation ended.
void EntitySummonGnomeTitan::onAnimationComplete() {
    if (_state == 5)
        _setState(STATE_END);
}

void EntitySummonGnomeTitan::onTweenComplete() {
    EntitySummonBase::onTweenComplete();
    if (_state == 4)
        _setState(5);
}

// ---- Fighter ------------------------------------------------------------------------------------

EntitySummonBrockFistwell::EntitySummonBrockFistwell(TGSpriteBatch* batch) {
    construct(batch);
    setPosition(TGPointMath::makeX(centreX(), centreY(), 0));
    setPosAsInitial();
    prepareAnimate("brock_Fistwell_intro1", kFrameDelay, -1);
    prepareAnimate("brock_Fistwell_intro2", kFrameDelay, 6);
    prepareAnimate("brock_Fistwell_kick", kFrameDelay, 4);
    // Held in a member because state 3 starts it later; building and preparing it here leaves only
    // the start for the middle of the show. The positive dy moves the picture down.
    _fallBack = moveBy<engine::EaseSineOut>(1, 0, screenH());
    prepareTween(_fallBack);
    _setState(4);
}

void EntitySummonBrockFistwell::initAnimations(TGSpriteBatch* batch) {
    _ensureAnimation(batch, "brock_Fistwell_intro1", "AssetSummonBrockIntro", 1);
    _ensureAnimation(batch, "brock_Fistwell_intro2", "AssetSummonBrockIntro", 2);
    _ensureAnimation(batch, "brock_Fistwell_kick", "AssetSummonBrockKick", 2);
}

float EntitySummonBrockFistwell::_velocityMod() const {
    return 1500 * scale();
}

// The show runs 4, 3, 5, 8, STATE_END, so the numbers do not follow the order of play. Tweens end
// states 4 and 3, whose animation loops without end; finite animations end states 5 and 8.
void EntitySummonBrockFistwell::_setState(int state) {
    _state = state;
    switch (state) {
    case 4:
        sound("sounds/hm_transition.mp3");
        animateWithDelay("brock_Fistwell_intro1", kFrameDelay, -1);
        // With home at 160 on a screen 320 high, the picture starts at 480, leaps to 480 - 640 =
        // -160 and is brought back to 160 by the fall in state 3.
        setY(position().y + screenH());
        _placeSprite();
        // Past home to one screen height above it.
        tween(moveBy<engine::EaseSineOut>(1, 0, -2 * screenH()));
        break;
    case 3:
        animateWithDelay("brock_Fistwell_intro1", kFrameDelay, -1);
        tween(_fallBack);
        break;
    case 5:
        animateWithDelay("brock_Fistwell_intro2", kFrameDelay, 6);
        _shakeTimer = 3;
        break;
    case 8:
        sound("sounds/hm_whoosh_slow.mp3");
        sound("sounds/hm_explosion.mp3");
        animateWithDelay("brock_Fistwell_kick", kFrameDelay, 4);
        _velocity = TGPointMath::makeX(800 * scale(), 300 * scale(), 0);
        break;
    case STATE_END:
        _endShow();
        break;
    default:
        break;
    }
}

void EntitySummonBrockFistwell::update(float dt) {
    float t = summonDT(dt);
    TGElement::update(t);
    if (_stepShowLimit(t))
        return;
    _stepShake(t);
    if (_state == 8)
        updatePosFromVelocity(t);
}

// A state missing here, such as 4 or 3, waits for its tween and ignores the end of an animation.
void EntitySummonBrockFistwell::onAnimationComplete() {
    if (_state == 5)
        _setState(8);
    else if (_state == 8)
        _setState(STATE_END);
}

void EntitySummonBrockFistwell::onTweenComplete() {
    EntitySummonBase::onTweenComplete();
    if (_state == 4)
        _setState(3);
    else if (_state == 3)
        _setState(5);
}

// ---- Mom and Pop --------------------------------------------------------------------------------

EntitySummonMomAndPop::EntitySummonMomAndPop(TGSpriteBatch* batch) {
    construct(batch);
    setPosition(TGPointMath::makeX(centreX(), centreY(), 0));
    setPosAsInitial();
    prepareAnimate("pa_intro1", kFrameDelay, -1);
    // The same animation is prepared once for each loop count the show asks for: -1 in state 4, 6
    // in state 5 and 2 in state 8.
    for (int loops : {-1, 6, 2})
        prepareAnimate("ma_pa_intro1", kFrameDelay, loops);
    _setState(2);
}

void EntitySummonMomAndPop::initAnimations(TGSpriteBatch* batch) {
    _ensureAnimation(batch, "ma_intro1", "AssetSummonMa", 1);
    _ensureAnimation(batch, "pa_intro1", "AssetSummonPa", 1);
    _ensureAnimation(batch, "ma_pa_intro1", "AssetSummonMaPa", 1);
}

// The show runs 2, 1, 4, 5, 8, STATE_END. update() ends the first three when the position reaches
// its limit, and finite animations end 5 and 8. No tween takes part, so the class needs no
// onTweenComplete() of its own.
void EntitySummonMomAndPop::_setState(int state) {
    _state = state;
    const float s = scale();
    switch (state) {
    case 2:
        sound("sounds/hm_ma_pa.mp3");
        animateWithDelay("ma_intro1", kFrameDelay, -1);
        // With centreX() at 240 the walk starts at 480 and ends at the left limit of update(), 240
        // - 360 = -120. State 1 then walks from there to 240 + 360 = 600.
        setX(centreX() + centreX());
        _velocity = TGPointMath::makeX(-500 * s, 0, 0);
        break;
    case 1:
        sound("sounds/hm_pa.mp3");
        animateWithDelay("pa_intro1", kFrameDelay, -1);
        _velocity = TGPointMath::makeX(500 * s, 0, 0);
        break;
    case 4:
        sound("sounds/hm_ma_pa.mp3");
        sound("sounds/hm_ursagon.mp3");
        post(ConstantsEvent::EVENT_SPAWN_SCREEN_COLOR_CHANGE);
        animateWithDelay("ma_pa_intro1", kFrameDelay, -1);
        // The pair starts two half heights below the centre, at 480 for a centreY() of 160, and
        // the negative velocity brings it up.
        setPosition(TGPointMath::makeX(centreX(), centreY() + 2 * centreY(), 0));
        _velocity = TGPointMath::makeX(0, -500 * s, 0);
        break;
    case 5:
        animateWithDelay("ma_pa_intro1", kFrameDelay, 6);
        _velocity = TGPointMath::zero();
        _shakeTimer = 5;
        break;
    case 8:
        animateWithDelay("ma_pa_intro1", kFrameDelay, 2);
        _shakeTimer = 5;
        break;
    case STATE_END:
        _endShow();
        break;
    default:
        break;
    }
}

void EntitySummonMomAndPop::update(float dt) {
    float t = summonDT(dt);
    TGElement::update(t);
    if (_stepShowLimit(t))
        return;
    // The shake timer is still 0 in states 2, 1 and 4, so this call does not pull the walkers back
    // to their initial position. A shake started in one of those states would undo the velocity
    // steps.
    _stepShake(t);
    const float left = centreX() - 1.5f * centreX();
    const float right = centreX() + 1.5f * centreX();
    switch (_state) {
    case 2:
        // The limit is tested before and after the move, so the step that crosses it also changes
        // the state. Setting the position to the limit first removes the overshoot, and state 1
        // starts from the exact left limit.
        if (position().x > left)
            updatePosFromVelocity(t);
        if (position().x <= left) {
            setX(left);
            _setState(1);
        }
        break;
    case 1:
        if (position().x < right)
            updatePosFromVelocity(t);
        if (position().x >= right) {
            setX(right);
            _setState(4);
        }
        break;
    case 4:
        if (position().y > centreY())
            updatePosFromVelocity(t);
        if (position().y <= centreY()) {
            setY(centreY());
            _setState(5);
        }
        break;
    case 8:
        setScale(getScale() + t);
        // A step of 0.02 s takes 10.2 off. The value is kept as a float so that the fraction is
        // not lost at each step, and the floor of 0 keeps the cast below from seeing a negative
        // number.
        _fade = std::max(0.0f, _fade - 510 * t);
        setOpacity(static_cast<uint8_t>(_fade));
        break;
    default:
        break;
    }
}

void EntitySummonMomAndPop::onAnimationComplete() {
    if (_state == 5)
        _setState(8);
    else if (_state == 8)
        _setState(STATE_END);
}

// ---- Bear ---------------------------------------------------------------------------------------

EntitySummonTheUrsagon::EntitySummonTheUrsagon(TGSpriteBatch* batch) {
    construct(batch);
    setPosition(TGPointMath::makeX(centreX(), centreY(), 0));
    setPosAsInitial();
    prepareAnimate("the_Ursagon_intro1", kFrameDelay, 2);
    prepareAnimate("the_Ursagon_intro2", kFrameDelay, 3);
    for (int i = 0; i < 2; ++i) {
        // ScaleTo aims at an absolute scale, so the second swell goes on from 1.1 to 1.2 instead
        // of multiplying the two.
        _swells[i] = engine::EaseBounceInOut::create(engine::ScaleTo::create(0.5f, i == 0 ? 1.1f : 1.2f));
        prepareTween(_swells[i]);
    }
    _setState(0);
}

void EntitySummonTheUrsagon::initAnimations(TGSpriteBatch* batch) {
    _ensureAnimation(batch, "the_Ursagon_intro1", "AssetSummonUrsagon", 1);
    _ensureAnimation(batch, "the_Ursagon_intro2", "AssetSummonUrsagon", 2);
}

// The show runs 0, 5, 6, 7, 8, STATE_END. Tweens end states 0, 6 and 7, while the finite
// animations of 5 and 8 end those.
void EntitySummonTheUrsagon::_setState(int state) {
    _state = state;
    switch (state) {
    case 0:
        animateWithDelay("the_Ursagon_intro1", kFrameDelay, -1);
        setY(position().y - screenH());
        _placeSprite();
        // This tween is built without moveBy(), so y counts upwards here and the negative value is
        // a drop. It makes up for the screen height taken off above.
        tween(engine::EaseIn::create(engine::MoveBy::create(1, {0, -screenH()}), 5));
        break;
    case 5:
        sound("sounds/hm_explosion.mp3");
        for (int i = 0; i < _puffCount; ++i)
            post(ConstantsEvent::EVENT_SPAWN_SUMMON_POOF);
        animateWithDelay("the_Ursagon_intro1", kFrameDelay, 2);
        _shakeTimer = 3;
        break;
    case 6:
    case 7:
        animateWithDelay("the_Ursagon_intro1", kFrameDelay, -1);
        _shakeTimer = 3;
        tween(_swells[state == 6 ? 0 : 1]);
        break;
    case 8:
        sound("sounds/hm_ursagon.mp3");
        animateWithDelay("the_Ursagon_intro2", kFrameDelay, 3);
        _shakeTimer = 3;
        // Growth goes on from the scale the swells left, so the picture does not jump when
        // update() takes over. Without a picture the last swell's target is used.
        _grow = _sprite ? _sprite->scaleX() : 1.2f;
        break;
    case STATE_END:
        _endShow();
        break;
    default:
        break;
    }
}

void EntitySummonTheUrsagon::update(float dt) {
    float t = summonDT(dt);
    TGElement::update(t);
    if (_stepShowLimit(t))
        return;
    _stepShake(t);
    if (_state == 8 && _sprite) {
        // 1.5 a second is 0.03 for each 0.02 s step. The scale goes straight to the picture, whose
        // own scale the swells changed before.
        _grow += 1.5f * t;
        _sprite->setScale(_grow);
        if (_fade > 0) {
            // Each 0.02 s step takes 5.1 off. Once the fade is at 0 the opacity is no longer
            // written.
            _fade = std::max(0.0f, _fade - 255 * t);
            setOpacity(static_cast<uint8_t>(_fade));
        }
    }
}

void EntitySummonTheUrsagon::onAnimationComplete() {
    if (_state == 5)
        _setState(6);
    else if (_state == 8)
        _setState(STATE_END);
}

// States 6 and 7 must be left from here, because their animation loops without end and reports no
// completion.
void EntitySummonTheUrsagon::onTweenComplete() {
    EntitySummonBase::onTweenComplete();
    if (_state == 0)
        _setState(5);
    else if (_state == 6)
        _setState(7);
    else if (_state == 7)
        _setState(8);
}

// ---- Infant -------------------------------------------------------------------------------------

EntitySummonAeonTot::EntitySummonAeonTot(TGSpriteBatch* batch) {
    construct(batch);
    setPosition(TGPointMath::makeX(centreX(), centreY(), 0));
    setPosAsInitial();
    prepareAnimate("aeon_Tot_intro1", kFrameDelay, 6);
    prepareAnimate("aeon_Tot_intro2", kFrameDelay, -1);
    // The sweep to the right is one screen width longer than the one to the left, so the two
    // together shift the picture by -3 * 480 + 4 * 480 = 480 on a screen 480 wide.
    _sweepLeft = moveBy<engine::EaseSineInOut>(2, -3 * screenW(), 0);
    _sweepRight = moveBy<engine::EaseSineInOut>(2, 4 * screenW(), 0);
    prepareTween(_sweepLeft);
    prepareTween(_sweepRight);
    _setState(0);
}

void EntitySummonAeonTot::initAnimations(TGSpriteBatch* batch) {
    _ensureAnimation(batch, "aeon_Tot_intro1", "AssetSummonAeonTot", 1);
    _ensureAnimation(batch, "aeon_Tot_intro2", "AssetSummonAeonTot", 2);
}

// The show runs 0, 5, 8, 9, STATE_END. Only state 5 waits for its animation; the others last as
// long as their tween.
void EntitySummonAeonTot::_setState(int state) {
    _state = state;
    switch (state) {
    case 0:
        sound("sounds/hm_baby_intro.mp3");
        animateWithDelay("aeon_Tot_intro1", kFrameDelay, -1);
        setY(position().y + screenH());
        _placeSprite();
        // Built without moveBy(), so the positive y is upwards and cancels the screen height added
        // above. The elastic ease swings past the resting place before it settles.
        tween(engine::EaseElasticOut::create(engine::MoveBy::create(2, {0, screenH()})));
        break;
    case 5:
        animateWithDelay("aeon_Tot_intro1", kFrameDelay, 6);
        _shakeTimer = 3;
        break;
    case 8:
        sound("sounds/hm_baby_attack.mp3");
        sound("sounds/hm_zap.mp3");
        animateWithDelay("aeon_Tot_intro2", kFrameDelay, -1);
        tween(_sweepLeft);
        break;
    case 9:
        sound("sounds/hm_baby_attack.mp3");
        animateWithDelay("aeon_Tot_intro2", kFrameDelay, -1);
        tween(_sweepRight);
        // The negative scale mirrors the picture for the way back to the right.
        setScaleX(-1);
        break;
    case STATE_END:
        _endShow();
        break;
    default:
        break;
    }
}

void EntitySummonAeonTot::update(float dt) {
    float t = summonDT(dt);
    TGElement::update(t);
    if (_stepShowLimit(t))
        return;
    _stepShake(t);
    // The timer is not reset between states 8 and 9, so the sound keeps its beat across the turn:
    // one for every 25 steps of 0.02 s. As with the gnomes, a tiny float remainder counts as run
    // out.
    if ((_state == 8 || _state == 9) && t > 0) {
        _zapTimer -= t;
        if (_zapTimer <= 1e-4f) {
            _zapTimer += 0.5f;
            sound("sounds/hm_zap.mp3");
        }
    }
}

void EntitySummonAeonTot::onAnimationComplete() {
    if (_state == 5)
        _setState(8);
}

void EntitySummonAeonTot::onTweenComplete() {
    EntitySummonBase::onTweenComplete();
    if (_state == 0)
        _setState(5);
    else if (_state == 8)
        _setState(9);
    else if (_state == 9)
        _setState(STATE_END);
}

// ---- Props --------------------------------------------------------------------------------------

EntitySummonGnome::EntitySummonGnome(TGSpriteBatch* batch) {
    construct(batch);
    // The random ranges take whole numbers, so the scale is cut for them alone: at 2.5 the x
    // offset lies within 200 either way, while the fixed offset below uses the full scale and
    // comes to 125.
    const int s = static_cast<int>(scale());
    int a = TGFormulas::randomNumberWithMax(100 * s, -100 * s);
    int b = TGFormulas::randomNumberWithMax(50 * s, -50 * s);
    setPosition(TGPointMath::makeX(centreX() + static_cast<float>(a),
                                   centreY() + 50 * scale() + static_cast<float>(b), 0));
    setPosAsInitial();
    int heading = TGFormulas::randomNumberWithMax(360, 180);
    _velocity =
        TGPointMath::pointRotateBy(TGPointMath::makeX(300 * scale(), 0, 0), static_cast<float>(heading));
    // One heading turns both the velocity and, with 90 added, the picture, so the two stay in
    // line: 200 gives a rotation of 290.
    setRotation(static_cast<float>(heading + 90));
    animateWithDelay("gnome_intro1", kFrameDelay, -1);
    sound("sounds/hm_shoot.mp3");
    sound("sounds/hm_impact_whoopie.mp3");
    setLifeTimer(3);
    // The handler captures this, so the observation must not outlive the gnome. It sets the remove
    // flag and leaves the removal itself to later.
    engine::NotificationCenter::instance().observe(ConstantsEvent::EVENT_SPAWN_SCREEN_CLEAR, this,
                                                   [this](engine::Dictionary*) { setRemoveFlag(true); });
}

void EntitySummonGnome::initAnimations(TGSpriteBatch* batch) {
    _ensureAnimation(batch, "gnome_intro1", "AssetSummonGnome", 1, 2);
}

void EntitySummonGnome::update(float dt) {
    float t = summonDT(dt);
    TGElement::update(t);
    updatePosFromVelocity(t);
}

EntitySummonPoof::EntitySummonPoof(TGSpriteBatch* batch) {
    construct(batch, engine::Rect{});
    // The class derives from TGElement directly, so the camera flag that
    // EntitySummonBase::construct() sets for the characters is set by hand.
    setMovesWithCamera(true);
    const int s = static_cast<int>(scale());
    setPosition(TGPointMath::makeX(
        centreX() + static_cast<float>(TGFormulas::randomNumberWithMax(100 * s, -100 * s)),
        centreY() + static_cast<float>(TGFormulas::randomNumberWithMax(60 * s, 20 * s)), 0));
    // The single loop matters: onAnimationComplete() is what removes the puff, after six pictures
    // of 0.1 s. An endless loop would leave it standing.
    animateWithDelay("poof_intro1", 0.1f, 1);
}

void EntitySummonPoof::initAnimations(TGSpriteBatch* batch) {
    if (batch && !batch->animationCache()->hasAnimation("poof_intro1"))
        TGUtils::parseAnimation("poof_intro1", "AssetSummonPoof", TGPointMath::TGMakeRange(1, 6), batch);
}

// ---- Curtain ------------------------------------------------------------------------------------

EntitySummonBG::EntitySummonBG(TGSpriteBatch* batch) {
    construct(batch, engine::Rect{});
    setMovesWithCamera(true);
    setPosition(TGPointMath::makeX(centreX(), centreY(), 0));
    // Matches the initial _currentOpacity of 0, so the curtain is invisible until the first step
    // of the fade.
    setOpacity(0);
    _setState(STATE_IN);
}

void EntitySummonBG::initAnimations(TGSpriteBatch* batch) {
    if (batch && !batch->animationCache()->hasAnimation("summon_bg"))
        TGUtils::parseAnimation("summon_bg", "AssetSummonBG", TGPointMath::TGMakeRange(1, 1), batch);
}

// Only the destination changes here; update() moves the opacity from wherever it stands, so a fade
// out may begin before the fade in has settled. Any value but STATE_IN fades out.
void EntitySummonBG::_setState(int state) {
    _state = state;
    if (state == STATE_IN) {
        animateWithDelay("summon_bg", kFrameDelay, -1);
        _destOpacity = 255;
    } else {
        engine::log("set state out");
        _destOpacity = 0;
    }
}

void EntitySummonBG::update(float dt) {
    float t = EntitySummonBase::summonDT(dt);
    TGElement::update(t);
    // A zero step must leave early because the fade below goes by the number of steps and not by
    // the time that passed.
    if (t == 0)
        return;
    // A fraction of the way each step, rounded down: fading in settles at 249, fading out reaches 0.
    int step = static_cast<int>(std::floor((static_cast<float>(_destOpacity) - _currentOpacity) * 0.15f));
    // Fading in goes 0, 38, 70 and stops at 249, where 6 * 0.15 = 0.9 rounds down to 0. Fading
    // out, a current value of 1 gives -0.15, which rounds down to -1 and so reaches 0.
    _currentOpacity = static_cast<uint8_t>(std::clamp(_currentOpacity + step, 0, 255));
    setOpacity(_currentOpacity);
    // The state is tested too, so a curtain that stands at 0 in STATE_IN, as with a destination of
    // 0 from _setDestOpacity(), is kept.
    if (_state == STATE_OUT && _currentOpacity == 0)
        setRemoveFlag(true);
}
