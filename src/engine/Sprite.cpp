// Sprite: texture rectangles, frames and the one quad a sprite draws.
#include "engine/Sprite.h"

#include "engine/Renderer.h"

namespace engine {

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
    const Size size = contentSize();
    _quad.corners[0] = state.world.apply({0, 0});
    _quad.corners[1] = state.world.apply({size.width, 0});
    _quad.corners[2] = state.world.apply({size.width, size.height});
    _quad.corners[3] = state.world.apply({0, size.height});
    _quad.texCoords[0] = {_u0, _v1};
    _quad.texCoords[1] = {_u1, _v1};
    _quad.texCoords[2] = {_u1, _v0};
    _quad.texCoords[3] = {_u0, _v0};
    _quad.color = {state.color.r, state.color.g, state.color.b, state.opacity};
    _quadVersion = state.version;
    _quadDirty = false;
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    _drawQuad(renderer, state);
}

} // namespace engine
