// Texture: the pixels of one picture in memory, as the renderers upload them.
// Pixels are always stored as RGBA8 rows, top row first; a 565 texture keeps
// RGB565 precision in those bytes and is opaque, so every backend reads one layout.
#pragma once

#include "engine/Object.h"
#include "engine/Types.h"

#include <cstdint>
#include <vector>

namespace engine {

// The numbers are the ones sheet definitions store.
enum class PixelFormat : int {
    RGBA8888 = 0,
    RGB565 = 2,
};

class Texture : public Object {
public:
    // rgba holds width × height × 4 bytes; a wrong size gives an empty texture and a log line.
    static Ref<Texture> create(int width, int height, std::vector<uint8_t> rgba,
                               PixelFormat format = PixelFormat::RGBA8888);
    // A texture of that size without pixels (hasPixels() false), for runs that draw nothing.
    static Ref<Texture> createWithoutPixels(int width, int height,
                                            PixelFormat format = PixelFormat::RGBA8888);
    bool hasPixels() const { return !_pixels.empty(); }

    int width() const { return _width; }
    int height() const { return _height; }
    Size size() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    PixelFormat pixelFormat() const { return _format; }
    // A 565 texture has no alpha: it is drawn opaque.
    bool isOpaque() const { return _format == PixelFormat::RGB565; }
    const uint8_t* pixels() const { return _pixels.data(); }
    const std::vector<uint8_t>& pixelData() const { return _pixels; }

    // Unique for the process, never reused: renderers key their uploads by it.
    uint64_t id() const { return _id; }
    // Changes whenever the pixels change, so a renderer knows to upload again.
    uint64_t version() const { return _version; }

    // Replaces the pixels (converted to the texture's format) and bumps the version.
    void setPixels(int width, int height, std::vector<uint8_t> rgba);

private:
    Texture(PixelFormat format);

    std::vector<uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
    PixelFormat _format;
    uint64_t _id;
    uint64_t _version = 0;
};

} // namespace engine
