// Sprite: a node that shows one rectangle of a texture.
// The rectangle is in texture pixels from the image's top-left corner, as sheet files give
// it; the content size is the rectangle's size, so boundingBox() is right after scaling.
// A sprite without a texture (one of an empty batch) draws nothing.
// The quad it hands the renderer is kept until its transform, picture, colour or the state it
// inherits (an ancestor's transform or colour) changes.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace engine {

class Sprite : public Node {
public:
    // The anchor starts at the centre (0.5, 0.5).
    static Ref<Sprite> create(Ref<Texture> texture, Rect rect);
    // The whole texture.
    static Ref<Sprite> create(Ref<Texture> texture);
    static Ref<Sprite> create(const SpriteFrame& frame);

    Texture* texture() const { return _texture.get(); }
    void setTexture(Ref<Texture> texture);

    const Rect& textureRect() const { return _rect; }
    // Shows another part of the texture; the content size follows the rectangle.
    void setTextureRect(Rect rect);

    // Texture and rectangle together; a frame of another texture switches the texture too.
    void setDisplayFrame(const SpriteFrame& frame);
    // A frame of what the sprite shows now (allocates; not for per-frame code).
    Ref<SpriteFrame> displayFrame() const;
    bool isFrameDisplayed(const SpriteFrame& frame) const;

    // One quad: the content rectangle through the world transform, tint × opacity.
    void draw(Renderer& renderer, const DrawState& state) override;

protected:
    Sprite(Ref<Texture> texture, Rect rect);

private:
    friend class SpriteBatch;

    void _updateTexCoords();
    // What draw() does, without a virtual call: a batch's loop over its plain sprites.
    void _drawQuad(Renderer& renderer, const DrawState& state) {
        if (!_texture || state.opacity == 0)
            return;
        renderer.drawQuad(_texture.get(), _currentQuad(state));
    }
    void _buildQuad(const DrawState& state);
    // The state a batch hands its children, with what every quad under it shares worked out once:
    // whether the parent only scales by positive factors and translates, and whether it tints.
    struct Under {
        explicit Under(const DrawState& state)
            : world(state.world), color(state.color), opacity(state.opacity),
              upright(world.b == 0 && world.c == 0 && world.a > 0 && world.d > 0),
              untinted(state.opacity == 255 && state.color == kWhite) {}
        Transform world;
        Color3 color;
        uint8_t opacity;
        bool upright;
        bool untinted;
    };
    // The quad under `under` (the state its parent hands its children), worked out from the
    // sprite's own fields with the float operations deriving its state and building its quad use,
    // so bit for bit the same, but keeping neither: for a batch that keeps the quad itself.
    // False, and nothing written, when the sprite shows nothing there (no texture, transparent).
    // Always inline: in a batch's loop over its sprites a call costs about as much as the quad.
    [[gnu::always_inline]] bool _quadUnder(const Under& under, Quad& out) const {
        if (!_texture)
            return false;
        // Multiplying by 255 gives the channel back: an untinted state only skips the arithmetic.
        Color4 tint = _colorAndOpacity();
        if (!under.untinted) {
            const Color3 color = multiply(this->color(), under.color);
            tint = {color.r, color.g, color.b, multiply(opacity(), under.opacity)};
        }
        if (tint.a == 0)
            return false;
        if (!under.upright || !_uprightQuad(under.world, tint, out))
            _fillQuad(under.world * nodeToParentTransform(), tint, out);
        return true;
    }
    // The short form of the quad under an upright parent; false, and nothing written, when the
    // sprite itself is not upright.
    [[gnu::always_inline]] bool _uprightQuad(const Transform& parent, Color4 tint, Quad& out) const {
        // The common case: a sprite not turned, scaled by positive factors, under a parent state
        // that scales by positive factors and translates, all finite, with a finite, non-empty
        // size. The general products (the node's b = -0 and c = +0, the parent's zero b and c)
        // come down exactly to these: 1·x is x, a zero times a finite value is ±0, and adding ±0
        // to a non-zero value (or +0 to ±0) gives what the sum gives, so each corner is bit for
        // bit what world.apply makes of it.
        if (_shapeStale)
            _workOutShape();
        if (!_upright)
            return false;
        const float width = parent.a * scaleX(); // the world transform's a and d
        const float height = parent.d * scaleY();
        if (!(width <= kLargestFloat && height <= kLargestFloat))
            return false;
        const Size size = contentSize();
        const Vec2 at = position();
        // nodeToParentTransform's translation with cosine 1 and sine 0
        const float tx = at.x - _anchorOffset.x;
        const float ty = at.y - _anchorOffset.y;
        // (parent · node).tx and .ty
        const float worldX = (parent.a * tx + parent.c * ty) + parent.tx;
        const float worldY = (parent.b * tx + parent.d * ty) + parent.ty;
        const float left = 0.0f + worldX;
        const float right = width * size.width + worldX;
        const float bottom = 0.0f + worldY;
        const float top = height * size.height + worldY;
        out.corners[0] = {left, bottom};
        out.corners[1] = {right, bottom};
        out.corners[2] = {right, top};
        out.corners[3] = {left, top};
        _fillTexCoords(out);
        out.color = tint;
        return true;
    }
    // What the short form reads of the shape, worked out again after a setter changed it.
    void _workOutShape() const;
    static constexpr float kLargestFloat = std::numeric_limits<float>::max();
    void _fillQuad(const Transform& world, Color4 color, Quad& out) const {
        const Size size = contentSize();
        out.corners[0] = world.apply({0, 0});
        out.corners[1] = world.apply({size.width, 0});
        out.corners[2] = world.apply({size.width, size.height});
        out.corners[3] = world.apply({0, size.height});
        _fillTexCoords(out);
        out.color = color;
    }
    void _fillTexCoords(Quad& out) const {
        std::copy(std::begin(_texCoords), std::end(_texCoords), out.texCoords);
    }

    // Builds the quad again if what it was made under changed.
    const Quad& _currentQuad(const DrawState& state) {
        if (_quadDirty || state.version == 0 || state.version != _quadVersion)
            _buildQuad(state);
        return _quad;
    }

    // What a batch's quad of the sprite reads comes first: the picture, and where the batch holds
    // the quad and under which texture.
    Ref<Texture> _texture;
    // The rectangle's texture coordinates at the quad's corners, in the quad's order: copied
    // into a quad as they are.
    Vec2 _texCoords[4];
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    uint32_t _batchSlot = kNoSlot;
    const Texture* _slotTexture = nullptr;
    // The short form's view of the shape: whether the sprite is upright (not turned, scaled by
    // positive factors, a finite, non-empty size) and the scaled anchor its position is offset by.
    mutable bool _upright = false;
    mutable Vec2 _anchorOffset;
    // The quad drawn outside a batch, and what it was made under.
    uint64_t _quadVersion = 0; // the draw state _quad was made under
    bool _quadDirty = true;    // the picture changed since
    Quad _quad;
    Rect _rect;
};

} // namespace engine
