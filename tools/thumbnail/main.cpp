// fenceline-thumbnail IN.png OUT.png FACTOR: a picture made FACTOR times smaller on each side,
// each pixel the plain average of the FACTOR x FACTOR block it stands for. Integer arithmetic
// only, so that the same screenshot always gives the same bytes and a test can compare them.
#include "engine/Image.h"
#include "engine/Log.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

engine::Image shrink(const engine::Image& in, int factor) {
    engine::Image out;
    out.width = in.width / factor;
    out.height = in.height / factor;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    const unsigned block = static_cast<unsigned>(factor * factor);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                const uint8_t* row =
                    &in.rgba[((static_cast<size_t>(y) * factor + dy) * in.width + x * factor) * 4];
                for (int dx = 0; dx < factor * 4; ++dx)
                    sum[dx % 4] += row[dx];
            }
            uint8_t* pixel = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            for (int c = 0; c < 4; ++c)
                pixel[c] = static_cast<uint8_t>((sum[c] + block / 2) / block);
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    int factor = 0;
    if (argc == 4) {
        std::string_view word = argv[3];
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), factor);
        if (error != std::errc() || end != word.data() + word.size())
            factor = 0;
    }
    if (factor < 1 || factor > 64) {
        std::fputs("usage: fenceline-thumbnail IN.png OUT.png FACTOR (1 to 64)\n", stderr);
        return 2;
    }
    engine::setLogSink(
        [](const std::string& line) { std::fprintf(stderr, "fenceline-thumbnail: %s\n", line.c_str()); });
    engine::Image picture;
    if (!engine::loadPng(argv[1], picture))
        return 1;
    if (picture.width < factor || picture.height < factor) {
        std::fprintf(stderr, "fenceline-thumbnail: %s is smaller than %i pixels\n", argv[1], factor);
        return 1;
    }
    return engine::savePng(argv[2], shrink(picture, factor)) ? 0 : 1;
}
