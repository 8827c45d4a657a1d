// TrueTypeFont: one font file opened at one size with FreeType, for measuring and drawing text.
// Sizes are in points and 1 point is 1 design unit, so measurements are design units
// and a rasterised label is one texel per design unit.
#pragma once

#include "engine/Font.h"
#include "engine/Image.h"

#include <string>
#include <unordered_map>

namespace engine {

class TrueTypeFont : public Font {
public:
    // Null (and a log line) when the file is not a readable font or the size is not positive.
    static Ref<TrueTypeFont> open(const std::string& path, float sizeInPoints);
    ~TrueTypeFont() override;

    float lineHeight() const override { return _lineHeight; }
    float advance(char32_t c) const override;
    float kerning(char32_t left, char32_t right) const override;
    // Distance from a line's top to its baseline.
    float ascender() const { return _ascender; }
    float sizeInPoints() const { return _size; }
    const std::string& path() const { return _path; }

    // Draws text[line.begin, line.end) into canvas (y down) with its pen starting at
    // (penX, baselineY): white pixels whose alpha is the glyph coverage, clipped to the canvas.
    void drawLine(std::u32string_view text, const TextLine& line, float penX, float baselineY,
                  Image& canvas) const;

    // Renders a measured text box into canvas (the box rounded up to whole texels, plus the
    // rows below it that glyphs reaching under the last line's descent ink): white glyphs with
    // alpha coverage, lines aligned inside the box. A box larger than an image may be is
    // logged and leaves the canvas empty.
    void renderText(std::u32string_view text, const TextBox& box, TextAlignment alignment,
                    VerticalAlignment verticalAlignment, Image& canvas) const;

private:
    TrueTypeFont() = default;

    void* _face = nullptr; // FT_Face, kept opaque so FreeType's headers stay out of ours
    mutable std::unordered_map<char32_t, float> _advances;
    std::string _path;
    float _size = 0;
    float _lineHeight = 0;
    float _ascender = 0;
    int _overhang = 0; // texel rows a glyph may reach below a line's bottom
    bool _hasKerning = false;
};

} // namespace engine
