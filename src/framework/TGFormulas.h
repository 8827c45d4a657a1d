// TGFormulas: the game's one random generator and the distance and containment formulas.
// Every random draw of the game goes through here, so seeding it once (a test, the headless runner's
// --seed) makes a whole run repeat exactly. The generator is a 48-bit linear congruential one of the
// drand48 family, written here so that it behaves the same on every platform.
#pragma once

#include "engine/Types.h"
#include "framework/TGGeometry.h"

#include <cstdint>

class TGFormulas {
public:
    TGFormulas() = delete;

    // srand48-style seeding: the low 32 bits of seed become the high 32 bits of the state.
    static void seed(uint64_t seed);
    // The loading scene's seeding from the wall clock; ignored once a seed has been fixed.
    static void seedFromClock(int64_t wallSeconds);
    // Seeds and keeps the seed: later seedFromClock calls change nothing (tests, --seed runs).
    static void fixSeed(uint64_t seed);
    // Uniform in [0, 1): the generator's 31-bit non-negative output × 2^-31.
    static double randomDouble();
    // An integer from min to max inclusive; the two ends come up half as often as the others.
    static int randomNumberWithMax(int max, int min);
    // Edges included.
    static bool rectangleContainsPoint(const TGPoint& p, const engine::Rect& r);
    static double getAngleBetweenPoint(const TGPoint& a, const TGPoint& b);
    // 3D distance in double precision, truncated towards zero.
    static int getDistBetweenPoints2D(const TGPoint& a, const TGPoint& b);

private:
    // The next 31-bit output (lrand48's).
    static uint32_t _next();

    static uint64_t _state;
    static bool _seedFixed;
};
