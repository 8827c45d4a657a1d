// PinchRecognizer: a layer that watches two-finger gestures and reports each recognised pinch
// once, as closing (fingers together) or opening. Add it as a child of a scene's layer; it
// sees the same touches as the other layers and takes none away from them.
#pragma once

#include "engine/Layer.h"

#include <functional>

namespace engine {

struct Pinch {
    enum class Kind { Closing, Opening };
    Kind kind = Kind::Closing;
    // Finger distance now / at the start of the gesture.
    float scale = 1;
    // Midpoint of the two fingers, design coordinates.
    Vec2 center;
};

class PinchRecognizer : public Layer {
public:
    using Handler = std::function<void(const Pinch& pinch)>;

    static Ref<PinchRecognizer> create(Handler handler);
    explicit PinchRecognizer(Handler handler);

    // The change of finger distance, as a fraction, that makes a pinch (0.15 by default).
    void setThreshold(float fraction) { _threshold = fraction; }
    float threshold() const { return _threshold; }

    void touchesBegan(const std::vector<Touch*>& touches) override;
    void touchesMoved(const std::vector<Touch*>& touches) override;
    void touchesEnded(const std::vector<Touch*>& touches) override;
    void touchesCancelled(const std::vector<Touch*>& touches) override;

private:
    void _lift(const std::vector<Touch*>& touches);
    void _restart();

    Handler _handler;
    float _threshold = 0.15f;
    Ref<Touch> _fingers[2];
    float _startDistance = 0;
    bool _reported = false; // one report per gesture
};

} // namespace engine
