// DisplayLoading: the curtain that covers a scene switch. It slides in from the right edge to the
// screen centre, tells its "in" callback that the screen is covered, holds for a while (or, with a
// negative hold, until dismissed) and slides out to the left, then tells its "out" callback.
// The slide eases by a fifth of the remaining distance per frame, in screen coordinates.
#pragma once

#include "framework/TGElement.h"

#include <functional>

class TGSpriteBatch;

class DisplayLoading : public TGElement {
public:
    enum State { STATE_SLIDING_IN = 0, STATE_HOLDING = 1, STATE_SLIDING_OUT = 2 };
    using Callback = std::function<void()>;

    // Observes EVENT_DISMISS_MESSAGE (dismiss).
    DisplayLoading(TGSpriteBatch* batch, engine::Rect sheetRect, float hold);

    void update(float dt) override;

    // Called once the curtain is centred (it covers the screen). Replaces an earlier one.
    void setCallbackIn(Callback callback) { _callbackIn = std::move(callback); }
    template <typename T>
    void setCallbackIn(T* object, void (T::*method)()) {
        setCallbackIn([object, method] { (object->*method)(); });
    }
    // Called once the curtain has left the screen, after its remove flag is set.
    void setCallback(Callback callback) { _callbackOut = std::move(callback); }
    template <typename T>
    void setCallback(T* object, void (T::*method)()) {
        setCallback([object, method] { (object->*method)(); });
    }
    // Ends the hold: the curtain leaves on the next frame.
    void dismiss() { _holdTimer = 0; }

    int state() const { return _state; }
    float targetX() const { return _targetX; }
    float holdTimer() const { return _holdTimer; }

private:
    int _state = STATE_SLIDING_IN;
    float _targetX = 0;
    float _holdTimer;
    Callback _callbackIn;
    Callback _callbackOut;
};
