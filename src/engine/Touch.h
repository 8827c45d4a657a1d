// One finger on the screen, as layers receive it. Locations are in design space (y up).
// The director owns the live touches; the game may retain one to read it later.
#pragma once

#include "engine/Object.h"
#include "engine/Types.h"

namespace engine {

class Touch : public Object {
public:
    Touch(int id, Vec2 location) : _id(id), _location(location), _previous(location), _start(location) {}

    int id() const { return _id; }
    Vec2 location() const { return _location; }
    Vec2 previousLocation() const { return _previous; }
    Vec2 startLocation() const { return _start; }

    // A new position: the current one becomes the previous one.
    void moveTo(Vec2 location) {
        _previous = _location;
        _location = location;
    }

    // Stamped by the game: 0 began, 1 moved, 2 ended, 3 cancelled.
    int phase = 0;

private:
    int _id;
    Vec2 _location;
    Vec2 _previous;
    Vec2 _start;
};

} // namespace engine
