// Sprite: texture rectangles, frames and the one quad a sprite draws.
#include "engine/Sprite.h"

#include "engine/Renderer.h"

#include <limits>

namespace engine {

namespace {

constexpr float kLargestFloat = std::numeric_limits<float>::max();

} // namespace

Ref<Sprite> Sprite::create(Ref<Texture> texture, Rect rect) {
    Ref<Sprite> sprite(new Sprite(std::move(texture), rect));
    sprite->_plainSprite = true;
    return sprite;
}

Ref<Sprite> Sprite::create(Ref<Texture> texture) {
    Rect rect = texture ? Rect{{}, texture->size()} : Rect{};
    return create(std::move(texture), rect);
}

Ref<Sprite> Sprite::create(const SpriteFrame& frame) {
    return create(Ref<Texture>(frame.texture()), frame.rect());
}

Sprite::Sprite(Ref<Texture> texture, Rect rect) : _texture(std::move(texture)) {
    setAnchorPoint({0.5f, 0.5f});
    setTextureRect(rect);
}

void Sprite::setTexture(Ref<Texture> texture) {
    if (texture == _texture)
        return;
    _texture = std::move(texture);
    _updateTexCoords();
}

void Sprite::setTextureRect(Rect rect) {
    _rect = rect;
    if (contentSize() != rect.size)
        setContentSize(rect.size);
    _updateTexCoords();
}

void Sprite::setDisplayFrame(const SpriteFrame& frame) {
    if (frame.texture() != _texture.get())
        _texture = frame.texture();
    setTextureRect(frame.rect());
}

Ref<SpriteFrame> Sprite::displayFrame() const {
    return SpriteFrame::create(_texture, _rect);
}

bool Sprite::isFrameDisplayed(const SpriteFrame& frame) const {
    return frame.texture() == _texture.get() && frame.rect() == _rect;
}

void Sprite::_updateTexCoords() {
    _quadDirty = true;
    _reportChange();
    if (!_texture || _texture->width() == 0 || _texture->height() == 0) {
        _u0 = _u1 = _v0 = _v1 = 0;
        return;
    }
    const float width = static_cast<float>(_texture->width());
    const float height = static_cast<float>(_texture->height());
    _u0 = _rect.minX() / width;
    _u1 = _rect.maxX() / width;
    _v0 = _rect.minY() / height;
    _v1 = _rect.maxY() / height;
}

void Sprite::_buildQuad(const DrawState& state) {
    _fillQuad(state.world, {state.color.r, state.color.g, state.color.b, state.opacity}, _quad);
    _quadVersion = state.version;
    _quadDirty = false;
}

bool Sprite::_uprightQuad(const Transform& parent, Color4 tint, Quad& out) const {
    const Size size = contentSize();
    // The common case: a sprite not turned, scaled by positive factors, under a parent state that
    // scales by positive factors and translates, all finite, with a finite, non-empty size. The
    // general products (the node's b = -0 and c = +0, the parent's zero b and c) come down exactly
    // to these: 1·x is x, a zero times a finite value is ±0, and adding ±0 to a non-zero value (or
    // +0 to ±0) gives what the sum gives, so each corner is bit for bit what world.apply makes of it.
    const float sx = scaleX();
    const float sy = scaleY();
    const float width = parent.a * sx; // the world transform's a and d
    const float height = parent.d * sy;
    if (!(rotation() == 0 && sx > 0 && sy > 0 && width <= kLargestFloat && height <= kLargestFloat &&
          size.width > 0 && size.width <= kLargestFloat && size.height > 0 && size.height <= kLargestFloat))
        return false;
    const Vec2 anchor = anchorPoint();
    const Vec2 at = position();
    const float ax = anchor.x * size.width;
    const float ay = anchor.y * size.height;
    // nodeToParentTransform's translation with cosine 1 and sine 0
    const float tx = at.x - (sx * ax + 0.0f * ay);
    const float ty = at.y - (-0.0f * ax + sy * ay);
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

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    _drawQuad(renderer, state);
}

} // namespace engine
