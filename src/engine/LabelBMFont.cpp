// LabelBMFont: glyph placement from the .fnt metrics and per-glyph drawing.
#include "engine/LabelBMFont.h"

#include "engine/Director.h"
#include "engine/FontRegistry.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

Ref<LabelBMFont> LabelBMFont::create(std::string_view text, std::string_view fntFile, float width,
                                     TextAlignment alignment) {
    return create(text, fntFile, width, alignment, Director::instance().textureCache());
}

Ref<LabelBMFont> LabelBMFont::create(std::string_view text, std::string_view fntFile, float width,
                                     TextAlignment alignment, TextureCache& textures) {
    return Ref<LabelBMFont>(new LabelBMFont(text, fntFile, width, alignment, textures));
}

LabelBMFont::LabelBMFont(std::string_view text, std::string_view fntFile, float width,
                         TextAlignment alignment, TextureCache& textures)
    : Label(text, alignment, VerticalAlignment::Top),
      _font(FontRegistry::instance().bitmapFont(fntFile, textures)), _fntFile(fntFile),
      _width(width > 0 ? width : 0) {
    _relayout();
}

void LabelBMFont::setWidth(float width) {
    width = width > 0 ? width : 0;
    if (width == _width)
        return;
    _width = width;
    _relayout();
}

void LabelBMFont::_textChanged() {
    _quads.clear();
    if (!_font)
        return;
    const TextBox& box = textBox();
    const std::u32string& text = _codePoints();
    const float height = box.size.height;
    for (size_t i = 0; i < box.lines.size(); ++i) {
        const TextLine& line = box.lines[i];
        const float top = height - static_cast<float>(i) * box.lineHeight;
        float pen = alignedLineX(horizontalAlignment(), box.size.width, line.width);
        for (uint32_t k = line.begin; k < line.end; ++k) {
            if (k > line.begin)
                pen += _font->kerning(text[k - 1], text[k]);
            const BitmapGlyph* glyph = _font->glyph(text[k]);
            if (!glyph)
                continue;
            Texture* page = _font->page(glyph->page);
            if (glyph->width > 0 && glyph->height > 0 && page && page->width() > 0 && page->height() > 0) {
                const float pageWidth = static_cast<float>(page->width());
                const float pageHeight = static_cast<float>(page->height());
                GlyphQuad quad;
                quad.local = makeRect(pen + static_cast<float>(glyph->xOffset),
                                      top - static_cast<float>(glyph->yOffset + glyph->height),
                                      static_cast<float>(glyph->width), static_cast<float>(glyph->height));
                quad.uvMin = {static_cast<float>(glyph->x) / pageWidth,
                              static_cast<float>(glyph->y) / pageHeight};
                quad.uvMax = {static_cast<float>(glyph->x + glyph->width) / pageWidth,
                              static_cast<float>(glyph->y + glyph->height) / pageHeight};
                quad.page = page;
                _quads.push_back(quad);
            }
            pen += static_cast<float>(glyph->xAdvance);
        }
    }
}

void LabelBMFont::draw(Renderer& renderer, const DrawState& state) {
    if (state.opacity == 0)
        return;
    Quad quad;
    quad.color = {state.color.r, state.color.g, state.color.b, state.opacity};
    for (const GlyphQuad& glyph : _quads) {
        const Rect& r = glyph.local;
        quad.corners[0] = state.world.apply({r.minX(), r.minY()});
        quad.corners[1] = state.world.apply({r.maxX(), r.minY()});
        quad.corners[2] = state.world.apply({r.maxX(), r.maxY()});
        quad.corners[3] = state.world.apply({r.minX(), r.maxY()});
        quad.texCoords[0] = {glyph.uvMin.x, glyph.uvMax.y};
        quad.texCoords[1] = {glyph.uvMax.x, glyph.uvMax.y};
        quad.texCoords[2] = {glyph.uvMax.x, glyph.uvMin.y};
        quad.texCoords[3] = {glyph.uvMin.x, glyph.uvMin.y};
        renderer.drawQuad(glyph.page, quad);
    }
}

} // namespace engine
