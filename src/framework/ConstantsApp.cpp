// The screen computation and the layout constants of ConstantsApp.
#include "framework/ConstantsApp.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"

#include <algorithm>

void ConstantsApp::setGraphicsType(GRAPHICS_TYPE type, int width, int height) {
    _graphicsType = type;
    _deviceWidth = width;
    _deviceHeight = height;
    engine::log("Graphic type is %i", type);
}

void ConstantsApp::makeScreenSize(bool) {
    _makeScreenSize(engine::Director::instance().windowSize());
}

void ConstantsApp::_makeScreenSize(engine::Size s) {
    _screenSize = s;
    _screenCenter = {s.width / 2, s.height / 2};
    _screenCenterStage = {s.width, s.height};
    engine::log("_screenSize width %f, height %f", s.width, s.height);
    engine::log("_screenCenter width %f, height %f", _screenCenter.x, _screenCenter.y);
    engine::log("_screenCenterStage width %f, height %f", _screenCenterStage.x, _screenCenterStage.y);

    TGCloud* cloud = TGCloud::instance();
    float w0 = cloud->getNumber(CloudKey::WIDTH_ORI);
    float h0 = cloud->getNumber(CloudKey::HEIGHT_ORI);
    float rx = (w0 - s.width) / s.width;
    float ry = (h0 - s.height) / s.height;
    engine::log("tSelectedScale is %f %f", rx, ry);

    // A relatively taller device loses columns left and right under fill-and-crop; HUD code adds
    // _modXPixel to left-edge positions so they stay on screen.
    if (ry > rx) {
        if (s.width > w0 && s.height < h0)
            _modXPixel = (s.width - w0 * (1 - ry)) * 0.5f;
        else
            _modXPixel = ((ry + 1) * s.width - w0) * 0.5f;
    } else if (ry < rx) {
        _modXPixel = 0;
    } else if (h0 != 0 && w0 / h0 == s.width / s.height) {
        _modXPixel = 0;
    }
}

float ConstantsApp::androidScaleConstant(bool fill, bool, bool) {
    const float sw = _screenSize.width;
    const float sh = _screenSize.height;
    const int w = static_cast<int>(sw);
    auto fillFactor = [&](float designWidth, float designHeight) {
        return std::max((sw - designWidth) / designWidth + 1, (sh - designHeight) / designHeight + 1);
    };
    if (w <= 480)
        return 1;
    if (w >= 800 && w < 1024)
        return fill ? fillFactor(1280, 720) : (w > 899 ? 0.7f : 0.65f);
    if (w >= 1024 && w < 1280)
        return fill ? fillFactor(1280, 720) : 0.75f;
    if (w >= 1280 && w < 1920)
        return 1;
    if (w >= 1920)
        return fill ? fillFactor(1920, 1080) : sw * 0.71f / 1920;
    // 481–799 wide does not occur with the design sizes used.
    return 1;
}

float ConstantsApp::previewSnapDistance() {
    return scaleConstant() * 50 * TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
}

float ConstantsApp::endlessSpeedMod() {
    TGCloud* cloud = TGCloud::instance();
    if (cloud->getNumber(CloudKey::NUMBER_GAME_MODE_TYPE) != 3)
        return 0;
    return cloud->getNumber(CloudKey::NUMBER_GAME_WAVE) * 0.5f * scaleConstant();
}

float ConstantsApp::weaponIconsSpacing() {
    return scaleConstant() * 45 * androidScaleConstant(false, false, false);
}

TGPoint ConstantsApp::weaponIconsOffset() {
    float layout = scaleConstant() * androidScaleConstant(false, false, false);
    float x = (_graphicsType == 3 ? 26 : 29) * layout + _modXPixel;
    return TGPointMath::makeX(x, 75 * layout, 0);
}

TGPoint ConstantsApp::previewOffset() {
    float y = -50 * scaleConstant() * androidScaleConstant(false, false, false) *
              TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
    return TGPointMath::makeX(0, y, 0);
}

const std::string& ConstantsApp::playerID() {
    static const std::string empty;
    return empty;
}

bool ConstantsApp::setPublisherID(std::string_view id) {
    bool valid = id.size() == 22 && std::all_of(id.begin(), id.end(), [](char c) {
                     return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '_';
                 });
    if (!valid) {
        engine::log("Ignoring publisher id of %zu characters: not URL-safe Base64 of 22", id.size());
        return false;
    }
    _publisherID = std::string(id);
    return true;
}
