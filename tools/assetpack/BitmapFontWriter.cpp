// Glyphs are rendered white (labels tint them) and packed on shelves of one line height each.
#include "BitmapFontWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace assetpack {
namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr int kPageWidth = 512;
constexpr int kPageHeight = 256;
constexpr int kGlyphSpacing = 2;

struct Glyph {
    int id = 0, x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
};

} // namespace

bool writeBitmapFont(TextRenderer& font, const std::string& root) {
    FT_Face face = font.face();
    FT_Set_Pixel_Sizes(face, 0, kFontPixelSize);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    const int base = static_cast<int>(face->size->metrics.ascender >> 6);

    Canvas page(kPageWidth, kPageHeight);
    std::vector<Glyph> glyphs;
    int penX = kGlyphSpacing, penY = kGlyphSpacing, shelf = 0;
    for (int ch = kFirstChar; ch <= kLastChar; ++ch) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_RENDER) != 0) {
            std::fprintf(stderr, "assetpack: the font lacks character %i\n", ch);
            return false;
        }
        const FT_GlyphSlot g = face->glyph;
        Glyph out;
        out.id = ch;
        out.width = static_cast<int>(g->bitmap.width);
        out.height = static_cast<int>(g->bitmap.rows);
        out.xOffset = g->bitmap_left;
        out.yOffset = base - g->bitmap_top;
        out.xAdvance = static_cast<int>(g->advance.x >> 6);
        if (penX + out.width + kGlyphSpacing > kPageWidth) {
            penX = kGlyphSpacing;
            penY += shelf + kGlyphSpacing;
            shelf = 0;
        }
        if (penY + out.height + kGlyphSpacing > kPageHeight) {
            std::fprintf(stderr, "assetpack: the font page is too small\n");
            return false;
        }
        out.x = penX;
        out.y = penY;
        for (int row = 0; row < out.height; ++row)
            for (int col = 0; col < out.width; ++col) {
                const uint8_t coverage = g->bitmap.buffer[row * g->bitmap.pitch + col];
                if (coverage)
                    page.fill(out.x + col, out.y + row, 1, 1, {255, 255, 255}, coverage);
            }
        penX += out.width + kGlyphSpacing;
        shelf = std::max(shelf, out.height);
        glyphs.push_back(out);
    }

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
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << kPageWidth
        << " scaleH=" << kPageHeight << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << kFontPage << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs)
        fnt << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.xOffset << " yoffset=" << g.yOffset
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
