// The platform log: printf-style lines without levels.
// Every line goes to the current sink; tests install one that records.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(const std::string& line)>;

// Formats and writes one line.
[[gnu::format(printf, 1, 2)]] void log(const char* format, ...);
// Writes one line put together already: the same as log("%s", ...) without the formatting.
void logLine(std::string_view line);

// Replaces the sink (the default writes to standard error); returns the previous one.
LogSink setLogSink(LogSink sink);

} // namespace engine
