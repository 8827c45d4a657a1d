// Scripted input for tests, testers and bug reports: a text file of device events by frame,
// played into the same entry points as SDL's events. One event a line:
//   FRAME began|moved|ended|cancelled FINGER X Y   (X, Y: pixels of the --size screen, from the top left)
//   FRAME back | FRAME background | FRAME foreground
// "#" starts a comment; a first line "# args: OPTIONS" names the options the script was made for.
// FRAME is the number of frames run before the event (0: before the first frame).
#pragma once

#include "engine/Touch.h"
#include "engine/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DeviceInput;
}

class TouchScript {
public:
    enum class Kind { Touch, Back, Background, Foreground };
    struct Event {
        int frame = 0;
        Kind kind = Kind::Touch;
        engine::TouchPhase phase = engine::TouchPhase::Began; // touches only
        int finger = 0;
        engine::Vec2 pixel;
        int line = 0; // where it stands in the file
    };

    // The whole text; nothing on the first malformed line, with error "LINE: why".
    static std::optional<TouchScript> parse(std::string_view text, std::string& error);
    // The file; error "FILE:LINE: why" (or "FILE: cannot be read").
    static std::optional<TouchScript> load(const std::string& path, std::string& error);

    // The words of the "# args:" line; empty without one.
    const std::vector<std::string>& arguments() const { return _arguments; }
    const std::vector<Event>& events() const { return _events; }
    // The frame of the last event; -1 for a script without events.
    int lastFrame() const { return _events.empty() ? -1 : _events.back().frame; }

    // Feeds every event due before frame framesRun, in file order. Call once a frame, before
    // the director's step; frames are never replayed.
    void play(int framesRun, engine::DeviceInput& input);

    // Fingers up to this number; the desktop's own inputs use the ids above (wheel pinches).
    static constexpr int kMaxFinger = 99;

private:
    std::vector<std::string> _arguments;
    std::vector<Event> _events;
    size_t _next = 0;
};
