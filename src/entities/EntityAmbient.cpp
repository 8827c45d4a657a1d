// Ambient elements: their set-up and their per-frame drift and pulse.
#include "entities/EntityAmbient.h"

#include "framework/ConstantsApp.h"
#include "framework/TGFormulas.h"

#include <cmath>
#include <numbers>

namespace {

// Degrees per second of every ambient pulse: one cycle in 2.4 s.
constexpr float kPulseRate = 150;

// Takes degrees because the pulse angles are counted in degrees, while std::sin expects radians.
// The angles only grow and are not wrapped, since the sine repeats every 360.
float sinDegrees(float degrees) {
    return std::sin(degrees * std::numbers::pi_v<float> / 180.0f);
}

// 77 · sin(angle) + 100: from 23 to 177.
uint8_t pulseOpacity(float wave) {
    // Drops the fraction. A float outside 0 to 255 has no defined conversion to a byte, so the
    // wave must stay within the ±77 that the callers pass.
    return static_cast<uint8_t>(wave + 100);
}

} // namespace

EntityRain::EntityRain(TGSpriteBatch* batch, engine::Rect sheetRect) : TGElement(batch, sheetRect, true) {
    float s = ConstantsApp::scaleConstant();
    setLifeTimer(0.3f);
    setSortOffset(200 * s);
    setScaleX(0.5f);
    setScaleY(2);
    // Over its 0.3 s life the streak covers about 300 * s in y and 15 * s toward smaller x.
    setVelocity(TGPointMath::makeX(-50 * s, 1000 * s, 0));
    setRotation(5);
}

void EntityRain::update(float dt) {
    TGElement::update(dt);
    updatePosFromVelocity(dt);
}

void EntityRain::doDeath() {
    setRemoveFlag(true);
}

EntityFirefly::EntityFirefly(TGSpriteBatch* batch, engine::Rect sheetRect)
    : TGElement(batch, sheetRect, true) {
    setLifeTimer(4.4f);
    // Unscaled: fireflies drift as slowly on a tablet as on a phone.
    float vx = TGFormulas::randomDouble() < 0.5 ? -20.0f : 20.0f;
    // Drawn apart from vx, so all four diagonals occur, each at a speed of about 28.
    float vy = TGFormulas::randomDouble() < 0.5 ? -20.0f : 20.0f;
    setVelocity(TGPointMath::makeX(vx, vy, 0));
}

void EntityFirefly::update(float dt) {
    TGElement::update(dt);
    updatePosFromVelocity(dt);
    // The wobble below is added per call, not scaled by dt, so without this test a frame of no
    // time would still move the firefly.
    if (dt > 0) {
        _pulseAngle += kPulseRate * dt;
        // After 0.6 s the angle is 90 and the wave 77: the firefly moves 0.77 in y that frame and
        // its opacity is 177.
        float wave = 77 * sinDegrees(_pulseAngle);
        // The wobble is applied per frame, so it is larger at lower frame rates.
        setPosition(TGPointMath::makeX(position().x, position().y + wave / 100, position().z));
        setOpacity(pulseOpacity(wave));
    }
}

void EntityFirefly::doDeath() {
    setRemoveFlag(true);
}

EntityDandelion::EntityDandelion(TGSpriteBatch* batch, engine::Rect sheetRect, TGPoint velocity)
    : TGElement(batch, sheetRect, true) {
    setLifeTimer(3);
    setVelocity(velocity);
    setSortOffset(200 * ConstantsApp::scaleConstant());
    // A draw of 0 gives half size, a draw of 0.5 gives 0.75.
    setScale(0.5f + 0.5f * static_cast<float>(TGFormulas::randomDouble()));
}

void EntityDandelion::update(float dt) {
    TGElement::update(dt);
    updatePosFromVelocity(dt);
    // As with the firefly, the bob is a per-frame step of up to 3 units and must not be added when
    // no time passes.
    if (dt > 0) {
        _pulseAngle += kPulseRate * dt;
        setPosition(
            TGPointMath::makeX(position().x, position().y + 3 * sinDegrees(_pulseAngle), position().z));
    }
}

void EntityDandelion::doDeath() {
    setRemoveFlag(true);
}

EntityLightGlow::EntityLightGlow(TGSpriteBatch* batch, engine::Rect sheetRect)
    : TGElement(batch, sheetRect, true) {
    setOpacity(255);
}

void EntityLightGlow::update(float dt) {
    TGElement::update(dt);
    updatePosFromVelocity(dt);
    // Needs no test of dt: with a dt of 0 the angle stands still and the same opacity is set
    // again.
    _pulseAngle += kPulseRate * dt;
    setOpacity(pulseOpacity(77 * sinDegrees(_pulseAngle)));
}

EntityShadow::EntityShadow(TGSpriteBatch* batch, engine::Rect sheetRect) : TGElement(batch, sheetRect, true) {
    setAnchorPoint({0.5f, 0.5f});
}

void EntityShadow::doDeath() {
    setRemoveFlag(true);
}

EntityTile::EntityTile(TGSpriteBatch* batch, engine::Rect sheetRect) : TGElement(batch, sheetRect, true) {}

// Only a sprite that exists and is hidden skips the base class; an element without a sprite still
// goes through it.
void EntityTile::render(TGPoint camera) {
    if (_sprite && !_sprite->isVisible())
        return;
    TGElement::render(camera);
}
