// Touch tracking: one tracker per finger, finger indices and touch names.
#include "framework/TGUtilInput.h"

#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGGeometry.h"

#include <cstdio>

namespace {

// Enough for every finger of a hand or two: trackers are not reallocated while fingers come and go.
constexpr size_t kTypicalTouches = 10;

} // namespace

// Flips y against the screen height, then shifts by the camera's offset from the screen centre. On
// a 480 x 320 screen with centre and camera both at (240, 160), a touch at (100, 50) becomes (100,
// 270).
TGPoint TGUtilInput::convertTouch(const engine::Touch* touch, TGPoint camera) {
    engine::Vec2 location = touch->location();
    engine::Vec2 centre = ConstantsApp::_screenCenter;
    float viewY = ConstantsApp::_screenSize.height - location.y;
    return TGPointMath::makeX(location.x + camera.x - centre.x, viewY + camera.y - centre.y, 0);
}

TGInputTracker::TGInputTracker(engine::Touch* touch, int index, TGPoint camera) : fingerIndex(index) {
    start = previous = current = TGUtilInput::convertTouch(touch, camera);
    delta = TGPointMath::zero();
    phase = phaseNumber(touch->phase);
    TGCloud* cloud = TGCloud::instance();
    char text[48];
    // The touch id and the counter are joined without a separator, so id 3 with counter 12 gives
    // "312". The counter is read before it is stepped below.
    std::snprintf(text, sizeof text, "%d%1.0f", touch->id(),
                  static_cast<double>(cloud->getNumber(CloudKey::NUMBER_UNIQUE_INCREMENT)));
    name = text;
    if (cloud->modifyNumber(CloudKey::NUMBER_UNIQUE_INCREMENT, 1) > 10000)
        cloud->setNumber(CloudKey::NUMBER_UNIQUE_INCREMENT, 0);
}

void TGInputTracker::updateWithTouch(engine::Touch* touch, TGPoint camera) {
    phase = phaseNumber(touch->phase);
    // The old position must be saved before current is overwritten, or delta would come out as
    // zero.
    previous = current;
    current = TGUtilInput::convertTouch(touch, camera);
    delta = current;
    delta.x = current.x - previous.x;
    delta.y = current.y - previous.y;
}

// Shifting both points by the same amount leaves their difference unchanged, so a camera move
// doesn't count as finger movement in the next delta. The start point is not shifted.
void TGInputTracker::updateAfterMovingCamera(TGPoint moved) {
    current.x += moved.x;
    current.y += moved.y;
    previous.x += moved.x;
    previous.y += moved.y;
}

TGUtilInput::TGUtilInput() {
    _trackers.reserve(kTypicalTouches);
}

void TGUtilInput::setTouches(const std::vector<engine::Touch*>& touches, TGPoint camera, bool useCamera) {
    TGPoint effective = camera;
    if (!useCamera) {
        engine::Vec2 centre = ConstantsApp::_screenCenter;
        // A camera placed at the screen centre cancels the offset in convertTouch, leaving plain
        // screen coordinates with y flipped.
        effective = TGPointMath::makeX(centre.x, centre.y, 0);
    }
    for (engine::Touch* touch : touches) {
        if (TGInputTracker* tracker = getTrackerForValue(touch)) {
            // A touch already tracked keeps its finger index, name and start point.
            tracker->updateWithTouch(touch, effective);
            continue;
        }
        int index = _lowestFreeFingerIndex();
        _trackers.emplace_back(engine::Ref<engine::Touch>(touch),
                               engine::make<TGInputTracker>(touch, index, effective));
    }
    // Posted once per call, after every touch has been applied, even when the list is empty.
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_INPUT);
}

TGInputTracker* TGUtilInput::getTrackerForValue(const engine::Touch* touch) const {
    for (const Entry& entry : _trackers)
        if (entry.first.get() == touch)
            return entry.second.get();
    return nullptr;
}

// Gives the smallest index no tracker holds: with 0 and 2 in use it returns 1. Ended touches still
// occupy theirs until clean() removes them.
int TGUtilInput::_lowestFreeFingerIndex() const {
    for (int index = 0;; ++index) {
        bool held = false;
        for (const Entry& entry : _trackers)
            held = held || entry.second->fingerIndex == index;
        if (!held)
            return index;
    }
}

// setTouches only updates or adds trackers, so ended and cancelled ones stay readable until this
// call. Run it once their final phase has been handled.
void TGUtilInput::clean() {
    std::erase_if(_trackers, [](const Entry& entry) {
        int phase = entry.second->phase;
        return phase == TGInputTracker::PHASE_ENDED || phase == TGInputTracker::PHASE_CANCELLED;
    });
}

// Drops trackers whatever their phase; a finger still down gets a new tracker, with a new start
// point, when setTouches next receives it.
void TGUtilInput::destroyAllInputs() {
    _trackers.clear();
}
