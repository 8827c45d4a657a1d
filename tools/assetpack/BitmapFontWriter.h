// The game's bitmap font, made from the free TrueType face: a .fnt text file and its page.
#pragma once

#include "Canvas.h"

#include <string>

namespace assetpack {

// Pixel size of the generated face (why this one: BitmapFontWriter.cpp).
inline constexpr int kFontPixelSize = 40;

// The glyph page is the smallest power-of-two square from the first size up that holds every
// glyph; one page serves both screen set-ups, so it stays a texture size every device takes.
inline constexpr int kSmallestFontPage = 256;
inline constexpr int kLargestFontPage = 1024;

// Writes <root>/fonts/hmITC.fnt and its page for ASCII 32–126. False when a file cannot be written.
bool writeBitmapFont(TextRenderer& font, const std::string& root);

} // namespace assetpack
