// The SDL renderer on an offscreen software surface: where quads land (fill and crop, y up),
// their colours, textures uploaded once per version and blending of transparent quads.
#include "engine/Director.h"
#include "engine/Texture.h"
#include "engine/sdl/SdlDisplay.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Pixel {
    uint8_t r, g, b, a;
};

class OffscreenRenderer : public ::testing::Test {
protected:
    void open(int width, int height) {
        display = SdlDisplay::createOffscreen(width, height);
        ASSERT_TRUE(display);
    }
    void TearDown() override { Director::instance().purge(); }

    // A square of the given design size with its lower-left corner at (x, y).
    static Quad square(float x, float y, float size, Color4 color) {
        Quad quad;
        quad.corners[0] = {x, y};
        quad.corners[1] = {x + size, y};
        quad.corners[2] = {x + size, y + size};
        quad.corners[3] = {x, y + size};
        quad.texCoords[0] = {0, 1};
        quad.texCoords[1] = {1, 1};
        quad.texCoords[2] = {1, 0};
        quad.texCoords[3] = {0, 0};
        quad.color = color;
        return quad;
    }
    static FrameInfo plainFrame(float width, float height) {
        FrameInfo frame;
        frame.designSize = {width, height};
        frame.frameSize = {width, height};
        return frame;
    }
    Pixel at(int x, int y) {
        if (pixels.empty())
            pixels = display->readPixels();
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * display->width() + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    std::unique_ptr<SdlDisplay> display;
    std::vector<uint8_t> pixels;
};

void expectColour(Pixel pixel, int r, int g, int b, int tolerance = 2) {
    EXPECT_NEAR(pixel.r, r, tolerance);
    EXPECT_NEAR(pixel.g, g, tolerance);
    EXPECT_NEAR(pixel.b, b, tolerance);
}

} // namespace

TEST_F(OffscreenRenderer, DesignSpaceHasYUpFromTheBottomLeft) {
    open(100, 80);
    Renderer& renderer = display->renderer();
    renderer.begin(plainFrame(100, 80));
    renderer.drawQuad(nullptr, square(10, 10, 20, {255, 0, 0, 255}));
    renderer.end();
    expectColour(at(20, 80 - 20), 255, 0, 0); // inside the square, measured from the bottom
    expectColour(at(20, 20), 0, 0, 0);        // the same height from the top stays clear
    expectColour(at(35, 80 - 20), 0, 0, 0);
}

TEST_F(OffscreenRenderer, FillAndCropCutsTheOverflowEvenly) {
    // A 1280 x 800 screen showing the 1280 x 720 design: scale 800/720, 71 pixels cut per side.
    open(1280, 800);
    Director& director = Director::instance();
    director.setFrameSize({1280, 800});
    director.setDesignResolution(1280, 720);
    Renderer& renderer = display->renderer();
    renderer.begin(director.frameInfo());
    renderer.drawQuad(nullptr, square(630, 350, 20, {0, 255, 0, 255}));
    renderer.drawQuad(nullptr, square(0, 0, 90, {0, 0, 255, 255}));
    renderer.end();
    expectColour(at(640, 400), 0, 255, 0);
    // The design's left edge lies at x = -71: a 90-unit square shows only 100 - 71 = 29 pixels.
    float scale = 800.0f / 720.0f;
    int visibleRight = static_cast<int>(90 * scale - (1280 * scale - 1280) / 2);
    expectColour(at(visibleRight - 2, 798), 0, 0, 255);
    expectColour(at(visibleRight + 2, 798), 0, 0, 0);
}

TEST_F(OffscreenRenderer, TexturesAreUploadedAgainWhenTheirPixelsChange) {
    open(64, 64);
    // 8 x 8 in quarters: red, green on the top; blue, white below. (SDL's software renderer
    // samples textures magnified much further than 8 times imprecisely.)
    std::vector<uint8_t> quarters;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool top = y < 4, left = x < 4;
            Pixel p = top ? (left ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255})
                          : (left ? Pixel{0, 0, 255, 255} : Pixel{255, 255, 255, 255});
            quarters.insert(quarters.end(), {p.r, p.g, p.b, p.a});
        }
    }
    Ref<Texture> texture = Texture::create(8, 8, quarters);
    Renderer& renderer = display->renderer();
    renderer.begin(plainFrame(64, 64));
    renderer.drawQuad(texture.get(), square(0, 0, 64, {255, 255, 255, 255}));
    renderer.end();
    expectColour(at(16, 16), 255, 0, 0);
    expectColour(at(48, 16), 0, 255, 0);
    expectColour(at(16, 48), 0, 0, 255);
    expectColour(at(48, 48), 255, 255, 255);

    texture->setPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 128));
    pixels.clear();
    renderer.begin(plainFrame(64, 64));
    renderer.drawQuad(texture.get(), square(0, 0, 64, {255, 255, 255, 255}));
    renderer.end();
    expectColour(at(16, 16), 64, 64, 64, 3); // grey at half alpha over black
    EXPECT_EQ(display->renderer().cachedTextureCount(), 1u);
}

TEST_F(OffscreenRenderer, ColourTintsAndAlphaBlends) {
    open(64, 64);
    Ref<Texture> white = Texture::create(1, 1, {255, 255, 255, 255});
    Renderer& renderer = display->renderer();
    renderer.begin(plainFrame(64, 64));
    renderer.drawQuad(nullptr, square(0, 0, 64, {0, 0, 255, 255}));
    renderer.drawQuad(white.get(), square(0, 0, 32, {255, 255, 0, 255}));
    renderer.drawQuad(white.get(), square(32, 32, 32, {255, 0, 0, 128}));
    renderer.end();
    expectColour(at(16, 48), 255, 255, 0);    // white tinted yellow
    expectColour(at(48, 16), 128, 0, 127, 3); // half red over blue
}

TEST_F(OffscreenRenderer, ARunOfQuadsDrawsWhatTheQuadsOneByOneDraw) {
    open(64, 64);
    Ref<Texture> white = Texture::create(1, 1, {255, 255, 255, 255});
    const Quad solid[] = {square(0, 0, 64, {0, 0, 255, 255}), square(40, 0, 20, {0, 255, 0, 255})};
    const Quad tinted[] = {square(0, 0, 32, {255, 255, 0, 255}), square(16, 16, 32, {255, 0, 0, 128}),
                           square(32, 32, 32, {255, 255, 255, 60})};
    Renderer& renderer = display->renderer();
    renderer.begin(plainFrame(64, 64));
    for (const Quad& quad : solid)
        renderer.drawQuad(nullptr, quad);
    for (const Quad& quad : tinted)
        renderer.drawQuad(white.get(), quad);
    renderer.end();
    const std::vector<uint8_t> oneByOne = display->readPixels();

    renderer.begin(plainFrame(64, 64));
    renderer.drawQuads(nullptr, solid);
    renderer.drawQuads(white.get(), {});
    renderer.drawQuads(white.get(), tinted);
    renderer.end();
    EXPECT_TRUE(display->readPixels() == oneByOne);
    expectColour(at(24, 64 - 24), 255, 128, 0, 3); // half red over yellow, where the runs overlap
}
