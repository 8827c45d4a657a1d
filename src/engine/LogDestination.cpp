#include "engine/LogDestination.h"

#include <cerrno>
#include <cstring>

namespace engine {

LogDestination::LogDestination(const std::string& path, bool alsoStandardError)
    : _path(path), _toStandardError(alsoStandardError || path == "-") {
    if (!path.empty() && path != "-") {
        // One run's log: the previous run's is replaced, so the file never grows without end.
        _file = std::fopen(path.c_str(), "w");
        if (!_file)
            std::fprintf(stderr, "cannot write the log file %s: %s\n", path.c_str(), std::strerror(errno));
    }
    _previous = setLogSink([this](const std::string& line) { _write(line); });
}

LogDestination::~LogDestination() {
    setLogSink(std::move(_previous));
    if (_file)
        std::fclose(_file);
}

void LogDestination::_write(const std::string& line) {
    if (_file) {
        std::fprintf(_file, "%s\n", line.c_str());
        std::fflush(_file); // a crash must not lose the lines before it
    }
    if (_toStandardError) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    _recent.push_back(line);
    if (_recent.size() > kRecentLines)
        _recent.pop_front();
}

void LogDestination::showRecentOnStandardError(const char* program) {
    for (const std::string& line : _recent)
        std::fprintf(stderr, "%s: %s\n", program, line.c_str());
    _recent.clear();
    if (_file)
        std::fprintf(stderr, "%s: the whole log is in %s\n", program, _path.c_str());
}

} // namespace engine
