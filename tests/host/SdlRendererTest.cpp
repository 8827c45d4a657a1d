// The SDL renderer on an offscreen software surface: where quads land (fill and crop, y up),
// their colours, textures uploaded once per version, blending of transparent quads, and which
// pixels a quad covers at fractional positions.
#include "TestFiles.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatch.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/sdl/SdlDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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

namespace {

// A sheet of two pictures, 7 x 5 and 5 x 5 texels side by side, each texel a colour of its own
// (red counts the sheet's column, green its row), so a pixel tells which texel it shows.
constexpr int kSheetWidth = 12;
constexpr int kSheetHeight = 5;
Pixel texel(int x, int y) {
    return {static_cast<uint8_t>(20 + 19 * x), static_cast<uint8_t>(30 + 40 * y), 200, 255};
}

// The first pixel whose centre an edge at v reaches (a centre on the edge is inside on the left
// and at the top, as a GPU draws).
int firstPixel(float v) {
    return static_cast<int>(std::ceil(v - 0.5f));
}

class OffscreenSprites : public OffscreenRenderer {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        open(kWidth, kHeight);
        std::vector<testfiles::Rgba> texels;
        for (int y = 0; y < kSheetHeight; ++y)
            for (int x = 0; x < kSheetWidth; ++x) {
                Pixel p = texel(x, y);
                texels.push_back({p.r, p.g, p.b, p.a});
            }
        ASSERT_TRUE(testfiles::writePng(folder.path() / "sheet.png", kSheetWidth, kSheetHeight, texels));
        ASSERT_TRUE(testfiles::writePng(folder.path() / "white.png", 4, 4,
                                        std::vector<testfiles::Rgba>(16, {255, 255, 255, 255})));
        Director& director = Director::instance();
        director.setFrameSize({kWidth, kHeight});
        director.setDesignResolution(kWidth, kHeight);
        savedRoot = director.textureCache().assetRoot();
        director.textureCache().setAssetRoot(folder.path().string());
        director.setRenderer(&display->renderer());
    }
    void TearDown() override {
        Director& director = Director::instance();
        director.setRenderer(nullptr);
        director.textureCache().removeTexture("sheet.png");
        director.textureCache().removeTexture("white.png");
        director.textureCache().setAssetRoot(savedRoot);
        OffscreenRenderer::TearDown();
    }

    // One frame of the scene through the real director; the pixels it left.
    void drawFrame(const Ref<Scene>& scene) {
        Director& director = Director::instance();
        if (director.runningScene())
            director.replaceScene(scene, 0);
        else
            director.runWithScene(scene);
        director.mainLoop();
        pixels = display->readPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight * 4));
    }

    // Every pixel of the screen against what it should show; the first few that differ.
    std::string differences(const std::function<Pixel(int, int)>& expected) {
        std::string found;
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Pixel got = at(x, y), want = expected(x, y);
                if (got.r == want.r && got.g == want.g && got.b == want.b)
                    continue;
                if (++count <= 6)
                    found += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                             std::to_string(got.r) + "," + std::to_string(got.g) + "," +
                             std::to_string(got.b) + " not " + std::to_string(want.r) + "," +
                             std::to_string(want.g) + "," + std::to_string(want.b);
            }
        return count ? std::to_string(count) + " pixels differ:" + found : "";
    }

    testfiles::TemporaryFolder folder{"sdl-renderer"};
    std::string savedRoot;
};

} // namespace

// A picture drawn at its own size shows each of its texels on exactly one pixel, wherever the
// sprite stands: at whole and fractional points, on a centre-tie, a hair short of a whole pixel,
// cut from the middle of a sheet whose width is no power of two, and mirrored either way.
TEST_F(OffscreenSprites, AnUnscaledSpriteDrawsEachTexelOnceWherePixelCentresFall) {
    struct Case {
        float x, y; // the sprite's anchor (its bottom-left corner before mirroring) in design space
        int frame;  // 0: the 7 x 5 picture, 1: the 5 x 5 beside it
        bool mirroredX, mirroredY;
    };
    const Case cases[] = {
        {10, 20, 0, false, false},       {10.3f, 20.7f, 0, false, false},    {10.7f, 20.3f, 0, false, false},
        {10.5f, 20.5f, 0, false, false}, {9.999f, 20.001f, 0, false, false}, {30.2f, 11.6f, 1, false, false},
        {40.4f, 30.6f, 1, true, false},  {20.6f, 30.4f, 0, false, true},     {50.5f, 40.2f, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "sprite at " << c.x << ", " << c.y << " frame " << c.frame
                     << (c.mirroredX ? " mirrored in x" : "") << (c.mirroredY ? " mirrored in y" : ""));
        const int left = c.frame == 0 ? 0 : 7, width = c.frame == 0 ? 7 : 5;
        Ref<Scene> scene = Scene::create();
        Ref<Sprite> sprite =
            Sprite::create(Director::instance().textureCache().addImage("sheet.png"),
                           Rect{{static_cast<float>(left), 0}, {static_cast<float>(width), kSheetHeight}});
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition({c.x, c.y});
        // Mirrored, it reaches from x - width to x (y - height to y).
        sprite->setScaleX(c.mirroredX ? -1 : 1);
        sprite->setScaleY(c.mirroredY ? -1 : 1);
        scene->addChild(sprite);
        drawFrame(scene);
        const float minX = c.mirroredX ? c.x - width : c.x, maxY = c.mirroredY ? c.y : c.y + kSheetHeight;
        const int firstX = firstPixel(minX), firstY = firstPixel(kHeight - maxY);
        EXPECT_EQ(differences([&](int x, int y) {
                      int column = x - firstX, row = y - firstY;
                      if (column < 0 || column >= width || row < 0 || row >= kSheetHeight)
                          return Pixel{0, 0, 0, 255};
                      return texel(left + (c.mirroredX ? width - 1 - column : column),
                                   c.mirroredY ? kSheetHeight - 1 - row : row);
                  }),
                  "");
    }
}

// Tiles that meet at fractional points, stretched or not, cover every pixel of their union once:
// drawn at half opacity over black, a doubled edge would be brighter and a lost one black.
TEST_F(OffscreenSprites, QuadsSharingAnEdgeNeitherDoubleNorLeaveItOut) {
    struct Case {
        const char* what;
        float size; // of each tile, in design units (the picture is 4 x 4)
        bool solid; // colour-only quads straight into the renderer instead of sprites of a batch
    };
    const Case cases[] = {
        {"picture 1:1", 4, false}, {"picture stretched", 9.3f, false}, {"solid", 9.3f, true}};
    const float originX = 5.35f, originY = 7.65f;
    const int columns = 5, rows = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Scene> scene = Scene::create();
        if (!c.solid) {
            Ref<SpriteBatch> batch = SpriteBatch::create("white.png");
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column) {
                    Ref<Sprite> tile = Sprite::create(Ref<Texture>(batch->texture()));
                    tile->setAnchorPoint({0, 0});
                    tile->setScale(c.size / 4);
                    tile->setPosition({originX + column * c.size, originY + row * c.size});
                    tile->setOpacity(128);
                    batch->addChild(tile);
                }
            scene->addChild(batch);
            drawFrame(scene);
        } else {
            Renderer& renderer = display->renderer();
            renderer.begin(plainFrame(kWidth, kHeight));
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column)
                    renderer.drawQuad(nullptr, square(originX + column * c.size, originY + row * c.size,
                                                      c.size, {255, 255, 255, 128}));
            renderer.end();
            pixels = display->readPixels();
        }
        const int firstX = firstPixel(originX), endX = firstPixel(originX + columns * c.size);
        const int firstY = firstPixel(kHeight - (originY + rows * c.size)),
                  endY = firstPixel(kHeight - originY);
        EXPECT_EQ(differences([&](int x, int y) {
                      bool inside = x >= firstX && x < endX && y >= firstY && y < endY;
                      return inside ? Pixel{128, 128, 128, 255} : Pixel{0, 0, 0, 255};
                  }),
                  "");
    }
}
