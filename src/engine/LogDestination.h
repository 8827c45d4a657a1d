// Where a program's log lines go: a log file, standard error, or both. A program stays quiet on a
// terminal by default; the lines it held back are shown when it fails, so a failure still explains
// itself without the file.
// The file is written in blocks, not a system call a line (a battle logs tens of thousands of
// lines): what is pending is written when the block fills, when the destination closes, when the
// program fails and when it crashes (a fatal signal writes it out before the signal goes on).
#pragma once

#include "engine/Log.h"

#include <array>
#include <cstdio>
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
    // Writes the pending lines into the file.
    void flush();

private:
    void _write(const std::string& line);
    static void _writePendingOnCrash(int signal);

    static constexpr size_t kRecentLines = 20;
    static constexpr size_t kBlock = 32 * 1024;
    std::string _path;
    std::FILE* _file = nullptr;
    int _descriptor = -1;
    bool _toStandardError = false;
    // A fixed block, so that a crash in the middle of a line finds it whole up to _pendingSize.
    std::array<char, kBlock> _pending;
    size_t _pendingSize = 0;
    // The last lines, in a ring whose strings keep their storage (no allocation once grown).
    std::array<std::string, kRecentLines> _recent;
    size_t _recentNext = 0;
    size_t _recentCount = 0;
    LogSink _previous;
};

} // namespace engine
