// Animation: the frames of a frame animation and how long each shows.
// The game builds an animation once per sheet with a delay of 0 and sets the delay
// each time an element runs it, so the delay is mutable.
#pragma once

#include "engine/Object.h"
#include "engine/SpriteFrame.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Animation : public Object {
public:
    static Ref<Animation> create(std::vector<Ref<SpriteFrame>> frames, float delayPerUnit = 0,
                                 int loops = 1) {
        return Ref<Animation>(new Animation(std::move(frames), delayPerUnit, loops));
    }

    const std::vector<Ref<SpriteFrame>>& frames() const { return _frames; }
    size_t frameCount() const { return _frames.size(); }
    void addFrame(Ref<SpriteFrame> frame) { _frames.push_back(std::move(frame)); }

    // Seconds each frame shows.
    float delayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    // Times the frames play within one run of the animation (at least 1).
    int loops() const { return _loops; }
    void setLoops(int loops) { _loops = loops < 1 ? 1 : loops; }
    // One run: frames × delay × loops.
    float duration() const {
        return static_cast<float>(_frames.size()) * _delayPerUnit * static_cast<float>(_loops);
    }

private:
    Animation(std::vector<Ref<SpriteFrame>> frames, float delayPerUnit, int loops)
        : _frames(std::move(frames)), _delayPerUnit(delayPerUnit) {
        setLoops(loops);
    }

    std::vector<Ref<SpriteFrame>> _frames;
    float _delayPerUnit = 0;
    int _loops = 1;
};

} // namespace engine
