// The game's screen constants as the host sets them up for a screen (graphics type, screen size
// and its left-edge correction, the scale modifier the registry picks for the width), put back as
// they were when the object goes.
#pragma once

#include "definitions/Database.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"

class HostScreen {
public:
    HostScreen(int graphicsType, float width, float height) {
        TGCloud* cloud = TGCloud::instance();
        _storedMod = cloud->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
        _storedType = ConstantsApp::graphicsType();
        _storedSize = ConstantsApp::_screenSize;
        cloud->setNumber(CloudKey::WIDTH_ORI, width);
        cloud->setNumber(CloudKey::HEIGHT_ORI, height);
        ConstantsApp::setGraphicsType(graphicsType, static_cast<int>(width), static_cast<int>(height));
        ConstantsApp::_makeScreenSize({width, height});
        mod = Database::scaleModForScreenWidth(width);
        cloud->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, mod);
    }
    ~HostScreen() {
        TGCloud::instance()->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, _storedMod);
        ConstantsApp::setGraphicsType(_storedType, 0, 0);
        ConstantsApp::_makeScreenSize(_storedSize);
    }
    HostScreen(const HostScreen&) = delete;
    HostScreen& operator=(const HostScreen&) = delete;

    float mod = 1;

private:
    float _storedMod = 1;
    int _storedType = 0;
    engine::Size _storedSize;
};
