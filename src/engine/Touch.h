// One finger on the screen, as layers receive it. Locations are in design space (y up).
// The director owns the live touches; the game may retain one to read it later.
#pragma once

#include "engine/Object.h"
#include "engine/Types.h"

namespace engine {

// What happened to a touch in one delivery; the only phase vocabulary from the host to the game.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Ids from here up belong to fingers a host plays to draw a gesture it has no fingers for (the
// desktop's ctrl + wheel pinch). The director hands them to gesture layers only
// (Layer::isGestureLayer()), so the game never takes them for a tap.
constexpr int kPlayedTouchIdFirst = 1000;

class Touch : public Object {
public:
    Touch(int id, Vec2 location) : _id(id), _location(location), _previous(location), _start(location) {}

    int id() const { return _id; }
    Vec2 location() const { return _location; }
    Vec2 previousLocation() const { return _previous; }
    Vec2 startLocation() const { return _start; }

    // The same positions with y downwards from the top of the window, as views measure them.
    Vec2 locationInView() const { return _toView(_location); }
    Vec2 previousLocationInView() const { return _toView(_previous); }
    Vec2 startLocationInView() const { return _toView(_start); }
    // The window height the view positions are measured against (the director sets it).
    void setViewHeight(float height) { _viewHeight = height; }

    // A new position: the current one becomes the previous one.
    void moveTo(Vec2 location) {
        _previous = _location;
        _location = location;
    }

    // Stamped by the director on every delivery.
    TouchPhase phase = TouchPhase::Began;

private:
    Vec2 _toView(Vec2 p) const { return {p.x, _viewHeight - p.y}; }

    int _id;
    Vec2 _location;
    Vec2 _previous;
    Vec2 _start;
    float _viewHeight = 0;
};

} // namespace engine
