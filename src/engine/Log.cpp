#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace engine {
namespace {

LogSink& currentSink() {
    static LogSink sink = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    return sink;
}

// One line buffer reused from line to line, so a line that fits what an earlier one grew it to
// allocates nothing (logging sits on per-hit paths). A sink that logs gets a buffer of its own.
thread_local std::string reused;
thread_local int depth = 0;

void write(std::string& line) {
    if (currentSink()) {
        ++depth;
        currentSink()(line);
        --depth;
    }
}

} // namespace

void log(const char* format, ...) {
    std::string nested;
    std::string& line = depth == 0 ? reused : nested;
    char small[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        line.assign(format);
    } else if (static_cast<size_t>(length) < sizeof small) {
        line.assign(small, static_cast<size_t>(length));
    } else {
        line.resize(static_cast<size_t>(length));
        std::vsnprintf(line.data(), line.size() + 1, format, copy);
    }
    va_end(copy);
    write(line);
}

void logLine(std::string_view text) {
    std::string nested;
    std::string& line = depth == 0 ? reused : nested;
    line.assign(text);
    write(line);
}

LogSink setLogSink(LogSink sink) {
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace engine
