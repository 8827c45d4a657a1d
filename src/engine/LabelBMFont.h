// LabelBMFont: text in a bitmap font read from a .fnt file ("fonts/hmITC.fnt"), measured with
// the file's advances, kerning and line height. Glyph quads are laid out once per text
// change; drawing is one quad per visible glyph from the font's page texture. A label shown
// small draws the glyph pictures of the font's nearest smaller rendition at the same places
// (laid out again only when the size it shows at crosses to another rendition).
#pragma once

#include "engine/BitmapFont.h"
#include "engine/Label.h"
#include "engine/Renderer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class TextureCache;

class LabelBMFont : public Label {
public:
    // The .fnt is read through the director's texture cache's asset root, its pages from the
    // .fnt's folder. width > 0 wraps the text at that width and makes the label that wide.
    // A font that cannot be read is logged; the label then measures 0 × 0 and draws nothing.
    static Ref<LabelBMFont> create(std::string_view text, std::string_view fntFile, float width = 0,
                                   TextAlignment alignment = TextAlignment::Left);
    static Ref<LabelBMFont> create(std::string_view text, std::string_view fntFile, float width,
                                   TextAlignment alignment, TextureCache& textures);

    const std::string& fntFile() const { return _fntFile; }
    float width() const { return _width; }
    void setWidth(float width);

    Font* font() const override { return _font.get(); }
    BitmapFont* bitmapFont() const { return _font.get(); }

    // One placed glyph: its rectangle in the label's content space (y up) and its page.
    struct GlyphQuad {
        Rect local;
        Vec2 uvMin; // texture coordinates of the glyph's top-left
        Vec2 uvMax; // and bottom-right
        Texture* page;
    };
    const std::vector<GlyphQuad>& glyphQuads() const { return _quads; }
    // The font the quads take their pictures from: the label's own until a draw picks a rendition.
    const BitmapFont* drawnFont() const { return _drawnFrom ? _drawnFrom : _font.get(); }

    void draw(Renderer& renderer, const DrawState& state) override;

protected:
    LabelBMFont(std::string_view text, std::string_view fntFile, float width, TextAlignment alignment,
                TextureCache& textures);

private:
    void _textChanged() override;
    void _placeGlyphs(const BitmapFont& pictures);
    // Hands the renderer the quads of the last draw, a run of them per page.
    void _drawAgain(Renderer& renderer) const;

    // What a draw's quads follow from besides the glyphs: the world transform, the colour and
    // opacity, and the director's design scale, offset and height, bit for bit.
    static constexpr size_t kDrawnWithSize = 11;
    using DrawnWith = std::array<uint32_t, kDrawnWithSize>;
    static DrawnWith _drawnWith(const DrawState& state);
    Size _dimensions() const override { return {_width, 0}; }

    Ref<BitmapFont> _font;
    const BitmapFont* _drawnFrom = nullptr; // a rendition held by _font, or null for _font itself
    std::vector<GlyphQuad> _quads;
    // The last draw's quads, one per glyph quad, valid while _drawnValid: a label drawn again
    // where it was, as it was, hands them over again.
    std::vector<Quad> _drawn;
    DrawnWith _drawnKey{};
    bool _drawnValid = false;
    std::string _fntFile;
    float _width;
};

} // namespace engine
