// Screen configuration: the aspect correction, the scale constant and the layout constants.
#include "framework/ConstantsApp.h"

#include "engine/Director.h"
#include "framework/TGCloud.h"

#include <gtest/gtest.h>

namespace {

// Start-up's order on the real director: device frame, stored device size, design resolution,
// then the screen constants.
void configure(GRAPHICS_TYPE type, float deviceWidth, float deviceHeight, engine::Size design) {
    // The purge drops what an earlier test left in the director, which lives as long as the
    // process.
    engine::Director& director = engine::Director::instance();
    director.purge();
    director.setFrameSize({deviceWidth, deviceHeight});
    ConstantsApp::setGraphicsType(type, static_cast<int>(design.width), static_cast<int>(design.height));
    // The window size is read before the design resolution is set, so the store receives the
    // device's size. makeScreenSize comes last because the correction compares that stored size
    // with the design.
    TGCloud::instance()->setNumber("WIDTH_ORI", director.windowSize().width);
    TGCloud::instance()->setNumber("HEIGHT_ORI", director.windowSize().height);
    director.setDesignResolution(design.width, design.height);
    ConstantsApp::makeScreenSize(true);
}

} // namespace

TEST(ConstantsApp, TallerDeviceGetsAHorizontalCorrection) {
    ConstantsApp::_modXPixel = 0;
    configure(3, 1280, 800, {1280, 720});
    // The device is 800 / 720 - 1 = 0.1111 taller than the design, and (1.1111 · 1280 - 1280) / 2
    // = 71.11.
    EXPECT_NEAR(ConstantsApp::_modXPixel, 71.11f, 0.01f);
    EXPECT_EQ(ConstantsApp::_screenSize, (engine::Size{1280, 720}));
    EXPECT_EQ(ConstantsApp::_screenCenter, (engine::Vec2{640, 360}));
    EXPECT_EQ(ConstantsApp::_screenCenterStage, (engine::Vec2{1280, 720}));
}

TEST(ConstantsApp, CorrectionCasesByAspect) {
    struct Case {
        float w0, h0;
        engine::Size design;
        float before, expected;
    };
    // In the formulas below S is the design, W0 the device width and ry the device height over the
    // design height, less 1. For 1024x768, ry = 768 / 720 - 1 = 0.0667 and (1280 - 1024 · 0.9333)
    // / 2 = 162.13. For 640x480, ry = 0.5 and (1.5 · 480 - 640) / 2 = 40.
    const Case cases[] = {
        {1920, 1080, {1280, 720}, 9, 0},         // same aspect: reset to 0
        {2400, 1080, {1280, 720}, 9, 0},         // wider device: 0
        {1024, 768, {1280, 720}, 0, 162.13333f}, // taller, narrower than the design: (S.w − W0 (1 − ry)) / 2
        {640, 480, {480, 320}, 0, 40},           // taller, larger: ((ry + 1) S.w − W0) / 2
        {1280, 720, {1280, 720}, 5, 0},          // exact design size
    };
    for (const Case& c : cases) {
        // A nonzero starting value shows that the cases expecting 0 write it, and do not just
        // leave the field alone.
        ConstantsApp::_modXPixel = c.before;
        configure(3, c.w0, c.h0, c.design);
        EXPECT_NEAR(ConstantsApp::_modXPixel, c.expected, 1e-3) << c.w0 << "x" << c.h0;
    }
}

TEST(ConstantsApp, ScaleConstantByGraphicsType) {
    const float expected[] = {1, 1, 1, 2, 4};
    for (int type = 0; type < 5; ++type) {
        ConstantsApp::setGraphicsType(type, 480, 320);
        EXPECT_FLOAT_EQ(ConstantsApp::scaleConstant(), expected[type]) << type;
    }
    // The loop ends on type 4, so type 3 is set again before the distances are read at scale 2.
    ConstantsApp::setGraphicsType(3, 1280, 720);
    EXPECT_FLOAT_EQ(ConstantsApp::X_OFFSET_DISTANCE(), 80);
    EXPECT_FLOAT_EQ(ConstantsApp::Y_OFFSET_DISTANCE(), 50);
}

TEST(ConstantsApp, InfiniteCounterCountsFromOne) {
    // The counter is static and keeps its value between tests in one process, so it is put back to
    // 0 first.
    ConstantsApp::_infiniteCounter = 0;
    EXPECT_EQ(ConstantsApp::INFINITE_COUNTER(), 1);
    EXPECT_EQ(ConstantsApp::INFINITE_COUNTER(), 2);
}

TEST(ConstantsApp, AndroidScaleByDesignWidth) {
    struct Case {
        engine::Size size;
        float plain, fill;
    };
    // The fill values work out as the height over a base: 320 for the smallest screen, 720 from
    // 800x480 to 1280x720 and 1080 above that. So 800x480 gives 480 / 720 = 0.667 and 2560x1440
    // gives 1440 / 1080 = 1.333.
    const Case cases[] = {
        {{480, 320}, 1, 1},
        {{800, 480}, 0.65f, 0.6666667f},
        {{960, 640}, 0.7f, 0.8888889f},
        {{1024, 768}, 0.75f, 1.0666667f},
        {{1280, 720}, 1, 1},
        {{1920, 1080}, 0.71f, 1},
        {{2560, 1440}, 2560 * 0.71f / 1920, 1.3333334f},
    };
    for (const Case& c : cases) {
        // The size is written straight into the static field, without configure, and the last
        // case's size stays there afterwards.
        ConstantsApp::_screenSize = c.size;
        EXPECT_FLOAT_EQ(ConstantsApp::androidScaleConstant(false, false, false), c.plain) << c.size.width;
        EXPECT_FLOAT_EQ(ConstantsApp::androidScaleConstant(true, false, false), c.fill) << c.size.width;
    }
}

TEST(ConstantsApp, LayoutConstantsReadTheStore) {
    TGCloud* cloud = TGCloud::instance();
    configure(3, 1280, 800, {1280, 720});
    cloud->setNumber("number_game_scale_mod", 0.5f);
    EXPECT_FLOAT_EQ(ConstantsApp::previewSnapDistance(), 50);
    EXPECT_FLOAT_EQ(ConstantsApp::previewOffset().y, -50);
    EXPECT_FLOAT_EQ(ConstantsApp::weaponIconsSpacing(), 90);
    TGPoint icons = ConstantsApp::weaponIconsOffset();
    // The x offset includes the horizontal correction of the 1280x800 device configured above,
    // hence the tolerance.
    EXPECT_NEAR(icons.x, 52 + 71.11f, 0.01f);
    EXPECT_FLOAT_EQ(icons.y, 150);

    cloud->setNumber("number_game_wave", 6);
    cloud->setNumber("number_game_mode_type", 2);
    // The wave number 6 is already stored, yet mode type 2 gives 0; mode type 3 returns the wave
    // itself.
    EXPECT_FLOAT_EQ(ConstantsApp::endlessSpeedMod(), 0);
    cloud->setNumber("number_game_mode_type", 3);
    EXPECT_FLOAT_EQ(ConstantsApp::endlessSpeedMod(), 6);
}

TEST(ConstantsApp, PublisherIdIsConfigurationWithAValidatedSetter) {
    std::string shipped = ConstantsApp::publisherID();
    EXPECT_EQ(shipped.size(), 22u);
    EXPECT_FALSE(ConstantsApp::setPublisherID("short"));
    // This text has the required 22 characters, so its slash is what gets it refused. The accepted
    // id below shows that an underscore and a hyphen are allowed.
    EXPECT_FALSE(ConstantsApp::setPublisherID("Zq3Xb8LmT0aPw2Ce5Ry7N/"));
    EXPECT_EQ(ConstantsApp::publisherID(), shipped);
    EXPECT_TRUE(ConstantsApp::setPublisherID("A_-bcdefghijklmnopqrst"));
    EXPECT_EQ(ConstantsApp::publisherID(), "A_-bcdefghijklmnopqrst");
    // The id is shared by the whole process, so the shipped one is put back for the tests that
    // follow.
    ConstantsApp::setPublisherID(shipped);
    EXPECT_EQ(ConstantsApp::playerID(), "");
}
