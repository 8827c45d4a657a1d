// Font: what both font kinds (TrueType and .fnt bitmap fonts) tell a label —
// advances, kerning and line height in design units — and the line layout built on them,
// so a label's size is measured the same way whether or not anything is ever drawn.
#pragma once

#include "engine/Object.h"
#include "engine/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Center, Bottom };

// One laid-out line: the code points [begin, end) of the text and its width.
struct TextLine {
    uint32_t begin = 0;
    uint32_t end = 0;
    float width = 0;
};

class Font : public Object {
public:
    virtual float lineHeight() const = 0;
    // Pen advance of one code point. A bitmap font gives 0 for characters it lacks;
    // a TrueType font gives the advance of its missing-glyph box, which it also draws.
    virtual float advance(char32_t c) const = 0;
    virtual float kerning(char32_t left, char32_t right) const = 0;

    // Sum of advances plus the kerning of each adjacent pair.
    float lineWidth(std::u32string_view text) const;
    // Splits text at '\n' and, when maxWidth > 0, wraps lines at spaces (a word wider than
    // maxWidth is broken between characters). The spaces at a wrap are dropped.
    void layout(std::u32string_view text, float maxWidth, std::vector<TextLine>& lines) const;
};

// The measured shape of a label's text: its lines and its box, in design units.
struct TextBox {
    std::vector<TextLine> lines;
    Size size;
    float lineHeight = 0;
    float textHeight = 0; // lines × line height, which may differ from size.height
};

// Lays text out for a box. A positive dimensions.width wraps lines at it and fixes the
// box's width; a positive dimensions.height fixes its height; otherwise the box fits the text.
void measureText(const Font& font, std::u32string_view text, Size dimensions, TextBox& box);

// Distance from the box's top to the first line's top.
inline float alignedTextTop(VerticalAlignment alignment, float boxHeight, float textHeight) {
    switch (alignment) {
    case VerticalAlignment::Center:
        return (boxHeight - textHeight) / 2;
    case VerticalAlignment::Bottom:
        return boxHeight - textHeight;
    case VerticalAlignment::Top:
        break;
    }
    return 0;
}

// UTF-8 to code points; each invalid byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// X of a line's pen start inside a box of boxWidth.
inline float alignedLineX(TextAlignment alignment, float boxWidth, float lineWidth) {
    switch (alignment) {
    case TextAlignment::Center:
        return (boxWidth - lineWidth) / 2;
    case TextAlignment::Right:
        return boxWidth - lineWidth;
    case TextAlignment::Left:
        break;
    }
    return 0;
}

} // namespace engine
