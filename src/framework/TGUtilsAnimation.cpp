// TGUtils::parseAnimation: frame animations built from sheet pictures into a batch's cache,
// once per batch, and shared by every element drawn from that sheet.
#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "framework/TGCloud.h"
#include "framework/TGSpriteBatch.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtils.h"

#include <cstdio>

void TGUtils::parseAnimation(std::string_view name, const std::vector<std::string>& assetIds,
                             TGSpriteBatch* batch) {
    if (!batch)
        return;
    engine::AnimationCache* cache = batch->animationCache();
    if (cache->hasAnimation(name))
        return;
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();
    std::vector<engine::Ref<engine::SpriteFrame>> frames;
    frames.reserve(assetIds.size());
    engine::Ref<engine::Texture> texture(batch->texture());
    for (const std::string& id : assetIds)
        frames.push_back(engine::SpriteFrame::create(texture, assets->getScaledRectByAssetId(id)));
    // The delay is set each time an element runs the animation.
    cache->addAnimation(engine::Animation::create(std::move(frames), 0), std::string(name));
}

void TGUtils::parseAnimation(std::string_view name, std::string_view prefix, TGRange range,
                             TGSpriteBatch* batch) {
    std::vector<std::string> ids;
    ids.reserve(range.length > 0 ? static_cast<size_t>(range.length) : 0);
    for (int number = range.location; number < range.location + range.length; ++number) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%i", number);
        ids.push_back(std::string(prefix) + suffix);
    }
    parseAnimation(name, ids, batch);
}
