// Sheet layouts in design units: every picture of a layout gets a rectangle on its sheets.
// Groups that several layouts hold are packed once, into a band at the top that all those sheets
// share, because the asset registry keeps one rectangle per id whichever sheet a scene draws from.
#pragma once

#include "Manifest.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace assetpack {

struct Placement {
    std::string id;         // the asset id
    std::string_view label; // the short name drawn on the picture
    int frame = 0;          // the frame number of a strip picture, 0 for a single one
    int x = 0, y = 0, width = 0, height = 0;
    std::string_view group; // the manifest group it comes from
    bool named = true;      // whether its short name is written on it (Picture::named)
};

struct PackedLayout {
    std::vector<Placement> placements; // in manifest order
    int height = 0;                    // design units, padding included
};

// Packs every layout of the manifest, by layout name. Deterministic: the same tables give the
// same rectangles.
std::map<std::string_view, PackedLayout> packLayouts();

// The asset id without its "Asset" prefix.
std::string_view shortName(std::string_view id);

} // namespace assetpack
