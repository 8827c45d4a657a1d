// Sheet image paths per screen configuration and the definition file path of a sheet.
#include "framework/TGSpriteBatchDefinition.h"
#include "framework/ConstantsApp.h"

#include <gtest/gtest.h>

namespace {

// Checks which image path a sheet definition gives for a screen configuration, and where its
// definition file lies. The configuration is static state of ConstantsApp, so this guard saves the
// type and size before its constructor body overwrites them, and its destructor puts them back.
// The path test builds one guard per table row and creates and checks the definition while it is
// alive.
struct ScreenConfiguration {
    ScreenConfiguration(GRAPHICS_TYPE type, engine::Size design)
        : savedType(ConstantsApp::graphicsType()), savedSize(ConstantsApp::_screenSize) {
        ConstantsApp::setGraphicsType(type, static_cast<int>(design.width), static_cast<int>(design.height));
        ConstantsApp::_screenSize = design;
    }
    ~ScreenConfiguration() {
        ConstantsApp::setGraphicsType(savedType, 0, 0);
        ConstantsApp::_screenSize = savedSize;
    }
    GRAPHICS_TYPE savedType;
    engine::Size savedSize;
};

} // namespace

TEST(TGSpriteBatchDefinition, PathFollowsTheScreenConfiguration) {
    struct Case {
        GRAPHICS_TYPE type;
        engine::Size design;
        const char* folder;
        const char* name;
        bool highQuality;
        const char* path;
    };
    // With a sheet name the file is the name, an underscore and a suffix; with an empty name the
    // suffix stands alone, so screen_menu at type 2 gives 1x.png, not _1x.png.
    const Case cases[] = {
        {2, {480, 320}, "ui", "ui", false, "images/ui/ui_1x.png"},
        {2, {480, 320}, "screen_menu", "", true, "images/screen_menu/1x.png"},
        {3, {1280, 720}, "ui", "ui", false, "images/ui/ui_2x.png"},
        {3, {1280, 720}, "screen_menu", "", true, "images/screen_menu/ipad.png"},
        {3, {1920, 1080}, "ui", "ui", false, "images/ui/ui_4x.png"},
        {4, {1920, 1080}, "ui", "ui", false, "images/ui/ui_4x.png"},
        {4, {1920, 1080}, "screen_map", "", true, "images/screen_map/ipad_2x.png"},
        {0, {480, 320}, "hud", "hud", false, "images/hud/hud_2x.png"},
        {1, {568, 320}, "screen_shop", "", false, "images/screen_shop/2x5.png"},
        {1, {568, 320}, "effects", "effects", false, "images/effects/effects_2x.png"},
    };
    for (const Case& c : cases) {
        // Lives until the end of the pass, so it covers both create and path(), then restores the
        // settings before the next row saves them.
        ScreenConfiguration screen(c.type, c.design);
        auto definition = TGSpriteBatchDefinition::create(
            c.folder, c.name, c.highQuality, TGSpriteBatchDefinition::PIXEL_FORMAT_RGB565, false);
        EXPECT_EQ(definition->path(), c.path) << c.type << " " << c.folder;
        EXPECT_EQ(definition->pixelFormat(), 2);
        EXPECT_FALSE(definition->empty());
    }
}

TEST(TGSpriteBatchDefinition, DefinitionFileNamesTheSheetTwice) {
    EXPECT_EQ(TGSpriteBatchDefinition::dataPath("l1_game"), "images/l1_game/l1_game.tgdata");
}
