// AlertView: layout, the pop-in, touches on its two buttons, the entry field.
#include "scenes/AlertView.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"
#include "framework/TGCloudKeys.h"

namespace {

// Builds a modal two-button alert and steers each press to one closing path. The layout hangs
// everything but the dimming on the body, so title, message, buttons and entry field scale with
// its pop-in. Touches pass through a hit test and a single tracked finger; typed line ends and the
// public press methods skip that and go straight to the shared press step. That step latches the
// closing flag, stores the entered text if the first button was pressed, and queues an action that
// calls back and removes the alert.
constexpr const char* kBoldFont = "HelveticaNeue-Bold";
constexpr const char* kPlainFont = "HelveticaNeue";
// First index is the button, second its state: 0 up, 1 pressed.
constexpr const char* kButtonPictures[2][2] = {{"alert_button1.png", "alert_button1_down.png"},
                                               {"alert_button2.png", "alert_button2_down.png"}};

// A picture that fails to load still yields a sprite over the fallback rectangle, because the
// layout and the hit test both work from content sizes.
engine::Ref<engine::Sprite> picture(const char* path, engine::Size fallback) {
    engine::Ref<engine::Texture> texture = engine::TextureCache::shared().addImage(path);
    if (texture)
        return engine::Sprite::create(texture);
    engine::log("AlertView: no picture %s", path);
    return engine::Sprite::create(nullptr, engine::makeRect(0, 0, fallback.width, fallback.height));
}

// If the texture can't be loaded, the sprite keeps the one it has.
void setPicture(engine::Sprite* sprite, const char* path) {
    if (engine::Ref<engine::Texture> texture = engine::TextureCache::shared().addImage(path))
        sprite->setTexture(texture);
}

} // namespace

// The alert is fully built before it is attached. With a null parent it is only returned, and the
// caller's reference is what keeps it.
engine::Ref<AlertView> AlertView::show(engine::Node* parent, std::string_view title, std::string_view message,
                                       std::string_view firstCaption, std::string_view secondCaption,
                                       Callback first, Callback second, bool withoutEntryField) {
    auto alert = engine::make<AlertView>();
    alert->_first = std::move(first);
    alert->_second = std::move(second);
    alert->_build(title, message, firstCaption, secondCaption, withoutEntryField);
    if (parent)
        parent->addChild(alert, 1000);
    return alert;
}

void AlertView::_build(std::string_view title, std::string_view message, std::string_view firstCaption,
                       std::string_view secondCaption, bool withoutEntryField) {
    engine::Size window = engine::Director::instance().windowSize();
    setPosition({window.width / 2, window.height / 2});
    setScale(kScale);

    // The dimming covers the window whatever the layer's scale.
    _dim = picture("blank.png", {16, 16});
    engine::Size dimSize = _dim->contentSize();
    // The layer's own scale multiplies the dimming too, so it is divided out first. A 16 wide
    // picture in a 1280 wide window gets 1280 / 1.5 / 16 * 1.02 = 54.4, which covers 1305.6 on
    // screen, 2% to spare. The lower bound of 1 avoids dividing by an empty size.
    _dim->setScaleX(window.width / kScale / std::max(1.0f, dimSize.width) * 1.02f);
    _dim->setScaleY(window.height / kScale / std::max(1.0f, dimSize.height) * 1.02f);
    _dim->setOpacity(0);
    addChild(_dim, 1000);
    _dim->runAction(engine::FadeTo::create(0.1f, 150));

    _body = picture("alert_body.png", {284, 180});
    addChild(_body, 1001);
    // Overshoots, dips and settles at full size after 0.3 seconds in all.
    _body->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.15f, 1.1f), engine::ScaleTo::create(0.1f, 0.9f),
                                  engine::ScaleTo::create(0.05f, 1.0f)}));
    engine::Size body = _body->contentSize();
    // Both edges are measured from the body's centre, so each child position below adds half the
    // body's size to reach its bottom left origin.
    float top = body.height / 2;
    float bottom = -body.height / 2;

    // Labels are positioned by their first line: 30 and 50 units below the top.
    _title = engine::LabelTTF::create(title, kBoldFont, 18, {}, engine::TextAlignment::Center);
    _title->setAnchorPoint({0.5f, 1.0f});
    // The anchor is the label's top edge, hence half the font size is added back. In a 180 high
    // body this gives 90 - 30 + 9 = 69, then 159 after the shift below.
    _title->setPosition({0, top - 30 + 9});
    _body->addChild(_title);
    _message = engine::LabelTTF::create(message, kPlainFont, 20, {body.width - 20, 0},
                                        engine::TextAlignment::Center);
    _message->setAnchorPoint({0.5f, 1.0f});
    _message->setPosition({0, top - 50 + 10});
    _body->addChild(_message);
    // Children of the body pop in with it; the body's origin is its bottom left corner.
    for (engine::Node* node :
         {static_cast<engine::Node*>(_title.get()), static_cast<engine::Node*>(_message.get())})
        node->setPosition({node->position().x + body.width / 2, node->position().y + body.height / 2});

    for (int i = 0; i < 2; ++i) {
        _buttons[i] = picture(kButtonPictures[i][0], {130, 44});
        engine::Size size = _buttons[i]->contentSize();
        // Leaves 3.5 units on either side of the middle: buttons 130 wide sit at -68.5 and 68.5,
        // with a gap of 7 between them.
        float x = (i == 0 ? -1 : 1) * (size.width / 2 + 3.5f);
        float y = bottom + size.height / 2 + 16;
        _buttons[i]->setPosition({x + body.width / 2, y + body.height / 2});
        _body->addChild(_buttons[i]);
        _captions[i] = engine::LabelTTF::create(i == 0 ? firstCaption : secondCaption, kBoldFont, 18, {},
                                                engine::TextAlignment::Center);
        _captions[i]->setAnchorPoint({0.5f, 0.5f});
        _captions[i]->setPosition({size.width / 2, size.height / 2});
        _buttons[i]->addChild(_captions[i]);
    }

    if (!withoutEntryField) {
        // The existence of this sprite is what later decides whether typing is accepted and
        // whether the first button stores text.
        _entryField = picture("blankp.png", {200, 32});
        engine::Size size = _entryField->contentSize();
        _entryField->setScaleX(200 / std::max(1.0f, size.width));
        _entryField->setScaleY(32 / std::max(1.0f, size.height));
        _entryField->setPosition({body.width / 2, top - 55 - 16 + body.height / 2});
        _body->addChild(_entryField);
        _entryLabel = engine::LabelTTF::create("", kPlainFont, 20, {}, engine::TextAlignment::Center);
        _entryLabel->setColor({0, 0, 0});
        _entryLabel->setAnchorPoint({0.5f, 0.5f});
        _entryLabel->setPosition({body.width / 2, top - 55 - 16 + body.height / 2});
        _body->addChild(_entryLabel, 1);
    }
    _body->setPosition({0, 0});
    // Input comes on last, since the touch handlers use both buttons without a null check.
    setTouchEnabled(true);
    setKeypadEnabled(true);
}

// The index must be 0 or 1; it is not checked. The result follows the scale at the time of the
// call, so it can shift during the pop-in.
engine::Vec2 AlertView::buttonCentre(int index) const {
    engine::Sprite* sprite = _buttons[index].get();
    engine::Size size = sprite->contentSize();
    return sprite->convertToWorldSpace({size.width / 2, size.height / 2});
}

int AlertView::_buttonAt(engine::Vec2 designPoint) const {
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* sprite = _buttons[i].get();
        // In the button's own space the layer's and body's scales drop out, so the plain content
        // size is the bound, edges included.
        engine::Vec2 local = sprite->convertToNodeSpace(designPoint);
        engine::Size size = sprite->contentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height)
            return i;
    }
    return -1;
}

// An index of -1 shows both buttons up.
void AlertView::_showPressed(int index) {
    for (int i = 0; i < 2; ++i)
        setPicture(_buttons[i].get(), kButtonPictures[i][i == index ? 1 : 0]);
}

void AlertView::touchesBegan(const std::vector<engine::Touch*>& touches) {
    // One finger at a time: while one holds a button, further touches are ignored.
    if (_closing || _touchId >= 0)
        return;
    for (engine::Touch* touch : touches) {
        int index = _buttonAt(touch->location());
        if (index < 0)
            continue;
        _touchId = touch->id();
        _pressed = index;
        _showPressed(index);
        return;
    }
}

void AlertView::touchesMoved(const std::vector<engine::Touch*>& touches) {
    // Sliding off only lifts the picture; the finger stays tracked, and sliding back shows the
    // button pressed again.
    for (engine::Touch* touch : touches)
        if (touch->id() == _touchId)
            _showPressed(_buttonAt(touch->location()) == _pressed ? _pressed : -1);
}

void AlertView::touchesEnded(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* touch : touches) {
        if (touch->id() != _touchId)
            continue;
        // Copied because the tracking is reset before the release is judged; letting go elsewhere
        // presses nothing.
        int pressed = _pressed;
        _touchId = _pressed = -1;
        _showPressed(-1);
        if (_buttonAt(touch->location()) == pressed)
            _press(pressed);
        return;
    }
}

void AlertView::touchesCancelled(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* touch : touches)
        if (touch->id() == _touchId) {
            _touchId = _pressed = -1;
            _showPressed(-1);
        }
}

void AlertView::textInput(std::string_view text) {
    insertText(text);
}

void AlertView::insertText(std::string_view text) {
    if (!_entryField || _closing)
        return;
    for (char c : text) {
        if (c == '\b') {
            if (!_entryText.empty())
                _entryText.pop_back();
        } else if (c == '\n' || c == '\r') {
            pressFirstButton();
            // Characters after the line end are dropped: "12", a line end and "3" leave "12".
            return;
        } else if (((c >= '0' && c <= '9') || c == '-') && _entryText.size() < kMaxEntryCharacters) {
            // A minus is accepted at any position, so the text need not form a number.
            _entryText.push_back(c);
        }
    }
    _entryLabel->setString(_entryText);
}

void AlertView::pressFirstButton() {
    _press(0);
}

void AlertView::pressSecondButton() {
    _press(1);
}

void AlertView::_press(int index) {
    if (_closing || index < 0)
        return;
    // Set at once, not in the action, so a second press before the next step can't queue another
    // callback.
    _closing = true;
    if (index == 0 && _entryField) {
        // Stored before the callback runs, so the callback can read it; an empty entry is stored
        // as well.
        engine::Services::settings().setString(CloudKey::NUMTEST, _entryText);
    }
    Callback callback = index == 0 ? _first : _second;
    // The callback comes on the next engine step, then the alert goes.
    engine::Ref<AlertView> self(this);
    // The captured reference keeps the alert alive through its callback and removal. An empty
    // callback just closes it.
    runAction(engine::CallFunc::create([self, callback] {
        if (callback)
            callback();
        self->removeFromParent(true);
    }));
}
