// TGSpriteBatch: a sheet's batch, loaded through the shared texture cache.
#include "framework/TGSpriteBatch.h"

#include "engine/TextureCache.h"
#include "framework/TGElement.h"

// Builds a sheet's batch over a cached texture and holds the layer, extent and resolution from
// which TGScene::render derives sprite depths.
TGSpriteBatch::TGSpriteBatch(engine::Ref<engine::Texture> texture, size_t capacity, bool empty)
    : engine::SpriteBatch(std::move(texture), capacity), _empty(empty) {}

engine::Ref<TGSpriteBatch> TGSpriteBatch::create(const std::string& path, int capacity, bool empty) {
    engine::Ref<engine::Texture> texture;
    if (!empty)
        texture = engine::TextureCache::shared().addImage(path);
    // A negative capacity becomes 0, since casting -1 to size_t would ask for a huge batch.
    return engine::make<TGSpriteBatch>(std::move(texture), capacity > 0 ? static_cast<size_t>(capacity) : 0,
                                       empty);
}

void TGSpriteBatch::setLayer(int layer) {
    // Elements keep their depth keys between frames, so a real change must be announced; an equal
    // value costs nothing.
    if (layer != _layer)
        TGElement::sortSettingsChanged();
    _layer = layer;
}

void TGSpriteBatch::setSortResolution(float resolution) {
    // With extent 100 and resolution 10, zSort 50 gives depth 5.
    if (resolution != _sortResolution)
        TGElement::sortSettingsChanged();
    _sortResolution = resolution;
}

void TGSpriteBatch::setSortExtent(float extent) {
    // The extent divides zSort; at 0 or below, render leaves the batch unsorted.
    if (extent != _sortExtent)
        TGElement::sortSettingsChanged();
    _sortExtent = extent;
}
