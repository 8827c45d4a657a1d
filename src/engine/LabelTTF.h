// LabelTTF: text in a TrueType font at a size in points (1 point = 1 design unit),
// optionally inside a fixed box with horizontal and vertical alignment.
// The text is rasterised into its own texture (white glyphs, alpha coverage, tinted by the
// colour) only when the text, font or box changed and it is about to be drawn; a frame
// then costs one quad.
#pragma once

#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Texture.h"
#include "engine/TrueTypeFont.h"

namespace engine {

class LabelTTF : public Label {
public:
    // fontName goes through the FontRegistry ("HelveticaNeue-Bold", "Arial", or a .ttf path).
    // dimensions (0, 0) fit the text; a width wraps the text at it.
    static Ref<LabelTTF> create(std::string_view text, std::string_view fontName, float fontSize,
                                Size dimensions = {}, TextAlignment alignment = TextAlignment::Left,
                                VerticalAlignment verticalAlignment = VerticalAlignment::Top);

    const std::string& fontName() const { return _fontName; }
    float fontSize() const { return _fontSize; }
    void setFontName(std::string_view name);
    void setFontSize(float size);
    Size dimensions() const { return _boxSize; }
    void setDimensions(Size dimensions);

    Font* font() const override { return _font.get(); }
    // The rasterised text, brought up to date first (null while the label is empty).
    Texture* texture();

    void draw(Renderer& renderer, const DrawState& state) override;

protected:
    LabelTTF(std::string_view text, std::string_view fontName, float fontSize, Size dimensions,
             TextAlignment alignment, VerticalAlignment verticalAlignment);

private:
    void _openFont();
    void _textChanged() override { _stale = true; }
    Size _dimensions() const override { return _boxSize; }

    Ref<TrueTypeFont> _font;
    Ref<Texture> _texture;
    Image _canvas;
    TextOrigin _origin; // the content's top-left texel in the texture
    std::string _fontName;
    float _fontSize;
    Size _boxSize;
    bool _stale = true;
};

} // namespace engine
