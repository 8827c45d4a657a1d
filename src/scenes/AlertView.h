// AlertView: the modal question over a scene (the menu's grown-up question, the About screen's
// "Leaving the app?"). A dimmed window, a body that pops in, a title, a message, an optional entry
// field of at most eight characters and two buttons. A button's callback runs as an action, on
// the engine step after the touch, and the alert then removes itself. Only a finger that came
// down on the alert presses its buttons. The scene that opens it keeps its own input off while it
// is open (it is modal).
#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

#include <functional>
#include <string>
#include <string_view>

class AlertView : public engine::Layer {
public:
    using Callback = std::function<void()>;

    // Adds the alert to `parent` (the scene's layer) above everything it shows.
    static engine::Ref<AlertView> show(engine::Node* parent, std::string_view title, std::string_view message,
                                       std::string_view firstCaption, std::string_view secondCaption,
                                       Callback first, Callback second, bool withoutEntryField);

    static constexpr size_t kMaxEntryCharacters = 8;
    static constexpr float kScale = 1.5f;

    // The buttons as a touch or code presses them; once one is pressed the others do nothing.
    void pressFirstButton();
    void pressSecondButton();
    // Typed text for the entry field: digits and the minus sign are kept (at most eight
    // characters), "\b" deletes the last one, a line end presses the first button.
    void insertText(std::string_view text);

    const std::string& entryText() const { return _entryText; }
    bool hasEntryField() const { return _entryField != nullptr; }
    bool closing() const { return _closing; }
    engine::Label* titleLabel() const { return _title.get(); }
    engine::Label* messageLabel() const { return _message.get(); }
    engine::Sprite* body() const { return _body.get(); }
    // The two buttons' pictures (index 0 and 1) and their captions.
    engine::Sprite* button(int index) const { return _buttons[index].get(); }
    engine::Label* caption(int index) const { return _captions[index].get(); }
    // A button's centre in the window's design coordinates (y upwards), for taps.
    engine::Vec2 buttonCentre(int index) const;

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void textInput(std::string_view text) override;

private:
    void _build(std::string_view title, std::string_view message, std::string_view firstCaption,
                std::string_view secondCaption, bool withoutEntryField);
    int _buttonAt(engine::Vec2 designPoint) const;
    void _showPressed(int index);
    void _press(int index);

    Callback _first;
    Callback _second;
    engine::Ref<engine::Sprite> _dim;
    engine::Ref<engine::Sprite> _body;
    engine::Ref<engine::Label> _title;
    engine::Ref<engine::Label> _message;
    engine::Ref<engine::Sprite> _buttons[2];
    engine::Ref<engine::Label> _captions[2];
    engine::Ref<engine::Sprite> _entryField;
    engine::Ref<engine::Label> _entryLabel;
    std::string _entryText;
    // The touch that came down on a button, and which button; -1 none.
    int _touchId = -1;
    int _pressed = -1;
    bool _closing = false;
};
