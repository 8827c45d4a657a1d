// libFuzzer target for PNG decoding: any bytes must be refused or decoded without a crash or a
// sanitizer report, and a decoded picture always holds exactly width × height × 4 bytes.
#include "engine/Image.h"
#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image image;
    bool decoded = engine::decodePng(data, size, image, "fuzz");
    if (decoded &&
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        std::abort();
    if (!decoded && (!image.rgba.empty() || image.width != 0))
        std::abort();
    return 0;
}
