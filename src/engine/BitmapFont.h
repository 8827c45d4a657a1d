// BitmapFont: a bitmap font read from the .fnt text format ("info", "common", "page",
// "chars", "char", "kernings", "kerning" lines of key=value pairs).
// The file is outside input: malformed lines are logged and skipped, values are range
// checked, and page files must stay inside the font's folder.
// A font may name renditions of itself at smaller pixel sizes ("smaller size=N file=F", F a .fnt in
// its folder; readers that do not know the line skip it): a label lays its text out with this
// font's metrics and draws the glyph pictures of the rendition that suits the size it shows at.
#pragma once

#include "engine/Font.h"
#include "engine/Texture.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class TextureCache;

struct BitmapGlyph {
    int x = 0; // rectangle on the page, pixels from the top left
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0; // from the pen to the glyph's left edge
    int yOffset = 0; // from the line's top to the glyph's top edge
    int xAdvance = 0;
    int page = 0;
};

class BitmapFont : public Font {
public:
    struct Rendition {
        int size; // pixel size its glyphs were made at
        Ref<BitmapFont> font;
    };

    // Parses .fnt text; null when it holds no usable font (no line height or no characters).
    // `name` only labels the log lines.
    static Ref<BitmapFont> parse(std::string_view text, std::string_view name);
    // Reads fntPath (relative to the cache's asset root) and loads its pages, named relative
    // to the .fnt's folder, through the cache. A missing page leaves that page null (the font
    // still measures); an unreadable or unusable file gives null. The smaller renditions are
    // loaded the same way; one that cannot be used is logged and left out.
    static Ref<BitmapFont> load(std::string_view fntPath, TextureCache& textures);

    float lineHeight() const override { return static_cast<float>(_lineHeight); }
    float advance(char32_t c) const override;
    float kerning(char32_t left, char32_t right) const override;

    // Distance from a line's top to the baseline.
    int base() const { return _base; }
    // The size the font was made at ("info size"), 0 when not given.
    int size() const { return _size; }
    // Null when the font lacks c.
    const BitmapGlyph* glyph(char32_t c) const;
    size_t glyphCount() const { return _glyphs.size(); }
    // Page file names as written in the .fnt, by page id ("" where none was given).
    const std::vector<std::string>& pageFiles() const { return _pageFiles; }
    // The page texture (null when not loaded).
    Texture* page(int id) const;

    // The "smaller" lines as read: sizes and file names, in file order.
    const std::vector<std::pair<int, std::string>>& smallerFiles() const { return _smallerFiles; }
    // The loaded renditions, smallest first (empty for a parsed font and for a rendition itself).
    const std::vector<Rendition>& smaller() const { return _smaller; }
    // The font whose glyph pictures draw text whose em shows `pixels` tall on the screen: the
    // largest rendition no larger than that, so it is at most a step magnified and no texel is
    // skipped (the smallest one below them all); this font at and above its own size.
    const BitmapFont& renditionFor(float pixels) const;

private:
    BitmapFont() = default;
    void _parseLine(std::string_view line, int number, std::string_view name);
    static Ref<BitmapFont> _load(std::string_view fntPath, TextureCache& textures, bool withRenditions);
    void _loadRenditions(std::string_view folder, TextureCache& textures, std::string_view name);

    std::unordered_map<char32_t, BitmapGlyph> _glyphs;
    std::unordered_map<uint64_t, int> _kernings; // (left << 32 | right) → amount
    std::vector<std::string> _pageFiles;
    std::vector<Ref<Texture>> _pages;
    std::vector<std::pair<int, std::string>> _smallerFiles;
    std::vector<Rendition> _smaller;
    int _lineHeight = 0;
    int _base = 0;
    int _size = 0;
};

} // namespace engine
