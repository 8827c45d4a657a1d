// The game's bitmap font, made from the free TrueType face: a .fnt text file and its page, and the
// same face drawn again at the small pixel sizes the layout shows it at, each its own .fnt and page.
#pragma once

#include "Canvas.h"

#include <span>
#include <string>

namespace assetpack {

// Pixel size of the generated face (why this one: BitmapFontWriter.cpp).
inline constexpr int kFontPixelSize = 40;

// The glyph page is the smallest power-of-two square from the first size up that holds every
// glyph; one page serves both screen set-ups, so it stays a texture size every device takes.
inline constexpr int kSmallestFontPage = 256;
inline constexpr int kLargestFontPage = 1024;
// A smaller rendition's page starts smaller: the 6-pixel glyphs fill a 128-pixel square.
inline constexpr int kSmallestRenditionPage = 32;

// Pixel sizes the face is also drawn at (why these: BitmapFontWriter.cpp).
std::span<const int> smallerFontSizes();
// "hmITC_12.fnt": the file name of a rendition, in the folder of the 40-pixel font.
std::string smallerFontFile(int pixelSize);
// "hmITC_12.png": its page.
std::string smallerPageFile(int pixelSize);

// Writes <root>/fonts/hmITC.fnt and its page for ASCII 32–126, and every smaller rendition, which
// the 40-pixel file names on its "smaller" lines. False when a file cannot be written.
bool writeBitmapFont(TextRenderer& font, const std::string& root);

} // namespace assetpack
