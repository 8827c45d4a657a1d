// A test fixture that puts the screen constants and the value-store numbers the definitions read
// into a known state: a 480 × 320 design (scale constant 1) and scale modifier 1 unless a test
// picks another.
#pragma once

#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGFormulas.h"

#include <gtest/gtest.h>

inline void useScreen(int graphicsType, float width, float height, float scaleMod) {
    TGCloud::instance()->setNumber("WIDTH_ORI", width);
    TGCloud::instance()->setNumber("HEIGHT_ORI", height);
    ConstantsApp::setGraphicsType(graphicsType, static_cast<int>(width), static_cast<int>(height));
    ConstantsApp::_makeScreenSize({width, height});
    TGCloud::instance()->setNumber("number_game_scale_mod", scaleMod);
}

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        useScreen(2, 480, 320, 1.0f);
        TGCloud::instance()->setNumber("number_game_poi_id", 0);
        TGCloud::instance()->setNumber("number_game_luck", 0);
        TGFormulas::seed(12345);
    }
};
