// TGSpriteBatch: the engine sprite batch a scene makes for one sheet. It owns the animation cache
// shared by the elements drawn from the sheet and carries the depth-sort settings of the sheet.
#pragma once

#include "engine/AnimationCache.h"
#include "engine/SpriteBatch.h"

#include <string>

class TGSpriteBatch : public engine::SpriteBatch {
public:
    TGSpriteBatch(engine::Ref<engine::Texture> texture, size_t capacity, bool empty);

    // Loads the sheet image at path with the given initial capacity, or, when empty, makes a
    // batch without texture. A missing image leaves the batch without texture (logged).
    static engine::Ref<TGSpriteBatch> create(const std::string& path, int capacity, bool empty);

    // Elements whose zLayer() equals the layer are depth-sorted in this batch.
    int layer() const { return _layer; }
    // A change of any sort setting makes every element's depth key be made again.
    void setLayer(int layer);
    // Depth steps over the sort extent; no sort happens while either is 0.
    float sortResolution() const { return _sortResolution; }
    void setSortResolution(float resolution);
    // World height mapped onto the depth steps.
    float sortExtent() const { return _sortExtent; }
    void setSortExtent(float extent);
    engine::AnimationCache* animationCache() const { return _animationCache.get(); }
    bool isEmpty() const { return _empty; }

private:
    int _layer = 0;
    float _sortResolution = 0;
    float _sortExtent = 0;
    engine::Ref<engine::AnimationCache> _animationCache = engine::AnimationCache::create();
    bool _empty = false;
};
