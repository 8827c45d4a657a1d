// FontRegistry: name mapping and the font caches.
#include "engine/FontRegistry.h"

#include "engine/TextureCache.h"

namespace engine {
namespace {

// The size test has to come first, since a suffix longer than the text would wrap the subtraction
// around.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

FontRegistry& FontRegistry::instance() {
    static FontRegistry* registry = new FontRegistry(); // lives for the process
    return *registry;
}

void FontRegistry::setFontFile(std::string name, std::string file) {
    _files[std::move(name)] = std::move(file);
}

// An explicit mapping wins over the suffix test, so even a name ending in ".ttf" can be
// redirected. The two system fonts return early because their folder is absolute and takes no
// asset root.
std::string FontRegistry::pathForName(std::string_view name) const {
    std::string file;
    if (auto found = _files.find(name); found != _files.end())
        file = found->second;
    else if (endsWith(name, ".ttf") || endsWith(name, ".otf"))
        file = std::string(name);
    else if (name.find("Bold") != std::string_view::npos)
        return std::string(kSystemFontFolder) + "DejaVuSans-Bold.ttf";
    else
        return std::string(kSystemFontFolder) + "DejaVuSans.ttf";
    const std::string& root = _assetRoot.empty() ? TextureCache::shared().assetRoot() : _assetRoot;
    if (file.empty() || file.front() == '/' || root.empty())
        return file;
    // Roots "assets" and "assets/" both turn "a.ttf" into "assets/a.ttf".
    return root + (root.back() == '/' ? "" : "/") + file;
}

Ref<TrueTypeFont> FontRegistry::trueTypeFont(std::string_view name, float sizeInPoints) {
    // Keyed by the resolved path, so two names for one file share a font, while each size is
    // opened separately. A changed mapping or root takes effect at the next lookup.
    std::pair<std::string, float> key{pathForName(name), sizeInPoints};
    if (auto found = _trueType.find(key); found != _trueType.end())
        return found->second;
    Ref<TrueTypeFont> font = TrueTypeFont::open(key.first, sizeInPoints);
    // A failure is not remembered, so the next request tries the file again.
    if (font)
        _trueType.emplace(std::move(key), font);
    return font;
}

Ref<BitmapFont> FontRegistry::bitmapFont(std::string_view fntPath, TextureCache& textures) {
    std::string full = textures.fullPath(fntPath);
    if (auto found = _bitmap.find(full); found != _bitmap.end())
        return found->second;
    Ref<BitmapFont> font = BitmapFont::load(fntPath, textures);
    if (font)
        _bitmap.emplace(std::move(full), font);
    return font;
}

void FontRegistry::clearCache() {
    _trueType.clear();
    _bitmap.clear();
}

} // namespace engine
