// Font: line width, wrapping and UTF-8 decoding shared by both font kinds.
#include "engine/Font.h"

#include <algorithm>

namespace engine {

// Kerning counts only between neighbours inside the view, so a line cut out of a longer text takes
// none from the characters around it. An empty view measures 0.
float Font::lineWidth(std::u32string_view text) const {
    float width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        width += advance(text[i]);
        if (i + 1 < text.size())
            width += kerning(text[i], text[i + 1]);
    }
    return width;
}

// Each pass of the outer loop handles one stretch between newlines. The offsets it stores index
// the whole text, with the newline itself left out of every line.
void Font::layout(std::u32string_view text, float maxWidth, std::vector<TextLine>& lines) const {
    lines.clear();
    auto emit = [&](size_t begin, size_t end) {
        lines.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(end),
                         lineWidth(text.substr(begin, end - begin))});
    };
    size_t paragraph = 0;
    while (true) {
        size_t stop = text.find(U'\n', paragraph);
        if (stop == std::u32string_view::npos)
            stop = text.size();
        size_t lineStart = paragraph;
        if (maxWidth > 0) {
            // Greedy wrap: a line that overflows breaks at its last space, or before the
            // overflowing character when it has none; measuring restarts at the new line.
            constexpr size_t kNone = std::u32string_view::npos;
            size_t lastSpace = kNone;
            float width = 0;
            size_t i = lineStart;
            while (i < stop) {
                float widened =
                    width + (i > lineStart ? kerning(text[i - 1], text[i]) : 0) + advance(text[i]);
                // The first character of a line is accepted even when it alone is too wide,
                // otherwise nothing would be consumed and the loop would never end. Spaces never
                // cause a break, so they may run past maxWidth.
                if (widened <= maxWidth || i == lineStart || text[i] == U' ') {
                    if (text[i] == U' ')
                        lastSpace = i;
                    width = widened;
                    ++i;
                    continue;
                }
                size_t end = i;
                size_t next = i;
                // With advances of 10, no kerning and maxWidth 40, "ab cd" overflows at 'd' (50):
                // the last space is 2, so the line is [0, 2) and the next starts at 3, where 'c'
                // is measured again.
                if (lastSpace != kNone && lastSpace > lineStart) {
                    end = lastSpace;
                    next = lastSpace + 1;
                }
                // Trims the whole run of spaces on both sides of the break, so neither line's
                // width counts them.
                while (end > lineStart && text[end - 1] == U' ')
                    --end;
                while (next < stop && text[next] == U' ')
                    ++next;
                emit(lineStart, end);
                lineStart = i = next;
                width = 0;
                lastSpace = kNone;
            }
        }
        // The second test is for an empty paragraph, which still gets a line with begin equal to
        // end, so blank lines keep their height.
        if (lineStart < stop || lineStart == paragraph)
            emit(lineStart, stop);
        // A text ending in a newline goes round once more: "a\n" gives [0, 1) and then the empty
        // line [2, 2).
        if (stop == text.size())
            break;
        paragraph = stop + 1;
    }
}

void measureText(const Font& font, std::u32string_view text, Size dimensions, TextBox& box) {
    font.layout(text, dimensions.width, box.lines);
    if (text.empty())
        box.lines.clear(); // an empty label has no line, so it measures 0 × 0
    float widest = 0;
    for (const TextLine& line : box.lines)
        widest = std::max(widest, line.width);
    box.lineHeight = font.lineHeight();
    box.textHeight = box.lineHeight * static_cast<float>(box.lines.size());
    box.size.width = dimensions.width > 0 ? dimensions.width : widest;
    box.size.height = dimensions.height > 0 ? dimensions.height : box.textHeight;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow; a stray continuation byte, or
        // one from 0xF8 up, gives -1. For E2 82 AC it is 2, and the payload bits build up as 0x2,
        // 0x82, 0x20AC.
        int extra = byte < 0x80           ? 0
                    : (byte >> 5) == 0x6  ? 1
                    : (byte >> 4) == 0xE  ? 2
                    : (byte >> 3) == 0x1E ? 3
                                          : -1;
        char32_t c = extra == 0 ? byte : extra == 1 ? byte & 0x1F : extra == 2 ? byte & 0x0F : byte & 0x07;
        // Refuses a sequence cut off by the end of the text before its bytes are read.
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are rejected too.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (valid && extra > 0 && (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        // Only the bad lead byte is skipped, so decoding resumes at the very next one: E2 41 gives
        // U+FFFD and then 'A'.
        if (!valid) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace engine
