// TrueTypeFont: FreeType faces, advance caching and glyph blitting.
#include "engine/TrueTypeFont.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace engine {
namespace {

// One library for the process, created on first use (main thread only).
FT_Library library() {
    // The lambda runs once, so a failed start is logged once and stays null for the process; open
    // then refuses every font.
    static FT_Library instance = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) {
            log("Cannot start FreeType");
            return static_cast<FT_Library>(nullptr);
        }
        return created;
    }();
    return instance;
}

// The bytes of a font file, read once while any size of it is open.
std::shared_ptr<const std::string> fontBytes(const std::string& path) {
    // Weak entries let the bytes go when the last font using them closes. The expired entry stays
    // under its path until the next open reads the file again and overwrites it.
    static std::unordered_map<std::string, std::weak_ptr<const std::string>> open;
    if (auto found = open.find(path); found != open.end())
        if (auto bytes = found->second.lock())
            return bytes;
    std::optional<std::string> read = readOutsideFile(path, FileKind::Font);
    if (!read)
        return nullptr;
    auto bytes = std::make_shared<const std::string>(std::move(*read));
    open[path] = bytes;
    return bytes;
}

// FreeType's 26.6 fixed point has 64 units to a pixel, so 96 becomes 1.5.
float fromFixed(FT_Pos value) {
    return static_cast<float>(value) / 64.0f;
}

} // namespace

Ref<TrueTypeFont> TrueTypeFont::open(const std::string& path, float sizeInPoints) {
    // The negated comparison also refuses NaN, which a plain "<= 0" would let through.
    if (!(sizeInPoints > 0) || sizeInPoints > 4096) {
        log("Cannot open font %s at size %g", path.c_str(), static_cast<double>(sizeInPoints));
        return nullptr;
    }
    FT_Library lib = library();
    FT_Face face = nullptr;
    // Without the library no file is read, and the null bytes lead to the failure branch below.
    std::shared_ptr<const std::string> bytes = lib ? fontBytes(path) : nullptr;
    if (!bytes || FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes->data()),
                                     static_cast<FT_Long>(bytes->size()), 0, &face) != 0) {
        log("Cannot open font %s", path.c_str());
        return nullptr;
    }
    // At 72 dpi a point is a pixel: size 12.5 is passed as 800 units and gives 12.5 pixels to the
    // em.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(sizeInPoints * 64)), 72, 72) != 0) {
        log("Cannot open font %s at size %g", path.c_str(), static_cast<double>(sizeInPoints));
        // No font owns the face yet, so it has to be closed by hand here.
        FT_Done_Face(face);
        return nullptr;
    }
    Ref<TrueTypeFont> font(new TrueTypeFont());
    // FreeType reads a memory face from the caller's buffer without copying it, so the font must
    // hold the bytes for as long as the face is open.
    font->_bytes = std::move(bytes);
    font->_face = face;
    font->_path = path;
    font->_size = sizeInPoints;
    font->_lineHeight = fromFixed(face->size->metrics.height);
    font->_ascender = fromFixed(face->size->metrics.ascender);
    font->_hasKerning = FT_HAS_KERNING(face);
    // How far glyphs may reach past a line's box: below its descent (DejaVu's underscore), above
    // its ascent, and beyond the pen at either end (the tail of a "j", the bar of a "T"). The
    // face's box bounds the vertical; half an em bounds the sides. A texel more for antialiasing.
    const FT_Size_Metrics& metrics = face->size->metrics;
    // The face's box is in font units; multiplying by y_scale brings it to 26.6 pixels at this
    // size.
    const float above = fromFixed(FT_MulFix(face->bbox.yMax, metrics.y_scale)) - font->_ascender;
    // yMin is negative below the baseline, so it is negated to a depth, and the descent already
    // inside the line is taken off. With a depth of 7, a line height of 20 and an ascender of 15,
    // 2 pixels remain and the margin is 3.
    const float below =
        -fromFixed(FT_MulFix(face->bbox.yMin, metrics.y_scale)) - (font->_lineHeight - font->_ascender);
    auto margin = [](float reach) { return reach > 0 ? static_cast<int>(std::ceil(reach)) + 1 : 0; };
    font->_margins = {margin(sizeInPoints / 2), margin(above), margin(sizeInPoints / 2), margin(below)};
    return font;
}

// The members are destroyed after this body, so the face closes while its bytes still exist.
TrueTypeFont::~TrueTypeFont() {
    if (_face)
        FT_Done_Face(static_cast<FT_Face>(_face));
}

// Answers from the cache, else loads the glyph to measure it. A glyph that fails to load is cached
// with width 0 and not tried again. Loading overwrites the face's single glyph slot, so a caller
// must be done with face->glyph before calling this.
float TrueTypeFont::advance(char32_t c) const {
    if (c == U'\n')
        return 0;
    if (auto found = _advances.find(c); found != _advances.end())
        return found->second;
    auto face = static_cast<FT_Face>(_face);
    float width = 0;
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
        width = fromFixed(face->glyph->advance.x);
    _advances.emplace(c, width);
    return width;
}

float TrueTypeFont::kerning(char32_t left, char32_t right) const {
    if (!_hasKerning)
        return 0;
    auto face = static_cast<FT_Face>(_face);
    FT_Vector delta{};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                       FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    return fromFixed(delta.x);
}

// Blends one line into the canvas, whose rows run downwards. The pen stays fractional and is
// rounded for each glyph separately, so rounding errors do not add up along the line.
void TrueTypeFont::drawLine(std::u32string_view text, const TextLine& line, float penX, float baselineY,
                            Image& canvas) const {
    auto face = static_cast<FT_Face>(_face);
    float pen = penX;
    for (uint32_t i = line.begin; i < line.end && i < text.size(); ++i) {
        // The first glyph of a line gets no kerning, as its predecessor in the text belongs to
        // another line.
        if (i > line.begin)
            pen += kerning(text[i - 1], text[i]);
        // A glyph that cannot be rendered is skipped without moving the pen by its advance.
        if (FT_Load_Char(face, text[i], FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        int left = static_cast<int>(std::lround(pen)) + glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline while rows count downwards: baseline 20 and
        // bitmap_top 12 start the glyph at row 8.
        int top = static_cast<int>(std::lround(baselineY)) - glyph->bitmap_top;
        // Bitmaps in other pixel modes leave no ink, but the pen still advances past them.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                int y = top + static_cast<int>(row);
                if (y < 0 || y >= canvas.height)
                    continue;
                // Rows are pitch bytes apart, which may differ from the width.
                const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    int x = left + static_cast<int>(column);
                    if (x < 0 || x >= canvas.width)
                        continue;
                    uint8_t* pixel = &canvas.rgba[(static_cast<size_t>(y) * canvas.width + x) * 4];
                    pixel[0] = pixel[1] = pixel[2] = 255;
                    // Neighbouring glyph boxes can overlap; taking the larger coverage stops the
                    // empty part of one from erasing the ink of the other.
                    pixel[3] = std::max(pixel[3], source[column]);
                }
            }
        }
        // This comes after the copy because advance may load into the same glyph slot and replace
        // the bitmap.
        pen += advance(text[i]);
    }
}

// Draws the lines on an enlarged canvas, crops it to the box plus any ink outside it, and returns
// where the box's top left corner lies in the result.
TextOrigin TrueTypeFont::renderText(std::u32string_view text, const TextBox& box, TextAlignment alignment,
                                    VerticalAlignment verticalAlignment, Image& canvas) const {
    const int boxWidth = static_cast<int>(std::ceil(std::clamp(box.size.width, 0.0f, float(kMaxImageSide))));
    const int boxHeight =
        static_cast<int>(std::ceil(std::clamp(box.size.height, 0.0f, float(kMaxImageSide))));
    // Checked before the canvas is allocated; the caller gets an empty image and a default origin.
    if (static_cast<long>(boxWidth) * static_cast<long>(boxHeight) > kMaxImagePixels) {
        log("Text too large to draw: %ix%i", boxWidth, boxHeight);
        canvas = Image{};
        return {};
    }
    // Glyphs may ink past the box: draw with a margin on every side, then keep only the margin
    // rows and columns that received ink.
    const Margins& m = _margins;
    canvas.width = boxWidth + m.left + m.right;
    canvas.height = boxHeight + m.top + m.bottom;
    canvas.rgba.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height) * 4, 0);
    // Transparent texels are white too, so filtering at glyph edges never darkens the tint.
    for (size_t i = 0; i < canvas.rgba.size(); i += 4)
        canvas.rgba[i] = canvas.rgba[i + 1] = canvas.rgba[i + 2] = 255;
    const float top =
        static_cast<float>(m.top) + alignedTextTop(verticalAlignment, box.size.height, box.textHeight);
    for (size_t i = 0; i < box.lines.size(); ++i) {
        const TextLine& line = box.lines[i];
        // Worked out from the line's index, with _ascender leading from the line's top down to its
        // baseline.
        const float baseline = top + static_cast<float>(i) * box.lineHeight + _ascender;
        const float penX = static_cast<float>(m.left) + alignedLineX(alignment, box.size.width, line.width);
        drawLine(text, line, penX, baseline, canvas);
    }

    // The kept area: the box, grown to the ink.
    int left = m.left, right = m.left + boxWidth, upper = m.top, lower = m.top + boxHeight;
    // The bounds start at the box, so text without ink still gives a canvas of the box's size.
    // right and lower are exclusive, hence the + 1.
    for (int y = 0; y < canvas.height; ++y) {
        const uint8_t* row = &canvas.rgba[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) * 4];
        for (int x = 0; x < canvas.width; ++x) {
            if (row[x * 4 + 3] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            upper = std::min(upper, y);
            lower = std::max(lower, y + 1);
        }
    }
    // Rows move towards the front only, so the crop can run in place.
    const int width = right - left;
    const int height = lower - upper;
    // Source and target rows can overlap, which memmove allows and memcpy does not.
    for (int y = 0; y < height; ++y)
        std::memmove(&canvas.rgba[static_cast<size_t>(y) * static_cast<size_t>(width) * 4],
                     &canvas.rgba[(static_cast<size_t>(y + upper) * static_cast<size_t>(canvas.width) +
                                   static_cast<size_t>(left)) *
                                  4],
                     static_cast<size_t>(width) * 4);
    // The size changes only now because the row offsets above need the old canvas width.
    canvas.width = width;
    canvas.height = height;
    canvas.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // With a left margin of 7 and ink from column 5 on, the box starts at x 2 of the cropped
    // picture.
    return {m.left - left, m.top - upper};
}

} // namespace engine
