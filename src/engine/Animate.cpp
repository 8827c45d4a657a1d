// Animate: frame selection from the action's progress and the restoring of the original frame.
#include "engine/Animate.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <limits>

namespace engine {

Ref<Animate> Animate::create(Ref<Animation> animation, bool restoreOriginalFrame) {
    if (!animation) {
        log("Animate: no animation");
        return nullptr;
    }
    return Ref<Animate>(new Animate(std::move(animation), restoreOriginalFrame));
}

Animate::Animate(Ref<Animation> animation, bool restoreOriginalFrame)
    : ActionInterval(animation->duration()), _animation(std::move(animation)),
      _frameDelay(_animation->delayPerUnit()), _restoreOriginalFrame(restoreOriginalFrame) {}

void Animate::start(Node* target) {
    // Looked up once a run rather than on every step.
    _startOn(target, dynamic_cast<Sprite*>(target));
}

void Animate::restart() {
    Node* target = this->target();
    Sprite* sprite = _sprite;
    stop();
    _startOn(target, sprite);
}

void Animate::_startOn(Node* target, Sprite* sprite) {
    ActionInterval::start(target);
    _shownIndex = SIZE_MAX;
    _shownUnit = SIZE_MAX;
    _sameUntil = -1;
    _hasOriginal = false;
    _sprite = sprite;
    if (sprite) {
        _originalTexture = sprite->texture();
        _originalRect = sprite->textureRect();
        _hasOriginal = true;
        // The first frame shows at once: a RepeatForever restarting us never flashes the original.
        update(0);
    }
}

void Animate::stop() {
    if (_restoreOriginalFrame && _hasOriginal && _sprite) {
        _sprite->setTexture(_originalTexture);
        _sprite->setTextureRect(_originalRect);
    }
    _sprite = nullptr;
    _hasOriginal = false;
    _originalTexture = nullptr;
    ActionInterval::stop();
}

void Animate::step(float dt) {
    advance(dt);
    const double elapsed = exactElapsed();
    if (elapsed >= _sameFrom && elapsed < _sameUntil && duration() == _sameDuration &&
        _animation->frameCount() * static_cast<size_t>(_animation->loops()) == _sameUnits)
        return;
    if (_show(progress()))
        _keepUnit(elapsed);
    else
        _sameUntil = -1;
}

void Animate::update(float t) {
    // Progress from outside (a sequence, a repeat) is not the elapsed time of our own steps.
    _sameUntil = -1;
    _show(t);
}

// The unit is a non-decreasing function of the elapsed time (each rounding in step() and _show()
// is monotonic), so from the time it was found until just before the next unit's boundary it
// stays the same. The boundary is taken a millionth early: the progress passes through a float,
// which moves it by at most 2^-24 of the time.
void Animate::_keepUnit(double elapsed) {
    const size_t units = _animation->frameCount() * static_cast<size_t>(_animation->loops());
    const double length = duration();
    _sameFrom = elapsed;
    _sameDuration = duration();
    _sameUnits = units;
    constexpr double kEarly = 1e-6;
    if (_shownUnit + 1 >= units || _frameDelay <= 0) {
        _sameUntil = std::numeric_limits<double>::infinity();
        return;
    }
    if (length <= 0) {
        _sameUntil = -1;
        return;
    }
    const double next = static_cast<double>(_shownUnit + 1) * static_cast<double>(_frameDelay);
    // Also short of the end, where the progress becomes 1 and shows the last unit.
    _sameUntil = std::min(next - next * kEarly, length - length * kEarly) - kTimeTolerance;
}

bool Animate::_show(float t) {
    Sprite* sprite = _sprite;
    const auto& frames = _animation->frames();
    if (!sprite || frames.empty())
        return false;
    const size_t count = frames.size();
    const size_t units = count * static_cast<size_t>(_animation->loops());
    // Frame boundaries are found in time with the action's own tolerance, so that 1/60 s
    // steps switch frames on the step that reaches i × delay, not one step late.
    size_t unit = units - 1;
    if (_frameDelay > 0 && t < 1) {
        // Never negative, so the conversion is the floor (without a library call every step).
        const double time = static_cast<double>(std::max(t, 0.0f)) * duration() + kTimeTolerance;
        unit = std::min(units - 1, static_cast<size_t>(time / _frameDelay));
    }
    // The same unit shows the same frame: no division by the frame count.
    if (unit == _shownUnit)
        return true;
    _shownUnit = unit;
    const size_t index = unit % count;
    if (index == _shownIndex)
        return true;
    _shownIndex = index;
    sprite->setDisplayFrame(*frames[index]);
    return true;
}

} // namespace engine
