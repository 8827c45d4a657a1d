// TextureCache: path resolution, loading through Image and the release of unused pictures.
#include "engine/TextureCache.h"

#include "engine/Image.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

// Turns a path into a shared texture. Loading, lookup and removal all go through fullPath, so the
// map's key is the resolved path, and after a change of asset root a relative path can name
// another entry. The map holds its own reference to a texture until the entry is removed.
TextureCache& TextureCache::shared() {
    static TextureCache* cache = [] {
        auto* created = new TextureCache(); // lives for the process
        created->retain();
        return created;
    }();
    return *cache;
}

std::string TextureCache::fullPath(std::string_view path) const {
    if (path.empty() || path.front() == '/' || _assetRoot.empty())
        return std::string(path);
    std::string full = _assetRoot;
    if (full.back() != '/')
        full += '/';
    full += path;
    return full;
}

Ref<Texture> TextureCache::addImage(std::string_view path) {
    std::string full = fullPath(path);
    if (auto found = _textures.find(full); found != _textures.end())
        return found->second;
    Image image;
    if (path.empty() || !(_decodesPixels ? loadPng(full, image) : loadPngSize(full, image))) {
        // A failure is not remembered, so the next request for this path tries again.
        log("Failed to load texture %s", full.c_str());
        return nullptr;
    }
    Ref<Texture> texture =
        _decodesPixels ? Texture::create(image.width, image.height, std::move(image.rgba), _defaultFormat)
                       : Texture::createWithoutPixels(image.width, image.height, _defaultFormat);
    _textures.emplace(std::move(full), texture);
    return texture;
}

void TextureCache::setDecodesPixels(bool decodes) {
    // Entries without pixels must go, or addImage would keep returning them. Whoever still holds
    // such a texture keeps it as it is, without pixels.
    if (decodes && !_decodesPixels)
        std::erase_if(_textures, [](const auto& entry) { return !entry.second->hasPixels(); });
    _decodesPixels = decodes;
}

Texture* TextureCache::textureForPath(std::string_view path) const {
    auto found = _textures.find(fullPath(path));
    return found == _textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(std::string_view path) {
    _textures.erase(fullPath(path));
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the map's own reference.
    std::erase_if(_textures, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

} // namespace engine
