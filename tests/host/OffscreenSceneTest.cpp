// A small scene drawn by the director through the SDL renderer into an offscreen surface, looked
// at the way a player would: each thing is where it should be, in the colour it should have.
// Sampled pixels and regions, not a golden image, so a font update does not break it.
#include "TestFiles.h"

#include "engine/Director.h"
#include "engine/FontRegistry.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatch.h"
#include "engine/TextureCache.h"
#include "engine/sdl/SdlDisplay.h"

#include <gtest/gtest.h>

using namespace engine;
using testfiles::Rgba;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// The sheet: a 32 x 16 picture red on its left half and green on its right (so a mirror shows),
// and below it a 32 x 16 white picture for the tint and the transparency.
void writeSheet(const std::filesystem::path& file) {
    std::vector<Rgba> pixels(64 * 32, Rgba{0, 0, 0, 0});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x)
            pixels[y * 64 + x] = x < 16 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
    }
    for (int y = 16; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            pixels[y * 64 + x] = {255, 255, 255, 255};
    }
    ASSERT_TRUE(testfiles::writePng(file, 64, 32, pixels));
}

class OffscreenScene : public ::testing::Test {
protected:
    void SetUp() override {
        writeSheet(folder.path() / "sheet.png");
        testfiles::writeBlockFont(folder.path(), 16);
        display = SdlDisplay::createOffscreen(kWidth, kHeight);
        ASSERT_TRUE(display);
        Director& director = Director::instance();
        director.setFrameSize({kWidth, kHeight});
        director.setDesignResolution(kWidth, kHeight);
        director.textureCache().setAssetRoot(folder.path().string());
        director.setRenderer(&display->renderer());
    }
    void TearDown() override {
        Director::instance().setRenderer(nullptr);
        Director::instance().purge();
    }

    // The colour at a design point (y up).
    Rgba at(float x, float y) const {
        int px = static_cast<int>(x);
        int py = kHeight - 1 - static_cast<int>(y);
        const uint8_t* p = &pixels[(static_cast<size_t>(py) * kWidth + px) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels in a design rectangle whose colour passes the test.
    template <typename Test>
    int count(Rect area, Test test) const {
        int found = 0;
        for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y) {
            for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x)
                found += test(at(static_cast<float>(x), static_cast<float>(y)));
        }
        return found;
    }
    void render(Ref<Scene> scene) {
        Director::instance().runWithScene(scene);
        Director::instance().mainLoop();
        pixels = display->readPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight * 4);
    }

    testfiles::TemporaryFolder folder{"offscreen-scene"};
    std::unique_ptr<SdlDisplay> display;
    std::vector<uint8_t> pixels;
};

void expectColour(Rgba pixel, int r, int g, int b, const char* what) {
    constexpr int kTolerance = 3;
    EXPECT_NEAR(pixel.r, r, kTolerance) << what;
    EXPECT_NEAR(pixel.g, g, kTolerance) << what;
    EXPECT_NEAR(pixel.b, b, kTolerance) << what;
}

} // namespace

TEST_F(OffscreenScene, SpritesAndLabelsAppearWhereTheyShouldInTheirColours) {
    Ref<Scene> scene = Scene::create();
    Ref<SpriteBatch> batch = SpriteBatch::create("sheet.png", 29, Director::instance().textureCache());
    ASSERT_TRUE(batch->texture());
    scene->addChild(batch);

    // Plain: twice its size, centred on (60, 260): red on 28..60, green on 60..92.
    Ref<Sprite> plain = batch->createSprite(makeRect(0, 0, 32, 16));
    plain->setPosition({60, 260});
    plain->setScale(2);
    batch->addChild(plain);
    // Mirrored by a negative scale: green on the left, red on the right.
    Ref<Sprite> mirrored = batch->createSprite(makeRect(0, 0, 32, 16));
    mirrored->setPosition({160, 260});
    mirrored->setScaleX(-2);
    mirrored->setScaleY(2);
    batch->addChild(mirrored);
    // The white picture tinted orange.
    Ref<Sprite> tinted = batch->createSprite(makeRect(0, 16, 32, 16));
    tinted->setPosition({260, 260});
    tinted->setColor({255, 128, 0});
    batch->addChild(tinted);
    // The white picture at half opacity over the black background: mid grey.
    Ref<Sprite> faded = batch->createSprite(makeRect(0, 16, 32, 16));
    faded->setPosition({360, 260});
    faded->setOpacity(128);
    batch->addChild(faded);
    // A hidden sprite over the plain one must not show.
    Ref<Sprite> hidden = batch->createSprite(makeRect(0, 16, 32, 16));
    hidden->setPosition({60, 260});
    hidden->setVisible(false);
    batch->addChild(hidden, 5);

    Ref<LabelTTF> text = LabelTTF::create("HHHH", "HelveticaNeue-Bold", 40);
    text->setAnchorPoint({0, 0});
    text->setPosition({40, 100});
    text->setColor({255, 255, 0});
    scene->addChild(text);

    Ref<LabelBMFont> blocks =
        LabelBMFont::create("AB", "block.fnt", 0, TextAlignment::Left, Director::instance().textureCache());
    ASSERT_TRUE(blocks->bitmapFont());
    blocks->setAnchorPoint({0, 0});
    blocks->setPosition({300, 100});
    blocks->setColor({0, 255, 255});
    scene->addChild(blocks);

    render(scene);

    expectColour(at(40, 260), 255, 0, 0, "plain, left half");
    expectColour(at(80, 260), 0, 255, 0, "plain, right half");
    expectColour(at(20, 260), 0, 0, 0, "left of the plain sprite");
    expectColour(at(140, 260), 0, 255, 0, "mirrored, left half");
    expectColour(at(180, 260), 255, 0, 0, "mirrored, right half");
    expectColour(at(260, 260), 255, 128, 0, "tinted");
    expectColour(at(360, 260), 128, 128, 128, "half transparent");
    expectColour(at(260, 240), 0, 0, 0, "below the tinted sprite (16 high, unscaled)");

    // The TrueType label: yellow glyphs inside its box, nothing around it.
    Rect box = text->boundingBox();
    EXPECT_GT(box.size.width, 60);
    auto yellow = [](Rgba p) { return p.r > 200 && p.g > 200 && p.b < 60; };
    auto lit = [](Rgba p) { return p.r > 20 || p.g > 20 || p.b > 20; };
    EXPECT_GT(count(box, yellow), static_cast<int>(box.size.width * box.size.height / 10));
    EXPECT_EQ(count(makeRect(box.maxX() + 2, box.minY(), 40, box.size.height), lit), 0);
    EXPECT_EQ(count(makeRect(box.minX(), box.maxY() + 2, box.size.width, 20), lit), 0);

    // The bitmap-font label: two cyan 16 x 16 blocks, 18 apart, in the top 16 of its 20-high line.
    expectColour(at(308, 112), 0, 255, 255, "glyph A");
    expectColour(at(326, 112), 0, 255, 255, "glyph B");
    expectColour(at(317, 112), 0, 0, 0, "gap between the glyphs");
    expectColour(at(308, 102), 0, 0, 0, "below the glyphs' baseline");
}

TEST_F(OffscreenScene, RotationAndZOrderAreDrawnAsTheGraphSays) {
    Ref<Scene> scene = Scene::create();
    Ref<SpriteBatch> batch = SpriteBatch::create("sheet.png", 29, Director::instance().textureCache());
    ASSERT_TRUE(batch->texture());
    scene->addChild(batch);

    // A quarter turn clockwise: the red left half ends on top, the green right half below.
    Ref<Sprite> turned = batch->createSprite(makeRect(0, 0, 32, 16));
    turned->setPosition({80, 160});
    turned->setScale(2);
    turned->setRotation(90);
    batch->addChild(turned);

    // Added first but with the higher z: the white picture covers the red and green one.
    Ref<Sprite> front = batch->createSprite(makeRect(0, 16, 32, 16));
    front->setPosition({240, 160});
    batch->addChild(front, 2);
    Ref<Sprite> back = batch->createSprite(makeRect(0, 0, 32, 16));
    back->setPosition({240, 160});
    back->setScale(2);
    batch->addChild(back, 1);
    // Equal z: the one added later is in front; a z raised afterwards moves it to the front.
    Ref<Sprite> first = batch->createSprite(makeRect(0, 16, 32, 16));
    first->setPosition({400, 160});
    first->setColor({0, 0, 255});
    batch->addChild(first, 0);
    Ref<Sprite> second = batch->createSprite(makeRect(0, 16, 32, 16));
    second->setPosition({400, 160});
    second->setColor({255, 0, 255});
    batch->addChild(second, 0);
    render(scene);

    expectColour(at(80, 176), 255, 0, 0, "turned, the top half");
    expectColour(at(80, 144), 0, 255, 0, "turned, the bottom half");
    expectColour(at(100, 160), 0, 0, 0, "right of the turned sprite (32 wide now)");
    expectColour(at(240, 160), 255, 255, 255, "the higher z in front");
    expectColour(at(210, 160), 255, 0, 0, "the lower z where the front does not cover");
    expectColour(at(400, 160), 255, 0, 255, "the later of equal z in front");

    first->setLocalZOrder(1);
    Director::instance().mainLoop();
    pixels = display->readPixels();
    expectColour(at(400, 160), 0, 0, 255, "raised to the front");
}

TEST_F(OffscreenScene, TheFadeBetweenScenesDarkensThePicture) {
    Ref<Scene> first = Scene::create();
    Ref<SpriteBatch> batch = SpriteBatch::create("sheet.png", 29, Director::instance().textureCache());
    Ref<Sprite> white = batch->createSprite(makeRect(0, 16, 32, 16));
    white->setPosition({240, 160});
    white->setScale(4);
    batch->addChild(white);
    first->addChild(batch);
    render(first);
    expectColour(at(240, 160), 255, 255, 255, "before the fade");

    Director::instance().replaceScene(Scene::create(), 1.0f);
    for (int frame = 0; frame < 15; ++frame)
        Director::instance().mainLoop();
    pixels = display->readPixels();
    Rgba fading = at(240, 160);
    EXPECT_LT(fading.r, 250);
    EXPECT_GT(fading.r, 5);
}
