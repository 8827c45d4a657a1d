// EntityDropBase: a coin or power-up a defeated creature leaves on the map. The player collects it
// by putting a finger down on it (not by dragging onto it) once it has lain 0.2 s; collecting
// applies its effect, announces it with a popup and a sparkle. Untouched, it vanishes after 20 s of
// fight time (paused and summoning frames do not count) with no reward.
#pragma once

#include "definitions/GameTypes.h"
#include "engine/Value.h"
#include "entities/EntityTypes.h"
#include "entities/TileElement.h"
#include "progress/SnapshotRecordSource.h"

#include <string>

class TGInputTracker;
class TGSpriteBatch;

class EntityDropBase : public TileElement, public SnapshotRecordSource {
public:
    // Seconds a drop lies before it can be collected, and how long it lies at most.
    static constexpr float kTouchDelay = 0.2f;
    static constexpr float kLifeSeconds = 20.0f;
    // Number of values in a drop's snapshot record.
    static constexpr size_t kRecordFields = 10;

    // A new drop of the type at the position (record null), or one rebuilt from a snapshot record
    // (type, touch delay, position x y z, amount, state, target x y z; numbers or their text), in
    // which case type and position are taken from the record. factor scales a coin's spread:
    // CloudKey::NUMBER_GAME_WAVE / 10 × the drop event's quality. A drop whose type is not 1–6 (or whose
    // record cannot be read) is logged and removes itself at once.
    EntityDropBase(TGSpriteBatch* batch, LEVEL_TYPE level, GAME_MODE mode, const engine::Array* record,
                   DROP_TYPE type, TGPoint position, float factor);
    // A copy of a live drop (a battle resumed in the same run).
    EntityDropBase(TGSpriteBatch* batch, LEVEL_TYPE level, GAME_MODE mode, const EntityDropBase* other);

    // Element step (the life timer), the touch delay, then the touches of the touch manager unless
    // the game is paused or a summon plays.
    void update(float dt) override;
    // The life ran out: the remove flag, nothing else.
    void doDeath() override;

    // True, after collecting, for a finger that has just come down within radius() of a collectable
    // drop; false otherwise.
    bool onTestTouch(const TGInputTracker* tracker);
    // Sound, effect, popup, then doDestroy().
    void onPickup();
    // The remove flag and a sparkle (type 4, white) at the drop.
    void doDestroy();
    // "sounds/coin.mp3" for coins, "sounds/hm_powerup.mp3" for power-ups.
    std::string soundType() const;
    int poofType() const { return POOF_SPARKLE; }
    // The popup that announces the type (POPUP_TYPE).
    int popupType() const;
    // The sprite shows the type's picture; a type without one keeps the default frame.
    void _setAsset(LEVEL_TYPE level, GAME_MODE mode);

    // The snapshot record, in the constructor's order. Allocates: for saving only.
    engine::Ref<engine::Array> snapshotRecord() const override;

    int type() const { return _type; }
    float touchDelay() const { return _touchDelay; }
    float amount() const { return _amount; }
    int state() const { return _state; }
    const TGPoint& target() const { return _target; }

    // The picture of a drop type ("" for none).
    static const char* assetForType(int type);

private:
    // Steps 1–4 of both set-ups.
    void _setUp(TGSpriteBatch* batch, LEVEL_TYPE level, GAME_MODE mode, int type, TGPoint position,
                float factor);

    int _type = DROP_NONE;
    float _touchDelay = kTouchDelay;
    float _amount = 0;
    int _state = 0;
    TGPoint _target{};
};
