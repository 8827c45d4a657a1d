#include "engine/LogDestination.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FENCELINE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FENCELINE_SANITIZED 1
#endif
#ifdef FENCELINE_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace engine {

namespace {

// The destination whose pending lines a crash writes out (one at a time: the program's own).
LogDestination* crashing = nullptr;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction previousActions[sizeof kFatalSignals / sizeof kFatalSignals[0]];

// write(2) until all is out or the file refuses: safe in a signal handler.
void writeAll(int descriptor, const char* bytes, size_t size) {
    size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(descriptor, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += static_cast<size_t>(n);
    }
}

} // namespace

LogDestination::LogDestination(const std::string& path, bool alsoStandardError)
    : _path(path), _toStandardError(alsoStandardError || path == "-") {
    if (!path.empty() && path != "-") {
        // One run's log: the previous run's is replaced, so the file never grows without end.
        _file = std::fopen(path.c_str(), "w");
        if (!_file)
            std::fprintf(stderr, "cannot write the log file %s: %s\n", path.c_str(), std::strerror(errno));
        else
            _descriptor = fileno(_file);
    }
    _previous = setLogSink([this](const std::string& line) { _write(line); });
    if (_file && !crashing) {
        crashing = this;
        for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
            struct sigaction action {};
            action.sa_handler = _writePendingOnCrash;
            sigemptyset(&action.sa_mask);
            sigaction(kFatalSignals[i], &action, &previousActions[i]);
        }
#ifdef FENCELINE_SANITIZED
        // A sanitizer's report ends the program without a signal.
        __sanitizer_set_death_callback([] {
            if (crashing)
                _writePendingOnCrash(0);
        });
#endif
    }
}

LogDestination::~LogDestination() {
    setLogSink(std::move(_previous));
    flush();
    if (crashing == this) {
        for (size_t i = 0; i < std::size(kFatalSignals); ++i)
            sigaction(kFatalSignals[i], &previousActions[i], nullptr);
#ifdef FENCELINE_SANITIZED
        __sanitizer_set_death_callback(nullptr);
#endif
        crashing = nullptr;
    }
    if (_file)
        std::fclose(_file);
}

void LogDestination::flush() {
    if (_descriptor >= 0)
        writeAll(_descriptor, _pending.data(), _pendingSize);
    _pendingSize = 0;
}

// Only what is safe in a signal handler: write(2) of the block as far as it is filled. Then the
// previous action is put back and the signal raised again into it: the crash goes on as it
// would have.
void LogDestination::_writePendingOnCrash(int signal) {
    LogDestination* destination = crashing;
    if (destination)
        destination->flush();
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        if (kFatalSignals[i] == signal) {
            sigaction(signal, &previousActions[i], nullptr);
            raise(signal);
        }
    }
}

void LogDestination::_write(const std::string& line) {
    if (_descriptor >= 0) {
        const size_t needed = line.size() + 1;
        if (_pendingSize + needed > _pending.size())
            flush();
        if (needed > _pending.size()) {
            // A line longer than the block goes out on its own.
            writeAll(_descriptor, line.data(), line.size());
            writeAll(_descriptor, "\n", 1);
        } else {
            std::memcpy(_pending.data() + _pendingSize, line.data(), line.size());
            _pending[_pendingSize + line.size()] = '\n';
            _pendingSize += needed; // last: a crash sees only whole lines
        }
    }
    if (_toStandardError) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    _recent[_recentNext].assign(line);
    _recentNext = (_recentNext + 1) % kRecentLines;
    if (_recentCount < kRecentLines)
        ++_recentCount;
}

void LogDestination::showRecentOnStandardError(const char* program) {
    flush();
    size_t first = (_recentNext + kRecentLines - _recentCount) % kRecentLines;
    for (size_t i = 0; i < _recentCount; ++i)
        std::fprintf(stderr, "%s: %s\n", program, _recent[(first + i) % kRecentLines].c_str());
    _recentCount = 0;
    if (_file)
        std::fprintf(stderr, "%s: the whole log is in %s\n", program, _path.c_str());
}

} // namespace engine
