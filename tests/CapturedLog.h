// Test helper: records every log line while it lives, then puts the previous sink back, also when
// an assertion ends the test early. The one way tests read or silence the log.
#pragma once

#include "engine/Log.h"

#include <string>
#include <string_view>
#include <vector>

class CapturedLog {
public:
    CapturedLog() : CapturedLog(_own) {}
    // Records into a vector of the caller's (a fixture's member that tests read).
    explicit CapturedLog(std::vector<std::string>& into) : lines(into) {
        _previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~CapturedLog() { stop(); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Puts the previous sink back now; the lines recorded so far stay.
    void stop() {
        if (_recording)
            engine::setLogSink(std::move(_previous));
        _recording = false;
    }

    // True when some line contains `text`.
    bool contains(std::string_view text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    std::vector<std::string> _own; // before lines, which may refer to it

public:
    std::vector<std::string>& lines;

private:
    engine::LogSink _previous;
    bool _recording = true;
};
