// DisplayLoading: the curtain's three states.
#include "entities/DisplayLoading.h"

#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGEvents.h"

DisplayLoading::DisplayLoading(TGSpriteBatch* batch, engine::Rect sheetRect, float hold)
    : TGElement(batch, sheetRect, true), _holdTimer(hold) {
    // The curtain covers the screen wherever the scene's camera looks.
    setMovesWithCamera(true);
    engine::Size size = currentBounds().size;
    engine::Size screen = ConstantsApp::_screenSize;
    engine::Vec2 centre = ConstantsApp::_screenCenter;
    setPosition(TGPointMath::makeX(screen.width, centre.y - size.height / 2, 0));
    _targetX = centre.x - size.width / 2;
    engine::NotificationCenter::instance().observe(ConstantsEvent::EVENT_DISMISS_MESSAGE, this,
                                                   [this](engine::Dictionary*) { dismiss(); });
}

void DisplayLoading::update(float dt) {
    TGElement::update(dt);
    setPosition(
        TGPointMath::makeX(position().x + (_targetX - position().x) * 0.2f, position().y, position().z));
    // A callback may replace the scene and so release the curtain: keep it alive until the end.
    engine::Ref<DisplayLoading> self(this);
    switch (_state) {
    case STATE_SLIDING_IN:
        if (position().x <= _targetX + 1) {
            _state = STATE_HOLDING;
            if (_callbackIn)
                _callbackIn();
        }
        break;
    case STATE_HOLDING:
        // A negative hold never counts down: the curtain stays until dismissed.
        if (_holdTimer >= 0) {
            _holdTimer -= dt;
            if (_holdTimer <= 0) {
                _targetX = -currentBounds().size.width - 20 * ConstantsApp::scaleConstant();
                _state = STATE_SLIDING_OUT;
            }
        }
        break;
    case STATE_SLIDING_OUT:
        if (position().x <= _targetX + 1 && !removeFlag()) {
            setRemoveFlag(true);
            if (_callbackOut)
                _callbackOut();
        }
        break;
    default:
        break;
    }
}
