// The sheet viewer on a small asset root made here: its pictures are cut from the sheet image by
// the definition file's rectangles, and a tap or a swipe through the director turns the pages.
#include "TestFiles.h"

#include "engine/Director.h"
#include "engine/Services.h"
#include "engine/sdl/SdlDisplay.h"
#include "framework/ConstantsApp.h"
#include "framework/TGImageAsset.h"
#include "framework/TGStringParser.h"
#include "host/desktop/SceneSheetViewer.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using testfiles::Rgba;

namespace {

engine::Ref<TGImageAsset> picture(const char* id, float x, float y, float w, float h) {
    auto asset = TGImageAsset::create();
    asset->assetId = id;
    asset->rect = makeRect(x, y, w, h);
    return asset;
}

class SheetViewer : public ::testing::Test {
protected:
    void SetUp() override {
        ConstantsApp::setGraphicsType(2, 480, 320);
        std::filesystem::create_directories(folder.path() / "images/ui");
        // 20 pictures make two pages of 18 + 2; the first is solid magenta, the rest grey.
        std::vector<engine::Ref<TGImageAsset>> pictures;
        pictures.push_back(picture("AssetMagenta", 0, 0, 40, 40));
        for (int i = 1; i < 20; ++i)
            pictures.push_back(picture("AssetGrey", 40, 0, 20, 20));
        std::ofstream(folder.path() / "images/ui/ui.tgdata") << TGStringParser::writeSheetFile(pictures);
        std::vector<Rgba> pixels(64 * 40, Rgba{0, 0, 0, 0});
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 64; ++x)
                pixels[y * 64 + x] = x < 40 ? Rgba{255, 0, 255, 255} : Rgba{90, 90, 90, 255};
        }
        ASSERT_TRUE(testfiles::writePng(folder.path() / "images/ui/ui_1x.png", 64, 40, pixels));

        Services::files().setAssetRoot(folder.path().string());
        Director& director = Director::instance();
        director.setFrameSize({480, 320});
        director.setDesignResolution(480, 320);
        director.textureCache().setAssetRoot(folder.path().string());
        display = SdlDisplay::createOffscreen(480, 320);
        ASSERT_TRUE(display);
        director.setRenderer(&display->renderer());
    }
    void TearDown() override {
        Director::instance().setRenderer(nullptr);
        Director::instance().purge();
        Services::reset();
    }
    int magentaPixels() {
        Director::instance().mainLoop();
        std::vector<uint8_t> pixels = display->readPixels();
        int found = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            found += pixels[i] > 240 && pixels[i + 1] < 15 && pixels[i + 2] > 240;
        return found;
    }
    // One finger down at startX and up at endX, halfway up the screen.
    void tap(float startX, float endX) {
        const int ids[] = {0};
        const Vec2 start[] = {{startX, 160}};
        const Vec2 end[] = {{endX, 160}};
        Director::instance().handleTouches(TouchPhase::Began, ids, start);
        Director::instance().handleTouches(TouchPhase::Ended, ids, end);
    }

    testfiles::TemporaryFolder folder{"sheet-viewer"};
    std::unique_ptr<SdlDisplay> display;
};

} // namespace

TEST_F(SheetViewer, ShowsEachPictureCutFromItsSheet) {
    Ref<SceneSheetViewer> viewer = SceneSheetViewer::create();
    Ref<Scene> scene = Scene::create();
    scene->addChild(viewer);
    Director::instance().runWithScene(scene);
    ASSERT_EQ(viewer->pageCount(), 2u);
    // The magenta picture is 40 x 40 at scale 1: all of it, and only it, is magenta.
    EXPECT_EQ(magentaPixels(), 40 * 40);
}

TEST_F(SheetViewer, TapsAndSwipesTurnThePages) {
    Ref<SceneSheetViewer> viewer = SceneSheetViewer::create();
    Ref<Scene> scene = Scene::create();
    scene->addChild(viewer);
    Director::instance().runWithScene(scene);
    tap(240, 242); // a tap: next page
    EXPECT_EQ(viewer->currentPage(), 1u);
    EXPECT_EQ(magentaPixels(), 0);
    tap(100, 300); // a swipe to the right: back
    EXPECT_EQ(viewer->currentPage(), 0u);
    Director::instance().keyBack(); // already on the first page: stays
    EXPECT_EQ(viewer->currentPage(), 0u);
    tap(300, 100); // a swipe to the left: next
    tap(240, 240); // past the last page: round to the first
    EXPECT_EQ(viewer->currentPage(), 0u);
    EXPECT_EQ(magentaPixels(), 40 * 40);
}

// A press cut short (the window went away) must not leave the viewer waiting for its release.
TEST_F(SheetViewer, ATouchCancelledByGoingAwayLeavesTheNextFingerWorking) {
    Ref<SceneSheetViewer> viewer = SceneSheetViewer::create();
    Ref<Scene> scene = Scene::create();
    scene->addChild(viewer);
    Director::instance().runWithScene(scene);
    const int finger[] = {3};
    const Vec2 at[] = {{240, 160}};
    Director::instance().handleTouches(TouchPhase::Began, finger, at);
    Director::instance().cancelAllTouches();
    tap(240, 240);
    EXPECT_EQ(viewer->currentPage(), 1u);
}

TEST_F(SheetViewer, AScreenSheetWithoutDefinitionIsOneWholePicture) {
    std::filesystem::create_directories(folder.path() / "images/screen_menu");
    std::vector<Rgba> pixels(100 * 50, Rgba{255, 0, 255, 255});
    // The picture of configuration 2; the high-quality one of configuration 3 would be "ipad.png".
    ASSERT_TRUE(testfiles::writePng(folder.path() / "images/screen_menu/1x.png", 100, 50, pixels));
    Ref<SceneSheetViewer> viewer = SceneSheetViewer::create();
    Ref<Scene> scene = Scene::create();
    scene->addChild(viewer);
    Director::instance().runWithScene(scene);
    ASSERT_EQ(viewer->pageCount(), 3u); // "screen_menu" sorts before "ui"
    viewer->showPage(0);
    EXPECT_EQ(magentaPixels(), 100 * 50);
}

TEST_F(SheetViewer, AnEmptyAssetRootIsShownNotFatal) {
    Services::files().setAssetRoot((folder.path() / "nothing").string());
    Ref<SceneSheetViewer> viewer = SceneSheetViewer::create();
    EXPECT_EQ(viewer->pageCount(), 0u);
    Ref<Scene> scene = Scene::create();
    scene->addChild(viewer);
    Director::instance().runWithScene(scene);
    tap(240, 240);
    EXPECT_EQ(magentaPixels(), 0);
}

// The controls are on every page, inside the screen at both sizes, and below the pictures (the
// magenta one is not covered).
TEST_F(SheetViewer, TheControlsAreShownAlongTheBottomOfThePage) {
    // The sheet's picture for the 1280 x 720 configuration, at twice the size.
    std::vector<Rgba> pixels(128 * 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 128; ++x)
            pixels[y * 128 + x] = x < 80 ? Rgba{255, 0, 255, 255} : Rgba{90, 90, 90, 255};
    ASSERT_TRUE(testfiles::writePng(folder.path() / "images/ui/ui_2x.png", 128, 80, pixels));
    struct Size {
        int width, height, graphicsType;
    };
    for (Size size : {Size{480, 320, 2}, Size{1280, 720, 3}}) {
        ConstantsApp::setGraphicsType(size.graphicsType, size.width, size.height);
        Director& director = Director::instance();
        director.setFrameSize({static_cast<float>(size.width), static_cast<float>(size.height)});
        director.setDesignResolution(static_cast<float>(size.width), static_cast<float>(size.height));
        display = SdlDisplay::createOffscreen(size.width, size.height);
        ASSERT_TRUE(display);
        director.setRenderer(&display->renderer());
        Ref<SceneSheetViewer> viewer = SceneSheetViewer::create();
        Ref<Scene> scene = Scene::create();
        scene->addChild(viewer);
        director.runWithScene(scene);
        ASSERT_NE(viewer->helpLine(), nullptr);
        EXPECT_NE(viewer->helpLine()->string().find("Escape"), std::string::npos);
        Label& help = *viewer->helpLine();
        Vec2 low = help.convertToWorldSpace({0, 0});
        Vec2 high = help.convertToWorldSpace({help.contentSize().width, help.contentSize().height});
        Rect visible = director.visibleRect();
        EXPECT_GE(low.x, visible.minX()) << size.width;
        EXPECT_LE(high.x, visible.maxX()) << size.width;
        EXPECT_GE(low.y, visible.minY()) << size.width;
        EXPECT_LT(high.y, visible.minY() + visible.size.height / 8) << size.width;
        int scale = size.graphicsType == 3 ? 2 : 1;
        // An edge of the picture may fall between two pixels at 1280 x 720.
        EXPECT_GE(magentaPixels(), 39 * 40 * scale * scale) << size.width;
        director.setRenderer(nullptr);
        director.purge();
    }
}
