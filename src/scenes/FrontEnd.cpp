// Shared pieces of the front-end screens.
#include "scenes/FrontEnd.h"

#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGScene.h"
#include "framework/TGUtilSound.h"

namespace FrontEnd {

// Supplies front-end screens with a centred full-screen picture, its size picked by graphics type
// (480 by 320 for types not listed), and with sound effects through the shared sound manager.
engine::Size screenPictureSize() {
    switch (ConstantsApp::graphicsType()) {
    case 1:
        return {568, 320};
    case 3:
        return {1280, 720};
    case 4:
        return {1920, 1080};
    default:
        return {480, 320};
    }
}

// The size also sets the rectangle taken from the scene's batch 0, so the graphics type must be
// set beforehand.
engine::Ref<TGElement> addScreenPicture(TGScene& scene) {
    engine::Size size = screenPictureSize();
    auto picture =
        engine::make<TGElement>(scene.spriteBatch(0), engine::makeRect(0, 0, size.width, size.height), true);
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setPosition(TGPointMath::makeX(ConstantsApp::_screenCenter.x, ConstantsApp::_screenCenter.y, 0));
    picture->setScale(ConstantsApp::androidScaleConstant(true, false, false));
    scene.addElement(picture, 0);
    return picture;
}

void playEffect(const char* file) {
    TGCloud::instance()->soundManager()->playEffect(file);
}

} // namespace FrontEnd
