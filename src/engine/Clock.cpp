// The system clock and the manual clock.
#include "engine/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

// Durations come from the steady clock and calendar time from the system clock, while the manual
// clock derives wall time from an origin plus its own seconds.
double SystemClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::wallSeconds() const {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

int64_t ManualClock::wallSeconds() const {
    return static_cast<int64_t>(std::floor(_wallOrigin + _now));
}

void ManualClock::advance(double seconds) {
    if (seconds > 0.0)
        _now += seconds;
}

void ManualClock::setWallSeconds(int64_t seconds) {
    // Set to 100 when _now is 5, the origin becomes 95, so wallSeconds() gives 100 at once.
    _wallOrigin = static_cast<double>(seconds) - _now;
}

} // namespace engine
