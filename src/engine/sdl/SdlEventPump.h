// Turns SDL's events into the engine's: the mouse is the first finger, touch-screen fingers are
// touches (two of them make pinches for the engine's PinchRecognizer like on a phone), ctrl + the
// mouse wheel is a pinch too, Escape and the Android Back key are the Back key, and the window's
// minimise / restore / close / focus drive the app's lifecycle.
#pragma once

#include "engine/DeviceInput.h"
#include "engine/Types.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>

namespace engine {

class Application;
class DesktopHost;

class SdlEventPump {
public:
    // The application and the host are not owned; either may be null (tests, the sheet viewer).
    SdlEventPump(Application* application, DesktopHost* host);

    // Handles every queued event. False once the window has been closed: by then the
    // background steps have run, so the game has saved, and the program should quit.
    bool pump();
    // One event; the same path pump() takes.
    void handle(const SDL_Event& event);

    bool quitRequested() const { return _quit; }
    bool inBackground() const { return _input.inBackground(); }
    // The entry points the pump feeds; other input sources (touch scripts) feed the same ones.
    DeviceInput& input() { return _input; }

    // The window size in pixels that touches are measured in (the director's frame size).
    void setWindowSize(int width, int height);
    // Keys the host handles itself (function keys): called for each key pressed (not repeats)
    // before the game sees it; true keeps it from the game.
    void setKeyHandler(std::function<bool(SDL_Keycode)> handler) { _keyHandler = std::move(handler); }
    // Where a window point lands in the frame. A window manager may give the window another size
    // than the one asked for; the renderer then stretches the frame by the width to fill it, and
    // pointer positions are mapped back the same way.
    Vec2 windowToFrame(float x, float y) const;

    // One wheel notch with ctrl held is a pinch to this scale (closing) or its inverse (opening).
    static constexpr float kWheelPinchScale = 0.75f;

private:
    struct Finger {
        SDL_FingerID id = 0;
        bool live = false;
        float x = 0;
        float y = 0;
    };

    void _onWindowEvent(const SDL_WindowEvent& event);
    void _onFinger(const SDL_TouchFingerEvent& event);
    void _wheelPinch(float scale);
    int _fingerSlot(SDL_FingerID id) const;

    DesktopHost* _host;
    int _windowWidth = 1; // the frame size
    int _windowHeight = 1;
    int _shownWidth = 1; // the size the window really has
    int _shownHeight = 1;
    DeviceInput _input;
    std::function<bool(SDL_Keycode)> _keyHandler;
    bool _quit = false;
    bool _mouseDown = false;
    // Fingers by slot; the touch id of slot n is n + 1 (the mouse is touch 0).
    static constexpr int kMaxFingers = 10;
    std::array<Finger, kMaxFingers> _fingers{};
    int _mouseX = 0;
    int _mouseY = 0;
};

} // namespace engine
