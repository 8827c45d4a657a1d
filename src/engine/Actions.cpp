// The concrete actions. Composites drive their parts through update(t) with the same time
// tolerance as the bases, so parts end exactly on frame boundaries with fixed 1/60 s frames.
#include "engine/Actions.h"

#include "engine/Animate.h"
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Eased progress can leave 0..1, so the result is clamped before the cast: from 0 to 255 at t =
// 1.2 gives 306, which would otherwise wrap to 50.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::clamp(std::lround(from + (to - from) * t), 0L, 255L));
}

// start + (end − start) × 1 is not always end in floating point: the last step lands on end
// itself. Eased progress may pass 1 on the way (overshoot) and is extrapolated then.
float tween(float start, float end, float t) {
    return t == 1 ? end : start + (end - start) * t;
}

// Adds the floats in the same order as the Sequence constructor fills _ends, so the last end time
// matches the total. Each element is dereferenced, so nulls must be gone by now.
float totalDuration(const std::vector<Ref<FiniteTimeAction>>& actions) {
    float total = 0;
    for (const auto& action : actions)
        total += action->duration();
    return total;
}

} // namespace

// Sequence

Ref<Sequence> Sequence::create(std::initializer_list<Ref<FiniteTimeAction>> actions) {
    return create(std::vector<Ref<FiniteTimeAction>>(actions));
}

Ref<Sequence> Sequence::create(std::vector<Ref<FiniteTimeAction>> actions) {
    // The constructor dereferences every part, so nulls are dropped here. An empty list is
    // allowed: the sequence has length 0 and is done after its first step.
    std::erase_if(actions, [](const auto& action) { return !action; });
    return make<Sequence>(std::move(actions));
}

// The base is initialised before _actions, so totalDuration() reads the list before it is moved
// from. Parts of 0.5, 0 and 1 s give _ends of 0.5, 0.5 and 1.5.
Sequence::Sequence(std::vector<Ref<FiniteTimeAction>> actions)
    : ActionInterval(totalDuration(actions)), _actions(std::move(actions)) {
    float end = 0;
    for (const auto& action : _actions) {
        end += action->duration();
        _ends.push_back(end);
    }
}

// No part is started here. Each one starts in update() when its turn comes, so it captures the
// state the part before it left behind.
void Sequence::start(Node* target) {
    ActionInterval::start(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    // Only the current part can still hold the target; update() has already stopped the earlier
    // ones.
    if (_currentStarted && _current < _actions.size())
        _actions[_current]->stop();
    // An update() further up the call stack reads this flag to learn that the sequence was stopped
    // under it.
    _currentStarted = false;
    ActionInterval::stop();
}

// One call may finish several parts. With parts of 0.5, 0 and 1 s, t = 0.4 is 0.6 s: the first
// part ends, the instant fires and the third gets (0.6 - 0.5) / 1 = 0.1. _current only moves
// forward until the next start(), so a falling eased t does not bring finished parts back.
void Sequence::update(float t) {
    const double time = static_cast<double>(t) * duration();
    while (_current < _actions.size() && target()) {
        FiniteTimeAction& action = *_actions[_current];
        if (!_currentStarted) {
            action.start(target());
            _currentStarted = true;
        }
        const double begin = _current == 0 ? 0.0 : _ends[_current - 1];
        const double end = _ends[_current];
        // At t = 1 all remaining parts are finished whatever the rounding. A part of length 0 also
        // ends here, since its end is a time already reached, which keeps the division below from
        // dividing by zero.
        if (t >= 1 || time + kTimeTolerance >= end) {
            action.update(1);
            // The part may have stopped the whole sequence (a call-back that stops actions).
            if (!_currentStarted)
                return;
            action.stop();
            _currentStarted = false;
            ++_current;
            continue;
        }
        action.update(static_cast<float>(std::clamp((time - begin) / (end - begin), 0.0, 1.0)));
        return;
    }
}

// Repeat

Ref<Repeat> Repeat::create(Ref<FiniteTimeAction> action, unsigned times) {
    // The constructor reads the action's duration, so a null action has to be turned away before
    // it.
    if (!action)
        return nullptr;
    return make<Repeat>(std::move(action), times);
}

// The base comes first in initialisation order, so the duration is read before the action is moved
// into _inner.
Repeat::Repeat(Ref<FiniteTimeAction> action, unsigned times)
    : ActionInterval(action->duration() * static_cast<float>(times)), _inner(std::move(action)),
      _times(times) {}

void Repeat::start(Node* target) {
    ActionInterval::start(target);
    _completed = 0;
    _innerRunning = false;
}

void Repeat::stop() {
    if (_innerRunning)
        _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const double length = _inner->duration();
    const double time = static_cast<double>(t) * duration();
    while (_completed < _times && target()) {
        if (!_innerRunning) {
            _inner->start(target());
            _innerRunning = true;
        }
        const double end = length * (_completed + 1);
        // With an inner length of 0 this holds for every run, so all of them happen in one update
        // and the division by length is not reached.
        if (t >= 1 || time + kTimeTolerance >= end) {
            _inner->update(1);
            // stop() was called from inside the inner update and has already stopped the inner
            // action, so this run must not be stopped again or counted.
            if (!_innerRunning)
                return;
            _inner->stop();
            _innerRunning = false;
            ++_completed;
            continue;
        }
        _inner->update(static_cast<float>(std::clamp((time - length * _completed) / length, 0.0, 1.0)));
        return;
    }
}

// The count can get there slightly before the clock, because update() works from a t rounded to
// float. With zero times it is done from the start.
bool Repeat::isDone() const {
    return _completed >= _times || ActionInterval::isDone();
}

// RepeatForever

Ref<RepeatForever> RepeatForever::create(Ref<ActionInterval> action) {
    if (!action)
        return nullptr;
    return make<RepeatForever>(std::move(action));
}

// _inner is declared before _animate, so the cast sees the pointer already moved in. _animate owns
// nothing and lives as long as _inner; it is null for any other kind of action.
RepeatForever::RepeatForever(Ref<ActionInterval> action)
    : _inner(std::move(action)), _animate(dynamic_cast<Animate*>(_inner.get())) {
    // Lets ActionManager::update() skip the isDone() test after each step.
    _endless = true;
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    _inner->start(target);
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

// Both branches do the same job. If an inner action of 1 s reaches 1.25 s, it begins again and is
// stepped by the 0.25 s left over. The target() test catches a call-back that stopped this action
// during the inner step, which must not be restarted then.
void RepeatForever::step(float dt) {
    if (Animate* animate = _animate) {
        animate->step(dt);
        if (!animate->isDone() || !target())
            return;
        const float over = animate->elapsed() - animate->duration();
        animate->restart();
        if (over > 0 && animate->duration() > 0)
            animate->step(over);
        return;
    }
    _inner->step(dt);
    if (!_inner->isDone() || !target())
        return;
    // Carry the overshoot into the next run so the period does not drift.
    const float over = _inner->elapsed() - _inner->duration();
    // start() sets the elapsed time back to 0, so the overshoot is taken before this.
    _inner->stop();
    _inner->start(target());
    // The time tolerance can make the overshoot slightly negative, which is ignored. An inner
    // action of length 0 runs once per step instead of being stepped again.
    if (over > 0 && _inner->duration() > 0)
        _inner->step(over);
}

// Instants

Ref<DelayTime> DelayTime::create(float duration) {
    return make<DelayTime>(duration);
}

Ref<CallFunc> CallFunc::create(std::function<void()> function) {
    return make<CallFunc>(std::move(function));
}

void CallFunc::update(float) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (_function)
        _function();
}

Ref<Show> Show::create() {
    return make<Show>();
}

void Show::update(float) {
    if (target())
        target()->setVisible(true);
}

Ref<Hide> Hide::create() {
    return make<Hide>();
}

void Hide::update(float) {
    if (target())
        target()->setVisible(false);
}

Ref<RemoveSelf> RemoveSelf::create() {
    return make<RemoveSelf>();
}

void RemoveSelf::update(float) {
    if (target())
        target()->removeFromParent(true);
}

// Tweens

Ref<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return make<MoveTo>(duration, position);
}

// The position is read when the action starts, not when it is created. The target must not be
// null.
void MoveTo::start(Node* target) {
    ActionInterval::start(target);
    _start = target->position();
}

void MoveTo::update(float t) {
    if (target())
        target()->setPosition(Vec2{tween(_start.x, _end.x, t), tween(_start.y, _end.y, t)});
}

Ref<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return make<MoveBy>(duration, delta);
}

// MoveTo::start() has to run first, as it sets _start. _end is worked out anew at each start: a
// delta of 5 from 10 ends at 15, and the next run at 20.
void MoveBy::start(Node* target) {
    MoveTo::start(target);
    _end = _start + _delta;
}

Ref<ScaleTo> ScaleTo::create(float duration, float scale) {
    return make<ScaleTo>(duration, scale, scale);
}

Ref<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>(duration, scaleX, scaleY);
}

void ScaleTo::start(Node* target) {
    ActionInterval::start(target);
    _startX = target->scaleX();
    _startY = target->scaleY();
}

void ScaleTo::update(float t) {
    if (!target())
        return;
    target()->setScaleX(tween(_startX, _endX, t));
    target()->setScaleY(tween(_startY, _endY, t));
}

Ref<RotateTo> RotateTo::create(float duration, float degrees) {
    return make<RotateTo>(duration, degrees);
}

// Drops whole turns, then brings the difference into -180..180. From 350 to 10 the difference is
// -340, which becomes +20.
void RotateTo::start(Node* target) {
    ActionInterval::start(target);
    _start = std::fmod(target->rotation(), 360.0f);
    _delta = std::fmod(_end - _start, 360.0f);
    if (_delta > 180)
        _delta -= 360;
    if (_delta < -180)
        _delta += 360;
}

void RotateTo::update(float t) {
    if (!target())
        return;
    if (t == 1) {
        // The target angle itself, in the turn the short way round ends in.
        const float turns = std::round((_start + _delta - _end) / 360);
        // From 350 to 10 the tween ends at 370, so turns is 1 and the node is set to 370; setting
        // 10 would make the angle jump back a full turn.
        target()->setRotation(_end + 360 * turns);
        return;
    }
    target()->setRotation(_start + _delta * t);
}

Ref<RotateBy> RotateBy::create(float duration, float degrees) {
    return make<RotateBy>(duration, degrees);
}

void RotateBy::start(Node* target) {
    ActionInterval::start(target);
    // Whole turns are kept here, unlike in RotateTo, so a delta of 720 spins twice.
    _start = target->rotation();
}

void RotateBy::update(float t) {
    if (target())
        target()->setRotation(tween(_start, _start + _delta, t));
}

Ref<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

void FadeTo::start(Node* target) {
    ActionInterval::start(target);
    _start = target->opacity();
}

void FadeTo::update(float t) {
    if (target())
        target()->setOpacity(lerpByte(_start, _end, t));
}

// Only the end value is fixed. The fade begins at the opacity the target has at start(), which
// need not be 0.
Ref<FadeIn> FadeIn::create(float duration) {
    return make<FadeIn>(duration);
}

Ref<FadeOut> FadeOut::create(float duration) {
    return make<FadeOut>(duration);
}

Ref<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return make<TintTo>(duration, Color3{r, g, b});
}

void TintTo::start(Node* target) {
    ActionInterval::start(target);
    _start = target->color();
}

void TintTo::update(float t) {
    if (target())
        target()->setColor(
            {lerpByte(_start.r, _end.r, t), lerpByte(_start.g, _end.g, t), lerpByte(_start.b, _end.b, t)});
}

// Easing

ActionEase::ActionEase(Ref<ActionInterval> action)
    : ActionInterval(action ? action->duration() : 0), _inner(std::move(action)) {}

void ActionEase::start(Node* target) {
    ActionInterval::start(target);
    if (_inner)
        _inner->start(target);
}

void ActionEase::stop() {
    if (_inner)
        _inner->stop();
    ActionInterval::stop();
}

// The inner action is driven through update() alone, so its own elapsed time stays at 0. From t =
// 1 on it gets exactly 1, because a curve may miss 1 by rounding and the tweens land on their end
// value only at t == 1.
void ActionEase::update(float t) {
    if (_inner)
        _inner->update(t >= 1 ? 1.0f : ease(t));
}

Ref<EaseIn> EaseIn::create(Ref<ActionInterval> action, float rate) {
    return make<EaseIn>(std::move(action), rate);
}

float EaseIn::ease(float t) const {
    return std::pow(t, _rate);
}

Ref<EaseOut> EaseOut::create(Ref<ActionInterval> action, float rate) {
    return make<EaseOut>(std::move(action), rate);
}

// A rate of 2 turns 0.25 into 0.5. A rate of 0 would divide by zero and gives linear progress
// instead.
float EaseOut::ease(float t) const {
    return _rate == 0 ? t : std::pow(t, 1.0f / _rate);
}

Ref<EaseInOut> EaseInOut::create(Ref<ActionInterval> action, float rate) {
    return make<EaseInOut>(std::move(action), rate);
}

// Two mirrored halves that meet at 0.5. With a rate of 2, t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(t, _rate);
    return 1.0f - 0.5f * std::pow(2 - t, _rate);
}

Ref<EaseSineIn> EaseSineIn::create(Ref<ActionInterval> action) {
    return make<EaseSineIn>(std::move(action));
}

float EaseSineIn::ease(float t) const {
    return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2);
}

Ref<EaseSineOut> EaseSineOut::create(Ref<ActionInterval> action) {
    return make<EaseSineOut>(std::move(action));
}

float EaseSineOut::ease(float t) const {
    return std::sin(t * std::numbers::pi_v<float> / 2);
}

Ref<EaseBackOut> EaseBackOut::create(Ref<ActionInterval> action) {
    return make<EaseBackOut>(std::move(action));
}

// t is shifted to -1..0, where the cubic runs from 0 to 1. It peaks at about 1.1 near t = 0.58; a
// larger overshoot constant raises that peak.
float EaseBackOut::ease(float t) const {
    constexpr float overshoot = 1.70158f;
    t -= 1;
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

Ref<EaseElasticOut> EaseElasticOut::create(Ref<ActionInterval> action, float period) {
    return make<EaseElasticOut>(std::move(action), period);
}

// The shift of a quarter period makes the sine -1 at t = 0, so the curve starts at 0. At t = 1 the
// formula is still slightly off, about 1.0005 for a period of 0.3, so the ends are returned as
// they are.
float EaseElasticOut::ease(float t) const {
    if (t <= 0 || t >= 1)
        return t;
    const float period = _period > 0 ? _period : 0.3f;
    const float shift = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - shift) * 2 * std::numbers::pi_v<float> / period) + 1;
}

// ---- Summon shows ----

Ref<EaseSineInOut> EaseSineInOut::create(Ref<ActionInterval> action) {
    return make<EaseSineInOut>(std::move(action));
}

// Half a cosine wave, slow at both ends: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1);
}

namespace {

// Four parabolas with low points at 0, 0.75, 0.9375 and 0.984375. 7.5625 is 2.75 squared, which
// makes neighbours meet at exactly 1: at t = 1 / 2.75 both sides give 1. The constants have to
// change together.
float bounceOut(float t) {
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

} // namespace

Ref<EaseBounceInOut> EaseBounceInOut::create(Ref<ActionInterval> action) {
    return make<EaseBounceInOut>(std::move(action));
}

// The first half is bounceOut() run backwards and flipped, the second is the plain curve, each at
// half size. They meet at 0.5; t = 0.25 gives about 0.117 and t = 0.75 about 0.883.
float EaseBounceInOut::ease(float t) const {
    if (t < 0.5f)
        return (1 - bounceOut(1 - 2 * t)) * 0.5f;
    return bounceOut(2 * t - 1) * 0.5f + 0.5f;
}

} // namespace engine
