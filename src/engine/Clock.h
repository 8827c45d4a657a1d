// Time for the game: a monotonic clock for durations and the wall clock for seeding.
// SystemClock reads the machine; ManualClock only moves when a test or the headless runner says so.
#pragma once

#include "engine/Object.h"

#include <cstdint>

namespace engine {

class Clock : public Object {
public:
    // Monotonic seconds from an arbitrary origin; never goes backwards.
    virtual double now() const = 0;
    // Whole seconds since 1970-01-01 UTC, as the C library's time() gives them.
    virtual int64_t wallSeconds() const = 0;
};

class SystemClock : public Clock {
public:
    double now() const override;
    int64_t wallSeconds() const override;
};

// Starts at 0 (and at wall second 0 unless set); both advance together.
class ManualClock : public Clock {
public:
    double now() const override { return _now; }
    int64_t wallSeconds() const override;

    // Negative steps are ignored: the clock is monotonic.
    void advance(double seconds);
    void setWallSeconds(int64_t seconds);

private:
    double _now = 0.0;
    double _wallOrigin = 0.0;
};

} // namespace engine
