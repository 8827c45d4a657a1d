// Sprites and sprite batches: texture rectangles, quads, bounding boxes, colour cascade,
// the shared-texture rule and the z order of a batch's children.
#include "CapturedLog.h"
#include "GraphicsFixtures.h"

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatch.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"
#include "engine/headless/HeadlessRenderer.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_graphics::TempFolder;

namespace {

// Four bytes a pixel, every one 255, so the image is opaque white; a 64 by 32 texture takes 8192
// bytes.
Ref<Texture> blankTexture(int width, int height) {
    return Texture::create(width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 255));
}

// Draws node as the root of a frame and returns what reached the renderer.
const std::vector<RecordingRenderer::Draw>& drawFrame(RecordingRenderer& renderer, Node& node) {
    // The recording starts over with each frame, which tests that draw twice rely on: the second
    // list holds the second frame's quads alone. The list belongs to the renderer, so the
    // reference returned must not outlive it, and a later frame changes what an earlier reference
    // shows.
    renderer.begin({});
    node.visit(renderer, DrawState{});
    renderer.end();
    return renderer.draws();
}

// The corners come out of float arithmetic, so they are compared within a small tolerance instead
// of exactly.
void expectPoint(Vec2 actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-4);
    EXPECT_NEAR(actual.y, y, 1e-4);
}

} // namespace

TEST(Sprite, TextureRectGivesContentSizeAndTextureCoordinates) {
    auto texture = blankTexture(64, 32);
    auto sprite = Sprite::create(texture, makeRect(16, 8, 32, 16));
    EXPECT_EQ(sprite->contentSize(), (Size{32, 16}));
    EXPECT_EQ(sprite->anchorPoint(), (Vec2{0.5f, 0.5f}));
    sprite->setPosition(100, 50);
    RecordingRenderer renderer;
    const auto& draws = drawFrame(renderer, *sprite);
    // Stops the test here when nothing was drawn, since reading draws[0] from an empty list would
    // be undefined.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, texture.get());
    const Quad& quad = draws[0].quad;
    // Bottom-left, bottom-right, top-right, top-left; v = 0 is the image's top row.
    expectPoint(quad.corners[0], 84, 42);
    // The anchor is the middle, so the 32 by 16 quad reaches 16 and 8 to each side of (100, 50):
    // from (84, 42) to (116, 58).
    expectPoint(quad.corners[2], 116, 58);
    // Texture coordinates are the rectangle's edges over the texture's size: u runs from 16/64 to
    // 48/64, v from 8/32 at the top edge to 24/32 at the bottom edge.
    expectPoint(quad.texCoords[0], 0.25f, 0.75f);
    expectPoint(quad.texCoords[1], 0.75f, 0.75f);
    expectPoint(quad.texCoords[2], 0.75f, 0.25f);
    expectPoint(quad.texCoords[3], 0.25f, 0.25f);

    sprite->setTextureRect(makeRect(0, 0, 64, 32));
    EXPECT_EQ(sprite->contentSize(), (Size{64, 32}));
    const auto& whole = drawFrame(renderer, *sprite);
    expectPoint(whole[0].quad.texCoords[0], 0, 1);
    expectPoint(whole[0].quad.texCoords[2], 1, 0);
}

TEST(Sprite, BoundingBoxFollowsAnchorAndScale) {
    auto sprite = Sprite::create(blankTexture(64, 64), makeRect(0, 0, 32, 16));
    struct Case {
        Vec2 anchor;
        float scaleX, scaleY;
        Rect expected;
    };
    // The expected origin is the position (10, 100) less anchor times scaled size. With anchor (0,
    // 1) and scale 2 the height is 32, so y is 100 - 32 = 68. With scale -1 the box spans x from
    // -22 to 10, and its width stays positive.
    const Case cases[] = {
        {{0.5f, 0.5f}, 1, 1, makeRect(-6, 92, 32, 16)},
        {{0, 1}, 1, 1, makeRect(10, 84, 32, 16)}, // the elements' top-left anchor
        {{0, 1}, 2, 2, makeRect(10, 68, 64, 32)},
        {{0, 0}, -1, 1, makeRect(-22, 100, 32, 16)}, // a negative scale mirrors
        {{0.5f, 0.5f}, 0.5f, 3, makeRect(2, 76, 16, 48)},
    };
    sprite->setPosition(10, 100);
    for (const Case& c : cases) {
        // One sprite serves all the cases, so each sets the anchor and both scales and inherits
        // nothing from the case before.
        sprite->setAnchorPoint(c.anchor);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        Rect box = sprite->boundingBox();
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-4);
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-4);
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-4);
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-4);
    }
}

TEST(Sprite, QuadColourIsTintTimesTheCascadedOpacity) {
    auto parent = Node::create();
    auto sprite = Sprite::create(blankTexture(8, 8));
    parent->addChild(sprite);
    parent->setOpacity(128);
    sprite->setColor({255, 0, 100});
    RecordingRenderer renderer;
    const auto& draws = drawFrame(renderer, *parent);
    ASSERT_EQ(draws.size(), 1u);
    // The parent's 128 arrives in the alpha alone; red, green and blue stay as the tint set them,
    // not multiplied by the opacity.
    EXPECT_EQ(draws[0].quad.color, (Color4{255, 0, 100, 128}));
    sprite->setOpacity(0);
    // At opacity 0 the sprite is left out of the frame altogether, not sent as a transparent quad.
    EXPECT_TRUE(drawFrame(renderer, *parent).empty());
}

TEST(Sprite, DisplayFrameSwitchesTextureAndRect) {
    auto first = blankTexture(16, 16);
    auto second = blankTexture(32, 32);
    auto sprite = Sprite::create(first, makeRect(0, 0, 8, 8));
    // Differs from the sprite's first state in both texture and rectangle, so a switch of only one
    // of them would fail the checks below.
    auto frame = SpriteFrame::create(second, makeRect(8, 8, 16, 4));
    EXPECT_FALSE(sprite->isFrameDisplayed(*frame));
    sprite->setDisplayFrame(*frame);
    EXPECT_TRUE(sprite->isFrameDisplayed(*frame));
    EXPECT_EQ(sprite->texture(), second.get());
    EXPECT_EQ(sprite->contentSize(), (Size{16, 4}));
    Ref<SpriteFrame> shown = sprite->displayFrame();
    EXPECT_EQ(shown->texture(), second.get());
    EXPECT_EQ(shown->rect(), makeRect(8, 8, 16, 4));
}

TEST(SpriteBatch, LoadsItsSheetAndRefusesSpritesOfOtherTextures) {
    TempFolder folder;
    folder.writePng("images/ui/ui_1x.png", 128, 64, 10, 20, 30);
    auto cache = make<TextureCache>();
    cache->setAssetRoot(folder.path());
    auto batch = SpriteBatch::create("images/ui/ui_1x.png", 29, *cache);
    ASSERT_NE(batch->texture(), nullptr);
    EXPECT_EQ(batch->texture()->width(), 128);
    // The same pointer, not an equal image: the batch uses the cache's texture instead of loading
    // its own.
    EXPECT_EQ(batch->texture(), cache->textureForPath("images/ui/ui_1x.png"));

    batch->addChild(batch->createSprite(makeRect(0, 0, 16, 16)), 3);
    EXPECT_EQ(batch->childrenCount(), 1u);
    CapturedLog log;
    // This sprite has a texture of its own, so the batch turns it down with a log line and the
    // child count stays at 1.
    batch->addChild(Sprite::create(blankTexture(4, 4)));
    EXPECT_EQ(batch->childrenCount(), 1u);
    EXPECT_TRUE(log.contains("SpriteBatch"));
}

TEST(SpriteBatch, AMissingSheetOrAnEmptyBatchDrawsNothing) {
    auto cache = make<TextureCache>();
    CapturedLog log;
    // A sheet that cannot be loaded still gives a batch object, one whose texture is null.
    auto broken = SpriteBatch::create("images/none/none_1x.png", 29, *cache);
    EXPECT_EQ(broken->texture(), nullptr);
    EXPECT_TRUE(log.contains("Failed to load texture images/none/none_1x.png"));

    auto empty = SpriteBatch::createEmpty();
    EXPECT_EQ(empty->texture(), nullptr);
    auto sprite = empty->createSprite(makeRect(0, 0, 32, 32));
    // The batch has no texture and neither does the sprite it made, so the child is accepted and
    // counted, yet the frame below stays empty.
    empty->addChild(sprite);
    EXPECT_EQ(empty->childrenCount(), 1u);
    EXPECT_EQ(sprite->boundingBox().size, (Size{32, 32})); // it still has its size
    RecordingRenderer renderer;
    EXPECT_TRUE(drawFrame(renderer, *empty).empty());
}

TEST(SpriteBatch, DrawsChildrenInZOrderStableForEqualZ) {
    auto batch = SpriteBatch::createWithTexture(blankTexture(64, 64));
    // x tells the sprites apart in the recorded quads.
    std::vector<Ref<Sprite>> sprites;
    const int zs[] = {5, 1, 5, 1, 3};
    for (int i = 0; i < 5; ++i) {
        auto sprite = batch->createSprite(makeRect(0, 0, 2, 2));
        // With the anchor at the corner, corner 0 lies at exactly i * 10 and dividing by 10 gives
        // back i. Centred, sprite 1 would start at x = 9 and be read as 0.
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(static_cast<float>(i * 10), 0);
        batch->addChild(sprite, zs[i]);
        sprites.push_back(sprite);
    }
    // Draws a fresh frame and turns it into sprite indices in drawing order; they are copied out
    // because the recording ends with the local renderer.
    auto order = [&] {
        RecordingRenderer renderer;
        std::vector<int> indices;
        for (const auto& draw : drawFrame(renderer, *batch))
            indices.push_back(static_cast<int>(draw.quad.corners[0].x) / 10);
        return indices;
    };
    // Sprites 1 and 3 share z 1, 4 has z 3, and 0 and 2 share z 5; equal z keeps the order of
    // adding.
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 4, 0, 2}));
    // Reordering to a z moves the sprite after the siblings that already have that z.
    batch->reorderChild(sprites[1].get(), 5);
    batch->reorderChild(sprites[0].get(), 0);
    // Sprite 0 now comes first with z 0, and sprite 1 follows sprite 2 at z 5 although it was
    // added earlier.
    EXPECT_EQ(order(), (std::vector<int>{0, 3, 4, 2, 1}));
    EXPECT_EQ(order(), (std::vector<int>{0, 3, 4, 2, 1})); // nothing changed: same order
}

TEST(SpriteBatch, LoadsThroughTheDirectorsTextureCache) {
    TempFolder folder;
    folder.writePng("images/screen_menu/1x.png", 32, 32, 0, 0, 0);
    TextureCache& cache = Director::instance().textureCache();
    EXPECT_EQ(&cache, &TextureCache::shared());
    cache.setAssetRoot(folder.path());
    // Set before the batch loads its sheet, as the texture is expected to come out in this format.
    cache.setDefaultPixelFormat(PixelFormat::RGB565);
    auto batch = SpriteBatch::create("images/screen_menu/1x.png");
    ASSERT_NE(batch->texture(), nullptr);
    EXPECT_EQ(batch->texture(), cache.textureForPath("images/screen_menu/1x.png"));
    EXPECT_EQ(batch->texture()->pixelFormat(), PixelFormat::RGB565);
    // The batch holds a reference to the texture, so it has to go first or the cache would still
    // count the texture as used.
    batch = nullptr;
    cache.removeUnusedTextures(); // what a scene's destruction does
    // The lookup by path does not load the file again, so null shows that the texture has left the
    // cache.
    EXPECT_EQ(cache.textureForPath("images/screen_menu/1x.png"), nullptr);
    // This cache is shared by the whole process, so the test's folder and RGB565 must not carry
    // over into tests that run later.
    cache.setAssetRoot("");
    cache.setDefaultPixelFormat(PixelFormat::RGBA8888);
}
