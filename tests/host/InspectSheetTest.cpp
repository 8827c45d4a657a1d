// `fenceline-inspect sheet FILE.tgdata` run as a designer would: the pack's own sheet shows every
// picture the game registers and fits its images; a fixture sheet shows a picture running past
// its image; broken or missing files fail with one line.
#include "TestFiles.h"

#include "framework/TGImageAsset.h"
#include "framework/TGStringParser.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

engine::Ref<TGImageAsset> picture(const char* id, engine::Rect rect, bool tiled = false,
                                  engine::Vec2 cell = {}, engine::Vec2 cellSize = {}) {
    auto asset = TGImageAsset::create();
    asset->assetId = id;
    asset->rect = rect;
    asset->tiled = tiled;
    asset->tilePoint = cell;
    asset->tileSize = cellSize;
    return asset;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The document of a run that must succeed, or null (with the failure recorded).
json_t* inspectSheet(const std::string& file) {
    std::string output, errors;
    int code = testfiles::runInspect("sheet " + file, &output, &errors);
    EXPECT_EQ(code, 0) << errors;
    EXPECT_EQ(errors, "");
    json_error_t error;
    json_t* document = json_loads(output.c_str(), 0, &error);
    EXPECT_NE(document, nullptr) << error.text << "\n" << output.substr(0, 200);
    return document;
}

std::vector<std::string> strings(json_t* array) {
    std::vector<std::string> values;
    for (size_t i = 0; i < json_array_size(array); ++i)
        values.emplace_back(json_string_value(json_array_get(array, i)));
    return values;
}

double number(json_t* object, const char* key) {
    return json_number_value(json_object_get(object, key));
}

} // namespace

// The pack's HUD sheet: the same pictures, in the same order, as the game's reader registers, and
// every rectangle inside both of its images at their scale.
TEST(InspectSheet, APackSheetShowsWhatTheGameRegistersAndFitsItsImages) {
    const std::string file = std::string(FENCELINE_BINARY_DIR) + "/assets/images/hud/hud.tgdata";
    std::vector<engine::Ref<TGImageAsset>> expected = TGStringParser::readSheetFile(readText(file));
    ASSERT_GT(expected.size(), 10u);
    json_t* document = inspectSheet(file);
    ASSERT_NE(document, nullptr);
    std::vector<std::string> keys;
    const char* key;
    json_t* value;
    json_object_foreach(document, key, value) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "count", "pictures", "images"}));
    EXPECT_EQ(number(document, "count"), static_cast<double>(expected.size()));
    json_t* pictures = json_object_get(document, "pictures");
    ASSERT_EQ(json_array_size(pictures), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        json_t* shown = json_array_get(pictures, i);
        EXPECT_EQ(json_string_value(json_object_get(shown, "assetId")), expected[i]->assetId);
        json_t* rect = json_object_get(shown, "rect");
        EXPECT_EQ(number(rect, "x"), expected[i]->rect.origin.x) << expected[i]->assetId;
        EXPECT_EQ(number(rect, "width"), expected[i]->rect.size.width) << expected[i]->assetId;
        EXPECT_EQ(number(rect, "height"), expected[i]->rect.size.height) << expected[i]->assetId;
    }
    json_t* images = json_object_get(document, "images");
    ASSERT_EQ(json_array_size(images), 2u);
    for (size_t i = 0; i < 2; ++i) {
        json_t* image = json_array_get(images, i);
        EXPECT_EQ(number(image, "scale"), i == 0 ? 1.0 : 2.0);
        EXPECT_GT(number(image, "width"), 0);
        EXPECT_EQ(strings(json_object_get(image, "outside")), std::vector<std::string>{})
            << json_string_value(json_object_get(image, "file"));
    }
    json_decref(document);
}

// A tiled picture is cut by its cell, not its rect: the third cell of 32 x 32 on a 64-wide image
// runs past it at scale 1 (x 64..96), and so does the plain picture beyond the image's right edge.
TEST(InspectSheet, PicturesRunningPastAnImageAreListedForIt) {
    testfiles::TemporaryFolder folder("inspect-sheet");
    std::vector<engine::Ref<TGImageAsset>> pictures = {
        picture("AssetInside", engine::makeRect(0, 0, 32, 32)),
        picture("AssetTooWide", engine::makeRect(40, 0, 30, 10)),
        picture("AssetCellInside", engine::makeRect(500, 500, 1, 1), true, {1, 0}, {32, 32}),
        picture("AssetCellOutside", engine::makeRect(0, 0, 1, 1), true, {2, 0}, {32, 32}),
    };
    std::ofstream(folder.path() / "demo.tgdata") << TGStringParser::writeSheetFile(pictures);
    ASSERT_TRUE(testfiles::writePng(folder.path() / "demo_1x.png", 64, 32,
                                    std::vector<testfiles::Rgba>(64 * 32, {0, 0, 0, 255})));
    ASSERT_TRUE(testfiles::writePng(folder.path() / "demo_2x.png", 140, 64,
                                    std::vector<testfiles::Rgba>(140 * 64, {0, 0, 0, 255})));
    json_t* document = inspectSheet((folder.path() / "demo.tgdata").string());
    ASSERT_NE(document, nullptr);
    json_t* cell = json_array_get(json_object_get(document, "pictures"), 3);
    EXPECT_TRUE(json_is_true(json_object_get(cell, "tiled")));
    EXPECT_EQ(number(json_object_get(cell, "point"), "x"), 2);
    EXPECT_EQ(number(json_object_get(cell, "tileSize"), "width"), 32);
    json_t* images = json_object_get(document, "images");
    ASSERT_EQ(json_array_size(images), 2u);
    EXPECT_EQ(strings(json_object_get(json_array_get(images, 0), "outside")),
              (std::vector<std::string>{"AssetTooWide", "AssetCellOutside"}));
    // At scale 2 the image is 140 wide: the plain picture ends at 140, the cell at 192.
    EXPECT_EQ(strings(json_object_get(json_array_get(images, 1), "outside")),
              (std::vector<std::string>{"AssetCellOutside"}));
    json_decref(document);
}

TEST(InspectSheet, MissingOrBrokenFilesFailWithOneLine) {
    testfiles::TemporaryFolder folder("inspect-sheet-broken");
    std::vector<engine::Ref<TGImageAsset>> two = {picture("AssetA", engine::makeRect(0, 0, 8, 8)),
                                                  picture("AssetB", engine::makeRect(8, 0, 8, 8))};
    const std::string whole = TGStringParser::writeSheetFile(two);
    // The count promises three pictures where two follow.
    std::string shortOne = whole;
    shortOne.replace(shortOne.find("2"), 1, "3");
    struct Case {
        const char* name;
        std::string contents; // empty name of a file not written
        const char* says;
    };
    const std::vector<Case> cases = {
        {"missing.tgdata", "", "no such file"},
        {"empty.tgdata", "\n", "not a sheet file"},
        {"words.tgdata", "pictures: 2\nAssetA 0 0 8 8\n", "not a sheet file"},
        {"cut.tgdata", whole.substr(0, whole.size() - 40), "1 of its 2 pictures"},
        {"short.tgdata", shortOne, "2 of its 3 pictures"},
    };
    for (const Case& c : cases) {
        std::filesystem::path file = folder.path() / c.name;
        if (!c.contents.empty())
            std::ofstream(file, std::ios::binary) << c.contents;
        std::string output, errors;
        EXPECT_EQ(testfiles::runInspect("sheet " + file.string(), &output, &errors), 1) << c.name;
        EXPECT_EQ(output, "") << c.name;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.name << ": " << errors;
        EXPECT_NE(errors.find(file.string()), std::string::npos) << c.name << ": " << errors;
        EXPECT_NE(errors.find(c.says), std::string::npos) << c.name << ": " << errors;
    }
    std::string output, errors;
    EXPECT_EQ(testfiles::runInspect("sheet " + folder.path().string(), &output, &errors), 1);
    EXPECT_NE(errors.find("not a regular file"), std::string::npos) << errors;
    EXPECT_EQ(testfiles::runInspect("sheet", &output, &errors), 2);
    EXPECT_NE(errors.find("usage: fenceline-inspect"), std::string::npos) << errors;
}
