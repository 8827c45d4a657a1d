// The "%f" text without printf: every float of a wide sweep, the halfway cases and the ends of
// the range give exactly what printf gives.
#include "framework/TGFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string printed(float value) {
    char text[TGFormat::kFixedSize];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

std::string formatted(float value) {
    char text[TGFormat::kFixedSize];
    size_t length = TGFormat::fixed6(value, text);
    EXPECT_EQ(length, std::strlen(text));
    return text;
}

float fromBits(uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

TEST(TGFormatTest, WritesWhatPrintfWritesForTheCasesThatMatter) {
    const float cases[] = {
        0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 123.456f, 99.9999995f, 999999.9f, 0.0000005f, -0.0000004f,
        // Exactly halfway between two millionths (odd 128ths): to the even one.
        1.0f / 128, 3.0f / 128, -5.0f / 128, 1001.0f / 128, 1.0f / 1024 / 1024,
        // The smallest and the subnormal ones, and the ends of the exact range and past them.
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 1099511627775.0f,
        1099511627776.0f, -1099511627776.0f, std::numeric_limits<float>::max(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN()};
    for (float value : cases)
        EXPECT_EQ(formatted(value), printed(value)) << "bits " << std::hex << [&] {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            return bits;
        }();
}

// Every 7919th bit pattern of both signs, from the smallest subnormals up to and past 2^40.
TEST(TGFormatTest, AgreesWithPrintfOverASweepOfFloats) {
    int mismatches = 0;
    for (uint32_t bits = 0; bits < 0x54000000u && mismatches < 5; bits += 7919) {
        for (uint32_t sign : {0u, 0x80000000u}) {
            const float value = fromBits(bits | sign);
            if (formatted(value) != printed(value)) {
                ADD_FAILURE() << printed(value) << " written as " << formatted(value);
                ++mismatches;
            }
        }
    }
}
