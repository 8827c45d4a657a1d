// The action bases: target retention and the timing of instant and interval actions.
#include "engine/Action.h"

#include "engine/Node.h"

#include <algorithm>

namespace engine {

Action::~Action() {
    if (_target)
        _target->release();
}

void Action::start(Node* target) {
    if (target == _target)
        return;
    if (target)
        target->retain();
    if (_target)
        _target->release();
    _target = target;
}

void Action::stop() {
    // Cleared before the release: releasing may destroy the node, which may stop us again.
    if (Node* target = std::exchange(_target, nullptr))
        target->release();
}

void ActionInstant::start(Node* target) {
    Action::start(target);
    _done = false;
}

void ActionInstant::step(float) {
    update(1);
    _done = true;
}

void ActionInterval::start(Node* target) {
    Action::start(target);
    _elapsed = 0;
}

void ActionInterval::step(float dt) {
    advance(dt);
    update(progress());
}

float ActionInterval::progress() const {
    double length = duration();
    float t = 1;
    if (length > 0 && _elapsed + kTimeTolerance < length)
        t = static_cast<float>(std::clamp(_elapsed / length, 0.0, 1.0));
    return t;
}

} // namespace engine
