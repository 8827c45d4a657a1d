// The sheet image path rule by screen configuration.
#include "framework/TGSpriteBatchDefinition.h"

#include "framework/ConstantsApp.h"

#include <array>

namespace {

// The scene folders that carry their own sheet for the 568-wide configuration.
constexpr std::array<std::string_view, 5> kWideScreenFolders = {"screen_menu", "screen_splash", "screen_shop",
                                                                "screen_map", "screen_ui"};

} // namespace

// The path is worked out once, from the graphics type and screen size at construction, so a later
// change of either doesn't reach an existing definition. It is filled in even when empty is true.
TGSpriteBatchDefinition::TGSpriteBatchDefinition(std::string_view folder, std::string_view name,
                                                 bool highQuality, int pixelFormat, bool empty)
    : _path(imagePath(folder, name, highQuality)), _pixelFormat(pixelFormat), _empty(empty) {}

std::string_view TGSpriteBatchDefinition::imageSuffix(std::string_view folder, bool highQuality) {
    switch (ConstantsApp::graphicsType()) {
    case 1:
        // The whole folder string must match: with graphics type 1, "screen_map" gives "2x5.png"
        // and any folder not listed gives "2x.png".
        for (std::string_view wide : kWideScreenFolders)
            if (folder == wide)
                return "2x5.png";
        return "2x.png";
    case 2:
        return "1x.png";
    case 3:
        if (highQuality)
            return "ipad.png";
        // Only a width of exactly 1920 selects the 4x sheet; 1919 or 2048 falls back to 2x.
        return ConstantsApp::_screenSize.width == 1920 ? "4x.png" : "2x.png";
    case 4:
        return highQuality ? "ipad_2x.png" : "4x.png";
    default:
        return "2x.png";
    }
}

std::string TGSpriteBatchDefinition::imagePath(std::string_view folder, std::string_view name,
                                               bool highQuality) {
    std::string path = "images/";
    path.append(folder).append("/").append(name);
    // The underscore belongs to the name, so a folder's own sheet has none: with suffix "2x.png",
    // folder "a" and name "b" give "images/a/b_2x.png", while an empty name gives
    // "images/a/2x.png".
    if (!name.empty())
        path += "_";
    path.append(imageSuffix(folder, highQuality));
    return path;
}

std::string TGSpriteBatchDefinition::dataPath(std::string_view sheetName) {
    std::string path = "images/";
    path.append(sheetName).append("/").append(sheetName).append(".tgdata");
    return path;
}
