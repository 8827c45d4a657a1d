// SDL event translation. Window pixels (y down) go to the director, which maps them through the
// fill-and-crop scale into design space; lifecycle events run the application's steps.
#include "engine/sdl/SdlEventPump.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/headless/DesktopHost.h"

namespace engine {
namespace {

// The mouse is always the first finger.
constexpr int kMouseTouchId = 0;
// Touch ids of the two fingers a wheel pinch plays.
constexpr int kWheelTouchIds[2] = {kPlayedTouchIdFirst, kPlayedTouchIdFirst + 1};

} // namespace

SdlEventPump::SdlEventPump(Application* application, DesktopHost* host) : _host(host), _input(application) {
    _input.setOnTopHandler([this](bool onTop) {
        if (_host)
            _host->setAppOnTop(onTop);
        // A finger or the mouse held while the app leaves never lifts as far as the game can tell.
        if (!onTop) {
            _mouseDown = false;
            for (Finger& finger : _fingers)
                finger.live = false;
        }
    });
}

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
    if (_host && _host->takeMovieRequest() && !_input.inBackground()) {
        _input.enterBackground();
        _input.enterForeground();
    }
    return !_quit;
}

void SdlEventPump::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // Closing the last window also arrives as SDL_QUIT: save first, then go.
        if (!_quit) {
            _input.enterBackground();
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
        _input.touch(TouchPhase::Began, kMouseTouchId,
                     windowToFrame(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        _mouseX = event.motion.x;
        _mouseY = event.motion.y;
        if (!_mouseDown)
            break;
        _input.touch(TouchPhase::Moved, kMouseTouchId,
                     windowToFrame(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !_mouseDown)
            break;
        _mouseDown = false;
        _input.touch(TouchPhase::Ended, kMouseTouchId,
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
        if (event.key.repeat == 0 && _keyHandler && _keyHandler(event.key.keysym.sym))
            break;
        if (event.key.repeat == 0 &&
            (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
            _input.back();
        else if (event.key.keysym.sym == SDLK_BACKSPACE)
            _input.text("\b");
        else if (event.key.repeat == 0 &&
                 (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER))
            _input.text("\n");
        break;
    case SDL_TEXTINPUT:
        _input.text(event.text.text);
        break;
    default:
        break;
    }
}

void SdlEventPump::_onWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    // Only minimise and restore: windows are also hidden and shown while they are being mapped.
    case SDL_WINDOWEVENT_MINIMIZED:
        _input.enterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // Restoring also ends a maximise; only a window that was away comes back.
        if (!_quit)
            _input.enterForeground();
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
            _input.enterBackground();
            _quit = true;
        }
        break;
    default:
        break;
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
        _input.touch(TouchPhase::Began, slot + 1, frame);
        return;
    }
    if (slot < 0)
        return;
    _fingers[slot].x = frame.x;
    _fingers[slot].y = frame.y;
    if (event.type == SDL_FINGERMOTION) {
        _input.touch(TouchPhase::Moved, slot + 1, frame);
    } else {
        _fingers[slot].live = false;
        _input.touch(TouchPhase::Ended, slot + 1, frame);
    }
}

// The wheel pinch is played as two fingers around the mouse pointer that move apart or
// together. Their ids are played ids, which reach the gesture layers alone: a zoom with the
// wheel never counts as a tap.
void SdlEventPump::_wheelPinch(float scale) {
    Director& director = Director::instance();
    constexpr float kHalfSpan = 50; // design units between each finger and the centre
    const Vec2 centre =
        director.frameToDesign(windowToFrame(static_cast<float>(_mouseX), static_cast<float>(_mouseY)));
    const Vec2 start[2] = {{centre.x - kHalfSpan, centre.y}, {centre.x + kHalfSpan, centre.y}};
    const Vec2 end[2] = {{centre.x - kHalfSpan * scale, centre.y}, {centre.x + kHalfSpan * scale, centre.y}};
    director.handleTouches(TouchPhase::Began, kWheelTouchIds, start);
    director.handleTouches(TouchPhase::Moved, kWheelTouchIds, end);
    director.handleTouches(TouchPhase::Ended, kWheelTouchIds, end);
}

} // namespace engine
