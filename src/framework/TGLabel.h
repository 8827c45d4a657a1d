// Text elements: TGLabel shows one line with a TrueType or a bitmap font, optionally with a black
// drop shadow; TGDisplayValue is a label bound to a number of the value store that refreshes
// itself when the number changes (coins, score).
#pragma once

#include "engine/Label.h"
#include "engine/Value.h"
#include "framework/TGCloud.h"
#include "framework/TGElement.h"

#include <string>

class TGLabel : public TGElement {
public:
    enum LabelType { LABEL_TTF = 0, LABEL_BMFONT = 1 };

    // size 0: a bitmap-font label from the font file, scaled by fontScale x scale constant;
    // otherwise a TrueType label of the font at size x scale constant. Options (all optional):
    // "offset" and "shadow" points in design units with y downwards, "color" "{r,g,b}", "anchor".
    TGLabel(const std::string& text, const std::string& font, float size, const engine::Dictionary* options,
            float fontScale = 1.0f);

    using TGElement::construct;
    // The label's set-up, called by the constructor.
    virtual void construct(const std::string& text, const std::string& font, float size,
                           const engine::Dictionary* options, float fontScale);

    void setLabelText(const std::string& text);
    void setLabelColor(engine::Color3 color);
    void setLabelAnchor(engine::Vec2 anchor);
    void setScale(float scale) override;
    void setVisible(bool visible) override;
    // Labels are never partly transparent: any opacity above 0 shows them, 0 hides them.
    void setOpacity(uint8_t opacity) override;
    engine::Rect currentBounds() const override;

    engine::Label* mainLabel() const { return _mainLabel.get(); }
    engine::Label* shadowLabel() const { return _shadowLabel.get(); }
    float size() const { return _size; }
    int labelType() const { return _labelType; }

    // The default colour of the main label.
    static constexpr engine::Color3 kDefaultColor{176, 191, 135};

    // "{r,g,b}" as payloads and options carry colours; false (and out untouched) when malformed.
    static bool parseColor(const std::string& text, engine::Color3& out);

private:
    engine::Ref<engine::Label> _makeLabel(const std::string& text, const std::string& font) const;

    engine::Ref<engine::Label> _mainLabel;
    engine::Ref<engine::Label> _shadowLabel;
    float _size = 0;
    int _labelType = LABEL_TTF;
};

class TGDisplayValue : public TGLabel {
public:
    // A label with empty text bound to a number key of the value store, shown with "%i".
    TGDisplayValue(const std::string& key, const std::string& font, float size,
                   const engine::Dictionary* options, float fontScale = 1.0f);

    // A printf format taking one int ("%i" in the game).
    void setFormatString(const std::string& format);
    // Shows the integer part of the stored number.
    void refresh();
    // Refreshes when the stored number changed, then the element's step.
    void update(float dt) override;

    const std::string& key() const { return _key; }
    float shownValue() const { return _shownValue; }

private:
    std::string _key;
    TGCloudEntry _entry{_key.c_str()}; // the key's entry, read every frame
    std::string _format = "%i";
    float _shownValue = 0;
};
