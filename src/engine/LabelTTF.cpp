// LabelTTF: font lookup, lazy rasterisation and the label's one quad.
#include "engine/LabelTTF.h"

#include "engine/FontRegistry.h"
#include "engine/Renderer.h"

namespace engine {

Ref<LabelTTF> LabelTTF::create(std::string_view text, std::string_view fontName, float fontSize,
                               Size dimensions, TextAlignment alignment,
                               VerticalAlignment verticalAlignment) {
    return Ref<LabelTTF>(new LabelTTF(text, fontName, fontSize, dimensions, alignment, verticalAlignment));
}

LabelTTF::LabelTTF(std::string_view text, std::string_view fontName, float fontSize, Size dimensions,
                   TextAlignment alignment, VerticalAlignment verticalAlignment)
    : Label(text, alignment, verticalAlignment), _fontName(fontName), _fontSize(fontSize),
      _boxSize(dimensions) {
    _openFont();
}

void LabelTTF::_openFont() {
    _font = FontRegistry::instance().trueTypeFont(_fontName, _fontSize);
    _relayout();
}

void LabelTTF::setFontName(std::string_view name) {
    if (name == _fontName)
        return;
    _fontName = name;
    _openFont();
}

void LabelTTF::setFontSize(float size) {
    if (size == _fontSize)
        return;
    _fontSize = size;
    _openFont();
}

void LabelTTF::setDimensions(Size dimensions) {
    if (dimensions == _boxSize)
        return;
    _boxSize = dimensions;
    _relayout();
}

Texture* LabelTTF::texture() {
    if (!_stale)
        return _texture.get();
    _stale = false;
    if (!_font || textBox().lines.empty() || contentSize().width <= 0 || contentSize().height <= 0) {
        _texture = nullptr;
        return nullptr;
    }
    _origin =
        _font->renderText(_codePoints(), textBox(), horizontalAlignment(), verticalAlignment(), _canvas);
    if (_canvas.rgba.empty()) {
        _texture = nullptr;
        return nullptr;
    }
    // The texture keeps its id across text changes; only its version moves.
    if (_texture)
        _texture->setPixels(_canvas.width, _canvas.height, std::move(_canvas.rgba));
    else
        _texture = Texture::create(_canvas.width, _canvas.height, std::move(_canvas.rgba));
    _canvas.rgba = {};
    return _texture.get();
}

void LabelTTF::draw(Renderer& renderer, const DrawState& state) {
    if (state.opacity == 0)
        return;
    Texture* rasterised = texture();
    if (!rasterised)
        return;
    // The texture is whole texels; the quad covers it exactly with the content's top-left corner
    // on the texel the text box starts at, so ink past the box (an underscore's bar below the
    // last line) shows outside the measured content.
    const Size size = contentSize();
    const float left = -static_cast<float>(_origin.x);
    const float top = size.height + static_cast<float>(_origin.y);
    const float right = left + static_cast<float>(rasterised->width());
    const float bottom = top - static_cast<float>(rasterised->height());
    Quad quad;
    quad.corners[0] = state.world.apply({left, bottom});
    quad.corners[1] = state.world.apply({right, bottom});
    quad.corners[2] = state.world.apply({right, top});
    quad.corners[3] = state.world.apply({left, top});
    quad.texCoords[0] = {0, 1};
    quad.texCoords[1] = {1, 1};
    quad.texCoords[2] = {1, 0};
    quad.texCoords[3] = {0, 0};
    quad.color = {state.color.r, state.color.g, state.color.b, state.opacity};
    renderer.drawQuad(rasterised, quad);
}

} // namespace engine
