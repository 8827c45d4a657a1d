// LabelBMFont: glyph placement from the .fnt metrics and per-glyph drawing.
#include "engine/LabelBMFont.h"

#include "engine/Director.h"
#include "engine/FontRegistry.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

#include <bit>
#include <cmath>
#include <span>

namespace engine {
namespace {

// Rounds half away from zero without a library call; a value too far out to matter stays as it is.
float nearestWhole(float value) {
    // Written as a negation so that NaN is returned unchanged too; the bound keeps the conversion
    // to int in range. Below it, 2.4 becomes 2 and -2.5 becomes -3.
    if (!(std::fabs(value) < 1e9f))
        return value;
    return static_cast<float>(static_cast<int>(value + (value < 0 ? -0.5f : 0.5f)));
}

} // namespace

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

// Zero, negative and NaN widths all become 0, meaning no wrapping, so going from one to another
// does not lay the text out again.
void LabelBMFont::setWidth(float width) {
    width = width > 0 ? width : 0;
    if (width == _width)
        return;
    _width = width;
    _relayout();
}

void LabelBMFont::_textChanged() {
    _drawnValid = false;
    _quads.clear();
    if (_font)
        _placeGlyphs(*drawnFont());
}

// The pen walks the label's own font; a rendition only supplies the picture at each pen position,
// scaled up to the font's size, set on the same baseline and centred where the font's glyph is.
void LabelBMFont::_placeGlyphs(const BitmapFont& pictures) {
    // The finished quads in _drawn match _quads one for one; once _quads is rebuilt they must not
    // be replayed.
    _drawnValid = false;
    _quads.clear();
    const TextBox& box = textBox();
    const std::u32string& text = _codePoints();
    const float height = box.size.height;
    const float base = static_cast<float>(_font->base());
    const float renditionScale =
        &pictures == _font.get() ? 1.0f
                                 : static_cast<float>(_font->size()) / static_cast<float>(pictures.size());
    for (size_t i = 0; i < box.lines.size(); ++i) {
        const TextLine& line = box.lines[i];
        // Y grows upwards, so lines count down from the top of the box: with height 60, line
        // height 30 and base 24 the baselines are 36 and 6.
        const float baseline = height - static_cast<float>(i) * box.lineHeight - base;
        float pen = alignedLineX(horizontalAlignment(), box.size.width, line.width);
        for (uint32_t k = line.begin; k < line.end; ++k) {
            if (k > line.begin)
                pen += _font->kerning(text[k - 1], text[k]);
            // A character the label's own font lacks is skipped without an advance, even if the
            // rendition has it, which keeps the pen in step with the measured width.
            const BitmapGlyph* glyph = _font->glyph(text[k]);
            if (!glyph)
                continue;
            const BitmapFont* from = &pictures;
            float scale = renditionScale;
            const BitmapGlyph* picture = pictures.glyph(text[k]);
            if (!picture) { // a rendition without the character: the font's own picture
                from = _font.get();
                scale = 1;
                picture = glyph;
            }
            Texture* page = from->page(picture->page);
            // A glyph without ink, such as a space, or without a usable page makes no quad, but
            // the pen still advances below.
            if (picture->width > 0 && picture->height > 0 && page && page->width() > 0 &&
                page->height() > 0) {
                const float pageWidth = static_cast<float>(page->width());
                const float pageHeight = static_cast<float>(page->height());
                const float fromBase = static_cast<float>(from->base());
                GlyphQuad quad;
                // A rendition's hinted glyph is a little wider or narrower than the font's own:
                // centred on the ink of the font's glyph, letters stay evenly spaced.
                const float left = picture == glyph ? static_cast<float>(glyph->xOffset)
                                                    : static_cast<float>(glyph->xOffset) +
                                                          (static_cast<float>(glyph->width) -
                                                           static_cast<float>(picture->width) * scale) /
                                                              2;
                // Offsets count down from the line's top, so a glyph with offset 6 and height 18
                // on base 24 stands on the baseline, and one with offset 12 reaches 6 below it.
                // For the centring, an own glyph at offset 1, 10 wide, and a picture 6 wide at
                // scale 2 give left = 1 + (10 - 12) / 2 = 0.
                quad.local = makeRect(
                    pen + left,
                    baseline + (fromBase - static_cast<float>(picture->yOffset + picture->height)) * scale,
                    static_cast<float>(picture->width) * scale, static_cast<float>(picture->height) * scale);
                quad.uvMin = {static_cast<float>(picture->x) / pageWidth,
                              static_cast<float>(picture->y) / pageHeight};
                quad.uvMax = {static_cast<float>(picture->x + picture->width) / pageWidth,
                              static_cast<float>(picture->y + picture->height) / pageHeight};
                quad.page = page;
                _quads.push_back(quad);
            }
            // The advance comes from the label's own font, never the rendition's, so switching
            // pictures does not change the line's width.
            pen += static_cast<float>(glyph->xAdvance);
        }
    }
    // Grown with the glyphs, not in a later draw.
    _drawn.reserve(_quads.capacity());
}

// Holds every outside value the finished corners and colours depend on; anything new that draw()
// reads must be added, or old quads would be replayed. Floats are compared by bits, so 0 and -0
// count as different and merely cost a rebuild. Red 255, green 128, blue 0 and opacity 255 pack to
// 0xFF0080FF.
LabelBMFont::DrawnWith LabelBMFont::_drawnWith(const DrawState& state) {
    const Director& director = Director::instance();
    const Transform& w = state.world;
    return {std::bit_cast<uint32_t>(w.a),
            std::bit_cast<uint32_t>(w.b),
            std::bit_cast<uint32_t>(w.c),
            std::bit_cast<uint32_t>(w.d),
            std::bit_cast<uint32_t>(w.tx),
            std::bit_cast<uint32_t>(w.ty),
            std::bit_cast<uint32_t>(director.designScale()),
            std::bit_cast<uint32_t>(director.designOffset().x),
            std::bit_cast<uint32_t>(director.designOffset().y),
            std::bit_cast<uint32_t>(director.windowSize().height),
            static_cast<uint32_t>(state.color.r) | static_cast<uint32_t>(state.color.g) << 8 |
                static_cast<uint32_t>(state.color.b) << 16 | static_cast<uint32_t>(state.opacity) << 24};
}

// Sends each run of neighbouring quads on one page as a single batch, keeping the glyph order. The
// index runs one past the end to flush the last run: pages A, A, B give batches [0, 2) and [2, 3).
void LabelBMFont::_drawAgain(Renderer& renderer) const {
    size_t begin = 0;
    for (size_t i = 1; i <= _quads.size(); ++i) {
        if (i < _quads.size() && _quads[i].page == _quads[begin].page)
            continue;
        renderer.drawQuads(_quads[begin].page, std::span<const Quad>(_drawn.data() + begin, i - begin));
        begin = i;
    }
}

void LabelBMFont::draw(Renderer& renderer, const DrawState& state) {
    if (state.opacity == 0)
        return;
    const DrawnWith key = _drawnWith(state);
    if (_drawnValid) {
        // Gathers the differing bits of all entries, so the result is zero only when the whole key
        // matches.
        uint32_t differs = 0;
        for (size_t i = 0; i < kDrawnWithSize; ++i)
            differs |= key[i] ^ _drawnKey[i];
        if (differs == 0) {
            _drawAgain(renderer);
            return;
        }
    }
    const Director& director = Director::instance();
    const float pixelScale = director.designScale();
    if (_font && !_font->smaller().empty()) {
        // The em's height on the screen: the font's size through the vertical axis of the transform.
        const Transform& w = state.world;
        // A font of size 32 under d = 0.5, c = 0 and a design scale of 2 asks for a rendition of
        // 32 pixels.
        const float pixels =
            static_cast<float>(_font->size()) * std::sqrt(w.c * w.c + w.d * w.d) * pixelScale;
        const BitmapFont& wanted = _font->renditionFor(pixels);
        // Glyphs are placed again only when the choice changes. This must precede the sizing of
        // _drawn below, as the new pictures may give a different number of quads. A null
        // _drawnFrom stands for the label's own font.
        if (&wanted != drawnFont()) {
            _drawnFrom = &wanted == _font.get() ? nullptr : &wanted;
            _placeGlyphs(wanted);
        }
    }
    // A rendition's hinting put its strokes on the pixel grid: each glyph goes to whole screen
    // pixels too (when the label is not turned), so a filtering renderer does not smear them.
    const bool snap = _drawnFrom && state.world.b == 0 && state.world.c == 0 && pixelScale > 0;
    const Vec2 offset = director.designOffset();
    const float designHeight = director.windowSize().height;
    const float unitsPerPixel = snap ? 1 / pixelScale : 0;
    _drawn.resize(_quads.size());
    Quad* drawn = _drawn.data();
    Quad quad;
    quad.color = {state.color.r, state.color.g, state.color.b, state.opacity};
    for (const GlyphQuad& glyph : _quads) {
        const Rect& r = glyph.local;
        quad.corners[0] = state.world.apply({r.minX(), r.minY()});
        quad.corners[1] = state.world.apply({r.maxX(), r.minY()});
        quad.corners[2] = state.world.apply({r.maxX(), r.maxY()});
        quad.corners[3] = state.world.apply({r.minX(), r.maxY()});
        if (snap) {
            // All four corners move by the shift of the top-left one, so the glyph keeps its size.
            // At scale 2 without offset, x = 10.3 lies at pixel 20.6 and moves by 0.2 to reach 21.
            // The y shift has the opposite sign because screen y grows downwards.
            const Vec2 corner = quad.corners[3];
            const float x = offset.x + corner.x * pixelScale;
            const float y = offset.y + (designHeight - corner.y) * pixelScale;
            const Vec2 shift{(nearestWhole(x) - x) * unitsPerPixel, (y - nearestWhole(y)) * unitsPerPixel};
            for (Vec2& c : quad.corners)
                c = {c.x + shift.x, c.y + shift.y};
        }
        // The texture's v grows downwards while the corners' y grows upwards, so the two lower
        // corners take uvMax.y.
        quad.texCoords[0] = {glyph.uvMin.x, glyph.uvMax.y};
        quad.texCoords[1] = {glyph.uvMax.x, glyph.uvMax.y};
        quad.texCoords[2] = {glyph.uvMax.x, glyph.uvMin.y};
        quad.texCoords[3] = {glyph.uvMin.x, glyph.uvMin.y};
        *drawn++ = quad;
        renderer.drawQuad(glyph.page, quad);
    }
    // Stored last, when _drawn is complete; _placeGlyphs() may have cleared the flag during this
    // same draw.
    _drawnKey = key;
    _drawnValid = true;
}

} // namespace engine
