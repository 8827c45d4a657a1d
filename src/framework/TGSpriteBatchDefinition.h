// TGSpriteBatchDefinition: the sprite batch a scene asks for (which sheet image, in which pixel
// format, or none), and the rule that picks the sheet image file for the screen configuration.
#pragma once

#include "engine/Object.h"

#include <string>
#include <string_view>

class TGSpriteBatchDefinition : public engine::Object {
public:
    // The engine's texture pixel formats the sheets use.
    static constexpr int PIXEL_FORMAT_RGBA8888 = 0;
    static constexpr int PIXEL_FORMAT_RGB565 = 2;

    TGSpriteBatchDefinition(std::string_view folder, std::string_view name, bool highQuality, int pixelFormat,
                            bool empty);
    static engine::Ref<TGSpriteBatchDefinition> create(std::string_view folder, std::string_view name,
                                                       bool highQuality, int pixelFormat, bool empty) {
        return engine::make<TGSpriteBatchDefinition>(folder, name, highQuality, pixelFormat, empty);
    }

    // "images/<folder>/<name>_<suffix>", or "images/<folder>/<suffix>" for a folder's own sheet.
    static std::string imagePath(std::string_view folder, std::string_view name, bool highQuality);
    // The file ending of the sheet images for the current screen configuration.
    static std::string_view imageSuffix(std::string_view folder, bool highQuality);
    // "images/<name>/<name>.tgdata", the definition file of a sheet.
    static std::string dataPath(std::string_view sheetName);

    const std::string& path() const { return _path; }
    int pixelFormat() const { return _pixelFormat; }
    bool empty() const { return _empty; }

private:
    std::string _path;
    int _pixelFormat;
    bool _empty;
};
