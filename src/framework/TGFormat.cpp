// A float is mantissa × 2^shift with a 24-bit mantissa, so a million times it is a 64-bit integer
// shifted: the rounding to six decimals is exact integer work. Values printf would write with
// more than 13 integer digits, and infinities and NaN, go to printf itself.
#include "framework/TGFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kLargest = 1099511627776.0f; // 2^40: a million times it still fits 64 bits

} // namespace

size_t TGFormat::fixed6(float value, char* out) {
    if (!std::isfinite(value) || std::fabs(value) >= kLargest) {
        int written = std::snprintf(out, kFixedSize, "%f", static_cast<double>(value));
        return written > 0 ? static_cast<size_t>(written) : 0;
    }
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 31;
    int exponent = static_cast<int>((bits >> 23) & 0xffu);
    uint64_t mantissa = bits & 0x7fffffu;
    if (exponent == 0)
        exponent = 1; // subnormal
    else
        mantissa |= 0x800000u;
    const int shift = exponent - 150; // value = mantissa × 2^shift
    const uint64_t scaled = mantissa * 1000000u;
    uint64_t units = 0; // the value in millionths, rounded half to even
    if (shift >= 0) {
        units = scaled << shift;
    } else if (shift > -64) {
        const int down = -shift;
        units = scaled >> down;
        const uint64_t rest = scaled & ((uint64_t{1} << down) - 1);
        const uint64_t half = uint64_t{1} << (down - 1);
        if (rest > half || (rest == half && (units & 1u)))
            ++units;
    } // else below half a millionth (scaled < 2^44 ≤ half): 0

    char reversed[32];
    size_t count = 0;
    uint64_t whole = units / 1000000u;
    uint64_t fraction = units % 1000000u;
    for (int i = 0; i < 6; ++i) {
        reversed[count++] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    reversed[count++] = '.';
    do {
        reversed[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    size_t length = 0;
    if (negative)
        out[length++] = '-';
    while (count > 0)
        out[length++] = reversed[--count];
    out[length] = '\0';
    return length;
}
