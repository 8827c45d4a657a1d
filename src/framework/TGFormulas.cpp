// The 48-bit generator and the formulas of TGFormulas.
#include "framework/TGFormulas.h"

#include <cmath>

namespace {

constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xB;
constexpr uint64_t kMask = (1ULL << 48) - 1;
constexpr uint64_t kSeedLow = 0x330E;

} // namespace

// The state an unseeded drand48 family generator starts from.
uint64_t TGFormulas::_state = 0x1234ABCD330EULL;
bool TGFormulas::_seedFixed = false;

// Only the low 32 bits count, so seeds that differ by a multiple of 2^32 give the same run; seed 1
// makes the state 0x1330E.
void TGFormulas::seed(uint64_t seed) {
    _state = ((seed & 0xFFFFFFFFULL) << 16) | kSeedLow;
}

void TGFormulas::seedFromClock(int64_t wallSeconds) {
    if (!_seedFixed)
        seed(static_cast<uint64_t>(wallSeconds));
}

void TGFormulas::fixSeed(uint64_t seed) {
    _seedFixed = true;
    // Qualified because the parameter hides the method of the same name.
    TGFormulas::seed(seed);
}

uint32_t TGFormulas::_next() {
    // The product may wrap at 64 bits without harm: the mask keeps only the low 48, which wrapping
    // leaves exact. The shift by 17 then leaves the top 31 bits.
    _state = (kMultiplier * _state + kIncrement) & kMask;
    return static_cast<uint32_t>(_state >> 17);
}

double TGFormulas::randomDouble() {
    return _next() * (1.0 / 2147483648.0);
}

int TGFormulas::randomNumberWithMax(int max, int min) {
    // For max 3 and min 1 the draw is scaled to [0, 2): below 0.5 gives 1, from 0.5 up to 1.5
    // gives 2, the rest 3.
    return static_cast<int>(std::round(randomDouble() * (max - min)) + min);
}

bool TGFormulas::rectangleContainsPoint(const TGPoint& p, const engine::Rect& r) {
    return r.origin.x <= p.x && p.x <= r.origin.x + r.size.width && r.origin.y <= p.y &&
           p.y <= r.origin.y + r.size.height;
}

double TGFormulas::getAngleBetweenPoint(const TGPoint& a, const TGPoint& b) {
    return TGPointMath::pointGetAngleBetween(a, b);
}

int TGFormulas::getDistBetweenPoints2D(const TGPoint& a, const TGPoint& b) {
    // Widened before subtracting; z counts too, so (0, 0, 0) to (1, 2, 2) is 3.
    double dx = static_cast<double>(b.x) - a.x;
    double dy = static_cast<double>(b.y) - a.y;
    double dz = static_cast<double>(b.z) - a.z;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy + dz * dz));
}
