// Canvas drawing and the placeholder picture style.
#include "Canvas.h"

#include <algorithm>
#include <cstdio>

namespace assetpack {

// The face goes before its library, because FT_Done_FreeType also destroys the faces still open on
// it and a later FT_Done_Face would touch freed memory. Either pointer is null when open() did not
// run or stopped early.
TextRenderer::~TextRenderer() {
    if (_face)
        FT_Done_Face(_face);
    if (_library)
        FT_Done_FreeType(_library);
}

bool TextRenderer::open(const std::string& fontFile) {
    if (FT_Init_FreeType(&_library) != 0) {
        std::fprintf(stderr, "assetpack: FreeType does not start\n");
        return false;
    }
    // On failure the library stays started and the destructor ends it; the null face keeps the
    // destructor from releasing one that was not made.
    if (FT_New_Face(_library, fontFile.c_str(), 0, &_face) != 0) {
        std::fprintf(stderr, "assetpack: cannot open the font %s\n", fontFile.c_str());
        _face = nullptr;
        return false;
    }
    return true;
}

// Adds up the same whole-pixel advances by which Canvas::text moves its pen, without kerning.
// Advances come in 1/64 pixel, hence the shift by 6. The face is left at this pixel size, so each
// user sets its own before loading glyphs.
int TextRenderer::measure(std::string_view text, int pixelSize) {
    FT_Set_Pixel_Sizes(_face, 0, static_cast<FT_UInt>(pixelSize));
    int width = 0;
    for (char ch : text)
        if (FT_Load_Char(_face, static_cast<unsigned char>(ch), FT_LOAD_DEFAULT) == 0)
            width += static_cast<int>(_face->glyph->advance.x >> 6);
    return width;
}

Canvas::Canvas(int width, int height) {
    _image.width = width;
    _image.height = height;
    _image.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

// Overwrites colour and alpha instead of blending, so a low alpha makes the pixels themselves
// translucent. The rectangle is cut to the canvas first: x = -3 with w = 10 fills columns 0 to 6,
// and one wholly outside fills nothing.
void Canvas::fill(int x, int y, int w, int h, Colour c, uint8_t alpha) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(_image.width, x + w), y1 = std::min(_image.height, y + h);
    for (int py = y0; py < y1; ++py) {
        uint8_t* row = &_image.rgba[(static_cast<size_t>(py) * static_cast<size_t>(_image.width)) * 4];
        for (int px = x0; px < x1; ++px) {
            uint8_t* p = row + static_cast<size_t>(px) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = alpha;
        }
    }
}

void Canvas::outline(int x, int y, int w, int h, int thickness, Colour c) {
    fill(x, y, w, thickness, c);
    fill(x, y + h - thickness, w, thickness, c);
    fill(x, y, thickness, h, c);
    fill(x + w - thickness, y, thickness, h, c);
}

// Mixes the colour by coverage: 250 at coverage 150 over 100 gives (250 × 150 + 100 × 105) / 255 =
// 188. Alpha keeps the larger value, so faint text does not make an opaque picture translucent.
// There is no bounds check here; text() clips before it calls.
void Canvas::_blend(int x, int y, Colour c, uint8_t coverage) {
    uint8_t* p =
        &_image
             .rgba[(static_cast<size_t>(y) * static_cast<size_t>(_image.width) + static_cast<size_t>(x)) * 4];
    const unsigned a = coverage, keep = 255u - coverage;
    p[0] = static_cast<uint8_t>((c.r * a + p[0] * keep) / 255u);
    p[1] = static_cast<uint8_t>((c.g * a + p[1] * keep) / 255u);
    p[2] = static_cast<uint8_t>((c.b * a + p[2] * keep) / 255u);
    p[3] = static_cast<uint8_t>(std::max<unsigned>(p[3], a));
}

void Canvas::text(TextRenderer& font, std::string_view text, int pixelSize, int x, int baseline, Colour c,
                  int clipX, int clipY, int clipW, int clipH, uint8_t opacity) {
    FT_Face face = font.face();
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // Cutting the clip rectangle to the canvas as well is what keeps _blend inside the pixel
    // buffer.
    const int cx0 = std::max(0, clipX), cy0 = std::max(0, clipY);
    const int cx1 = std::min(_image.width, clipX + clipW), cy1 = std::min(_image.height, clipY + clipH);
    int pen = x;
    for (char ch : text) {
        // A character that fails to load takes no room, just as in measure().
        if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bitmap = g->bitmap;
        const int left = pen + g->bitmap_left;
        // bitmap_top counts upward from the baseline while canvas rows count downward, hence the
        // subtraction.
        const int top = baseline - g->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int px = left + static_cast<int>(col), py = top + static_cast<int>(row);
                if (px < cx0 || px >= cx1 || py < cy0 || py >= cy1)
                    continue;
                const uint8_t coverage = static_cast<uint8_t>(
                    bitmap.buffer[static_cast<int>(row) * bitmap.pitch + static_cast<int>(col)] * opacity /
                    255);
                if (coverage)
                    _blend(px, py, c, coverage);
            }
        pen += static_cast<int>(g->advance.x >> 6);
    }
}

Colour darker(Colour c) {
    return {static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2)};
}

namespace {

// Each CamelCase word cut to `letters` letters, digits kept: "IconWhoopieCushion1" → "IcoWhoCus1".
std::string abbreviate(std::string_view text, size_t letters) {
    std::string out;
    size_t inWord = 0;
    for (char c : text) {
        const bool upper = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        // A digit starts a new word too and counts as its first character, so letters right after
        // it get one place fewer.
        if (upper || digit)
            inWord = 0;
        if (digit || inWord < letters)
            out += c;
        // Dropped letters count as well, so the rest of a word stays out until the next capital or
        // digit.
        ++inWord;
    }
    return out;
}

// The text at the largest size from `largest` down to `smallest` at which it fits the width;
// when even the smallest is too wide, its words are abbreviated, then it is cut from the end.
std::string fit(TextRenderer& font, std::string_view text, int width, int largest, int smallest, int& size) {
    // In a low picture the largest size can fall below the smallest: a height of 10 at scale 1
    // gives 3 against 5, and the search then starts and ends at 5.
    size = std::max(largest, smallest);
    while (size > smallest && font.measure(text, size) > width)
        --size;
    std::string shown(text);
    // Each round shortens the full text again, first to three letters a word, then to one:
    // "IconWhoopieCushion1" ends as "IWC1".
    for (size_t letters : {3u, 1u})
        if (font.measure(shown, size) > width)
            shown = abbreviate(text, letters);
    // One character is left even if it is too wide; the clip rectangle in drawShortName cuts it.
    while (shown.size() > 1 && font.measure(shown, size) > width)
        shown.pop_back();
    return shown;
}

} // namespace

void drawShortName(Canvas& canvas, TextRenderer& font, int x, int y, int w, int h, std::string_view name,
                   int frame, int scale) {
    if (w < 14 * scale || h < 10 * scale) // too small to hold a name without hiding the picture
        return;
    // Frame 0 stands for a picture without frames and adds no number.
    const std::string text = frame ? std::string(name) + std::to_string(frame) : std::string(name);
    int size = 0;
    const std::string shown = fit(font, text, w - 3 * scale, std::min(6 * scale, h / 3), 5 * scale, size);
    const int baseline = y + 1 + size * 4 / 5;
    // Faint enough not to distract on the battle map, legible in the sheet viewer.
    canvas.text(font, shown, size, x + 2, baseline + 1, {20, 20, 20}, x, y, w, h, 110);
    // Drawn after the shadow and one pixel up and left of it, so the light letters lie on top.
    // Both are clipped to the picture's rectangle and cannot run into a neighbour on the sheet.
    canvas.text(font, shown, size, x + 1, baseline, {250, 250, 250}, x, y, w, h, 150);
}

} // namespace assetpack
