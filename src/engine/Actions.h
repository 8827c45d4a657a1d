// The concrete actions: sequences, repeats, delays, call-backs, tweens of position, scale,
// rotation, opacity and tint, and easing wrappers. Create them with their static create().
#pragma once

#include "engine/Action.h"
#include "engine/Types.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

class Animate;

// Runs its actions one after the other; instants fire when the time reaches them.
class Sequence : public ActionInterval {
public:
    static Ref<Sequence> create(std::initializer_list<Ref<FiniteTimeAction>> actions);
    static Ref<Sequence> create(std::vector<Ref<FiniteTimeAction>> actions);

    void start(Node* target) override;
    void stop() override;
    void update(float t) override;

    explicit Sequence(std::vector<Ref<FiniteTimeAction>> actions);

private:
    std::vector<Ref<FiniteTimeAction>> _actions;
    std::vector<float> _ends; // cumulative end time of each action
    size_t _current = 0;      // the action that runs now
    bool _currentStarted = false;
};

// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Ref<Repeat> create(Ref<FiniteTimeAction> action, unsigned times);

    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    FiniteTimeAction* inner() const { return _inner.get(); }

    Repeat(Ref<FiniteTimeAction> action, unsigned times);

private:
    Ref<FiniteTimeAction> _inner;
    unsigned _times;
    unsigned _completed = 0;
    bool _innerRunning = false;
};

// Runs an action again and again; the time left over at each end carries into the next run.
class RepeatForever : public Action {
public:
    static Ref<RepeatForever> create(Ref<ActionInterval> action);

    void start(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }
    ActionInterval* inner() const { return _inner.get(); }

    explicit RepeatForever(Ref<ActionInterval> action);

private:
    Ref<ActionInterval> _inner;
    // The inner action when it is a frame animation (nearly always): stepped without a virtual
    // call, and started again without looking up its sprite.
    Animate* _animate;
};

class DelayTime : public ActionInterval {
public:
    static Ref<DelayTime> create(float duration);
    void update(float) override {}
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

class CallFunc : public ActionInstant {
public:
    static Ref<CallFunc> create(std::function<void()> function);
    void update(float t) override;
    explicit CallFunc(std::function<void()> function) : _function(std::move(function)) {}

private:
    std::function<void()> _function;
};

class Show : public ActionInstant {
public:
    static Ref<Show> create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Ref<Hide> create();
    void update(float t) override;
};

// Removes the target from its parent, with cleanup.
class RemoveSelf : public ActionInstant {
public:
    static Ref<RemoveSelf> create();
    void update(float t) override;
};

class MoveTo : public ActionInterval {
public:
    static Ref<MoveTo> create(float duration, Vec2 position);
    void start(Node* target) override;
    void update(float t) override;
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), _end(position) {}

protected:
    Vec2 _start;
    Vec2 _end;
};

class MoveBy : public MoveTo {
public:
    static Ref<MoveBy> create(float duration, Vec2 delta);
    void start(Node* target) override;
    MoveBy(float duration, Vec2 delta) : MoveTo(duration, {}), _delta(delta) {}

private:
    Vec2 _delta;
};

class ScaleTo : public ActionInterval {
public:
    static Ref<ScaleTo> create(float duration, float scale);
    static Ref<ScaleTo> create(float duration, float scaleX, float scaleY);
    void start(Node* target) override;
    void update(float t) override;
    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), _endX(scaleX), _endY(scaleY) {}

private:
    float _startX = 1, _startY = 1, _endX, _endY;
};

class RotateTo : public ActionInterval {
public:
    // Turns the short way round to the angle (degrees, clockwise).
    static Ref<RotateTo> create(float duration, float degrees);
    void start(Node* target) override;
    void update(float t) override;
    RotateTo(float duration, float degrees) : ActionInterval(duration), _end(degrees) {}

private:
    float _start = 0, _delta = 0, _end;
};

class RotateBy : public ActionInterval {
public:
    static Ref<RotateBy> create(float duration, float degrees);
    void start(Node* target) override;
    void update(float t) override;
    RotateBy(float duration, float degrees) : ActionInterval(duration), _delta(degrees) {}

private:
    float _start = 0, _delta;
};

class FadeTo : public ActionInterval {
public:
    static Ref<FadeTo> create(float duration, uint8_t opacity);
    void start(Node* target) override;
    void update(float t) override;
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), _end(opacity) {}

private:
    uint8_t _start = 255, _end;
};

class FadeIn : public FadeTo {
public:
    static Ref<FadeIn> create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

class FadeOut : public FadeTo {
public:
    static Ref<FadeOut> create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo : public ActionInterval {
public:
    static Ref<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void start(Node* target) override;
    void update(float t) override;
    TintTo(float duration, Color3 color) : ActionInterval(duration), _end(color) {}

private:
    Color3 _start, _end;
};

// Base of the easing wrappers: runs the inner action with eased progress.
class ActionEase : public ActionInterval {
public:
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* inner() const { return _inner.get(); }
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(Ref<ActionInterval> action);

private:
    Ref<ActionInterval> _inner;
};

// t^rate.
class EaseIn : public ActionEase {
public:
    static Ref<EaseIn> create(Ref<ActionInterval> action, float rate);
    float ease(float t) const override;
    EaseIn(Ref<ActionInterval> action, float rate) : ActionEase(std::move(action)), _rate(rate) {}

private:
    float _rate;
};

// t^(1/rate).
class EaseOut : public ActionEase {
public:
    static Ref<EaseOut> create(Ref<ActionInterval> action, float rate);
    float ease(float t) const override;
    EaseOut(Ref<ActionInterval> action, float rate) : ActionEase(std::move(action)), _rate(rate) {}

private:
    float _rate;
};

// Eases in over the first half and out over the second.
class EaseInOut : public ActionEase {
public:
    static Ref<EaseInOut> create(Ref<ActionInterval> action, float rate);
    float ease(float t) const override;
    EaseInOut(Ref<ActionInterval> action, float rate) : ActionEase(std::move(action)), _rate(rate) {}

private:
    float _rate;
};

class EaseSineIn : public ActionEase {
public:
    static Ref<EaseSineIn> create(Ref<ActionInterval> action);
    float ease(float t) const override;
    explicit EaseSineIn(Ref<ActionInterval> action) : ActionEase(std::move(action)) {}
};

class EaseSineOut : public ActionEase {
public:
    static Ref<EaseSineOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
    explicit EaseSineOut(Ref<ActionInterval> action) : ActionEase(std::move(action)) {}
};

// Overshoots the end a little and comes back.
class EaseBackOut : public ActionEase {
public:
    static Ref<EaseBackOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
    explicit EaseBackOut(Ref<ActionInterval> action) : ActionEase(std::move(action)) {}
};

// Springs past the end and settles; period in units of the action's length.
class EaseElasticOut : public ActionEase {
public:
    static Ref<EaseElasticOut> create(Ref<ActionInterval> action, float period = 0.3f);
    float ease(float t) const override;
    EaseElasticOut(Ref<ActionInterval> action, float period)
        : ActionEase(std::move(action)), _period(period) {}

private:
    float _period;
};

// ---- Summon shows: the easings their tweens use ----

class EaseSineInOut : public ActionEase {
public:
    static Ref<EaseSineInOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
    explicit EaseSineInOut(Ref<ActionInterval> action) : ActionEase(std::move(action)) {}
};

// Bounces into the middle and out of it again.
class EaseBounceInOut : public ActionEase {
public:
    static Ref<EaseBounceInOut> create(Ref<ActionInterval> action);
    float ease(float t) const override;
    explicit EaseBounceInOut(Ref<ActionInterval> action) : ActionEase(std::move(action)) {}
};

} // namespace engine
