// SDL event translation. Window pixels (y down) go to the director, which maps them through the
// fill-and-crop scale into design space; lifecycle events run the application's steps.
#include "engine/sdl/SdlEventPump.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/PinchRecognizer.h"
#include "engine/Scene.h"
#include "engine/headless/DesktopHost.h"

#include <vector>

namespace engine {
namespace {

// The mouse is always the first finger.
constexpr int kMouseTouchId = 0;
// Touch ids of the two fingers a wheel pinch plays; far from the ids of real fingers.
constexpr int kWheelTouchIds[2] = {1000, 1001};

enum class Phase { Began, Moved, Ended };

// Touches arrive in frame pixels; the director takes design points.
void deliverTouch(Phase phase, int id, Vec2 frame) {
    Director& director = Director::instance();
    const int ids[1] = {id};
    const Vec2 positions[1] = {director.frameToDesign(frame)};
    switch (phase) {
    case Phase::Began:
        director.touchesBegan(ids, positions);
        break;
    case Phase::Moved:
        director.touchesMoved(ids, positions);
        break;
    case Phase::Ended:
        director.touchesEnded(ids, positions);
        break;
    }
}

// Every pinch recogniser under node, in drawing order.
void collectRecognisers(Node& node, std::vector<PinchRecognizer*>& out) {
    if (auto* recogniser = dynamic_cast<PinchRecognizer*>(&node))
        out.push_back(recogniser);
    for (const Ref<Node>& child : node.children())
        collectRecognisers(*child, out);
}

} // namespace

SdlEventPump::SdlEventPump(Application* application, DesktopHost* host)
    : _application(application), _host(host) {}

void SdlEventPump::setWindowSize(int width, int height) {
    _windowWidth = _shownWidth = width > 0 ? width : 1;
    _windowHeight = _shownHeight = height > 0 ? height : 1;
}

Vec2 SdlEventPump::windowToFrame(float x, float y) const {
    float unstretch = static_cast<float>(_windowWidth) / static_cast<float>(_shownWidth);
    return {x * unstretch, y * unstretch};
}

bool SdlEventPump::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event);
    // The desktop has no movie player: the movie's trip to the background is made at once.
    if (_host && _host->takeMovieRequest() && !_background) {
        _enterBackground();
        _enterForeground();
    }
    return !_quit;
}

void SdlEventPump::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // Closing the last window also arrives as SDL_QUIT: save first, then go.
        if (!_quit) {
            if (!_background)
                _enterBackground();
            _quit = true;
        }
        break;
    case SDL_WINDOWEVENT:
        _onWindowEvent(event.window);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Touch screens also send synthetic mouse events; their fingers are handled as fingers.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || _mouseDown)
            break;
        _mouseDown = true;
        _mouseX = event.button.x;
        _mouseY = event.button.y;
        deliverTouch(Phase::Began, kMouseTouchId,
                     windowToFrame(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        _mouseX = event.motion.x;
        _mouseY = event.motion.y;
        if (!_mouseDown)
            break;
        deliverTouch(Phase::Moved, kMouseTouchId,
                     windowToFrame(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !_mouseDown)
            break;
        _mouseDown = false;
        deliverTouch(Phase::Ended, kMouseTouchId,
                     windowToFrame(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        break;
    case SDL_MOUSEWHEEL:
        // Ctrl + wheel is the desktop's pinch: rolling away from the player opens, towards closes.
        if ((SDL_GetModState() & KMOD_CTRL) && event.wheel.y != 0)
            _wheelPinch(event.wheel.y > 0 ? 1 / kWheelPinchScale : kWheelPinchScale);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        _onFinger(event.tfinger);
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat == 0 &&
            (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
            Director::instance().keyBack();
        break;
    default:
        break;
    }
}

void SdlEventPump::_onWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    // Only minimise and restore: windows are also hidden and shown while they are being mapped.
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!_background)
            _enterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // Restoring also ends a maximise; only a window that was away comes back.
        if (_background && !_quit)
            _enterForeground();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (event.data1 > 0 && event.data2 > 0) {
            _shownWidth = event.data1;
            _shownHeight = event.data2;
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (_host)
            _host->setAppOnTop(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (_host)
            _host->setAppOnTop(false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (!_quit) {
            if (!_background)
                _enterBackground();
            _quit = true;
        }
        break;
    default:
        break;
    }
}

void SdlEventPump::_enterBackground() {
    _background = true;
    if (_host)
        _host->setAppOnTop(false);
    // A finger or the mouse held while the app leaves never lifts as far as the game can tell.
    _mouseDown = false;
    for (Finger& finger : _fingers)
        finger.live = false;
    Director::instance().cancelAllTouches();
    if (_application) {
        _application->applicationWillResignActive();
        _application->applicationDidEnterBackground();
    }
}

void SdlEventPump::_enterForeground() {
    _background = false;
    if (_host)
        _host->setAppOnTop(true);
    if (_application) {
        _application->applicationWillEnterForeground();
        _application->applicationDidBecomeActive();
    }
}

int SdlEventPump::_fingerSlot(SDL_FingerID id) const {
    for (int slot = 0; slot < kMaxFingers; ++slot) {
        if (_fingers[slot].live && _fingers[slot].id == id)
            return slot;
    }
    return -1;
}

void SdlEventPump::_onFinger(const SDL_TouchFingerEvent& event) {
    // SDL gives finger positions normalised to the window.
    Vec2 frame =
        windowToFrame(event.x * static_cast<float>(_shownWidth), event.y * static_cast<float>(_shownHeight));
    int slot = _fingerSlot(event.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        if (slot >= 0)
            return;
        for (slot = 0; slot < kMaxFingers && _fingers[slot].live; ++slot) {
        }
        if (slot == kMaxFingers)
            return;
        _fingers[slot] = {event.fingerId, true, frame.x, frame.y};
        deliverTouch(Phase::Began, slot + 1, frame);
        return;
    }
    if (slot < 0)
        return;
    _fingers[slot].x = frame.x;
    _fingers[slot].y = frame.y;
    if (event.type == SDL_FINGERMOTION) {
        deliverTouch(Phase::Moved, slot + 1, frame);
    } else {
        _fingers[slot].live = false;
        deliverTouch(Phase::Ended, slot + 1, frame);
    }
}

// The wheel pinch is played to the pinch recognisers alone as two fingers around the mouse
// pointer that move apart or together: the game's other layers see no touch, so a zoom with
// the wheel never counts as a tap.
void SdlEventPump::_wheelPinch(float scale) {
    Director& director = Director::instance();
    Scene* scene = director.runningScene();
    if (!scene)
        return;
    std::vector<PinchRecognizer*> recognisers;
    collectRecognisers(*scene, recognisers);
    if (recognisers.empty())
        return;
    constexpr float kHalfSpan = 50; // design units between each finger and the centre
    Vec2 centre =
        director.frameToDesign(windowToFrame(static_cast<float>(_mouseX), static_cast<float>(_mouseY)));
    Ref<Touch> first = make<Touch>(kWheelTouchIds[0], Vec2{centre.x - kHalfSpan, centre.y});
    Ref<Touch> second = make<Touch>(kWheelTouchIds[1], Vec2{centre.x + kHalfSpan, centre.y});
    std::vector<Touch*> both{first.get(), second.get()};
    // Retained: a handler may end the scene that holds them.
    std::vector<Ref<PinchRecognizer>> targets(recognisers.begin(), recognisers.end());
    for (const Ref<PinchRecognizer>& recogniser : targets) {
        first->moveTo({centre.x - kHalfSpan, centre.y});
        second->moveTo({centre.x + kHalfSpan, centre.y});
        first->phase = second->phase = 0;
        recogniser->touchesBegan(both);
        first->moveTo({centre.x - kHalfSpan * scale, centre.y});
        second->moveTo({centre.x + kHalfSpan * scale, centre.y});
        first->phase = second->phase = 1;
        recogniser->touchesMoved(both);
        first->phase = second->phase = 2;
        recogniser->touchesEnded(both);
    }
}

} // namespace engine
