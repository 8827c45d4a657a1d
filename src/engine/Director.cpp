// The director. Frames are fixed steps of the animation interval, so a run is deterministic.
// Scenes that leave are kept in a retirement list until the end of the frame: the scene may be
// leaving from inside one of its own call-backs, which must not see it destroyed.
#include "engine/Director.h"

#include "engine/Layer.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace {

// Maps the device frame to design coordinates, runs one current scene with at most one more fading
// out, and hands input to the layers of the current one. A mainLoop() step ticks the scheduler,
// which also drives the action manager, then advances the fade, renders, and last releases the
// scenes that left. Touches, Back and typed text share one scheme: collect the enabled layers in
// drawing order, then walk them backwards. The renderer that draws nothing fills in whenever no
// backend has set one, so _renderer is never null.
class NullRenderer : public Renderer {
public:
    void begin(const FrameInfo&) override {}
    void drawQuad(const Texture*, const Quad&) override {}
    void drawQuads(const Texture*, std::span<const Quad>) override {}
    void end() override {}
};

NullRenderer nullRenderer;

constexpr Size kDefaultFrameSize{480, 320};
constexpr double kDefaultInterval = 1.0 / 60.0;
// The fade adds up float steps, so the sum may land a hair under the duration; without this slack
// the fade would then run one frame longer.
constexpr double kFadeTolerance = 1e-5;

} // namespace

Director& Director::instance() {
    // Never destroyed: nodes released during static destruction still reach the scheduler.
    static Director* director = new Director();
    return *director;
}

Director::Director() : _renderer(&nullRenderer) {
    // The action manager is a client of the scheduler, so one tick moves both and skipping the
    // tick while paused stops both.
    _scheduler.scheduleUpdate(&_actionManager, Scheduler::kPrioritySystem,
                              [this](float dt) { _actionManager.update(dt); });
    _touches.reserve(16);
    _delivery.reserve(16);
    _gameDelivery.reserve(16);
    _deliveryHold.reserve(16);
    _layers.reserve(16);
}

// Geometry

void Director::setFrameSize(Size pixels) {
    // Written as a negated test so that NaN is refused too: a comparison with NaN is false, and
    // the old size stays.
    if (!(pixels.width > 0 && pixels.height > 0)) {
        log("Director: frame size %.1f x %.1f ignored", pixels.width, pixels.height);
        return;
    }
    _frameSize = pixels;
    _updateGeometry();
}

void Director::setDesignResolution(float width, float height) {
    if (!(width > 0 && height > 0)) {
        log("Director: design resolution %.1f x %.1f ignored", width, height);
        return;
    }
    _designSize = {width, height};
    _hasDesign = true;
    _updateGeometry();
}

void Director::_updateGeometry() {
    if (!_hasDesign) {
        _scale = 1;
        _offset = {};
        return;
    }
    // The larger ratio fills the frame and the other axis overflows. Frame 960 x 480 with design
    // 480 x 320 gives ratios 2 and 1.5, so the scale is 2, the design covers 960 x 640 pixels and
    // the offset is (0, -80): 80 pixels are cropped at the top and 80 at the bottom.
    _scale = std::max(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
    _offset = {(_frameSize.width - _designSize.width * _scale) / 2,
               (_frameSize.height - _designSize.height * _scale) / 2};
}

Size Director::windowSize() const {
    return _hasDesign ? _designSize : _frameSize;
}

Rect Director::visibleRect() const {
    const Size window = windowSize();
    // In the 960 x 480 example 480 x 240 design units are visible, centred in 480 x 320, so the
    // rectangle starts at (0, 40). Without a design resolution the scale is 1 and the result is
    // the whole frame.
    const Size visible{_frameSize.width / _scale, _frameSize.height / _scale};
    return makeRect((window.width - visible.width) / 2, (window.height - visible.height) / 2, visible.width,
                    visible.height);
}

Vec2 Director::frameToDesign(Vec2 pixel) const {
    // Undoes the offset and scale, then flips y. In the same example pixel (0, 0) becomes y = 320
    // - 80 / 2 = 280, which is the top edge of the visible rectangle (40 + 240).
    return {(pixel.x - _offset.x) / _scale, windowSize().height - (pixel.y - _offset.y) / _scale};
}

FrameInfo Director::frameInfo() const {
    return {windowSize(), _frameSize, _scale, _offset, _frames};
}

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        log("Director: animation interval %f ignored", seconds);
        return;
    }
    _interval = seconds;
}

// Scenes

void Director::runWithScene(Ref<Scene> scene) {
    if (!scene) {
        log("Director: runWithScene without a scene ignored");
        return;
    }
    if (_running) {
        log("Director: runWithScene while a scene runs; replacing it");
        replaceScene(std::move(scene), 0);
        return;
    }
    // Stored before onEnter(), so runningScene() already returns this scene inside its own
    // call-back.
    _running = std::move(scene);
    _running->onEnter();
    _running->onEnterTransitionDidFinish();
}

void Director::replaceScene(Ref<Scene> scene, float fadeSeconds) {
    if (!scene) {
        log("Director: replaceScene without a scene ignored");
        return;
    }
    if (!_running) {
        runWithScene(std::move(scene));
        return;
    }
    // Taking such a scene again would enter it a second time while it is still entered.
    if (scene == _running || scene == _outgoing) {
        log("Director: replaceScene with a scene that is already on screen ignored");
        return;
    }
    if (_outgoing) {
        // A new change during a fade: the scene fading out leaves now, and the new fade
        // starts from the scene that was coming in.
        Ref<Scene> old = std::move(_outgoing);
        old->onExit();
        old->cleanup();
        _retire(std::move(old));
    }
    // Zero, negative and NaN durations all swap at once, so a fade started below has a positive
    // duration to divide by.
    if (!(fadeSeconds > 0)) {
        _swapNow(std::move(scene));
        return;
    }
    _outgoing = std::move(_running);
    // The old scene is only told that its exit has begun. Its onExit() and cleanup() wait for
    // _finishTransition(), so both scenes stay entered during the fade.
    _outgoing->onExitTransitionDidStart();
    _running = std::move(scene);
    _running->onEnter();
    _fadeDuration = fadeSeconds;
    _fadeElapsed = 0;
}

// Unlike a fade, the old scene exits and is cleaned up completely before the new one enters, so
// the two are not entered at the same time.
void Director::_swapNow(Ref<Scene> scene) {
    Ref<Scene> old = std::move(_running);
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    _retire(std::move(old));
    _running = std::move(scene);
    _running->onEnter();
    _running->onEnterTransitionDidFinish();
}

void Director::_finishTransition() {
    Ref<Scene> old = std::move(_outgoing);
    old->onExit();
    old->cleanup();
    _retire(std::move(old));
    // Reset before the call-back below, because that call may start another fade, whose duration
    // would otherwise be wiped.
    _fadeDuration = _fadeElapsed = 0;
    // This reference holds the scene for the length of the call, even if the call-back replaces
    // _running.
    Ref<Scene> entered = _running;
    entered->onEnterTransitionDidFinish();
}

// Callers run onExit() and cleanup() first; this only keeps the last reference from going while
// the scene's own code may still be on the stack.
void Director::_retire(Ref<Scene> scene) {
    _retired.push_back(std::move(scene));
}

void Director::pause() {
    _paused = true;
}

void Director::resume() {
    _paused = false;
}

// The frame

void Director::mainLoop() {
    const float dt = static_cast<float>(_interval);
    if (!_paused) {
        // Ticked before the fade, so a fade that a scheduled call starts here gets its first step
        // in this same frame. A 0.5 s fade at 1/60 s ends on its 30th step.
        _scheduler.tick(dt);
        if (_outgoing) {
            _fadeElapsed += dt;
            if (_fadeElapsed + kFadeTolerance >= _fadeDuration)
                _finishTransition();
        }
        _totalTime += _interval;
    }
    _render();
    // Counts paused frames as well, and after rendering, so the first frame is drawn with number
    // 0.
    ++_frames;
    // Scenes that left during the frame go now; popping keeps the list sound if a destructor
    // retires another scene.
    while (!_retired.empty()) {
        Ref<Scene> scene = std::move(_retired.back());
        _retired.pop_back();
    }
}

void Director::_render() {
    Renderer& renderer = *_renderer;
    renderer.begin(frameInfo());
    const DrawState& root = DrawState::root();
    if (_outgoing) {
        // Fade to black over the first half with the old scene, from black over the second
        // with the new one.
        const double progress = std::clamp(_fadeElapsed / _fadeDuration, 0.0, 1.0);
        float alpha;
        // The scenes change places where the black is opaque, which hides the cut. In a 1 s fade,
        // 0.25 s shows the old scene under alpha 0.5, 0.5 s is fully black, and 0.75 s shows the
        // new scene under alpha 0.5.
        if (progress < 0.5) {
            _outgoing->visit(renderer, root);
            alpha = static_cast<float>(progress * 2);
        } else {
            _running->visit(renderer, root);
            alpha = static_cast<float>((1 - progress) * 2);
        }
        // The visible part of the design area is exactly the frame, so the quad blacks out the
        // whole screen whatever was cropped.
        const Rect area = visibleRect();
        Quad quad;
        quad.corners[0] = {area.minX(), area.minY()};
        quad.corners[1] = {area.maxX(), area.minY()};
        quad.corners[2] = {area.maxX(), area.maxY()};
        quad.corners[3] = {area.minX(), area.maxY()};
        quad.texCoords[0] = {0, 1};
        quad.texCoords[1] = {1, 1};
        quad.texCoords[2] = {1, 0};
        quad.texCoords[3] = {0, 0};
        // Adding 0.5 rounds to the nearest step: alpha 0.5 gives 128. Alpha 1 gives 255.5, which
        // the clamp brings back to 255 before the cast.
        quad.color = {0, 0, 0, static_cast<uint8_t>(std::clamp(alpha * 255.0f + 0.5f, 0.0f, 255.0f))};
        renderer.drawQuad(nullptr, quad);
    } else if (_running) {
        _running->visit(renderer, root);
    }
    renderer.end();
}

void Director::setRenderer(Renderer* renderer) {
    _renderer = renderer ? renderer : &nullRenderer;
}

// Input

void Director::cancelAllTouches() {
    // Ids and last positions are copied first, because handleTouches() erases from _touches as it
    // works through them.
    std::vector<int> ids;
    std::vector<Vec2> positions;
    for (const auto& touch : _touches) {
        ids.push_back(touch->id());
        positions.push_back(touch->location());
    }
    if (!ids.empty())
        handleTouches(TouchPhase::Cancelled, ids, positions);
}

void Director::handleTouches(TouchPhase phase, std::span<const int> ids, std::span<const Vec2> positions) {
    // Filled lists mean a layer's handler is running further up the stack. A nested event would
    // change the very vectors that delivery is walking, so it is dropped.
    if (!_delivery.empty() || !_deliveryHold.empty()) {
        log("Director: touch event during touch delivery ignored");
        return;
    }
    if (ids.size() != positions.size())
        log("Director: %zu touch ids with %zu positions; extra entries ignored", ids.size(),
            positions.size());
    const size_t count = std::min(ids.size(), positions.size());
    for (size_t k = 0; k < count; ++k) {
        const int id = ids[k];
        auto it = std::find_if(_touches.begin(), _touches.end(),
                               [id](const auto& touch) { return touch->id() == id; });
        if (phase == TouchPhase::Began) {
            if (it != _touches.end()) {
                log("Director: touch %d began again; restarted", id);
                _touches.erase(it);
            }
            _touches.push_back(make<Touch>(id, positions[k]));
            _touches.back()->setViewHeight(windowSize().height);
            _deliveryHold.push_back(_touches.back());
        } else {
            if (it == _touches.end()) {
                log("Director: unknown touch %d ignored", id);
                continue;
            }
            (*it)->moveTo(positions[k]);
            // An ended or cancelled touch leaves _touches before the layers hear of it. This
            // reference keeps it alive, since _delivery and _gameDelivery hold bare pointers.
            _deliveryHold.push_back(*it);
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
                _touches.erase(it);
        }
        Touch* touch = _deliveryHold.back().get();
        touch->phase = phase;
        _delivery.push_back(touch);
        if (touch->id() < kPlayedTouchIdFirst)
            _gameDelivery.push_back(touch);
    }
    // Without a running scene the touches are still tracked above, just not delivered, so a finger
    // that is already down is known to a scene that starts later.
    if (!_delivery.empty() && _running) {
        _layers.clear();
        _collectLayers(_running.get(), true, _layers);
        // Top-most first: the reverse of the drawing order.
        for (auto layer = _layers.rbegin(); layer != _layers.rend(); ++layer) {
            Layer& target = **layer;
            // Asked again at delivery time, because a handler called earlier in this loop may have
            // removed or disabled the layer. The references in _layers keep a removed layer alive
            // until the walk is over.
            if (!target.isRunning() || !target.isTouchEnabled())
                continue;
            // A batch made up of played touches only leaves _gameDelivery empty, so ordinary
            // layers are skipped while gesture layers still get it. No layer swallows a batch;
            // those beneath receive it too.
            const std::vector<Touch*>& touches = target.isGestureLayer() ? _delivery : _gameDelivery;
            if (touches.empty())
                continue;
            switch (phase) {
            case TouchPhase::Began:
                target.touchesBegan(touches);
                break;
            case TouchPhase::Moved:
                target.touchesMoved(touches);
                break;
            case TouchPhase::Ended:
                target.touchesEnded(touches);
                break;
            case TouchPhase::Cancelled:
                target.touchesCancelled(touches);
                break;
            }
        }
        _layers.clear();
    }
    // Emptying these lists also reopens the function for the next event, so every path that filled
    // them has to come through here.
    _delivery.clear();
    _gameDelivery.clear();
    _deliveryHold.clear();
}

void Director::keyBack() {
    if (!_running)
        return;
    // A list of its own: Back may be pressed from inside a touch delivery (an on-screen back
    // button), which is still walking _layers.
    std::vector<Ref<Layer>> layers;
    // Back goes to each running layer with the keypad enabled, top-most first, not just to the top
    // one.
    _collectLayers(_running.get(), false, layers);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if ((*layer)->isRunning() && (*layer)->isKeypadEnabled())
            (*layer)->keyBackClicked();
}

void Director::textInput(std::string_view text) {
    if (!_running || text.empty())
        return;
    // A local list, as in keyBack(), so typing does not disturb a touch delivery in progress.
    std::vector<Ref<Layer>> layers;
    _collectLayers(_running.get(), false, layers);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if ((*layer)->isRunning() && (*layer)->isKeypadEnabled())
            (*layer)->textInput(text);
}

// Layers in drawing order: children below zero, the node, the other children.
// Visibility does not matter: an enabled layer takes input whether it is drawn or not.
void Director::_collectLayers(Node* node, bool wantTouch, std::vector<Ref<Layer>>& layers) {
    const auto& children = node->children();
    size_t i = 0;
    // Stops at the first child that is not below zero, so it relies on children being sorted by
    // z-order. With orders -1, 0 and 2 the sequence is -1, the node itself, 0, 2.
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i)
        _collectLayers(children[i].get(), wantTouch, layers);
    if (node->isLayer()) {
        auto* layer = static_cast<Layer*>(node);
        if (wantTouch ? layer->isTouchEnabled() : layer->isKeypadEnabled())
            layers.push_back(Ref<Layer>(layer));
    }
    for (; i < children.size(); ++i)
        _collectLayers(children[i].get(), wantTouch, layers);
}

// Tests

void Director::purge() {
    _touches.clear();
    _delivery.clear();
    _gameDelivery.clear();
    _deliveryHold.clear();
    _layers.clear();
    // The outgoing scene ends before the running one, and an unfinished fade is cut off without
    // its finishing call-backs.
    for (Ref<Scene>* slot : {&_outgoing, &_running}) {
        if (Ref<Scene> scene = std::move(*slot)) {
            scene->onExit();
            scene->cleanup();
            _retire(std::move(scene));
        }
    }
    // Scenes are released before the actions and schedules are cleared, so anything their
    // destructors still register is wiped as well.
    while (!_retired.empty()) {
        Ref<Scene> scene = std::move(_retired.back());
        _retired.pop_back();
    }
    _actionManager.removeAllActions();
    _scheduler.unscheduleEverything();
    _scheduler.setTimeScale(1);
    // unscheduleEverything() also removed the action manager's own entry; without registering it
    // again no action would advance after a purge.
    _scheduler.scheduleUpdate(&_actionManager, Scheduler::kPrioritySystem,
                              [this](float dt) { _actionManager.update(dt); });
    _frameSize = kDefaultFrameSize;
    _designSize = {};
    _hasDesign = false;
    // With _hasDesign already false this puts the scale back to 1 and the offset to zero.
    _updateGeometry();
    _interval = kDefaultInterval;
    _fadeDuration = _fadeElapsed = 0;
    _paused = false;
    _frames = 0;
    _totalTime = 0;
    _renderer = &nullRenderer;
}

} // namespace engine
