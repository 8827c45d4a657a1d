// The summon meter of the battle HUD and the icon the player taps to summon. The meter shows the
// charge in eight steps while CloudKey::NUMBER_GAME_TIME_SUMMON counts down (the battle scene counts it);
// full, it shows its last picture and the icon pulses; used, the icon turns grey.
#pragma once

#include "framework/TGElement.h"

class TGSpriteBatch;

// The button picture: grey while used or charging, pulsing once every 2.4 s while ready.
class EntitySummonIcon : public TGElement {
public:
    enum State { STATE_NONE = -1, STATE_READY = 0, STATE_USED = 2 };

    // Starts used (grey).
    EntitySummonIcon(TGSpriteBatch* batch, engine::Rect sheetRect);

    void update(float dt) override;
    float zSort() const override { return 0; }

    // A change of state greys the icon at once; the same state again does nothing.
    void setState(int state);
    void doUseAction() { setState(STATE_USED); }
    void doReadyAction() { setState(STATE_READY); }

    int state() const { return _state; }
    float brightness() const { return _brightness; }

private:
    float _pulseAngle = 0;
    float _brightness = 0;
    int _state = STATE_NONE;
};

class EntitySummonTimer : public TGElement {
public:
    EntitySummonTimer(TGSpriteBatch* batch, engine::Rect sheetRect);

    // updateDisplay only: the meter has no slide, life or easing.
    void update(float dt) override;
    void initAnimations(TGSpriteBatch* batch) override;
    float zSort() const override { return 0; }

    // The icon told of every use and every full charge; not owned (the HUD holds it).
    void setSymbol(EntitySummonIcon* symbol) { _symbol = symbol; }
    // The stored summon time has run out.
    bool ready() const;
    // A new charge of the given seconds (0 stores 0.01, full on the next frame) against a full
    // charge of ConstantsGame::summonCooldownTime(); the icon turns grey.
    void doCooldown(float seconds);
    // Full at once: the time is 0, the full picture, a sound, the icon ready.
    void doCooldownCompleteAndFlash(bool flash);
    // While charging: the step ⌈remaining / full · 8⌉ (1 to 8), started only when it changes.
    void updateDisplay();

    EntitySummonIcon* symbol() const { return _symbol; }
    float fullCharge() const { return _fullCharge; }
    // The meter step shown (0 full … 8 nearly empty), −1 before the first.
    int shownStep() const { return _shownStep; }

private:
    void _showStep(int step);

    EntitySummonIcon* _symbol = nullptr;
    float _fullCharge = 0;
    int _shownStep = -1;
};
