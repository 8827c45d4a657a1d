// EntityPOI: the marker's look and its touch test.
#include "entities/EntityPOI.h"

#include "definitions/Database.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGEvents.h"
#include "framework/TGUtilInput.h"

EntityPOI::EntityPOI(TGSpriteBatch* batch, engine::Rect sheetRect, WORLD_MAP_POI poi)
    : TGElement(batch, sheetRect, true), _poi(poi) {
    const POIDef* definition = Database::instance()->getPOI(poi);
    // A point the registry does not know cannot be played: it stays shut.
    _locked = definition ? definition->isLocked() : true;
    bool hub = definition && definition->isStoryHub();
    setScale(hub ? 1.2f : 0.75f);
    if (hub && _locked)
        setColorToR(100, 100, 100);
}

float EntityPOI::radius() const {
    return 45 * ConstantsApp::scaleConstant();
}

void EntityPOI::update(float dt) {
    TGUtilInput* input = TGCloud::instance()->inputManager();
    // By index, and holding the tracker: a selection may change what the scene holds.
    for (size_t i = 0; i < input->trackers().size(); ++i) {
        engine::Ref<TGInputTracker> tracker = input->trackers()[i].second;
        if (tracker->phase != TGInputTracker::PHASE_BEGAN || tracker->name == _lastTouchName)
            continue;
        if (TGPointMath::getDistBetweenTGPoints2D(tracker->current, position()) < radius()) {
            _lastTouchName = tracker->name;
            handleTouch(tracker.get());
        }
    }
    TGElement::update(dt);
}

void EntityPOI::handleTouch(TGInputTracker* tracker) {
    if (tracker->phase != TGInputTracker::PHASE_BEGAN || _locked)
        return;
    engine::NotificationCenter::instance().post(
        ConstantsEvent::EVENT_POI_SELECT, ConstantsEvent::dictForPOISelect(_poi, tracker->current).get());
}
