// Drawing the placeholder pictures: an RGBA canvas with filled rectangles, outlines and text
// rendered by FreeType, so that every picture shows its sheet colour, its edge and its name.
#pragma once

#include "Manifest.h"
#include "engine/Image.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <string_view>
#include <vector>

namespace assetpack {

// One FreeType face for the generator's lifetime.
class TextRenderer {
public:
    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False (with a message on stderr) when the font file cannot be opened.
    bool open(const std::string& fontFile);
    FT_Face face() const { return _face; }

    // Width in pixels of text at this pixel size.
    int measure(std::string_view text, int pixelSize);

private:
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return _image.width; }
    int height() const { return _image.height; }
    const engine::Image& image() const { return _image; }
    std::vector<uint8_t>& pixels() { return _image.rgba; }

    void fill(int x, int y, int w, int h, Colour c, uint8_t alpha = 255);
    // A frame of the given thickness just inside the rectangle.
    void outline(int x, int y, int w, int h, int thickness, Colour c);
    // Text with its left edge at x and its baseline at y, clipped to the clip rectangle.
    void text(TextRenderer& font, std::string_view text, int pixelSize, int x, int baseline, Colour c,
              int clipX, int clipY, int clipW, int clipH, uint8_t opacity = 255);

private:
    void _blend(int x, int y, Colour c, uint8_t coverage);
    engine::Image _image;
};

// Writes the picture's short name (and frame number) small in its top left corner, light on a dark
// shadow so that it reads on any picture, shortened to fit the width.
void drawShortName(Canvas& canvas, TextRenderer& font, int x, int y, int w, int h, std::string_view name,
                   int frame, int scale);

Colour darker(Colour c);

} // namespace assetpack
