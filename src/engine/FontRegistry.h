// FontRegistry: turns the font names scenes use into font files, and keeps the opened fonts.
// TrueType names map to DejaVu files (names containing "Bold" to the bold face, all others
// to the regular one); the mapping can be extended, and a name ending in ".ttf" is a path.
// Bitmap fonts (.fnt) are kept here too, so a font file is parsed once per process.
#pragma once

#include "engine/BitmapFont.h"
#include "engine/TrueTypeFont.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class TextureCache;

inline constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu/";

class FontRegistry {
public:
    // The process-wide registry (main thread only).
    static FontRegistry& instance();

    // Maps a font name to a file; a relative file is read from the asset root.
    void setFontFile(std::string name, std::string file);
    // Folder that relative .ttf names and mapped files are read from; until one is set,
    // the shared texture cache's asset root, so the host sets one root for all pictures.
    void setAssetRoot(std::string root) { _assetRoot = std::move(root); }
    // The file a font name stands for.
    std::string pathForName(std::string_view name) const;

    // The TrueType font of name at size; null (logged) when its file cannot be read.
    Ref<TrueTypeFont> trueTypeFont(std::string_view name, float sizeInPoints);
    // The bitmap font of a .fnt asset path (read through the texture cache's root, its page
    // pictures loaded into that cache); null (logged) when the file is unusable.
    Ref<BitmapFont> bitmapFont(std::string_view fntPath, TextureCache& textures);

    // Forgets the opened fonts (tests; fonts still held by labels stay alive).
    void clearCache();

private:
    FontRegistry() = default;

    std::map<std::string, std::string, std::less<>> _files;
    std::map<std::pair<std::string, float>, Ref<TrueTypeFont>> _trueType;
    std::map<std::string, Ref<BitmapFont>, std::less<>> _bitmap; // by full path
    std::string _assetRoot;
};

} // namespace engine
