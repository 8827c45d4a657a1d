// Layer: a node that takes touches and the Back key. The director hands input to the
// enabled layers of the running scene, the top-most first.
#pragma once

#include "engine/Node.h"
#include "engine/Touch.h"

#include <string_view>
#include <vector>

namespace engine {

class Layer : public Node {
public:
    static Ref<Layer> create();
    // Fills the window (the design size once set).
    Layer();

    void setTouchEnabled(bool enabled) { _touchEnabled = enabled; }
    bool isTouchEnabled() const { return _touchEnabled; }
    void setKeypadEnabled(bool enabled) { _keypadEnabled = enabled; }
    bool isKeypadEnabled() const { return _keypadEnabled; }
    // A gesture layer also receives the fingers a host plays for a gesture (ids from
    // kPlayedTouchIdFirst up); other layers never see them.
    void setGestureLayer(bool gesture) { _gestureLayer = gesture; }
    bool isGestureLayer() const { return _gestureLayer; }

    // Every touch of the set changed phase in this event.
    virtual void touchesBegan(const std::vector<Touch*>& touches);
    virtual void touchesMoved(const std::vector<Touch*>& touches);
    virtual void touchesEnded(const std::vector<Touch*>& touches);
    virtual void touchesCancelled(const std::vector<Touch*>& touches);
    virtual void keyBackClicked();
    // Typed text for a focused entry field (a keyboard); "\b" erases. Default nothing.
    virtual void textInput(std::string_view text);

private:
    bool _touchEnabled = false;
    bool _keypadEnabled = false;
    bool _gestureLayer = false;
};

} // namespace engine
