// Image: PNG decoding and encoding through libpng's simplified API, which reports
// errors through the image structure instead of longjmp, so C++ objects stay safe.
#include "engine/Image.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <png.h>

#include <optional>

namespace engine {

bool decodePng(const uint8_t* bytes, size_t length, Image& out, const char* what) {
    out = Image{};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!bytes || length == 0 || !png_image_begin_read_from_memory(&image, bytes, length)) {
        log("Cannot read PNG %s: %s", what, image.message[0] ? image.message : "no data");
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide ||
        static_cast<long>(image.width) * static_cast<long>(image.height) > kMaxImagePixels) {
        log("Cannot read PNG %s: size %ux%u refused", what, image.width, image.height);
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        log("Cannot read PNG %s: %s", what, image.message);
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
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
