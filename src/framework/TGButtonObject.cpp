// TGButtonObject: hit test, pressed state and callback of one button.
#include "framework/TGButtonObject.h"

#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilInput.h"

TGButtonObject::TGButtonObject(engine::Ref<TGElement> element, engine::Object* target, TGSelector callback)
    : _target(target), _callback(std::move(callback)), _element(std::move(element)) {
    if (_element)
        _element->setMovesWithCamera(true);
}

void TGButtonObject::setDownAsset(const std::string& down, const std::string& up) {
    _usePictures = true;
    _downPicture = down;
    _upPicture = up;
}

void TGButtonObject::setDownColor(engine::Color3 down, engine::Color3 up) {
    _downColor = down;
    _upColor = up;
    renderUp();
}

void TGButtonObject::setButtonAsActive(bool active) {
    _active = active;
    if (active)
        renderUp();
    else
        renderDown();
}

void TGButtonObject::setDoDelete(bool remove) {
    _delete = remove;
    if (_element)
        _element->setRemoveFlag(remove);
}

void TGButtonObject::renderDown() {
    if (!_element)
        return;
    if (_usePictures)
        _element->setTextureRect(TGCloud::instance()->assetManager()->getScaledRectByAssetId(_downPicture));
    else if (_element->sprite())
        _element->sprite()->setColor(_downColor);
}

void TGButtonObject::renderUp() {
    if (!_element)
        return;
    if (_usePictures)
        _element->setTextureRect(TGCloud::instance()->assetManager()->getScaledRectByAssetId(_upPicture));
    else if (_element->sprite())
        _element->sprite()->setColor(_upColor);
}

// Only the first finger presses buttons. A button takes every delivery of that finger while it is
// over it, so no other button and no other tracker is tried for the event; it calls back when the
// finger lifts over it (or, with callback on down, when it comes down), and a finger that slides
// off and lifts elsewhere calls nothing.
bool TGButtonObject::onTouch(const TGInputTracker* tracker, TGPoint camera, bool offsetByCamera) {
    if (!_active || !_element)
        return false;
    if (tracker->fingerIndex > 0)
        return false;
    if (!_activeOnPause && TGCloud::instance()->getBoolean(CloudKey::BOOL_PAUSED))
        return false;

    engine::Rect area;
    if (_hitRect == engine::Rect{}) {
        area = _element->currentBounds();
    } else {
        const TGPoint& p = _element->position();
        engine::Vec2 a = _element->sprite() ? _element->sprite()->anchorPoint() : engine::Vec2{0, 1};
        area = engine::makeRect(p.x - _hitRect.size.width * a.x + _hitRect.origin.x,
                                p.y - _hitRect.size.height * (1 - a.y) + _hitRect.origin.y,
                                _hitRect.size.width, _hitRect.size.height);
    }
    // The button sits on the screen while the tracker is in world coordinates: move the area
    // into the world, whichever rectangle it came from.
    if (offsetByCamera) {
        engine::Vec2 centre = ConstantsApp::_screenCenter;
        area.origin.x += camera.x - centre.x;
        area.origin.y += camera.y - centre.y;
    }

    if (!TGFormulas::rectangleContainsPoint(tracker->current, area)) {
        renderUp();
        return false;
    }
    renderDown();
    if (_callbackOnDown && tracker->phase == TGInputTracker::PHASE_BEGAN && _callback)
        _callback();
    if (tracker->phase != TGInputTracker::PHASE_ENDED)
        return true;
    if (!_callbackOnDown && _callback)
        _callback();
    renderUp();
    return true;
}
