// Animate: the action that plays an Animation on a sprite, frame i showing from
// i × delay to (i + 1) × delay. Its duration is fixed when it is made (frames × delay ×
// loops), so one shared Animation can be run at different speeds by different sprites.
// When it ends or is stopped it can show the sprite's original frame again; it is made to
// run inside Repeat and RepeatForever, which stop and restart it every cycle.
#pragma once

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Texture.h"
#include "engine/Types.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class Sprite;

class Animate final : public ActionInterval {
public:
    // Null (and a log line) without an animation.
    static Ref<Animate> create(Ref<Animation> animation, bool restoreOriginalFrame = true);

    Animation* animation() const { return _animation.get(); }
    bool restoresOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }

    // A target that is not a sprite is left alone.
    void start(Node* target) override;
    void stop() override;
    // Most steps stay within the frame shown: those cost a comparison of the time.
    void step(float dt) override;
    void update(float t) override;
    // stop() and start(target()) again, for a caller that keeps the target alive in between
    // (a repeat starting the next run).
    void restart();

private:
    Animate(Ref<Animation> animation, bool restoreOriginalFrame);

    // start() on a target whose sprite (or null) is known.
    void _startOn(Node* target, Sprite* sprite);
    // Shows the frame of progress t; false when there is nothing to show on.
    bool _show(float t);
    // The stretch of elapsed time, from now on, in which step() would show the same unit.
    void _keepUnit(double elapsed);

    Ref<Animation> _animation;
    // The frame shown before the start, kept as texture and rectangle so that restarting
    // every cycle allocates nothing.
    Ref<Texture> _originalTexture;
    Rect _originalRect;
    Sprite* _sprite = nullptr; // the target while running, when it is a sprite
    float _frameDelay;
    size_t _shownIndex = SIZE_MAX;
    // The time unit (frame of the run, repeats counted) last shown: most steps stay in it.
    size_t _shownUnit = SIZE_MAX;
    // Steps with an elapsed time in [_sameFrom, _sameUntil) show _shownUnit again, as long as
    // the run's length and the animation's frames and loops are still what they were.
    double _sameFrom = 0;
    double _sameUntil = -1;
    float _sameDuration = 0;
    size_t _sameUnits = 0;
    bool _restoreOriginalFrame;
    bool _hasOriginal = false;
};

} // namespace engine
