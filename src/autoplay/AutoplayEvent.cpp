/*
 * Carries one recorded input event either into a line of text or into a call on the device input.
 * Both paths branch on the same kind, so phase, finger and pixel are read for a touch alone.
 */
#include "autoplay/AutoplayEvent.h"

#include "engine/DeviceInput.h"

#include <cstdio>

namespace {

const char* phaseWord(engine::TouchPhase phase) {
    switch (phase) {
    case engine::TouchPhase::Began:
        return "began";
    case engine::TouchPhase::Moved:
        return "moved";
    case engine::TouchPhase::Ended:
        return "ended";
    case engine::TouchPhase::Cancelled:
        return "cancelled";
    }
    return "cancelled";
}

} // namespace

std::string AutoplayEvent::scriptLine(int frame) const {
    // Four ints of at most 11 characters, the longest word of 9, four spaces and the terminator
    // come to 58 bytes, so no line is cut short.
    char line[96];
    if (kind == Kind::Back)
        std::snprintf(line, sizeof line, "%d back", frame);
    else
        std::snprintf(line, sizeof line, "%d %s %d %d %d", frame, phaseWord(phase), finger,
                      static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    return line;
}

void AutoplayEvent::playInto(engine::DeviceInput& input) const {
    if (kind == Kind::Back)
        input.back();
    else
        input.touch(phase, finger, pixel);
}
