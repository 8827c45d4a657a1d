// Textures, PNG files and the texture cache, with real files in a temporary folder.
#include "CapturedLog.h"
#include "GraphicsFixtures.h"

#include "engine/Image.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_graphics::TempFolder;

// Tests three layers in turn: textures built from bytes, PNG files loaded through a cache, and the
// PNG decoder fed from memory. The cache tests each make their own TempFolder and TextureCache,
// and set the asset root before the first addImage because pictures are asked for by relative
// path. A failure has to show twice, in the result (a null handle, a false return or an empty
// object) and in the log, so a CapturedLog is alive before the failing call.
TEST(Texture, IdsAreUniqueAndVersionsCountPixelChanges) {
    auto a = Texture::create(1, 1, {1, 2, 3, 4});
    auto b = Texture::create(1, 1, {1, 2, 3, 4});
    EXPECT_NE(a->id(), b->id());
    uint64_t before = a->version();
    // The size changes together with the pixels: 2 x 1 at four bytes each takes exactly these 8
    // bytes. Byte 4 is the red of the second pixel, which the 1 x 1 picture did not have.
    a->setPixels(2, 1, {0, 0, 0, 0, 9, 9, 9, 9});
    EXPECT_GT(a->version(), before);
    EXPECT_EQ(a->width(), 2);
    EXPECT_EQ(a->pixels()[4], 9);
}

TEST(Texture, PixelsOfTheWrongSizeGiveAnEmptyTexture) {
    CapturedLog log;
    // 4 x 4 needs 64 bytes and gets 3. The handle is still usable, so a caller sees the failure as
    // a 0 x 0 size, not as null.
    auto texture = Texture::create(4, 4, {1, 2, 3});
    EXPECT_EQ(texture->width(), 0);
    EXPECT_EQ(texture->height(), 0);
    EXPECT_FALSE(log.lines.empty());
}

TEST(Texture, Rgb565KeepsOnly565PrecisionAndIsOpaque) {
    auto texture = Texture::create(1, 1, {0x0F, 0x0F, 0xFF, 0x10}, PixelFormat::RGB565);
    EXPECT_TRUE(texture->isOpaque());
    const uint8_t* p = texture->pixels();
    EXPECT_EQ(p[3], 255); // alpha dropped
    EXPECT_EQ(p[2], 255); // full stays full
    // 0x0F on 5 bits rounds to level 2 of 31 → 16; on 6 bits to level 4 of 63 → 16.
    EXPECT_EQ(p[0], 16);
    // 15 * 63 / 255 = 3.7 gives level 4, and 4 * 255 / 63 = 16.2 reads back as 16; red goes by
    // 1.8, level 2 and 16.5 (16.45 before rounding) to the same byte.
    EXPECT_EQ(p[1], 16);
    // The numbers themselves are pinned, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(PixelFormat::RGBA8888), 0);
    EXPECT_EQ(static_cast<int>(PixelFormat::RGB565), 2);
}

TEST(TextureCache, LoadsARealPngRelativeToTheAssetRoot) {
    TempFolder folder;
    folder.writePng("images/ui/ui_1x.png", 8, 4, 200, 100, 50, 128);
    auto cache = make<TextureCache>();
    cache->setAssetRoot(folder.path());
    Ref<Texture> texture = cache->addImage("images/ui/ui_1x.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->height(), 4);
    const uint8_t* p = texture->pixels();
    EXPECT_EQ(p[0], 1); // the marked top-left pixel comes first
    // Byte 4 begins the second pixel, the first with the fill colour. Red stays 200 beside an
    // alpha of 128, so the colour is not multiplied by alpha, which would give about 100.
    EXPECT_EQ(p[4], 200);
    EXPECT_EQ(p[7], 128);
    EXPECT_EQ(cache->addImage("images/ui/ui_1x.png"), texture);
    EXPECT_EQ(cache->textureForPath("images/ui/ui_1x.png"), texture.get());
    EXPECT_EQ(cache->textureCount(), 1u);
}

TEST(TextureCache, UsesTheDefaultPixelFormatAtLoadTime) {
    TempFolder folder;
    folder.writePng("a.png", 2, 2, 10, 10, 10, 0);
    auto cache = make<TextureCache>();
    cache->setAssetRoot(folder.path());
    cache->setDefaultPixelFormat(PixelFormat::RGB565);
    Ref<Texture> texture = cache->addImage("a.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelFormat(), PixelFormat::RGB565);
    // Byte 7 is the second pixel's alpha: 0 in the file, 255 once the format has dropped it.
    EXPECT_EQ(texture->pixels()[7], 255);
}

TEST(TextureCache, MissingCorruptAndTruncatedFilesGiveNullAndALogLine) {
    TempFolder folder;
    folder.writePng("good.png", 16, 16, 1, 2, 3);
    std::string good = folder.read("good.png");
    folder.write("truncated.png", good.substr(0, good.size() / 2));
    std::string flipped = good;
    // A PNG's signature and IHDR chunk fill the first 33 bytes and its IEND chunk the last 12.
    // Both stay whole, so the damage lies only in between and the file still begins and ends like
    // a PNG.
    for (size_t i = 40; i < flipped.size() - 12; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    folder.write("corrupt.png", flipped);
    folder.write("text.png", "not a picture at all");
    folder.write("empty.png", "");
    auto cache = make<TextureCache>();
    cache->setAssetRoot(folder.path());
    for (const char* name : {"missing.png", "truncated.png", "corrupt.png", "text.png", "empty.png"}) {
        // A new log for each name keeps the previous file's line from satisfying the check.
        CapturedLog log;
        EXPECT_FALSE(cache->addImage(name)) << name;
        EXPECT_TRUE(log.contains("Failed to load texture " + folder.file(name))) << name;
    }
    // A failed load must leave no entry behind.
    EXPECT_EQ(cache->textureCount(), 0u);
}

// A run that draws nothing reads pictures for their size only; a file that is not a PNG still
// fails, and pictures read so are forgotten when pixels are wanted again.
TEST(TextureCache, WithoutPixelsPicturesGiveTheirSizeAndNoPixels) {
    TempFolder folder;
    folder.writePng("sheet.png", 24, 8, 1, 2, 3);
    folder.write("text.png", "not a picture at all");
    auto cache = make<TextureCache>();
    cache->setAssetRoot(folder.path());
    cache->setDecodesPixels(false);
    Ref<Texture> sized = cache->addImage("sheet.png");
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->size(), (Size{24, 8}));
    EXPECT_FALSE(sized->hasPixels());
    {
        CapturedLog log;
        EXPECT_FALSE(cache->addImage("text.png"));
        EXPECT_TRUE(log.contains("Failed to load texture " + folder.file("text.png")));
    }
    cache->setDecodesPixels(true);
    Ref<Texture> decoded = cache->addImage("sheet.png");
    ASSERT_TRUE(decoded);
    // The first handle is still held, so its address cannot have been reused: a different pointer
    // means a newly loaded texture.
    EXPECT_NE(decoded, sized);
    EXPECT_TRUE(decoded->hasPixels());
    EXPECT_EQ(decoded->pixels()[4], 1);
}

TEST(TextureCache, RemoveUnusedTexturesKeepsTheOnesStillHeld) {
    TempFolder folder;
    folder.writePng("kept.png", 2, 2, 0, 0, 0);
    folder.writePng("dropped.png", 2, 2, 0, 0, 0);
    auto cache = make<TextureCache>();
    cache->setAssetRoot(folder.path());
    Ref<Texture> kept = cache->addImage("kept.png");
    // The returned handle is dropped at once, which leaves this texture with no holder outside the
    // cache.
    cache->addImage("dropped.png");
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureCount(), 1u);
    EXPECT_EQ(cache->textureForPath("kept.png"), kept.get());
    // The file still exists in the folder, so null also shows that textureForPath only looks up
    // and does not load.
    EXPECT_EQ(cache->textureForPath("dropped.png"), nullptr);
}

TEST(Image, RefusesAbsurdDimensionsBeforeAllocating) {
    // A valid signature and IHDR (with its right CRC), then the data cut short: the claimed size
    // alone must be refused, whether a side or the area is too large.
    struct Case {
        const char* name;
        uint8_t size[8];
        uint8_t crc[4];
    };
    // 20000 x 10 is only 200,000 pixels, so its width alone must cause the refusal, while 8000 x
    // 8000 would take 256,000,000 bytes as RGBA.
    const Case cases[] = {
        {"100000 x 100000", {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0}, {0xA8, 0x52, 0x0B, 0xC8}},
        {"8000 x 8000", {0x00, 0x00, 0x1F, 0x40, 0x00, 0x00, 0x1F, 0x40}, {0x06, 0xF1, 0xAD, 0xF4}},
        {"20000 x 10", {0x00, 0x00, 0x4E, 0x20, 0x00, 0x00, 0x00, 0x0A}, {0x51, 0x73, 0x6E, 0x4D}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        png.insert(png.end(), c.size, c.size + 8);
        png.insert(png.end(), {8, 6, 0, 0, 0});
        // A chunk's CRC covers its data, so each size needs its own; a wrong one could make the
        // decoder fail for another reason.
        png.insert(png.end(), c.crc, c.crc + 4);
        png.insert(png.end(), {0, 0, 0, 2, 'I', 'D', 'A', 'T', 0x78, 0x9C}); // pixel data begins, cut short
        CapturedLog log;
        Image image;
        EXPECT_FALSE(decodePng(png.data(), png.size(), image)) << c.name;
        // The data is cut short as well, so a false result alone would not prove that the size was
        // the reason.
        EXPECT_TRUE(log.contains("refused")) << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
        EXPECT_TRUE(image.rgba.empty()) << c.name;
    }
}
