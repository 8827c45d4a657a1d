// Fonts: the .fnt parser against good and broken files, TrueType measurement with the real
// DejaVu fonts, line layout and UTF-8 decoding.
#include "CapturedLog.h"
#include "GraphicsFixtures.h"

#include "engine/BitmapFont.h"
#include "engine/FontRegistry.h"
#include "engine/TextureCache.h"
#include "engine/TrueTypeFont.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using testing_graphics::kTestFnt;
using testing_graphics::TempFolder;

// The tests hand font text or files to the engine and compare the answers with numbers worked out
// from that same input. Bitmap fonts come either straight from text through BitmapFont::parse,
// which reads no page pictures, or from a TempFolder through BitmapFont::load and a TextureCache
// whose asset root must be set first. A CapturedLog is made before the calls whose log line is
// checked. TrueType fonts come from the process-wide FontRegistry or from TrueTypeFont::open, and
// the layout tests reuse the bitmap font because its advances are small whole numbers.
TEST(BitmapFont, ParsesCommonCharsAndKerning) {
    auto font = BitmapFont::parse(kTestFnt, "test.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->lineHeight(), 20);
    EXPECT_EQ(font->base(), 16);
    EXPECT_EQ(font->size(), 18);
    EXPECT_EQ(font->glyphCount(), 4u);
    ASSERT_EQ(font->pageFiles().size(), 1u);
    EXPECT_EQ(font->pageFiles()[0], "test_0.png");
    // 'B' suits this check because its x, width, offsets and advance are all different and
    // non-zero, so two swapped fields would show.
    const BitmapGlyph* b = font->glyph(U'B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 10);
    EXPECT_EQ(b->width, 11);
    EXPECT_EQ(b->xOffset, 1);
    EXPECT_EQ(b->yOffset, 2);
    EXPECT_EQ(b->xAdvance, 12);
    EXPECT_EQ(font->kerning(U'A', U'V'), -2);
    // Kerning belongs to an ordered pair: the file lists only 65 then 86, so V before A gets
    // nothing.
    EXPECT_EQ(font->kerning(U'V', U'A'), 0);
    EXPECT_EQ(font->glyph(U'Z'), nullptr);
    // Sum of advances plus kerning: A(10) + V(11) − 2 + B(12).
    EXPECT_EQ(font->lineWidth(U"AVB"), 31);
}

TEST(BitmapFont, MalformedFilesAreLoggedAndNeverCrash) {
    struct Case {
        const char* name;
        std::string text;
        // Whether parse must still return a font. The rows show that it needs a non-zero line
        // height and at least one accepted character; a bad line beside good ones costs only that
        // line.
        bool usable;
    };
    std::string good = kTestFnt;
    // The binary row passes its length because its first byte is zero and would otherwise end the
    // string at once. The unterminated quote must stop at its line's end, or it would swallow the
    // common line after it.
    const Case cases[] = {
        {"empty", "", false},
        {"binary noise", std::string("\x00\xff\x13 char id=\x01", 14), false},
        {"no common line", "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=3 page=0\n",
         false},
        {"no chars", "common lineHeight=20 base=16\n", false},
        {"unterminated quote",
         "info face=\"Broken\ncommon lineHeight=20 base=16\n" + good.substr(good.find("char ")), true},
        {"numbers out of range",
         "common lineHeight=20 base=16\nchar id=65 x=-5 y=0 width=1 height=1 xadvance=3\n"
         "char id=99999999999 xadvance=3\nchar id=66 xadvance=abc\nchar id=67 xadvance=4\n",
         true},
        {"zero line height", "common lineHeight=0 base=0\nchar id=65 xadvance=3\n", false},
        {"pairs without values", "common lineHeight\nchar id xadvance==\n", false},
        {"windows line ends", "common lineHeight=20 base=16\r\nchar id=65 xadvance=7\r\n", true},
    };
    for (const Case& c : cases) {
        // A new log for each row, so a message from an earlier row cannot satisfy this one.
        CapturedLog log;
        auto font = BitmapFont::parse(c.text, "broken.fnt");
        EXPECT_EQ(static_cast<bool>(font), c.usable) << c.name;
        if (!c.usable) {
            EXPECT_TRUE(log.contains("Malformed font file broken.fnt")) << c.name;
        }
    }
    // The index picks the "numbers out of range" row by position, so a row added above it must
    // move this number too.
    auto partial = BitmapFont::parse(cases[5].text, "broken.fnt");
    ASSERT_TRUE(partial);
    // 'A' falls to its negative x, the second line to an id far beyond Unicode, and 'B' to an
    // advance that is no number. 'C' gives no position or size at all and is still accepted.
    EXPECT_EQ(partial->glyphCount(), 1u); // only 'C' survived
    EXPECT_EQ(partial->advance(U'C'), 4);
}

TEST(BitmapFont, PageFilesMayNotLeaveTheFontFolder) {
    CapturedLog log;
    std::string text =
        std::string(kTestFnt) + "page id=1 file=\"../../secret.png\"\npage id=2 file=\"/etc/x.png\"\n";
    // One added page climbs out with "..", the other is an absolute path. Both are dropped while
    // the font and its page 0 stay usable.
    auto font = BitmapFont::parse(text, "test.fnt");
    ASSERT_TRUE(font);
    ASSERT_EQ(font->pageFiles().size(), 1u);
    EXPECT_TRUE(log.contains("refused"));
}

TEST(BitmapFont, LoadsItsPageRelativeToTheFontFolder) {
    TempFolder folder;
    folder.write("fonts/test.fnt", kTestFnt);
    folder.writePng("fonts/test_0.png", 64, 64, 255, 255, 255);
    auto cache = make<TextureCache>();
    cache->setAssetRoot(folder.path());
    // The font path is relative to the cache's asset root, but the page name inside the file is
    // relative to the font's own folder. "test_0.png" is therefore found only when it is joined to
    // "fonts/".
    auto font = BitmapFont::load("fonts/test.fnt", *cache);
    ASSERT_TRUE(font);
    ASSERT_NE(font->page(0), nullptr);
    EXPECT_EQ(font->page(0)->width(), 64);
    // An index past the last page gives null.
    EXPECT_EQ(font->page(1), nullptr);
}

TEST(BitmapFont, AMissingPageStillMeasures) {
    TempFolder folder;
    folder.write("fonts/test.fnt", kTestFnt);
    auto cache = make<TextureCache>();
    cache->setAssetRoot(folder.path());
    CapturedLog log;
    auto font = BitmapFont::load("fonts/test.fnt", *cache);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->page(0), nullptr);
    EXPECT_TRUE(log.contains("Failed to load texture"));
    // Measuring needs only the .fnt text: 10 + 12 = 22, with no kerning between A and B.
    EXPECT_EQ(font->lineWidth(U"AB"), 22);
    // A missing page is tolerated, but a missing .fnt gives no font at all.
    EXPECT_FALSE(BitmapFont::load("fonts/none.fnt", *cache));
}

TEST(BitmapFont, LoadsItsSmallerRenditionsAndDrawsTheLargestNotAboveTheShownSize) {
    TempFolder folder;
    testing_graphics::writeFontWithRenditions(folder);
    auto cache = make<TextureCache>();
    cache->setAssetRoot(folder.path());
    auto font = BitmapFont::load("fonts/test.fnt", *cache);
    ASSERT_TRUE(font);
    ASSERT_EQ(font->smaller().size(), 2u);
    EXPECT_EQ(font->smaller()[0].size, 6); // sorted, whatever the file's order
    EXPECT_EQ(font->smaller()[1].size, 9);
    ASSERT_NE(font->smaller()[1].font->page(0), nullptr);
    // The 9-pixel page is 32 wide and the main page 64, so the width tells which picture was
    // loaded.
    EXPECT_EQ(font->smaller()[1].font->page(0)->width(), 32);
    // A rendition only draws: the font measures with its own metrics.
    EXPECT_EQ(font->lineWidth(U"AB"), 22);

    // Each row pairs a shown size with the size of the font that must draw it. 17.9 lies between 9
    // and 18 and takes 9; anything under 6, even zero or a negative size, takes the smallest;
    // anything over 18 stays with the font itself.
    const struct {
        float pixels;
        int drawnSize;
    } cases[] = {
        {2, 6},    {6, 6}, {5.999f, 6}, // float noise at the boundary still takes 6
        {8.9f, 6}, {9, 9}, {17.9f, 9},  {18, 18}, {40, 18}, {0, 6}, {-3, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(font->renditionFor(c.pixels).size(), c.drawnSize) << c.pixels;
    // NaN compares false with every size, and here the font itself must answer, not the smallest
    // rendition as for 0 or -3. The addresses are compared to prove it is the same object.
    EXPECT_EQ(&font->renditionFor(std::nanf("")), font.get());
    // A parsed font names its renditions but loads none.
    auto parsed =
        BitmapFont::parse(std::string(kTestFnt) + testing_graphics::kTestRenditionLines, "test.fnt");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->smallerFiles().size(), 2u);
    EXPECT_TRUE(parsed->smaller().empty());
    // With no rendition loaded the font answers for itself, even at a size that its file names.
    EXPECT_EQ(&parsed->renditionFor(6), parsed.get());
}

TEST(BitmapFont, UnusableRenditionsAreLeftOutWithALogLine) {
    TempFolder folder;
    testing_graphics::writeFontWithRenditions(folder);
    // The 9-pixel file names a rendition of its own, which is not followed.
    folder.write("fonts/test_9.fnt",
                 std::string(testing_graphics::kTestFnt9) + "smaller size=6 file=\"test_6.fnt\"\n");
    // Each line is added after the two good rendition lines, which is why size 9 counts as a
    // second one. Size 7 fails because test_9.fnt says it was made at 9, and test_0.png exists but
    // holds a picture, not font text.
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"smaller size=18 file=\"test_9.fnt\"", "not smaller than the font"},
        {"smaller size=30 file=\"test_9.fnt\"", "not smaller than the font"},
        {"smaller size=7 file=\"test_9.fnt\"", "made at another size"},
        {"smaller size=9 file=\"test_9.fnt\"", "a second rendition of its size"},
        {"smaller size=8 file=\"none.fnt\"", "unreadable"},
        {"smaller size=8 file=\"../test.fnt\"", "refused"},
        {"smaller size=0 file=\"test_6.fnt\"", "Malformed font file"},
        {"smaller size=8 file=\"test_0.png\"", "unreadable"},
    };
    for (const auto& c : cases) {
        folder.write("fonts/test.fnt",
                     std::string(kTestFnt) + testing_graphics::kTestRenditionLines + c.line + "\n");
        // A new cache for each row keeps textures loaded for an earlier row out of this one.
        auto cache = make<TextureCache>();
        cache->setAssetRoot(folder.path());
        CapturedLog log;
        auto font = BitmapFont::load("fonts/test.fnt", *cache);
        ASSERT_TRUE(font) << c.line;
        EXPECT_TRUE(log.contains(c.why)) << c.line;
        ASSERT_EQ(font->smaller().size(), 2u) << c.line; // the two good ones stay
        // Renditions are sorted by size, so index 1 is the 9-pixel one, whose own "smaller" line
        // must have loaded nothing.
        EXPECT_TRUE(font->smaller()[1].font->smaller().empty()) << c.line;
        EXPECT_EQ(font->renditionFor(9).size(), 9) << c.line;
    }
}

TEST(FontRegistry, MapsNamesToDejaVuFilesAndTtfNamesToPaths) {
    FontRegistry& registry = FontRegistry::instance();
    const std::string dejavu = kSystemFontFolder;
    EXPECT_EQ(registry.pathForName("HelveticaNeue-Bold"), dejavu + "DejaVuSans-Bold.ttf");
    EXPECT_EQ(registry.pathForName("HelveticaNeue"), dejavu + "DejaVuSans.ttf");
    EXPECT_EQ(registry.pathForName("Arial"), dejavu + "DejaVuSans.ttf");
    // An absolute .ttf path is returned as it is, without a lookup or a root in front.
    EXPECT_EQ(registry.pathForName("/opt/fonts/Custom.ttf"), "/opt/fonts/Custom.ttf");
    registry.setFontFile("Marker Felt", dejavu + "DejaVuSerif.ttf");
    EXPECT_EQ(registry.pathForName("Marker Felt"), dejavu + "DejaVuSerif.ttf");
    // Relative files come from the asset root: the registry's own, else the pictures' one.
    TextureCache::shared().setAssetRoot("/assets");
    EXPECT_EQ(registry.pathForName("fonts/Game.ttf"), "/assets/fonts/Game.ttf");
    // The registry's own root now wins although the texture cache still has "/assets". The doubled
    // "fonts" is right: root "/fonts" plus the relative "fonts/Game.ttf".
    registry.setAssetRoot("/fonts");
    EXPECT_EQ(registry.pathForName("fonts/Game.ttf"), "/fonts/fonts/Game.ttf");
    // Both objects are shared by the whole process, so the roots set above are taken back before
    // other tests run.
    registry.setAssetRoot("");
    TextureCache::shared().setAssetRoot("");
}

TEST(TrueTypeFont, MeasuresWithRealAdvancesAndLineHeight) {
    auto regular = FontRegistry::instance().trueTypeFont("Arial", 20);
    auto bold = FontRegistry::instance().trueTypeFont("HelveticaNeue-Bold", 20);
    auto large = FontRegistry::instance().trueTypeFont("Arial", 40);
    ASSERT_TRUE(regular && bold && large);
    // The same name and size must return the very same font object, not an equal copy.
    EXPECT_EQ(FontRegistry::instance().trueTypeFont("Arial", 20), regular); // shared
    float width = regular->lineWidth(U"Hello");
    EXPECT_GT(width, 30);
    EXPECT_LT(width, 80);
    EXPECT_GT(regular->lineWidth(U"Hello world"), width);
    EXPECT_GT(bold->lineWidth(U"Hello"), width);
    // Twice the point size should give twice the width; the tolerance of 2 leaves room for rounded
    // advances.
    EXPECT_NEAR(large->lineWidth(U"Hello"), 2 * width, 2);
    // DejaVu kerns "AV" tighter than the two advances.
    EXPECT_LT(large->kerning(U'A', U'V'), 0);
    EXPECT_LT(large->lineWidth(U"AV"), large->advance(U'A') + large->advance(U'V'));
    // DejaVu's line height is about 1.16 em.
    EXPECT_NEAR(regular->lineHeight(), 23.3, 1.0);
    EXPECT_GT(regular->ascender(), 0);
    // The ascender covers only the part above the baseline, so it stays below the full line
    // height.
    EXPECT_LT(regular->ascender(), regular->lineHeight());
}

TEST(TrueTypeFont, UnreadableFilesAndBadSizesGiveNull) {
    TempFolder folder;
    folder.write("fake.ttf", "definitely not a font");
    CapturedLog log;
    EXPECT_FALSE(TrueTypeFont::open(folder.file("fake.ttf"), 12));
    EXPECT_FALSE(TrueTypeFont::open(folder.file("missing.ttf"), 12));
    // The file is a good one here, so only the size can be the reason for the null.
    EXPECT_FALSE(TrueTypeFont::open(std::string(kSystemFontFolder) + "DejaVuSans.ttf", 0));
    EXPECT_FALSE(TrueTypeFont::open(std::string(kSystemFontFolder) + "DejaVuSans.ttf", -3));
    EXPECT_TRUE(log.contains("Cannot open font"));
}

TEST(TextLayout, SplitsAtNewlinesAndWrapsAtSpaces) {
    auto font = BitmapFont::parse(kTestFnt, "test.fnt");
    ASSERT_TRUE(font);
    std::vector<TextLine> lines;
    struct Case {
        std::u32string text;
        // Zero means no wrapping: lines then end only at newlines.
        float maxWidth;
        std::vector<std::u32string> expected;
    };
    // A line exactly as wide as the limit still fits. With 32, "ABA" is 10 + 12 + 10 = 32 and
    // stays whole, while a following "BAB" would be 12 + 10 + 12 = 34 and breaks after "BA".
    const Case cases[] = {
        {U"", 0, {U""}},
        {U"AB", 0, {U"AB"}},
        {U"AB\nBA", 0, {U"AB", U"BA"}},
        {U"A\n\nB\n", 0, {U"A", U"", U"B", U""}},
        {U"AB AB AB", 50, {U"AB AB", U"AB"}},            // "AB AB" = 22 + 5 + 22 = 49
        {U"AB  AB", 30, {U"AB", U"AB"}},                 // spaces at the wrap are dropped
        {U"ABABABAB", 32, {U"ABA", U"BA", U"BA", U"B"}}, // no space: broken between characters
        {U"AB AB", 1, {U"A", U"B", U"A", U"B"}},         // narrower than any glyph: one per line
    };
    for (const Case& c : cases) {
        // The same vector serves every case, so layout must replace its old lines, not add to
        // them.
        font->layout(c.text, c.maxWidth, lines);
        std::vector<std::u32string> got;
        // A TextLine holds offsets into the text, with end one past its last character.
        for (const TextLine& line : lines)
            got.push_back(c.text.substr(line.begin, line.end - line.begin));
        EXPECT_EQ(got, c.expected) << "case with max width " << c.maxWidth;
        for (const TextLine& line : lines)
            EXPECT_EQ(line.width,
                      font->lineWidth(std::u32string_view(c.text).substr(line.begin, line.end - line.begin)));
    }
}

TEST(Utf8, DecodesValidTextAndReplacesBrokenBytes) {
    // One character each of one, two, three and four bytes.
    EXPECT_EQ(decodeUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"A\u00E9\u20AC\U0001F600");
    EXPECT_EQ(decodeUtf8("\xC3"), U"\uFFFD");                     // truncated
    // Each rejected byte gets its own U+FFFD, not one for the whole sequence, so the three-byte
    // surrogate below gives three.
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");           // overlong
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD"); // surrogate
    // Decoding picks up again right after the bad byte, so the valid text behind it survives.
    EXPECT_EQ(decodeUtf8("\xFFok"), U"\uFFFDok");
}

namespace {

// Leftmost and rightmost columns holding any coverage; (-1, -1) when the canvas is blank.
std::pair<int, int> inkColumns(const Image& canvas) {
    int left = -1;
    int right = -1;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (canvas.rgba[(static_cast<size_t>(y) * canvas.width + x) * 4 + 3] > 0) {
                // -1 means no ink so far, and min would keep it for ever, so the first hit is
                // taken as it is. max needs no such care.
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

} // namespace

TEST(TrueTypeFont, RendersWhiteCoverageAlignedInsideTheBox) {
    auto font = FontRegistry::instance().trueTypeFont("Arial", 16);
    ASSERT_TRUE(font);
    std::u32string text = U"Hi";
    TextBox box;
    measureText(*font, text, {100, 40}, box);
    EXPECT_EQ(box.size.width, 100);
    EXPECT_EQ(box.size.height, 40);
    Image left;
    Image right;
    font->renderText(text, box, TextAlignment::Left, VerticalAlignment::Top, left);
    font->renderText(text, box, TextAlignment::Right, VerticalAlignment::Top, right);
    ASSERT_EQ(left.width, 100);
    ASSERT_EQ(left.height, 40);
    auto [leftInkStart, leftInkEnd] = inkColumns(left);
    auto [rightInkStart, rightInkEnd] = inkColumns(right);
    // A blank canvas gives -1, which would pass the "less than 30" check below, so ink must be
    // proved first.
    ASSERT_GE(leftInkStart, 0);
    EXPECT_LT(leftInkEnd, 30);
    EXPECT_GT(rightInkStart, 70);
    EXPECT_EQ(left.rgba[0], 255); // colour is white everywhere; only alpha carries the glyphs
}

TEST(TextBox, MeasuresLinesAndFixedDimensions) {
    auto font = BitmapFont::parse(kTestFnt, "test.fnt");
    ASSERT_TRUE(font);
    TextBox box;
    // Without fixed dimensions the box takes the widest line, 22, and two lines of 20.
    measureText(*font, U"AB\nA", {}, box);
    EXPECT_EQ(box.size.width, 22);
    EXPECT_EQ(box.size.height, 40);
    // Layout yields one empty line for empty text, yet the box must be zero high, not 20.
    measureText(*font, U"", {}, box);
    EXPECT_EQ(box.size.width, 0);
    EXPECT_EQ(box.size.height, 0);
    // Only the width is fixed. "AB AB" is 49 wide, wraps at 30 into two lines, and the height
    // follows as 40.
    measureText(*font, U"AB AB", {30, 0}, box);
    EXPECT_EQ(box.size.width, 30);
    EXPECT_EQ(box.size.height, 40);
    // The 60 units left over are halved for the centre, giving 30, and lie wholly above the text
    // for the bottom, giving 60.
    EXPECT_EQ(alignedTextTop(VerticalAlignment::Center, 100, 40), 30);
    EXPECT_EQ(alignedTextTop(VerticalAlignment::Bottom, 100, 40), 60);
    // Half of the 8 units left over: (30 - 22) / 2 = 4.
    EXPECT_EQ(alignedLineX(TextAlignment::Center, 30, 22), 4);
}
