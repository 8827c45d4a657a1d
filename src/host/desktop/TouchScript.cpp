// Touch scripts: parsed whole before the run starts, so that a malformed line stops the run
// before anything has happened, with the line to fix.
#include "host/desktop/TouchScript.h"

#include "engine/DeviceInput.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

constexpr std::string_view kArgsPrefix = "# args:";

// The words are views into the caller's text, not copies, and hold only as long as it does.
// Counting '\r' as a blank lets files with Windows line ends parse the same.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Succeeds only if the number takes up the whole word: "12x", an empty word and a value too large
// for int all fail.
bool wholeNumber(std::string_view text, int& out) {
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), out);
    return failure == std::errc() && end == text.data() + text.size();
}

// from_chars also accepts "inf" and "nan", hence the extra test for a finite value.
bool finiteNumber(std::string_view text, float& out) {
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), out);
    return failure == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

} // namespace

std::optional<TouchScript> TouchScript::parse(std::string_view text, std::string& error) {
    TouchScript script;
    int lineNumber = 0;
    int previousFrame = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline. npos + 1 wraps to 0, so without this case substr would
        // return the same text again and the loop would not end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank and comment lines are counted too, so that the number in an error matches the
        // file.
        ++lineNumber;
        auto fail = [&](const std::string& why) {
            error = std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        };
        // Must come before comments are stripped, since this line starts with '#' itself and would
        // be dropped.
        if (lineNumber == 1 && line.starts_with(kArgsPrefix)) {
            for (std::string_view word : words(line.substr(kArgsPrefix.size())))
                script._arguments.emplace_back(word);
            continue;
        }
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string_view> parts = words(line);
        if (parts.empty())
            continue;
        Event event;
        event.line = lineNumber;
        if (!wholeNumber(parts[0], event.frame) || event.frame < 0)
            return fail("the frame must be a whole number from 0, not '" + std::string(parts[0]) + "'");
        // Several events may share a frame, but frames may not go back: play() stops at the first
        // event not yet due, and lastFrame() reads only the last one.
        if (event.frame < previousFrame)
            return fail("frame " + std::to_string(event.frame) + " comes after frame " +
                        std::to_string(previousFrame));
        previousFrame = event.frame;
        if (parts.size() < 2)
            return fail("an event needs a kind after the frame");
        std::string_view kind = parts[1];
        if (kind == "back" || kind == "background" || kind == "foreground") {
            if (parts.size() != 2)
                return fail("'" + std::string(kind) + "' takes nothing after it");
            event.kind = kind == "back"         ? Kind::Back
                         : kind == "background" ? Kind::Background
                                                : Kind::Foreground;
            // Phase, finger and pixel keep their defaults here; play() does not read them for
            // these kinds.
            script._events.push_back(event);
            continue;
        }
        if (kind == "began")
            event.phase = engine::TouchPhase::Began;
        else if (kind == "moved")
            event.phase = engine::TouchPhase::Moved;
        else if (kind == "ended")
            event.phase = engine::TouchPhase::Ended;
        else if (kind == "cancelled")
            event.phase = engine::TouchPhase::Cancelled;
        else
            return fail("unknown event '" + std::string(kind) +
                        "' (began, moved, ended, cancelled, back, background, foreground)");
        if (parts.size() != 5)
            return fail("'" + std::string(kind) + "' wants FINGER X Y");
        if (!wholeNumber(parts[2], event.finger) || event.finger < 0 || event.finger > kMaxFinger)
            return fail("the finger must be a whole number from 0 to " + std::to_string(kMaxFinger) +
                        ", not '" + std::string(parts[2]) + "'");
        if (!finiteNumber(parts[3], event.pixel.x) || !finiteNumber(parts[4], event.pixel.y))
            return fail("X and Y must be numbers of pixels, not '" + std::string(parts[3]) + " " +
                        std::string(parts[4]) + "'");
        // The kind was never set on this path and is still the default, Touch.
        script._events.push_back(event);
    }
    return script;
}

std::optional<TouchScript> TouchScript::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Tested after the read because a file that did not open just yields empty text, which parse()
    // would accept as a script without events.
    if (!file.is_open() || file.bad()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    // The error from parse() already starts with the line number, so putting the path and a colon
    // in front gives "FILE:LINE: why".
    std::optional<TouchScript> script = parse(text, error);
    if (!script)
        error = path + ":" + error;
    return script;
}

// _next persists between calls, so each event is sent once. With events at frames 0, 3, 3 and 7,
// play(0) sends the first, play(3) the next two in file order, and play(8) would still send the
// last, as the test is "due by now" and not "due exactly now".
void TouchScript::play(int framesRun, engine::DeviceInput& input) {
    for (; _next < _events.size() && _events[_next].frame <= framesRun; ++_next) {
        const Event& event = _events[_next];
        switch (event.kind) {
        case Kind::Touch:
            input.touch(event.phase, event.finger, event.pixel);
            break;
        case Kind::Back:
            input.back();
            break;
        case Kind::Background:
            input.enterBackground();
            break;
        case Kind::Foreground:
            input.enterForeground();
            break;
        }
    }
}
