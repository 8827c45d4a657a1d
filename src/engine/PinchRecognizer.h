// A two-finger pinch gesture recogniser that a scene adds as a child (the battle zooms with it).
// Platform backends recognise the gesture and report it with dispatch(); every recogniser that is
// on a running scene then calls its handler with the pinch's direction and scale.
#pragma once

#include "engine/Node.h"

#include <functional>
#include <vector>

namespace engine {

class PinchRecognizer : public Node {
public:
    enum class Direction { Closing, Opening };
    using Handler = std::function<void(PinchRecognizer& pinch)>;

    static Ref<PinchRecognizer> create(Handler handler);
    ~PinchRecognizer() override;

    // Of the pinch being reported: closing when the fingers came together (scale below 1).
    Direction direction() const { return _scale < 1 ? Direction::Closing : Direction::Opening; }
    // Distance between the fingers at recognition over their distance at the start.
    float scale() const { return _scale; }

    // Backends: a pinch was recognised. Reaches every recogniser between its onEnter and onExit.
    static void dispatch(float scale);

    void onEnter() override;
    void onExit() override;

private:
    explicit PinchRecognizer(Handler handler) : _handler(std::move(handler)) {}
    void _unlist();

    Handler _handler;
    float _scale = 1;
    bool _listed = false;
};

} // namespace engine
