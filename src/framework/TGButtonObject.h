// TGButtonObject: turns touches on an element (a sheet picture or a label) into a call, showing a
// pressed state while the first finger is on it. The scene offers it every tracker (TGScene).
#pragma once

#include "engine/Object.h"
#include "engine/Types.h"
#include "framework/TGElement.h"
#include "framework/TGGeometry.h"

#include <functional>
#include <string>

class TGInputTracker;

// A button's callback: a method of the target, bound.
using TGSelector = std::function<void()>;

class TGButtonObject : public engine::Object {
public:
    // The element is retained and set to move with the camera (its position is on the screen,
    // y downwards). The target receives the callback and is not retained (it owns the button).
    TGButtonObject(engine::Ref<TGElement> element, engine::Object* target, TGSelector callback);

    // Pressed and released states swap these sheet pictures instead of tinting.
    void setDownAsset(const std::string& down, const std::string& up);
    // Tints of the two states; draws the released one.
    void setDownColor(engine::Color3 down, engine::Color3 up);
    // An inactive button ignores touches and is drawn pressed.
    void setButtonAsActive(bool active);
    void setCallbackOnDown(bool onDown) { _callbackOnDown = onDown; }
    void setActiveOnPause(bool activeOnPause) { _activeOnPause = activeOnPause; }
    // Touch area relative to the element; the zero rectangle means the element's bounds.
    void setHitRect(engine::Rect rect) { _hitRect = rect; }
    // Also sets the element's remove flag; the scene drops the button after its step.
    void setDoDelete(bool remove);
    bool doDelete() const { return _delete; }
    void renderDown();
    void renderUp();
    // Whether the button took this delivery of the tracker (see the .cpp for the rules).
    bool onTouch(const TGInputTracker* tracker, TGPoint camera, bool offsetByCamera);

    TGElement* element() const { return _element.get(); }
    engine::Object* target() const { return _target; }
    engine::Rect hitRect() const { return _hitRect; }
    bool isActive() const { return _active; }
    bool callbackOnDown() const { return _callbackOnDown; }
    bool activeOnPause() const { return _activeOnPause; }

private:
    engine::Object* _target;
    TGSelector _callback;
    engine::Ref<TGElement> _element;
    engine::Rect _hitRect{};
    bool _active = true;
    bool _callbackOnDown = false;
    bool _usePictures = false;
    std::string _downPicture;
    std::string _upPicture;
    engine::Color3 _downColor{128, 128, 128};
    engine::Color3 _upColor{255, 255, 255};
    bool _delete = false;
    bool _activeOnPause = true;
};
