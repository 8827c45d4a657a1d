// Sprite: texture rectangles, frames and the one quad a sprite draws.
#include "engine/Sprite.h"

#include "engine/Renderer.h"

#include <algorithm>
#include <iterator>

namespace engine {

Ref<Sprite> Sprite::create(Ref<Texture> texture, Rect rect) {
    Ref<Sprite> sprite(new Sprite(std::move(texture), rect));
    // Set here and not in the constructor, which subclasses run too: a batch builds the quads of
    // flagged sprites itself and visits other children.
    sprite->_plainSprite = true;
    return sprite;
}

Ref<Sprite> Sprite::create(Ref<Texture> texture) {
    // Reads the size before the next line moves the texture away.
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
    // The pixel rectangle stays, but its coordinates depend on the new texture's size.
    _updateTexCoords();
}

void Sprite::setTextureRect(Rect rect) {
    _rect = rect;
    if (contentSize() != rect.size)
        setContentSize(rect.size);
    _updateTexCoords();
}

void Sprite::setDisplayFrame(const SpriteFrame& frame) {
    // Assigned directly, as setTextureRect then works out the coordinates once, from the new
    // texture and rectangle together.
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
    // Marked and reported before the early return, so losing the texture also reaches the kept
    // quads.
    _quadDirty = true;
    _reportChange();
    if (!_texture || _texture->width() == 0 || _texture->height() == 0) {
        std::fill(std::begin(_texCoords), std::end(_texCoords), Vec2{});
        return;
    }
    const float width = static_cast<float>(_texture->width());
    const float height = static_cast<float>(_texture->height());
    const float u0 = _rect.minX() / width;
    const float u1 = _rect.maxX() / width;
    const float v0 = _rect.minY() / height;
    const float v1 = _rect.maxY() / height;
    // Corners run bottom left, bottom right, top right, top left; v counts from the image's top,
    // so the lower corners take v1. A 32×32 rectangle at (64, 0) in a 128×64 texture starts with
    // (0.5, 0.5).
    _texCoords[0] = {u0, v1};
    _texCoords[1] = {u1, v1};
    _texCoords[2] = {u1, v0};
    _texCoords[3] = {u0, v0};
}

void Sprite::_buildQuad(const DrawState& state) {
    _fillQuad(state.world, {state.color.r, state.color.g, state.color.b, state.opacity}, _quad);
    _quadVersion = state.version;
    _quadDirty = false;
}

void Sprite::_workOutShape() const {
    const Size size = contentSize();
    const float sx = scaleX();
    const float sy = scaleY();
    // NaN fails these comparisons and infinity the upper bounds, leaving such sprites to the
    // general path.
    _upright = rotation() == 0 && sx > 0 && sy > 0 && size.width > 0 && size.width <= kLargestFloat &&
               size.height > 0 && size.height <= kLargestFloat;
    const Vec2 anchor = anchorPoint();
    const float ax = anchor.x * size.width;
    const float ay = anchor.y * size.height;
    // The zero terms keep the sign of zero as the full rotation product gives it; dropping them
    // could break the bit-for-bit match.
    _anchorOffset = {sx * ax + 0.0f * ay, -0.0f * ax + sy * ay};
    _shapeStale = false;
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    _drawQuad(renderer, state);
}

} // namespace engine
