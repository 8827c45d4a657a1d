// The PNG decoder against libpng's simplified reader, which the game used before: every colour
// type and bit depth, palettes with and without transparency, interlacing, gamma chunks and a
// file that stops after its pixels must give the same pixels byte for byte. Then damaged
// checksums: refused in the game, let through when asked (the fuzzer); and chunks that claim more
// memory than any picture needs.
#include "CapturedLog.h"
#include "engine/Image.h"
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The allocator hooks exist only in a sanitized build (the Test build), and GCC ships no header
// for them: declared here, used only when AddressSanitizer is in.
#if defined(__SANITIZE_ADDRESS__)
#define PNG_TEST_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PNG_TEST_HAS_ASAN 1
#endif
#endif
#ifdef PNG_TEST_HAS_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

using engine::Image;

namespace {

struct Variant {
    std::string name;
    int colour;
    int depth;
    bool interlaced = false;
    bool transparency = false; // a tRNS chunk
    double gamma = 0;          // a gAMA chunk when not 0
    bool srgb = false;         // an sRGB chunk
};

extern "C" void appendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

extern "C" void flushNothing(png_structp) {}

// A 13 x 7 picture of varied samples in the variant's format, written with libpng's writer.
bool writeVariant(const Variant& v, std::vector<uint8_t>& out) {
    const int width = 13;
    const int height = 7;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const int channels = v.colour == PNG_COLOR_TYPE_RGB          ? 3
                         : v.colour == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : v.colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                 : 1;
    const size_t rowBytes = (static_cast<size_t>(width) * channels * v.depth + 7) / 8;
    static std::vector<uint8_t> pixels; // outside the jump's reach
    pixels.assign(rowBytes * height, 0);
    uint32_t seed = 12345;
    for (uint8_t& byte : pixels) {
        seed = seed * 1103515245 + 12345;
        byte = static_cast<uint8_t>(seed >> 16);
    }
    if (v.colour == PNG_COLOR_TYPE_PALETTE && v.depth == 8)
        for (uint8_t& byte : pixels)
            byte %= 20; // indices inside the palette
    static std::vector<png_bytep> rows;
    rows.resize(height);
    for (int y = 0; y < height; ++y)
        rows[y] = pixels.data() + rowBytes * y;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, width, height, v.depth, v.colour,
                 v.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<png_byte>(i * 13), static_cast<png_byte>(255 - i * 7),
                      static_cast<png_byte>(i * 3)};
    png_byte alphas[256];
    for (int i = 0; i < 256; ++i)
        alphas[i] = static_cast<png_byte>(i * 37);
    if (v.colour == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, 1 << std::min(v.depth, 8));
    if (v.transparency) {
        png_color_16 key{};
        key.gray = static_cast<png_uint_16>(pixels[0] >> (8 - std::min(v.depth, 8)));
        key.red = key.green = key.blue = 200;
        if (v.colour == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, alphas, std::min(1 << v.depth, 20), nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (v.gamma != 0)
        png_set_gAMA(png, info, v.gamma);
    if (v.srgb)
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// What the game's old reader, libpng's simplified API, gives for the bytes.
bool simplifiedRead(const std::vector<uint8_t>& bytes, Image& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    bool read = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read;
}

class QuietLog : public ::testing::Test {
protected:
    CapturedLog quiet;
};

} // namespace

TEST_F(QuietLog, DecodesEveryKindOfPngAsTheSimplifiedReaderDoes) {
    std::vector<Variant> variants;
    for (int depth : {1, 2, 4, 8, 16})
        variants.push_back({"grey " + std::to_string(depth), PNG_COLOR_TYPE_GRAY, depth});
    for (int depth : {1, 2, 4, 8})
        variants.push_back({"palette " + std::to_string(depth), PNG_COLOR_TYPE_PALETTE, depth});
    for (int depth : {8, 16}) {
        variants.push_back({"grey alpha " + std::to_string(depth), PNG_COLOR_TYPE_GRAY_ALPHA, depth});
        variants.push_back({"rgb " + std::to_string(depth), PNG_COLOR_TYPE_RGB, depth});
        variants.push_back({"rgba " + std::to_string(depth), PNG_COLOR_TYPE_RGB_ALPHA, depth});
    }
    variants.push_back({"palette with transparency", PNG_COLOR_TYPE_PALETTE, 4, false, true});
    variants.push_back({"palette 8 with transparency", PNG_COLOR_TYPE_PALETTE, 8, false, true});
    variants.push_back({"grey with a transparent level", PNG_COLOR_TYPE_GRAY, 8, false, true});
    variants.push_back({"rgb with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true});
    variants.push_back({"interlaced rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, true});
    variants.push_back({"interlaced palette", PNG_COLOR_TYPE_PALETTE, 2, true});
    variants.push_back({"gamma 1.0", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 1.0});
    variants.push_back({"gamma 0.3", PNG_COLOR_TYPE_RGB, 8, false, false, 0.3});
    variants.push_back({"gamma 1/2.2 at 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 1 / 2.2});
    variants.push_back({"sRGB at 16 bits", PNG_COLOR_TYPE_RGB, 16, false, false, 0, true});
    variants.push_back({"sRGB", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0, true});
    for (const Variant& v : variants) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writeVariant(v, bytes)) << v.name;
        for (bool cut : {false, true}) {
            // Cut: the end chunk is missing, the pixels are all there.
            std::vector<uint8_t> file(bytes.begin(), bytes.end() - (cut ? 12 : 0));
            Image expected;
            bool expectedRead = simplifiedRead(file, expected);
            Image image;
            bool read = engine::decodePng(file.data(), file.size(), image);
            ASSERT_EQ(read, expectedRead) << v.name << (cut ? ", cut" : "");
            if (!read)
                continue;
            EXPECT_EQ(image.width, expected.width) << v.name;
            EXPECT_EQ(image.height, expected.height) << v.name;
            EXPECT_TRUE(image.rgba == expected.rgba) << v.name << (cut ? ", cut" : "");
        }
    }
}

TEST_F(QuietLog, DamagedChecksumsAreRefusedUnlessTheyAreToBeIgnored) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writeVariant({"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8}, bytes));
    Image good;
    ASSERT_TRUE(engine::decodePng(bytes.data(), bytes.size(), good));
    // The IDAT chunk's CRC, then the zlib stream's Adler-32 just before it.
    size_t idat = 8;
    while (std::memcmp(bytes.data() + idat + 4, "IDAT", 4) != 0)
        idat += 12 + ((size_t{bytes[idat]} << 24) | (size_t{bytes[idat + 1]} << 16) |
                      (size_t{bytes[idat + 2]} << 8) | bytes[idat + 3]);
    const size_t length = (size_t{bytes[idat + 2]} << 8) | bytes[idat + 3];
    for (size_t offset : {idat + 8 + length, idat + 8 + length - 1}) {
        std::vector<uint8_t> damaged = bytes;
        damaged[offset] ^= 0x5A;
        Image image;
        EXPECT_FALSE(engine::decodePng(damaged.data(), damaged.size(), image)) << offset;
        EXPECT_TRUE(image.rgba.empty());
        ASSERT_TRUE(
            engine::decodePng(damaged.data(), damaged.size(), image, "fuzz", engine::PngChecksums::Ignore))
            << offset;
        EXPECT_TRUE(image.rgba == good.rgba);
    }
}

namespace {

// The largest single allocation made while `watching` is set (the test build always runs under
// AddressSanitizer, whose allocator calls these hooks).
std::atomic<bool> watching{false};
std::atomic<size_t> largestAllocation{0};

extern "C" void onMalloc(const volatile void*, size_t size) {
    if (watching && size > largestAllocation)
        largestAllocation = size;
}
extern "C" void onFree(const volatile void*) {}

// Installs the hooks once; false without AddressSanitizer.
bool watchAllocations() {
#ifdef PNG_TEST_HAS_ASAN
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
#else
    return false;
#endif
}

// PNG's chunk checksum (CRC-32, reflected, polynomial 0xEDB88320).
uint32_t crc32(const uint8_t* bytes, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void appendChunk(std::vector<uint8_t>& png, const char* type, uint32_t claimedLength,
                 const std::vector<uint8_t>& data) {
    for (int shift : {24, 16, 8, 0})
        png.push_back(static_cast<uint8_t>(claimedLength >> shift));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    uint32_t crc = crc32(png.data() + start, png.size() - start);
    for (int shift : {24, 16, 8, 0})
        png.push_back(static_cast<uint8_t>(crc >> shift));
}

} // namespace

// A chunk header may claim up to 2 GB; libpng allocates what an ancillary chunk claims before
// reading it, so a 60-byte file could take gigabytes. The decoder bounds every such chunk.
TEST_F(QuietLog, AChunkClaimingGigabytesIsRefusedWithoutAllocatingThem) {
    if (!watchAllocations())
        GTEST_SKIP() << "needs AddressSanitizer's allocator hooks (the Test build)";
    for (const char* type : {"sPLT", "iCCP", "zTXt", "iTXt", "tEXt"}) {
        std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        appendChunk(png, "IHDR", 13, {0, 0, 0, 4, 0, 0, 0, 3, 8, 6, 0, 0, 0});
        appendChunk(png, type, 0x70000000, {'p', 'a', 'l', 0, 8, 1, 2, 3});
        largestAllocation = 0;
        watching = true;
        Image image;
        bool read = engine::decodePng(png.data(), png.size(), image);
        watching = false;
        EXPECT_FALSE(read) << type;
        EXPECT_LE(largestAllocation.load(), engine::kMaxPngChunkBytes + 1) << type;
    }
}
