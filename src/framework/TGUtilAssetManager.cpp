// TGUtilAssetManager: asset ids to sheet rectangles, scaled for the device's sheet images.
#include "framework/TGUtilAssetManager.h"

#include "engine/Log.h"
#include "framework/ConstantsApp.h"
#include "framework/TGImageAsset.h"
#include "framework/TGStringParser.h"

TGUtilAssetManager::TGUtilAssetManager() = default;
TGUtilAssetManager::~TGUtilAssetManager() = default;

void TGUtilAssetManager::addImageAsset(engine::Ref<TGImageAsset> asset) {
    if (!asset)
        return;
    _names.push_back(asset->assetId);
    _assets[asset->assetId] = std::move(asset);
}

int TGUtilAssetManager::addImageAssetsFromSheetText(const std::string& text) {
    int added = 0;
    for (auto& asset : TGStringParser::readSheetFile(text)) {
        addImageAsset(std::move(asset));
        // Counts registrations, not distinct ids: two pictures sharing an id add 2 here but leave
        // one entry in the map.
        ++added;
    }
    return added;
}

TGImageAsset* TGUtilAssetManager::getAssetById(std::string_view id) const {
    // Hash is transparent and the map compares with std::equal_to<>, so the string_view is looked
    // up without building a std::string.
    auto found = _assets.find(id);
    if (found == _assets.end()) {
        engine::log("Asset %.*s is not registered", static_cast<int>(id.size()), id.data());
        return nullptr;
    }
    return found->second.get();
}

engine::Rect TGUtilAssetManager::getScaledRectByAssetId(std::string_view id) const {
    // Returning before the lookup keeps an empty id from being logged as unregistered.
    if (id.empty())
        return {};
    const TGImageAsset* asset = getAssetById(id);
    if (!asset)
        return {};
    float s = ConstantsApp::scaleConstant();
    if (!asset->tiled) {
        const engine::Rect& r = asset->rect;
        return engine::makeRect(r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s);
    }
    // For a tiled asset, tilePoint counts cells rather than units, so it is multiplied by the cell
    // size before scaling: cell (2, 1) of size 32 x 32 at scale 2 gives origin (128, 64) and size
    // 64 x 64.
    const engine::Vec2& cell = asset->tilePoint;
    const engine::Vec2& size = asset->tileSize;
    return engine::makeRect(cell.x * size.x * s, cell.y * size.y * s, size.x * s, size.y * s);
}
