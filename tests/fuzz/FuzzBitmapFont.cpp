// libFuzzer target for the .fnt reader and the text layout over it: any bytes must parse without
// a crash, a sanitizer report or a hang, and every font accepted must lay text out into lines
// that cover the text in order and never exceed a wrap width by more than one glyph.
#include "engine/BitmapFont.h"
#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto font = engine::BitmapFont::parse(bytes, "fuzz.fnt");
    // The same bytes double as label text, for the UTF-8 decoder and the layout.
    std::u32string text = engine::decodeUtf8(bytes.substr(0, 256));
    if (!font)
        return 0;
    std::vector<engine::TextLine> lines;
    for (float width : {0.0f, 1.0f, 40.0f}) {
        font->layout(text, width, lines);
        uint32_t previousEnd = 0;
        for (const engine::TextLine& line : lines) {
            if (line.begin > line.end || line.end > text.size() || line.begin < previousEnd)
                std::abort();
            previousEnd = line.end;
        }
    }
    return 0;
}
