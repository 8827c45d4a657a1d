// The sheet inspector reads a definition file as the loading scene does, so a picture the game
// would skip is missing here too; a file whose pictures do not all read is reported as broken
// rather than shown short.
#include "InspectSheet.h"

#include "InspectJson.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "framework/TGImageAsset.h"
#include "framework/TGStringParser.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace inspect {

namespace {

// The sheet images a definition file can stand for, by the suffix of each screen configuration,
// with the scale its rectangles are multiplied by there.
struct ImageSuffix {
    const char* suffix;
    float scale;
};
constexpr ImageSuffix kImageSuffixes[] = {{"1x.png", 1}, {"2x.png", 2}, {"4x.png", 4}};

json_t* rectangle(const engine::Rect& rect) {
    json_t* object = json_object();
    put(object, "x", real(rect.origin.x));
    put(object, "y", real(rect.origin.y));
    put(object, "width", real(rect.size.width));
    put(object, "height", real(rect.size.height));
    return object;
}

// The rectangle cut from an image of this scale, as the asset registry hands it out.
engine::Rect scaledRect(const TGImageAsset& asset, float scale) {
    if (asset.tiled)
        return engine::makeRect(asset.tilePoint.x * asset.tileSize.x * scale,
                                asset.tilePoint.y * asset.tileSize.y * scale, asset.tileSize.x * scale,
                                asset.tileSize.y * scale);
    return engine::makeRect(asset.rect.origin.x * scale, asset.rect.origin.y * scale,
                            asset.rect.size.width * scale, asset.rect.size.height * scale);
}

json_t* picture(const TGImageAsset& asset) {
    json_t* object = json_object();
    put(object, "assetId", outsideText(asset.assetId));
    put(object, "rect", rectangle(asset.rect));
    put(object, "tiled", boolean(asset.tiled));
    put(object, "point", point(asset.tilePoint.x, asset.tilePoint.y));
    json_t* tileSize = json_object();
    put(tileSize, "width", real(asset.tileSize.x));
    put(tileSize, "height", real(asset.tileSize.y));
    put(object, "tileSize", tileSize);
    return object;
}

// Every image of the sheet found beside the file, with the ids whose rectangle runs past it.
json_t* images(const std::filesystem::path& file, const std::vector<engine::Ref<TGImageAsset>>& pictures) {
    json_t* list = json_array();
    const std::string stem = file.stem().string();
    for (const ImageSuffix& suffix : kImageSuffixes) {
        std::filesystem::path path = file.parent_path() / (stem + "_" + suffix.suffix);
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        json_t* image = json_object();
        put(image, "file", text(path.filename().string()));
        put(image, "scale", real(suffix.scale));
        engine::Image size;
        if (!engine::loadPngSize(path.string(), size)) {
            put(image, "problem", text("not a readable PNG"));
            json_array_append_new(list, image);
            continue;
        }
        put(image, "width", integer(size.width));
        put(image, "height", integer(size.height));
        json_t* outside = json_array();
        for (const engine::Ref<TGImageAsset>& asset : pictures) {
            engine::Rect rect = scaledRect(*asset, suffix.scale);
            if (rect.minX() < 0 || rect.minY() < 0 || rect.maxX() > size.width || rect.maxY() > size.height)
                json_array_append_new(outside, outsideText(asset->assetId));
        }
        put(image, "outside", outside);
        json_array_append_new(list, image);
    }
    return list;
}

} // namespace

json_t* sheetDocument(const std::string& path, std::string& problem) {
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        problem = path + ": no such file";
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        problem = path + ": not a regular file";
        return nullptr;
    }
    std::optional<std::string> contents = engine::readOutsideFile(path, engine::FileKind::Sheet);
    if (!contents) {
        problem = path + ": cannot be read (unreadable, or larger than a sheet file may be)";
        return nullptr;
    }
    // The count is the file's first item, an integer without a name.
    engine::Ref<engine::Dictionary> first = TGStringParser::initWithString(*contents)->newParsedChunk();
    const engine::Value* count = first ? &first->get("key") : nullptr;
    if (!count || count->kind() != engine::Value::Kind::Int || count->asInt() < 0) {
        problem = path + ": not a sheet file (it does not start with a picture count)";
        return nullptr;
    }
    std::vector<engine::Ref<TGImageAsset>> pictures = TGStringParser::readSheetFile(*contents);
    if (pictures.size() != static_cast<size_t>(count->asInt())) {
        problem = path + ": broken: " + std::to_string(pictures.size()) + " of its " +
                  std::to_string(count->asInt()) + " pictures read whole";
        return nullptr;
    }
    json_t* document = json_object();
    put(document, "file", outsideText(path));
    put(document, "count", integer(count->asInt()));
    json_t* list = json_array();
    for (const engine::Ref<TGImageAsset>& asset : pictures)
        json_array_append_new(list, picture(*asset));
    put(document, "pictures", list);
    put(document, "images", images(path, pictures));
    return document;
}

} // namespace inspect
