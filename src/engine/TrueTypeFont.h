// TrueTypeFont: one font file opened at one size with FreeType, for measuring and drawing text.
// Sizes are in points and 1 point is 1 design unit, so measurements are design units
// and a rasterised label is one texel per design unit.
#pragma once

#include "engine/Font.h"
#include "engine/Image.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

// Texel position of a text box's top-left corner in the canvas it was rendered into.
struct TextOrigin {
    int x = 0;
    int y = 0;
};

class TrueTypeFont : public Font {
public:
    // Null (and a log line) when the file is not a readable font or the size is not positive.
    // The file is read whole through readOutsideFile.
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

    // Renders a measured text box into canvas: the box rounded up to whole texels, grown by the
    // rows and columns that glyphs reaching past it ink (an underscore below the descent line,
    // the tail of a "j" before the pen); white glyphs with alpha coverage, lines aligned inside
    // the box. Returns where the box's top-left corner lies in the canvas. A box larger than an
    // image may be is logged and leaves the canvas empty.
    TextOrigin renderText(std::u32string_view text, const TextBox& box, TextAlignment alignment,
                          VerticalAlignment verticalAlignment, Image& canvas) const;

private:
    TrueTypeFont() = default;

    // The font file's bytes, read through readOutsideFile and shared by the sizes open at once;
    // FreeType reads the face from them for as long as it lives.
    std::shared_ptr<const std::string> _bytes;
    void* _face = nullptr; // FT_Face, kept opaque so FreeType's headers stay out of ours
    mutable std::unordered_map<char32_t, float> _advances;
    std::string _path;
    float _size = 0;
    float _lineHeight = 0;
    float _ascender = 0;
    // Texels a glyph may reach past a line's box on each side.
    struct Margins {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    Margins _margins;
    bool _hasKerning = false;
};

} // namespace engine
