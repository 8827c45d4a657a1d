// Labels measured headless from real fonts (DejaVu for TrueType, a hand-written .fnt for
// bitmap fonts), re-measured on change, and drawn as quads: one for TrueType, one per glyph
// for bitmap fonts.
#include "CapturedLog.h"
#include "GraphicsFixtures.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/TextureCache.h"
#include "engine/headless/HeadlessRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using testing_graphics::kTestFnt;
using testing_graphics::TempFolder;

namespace {

const std::vector<RecordingRenderer::Draw>& drawFrame(RecordingRenderer& renderer, Node& node) {
    renderer.begin({});
    node.visit(renderer, DrawState{});
    renderer.end();
    return renderer.draws();
}

// The hand-written font and its page in a temporary asset folder.
struct BitmapLabelFixture : ::testing::Test {
    BitmapLabelFixture() {
        folder.write("fonts/test.fnt", kTestFnt);
        folder.writePng("fonts/test_0.png", 64, 64, 255, 255, 255);
        textures = make<TextureCache>();
        textures->setAssetRoot(folder.path());
    }
    Ref<LabelBMFont> label(std::string_view text, float width = 0,
                           TextAlignment alignment = TextAlignment::Left) {
        return LabelBMFont::create(text, "fonts/test.fnt", width, alignment, *textures);
    }

    TempFolder folder;
    Ref<TextureCache> textures;
};

// A font with two smaller renditions in a temporary asset folder, on a 480 × 320 screen.
struct BitmapLabelRenditions : ::testing::Test {
    BitmapLabelRenditions() {
        testing_graphics::writeFontWithRenditions(folder);
        textures = make<TextureCache>();
        textures->setAssetRoot(folder.path());
        Director::instance().setFrameSize({480, 320});
        Director::instance().setDesignResolution(480, 320);
    }

    TempFolder folder;
    Ref<TextureCache> textures;
};

} // namespace

TEST(LabelTTF, MeasuresFromTheFontAndReMeasuresOnChange) {
    auto label = LabelTTF::create("Score", "HelveticaNeue-Bold", 20);
    ASSERT_NE(label->font(), nullptr);
    Size one = label->contentSize();
    EXPECT_GT(one.width, 40);
    EXPECT_NEAR(one.height, label->font()->lineHeight(), 1e-4);

    label->setString("Score: 12345");
    EXPECT_GT(label->contentSize().width, one.width);
    label->setString("Score\nScore");
    EXPECT_NEAR(label->contentSize().width, one.width, 1e-3);
    EXPECT_NEAR(label->contentSize().height, 2 * one.height, 1e-3);

    auto regular = LabelTTF::create("Score", "HelveticaNeue", 20);
    EXPECT_LT(regular->contentSize().width, one.width); // the bold face is wider
    label->setString("Score");
    label->setFontSize(40);
    EXPECT_NEAR(label->contentSize().width, 2 * one.width, 2);
}

TEST(LabelTTF, DimensionsFixTheBoxAndWrapTheText) {
    auto label = LabelTTF::create("one two three four five six", "Arial", 16, {120, 200},
                                  TextAlignment::Center, VerticalAlignment::Center);
    EXPECT_EQ(label->contentSize(), (Size{120, 200}));
    EXPECT_GT(label->textBox().lines.size(), 1u);
    for (const TextLine& line : label->textBox().lines)
        EXPECT_LE(line.width, 120);
    auto fitted = LabelTTF::create("one two", "Arial", 16, {120, 0});
    EXPECT_EQ(fitted->contentSize().width, 120);
    EXPECT_NEAR(fitted->contentSize().height, fitted->font()->lineHeight(), 1e-4);
}

TEST(LabelTTF, BoundingBoxUsesAnchorAndScale) {
    auto label = LabelTTF::create("Go", "Arial", 24);
    Size size = label->contentSize();
    label->setAnchorPoint({0, 1});
    label->setPosition(10, 300);
    label->setScale(2);
    Rect box = label->boundingBox();
    EXPECT_NEAR(box.origin.x, 10, 1e-3);
    EXPECT_NEAR(box.origin.y, 300 - 2 * size.height, 1e-3);
    EXPECT_NEAR(box.size.width, 2 * size.width, 1e-3);
}

TEST(LabelTTF, RasterisesOnlyWhenTheTextChangesAndDrawsOneTintedQuad) {
    auto label = LabelTTF::create("Play", "Arial", 18);
    label->setAnchorPoint({0, 0});
    label->setColor({176, 191, 135});
    RecordingRenderer renderer;
    const auto& first = drawFrame(renderer, *label);
    ASSERT_EQ(first.size(), 1u);
    const Texture* texture = first[0].texture;
    ASSERT_NE(texture, nullptr);
    // The box, plus the columns and rows glyphs ink past it ("y" reaches below the baseline's line).
    EXPECT_GE(texture->width(), static_cast<int>(std::ceil(label->contentSize().width)));
    EXPECT_GE(texture->height(), static_cast<int>(std::ceil(label->contentSize().height)));
    EXPECT_EQ(first[0].quad.color, (Color4{176, 191, 135, 255}));
    EXPECT_GE(first[0].quad.corners[3].y, label->contentSize().height - 1e-4);
    uint64_t version = texture->version();

    drawFrame(renderer, *label);
    label->setString("Play"); // the same text changes nothing
    drawFrame(renderer, *label);
    EXPECT_EQ(label->texture()->version(), version);

    label->setString("Pause");
    const auto& changed = drawFrame(renderer, *label);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].texture, texture); // same texture, new pixels
    EXPECT_GT(texture->version(), version);
}

TEST(LabelTTF, EmptyTextAndUnknownFilesDrawNothingAndNeverCrash) {
    RecordingRenderer renderer;
    auto empty = LabelTTF::create("", "Arial", 18);
    EXPECT_EQ(empty->contentSize(), (Size{0, 0}));
    EXPECT_TRUE(drawFrame(renderer, *empty).empty());

    CapturedLog log;
    auto missing = LabelTTF::create("text", "/nonexistent/font.ttf", 18);
    EXPECT_EQ(missing->font(), nullptr);
    EXPECT_EQ(missing->contentSize(), (Size{0, 0}));
    EXPECT_TRUE(drawFrame(renderer, *missing).empty());
    EXPECT_TRUE(log.contains("Cannot open font"));

    auto huge = LabelTTF::create("x", "Arial", 18, {9000, 9000});
    EXPECT_EQ(huge->contentSize(), (Size{9000, 9000})); // it still measures
    EXPECT_TRUE(drawFrame(renderer, *huge).empty());
    EXPECT_TRUE(log.contains("Text too large to draw"));
}

TEST_F(BitmapLabelFixture, WidthIsTheSumOfAdvancesPlusKerning) {
    auto text = label("AVB");
    ASSERT_NE(text->bitmapFont(), nullptr);
    EXPECT_EQ(text->contentSize(), (Size{31, 20})); // 10 + 11 − 2 + 12, one line of 20
    text->setString("AB\nVAB A");
    EXPECT_EQ(text->contentSize(), (Size{48, 40})); // "VAB A": 11 + 10 + 12 + 5 + 10
    text->setString("");
    EXPECT_EQ(text->contentSize(), (Size{0, 0}));
}

TEST_F(BitmapLabelFixture, GlyphQuadsComeFromThePageAtTheirOffsets) {
    auto text = label("A B");
    text->setAnchorPoint({0, 0});
    text->setPosition(100, 50);
    text->setColor({10, 20, 30});
    RecordingRenderer renderer;
    const auto& draws = drawFrame(renderer, *text);
    ASSERT_EQ(draws.size(), 2u); // the space has no picture
    const Texture* page = text->bitmapFont()->page(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(draws[0].texture, page);
    // 'B' starts at pen 15 (A 10 + space 5), xoffset 1; its top is yoffset 2 below the line top.
    const Quad& b = draws[1].quad;
    EXPECT_NEAR(b.corners[0].x, 100 + 16, 1e-4);
    EXPECT_NEAR(b.corners[3].y, 50 + 20 - 2, 1e-4);
    EXPECT_NEAR(b.corners[0].y, 50 + 20 - 2 - 14, 1e-4);
    EXPECT_NEAR(b.texCoords[3].x, 10.0f / 64, 1e-6);
    EXPECT_NEAR(b.texCoords[3].y, 0, 1e-6);
    EXPECT_NEAR(b.texCoords[1].x, 21.0f / 64, 1e-6);
    EXPECT_NEAR(b.texCoords[1].y, 14.0f / 64, 1e-6);
    EXPECT_EQ(b.color, (Color4{10, 20, 30, 255}));
}

TEST_F(BitmapLabelFixture, AWidthWrapsAndAlignsTheLines) {
    auto text = label("AB AB", 30, TextAlignment::Right);
    EXPECT_EQ(text->contentSize(), (Size{30, 40}));
    ASSERT_EQ(text->glyphQuads().size(), 4u);
    // Each "AB" is 22 wide: right-aligned it starts at 8.
    EXPECT_NEAR(text->glyphQuads()[0].local.origin.x, 8, 1e-4);
    text->setHorizontalAlignment(TextAlignment::Center);
    EXPECT_NEAR(text->glyphQuads()[0].local.origin.x, 4, 1e-4);
    // Without a width the lines align inside the widest one: "AB" is 22, "A" 10.
    auto lines = label("AB\nA", 0, TextAlignment::Center);
    ASSERT_EQ(lines->glyphQuads().size(), 3u);
    EXPECT_NEAR(lines->glyphQuads()[2].local.origin.x, 6, 1e-4);
    EXPECT_NEAR(lines->glyphQuads()[2].local.maxY(), 40 - 20 - 2, 1e-4); // second line, yoffset 2
}

TEST_F(BitmapLabelFixture, BrokenOrMissingFontFilesAreLoggedAndMeasureZero) {
    folder.write("fonts/broken.fnt", "common lineHeight=abc\nchar id=\"\n\x01\x02garbage");
    RecordingRenderer renderer;
    for (const char* file : {"fonts/broken.fnt", "fonts/missing.fnt"}) {
        CapturedLog log;
        auto text = LabelBMFont::create("Hello", file, 0, TextAlignment::Left, *textures);
        EXPECT_EQ(text->bitmapFont(), nullptr) << file;
        EXPECT_EQ(text->contentSize(), (Size{0, 0})) << file;
        EXPECT_TRUE(drawFrame(renderer, *text).empty()) << file;
        EXPECT_FALSE(log.lines.empty()) << file;
    }
}

TEST_F(BitmapLabelFixture, AMissingPageStillMeasuresButDrawsNothing) {
    TempFolder bare;
    bare.write("fonts/test.fnt", kTestFnt);
    auto cache = make<TextureCache>();
    cache->setAssetRoot(bare.path());
    CapturedLog log;
    auto text = LabelBMFont::create("AB", "fonts/test.fnt", 0, TextAlignment::Left, *cache);
    EXPECT_EQ(text->contentSize(), (Size{22, 20}));
    RecordingRenderer renderer;
    EXPECT_TRUE(drawFrame(renderer, *text).empty());
}

// A label shown small keeps the font's layout and only takes its glyph pictures from the rendition
// made for that size: the same pens and baseline, each picture centred on the font's glyph, set on
// whole screen pixels.
TEST_F(BitmapLabelRenditions, ALabelShownSmallDrawsTheRenditionsPicturesAtTheFontsPlaces) {
    Director& director = Director::instance();
    auto text = LabelBMFont::create("AB", "fonts/test.fnt", 0, TextAlignment::Left, *textures);
    ASSERT_NE(text->bitmapFont(), nullptr);
    const BitmapFont& font = *text->bitmapFont();
    ASSERT_EQ(font.smaller().size(), 2u);
    text->setAnchorPoint({0, 0});
    text->setPosition(100.3f, 50);
    RecordingRenderer renderer;

    // Shown at 9 pixels (18 × 0.5): both glyphs from the 9-pixel page, drawn twice its size.
    text->setScale(0.5f);
    auto draws = drawFrame(renderer, *text);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(text->contentSize(), (Size{22, 20})); // measured as before
    EXPECT_EQ(text->drawnFont(), font.smaller()[1].font.get());
    EXPECT_EQ(draws[0].texture, font.smaller()[1].font->page(0));
    EXPECT_EQ(draws[1].texture, font.smaller()[1].font->page(0));
    // 'A': 5 × 7 pictured at 10 × 14 units, centred on the font's 9-wide 'A' at pen 0; its baseline
    // is the font's (16 below the line's top), so its top stays 2 below it: y 4 to 18 in the label.
    EXPECT_NEAR(text->glyphQuads()[0].local.origin.x, -0.5f, 1e-4);
    EXPECT_NEAR(text->glyphQuads()[0].local.origin.y, 4, 1e-4);
    EXPECT_NEAR(text->glyphQuads()[0].local.size.width, 10, 1e-4);
    EXPECT_NEAR(text->glyphQuads()[0].local.size.height, 14, 1e-4);
    // 'B' at the font's pen 10, centred on its 11-wide glyph (xoffset 1): 10.5.
    EXPECT_NEAR(text->glyphQuads()[1].local.origin.x, 10.5f, 1e-4);
    // On screen: 100.3 − 0.25 snaps to 100, the picture one to one (5 × 7 pixels); 'B' from 105.55 to 106.
    const Quad& a = draws[0].quad;
    EXPECT_FLOAT_EQ(a.corners[3].x, 100);
    EXPECT_FLOAT_EQ(a.corners[1].x - a.corners[0].x, 5);
    EXPECT_FLOAT_EQ(a.corners[3].y, 59);
    EXPECT_FLOAT_EQ(a.corners[3].y - a.corners[0].y, 7);
    EXPECT_FLOAT_EQ(draws[1].quad.corners[3].x, 106);
    EXPECT_NEAR(draws[1].quad.texCoords[3].x, 6.0f / 32, 1e-6);
    EXPECT_NEAR(draws[1].quad.texCoords[1].x, 12.0f / 32, 1e-6);

    // At its own size the font's page and placement come back, unsnapped.
    text->setScale(1);
    draws = drawFrame(renderer, *text);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(text->drawnFont(), &font);
    EXPECT_EQ(draws[0].texture, font.page(0));
    EXPECT_NEAR(draws[1].quad.corners[0].x, 100.3f + 11, 1e-4);

    // Below the smallest rendition, the smallest: it has no 'B', which keeps the font's own picture.
    text->setScale(0.25f);
    draws = drawFrame(renderer, *text);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, font.smaller()[0].font->page(0));
    EXPECT_EQ(draws[1].texture, font.page(0));
    EXPECT_NEAR(text->glyphQuads()[1].local.origin.x, 11, 1e-4);

    // The screen's own scale counts: on a 960 × 640 screen the label at 0.25 shows at 9 pixels.
    director.setFrameSize({960, 640});
    director.setDesignResolution(480, 320);
    draws = drawFrame(renderer, *text);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, font.smaller()[1].font->page(0));
    director.purge();
}

// A label drawn again as it was hands the renderer the quads it made last time; every change
// that moves, tints or re-letters it, or shows it at another size or on another screen, must
// draw it anew. Checked against a label made afresh in the same state at each step.
TEST_F(BitmapLabelRenditions, ALabelDrawnAgainDrawsWhatAFreshLabelInItsStateDraws) {
    Director& director = Director::instance();
    struct State {
        std::string text = "AB";
        Vec2 position{100.3f, 50};
        float scale = 1;
        Color3 color{255, 255, 255};
        uint8_t opacity = 255;
        Size frame{480, 320};
    };
    auto apply = [&](LabelBMFont& label, const State& state) {
        label.setString(state.text);
        label.setAnchorPoint({0, 0});
        label.setPosition(state.position);
        label.setScale(state.scale);
        label.setColor(state.color);
        label.setOpacity(state.opacity);
    };
    std::vector<std::pair<const char*, std::function<void(State&)>>> steps = {
        {"unchanged", [](State&) {}},
        {"unchanged again", [](State&) {}},
        {"moved", [](State& s) { s.position.x += 0.5f; }},
        {"tinted",
         [](State& s) {
             s.color = {10, 200, 30};
         }},
        {"faded", [](State& s) { s.opacity = 128; }},
        {"re-lettered, as long", [](State& s) { s.text = "BA"; }},
        {"longer", [](State& s) { s.text = "ABAB"; }},
        {"shown small", [](State& s) { s.scale = 0.5f; }},
        {"unchanged small", [](State&) {}},
        {"a larger screen",
         [](State& s) {
             s.frame = {960, 640};
         }},
        {"unchanged there", [](State&) {}},
        {"back to its size", [](State& s) { s.scale = 1; }},
    };
    auto kept = LabelBMFont::create("AB", "fonts/test.fnt", 0, TextAlignment::Left, *textures);
    RecordingRenderer keptRenderer, freshRenderer;
    State state;
    for (const auto& [name, change] : steps) {
        change(state);
        director.setFrameSize(state.frame);
        director.setDesignResolution(480, 320);
        apply(*kept, state);
        auto fresh = LabelBMFont::create(state.text, "fonts/test.fnt", 0, TextAlignment::Left, *textures);
        apply(*fresh, state);
        const auto keptDraws = drawFrame(keptRenderer, *kept);
        const auto& freshDraws = drawFrame(freshRenderer, *fresh);
        ASSERT_EQ(keptDraws.size(), freshDraws.size()) << name;
        ASSERT_FALSE(keptDraws.empty()) << name;
        for (size_t i = 0; i < keptDraws.size(); ++i) {
            const Quad& a = keptDraws[i].quad;
            const Quad& b = freshDraws[i].quad;
            EXPECT_EQ(keptDraws[i].texture, freshDraws[i].texture) << name << " glyph " << i;
            EXPECT_EQ(a.color, b.color) << name << " glyph " << i;
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(a.corners[c], b.corners[c]) << name << " glyph " << i << " corner " << c;
                EXPECT_EQ(a.texCoords[c], b.texCoords[c]) << name << " glyph " << i << " corner " << c;
            }
        }
    }
    director.purge();
}

namespace {

// Rows of a label's rasterised texture that hold any coverage, counted from the top.
std::vector<int> inkRows(const Texture& texture) {
    std::vector<int> rows;
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x)
            if (texture.pixels()[(static_cast<size_t>(y) * texture.width() + x) * 4 + 3] > 0) {
                rows.push_back(y);
                break;
            }
    return rows;
}

long totalInk(const Texture& texture) {
    long ink = 0;
    for (size_t i = 3; i < texture.pixelData().size(); i += 4)
        ink += texture.pixelData()[i];
    return ink;
}

} // namespace

// Glyphs ink past the box a label measures: DejaVu's underscore below the descent line
// ("l3_game" showed as "l3 game"), the tail of a "j" before the pen, the bar of a "T" past
// its advance. All of it must be drawn, while the box stays as measured.
TEST(LabelTTF, GlyphsReachingPastTheMeasuredBoxAreDrawnWhole) {
    enum Side { Left, Right, Bottom };
    struct Case {
        const char* text;
        Side side; // where Arial at 20 points inks past the box
    };
    for (const Case c : {Case{"l3_game", Bottom}, Case{"jump", Left}, Case{"T", Right}}) {
        for (const char* fontName : {"Arial", "HelveticaNeue-Bold"}) {
            for (float size : {12.0f, 20.0f, 36.0f}) {
                SCOPED_TRACE(std::string(c.text) + " " + fontName + " " + std::to_string(size));
                auto label = LabelTTF::create(c.text, fontName, size);
                ASSERT_NE(label->font(), nullptr);
                const Size box = label->contentSize();
                EXPECT_NEAR(box.height, label->font()->lineHeight(), 1e-4);
                Texture* texture = label->texture();
                ASSERT_NE(texture, nullptr);

                // A box with room all round, the text in its middle, shows the same ink.
                auto roomy = LabelTTF::create(c.text, fontName, size, {box.width + 40, 3 * box.height},
                                              TextAlignment::Center, VerticalAlignment::Center);
                EXPECT_EQ(totalInk(*texture), totalInk(*roomy->texture()));
                EXPECT_EQ(inkRows(*texture).size(), inkRows(*roomy->texture()).size());

                // The quad is the texture, texel for texel, around the content box.
                label->setAnchorPoint({0, 0});
                RecordingRenderer renderer;
                const auto& draws = drawFrame(renderer, *label);
                ASSERT_EQ(draws.size(), 1u);
                const Quad& quad = draws[0].quad;
                EXPECT_NEAR(quad.corners[1].x - quad.corners[0].x, static_cast<float>(texture->width()),
                            1e-4);
                EXPECT_NEAR(quad.corners[3].y - quad.corners[0].y, static_cast<float>(texture->height()),
                            1e-4);
                EXPECT_LE(quad.corners[0].x, 0);
                EXPECT_LE(quad.corners[0].y, 0);
                EXPECT_GE(quad.corners[2].x, std::ceil(box.width) - 1e-4);
                EXPECT_GE(quad.corners[2].y, box.height - 1e-4);
                if (std::string_view(fontName) == "Arial" && size == 20) {
                    EXPECT_LT(quad.corners[0].x, c.side == Left ? 0 : 1);
                    EXPECT_GT(quad.corners[2].x, c.side == Right ? std::ceil(box.width) : -1);
                    EXPECT_LT(quad.corners[0].y, c.side == Bottom ? 0 : 1);
                }
                EXPECT_EQ(label->contentSize(), box);
            }
        }
    }
}
