// Image: PNG decoding through libpng's reader (its simplified API cannot be told to let damaged
// checksums through, which the fuzzer needs) and encoding through its simplified API.
#include "engine/Image.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace engine {

namespace {

// libpng reports errors by longjmp. Only the functions below call into libpng's reader, and they
// hold nothing that needs destroying across a jump: the pixels are allocated between them.
struct PngInput {
    const uint8_t* bytes;
    size_t length;
    size_t offset;
    char error[200];
};

extern "C" void onPngError(png_structp png, png_const_charp message) {
    auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(input->error, sizeof input->error, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

extern "C" void onPngWarning(png_structp, png_const_charp) {}

// libpng allocates an ancillary chunk's claimed length before reading it, so a 68-byte file could
// ask for gigabytes (its own chunk limit does not cover every chunk). Its other buffers are rows
// and compression state, far smaller; anything larger is refused, and libpng skips the chunk.
extern "C" png_voidp allocateForPng(png_structp, png_alloc_size_t size) {
    return size <= kMaxPngChunkBytes ? std::malloc(size) : nullptr;
}

extern "C" void freeForPng(png_structp, png_voidp pointer) {
    std::free(pointer);
}

extern "C" void readPngBytes(png_structp png, png_bytep out, size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->length - input->offset)
        png_error(png, "file truncated");
    std::memcpy(out, input->bytes + input->offset, count);
    input->offset += count;
}

// The header, and the conversions to 8-bit RGBA with the colours as libpng's simplified reader
// gives them: palettes and low bit depths expanded, grey to RGB, transparency to alpha, opaque
// alpha added, 16 bits scaled, gamma to sRGB (a file without gamma is sRGB, 16-bit ones linear).
bool readPngHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    png_set_expand(png);
    if (depth == 16)
        png_set_scale_16(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, depth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readPngRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

} // namespace

bool decodePng(const uint8_t* bytes, size_t length, Image& out, const char* what, PngChecksums checksums) {
    out = Image{};
    if (!bytes || length == 0) {
        log("Cannot read PNG %s: no data", what);
        return false;
    }
    PngInput input{bytes, length, 0, {}};
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &input, onPngError, onPngWarning,
                                               nullptr, allocateForPng, freeForPng);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        log("Cannot read PNG %s: out of memory", what);
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &input, readPngBytes);
    // No chunk the game's pictures carry comes near these bounds.
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(png, kMaxPngAncillaryChunks);
    if (checksums == PngChecksums::Ignore) {
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    }
    auto fail = [&](const char* reason) {
        log("Cannot read PNG %s: %s", what, reason);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    };
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!readPngHeader(png, info, width, height))
        return fail(input.error);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<long>(width) * static_cast<long>(height) > kMaxImagePixels) {
        log("Cannot read PNG %s: size %ux%u refused", what, width, height);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const size_t stride = static_cast<size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != stride)
        return fail("unexpected row layout");
    std::vector<uint8_t> pixels(stride * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + stride * y;
    if (!readPngRows(png, rows.data()))
        return fail(input.error);
    png_destroy_read_struct(&png, &info, nullptr);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba = std::move(pixels);
    return true;
}

bool loadPng(const std::string& path, Image& out) {
    std::optional<std::string> bytes = readOutsideFile(path, FileKind::Picture);
    if (!bytes) {
        out = Image{};
        return false;
    }
    return decodePng(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), out, path.c_str());
}

bool savePng(const std::string& path, const Image& source) {
    if (source.width <= 0 || source.height <= 0 ||
        source.rgba.size() != static_cast<size_t>(source.width) * static_cast<size_t>(source.height) * 4) {
        log("Cannot write PNG %s: bad pixels", path.c_str());
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(source.width);
    image.height = static_cast<png_uint_32>(source.height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, source.rgba.data(), 0, nullptr)) {
        log("Cannot write PNG %s: %s", path.c_str(), image.message);
        return false;
    }
    return true;
}

} // namespace engine
