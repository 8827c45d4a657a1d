// Labels and value displays with real fonts: options (offset, colour, anchor, shadow), opacity,
// bounds from the measured text, and a display that follows its number in the value store.
#include "SceneFixture.h"

#include "engine/GraphicsFixtures.h"
#include "framework/TGLabel.h"

#include <fstream>

using engine::Ref;

namespace {

// Builds labels and number displays and reads back the nodes they create. A label has no sprite;
// its text and optional shadow hang under a container node, which the scene adds, places and
// removes with the element. A display is a label whose text comes from a key in the value store,
// read when it is built, on each frame and when its format changes. Sizes and offsets are given in
// design units and multiplied by the scale constant, so tests that depend on it set the screen
// first.
constexpr const char* kFont = "HelveticaNeue-Bold";

// Callers pass .get() on the returned reference, which as a temporary lasts only until the end of
// the statement that builds the label.
Ref<engine::Dictionary> options(std::initializer_list<std::pair<const char*, engine::Value>> entries) {
    auto d = engine::Dictionary::create();
    for (const auto& [key, value] : entries)
        d->set(key, value);
    return d;
}

} // namespace

using TGLabelTest = SceneFixture;

TEST_F(TGLabelTest, OptionsPlaceTheTextAndAShadowOnlyWhenItIsOffset) {
    configureScreen(3, 1280, 720);
    auto plain = engine::make<TGLabel>("Play", kFont, 12, nullptr);
    EXPECT_EQ(plain->shadowLabel(), nullptr);
    EXPECT_EQ(plain->mainLabel()->color(), TGLabel::kDefaultColor);
    EXPECT_EQ(plain->mainLabel()->anchorPoint(), (engine::Vec2{0, 1}));
    EXPECT_EQ(plain->labelType(), TGLabel::LABEL_TTF);
    EXPECT_EQ(plain->sprite(), nullptr);

    // A zero offset would hide the shadow exactly behind the text, so it counts as no shadow and
    // no second label is made.
    auto noShadow = engine::make<TGLabel>("Play", kFont, 12, options({{"shadow", engine::Vec2{0, 0}}}).get());
    EXPECT_EQ(noShadow->shadowLabel(), nullptr);

    auto label = engine::make<TGLabel>("Play", kFont, 12,
                                       options({{"offset", engine::Vec2{3, 4}},
                                                {"color", "{255,0,0}"},
                                                {"anchor", engine::Vec2{0.5f, 0.5f}},
                                                {"shadow", engine::Vec2{1, 2}}})
                                           .get());
    // Design units times the scale constant 2, with y turned upwards.
    EXPECT_EQ(label->mainLabel()->position(), (engine::Vec2{6, -8}));
    EXPECT_EQ(label->mainLabel()->color(), (engine::Color3{255, 0, 0}));
    ASSERT_NE(label->shadowLabel(), nullptr);
    // The shadow's offset is added to the text's own: 6 + 1 * 2 = 8 across and -8 - 2 * 2 = -12
    // down.
    EXPECT_EQ(label->shadowLabel()->position(), (engine::Vec2{8, -12}));
    EXPECT_EQ(label->shadowLabel()->color(), (engine::Color3{0, 0, 0}));
    EXPECT_EQ(label->shadowLabel()->anchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    // The shadow draws first, under the text.
    const auto& children = label->secondaryNode()->children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], label->shadowLabel());
    EXPECT_EQ(children[1], label->mainLabel());
    label->setLabelText("Quit");
    EXPECT_EQ(label->shadowLabel()->string(), "Quit");
}

TEST_F(TGLabelTest, MalformedColourTextKeepsTheDefaultAndIsLogged) {
    // Wrong in two ways, a channel above 255 and a missing third one with no closing brace. The
    // default colour stays whole rather than taking the parts that could be read.
    auto label = engine::make<TGLabel>("x", kFont, 12, options({{"color", "{300,0"}}).get());
    EXPECT_EQ(label->mainLabel()->color(), TGLabel::kDefaultColor);
    EXPECT_EQ(logCount("TGLabel: bad color {300,0"), 1u);
}

TEST_F(TGLabelTest, AnyOpacityAboveZeroShowsTheLabelAndZeroHidesIt) {
    auto label = engine::make<TGLabel>("x", kFont, 12, nullptr);
    label->setOpacity(1);
    EXPECT_TRUE(label->secondaryNode()->isVisible());
    // Opacity works as a switch, not a fade: 1 already draws the text at full strength, and 0
    // hides the container node and with it the shadow.
    EXPECT_EQ(label->mainLabel()->opacity(), 255);
    label->setOpacity(0);
    EXPECT_FALSE(label->secondaryNode()->isVisible());
}

TEST_F(TGLabelTest, BoundsAreTheMeasuredTextPlacedByItsAnchor) {
    auto label =
        engine::make<TGLabel>("Score 100", kFont, 12, options({{"anchor", engine::Vec2{0.5f, 0.5f}}}).get());
    label->setPosition(TGPointMath::makeX(200, 100, 0));
    engine::Size size = label->mainLabel()->boundingBox().size;
    // The size depends on the font, so it is measured rather than written down. This check keeps
    // an empty measurement from satisfying the comparison below.
    ASSERT_GT(size.width, 0);
    // With a centred anchor the box starts half a width left of and half a height above the
    // element's position.
    EXPECT_EQ(label->currentBounds(),
              engine::makeRect(200 - size.width / 2, 100 - size.height / 2, size.width, size.height));
}

TEST_F(TGLabelTest, LabelNodeFollowsTheElementOnScreen) {
    auto scene = runScene<TGScene>();
    auto label = engine::make<TGLabel>("x", kFont, 12, nullptr);
    label->setPosition(TGPointMath::makeX(10, 20, 0));
    scene->addElement(label, 3);
    EXPECT_EQ(label->secondaryNode()->parent(), scene.get());
    EXPECT_EQ(label->secondaryNode()->localZOrder(), 3);
    // World y grows downwards and node y upwards: 320 - 20 = 300. The camera rests at the screen
    // centre, so it adds no shift.
    EXPECT_EQ(label->secondaryNode()->position(), (engine::Vec2{10, 300}));
    scene->removeElement(label.get());
    // The test still holds the label, so the node is detached by the removal itself and not by the
    // label's destruction.
    EXPECT_EQ(label->secondaryNode()->parent(), nullptr);
    EXPECT_TRUE(scene->elements().empty());
}

TEST_F(TGLabelTest, DisplayShowsTheWholePartAndChangesOnTheFrameAfterTheStore) {
    auto scene = runScene<TGScene>();
    TGCloud::instance()->setNumber("number_save_current_money", 12.7f);
    auto money = engine::make<TGDisplayValue>("number_save_current_money", kFont, 12, nullptr);
    scene->addElement(money, 0);
    EXPECT_EQ(money->mainLabel()->string(), "12");
    TGCloud::instance()->modifyNumber("number_save_current_money", 30);
    // The store already holds 42.7, but the text is only refreshed in the element's step, so it
    // changes with the next frame.
    EXPECT_EQ(money->mainLabel()->string(), "12");
    frames(1);
    EXPECT_EQ(money->mainLabel()->string(), "42");
    money->setFormatString("x%03i");
    // A new format is applied at once, without waiting for a frame.
    EXPECT_EQ(money->mainLabel()->string(), "x042");
}

TEST_F(TGLabelTest, DisplayRefusesFormatsThatDoNotShowOneInteger) {
    TGCloud::instance()->setNumber("number_game_score", -3.5f);
    auto score = engine::make<TGDisplayValue>("number_game_score", kFont, 12, nullptr);
    // The value is rounded down, not cut towards zero: -3.5 shows as -4, just as 12.7 shows as 12.
    EXPECT_EQ(score->mainLabel()->string(), "-4");
    // A format that would read what it was not given falls back to "%i".
    for (const char* format : {"%s", "%i %i", "%f", "%*d", "%ld", "%n", "%"}) {
        score->setFormatString(format);
        EXPECT_EQ(score->mainLabel()->string(), "-4") << format;
    }
    // Every format valid for one int is kept as given.
    struct Case {
        const char* format;
        const char* shown;
    };
    // Flags, width and precision are allowed, as is text with no conversion at all. Width counts
    // the sign, so %05i gives -0004, while a precision of 3 counts digits only and gives -004.
    for (const Case& c : {Case{"%+.3d", "-004"}, Case{"%05i", "-0004"}, Case{"[%-4i]", "[-4  ]"},
                          Case{"100%% %d", "100% -4"}, Case{"MAX", "MAX"}}) {
        score->setFormatString(c.format);
        EXPECT_EQ(score->mainLabel()->string(), c.shown) << c.format;
    }
    TGCloud::instance()->setNumber("number_game_score", 3e30f);
    score->setFormatString("%i");
    // A float beyond the int range is held at the largest int, because converting it directly is
    // undefined in C++.
    EXPECT_EQ(score->mainLabel()->string(), "2147483647");
}

TEST_F(TGLabelTest, BitmapFontLabelIsScaledByFontScaleTimesTheScaleConstant) {
    configureScreen(3, 1280, 720);
    std::filesystem::create_directories(assetRoot / "fonts");
    std::ofstream(assetRoot / "fonts" / "hmITC.fnt") << testing_graphics::kTestFnt;
    // The font description and its page image both have to be on disk before the label is built,
    // since it loads them then.
    writeSheetImage("fonts/test_0.png", 64, 64);
    auto label = engine::make<TGLabel>("AB", "fonts/hmITC.fnt", 0,
                                       options({{"shadow", engine::Vec2{1, 1}}}).get(), 0.75f);
    EXPECT_EQ(label->labelType(), TGLabel::LABEL_BMFONT);
    // The font scale 0.75 times the scale constant 2.
    EXPECT_FLOAT_EQ(label->mainLabel()->scaleX(), 1.5f);
    ASSERT_NE(label->shadowLabel(), nullptr);
    EXPECT_FLOAT_EQ(label->shadowLabel()->scaleX(), 1.5f);
    // Advances 10 and 12, scaled.
    EXPECT_FLOAT_EQ(label->currentBounds().size.width, 33);
    label->setScale(2);
    // setScale replaces the combined 1.5 instead of multiplying it, which would give 3, and the
    // shadow follows so that it still matches the text.
    EXPECT_FLOAT_EQ(label->mainLabel()->scaleX(), 2);
    EXPECT_FLOAT_EQ(label->shadowLabel()->scaleX(), 2);
}
