// Image: PNG files to and from RGBA8 pixels, with libpng.
// Reading assumes hostile bytes: truncated or corrupt files fail cleanly,
// and absurd dimensions are refused before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width × height × 4 bytes, top row first
};

// The largest side and area accepted when decoding, checked before the pixels are allocated:
// sheet pictures are far smaller, and a tampered header must not claim gigabytes.
inline constexpr int kMaxImageSide = 8192;
inline constexpr long kMaxImagePixels = 4096L * 4096L;
// The largest ancillary chunk (text, colour profile, suggested palette) and the most of them read:
// libpng would otherwise allocate whatever length a chunk's header claims.
inline constexpr size_t kMaxPngChunkBytes = 8 * 1024 * 1024;
inline constexpr unsigned kMaxPngAncillaryChunks = 256;

// Whether damaged chunk and stream checksums fail a picture (always, in the game) or are let
// through, so that a fuzzer's changes reach the decoder behind them.
enum class PngChecksums { Verify, Ignore };

// Decodes PNG bytes; false (and a log line naming `what`) when they are not a readable PNG.
bool decodePng(const uint8_t* bytes, size_t length, Image& out, const char* what = "image",
               PngChecksums checksums = PngChecksums::Verify);
// Reads (through readOutsideFile) and decodes a PNG file; false with a log line when it cannot.
bool loadPng(const std::string& path, Image& out);
// Writes RGBA8 pixels as a PNG file (fixtures, screenshots).
bool savePng(const std::string& path, const Image& image);

} // namespace engine
