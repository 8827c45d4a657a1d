// The app's input entry points as a device delivers them: touches at screen pixels (origin top
// left, y down, as a mouse reports them), the Back key, and trips to the background and back.
// The SDL event pump and the desktop's touch scripts both go through here, so that a script
// plays exactly as a person at the window would.
#pragma once

#include "engine/Touch.h"
#include "engine/Types.h"

#include <functional>
#include <string_view>

namespace engine {

class Application;

class DeviceInput {
public:
    // The application is not owned and may be null (tests, the sheet viewer).
    explicit DeviceInput(Application* application) : _application(application) {}

    // One finger at a pixel of the director's frame, handed to the director in design points.
    void touch(TouchPhase phase, int id, Vec2 framePixel);
    void back();
    // Typed characters ("\b" erases the last one), for an open entry field.
    void text(std::string_view typed);
    // Leaving cancels every live touch (a finger held while the app leaves never lifts as far
    // as the game can tell), then runs resign-active and did-enter-background. Already away:
    // nothing happens.
    void enterBackground();
    // Will-enter-foreground and did-become-active; nothing unless the app is away.
    void enterForeground();
    bool inBackground() const { return _background; }

    // Called with false on the way out (before the touches are cancelled) and true on the way
    // back: the host's "app on top" flag, the pump's held buttons.
    void setOnTopHandler(std::function<void(bool onTop)> handler) { _onTop = std::move(handler); }
    // What the host shows over the app (the desktop's intro clip) sees every touch, Back and typed
    // text first: called with true for a press (a touch beginning, Back), false for the rest, it
    // returns true to keep the input from the game.
    void setCover(std::function<bool(bool press)> cover) { _cover = std::move(cover); }

private:
    Application* _application;
    std::function<void(bool)> _onTop;
    std::function<bool(bool)> _cover;
    bool _background = false;
};

} // namespace engine
