// Glyphs are rendered white (labels tint them) and packed on shelves into the smallest square page
// that holds them.
//
// The size: the game's layout spaces its lines at font scale × 60 to 68 design units (the dialog's
// 15 units at 0.25, the perk rows' 9 at 0.15, the store's 13 at 0.2 and 17 at 0.25), a usual
// leading of about 1.4 over lines whose ink is some 43 pixels high, and its tightest pair, the about
// screen's "Visit us at:" (0.2) and address (0.26) 10 units apart, has room for lines of at most
// 10 / 0.23 = 43 pixels. The dialog's box is a little narrower: its longest line in upper case
// ("THEY'RE COMING FOR THE PARKING LOT!") must end inside the 300-unit box 60 units after its left
// edge, which a face of 40 pixels does with 10 units to spare and one of 42 does not. At 40 pixels
// the ink of a line is 41 pixels high, and the line height is that ink, so that a label's measured
// box is what the player sees: the dialog's line reads 10 of its 15 units, "PAUSED" (0.45) 18, the
// HUD score (0.15) 6. The largest labels of the 1280 x 720 screen (0.45 × 1.2 × 2 ≈ 1.1) draw the
// page nearly one to one, so neither screen magnifies it much.
#include "BitmapFontWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace assetpack {
namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr int kGlyphSpacing = 2;

struct Glyph {
    int id = 0, x = 0, y = 0, width = 0, height = 0, xOffset = 0, top = 0, xAdvance = 0;
    std::vector<uint8_t> coverage; // width × height, row by row
};

// Shelf packing in first-to-last order onto a square page; false when the glyphs need more room.
bool placeOnPage(std::vector<Glyph>& glyphs, int side) {
    int penX = kGlyphSpacing, penY = kGlyphSpacing, shelf = 0;
    for (Glyph& g : glyphs) {
        if (penX + g.width + kGlyphSpacing > side) {
            penX = kGlyphSpacing;
            penY += shelf + kGlyphSpacing;
            shelf = 0;
        }
        if (penX + g.width + kGlyphSpacing > side || penY + g.height + kGlyphSpacing > side)
            return false;
        g.x = penX;
        g.y = penY;
        penX += g.width + kGlyphSpacing;
        shelf = std::max(shelf, g.height);
    }
    return true;
}

} // namespace

bool writeBitmapFont(TextRenderer& font, const std::string& root) {
    FT_Face face = font.face();
    FT_Set_Pixel_Sizes(face, 0, kFontPixelSize);

    std::vector<Glyph> glyphs;
    int ascent = 0, descent = 0;
    for (int ch = kFirstChar; ch <= kLastChar; ++ch) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_RENDER) != 0) {
            std::fprintf(stderr, "assetpack: the font lacks character %i\n", ch);
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.id = ch;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.xOffset = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.xAdvance = static_cast<int>(slot->advance.x >> 6);
        g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                g.coverage[static_cast<size_t>(row * g.width + col)] =
                    slot->bitmap.buffer[row * slot->bitmap.pitch + col];
        if (g.height > 0) {
            ascent = std::max(ascent, g.top);
            descent = std::max(descent, g.height - g.top);
        }
        glyphs.push_back(std::move(g));
    }
    // The line is the ink of the whole character set, highest to lowest.
    const int lineHeight = ascent + descent;
    const int base = ascent;

    int side = kSmallestFontPage;
    while (!placeOnPage(glyphs, side)) {
        side *= 2;
        if (side > kLargestFontPage) {
            std::fprintf(stderr, "assetpack: the glyphs of %i pixels do not fit a page of %i\n",
                         kFontPixelSize, kLargestFontPage);
            return false;
        }
    }
    Canvas page(side, side);
    for (const Glyph& g : glyphs)
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                if (const uint8_t coverage = g.coverage[static_cast<size_t>(row * g.width + col)])
                    page.fill(g.x + col, g.y + row, 1, 1, {255, 255, 255}, coverage);

    std::vector<std::string> kernings;
    if (FT_HAS_KERNING(face)) {
        for (int left = kFirstChar; left <= kLastChar; ++left)
            for (int right = kFirstChar; right <= kLastChar; ++right) {
                FT_Vector delta{};
                FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(left)),
                               FT_Get_Char_Index(face, static_cast<FT_ULong>(right)), FT_KERNING_DEFAULT,
                               &delta);
                const int amount = static_cast<int>(delta.x >> 6);
                if (amount != 0)
                    kernings.push_back("kerning first=" + std::to_string(left) + " second=" +
                                       std::to_string(right) + " amount=" + std::to_string(amount));
            }
    }

    std::ostringstream fnt;
    fnt << "info face=\"hmITC\" size=" << kFontPixelSize
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
        << kGlyphSpacing << "," << kGlyphSpacing << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << side << " scaleH=" << side
        << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << kFontPage << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs)
        fnt << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.xOffset << " yoffset=" << base - g.top
            << " xadvance=" << g.xAdvance << " page=0 chnl=15\n";
    if (!kernings.empty()) {
        fnt << "kernings count=" << kernings.size() << "\n";
        for (const std::string& k : kernings)
            fnt << k << "\n";
    }

    const std::string fntPath = root + "/" + std::string(kFontPath);
    std::ofstream file(fntPath, std::ios::binary);
    file << fnt.str();
    if (!file) {
        std::fprintf(stderr, "assetpack: cannot write %s\n", fntPath.c_str());
        return false;
    }
    const std::string folder = fntPath.substr(0, fntPath.rfind('/') + 1);
    return engine::savePng(folder + std::string(kFontPage), page.image());
}

} // namespace assetpack
