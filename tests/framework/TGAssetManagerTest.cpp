// The asset registry: scaled and tiled rectangles per screen configuration, replaced ids and sheet
// text read into assets.
#include "FrameworkFixture.h"

#include "framework/TGImageAsset.h"
#include "framework/TGStringParser.h"
#include "framework/TGUtilAssetManager.h"

#include <gmock/gmock.h>

using engine::Ref;

namespace {

Ref<TGImageAsset> picture(const std::string& id, engine::Rect rect) {
    auto asset = TGImageAsset::create();
    asset->assetId = id;
    asset->rect = rect;
    return asset;
}

// The rectangle of 999s is a decoy: a tiled asset's place comes from its column and row times the
// tile size, so a 999 in a result would mean that the wrong field was read.
Ref<TGImageAsset> cell(const std::string& id, float column, float row, float width, float height) {
    auto asset = TGImageAsset::create();
    asset->assetId = id;
    asset->tiled = true;
    asset->rect = engine::makeRect(999, 999, 1, 1);
    asset->tilePoint = {column, row};
    asset->tileSize = {width, height};
    return asset;
}

} // namespace

using TGAssetManagerTest = FrameworkFixture;

TEST_F(TGAssetManagerTest, RectanglesAreScaledForTheScreenConfiguration) {
    auto* assets = TGCloud::instance()->assetManager();
    // Both assets are registered once, before the configurations change, so the scale has to be
    // applied when a rectangle is asked for and not when the asset is added.
    assets->addImageAsset(picture("AssetPlain", engine::makeRect(10, 20, 30, 40)));
    assets->addImageAsset(cell("AssetCell", 3, 2, 32, 32));
    struct Case {
        int type;
        float width, height;
        engine::Rect plain, tiled;
    };
    // Column 3 and row 2 of 32 x 32 tiles give (96, 64). Type 3 has scale 2, which doubles origin
    // and size alike to (192, 128, 64, 64).
    for (const Case& c :
         {Case{2, 480, 320, engine::makeRect(10, 20, 30, 40), engine::makeRect(96, 64, 32, 32)},
          Case{3, 1280, 720, engine::makeRect(20, 40, 60, 80), engine::makeRect(192, 128, 64, 64)}}) {
        SCOPED_TRACE(c.type);
        configureScreen(c.type, c.width, c.height);
        EXPECT_EQ(assets->getScaledRectByAssetId("AssetPlain"), c.plain);
        EXPECT_EQ(assets->getScaledRectByAssetId("AssetCell"), c.tiled);
    }
}

TEST_F(TGAssetManagerTest, EmptyAndUnknownIdsGiveTheZeroRectangle) {
    auto* assets = TGCloud::instance()->assetManager();
    EXPECT_EQ(assets->getScaledRectByAssetId(""), engine::Rect{});
    EXPECT_EQ(assets->getScaledRectByAssetId("AssetMissing"), engine::Rect{});
    EXPECT_EQ(assets->getAssetById("AssetMissing"), nullptr);
    // The two lookups of the missing id, one for its rectangle and one for the asset, leave two
    // lines in all.
    EXPECT_EQ(logCount("Asset AssetMissing is not registered"), 2u);
}

TEST_F(TGAssetManagerTest, SecondAssetOfAnIdReplacesTheFirstAndIsListedAgain) {
    auto* assets = TGCloud::instance()->assetManager();
    assets->addImageAsset(picture("AssetTwice", engine::makeRect(0, 0, 1, 1)));
    assets->addImageAsset(picture("AssetOther", engine::makeRect(0, 0, 2, 2)));
    assets->addImageAsset(picture("AssetTwice", engine::makeRect(5, 5, 3, 3)));
    EXPECT_EQ(assets->getAssetById("AssetTwice")->rect, engine::makeRect(5, 5, 3, 3));
    // The name list records additions, not distinct ids: three calls give three names although two
    // assets remain. Code that walks the list can meet an id twice.
    EXPECT_THAT(assets->getNameList(), ::testing::ElementsAre("AssetTwice", "AssetOther", "AssetTwice"));
}

TEST_F(TGAssetManagerTest, SheetTextRegistersItsPicturesInFileOrder) {
    // One picture of each kind goes through the writer and back through the reader, so the test
    // also holds the two to the same format.
    std::vector<Ref<TGImageAsset>> written = {picture("AssetA", engine::makeRect(0, 32, 64, 16)),
                                              cell("AssetB", 1, 2, 8, 8)};
    std::string text = TGStringParser::writeSheetFile(written);
    auto* assets = TGCloud::instance()->assetManager();
    // The result is the number of pictures read. Cutting the last 10 characters, as below, damages
    // AssetB's entry and leaves a count of 1.
    EXPECT_EQ(assets->addImageAssetsFromSheetText(text), 2);
    EXPECT_THAT(assets->getNameList(), ::testing::ElementsAre("AssetA", "AssetB"));
    EXPECT_EQ(assets->getScaledRectByAssetId("AssetA"), engine::makeRect(0, 32, 64, 16));
    // Column 1 and row 2 of 8 x 8 tiles give (8, 16), unscaled because the fixture's graphics type
    // 2 has scale 1.
    EXPECT_EQ(assets->getScaledRectByAssetId("AssetB"), engine::makeRect(8, 16, 8, 8));
    // A file cut short keeps the whole pictures before the cut.
    EXPECT_EQ(assets->addImageAssetsFromSheetText(text.substr(0, text.size() - 10)), 1);
}
