// TGLabel and TGDisplayValue: text placed by an options dictionary, with an optional shadow.
#include "framework/TGLabel.h"

#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The label's point options are in design units with y downwards; the node's y is upwards.
engine::Vec2 designOffset(const engine::Dictionary* options, const char* key) {
    if (!options)
        return {};
    const engine::Value* value = options->find(key);
    if (!value)
        return {};
    engine::Vec2 p = value->asPoint();
    float s = ConstantsApp::scaleConstant();
    // With a scale of 2, the option (10, 5) becomes (20, -10): right and down on the screen.
    return {p.x * s, -p.y * s};
}

// Any printf format that reads at most one int (flags, width, precision; d i o u x X c), so a
// format can never read an argument it was not given; every format valid for one int passes.
bool isSingleIntFormat(const std::string& format) {
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        // A doubled percent sign prints one and reads no argument, so it does not count as a
        // conversion.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        auto skipDigits = [&] {
            while (j < format.size() && format[j] >= '0' && format[j] <= '9')
                ++j;
        };
        while (j < format.size() && std::string_view("-+ 0#'").find(format[j]) != std::string_view::npos)
            ++j;
        skipDigits();
        if (j < format.size() && format[j] == '.') {
            ++j;
            skipDigits();
        }
        // A star for width or precision, or a length letter such as l, is not skipped above and so
        // fails here: a star would read a second int, and l would expect a wider argument.
        if (j >= format.size() || std::string_view("dioxXuc").find(format[j]) == std::string_view::npos)
            return false;
        ++conversions;
        // Continues from the conversion letter, which the loop's own increment then passes.
        i = j;
    }
    // No conversion at all is accepted, since printf ignores surplus arguments; "%d/%d" counts two
    // and is refused.
    return conversions <= 1;
}

// floor, then int; a stored number outside the int range (a tampered store) shows the nearest end.
int wholePart(float value) {
    double whole = std::floor(static_cast<double>(value));
    // The negated test catches NaN as well, which shows as 0, while minus infinity shows as the
    // lowest int.
    if (!(whole > -2147483648.0))
        return whole != whole ? 0 : INT32_MIN;
    if (whole > 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(whole);
}

} // namespace

bool TGLabel::parseColor(const std::string& text, engine::Color3& out) {
    int r = 0, g = 0, b = 0;
    char tail = 0;
    // The trailing %c detects text after the colour: "{1,2,3}x" yields four conversions and is
    // refused. out is written only once the ranges have passed, so construct keeps its default
    // colour on bad text.
    if (std::sscanf(text.c_str(), "{%d,%d,%d}%c", &r, &g, &b, &tail) != 3)
        return false;
    auto channel = [](int v) { return v >= 0 && v <= 255; };
    if (!channel(r) || !channel(g) || !channel(b))
        return false;
    out = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    return true;
}

TGLabel::TGLabel(const std::string& text, const std::string& font, float size,
                 const engine::Dictionary* options, float fontScale) {
    // The constructor's own set-up: a subclass changes it by overriding and calling construct again.
    TGLabel::construct(text, font, size, options, fontScale);
}

// Reads _labelType and _size, so construct sets both before calling it. The design scale goes into
// a TTF font's size here; a bitmap font gets it later as a node scale.
engine::Ref<engine::Label> TGLabel::_makeLabel(const std::string& text, const std::string& font) const {
    if (_labelType == LABEL_BMFONT)
        return engine::LabelBMFont::create(text, font);
    return engine::LabelTTF::create(text, font, _size * ConstantsApp::scaleConstant());
}

void TGLabel::construct(const std::string& text, const std::string& font, float size,
                        const engine::Dictionary* options, float fontScale) {
    // construct can run again on the same label; the old node is detached first so that its text
    // does not stay beside the new one.
    if (_secondaryNode)
        _secondaryNode->removeFromParent(true);
    _secondaryNode = engine::make<engine::Node>();
    _size = size;
    // Size 0 is the caller's way of choosing a bitmap font, whose size comes from the font itself
    // and fontScale.
    _labelType = size == 0 ? LABEL_BMFONT : LABEL_TTF;
    _mainLabel = _makeLabel(text, font);
    // Cleared because the setters use this pointer to tell whether there is a shadow; after a
    // rebuild without one they would otherwise keep changing the old label.
    _shadowLabel = nullptr;

    engine::Vec2 offset = designOffset(options, "offset");
    engine::Vec2 shadow = designOffset(options, "shadow");
    engine::Color3 color = kDefaultColor;
    // By default the text hangs from its top left corner, as the node's y points upwards.
    engine::Vec2 anchor{0, 1};
    if (options) {
        if (const engine::Value* value = options->find("color");
            value && !parseColor(value->asString(), color))
            engine::log("TGLabel: bad color %s", value->asString().c_str());
        if (const engine::Value* value = options->find("anchor"))
            anchor = value->asPoint();
    }

    _mainLabel->setAnchorPoint(anchor);
    _mainLabel->setPosition(offset);
    _mainLabel->setColor(color);
    // fontScale acts on bitmap fonts only; TTF text ignores it.
    float bitmapScale = fontScale * ConstantsApp::scaleConstant();
    if (_labelType == LABEL_BMFONT)
        _mainLabel->setScale(bitmapScale);
    // A missing or (0, 0) shadow option creates no second label.
    if (shadow != engine::Vec2{}) {
        _shadowLabel = _makeLabel(text, font);
        _shadowLabel->setColor({0, 0, 0});
        if (_labelType == LABEL_BMFONT)
            _shadowLabel->setScale(bitmapScale);
        _shadowLabel->setAnchorPoint(anchor);
        // The shadow option is relative to the main label, so it is added to the offset: offset
        // (20, -10) and shadow (2, -2) put it at (22, -12).
        _shadowLabel->setPosition(offset + shadow);
        _secondaryNode->addChild(_shadowLabel);
    }
    _secondaryNode->addChild(_mainLabel);
}

void TGLabel::setLabelText(const std::string& text) {
    _mainLabel->setString(text);
    if (_shadowLabel)
        _shadowLabel->setString(text);
}

void TGLabel::setLabelColor(engine::Color3 color) {
    // The shadow is left alone and stays black.
    _mainLabel->setColor(color);
}

void TGLabel::setLabelAnchor(engine::Vec2 anchor) {
    _mainLabel->setAnchorPoint(anchor);
    if (_shadowLabel)
        _shadowLabel->setAnchorPoint(anchor);
}

void TGLabel::setScale(float scale) {
    TGElement::setScale(scale);
    // Replaces the scale construct gave a bitmap label rather than multiplying it. The labels'
    // positions do not change, so the shadow keeps its distance.
    _mainLabel->setScale(scale);
    if (_shadowLabel)
        _shadowLabel->setScale(scale);
}

void TGLabel::setVisible(bool visible) {
    TGElement::setVisible(visible);
}

void TGLabel::setOpacity(uint8_t opacity) {
    // Opacity works as a switch here: 0 hides the text, and anything from 1 to 255 shows it in
    // full without blending.
    if (_secondaryNode)
        _secondaryNode->setVisible(opacity > 0);
}

engine::Rect TGLabel::currentBounds() const {
    if (_sprite)
        return TGElement::currentBounds();
    engine::Size size = _mainLabel->boundingBox().size;
    engine::Vec2 a = _mainLabel->anchorPoint();
    // The anchor's y runs upwards but the rectangle's downwards, hence 1 - a.y. A 100 by 20 text
    // at (50, 30) starts at (50, 30) with anchor (0, 1) and at (0, 20) with (0.5, 0.5). The offset
    // option and the shadow are not counted.
    return engine::makeRect(position().x - size.width * a.x, position().y - size.height * (1 - a.y),
                            size.width, size.height);
}

TGDisplayValue::TGDisplayValue(const std::string& key, const std::string& font, float size,
                               const engine::Dictionary* options, float fontScale)
    : TGLabel("", font, size, options, fontScale), _key(key) {
    // The base class was given an empty text; the labels it built now receive the first number.
    refresh();
}

void TGDisplayValue::setFormatString(const std::string& format) {
    if (isSingleIntFormat(format)) {
        _format = format;
    } else {
        engine::log("TGDisplayValue: format %s does not take one integer", format.c_str());
        _format = "%i";
    }
    // Needed because update compares numbers only and would not notice that the format alone has
    // changed.
    refresh();
}

void TGDisplayValue::refresh() {
    // Kept unrounded, so that update compares it with the stored number directly.
    _shownValue = TGCloud::instance()->getNumber(_entry);
    char text[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // 7.9 shows as 7 with "%i". Output beyond 63 characters, as from a very large width, is cut
    // off.
    std::snprintf(text, sizeof text, _format.c_str(), wholePart(_shownValue));
#pragma GCC diagnostic pop
    setLabelText(text);
}

void TGDisplayValue::update(float dt) {
    // Polls the stored number on each update but rebuilds the text only when it differs; a step
    // from 7.2 to 7.8 refreshes too, with the same digits.
    if (TGCloud::instance()->getNumber(_entry) != _shownValue)
        refresh();
    TGLabel::update(dt);
}
