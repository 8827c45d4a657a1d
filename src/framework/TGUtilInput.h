// Touch tracking: the touch manager TGUtilInput turns the engine's multi-touch deliveries into one
// TGInputTracker per finger. Scenes and entities never get touch callbacks: after every delivery
// the manager posts ConstantsEvent::EVENT_INPUT and readers walk its trackers.
#pragma once

#include "engine/Object.h"
#include "engine/Touch.h"
#include "framework/TGGeometry.h"

#include <string>
#include <utility>
#include <vector>

class TGInputTracker : public engine::Object {
public:
    // The tracker's phase numbers, which game code compares and stores.
    enum Phase { PHASE_BEGAN = 0, PHASE_MOVED = 1, PHASE_ENDED = 2, PHASE_CANCELLED = 3 };
    // The one mapping from the engine's touch phase to the tracker's numbers.
    static constexpr int phaseNumber(engine::TouchPhase phase) {
        switch (phase) {
        case engine::TouchPhase::Began:
            return PHASE_BEGAN;
        case engine::TouchPhase::Moved:
            return PHASE_MOVED;
        case engine::TouchPhase::Ended:
            return PHASE_ENDED;
        case engine::TouchPhase::Cancelled:
            return PHASE_CANCELLED;
        }
        return PHASE_CANCELLED;
    }

    TGInputTracker(engine::Touch* touch, int fingerIndex, TGPoint camera);

    // A new delivery of the tracker's touch: phase, previous, current and delta.
    void updateWithTouch(engine::Touch* touch, TGPoint camera);
    // Moves current and previous with the camera so that a pan does not count as finger movement.
    void updateAfterMovingCamera(TGPoint moved);

    TGPoint start{};
    TGPoint previous{};
    TGPoint delta{};
    TGPoint current{};
    int fingerIndex = 0;
    int phase = PHASE_BEGAN;
    // Unique among live touches; lets an entity remember the touch it already answered.
    std::string name;
    // The scene that saw this finger come down (null: none did, e.g. a finger held through a
    // scene change). Only that scene's buttons take the finger.
    const void* beganOn = nullptr;
};

class TGUtilInput : public engine::Object {
public:
    using Entry = std::pair<engine::Ref<engine::Touch>, engine::Ref<TGInputTracker>>;

    TGUtilInput();

    // One multi-touch delivery, each touch already stamped with its phase. useCamera: positions
    // become world positions through the camera (otherwise camera is the screen centre).
    // Posts ConstantsEvent::EVENT_INPUT once at the end.
    void setTouches(const std::vector<engine::Touch*>& touches, TGPoint camera, bool useCamera);
    // The tracker of a touch the manager holds, or null.
    TGInputTracker* getTrackerForValue(const engine::Touch* touch) const;
    // The live trackers in the order their touches arrived.
    const std::vector<Entry>& trackers() const { return _trackers; }
    // Drops trackers whose touch ended or was cancelled.
    void clean();
    void destroyAllInputs();

    // A touch's view position (y downwards) moved by camera - screen centre.
    static TGPoint convertTouch(const engine::Touch* touch, TGPoint camera);

private:
    int _lowestFreeFingerIndex() const;

    std::vector<Entry> _trackers;
};
