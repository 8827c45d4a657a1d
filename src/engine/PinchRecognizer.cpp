// Pinch recognition: the first two fingers down form the gesture; their distance is compared
// with the distance when the second finger landed. Lifting either finger ends the gesture.
#include "engine/PinchRecognizer.h"

#include <cmath>

namespace engine {

namespace {

float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

Ref<PinchRecognizer> PinchRecognizer::create(Handler handler) {
    return make<PinchRecognizer>(std::move(handler));
}

PinchRecognizer::PinchRecognizer(Handler handler) : _handler(std::move(handler)) {
    setTouchEnabled(true);
    setGestureLayer(true);
}

void PinchRecognizer::touchesBegan(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        if (!_fingers[0]) {
            _fingers[0] = touch;
        } else if (!_fingers[1]) {
            _fingers[1] = touch;
            _restart();
        }
    }
}

void PinchRecognizer::touchesMoved(const std::vector<Touch*>&) {
    if (!_fingers[0] || !_fingers[1] || _reported || _startDistance <= 0)
        return;
    const Vec2 a = _fingers[0]->location();
    const Vec2 b = _fingers[1]->location();
    const float scale = distance(a, b) / _startDistance;
    if (std::fabs(scale - 1) < _threshold)
        return;
    _reported = true;
    Pinch pinch;
    pinch.kind = scale < 1 ? Pinch::Kind::Closing : Pinch::Kind::Opening;
    pinch.scale = scale;
    pinch.center = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    if (_handler)
        _handler(pinch);
}

void PinchRecognizer::touchesEnded(const std::vector<Touch*>& touches) {
    _lift(touches);
}

void PinchRecognizer::touchesCancelled(const std::vector<Touch*>& touches) {
    _lift(touches);
}

void PinchRecognizer::_lift(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        for (auto& finger : _fingers) {
            if (finger.get() == touch) {
                // Any lift ends the gesture; a finger still down waits for a new partner.
                Ref<Touch> other = _fingers[0].get() == touch ? _fingers[1] : _fingers[0];
                _fingers[0] = other;
                _fingers[1] = nullptr;
                _reported = false;
                _startDistance = 0;
                break;
            }
        }
    }
}

void PinchRecognizer::_restart() {
    _reported = false;
    _startDistance = distance(_fingers[0]->location(), _fingers[1]->location());
}

} // namespace engine
