// EntityPOI: a point-of-interest marker of the world map. It reads the touch manager's trackers
// itself: a finger that comes down within its radius selects the point once (EVENT_POI_SELECT);
// a locked point answers nothing.
#pragma once

#include "definitions/GameTypes.h"
#include "framework/TGElement.h"

#include <string>

class TGInputTracker;
class TGSpriteBatch;

class EntityPOI : public TGElement {
public:
    // Story chapters are drawn at 1.2 (a locked one greyed), challenges at 0.75.
    EntityPOI(TGSpriteBatch* batch, engine::Rect sheetRect, WORLD_MAP_POI poi);

    // The trackers first (each new touch answered once), then the element step.
    void update(float dt) override;
    // A touch that came down here: selects the point unless it is locked.
    void handleTouch(TGInputTracker* tracker);
    // The touch radius in points: 45 design units.
    float radius() const;

    WORLD_MAP_POI poi() const { return _poi; }
    bool locked() const { return _locked; }
    const std::string& lastTouchName() const { return _lastTouchName; }

private:
    WORLD_MAP_POI _poi;
    bool _locked = false;
    std::string _lastTouchName;
};
