// Texture: pixel storage and the 565 conversion.
#include "engine/Texture.h"

#include "engine/Log.h"

#include <algorithm>

namespace engine {
namespace {

// Numbers textures from 1 and fills them. create goes through setPixels, so the size check, the
// 565 rounding and the version step happen in one place, while createWithoutPixels sets only a
// size, raised to 0 if negative, and leaves the version at 0.
uint64_t nextTextureId() {
    static uint64_t counter = 0;
    return ++counter;
}

// Rounds a channel to n bits and expands it back, as a 565 upload would show it.
uint8_t quantise(uint8_t value, int bits) {
    int levels = (1 << bits) - 1;
    // Adding 127, half of 255, rounds to the nearest level: 200 in 5 bits gives level 24, which
    // expands to 197.
    int q = (value * levels + 127) / 255;
    return static_cast<uint8_t>((q * 255 + levels / 2) / levels);
}

} // namespace

Texture::Texture(PixelFormat format) : _format(format), _id(nextTextureId()) {}

Ref<Texture> Texture::create(int width, int height, std::vector<uint8_t> rgba, PixelFormat format) {
    Ref<Texture> texture(new Texture(format));
    texture->setPixels(width, height, std::move(rgba));
    return texture;
}

Ref<Texture> Texture::createWithoutPixels(int width, int height, PixelFormat format) {
    Ref<Texture> texture(new Texture(format));
    texture->_width = std::max(width, 0);
    texture->_height = std::max(height, 0);
    return texture;
}

void Texture::setPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width < 0 || height < 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("Texture pixels do not match %ix%i", width, height);
        // A mismatch still replaces the old pixels, with an empty picture, and still bumps the
        // version below.
        width = height = 0;
        rgba.clear();
    }
    if (_format == PixelFormat::RGB565) {
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = quantise(rgba[i], 5);
            rgba[i + 1] = quantise(rgba[i + 1], 6);
            rgba[i + 2] = quantise(rgba[i + 2], 5);
            rgba[i + 3] = 255;
        }
    }
    _pixels = std::move(rgba);
    _width = width;
    _height = height;
    ++_version;
}

} // namespace engine
