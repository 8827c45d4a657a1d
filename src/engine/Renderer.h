// What a drawing backend implements: frames made of textured or solid quads.
// Sprites, labels and the fade all come down to drawQuad (and runs of quads to drawQuads, which
// defaults to it), so a backend stays small.
#pragma once

#include "engine/Types.h"

#include <span>

namespace engine {

class Texture;

// What a backend needs to map design space onto the device screen.
struct FrameInfo {
    Size designSize; // the space quads are given in (y up, origin bottom-left)
    Size frameSize;  // the device screen in pixels
    float scale = 1; // design units to pixels (fill and crop)
    // Pixel position of the design area's top-left corner in the frame (zero or negative: what
    // overflows the screen is cut off). A design point (x, y) lands on the frame pixel
    // (offset.x + x·scale, offset.y + (designSize.height − y)·scale), y down.
    Vec2 offset;
    unsigned frame = 0; // the director's frame count
};

// One quad in design space. Corners go bottom-left, bottom-right, top-right, top-left.
// Texture coordinates are 0..1 with (0, 0) the top-left pixel of the texture as stored.
struct Quad {
    Vec2 corners[4];
    Vec2 texCoords[4];
    Color4 color; // tint × displayed opacity, not premultiplied
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void begin(const FrameInfo& frame) = 0;
    // texture == nullptr draws a solid quad in the quad's colour.
    virtual void drawQuad(const Texture* texture, const Quad& quad) = 0;
    // Quads of one texture in drawing order, as a sprite batch hands over the ones it kept from
    // the last frame. The same as drawQuad for each; a backend overrides it to take them at once.
    virtual void drawQuads(const Texture* texture, std::span<const Quad> quads) {
        for (const Quad& quad : quads)
            drawQuad(texture, quad);
    }
    virtual void end() = 0;
};

} // namespace engine
