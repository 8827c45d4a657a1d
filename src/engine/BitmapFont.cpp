// BitmapFont: the .fnt parser and page loading.
#include "engine/BitmapFont.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace engine {
namespace {

// Bounds that no real font exceeds; anything outside is a broken or hostile file.
constexpr int kMaxPages = 64;
// Bounds sizes, positions and offsets, negative ones included. At 65536 a value can be negated
// without overflow and converts to float exactly.
constexpr int kMaxCoordinate = 1 << 16;
constexpr int kMaxGlyphs = 1 << 16;
// The last Unicode code point. It fits in an int, so ids can go through readInt() before the cast
// to char32_t.
constexpr char32_t kMaxCodePoint = 0x10FFFF;

// One "key=value" pair of a line; the value may be quoted (and then holds spaces).
struct Pair {
    // Both are views into the font text, so a Pair must not outlive it.
    std::string_view key;
    std::string_view value;
};

// Splits the pairs after the line's tag; false when the line is not well formed.
bool splitPairs(std::string_view rest, std::vector<Pair>& pairs) {
    pairs.clear();
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t' || rest[i] == '\r'))
            ++i;
        if (i >= rest.size())
            break;
        size_t equals = rest.find('=', i);
        if (equals == std::string_view::npos)
            return false;
        std::string_view key = rest.substr(i, equals - i);
        // The search for '=' runs across spaces, so a word without a value ends up in the next
        // key: "bold id=3" gives the key "bold id", which is refused here.
        if (key.empty() || key.find_first_of(" \t") != std::string_view::npos)
            return false;
        i = equals + 1;
        std::string_view value;
        // There are no escapes: the value ends at the next quote, and a missing closing quote
        // makes the line malformed.
        if (i < rest.size() && rest[i] == '"') {
            size_t close = rest.find('"', i + 1);
            if (close == std::string_view::npos)
                return false;
            value = rest.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // The value may come out empty, as x does in "x= y=3"; readInt() then rejects it if
            // that key is asked for.
            size_t end = rest.find_first_of(" \t\r", i);
            if (end == std::string_view::npos)
                end = rest.size();
            value = rest.substr(i, end - i);
            i = end;
        }
        pairs.push_back({key, value});
    }
    return true;
}

// A whole integer in [low, high]; false otherwise.
bool readInt(std::string_view text, int low, int high, int& out) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12px", and a number too large for int arrives
    // as an error. out is written only on success, so a caller's default survives a failure.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

uint64_t kerningKey(char32_t left, char32_t right) {
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. Left sits in the
    // high half, so the order counts: 'A' (0x41) then 'V' (0x56) gives 0x4100000056, and the
    // reverse pair gives another key.
    return (static_cast<uint64_t>(left) << 32) | right;
}

// A page name from the file may not leave the font's folder.
bool isSafePageName(std::string_view file) {
    if (file.empty() || file.front() == '/' || file.find('\\') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= file.size()) {
        size_t slash = file.find('/', start);
        std::string_view part =
            file.substr(start, slash == std::string_view::npos ? file.size() - start : slash - start);
        // Whole parts are compared: "img/../x.png" is refused at its second part, while "a..b.png"
        // and subfolders pass.
        if (part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

} // namespace

// A malformed line is logged and skipped; the font as a whole fails only without a line height or
// glyphs. Textures are not touched here, so page() gives null for any id until _load() has filled
// the pages.
Ref<BitmapFont> BitmapFont::parse(std::string_view text, std::string_view name) {
    Ref<BitmapFont> font(new BitmapFont());
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Blank lines are counted too, so the number logged matches the one a text editor shows.
        font->_parseLine(text.substr(start, end - start), ++number, name);
        start = end + 1;
    }
    if (font->_lineHeight <= 0 || font->_glyphs.empty()) {
        log("Malformed font file %.*s: no line height or no characters", static_cast<int>(name.size()),
            name.data());
        return nullptr;
    }
    return font;
}

// Each branch reads into locals and stores them once all its checks have passed, so a refused line
// leaves the font unchanged.
void BitmapFont::_parseLine(std::string_view line, int number, std::string_view name) {
    // The tag ends at a space or tab only, so on a line with nothing but a tag the '\r' would
    // otherwise become part of it.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    size_t tagEnd = line.find_first_of(" \t");
    std::string_view tag = line.substr(0, tagEnd);
    if (tag.empty())
        return;
    auto malformed = [&] {
        log("Malformed font file %.*s: line %i", static_cast<int>(name.size()), name.data(), number);
    };
    // Kept between calls to reuse its capacity, one per thread so that parallel parses do not
    // share it. The views left from the previous line are cleared by splitPairs() before anything
    // reads them.
    static thread_local std::vector<Pair> pairs;
    if (!splitPairs(tagEnd == std::string_view::npos ? std::string_view() : line.substr(tagEnd), pairs)) {
        malformed();
        return;
    }
    // The first pair with the key decides. Since an absent key also returns true, a required key
    // starts at a value outside its range, such as -1, and is tested again after the call.
    auto readKey = [&](std::string_view key, int low, int high, int& out) {
        for (const Pair& pair : pairs)
            if (pair.key == key)
                return readInt(pair.value, low, high, out);
        return true; // absent keys keep their default
    };
    // The line's "file", or "" (logged) when it would leave the font's folder.
    auto fileInFolder = [&](const char* what) {
        // Stays empty when the line has no "file" key, which is refused and logged like a bad
        // path.
        std::string_view file;
        for (const Pair& pair : pairs)
            if (pair.key == "file")
                file = pair.value;
        if (isSafePageName(file))
            return file;
        log("Malformed font file %.*s: line %i: %s \"%.*s\" refused", static_cast<int>(name.size()),
            name.data(), number, what, static_cast<int>(file.size()), file.data());
        return std::string_view();
    };
    if (tag == "info") {
        int size = 0;
        if (!readKey("size", -kMaxCoordinate, kMaxCoordinate, size))
            return malformed();
        _size = size < 0 ? -size : size; // some tools write negative sizes for pixel heights
    } else if (tag == "common") {
        int lineHeight = 0;
        int base = 0;
        if (!readKey("lineHeight", 1, kMaxCoordinate, lineHeight) ||
            !readKey("base", 0, kMaxCoordinate, base))
            return malformed();
        _lineHeight = lineHeight;
        _base = base;
    } else if (tag == "page") {
        int id = -1;
        if (!readKey("id", 0, kMaxPages - 1, id) || id < 0)
            return malformed();
        std::string_view file = fileInFolder("page file");
        if (file.empty())
            return;
        // Pages may come in any order and leave gaps: id 2 first makes three entries, with 0 and 1
        // empty until their own lines arrive. _load() skips entries still empty.
        if (static_cast<size_t>(id) >= _pageFiles.size())
            _pageFiles.resize(static_cast<size_t>(id) + 1);
        _pageFiles[static_cast<size_t>(id)] = std::string(file);
    } else if (tag == "char") {
        int id = -1;
        BitmapGlyph g;
        if (!readKey("id", 0, static_cast<int>(kMaxCodePoint), id) || id < 0 ||
            !readKey("x", 0, kMaxCoordinate, g.x) || !readKey("y", 0, kMaxCoordinate, g.y) ||
            !readKey("width", 0, kMaxCoordinate, g.width) ||
            !readKey("height", 0, kMaxCoordinate, g.height) ||
            !readKey("xoffset", -kMaxCoordinate, kMaxCoordinate, g.xOffset) ||
            !readKey("yoffset", -kMaxCoordinate, kMaxCoordinate, g.yOffset) ||
            !readKey("xadvance", -kMaxCoordinate, kMaxCoordinate, g.xAdvance) ||
            !readKey("page", 0, kMaxPages - 1, g.page))
            return malformed();
        if (_glyphs.size() >= static_cast<size_t>(kMaxGlyphs))
            return malformed();
        // A later line with the same id replaces the glyph. Its page number is not matched against
        // the page lines, which may still follow; page() answers null for one out of range.
        _glyphs[static_cast<char32_t>(id)] = g;
    } else if (tag == "smaller") {
        int size = 0;
        if (!readKey("size", 1, kMaxCoordinate, size) || size < 1)
            return malformed();
        std::string_view file = fileInFolder("rendition file");
        if (file.empty())
            return;
        if (_smallerFiles.size() >= static_cast<size_t>(kMaxPages))
            return malformed();
        // Only noted here: _loadRenditions() compares it with the font's own size, and the info
        // line may come later in the file.
        _smallerFiles.emplace_back(size, std::string(file));
    } else if (tag == "kerning") {
        int first = -1;
        int second = -1;
        int amount = 0;
        if (!readKey("first", 0, static_cast<int>(kMaxCodePoint), first) || first < 0 ||
            !readKey("second", 0, static_cast<int>(kMaxCodePoint), second) || second < 0 ||
            !readKey("amount", -kMaxCoordinate, kMaxCoordinate, amount))
            return malformed();
        if (_kernings.size() >= static_cast<size_t>(kMaxGlyphs))
            return malformed();
        _kernings[kerningKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] = amount;
    }
    // "chars", "kernings" and unknown tags only announce counts or carry nothing we use.
}

Ref<BitmapFont> BitmapFont::load(std::string_view fntPath, TextureCache& textures) {
    return _load(fntPath, textures, true);
}

// Null when the file cannot be read or parsed. The text is read from the full path, but page and
// rendition paths are built on the folder of fntPath as given: "fonts/ui.fnt" gives "fonts/".
Ref<BitmapFont> BitmapFont::_load(std::string_view fntPath, TextureCache& textures, bool withRenditions) {
    std::string full = textures.fullPath(fntPath);
    std::optional<std::string> text = readOutsideFile(full, FileKind::Font);
    if (!text) {
        log("Cannot load font %s", full.c_str());
        return nullptr;
    }
    Ref<BitmapFont> font = parse(*text, full);
    if (!font)
        return nullptr;
    std::string_view folder = fntPath.substr(0, fntPath.rfind('/') + 1); // "" when there is no slash
    font->_pages.resize(font->_pageFiles.size());
    for (size_t id = 0; id < font->_pageFiles.size(); ++id)
        if (!font->_pageFiles[id].empty())
            font->_pages[id] = textures.addImage(std::string(folder) + font->_pageFiles[id]);
    if (withRenditions)
        font->_loadRenditions(folder, textures, full);
    return font;
}

// A refused rendition is logged and left out, and the font stays usable without it. The checks
// that need no file come first, so nothing is loaded for an entry they refuse.
void BitmapFont::_loadRenditions(std::string_view folder, TextureCache& textures, std::string_view name) {
    auto refuse = [&](const std::string& file, const char* why) {
        log("Font %.*s: rendition %s left out: %s", static_cast<int>(name.size()), name.data(), file.c_str(),
            why);
    };
    for (const auto& [size, file] : _smallerFiles) {
        if (_size <= 0 || size >= _size) {
            refuse(file, "not smaller than the font");
            continue;
        }
        bool taken = false;
        // Compares with accepted renditions only, so an unreadable file does not block a later one
        // of the same size.
        for (const Rendition& other : _smaller)
            taken = taken || other.size == size;
        if (taken) {
            refuse(file, "a second rendition of its size");
            continue;
        }
        // A rendition's own renditions are not followed: one level, and no file names itself.
        Ref<BitmapFont> rendition = _load(std::string(folder) + file, textures, false);
        if (!rendition) {
            refuse(file, "unreadable");
            continue;
        }
        // renditionFor() chooses by the size on the line, so that must be the size the rendition
        // was really made at.
        if (rendition->_size != size) {
            refuse(file, "made at another size than its line says");
            continue;
        }
        _smaller.push_back({size, std::move(rendition)});
    }
    // renditionFor() relies on ascending order: it starts from the front as the smallest and keeps
    // the last one that fits.
    std::sort(_smaller.begin(), _smaller.end(),
              [](const Rendition& a, const Rendition& b) { return a.size < b.size; });
}

// Picks the largest rendition not above the wanted size, else the smallest. With a font of 40 and
// renditions of 10 and 20, 25 pixels gives 20, 15 gives 10, 5 gives 10, and 40 gives the font
// itself. The result belongs to this font and must not be used after it is gone.
const BitmapFont& BitmapFont::renditionFor(float pixels) const {
    // A hair of slack, so that 0.15 × 40 computed in floats still picks the 6-pixel rendition.
    constexpr float kSlack = 1.001f;
    // Written as a negated comparison so that NaN also falls back to the font itself.
    if (_smaller.empty() || !(pixels * kSlack < static_cast<float>(_size)))
        return *this;
    const Rendition* chosen = &_smaller.front();
    for (const Rendition& rendition : _smaller)
        if (static_cast<float>(rendition.size) <= pixels * kSlack)
            chosen = &rendition;
    return *chosen->font;
}

// A character the font lacks takes no width.
float BitmapFont::advance(char32_t c) const {
    const BitmapGlyph* g = glyph(c);
    return g ? static_cast<float>(g->xAdvance) : 0.0f;
}

float BitmapFont::kerning(char32_t left, char32_t right) const {
    if (_kernings.empty())
        return 0;
    auto found = _kernings.find(kerningKey(left, right));
    return found == _kernings.end() ? 0.0f : static_cast<float>(found->second);
}

// Null when the font has no such character. The pointer refers to the font's own table, so it must
// not outlive the font.
const BitmapGlyph* BitmapFont::glyph(char32_t c) const {
    auto found = _glyphs.find(c);
    return found == _glyphs.end() ? nullptr : &found->second;
}

// Null for an id out of range and for a gap in the page ids. The font keeps its reference; the
// caller gets a plain pointer.
Texture* BitmapFont::page(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= _pages.size())
        return nullptr;
    return _pages[static_cast<size_t>(id)].get();
}

} // namespace engine
