// TextureCache: loads PNG pictures once and shares them by path.
// Relative paths resolve against the asset root; a picture that cannot be read
// gives null and the line "Failed to load texture %s", never a crash.
#pragma once

#include "engine/Object.h"
#include "engine/Texture.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class TextureCache : public Object {
public:
    // The process-wide cache (main thread only); Director::textureCache() hands it out.
    static TextureCache& shared();

    // Folder that relative paths are read from ("" = the working folder).
    void setAssetRoot(std::string root) { _assetRoot = std::move(root); }
    const std::string& assetRoot() const { return _assetRoot; }
    // The path a relative asset path is read from; absolute paths stay as they are.
    std::string fullPath(std::string_view path) const;

    // Format of the textures loaded from now on; a texture keeps the format it was loaded with.
    void setDefaultPixelFormat(PixelFormat format) { _defaultFormat = format; }
    PixelFormat defaultPixelFormat() const { return _defaultFormat; }
    // Off for runs that draw nothing (headless): pictures are read for their size only, which
    // spares decoding every sheet. On by default; turning it on again forgets the pictures read
    // without pixels.
    void setDecodesPixels(bool decodes);
    bool decodesPixels() const { return _decodesPixels; }

    // The texture of path, loaded on first use; null when it cannot be read.
    Ref<Texture> addImage(std::string_view path);
    // The texture of path if it is already loaded, else null; never reads a file.
    Texture* textureForPath(std::string_view path) const;

    void removeTexture(std::string_view path);
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures() { _textures.clear(); }
    size_t textureCount() const { return _textures.size(); }

private:
    std::unordered_map<std::string, Ref<Texture>> _textures; // by full path
    std::string _assetRoot;
    PixelFormat _defaultFormat = PixelFormat::RGBA8888;
    bool _decodesPixels = true;
};

} // namespace engine
