// Stand-in sounds: a short synthesized tone or noise burst per effect, a few seconds of tune per
// music track, written in the format the file name asks for (.mp3 through LAME, .wav by hand).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assetpack {

inline constexpr int kSampleRate = 22050;
inline constexpr double kEffectSeconds = 0.18;
inline constexpr double kMusicSeconds = 3.0;

// The samples of the sound named by its package path; the same name always gives the same sound.
std::vector<int16_t> synthesize(std::string_view packagePath);

// Writes the sound of packagePath to file in the format of its extension; false when the format
// is not one we write or the file cannot be written.
bool writeSound(std::string_view packagePath, const std::string& file);

} // namespace assetpack
