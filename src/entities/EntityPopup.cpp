// EntityPopup: the popup kinds' texts, sizes, speeds and lives, and the fade.
#include "entities/EntityPopup.h"

#include "engine/Log.h"
#include "framework/ConstantsApp.h"
#include "framework/TGFormulas.h"
#include "framework/TGSpriteBatch.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kFont = "fonts/hmITC.fnt";
constexpr engine::Color3 kGold{255, 220, 0};
// The fade takes the last quarter second of a popup's life.
constexpr float kFadeSeconds = 0.25f;

// The constructor passes text to snprintf with the amount as the single argument, so a row may
// hold one %i at most. A positive riseSpeed means upwards, as the constructor negates it.
struct PopupRow {
    POPUP_TYPE type;
    const char* text; // a format taking the amount for coins
    float fontScale;
    float riseSpeed; // design units per second, times s
    float life;
    float startBelow; // design units, times s
};
// The coin row has to stay first because rowFor() falls back on it.
constexpr PopupRow kPopups[] = {
    {POPUP_COINS, "$%i", 0.4f, 50, 1, 0},
    {POPUP_SPECIAL_UP, "Special Up!", 0.3f, 25, 2, 50},
    {POPUP_SPEED_UP, "Speed Up!", 0.3f, 25, 2, 50},
    {POPUP_POWER_UP, "Power Up!", 0.3f, 25, 2, 50},
    {POPUP_HEALTH_UP, "Health Up!", 0.3f, 25, 2, 50},
};

// An unknown kind shows as a coin popup (and is logged where it is built).
const PopupRow& rowFor(int type) {
    for (const PopupRow& row : kPopups)
        if (row.type == type)
            return row;
    return kPopups[0];
}

engine::Ref<engine::Dictionary> labelOptions(float tilt) {
    TGLine line = TGLineMath::makeWith0(TGPointMath::zero(), TGPointMath::makeX(15, 0, 0));
    TGPoint offset = TGLineMath::lineGetPointAt(TGLineMath::lineRotateTo(line, tilt), 1);
    auto options = engine::Dictionary::create();
    options->set("offset", engine::Vec2{offset.x, offset.y});
    options->set("shadow", engine::Vec2{-1, 1});
    return options;
}

float drawTilt() {
    return 10 * (2 * static_cast<float>(TGFormulas::randomDouble()) - 1) - 15;
}

} // namespace

EntityPopup::EntityPopup(TGSpriteBatch* batch, int amount, TGPoint position, POPUP_TYPE type)
    : EntityPopup(batch, amount, position, type, drawTilt()) {}

// The tilt is drawn once by the public constructor and handed in, because the base label needs it
// for its offset before this body runs and the rotations below must use the same value.
EntityPopup::EntityPopup(TGSpriteBatch* batch, int amount, TGPoint position, POPUP_TYPE type, float tilt)
    : TGLabel("", kFont, 0, labelOptions(tilt).get(), rowFor(type).fontScale), _type(type), _tilt(tilt) {
    const PopupRow& row = rowFor(type);
    if (row.type != type)
        engine::log("Popup: unknown type %d", static_cast<int>(type));
    float s = ConstantsApp::scaleConstant();
    setPosition(TGPointMath::makeX(position.x, position.y + row.startBelow * s, position.z));
    _velocity = TGPointMath::makeX(0, -row.riseSpeed * s, 0);
    _life = row.life;

    setLabelColor(kGold);
    setLabelAnchor({0, 0.5f});
    if (batch)
        setBatchNode(batch, engine::Rect{});
    char text[32];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, row.text, amount);
#pragma GCC diagnostic pop
    setLabelText(text);
    setAnchorPoint({0.5f, 0.5f});

    // The width is known only once the text is set, and it is taken before the rotation. A text 60
    // wide, tilted -20 at s = 1, moves 30 + 20 = 50 to the left.
    setX(TGElement::position().x - (mainLabel()->boundingBox().size.width / 2 + std::fabs(tilt) * s));
    // update() moves this copy and writes it over the position, so it has to include the shift
    // just made.
    _basePosition = TGElement::position();
    if (_sprite)
        _sprite->setRotation(tilt);
    mainLabel()->setRotation(tilt);
    if (shadowLabel())
        shadowLabel()->setRotation(tilt);
}

void EntityPopup::update(float dt) {
    _basePosition.x += _velocity.x * dt;
    _basePosition.y += _velocity.y * dt;
    setPosition(_basePosition);
    _life -= dt;
    if (_life < kFadeSeconds) {
        // The factor 4 maps the last 0.25 s onto 1 to 0, so 0.1 s left gives 102. The limits keep
        // a spent life from wrapping in the cast to eight bits.
        float level = std::round(std::max(0.0f, _life) * 4 * 255);
        auto opacity = static_cast<uint8_t>(std::min(255.0f, level));
        if (_sprite)
            _sprite->setOpacity(opacity);
        mainLabel()->setOpacity(opacity);
        if (shadowLabel())
            shadowLabel()->setOpacity(opacity);
    }
    if (_life < 0)
        setRemoveFlag(true);
}
