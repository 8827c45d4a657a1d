// TGUtilAssetManager: the registry of sheet pictures. Maps every asset id to its rectangle on its
// sheet (in 480 x 320 design units, as the sheet definition files give them) and hands out the
// rectangle scaled for the sheet image chosen for this device.
#pragma once

#include "engine/Object.h"
#include "engine/Types.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TGImageAsset;

class TGUtilAssetManager : public engine::Object {
public:
    TGUtilAssetManager();
    ~TGUtilAssetManager() override;

    // Registers the asset under its id; a later asset of the same id replaces the earlier one
    // (and the id is then listed twice).
    void addImageAsset(engine::Ref<TGImageAsset> asset);
    // Reads one sheet definition file's text and registers every whole asset it holds.
    // Returns the number registered.
    int addImageAssetsFromSheetText(const std::string& text);
    // Ids in the order they were added.
    const std::vector<std::string>& getNameList() const { return _names; }
    // Null (and a log line) for an id that is not registered.
    TGImageAsset* getAssetById(std::string_view id) const;
    // The rectangle to cut from the device's sheet image: the design rectangle (or, for a tiled
    // asset, its grid cell) times the scale constant. "" and unknown ids give the zero rectangle.
    engine::Rect getScaledRectByAssetId(std::string_view id) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::unordered_map<std::string, engine::Ref<TGImageAsset>, Hash, std::equal_to<>> _assets;
    std::vector<std::string> _names;
};
