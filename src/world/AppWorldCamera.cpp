// AppWorld: the camera over the four quadrants, the two zoom levels, the gestures that drive them
// (swipes, the overview tap, pinches), the building's fade, ambient scenery, the random points and
// the effect-puff pool. The camera moves at a constant speed and lands exactly on its target.
#include "world/AppWorld.h"

#include "definitions/ConstantsGame.h"
#include "definitions/Database.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGEvents.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilInput.h"
#include "framework/TGUtilSound.h"

#include <cmath>

namespace {

constexpr float kCameraSpeed = 1000;
constexpr float kZoomSpeed = 1.5f;
constexpr float kSwipeLength = 100;

// Exact float comparison holds here because _stepZoom clamps onto its target instead of passing
// it. A zoom still on its way therefore counts as not close.
bool isCloseView(float zoom) {
    return zoom == ConstantsGame::zoomIn();
}

} // namespace

// ---- Camera and zoom steps -------------------------------------------------------------------

void AppWorld::_stepCamera(float dt) {
    // Distances are written in unscaled units and multiplied by s, so speed and shake keep their
    // proportion at each asset scale.
    float s = ConstantsApp::scaleConstant();
    if (_cameraMoving) {
        float dx = _cameraTarget.x - camera.x;
        float dy = _cameraTarget.y - camera.y;
        float distance = std::sqrt(dx * dx + dy * dy);
        float step = kCameraSpeed * s * dt;
        // Snapping once the rest fits in one step prevents overshoot, and also keeps a zero
        // distance out of the division below. With s = 2 and dt = 0.02 the step is 40, so a camera
        // 30 away lands at once.
        if (distance <= step) {
            camera = _cameraTarget;
            _cameraMoving = false;
            // Arrival also ends the drag in progress: with no tracker stored, further moves of the
            // same finger are ignored, and the next swipe needs a new touch.
            _dragTracking = false;
            _dragTracker = nullptr;
        } else {
            camera = TGPointMath::makeX(camera.x + dx / distance * step, camera.y + dy / distance * step, 0);
        }
    } else {
        // Resetting to the target each frame removes the last shake offset, so offsets never add
        // up and the camera rests exactly on target when the timer runs out.
        camera = _cameraTarget;
    }
    if (_shakeTimer > 0) {
        _shakeTimer = std::max(0.0f, _shakeTimer - dt);
        // The timer also runs down during a pan, but the offset is applied only to a resting
        // camera, since it is built from the target and would cut the pan short.
        if (_shakeTimer > 0 && !_cameraMoving) {
            // A random value of 0 gives -3 * s, 0.5 gives no offset, and values near 1 approach +3
            // * s.
            float ox = static_cast<float>((2 * TGFormulas::randomDouble() - 1) * 3 * s);
            float oy = static_cast<float>((2 * TGFormulas::randomDouble() - 1) * 3 * s);
            camera =
                TGPointMath::makeX(std::floor(_cameraTarget.x + ox), std::floor(_cameraTarget.y + oy), 0);
        }
    }
}

void AppWorld::_stepZoom(float dt) {
    if (_zoom == _zoomTarget)
        return;
    float step = kZoomSpeed * dt;
    // Clamping with min and max makes the zoom end on exactly the target value, which the equality
    // tests on _zoom rely on. From 0.95 towards 1 with a step of 0.15 it becomes 1, not 1.1.
    _zoom = _zoom < _zoomTarget ? std::min(_zoomTarget, _zoom + step) : std::max(_zoomTarget, _zoom - step);
    engine::log("ZOOM is %f", _zoom);
    setScale(_zoom);
    if (_zoom != _zoomTarget)
        return;
    // Reached only in the frame the zoom arrives. The HUD returns here after zooming in, whereas
    // _zoomTo hides it as soon as zooming out starts.
    _setHudVisible(isCloseView(_zoom));
    _showRemoveButton(false);
    _dragTracking = false;
    _dragTracker = nullptr;
}

// Derives the quadrant from the camera's side of the stage centre; a camera exactly on a dividing
// line counts to the larger x or y. Testing the zoom target freezes the value as soon as zooming
// out begins, so _zoomTo can later return to the quadrant the player left.
void AppWorld::_stepCurrentQuadrant() {
    if (!isCloseView(_zoomTarget))
        return;
    engine::Vec2 stage = ConstantsApp::_screenCenterStage;
    int quadrant = camera.x < stage.x ? (camera.y < stage.y ? 0 : 2) : (camera.y < stage.y ? 1 : 3);
    if (quadrant == _currentQuadrant)
        return;
    _currentQuadrant = quadrant;
    // The overlays belong to one quadrant at a time, so they are moved to the new one, and shown
    // only if an item is being dragged.
    if (_gameState == STATE_TUTORIAL || _gameState == STATE_FIGHT)
        _showActiveQuadrant(_draggingItem);
}

// Dims the building towards opacity 50 while quadrant 0 or 1 is viewed close, and otherwise
// restores it to 255. It follows the zoom target, so the fade starts together with the zoom rather
// than after it.
void AppWorld::_stepBuildingFade(float dt) {
    if (!_building)
        return;
    float opacity = _building->getOpacity();
    if (isCloseView(_zoomTarget) && (_currentQuadrant == 0 || _currentQuadrant == 1)) {
        if (opacity <= 50)
            return;
        opacity = opacity - 300 * dt < 50 ? 50 : opacity - 200 * dt;
    } else {
        // Restoring takes about 0.4 seconds from 50 to 255 at 500 per second.
        opacity = std::min(255.0f, opacity + 500 * dt);
    }
    _building->setOpacity(static_cast<uint8_t>(opacity));
}

// ---- Camera operations -------------------------------------------------------------------------

void AppWorld::_zoomTo(float zoom) {
    TGCloud* store = TGCloud::instance();
    // Repeating the current target does nothing, even halfway through a zoom, so the tutorial
    // counts each change of direction once. Nothing zooms during a summoning either.
    if (zoom == _zoomTarget || store->getBoolean(CloudKey::BOOL_SUMMONING))
        return;
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_CHANGE_QUADRANT);
    _showRemoveButton(false);
    _tutorialOnZoom();
    _zoomTarget = zoom;
    if (zoom < ConstantsGame::zoomIn()) {
        _cameraMoving = true;
        // The overview centre is one full screen width and height from the origin, the same point
        // at which _handleCameraTouch divides a tap into quadrants.
        _cameraTarget =
            TGPointMath::makeX(ConstantsApp::_screenSize.width, ConstantsApp::_screenSize.height, 0);
        store->soundManager()->playEffect("sounds/hm_whoosh_slow.mp3");
    } else {
        // Zooming in without a chosen quadrant goes back to the last one; a tap on the overview
        // replaces this target straight afterwards.
        _panToQuadrant(_currentQuadrant, true);
    }
    if (_zoomTarget < ConstantsGame::zoomIn())
        _setHudVisible(false);
    _stopPreviewing();
    _selectedSlot = -1;
}

// Places the four targets around the stage centre, half a screen width to the side and 0.4 of the
// height up or down. The right column is pulled in by 0.08 of the width: at width 1000 the offsets
// are -500 and +420.
TGPoint AppWorld::_quadrantTarget(int quadrant) const {
    engine::Vec2 stage = ConstantsApp::_screenCenterStage;
    float width = ConstantsApp::_screenSize.width;
    float a = width / 2;
    float v = 0.4f * ConstantsApp::_screenSize.height;
    switch (quadrant) {
    case 0:
        return TGPointMath::makeX(stage.x - a, stage.y - v, 0);
    case 1:
        return TGPointMath::makeX(stage.x + a - 0.08f * width, stage.y - v, 0);
    case 2:
        return TGPointMath::makeX(stage.x - a, stage.y + v, 0);
    case 3:
        return TGPointMath::makeX(stage.x + a - 0.08f * width, stage.y + v, 0);
    default:
        // An unknown index keeps the present target, so the camera's course does not change.
        return _cameraTarget;
    }
}

// Common path for swipes, zooming in and the tutorial. It only sets the target and the moving
// flag; _stepCamera then carries the camera there over the next frames.
void AppWorld::_panToQuadrant(int quadrant, bool withSound) {
    _showRemoveButton(false);
    _stopPreviewing();
    _selectedSlot = -1;
    _tutorialOnPan();
    if (withSound)
        TGCloud::instance()->soundManager()->playEffect("sounds/hm_whoosh.mp3");
    engine::NotificationCenter::instance().post(ConstantsEvent::EVENT_CHANGE_QUADRANT);
    _cameraMoving = true;
    // Movement gathered before the pan must not count towards the next swipe.
    _dragAccumulator = TGPointMath::zero();
    _cameraTarget = _quadrantTarget(quadrant);
}

// Swipes work during a fight and in the tutorial after step 0, whose first tap makes the opening
// pan itself.
void AppWorld::_doSwipe(int direction) {
    bool allowed = _gameState == STATE_FIGHT || (_gameState == STATE_TUTORIAL && _tutorialStep != 0);
    if (!allowed)
        return;
    // Rows: direction 1–4; columns: the quadrant the swipe starts in; -1 leads nowhere.
    static constexpr int kNeighbour[4][4] = {
        {-1, 0, -1, 2}, // toward the left neighbour
        {1, -1, 3, -1}, // toward the right neighbour
        {-1, -1, 0, 1}, // toward the lower neighbour
        {2, 3, -1, -1}, // toward the upper neighbour
    };
    if (direction < SWIPE_LEFT || direction > SWIPE_UP || _currentQuadrant < 0 || _currentQuadrant > 3)
        return;
    // Directions start at 1, hence the subtraction. SWIPE_UP in quadrant 0 reads the last row and
    // gives 2, the quadrant with larger y; in quadrant 2 it gives -1 and the camera stays.
    int to = kNeighbour[direction - 1][_currentQuadrant];
    if (to >= 0)
        _panToQuadrant(to, true);
}

void AppWorld::_buttonToggleZoom() {
    if (_gameState == STATE_TUTORIAL || _gameState == STATE_FIGHT)
        _zoomTo(kZoomOverview);
}

void AppWorld::_onPinch(const engine::Pinch& pinch) {
    if (_draggingItem || (_gameState != STATE_TUTORIAL && _gameState != STATE_FIGHT) ||
        TGCloud::instance()->getBoolean(CloudKey::BOOL_PAUSED))
        return;
    // Drops the swipe in progress, so the fingers of the pinch cannot also pan the camera.
    _dragTracking = false;
    _dragTracker = nullptr;
    if (pinch.kind == engine::Pinch::Kind::Closing)
        _zoomTo(kZoomOverview);
    // This runs for an opening pinch too: it leaves the zoom alone but still ends the preview and
    // the slot selection.
    _stopPreviewing();
    _selectedSlot = -1;
    _discardTouches = true;
}

void AppWorld::_showActiveQuadrant(bool show) {
    QuadrantDef* quadrant = Database::instance()->getQuadrant(_currentQuadrant);
    if (!quadrant)
        return;
    // Overlays are handed out in order, six per lane for tiles 2 to 7: the first lane takes 0 to 5
    // and the second starts at 6. The size check stops the loop when the pool is used up.
    size_t index = 0;
    for (const auto& lane : quadrant->getLanes()) {
        for (int tile = 2; tile <= 7 && index < _tileOverlays.size(); ++tile, ++index) {
            if (TileDef* def = lane->getTileOfIndex(tile))
                _tileOverlays[index]->setPosition(def->position());
            _tileOverlays[index]->setVisible(show);
        }
    }
}

// ---- Gestures ----------------------------------------------------------------------------------

void AppWorld::_handleCameraTouch(TGInputTracker* tracker) {
    float s = ConstantsApp::scaleConstant();
    switch (tracker->phase) {
    case TGInputTracker::PHASE_BEGAN: {
        if (_zoom == kZoomOverview) {
            // The zoom comes first because it pans to the old quadrant; the pan below then
            // overrides that target with the tapped one. Returning here also keeps this tap from
            // advancing a conversation.
            _zoomTo(ConstantsGame::zoomIn());
            float width = ConstantsApp::_screenSize.width;
            float height = ConstantsApp::_screenSize.height;
            TGPoint p = tracker->current;
            int quadrant = p.x < width ? (p.y < height ? 0 : 2) : (p.y < height ? 1 : 3);
            _panToQuadrant(quadrant, true);
            return;
        }
        _dragAccumulator = TGPointMath::zero();
        // Conversations get the touch before the zoom check below, so a tap also advances them
        // while the zoom is still running.
        _handleTouchBegan();
        _showRemoveButton(false);
        if (!isCloseView(_zoom))
            return;
        // A selected slot turns this touch into the item's drag; otherwise it may drag the camera.
        if (_selectedSlot >= 0 && !_draggingItem) {
            _startItemDrag(tracker);
            return;
        }
        if (_draggingItem || _dragTracking)
            return;
        // Turns the world position into a screen position, so the left strip stays put wherever
        // the camera is. With camera.x 500, screen centre 240 and a touch at 300 the result is 40,
        // which starts no drag at s = 1.
        float screenX = tracker->current.x - camera.x + ConstantsApp::_screenCenter.x;
        if (screenX > 50 * s) {
            engine::log("DRAG TRACKING : ON");
            _dragTracking = true;
            _dragTracker = tracker;
        }
        return;
    }
    case TGInputTracker::PHASE_MOVED:
        if (_dragTracking && tracker == _dragTracker)
            _dragMoved(tracker);
        return;
    default:
        // Only the finger that began the drag ends it; lifting another one leaves the tracking
        // alone.
        if (tracker == _dragTracker) {
            _dragTracking = false;
            _dragTracker = nullptr;
        }
        return;
    }
}

// Turns finger movement into swipes: the camera does not follow the finger, but movement is summed
// until it is long enough for _doSwipe. Finger movement counts double and reversed, so a finger
// moving left gives a positive dx.
void AppWorld::_dragMoved(TGInputTracker* tracker) {
    engine::Vec2 centre = ConstantsApp::_screenCenter;
    TGPoint bg = _background ? _background->position() : camera;
    engine::Size bgSize = _background ? _background->currentBounds().size : engine::Size{};
    // Limited so that the camera moved by d would still show only the background.
    auto limited = [](float d, float cameraAxis, float centreAxis, float bgAxis, float bgExtent) {
        // With centre 240 and a background 1000 wide at 500, the camera may lie between 240 and
        // 760. From 300, a d of -100 is cut to -60; at the edge itself it becomes 0, so pushing
        // outwards adds nothing.
        float low = centreAxis + bgAxis - bgExtent / 2;
        float high = bgAxis - centreAxis + bgExtent / 2;
        if (d < 0 && low > cameraAxis + d)
            return low - cameraAxis;
        if (d >= 0 && high < cameraAxis + d)
            return high - cameraAxis;
        return d;
    };
    float dx =
        limited((tracker->previous.x - tracker->current.x) * 2, camera.x, centre.x, bg.x, bgSize.width);
    float dy =
        limited((tracker->previous.y - tracker->current.y) * 2, camera.y, centre.y, bg.y, bgSize.height);
    // Movement during a pan is dropped, otherwise one long drag could start a second pan before
    // the first has landed.
    if (_cameraMoving)
        return;
    _dragAccumulator = TGPointMath::makeX(_dragAccumulator.x + dx, _dragAccumulator.y + dy, 0);
    if (_dragAccumulator.length <= kSwipeLength)
        return;
    // The longer axis decides, and a tie counts as vertical.
    if (std::fabs(_dragAccumulator.x) > std::fabs(_dragAccumulator.y))
        _doSwipe(_dragAccumulator.x > 0 ? SWIPE_RIGHT : SWIPE_LEFT);
    else
        _doSwipe(_dragAccumulator.y > 0 ? SWIPE_UP : SWIPE_DOWN);
}

// ---- Ambient scenery, random points and puffs --------------------------------------------------

void AppWorld::_stepAmbient(float dt) {
    _ambientTimer -= dt;
    if (_ambientTimer > 0)
        return;
    // The overshoot, zero or below, is carried into the next interval to keep the average rate.
    // Rain that comes 0.02 late waits 0.08 instead of 0.1.
    float t = _ambientTimer;
    float s = ConstantsApp::scaleConstant();
    const char* asset = "AssetFirefly1";
    TGPoint drift = TGPointMath::zero();
    TGPoint point;
    switch (_levelType) {
    case 1:
        _ambientTimer = t + 0.1f;
        asset = "AssetRain1";
        point = _getRandomOnscreenPoint();
        // Rain starts half a screen height further up, so that it falls into view.
        point = TGPointMath::makeX(point.x, point.y - ConstantsApp::_screenSize.height / 2, 0);
        break;
    case 4:
        _ambientTimer = t + 1 + static_cast<float>(TGFormulas::randomDouble()) * 0.5f;
        asset = "AssetDandelion1";
        point = _getRandomOnscreenPoint();
        // The seed starts 200 * s to the left and gets a drift of the same length to the right,
        // which leads it back towards the chosen point.
        point = TGPointMath::makeX(point.x - 200 * s, point.y, 0);
        drift = TGPointMath::makeX(200 * s, 0, 0);
        break;
    default:
        _ambientTimer = t + 2;
        point = _getRandomOnscreenPoint();
        break;
    }
    // A resting element is used again before a new one is made, so the lists grow only when all
    // are busy.
    for (AmbientReuse* resting : _ambientReuse) {
        if (resting->resting()) {
            resting->rearm(point);
            return;
        }
    }
    engine::Rect rect = TGCloud::instance()->assetManager()->getScaledRectByAssetId(asset);
    engine::Ref<TGElement> element;
    // The reuse pointer is taken while the concrete type is still known. It is a plain pointer, so
    // its entry is usable only as long as the Ref kept in _ambient holds the element.
    AmbientReuse* reuse = nullptr;
    if (_levelType == 1) {
        auto rain = engine::make<PooledAmbient<EntityRain>>(spriteBatch(4), rect);
        reuse = rain.get();
        element = rain;
    } else if (_levelType == 4) {
        auto seed = engine::make<PooledAmbient<EntityDandelion>>(spriteBatch(4), rect, drift);
        reuse = seed.get();
        element = seed;
    } else {
        auto firefly = engine::make<PooledAmbient<EntityFirefly>>(spriteBatch(4), rect);
        reuse = firefly.get();
        element = firefly;
    }
    element->setAnchorPoint({0.5f, 0.5f});
    element->setPosition(point);
    addElement(element, 0);
    _ambient.push_back(element);
    _ambientReuse.push_back(reuse);
}

// Picks a point around the camera, up to half of the screen centre's coordinates away on each
// axis. With centre.x 240, a random 0.25 gives camera.x - 60.
TGPoint AppWorld::_getRandomOnscreenPoint() const {
    engine::Vec2 centre = ConstantsApp::_screenCenter;
    float x = camera.x - 0.5f * centre.x + static_cast<float>(TGFormulas::randomDouble()) * centre.x;
    float y = camera.y - 0.5f * centre.y + static_cast<float>(TGFormulas::randomDouble()) * centre.y;
    return TGPointMath::makeX(x, y, 0);
}

// Picks from the middle three quarters of the building's width, and 100 either side of its
// position in height. At width 400, x lies within 150 of the centre. Without a building the camera
// position stands in.
TGPoint AppWorld::_getRandomBuildingPoint() const {
    if (!_building)
        return camera;
    float width = _building->currentBounds().size.width;
    TGPoint at = _building->position();
    float x = at.x - 0.375f * width + static_cast<float>(TGFormulas::randomDouble()) * 0.75f * width;
    float y = at.y - 100 + static_cast<float>(TGFormulas::randomDouble()) * 200;
    return TGPointMath::makeX(x, y, 0);
}

void AppWorld::_spawnRandomPoof(int poofType) {
    _addPoof(poofType, _getRandomBuildingPoint(), {255, 255, 255});
}

void AppWorld::_addPoof(int poofType, TGPoint position, engine::Color3 color) {
    _poofPool.addPoof(poofType, position, color);
}

void AppWorld::_onSpawnPoof(engine::Dictionary* payload) {
    if (!payload) {
        engine::log("Puff event without payload");
        return;
    }
    int poofType = payload->get(ConstantsEvent::KEY_TYPE).asInt();
    TGPoint position = ConstantsEvent::pointFromDict(*payload, ConstantsEvent::KEY_POS);
    _addPoof(poofType, position, ConstantsEvent::colorFromDict(*payload));
}
