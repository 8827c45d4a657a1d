// libFuzzer target for PNG decoding: any bytes must be refused or decoded without a crash or a
// sanitizer report, and a decoded picture always holds exactly width × height × 4 bytes.
//
// Checksums are let through (libpng's CRC action and Adler-32 option), so a changed byte reaches
// the decoder instead of failing the chunk's CRC. The system libpng is not instrumented, so the
// fuzzer cannot see which of its paths an input took; extra counters stand in for that coverage:
// the chunk types met, the header's colour type, depth and interlacing, and the reason libpng
// gave for refusing the input (its log line).
#include "engine/Image.h"
#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

constexpr size_t kCounters = 4096;
__attribute__((used, section("__libfuzzer_extra_counters"))) uint8_t counters[kCounters];

void count(uint32_t feature) {
    uint8_t& counter = counters[(feature * 2654435761u) % kCounters];
    if (counter < 255)
        ++counter;
}

uint32_t hash(const char* bytes, size_t length) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < length; ++i)
        h = (h ^ static_cast<uint8_t>(bytes[i])) * 16777619u;
    return h;
}

uint32_t bigEndian(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// The chunk types libpng knows; any other counts only by its four property bits (ancillary,
// private, reserved, safe to copy), so that random type names do not each look new.
uint32_t chunkFeature(uint32_t type) {
    static const char* const known[] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "cHRM", "sRGB",
                                        "iCCP", "sBIT", "tEXt", "zTXt", "iTXt", "bKGD", "hIST", "pHYs",
                                        "sPLT", "tIME", "eXIf", "oFFs", "pCAL", "sCAL", "acTL", "fcTL"};
    for (uint32_t i = 0; i < std::size(known); ++i)
        if (bigEndian(reinterpret_cast<const uint8_t*>(known[i])) == type)
            return i + 1;
    return 0x100u | ((type >> 26) & 8) | ((type >> 19) & 4) | ((type >> 12) & 2) | ((type >> 5) & 1);
}

// Pairs of neighbouring chunk types (a few dozen per input), and the header's format.
void countStructure(const uint8_t* data, size_t size) {
    size_t offset = 8;
    uint32_t previous = 0;
    for (int chunks = 0; chunks < 64 && offset + 8 <= size; ++chunks) {
        uint32_t length = bigEndian(data + offset);
        uint32_t type = chunkFeature(bigEndian(data + offset + 4));
        count((previous << 9) | type);
        if (type == 0x49484452 && offset + 8 + 13 <= size) // IHDR: depth, colour, interlace
            count(0x1000000u | (uint32_t{data[offset + 16]} << 16) | (uint32_t{data[offset + 17]} << 8) |
                  data[offset + 20]);
        previous = type;
        if (length > size - offset - 8)
            break;
        offset += 12 + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string& line) {
        // "Cannot read PNG fuzz: [chunk name: ]reason": the words of the reason, without the chunk
        // name or the numbers in it, which vary with the input.
        size_t start = line.rfind(": ");
        start = start == std::string::npos ? 0 : start + 2;
        size_t end = line.find_first_of("0123456789", start);
        count(hash(line.data() + start, (end == std::string::npos ? line.size() : end) - start));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    countStructure(data, size);
    engine::Image image;
    bool decoded = engine::decodePng(data, size, image, "fuzz", engine::PngChecksums::Ignore);
    if (decoded &&
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        std::abort();
    if (!decoded && (!image.rgba.empty() || image.width != 0))
        std::abort();
    if (decoded)
        count(0x2000000u | (static_cast<uint32_t>(image.width % 64) << 8) | (image.height % 64));
    return 0;
}
