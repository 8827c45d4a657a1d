// The summoned characters and their props. A character plays a short scripted show on the summon
// batch (enters, shakes, spawns props, leaves) and ends it with one ConstantsEvent::EVENT_SPAWN_SCREEN_CLEAR
// of damage 100, on which the battle scene lifts the curtain and hits the quadrant in view.
// All of them stand in screen positions (y downwards) and move with the camera. While a summon runs
// the scene steps its elements with dt 0, so the shows keep their own time: 0.02 s per frame.
#pragma once

#include "framework/TGElement.h"

#include <cstdint>
#include <limits>

class TGSpriteBatch;

class EntitySummonBase : public TGElement {
public:
    // The show's last state: the screen clear is posted and the character dies.
    static constexpr int STATE_END = 10;
    // A show that has not ended after this much summon time has stalled (an animation that never
    // completes, a tween that never runs): it ends then, so the battle cannot stay frozen.
    static constexpr float kShowLimit = 60;

    // True while a summon runs and the game is not paused (the stored summoning and paused flags).
    static bool overrideDT();
    static constexpr float forcedDT() { return 0.02f; }
    // The time a summon element steps by: forcedDT() in summon time, else the frame's dt.
    static float summonDT(float dt) { return overrideDT() ? forcedDT() : dt; }

    // The element on the batch with its default frame, anchored at its centre.
    virtual void construct(TGSpriteBatch* batch);
    virtual void _setState(int state);
    virtual float _velocityMod() const { return 0; }

    engine::Vec2 defaultAnchor() const override { return {0.5f, 0.5f}; }
    void onTweenComplete() override;
    // The remove flag only.
    void doDeath() override { setRemoveFlag(true); }

    int state() const { return _state; }
    float shakeTimer() const { return _shakeTimer; }
    bool showEnded() const { return _ended; }

protected:
    using TGElement::construct;

    // The shake around the initial position while the shake timer runs.
    void _stepShake(float dt);
    // Counts the show's time and ends a stalled show; true once it has ended.
    bool _stepShowLimit(float dt);
    // The screen clear at the character's position, once; then doDeath().
    void _endShow();
    // Puts the picture where the position is now, in screen pixels (also during a tween).
    void _placeSprite();
    // Builds each named animation of one picture of the prefix, unless the batch has it.
    static void _ensureAnimation(TGSpriteBatch* batch, const char* name, const char* prefix, int first,
                                 int count = 1);

    int _state = 0;
    float _shakeTimer = 0;
    float _showTime = 0;
    bool _ended = false;
};

// Location 0: rises from below, shakes and throws gnomes.
class EntitySummonGnomeTitan : public EntitySummonBase {
public:
    explicit EntitySummonGnomeTitan(TGSpriteBatch* batch);
    void update(float dt) override;
    void initAnimations(TGSpriteBatch* batch) override;
    void onAnimationComplete() override;
    void onTweenComplete() override;
    void _setState(int state) override;
    float _velocityMod() const override;
    float gnomeTimer() const { return _gnomeTimer; }

private:
    float _gnomeTimer = 0.1f;
};

// Location 1: leaps past the screen, lands, kicks and flies off to the lower right.
class EntitySummonBrockFistwell : public EntitySummonBase {
public:
    explicit EntitySummonBrockFistwell(TGSpriteBatch* batch);
    void update(float dt) override;
    void initAnimations(TGSpriteBatch* batch) override;
    void onAnimationComplete() override;
    void onTweenComplete() override;
    void _setState(int state) override;
    float _velocityMod() const override;

private:
    // The fall back to home after the leap, built with the character.
    engine::Ref<engine::FiniteTimeAction> _fallBack;
};

// Location 2: one walks left, the other right, then both rise together and fade.
class EntitySummonMomAndPop : public EntitySummonBase {
public:
    explicit EntitySummonMomAndPop(TGSpriteBatch* batch);
    void update(float dt) override;
    void initAnimations(TGSpriteBatch* batch) override;
    void onAnimationComplete() override;
    void _setState(int state) override;

private:
    float _fade = 255;
};

// Location 3: drops from above with eight puffs, swells twice and fades.
class EntitySummonTheUrsagon : public EntitySummonBase {
public:
    explicit EntitySummonTheUrsagon(TGSpriteBatch* batch);
    void update(float dt) override;
    void initAnimations(TGSpriteBatch* batch) override;
    void onAnimationComplete() override;
    void onTweenComplete() override;
    void _setState(int state) override;
    int puffCount() const { return _puffCount; }

private:
    // The two swells (states 6 and 7), built with the character.
    engine::Ref<engine::FiniteTimeAction> _swells[2];
    int _puffCount = 8;
    float _grow = 1;
    float _fade = 255;
};

// Location 4: springs up, sweeps left and then right across the screen, zapping.
class EntitySummonAeonTot : public EntitySummonBase {
public:
    explicit EntitySummonAeonTot(TGSpriteBatch* batch);
    void update(float dt) override;
    void initAnimations(TGSpriteBatch* batch) override;
    void onAnimationComplete() override;
    void onTweenComplete() override;
    void _setState(int state) override;

private:
    // The sweeps left and right (states 8 and 9), built with the character.
    engine::Ref<engine::FiniteTimeAction> _sweepLeft;
    engine::Ref<engine::FiniteTimeAction> _sweepRight;
    float _zapTimer = 0.5f;
};

// A gnome thrown by the titan: flies off for 3 s, or until the screen clears.
class EntitySummonGnome : public EntitySummonBase {
public:
    explicit EntitySummonGnome(TGSpriteBatch* batch);
    void update(float dt) override;
    void initAnimations(TGSpriteBatch* batch) override;
};

// A puff of the bear's landing: plays once and goes.
class EntitySummonPoof : public TGElement {
public:
    explicit EntitySummonPoof(TGSpriteBatch* batch);
    void initAnimations(TGSpriteBatch* batch) override;
    void onAnimationComplete() override { setRemoveFlag(true); }
    engine::Vec2 defaultAnchor() const override { return {0.5f, 0.5f}; }
};

// The curtain over the map: fades in (settling at 249) and, after doOut(), out to 0 and goes.
class EntitySummonBG : public TGElement {
public:
    enum State { STATE_IN = 0, STATE_OUT = 1 };

    explicit EntitySummonBG(TGSpriteBatch* batch);
    void update(float dt) override;
    void initAnimations(TGSpriteBatch* batch) override;
    engine::Vec2 defaultAnchor() const override { return {0.5f, 0.5f}; }
    // Under everything else of the summon, wherever the characters go.
    float zSort() const override { return std::numeric_limits<float>::lowest(); }

    void doOut() { _setState(STATE_OUT); }
    void _setState(int state);
    void _setDestOpacity(uint8_t opacity) { _destOpacity = opacity; }

    int state() const { return _state; }
    uint8_t currentOpacity() const { return _currentOpacity; }
    uint8_t destOpacity() const { return _destOpacity; }

private:
    uint8_t _currentOpacity = 0;
    uint8_t _destOpacity = 0;
    int _state = STATE_IN;
};
