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
//
// The smaller renditions: a label at 0.15 shows the 40-pixel glyphs at 6 pixels, and a renderer that
// samples the page at every sixth or seventh texel (the offscreen renderer takes the nearest texel,
// a GPU blends four; neither has mipmaps) drops or breaks whole strokes. FreeType draws each small
// size itself instead, its stems fitted to the pixel grid. Labels still lay text out with the
// 40-pixel metrics and take only the glyph pictures from a rendition, so widths and wrapping do not
// change. Every pixel size from 6 to 20 (0.15–0.5 × 40 on the 480 x 320 screen, with the battle's 1.2
// in between), then 24, 28 and 32: above 20 pixels a stroke is three or more pixels wide and stays
// whole when a label draws its nearest rendition a little magnified. The eighteen pages take 3 MB
// as textures, three times the 40-pixel page.
#include "BitmapFontWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include FT_DRIVER_H
#include FT_MODULE_H

namespace assetpack {
namespace {

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
constexpr int kGlyphSpacing = 2;
constexpr std::array kSmallerSizes{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 24, 28, 32};
static_assert(kSmallerSizes.back() < kFontPixelSize);
// The face's own hinting, as FreeType runs it by default, fits stems to the pixel grid only
// vertically: at 6 to 12 pixels an upright stem then straddles two columns at half coverage and the
// letters turn to grey smudges. The auto-hinter's normal mode fits them in both directions, so the
// small renditions keep solid one-pixel stems. It is also told to round the x-height up at these
// sizes: at 6 pixels the lower case then stands four pixels tall instead of three, room enough
// for the bowls of "a", "e" and "g".
constexpr FT_Int32 kRenditionHinting = FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_NORMAL;
constexpr FT_UInt kRaisedXHeightUpTo = 20;

struct Glyph {
    int id = 0, x = 0, y = 0, width = 0, height = 0, xOffset = 0, top = 0, xAdvance = 0;
    std::vector<uint8_t> coverage; // width × height, row by row
};

// The face at one pixel size: its glyphs placed on a page of side × side pixels.
struct Face {
    int pixelSize = 0;
    std::vector<Glyph> glyphs;
    int lineHeight = 0;
    int base = 0;
    int side = 0;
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

// Renders ASCII 32–126 at pixelSize with the load flags and places the glyphs on the smallest page
// from smallestSide up.
bool renderFace(FT_Face face, int pixelSize, FT_Int32 flags, int smallestSide, Face& out) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    out.pixelSize = pixelSize;
    out.glyphs.clear();
    int ascent = 0, descent = 0;
    for (int ch = kFirstChar; ch <= kLastChar; ++ch) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(ch), flags | FT_LOAD_RENDER) != 0) {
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
        out.glyphs.push_back(std::move(g));
    }
    // The line is the ink of the whole character set, highest to lowest.
    out.lineHeight = ascent + descent;
    out.base = ascent;
    out.side = smallestSide;
    while (!placeOnPage(out.glyphs, out.side)) {
        out.side *= 2;
        if (out.side > kLargestFontPage) {
            std::fprintf(stderr, "assetpack: the glyphs of %i pixels do not fit a page of %i\n", pixelSize,
                         kLargestFontPage);
            return false;
        }
    }
    return true;
}

std::vector<std::string> kerningLines(FT_Face face) {
    std::vector<std::string> kernings;
    if (!FT_HAS_KERNING(face))
        return kernings;
    for (int left = kFirstChar; left <= kLastChar; ++left)
        for (int right = kFirstChar; right <= kLastChar; ++right) {
            FT_Vector delta{};
            FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(left)),
                           FT_Get_Char_Index(face, static_cast<FT_ULong>(right)), FT_KERNING_DEFAULT, &delta);
            const int amount = static_cast<int>(delta.x >> 6);
            if (amount != 0)
                kernings.push_back("kerning first=" + std::to_string(left) +
                                   " second=" + std::to_string(right) + " amount=" + std::to_string(amount));
        }
    return kernings;
}

// Writes folder/fntFile and its page folder/pageFile; extraLines go after the characters.
bool writeFace(const Face& face, const std::string& folder, const std::string& fntFile,
               const std::string& pageFile, const std::vector<std::string>& extraLines) {
    Canvas page(face.side, face.side);
    for (const Glyph& g : face.glyphs)
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                if (const uint8_t coverage = g.coverage[static_cast<size_t>(row * g.width + col)])
                    page.fill(g.x + col, g.y + row, 1, 1, {255, 255, 255}, coverage);

    std::ostringstream fnt;
    fnt << "info face=\"hmITC\" size=" << face.pixelSize
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
        << kGlyphSpacing << "," << kGlyphSpacing << "\n";
    fnt << "common lineHeight=" << face.lineHeight << " base=" << face.base << " scaleW=" << face.side
        << " scaleH=" << face.side << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pageFile << "\"\n";
    fnt << "chars count=" << face.glyphs.size() << "\n";
    for (const Glyph& g : face.glyphs)
        fnt << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.xOffset << " yoffset=" << face.base - g.top
            << " xadvance=" << g.xAdvance << " page=0 chnl=15\n";
    for (const std::string& line : extraLines)
        fnt << line << "\n";

    const std::string fntPath = folder + fntFile;
    std::ofstream file(fntPath, std::ios::binary);
    file << fnt.str();
    if (!file) {
        std::fprintf(stderr, "assetpack: cannot write %s\n", fntPath.c_str());
        return false;
    }
    return engine::savePng(folder + pageFile, page.image());
}

} // namespace

std::string smallerPageFile(int pixelSize) {
    std::string file = smallerFontFile(pixelSize);
    return file.replace(file.size() - 4, 4, ".png");
}

std::span<const int> smallerFontSizes() {
    return kSmallerSizes;
}

std::string smallerFontFile(int pixelSize) {
    const std::string_view main = kFontPath.substr(kFontPath.rfind('/') + 1);
    return std::string(main.substr(0, main.rfind('.'))) + "_" + std::to_string(pixelSize) + ".fnt";
}

bool writeBitmapFont(TextRenderer& font, const std::string& root) {
    FT_Face face = font.face();
    const std::string fntPath = root + "/" + std::string(kFontPath);
    const std::string folder = fntPath.substr(0, fntPath.rfind('/') + 1);
    const std::string mainFile = fntPath.substr(folder.size());

    // The small renditions carry no kerning: labels lay text out with the 40-pixel metrics.
    std::vector<std::string> smallerLines;
    Face rendition;
    FT_Prop_IncreaseXHeight raised{face, kRaisedXHeightUpTo};
    FT_Property_Set(face->glyph->library, "autofitter", "increase-x-height", &raised);
    for (int size : kSmallerSizes) {
        if (!renderFace(face, size, kRenditionHinting, kSmallestRenditionPage, rendition) ||
            !writeFace(rendition, folder, smallerFontFile(size), smallerPageFile(size), {}))
            return false;
        smallerLines.push_back("smaller size=" + std::to_string(size) + " file=\"" + smallerFontFile(size) +
                               "\"");
    }

    Face main;
    if (!renderFace(face, kFontPixelSize, FT_LOAD_DEFAULT, kSmallestFontPage, main))
        return false;
    std::vector<std::string> extra = kerningLines(face);
    if (!extra.empty())
        extra.insert(extra.begin(), "kernings count=" + std::to_string(extra.size()));
    extra.insert(extra.end(), smallerLines.begin(), smallerLines.end());
    return writeFace(main, folder, mainFile, std::string(kFontPage), extra);
}

} // namespace assetpack
