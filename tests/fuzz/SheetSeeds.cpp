// Writes a seed corpus of sheet definition files for the sheet reader's fuzzer: real files made
// with the writer (empty, single, tiled, many, with a final end marker) and a few cut short.
#include "SeedFolder.h"

#include "engine/Log.h"
#include "framework/TGImageAsset.h"
#include "framework/TGStringParser.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Untiled pictures keep a default tile point and size; tiled ones all share the same fixed values.
engine::Ref<TGImageAsset> picture(const std::string& id, float x, float y, float w, float h,
                                  bool tiled = false) {
    auto a = TGImageAsset::create();
    a->assetId = id;
    a->rect = engine::makeRect(x, y, w, h);
    a->tiled = tiled;
    a->tilePoint = tiled ? engine::Vec2{3, 2} : engine::Vec2{};
    a->tileSize = tiled ? engine::Vec2{32, 32} : engine::Vec2{};
    return a;
}

bool writeFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands on the left so that the file is closed even after a short write. Its result
    // counts too, since buffered bytes may only be written out at that point.
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const char* folder = seedFolder(argc, argv, exitCode);
    if (!folder)
        return exitCode;
    std::vector<std::vector<engine::Ref<TGImageAsset>>> sheets = {
        {},
        {picture("AssetLoading1", 0, 0, 120, 40)},
        {picture("AssetTiles", 0, 0, 256, 256, true), picture("AssetParchmentTop1", 300, 12, 80, 1)},
    };
    std::vector<engine::Ref<TGImageAsset>> many;
    // Every third frame is tiled, 8 of the 24, so both forms alternate within one sheet.
    for (int i = 0; i < 24; ++i)
        many.push_back(picture("AssetFrame" + std::to_string(i), i * 16.0f, 0, 16, 16, i % 3 == 0));
    sheets.push_back(many);

    std::vector<std::string> texts;
    for (const auto& sheet : sheets) {
        std::string text = TGStringParser::writeSheetFile(sheet);
        texts.push_back(text);
        texts.push_back(text + "\xC2\xAB");
        // The cut counts bytes, not lines or entries, so it can fall in the middle of either. An
        // empty text simply stays empty.
        texts.push_back(text.substr(0, text.size() * 2 / 3));
    }
    // Four sheets in three variants give seed0 to seed11. Dividing the number by 3 gives the
    // sheet, and the remainder the variant: seed7 is sheet 2 with the two extra bytes.
    int index = 0;
    for (const std::string& text : texts)
        if (!writeFile(std::string(folder) + "/seed" + std::to_string(index++) + ".tgdata", text)) {
            engine::log("Cannot write seed %d to %s", index, folder);
            return 1;
        }
    return 0;
}
