// One input event of the autoplay player, as a device delivers it: a finger at a pixel of the
// device's screen (origin top left, y down) or the Back key. Its text is a touch-script line, so
// that a recorded run is also a touch script.
#pragma once

#include "engine/Touch.h"
#include "engine/Types.h"

#include <string>

namespace engine {
class DeviceInput;
}

struct AutoplayEvent {
    enum class Kind { Touch, Back };
    Kind kind = Kind::Touch;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    int finger = 0;
    engine::Vec2 pixel; // whole pixels, so that the recorded line plays back the same point

    // "FRAME began 0 X Y" or "FRAME back".
    std::string scriptLine(int frame) const;
    // Into the device's entry points, as the touch-script player feeds them.
    void playInto(engine::DeviceInput& input) const;
};
