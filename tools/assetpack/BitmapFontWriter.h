// The game's bitmap font, made from the free TrueType face: a .fnt text file and its page.
#pragma once

#include "Canvas.h"

#include <string>

namespace assetpack {

// Pixel size of the generated face; DejaVu Sans Bold then has a line height of about 32 pixels.
inline constexpr int kFontPixelSize = 28;

// Writes <root>/fonts/hmITC.fnt and its page for ASCII 32–126. False when a file cannot be written.
bool writeBitmapFont(TextRenderer& font, const std::string& root);

} // namespace assetpack
