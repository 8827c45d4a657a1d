// TGImageAsset: one picture of a sprite sheet, as a sheet definition file (".tgdata") lists it:
// its asset id and its rectangle on the sheet in design units, or its cell of a regular grid.
#pragma once

#include "engine/Types.h"
#include "framework/TGSaveObject.h"

#include <string>

class TGImageAsset : public TGSaveObject {
public:
    static engine::Ref<TGImageAsset> create() { return engine::make<TGImageAsset>(); }

    // Reads "assetid", "rect", "point", "istiled", "tilesizex" and "tilesizey"; a missing item leaves
    // its field at the default. True when all six were there with their kinds.
    bool loadFromDict(const engine::Dictionary& d) override;
    // Writes the six items in the order the sheet files hold them.
    void saveData(TGStringParser& parser) override;

    std::string assetId;
    engine::Rect rect;
    bool tiled = false;
    engine::Vec2 tilePoint;
    engine::Vec2 tileSize;
};
