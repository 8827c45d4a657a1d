// Where a program's log lines go: a log file, standard error, or both. A program stays quiet on a
// terminal by default; the lines it held back are shown when it fails, so a failure still explains
// itself without the file.
#pragma once

#include "engine/Log.h"

#include <cstdio>
#include <deque>
#include <string>

namespace engine {

class LogDestination {
public:
    // path: the log file ("" none, "-" standard error); alsoStandardError copies every line there.
    // A file that cannot be opened is reported once on standard error and the lines are held only.
    LogDestination(const std::string& path, bool alsoStandardError);
    // Puts the previous sink back and closes the file.
    ~LogDestination();
    LogDestination(const LogDestination&) = delete;
    LogDestination& operator=(const LogDestination&) = delete;

    // For a failing exit: the last lines not already shown on standard error go there, with the
    // log file's name.
    void showRecentOnStandardError(const char* program);
    const std::string& path() const { return _path; }

private:
    void _write(const std::string& line);

    static constexpr size_t kRecentLines = 20;
    std::string _path;
    std::FILE* _file = nullptr;
    bool _toStandardError = false;
    std::deque<std::string> _recent;
    LogSink _previous;
};

} // namespace engine
