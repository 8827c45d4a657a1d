// The action bases: an action changes a node over time while the action manager steps it.
// Derive timed actions from ActionInterval and implement update(t) for t in 0..1;
// start(target) captures the starting state, stop() lets go of the target.
#pragma once

#include "engine/Object.h"

namespace engine {

class Node;

class Action : public Object {
public:
    static constexpr int kInvalidTag = -1;

    // Begins on target; the action retains it until stop().
    virtual void start(Node* target);
    // Ends the action (done or stopped early); releases the target.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t (0 start, 1 end).
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;

    Node* target() const { return _target; }
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    // Never done (isDone() is always false): the action manager need not ask after each step.
    bool endless() const { return _endless; }

protected:
    ~Action() override;

    bool _endless = false;

private:
    Node* _target = nullptr; // retained while running
    int _tag = kInvalidTag;
};

// An action with a known length in seconds.
class FiniteTimeAction : public Action {
public:
    float duration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    explicit FiniteTimeAction(float duration) : _duration(duration) {}

private:
    float _duration;
};

// Done at once: one update(1) on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool _done = false;
};

// Runs for duration() seconds, calling update(elapsed / duration) every step.
// Elapsed time is kept in double and ends within a tiny tolerance, so a 1 s action
// driven by 1/60 s frames finishes on the 60th step.
class ActionInterval : public FiniteTimeAction {
public:
    static constexpr double kTimeTolerance = 1e-5;

    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _elapsed + kTimeTolerance >= duration(); }
    float elapsed() const { return static_cast<float>(_elapsed); }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

    // step() in two halves, for a subclass that can tell from the time alone that a step would
    // change nothing: the time is added the same way, and progress() is the t step() passes on.
    void advance(float dt) { _elapsed += dt; }
    float progress() const;
    double exactElapsed() const { return _elapsed; }

private:
    double _elapsed = 0;
};

} // namespace engine
