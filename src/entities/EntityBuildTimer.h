// EntityBuildTimer: the overlay on an item-bar slot. While a builder works for the slot it is a
// black overlay filling with the builder's progress; once the item stands, a red overlay drains
// over the slot's cooldown (the slot's button inactive, its icon grey); then the slot is ready
// again with a white flash and a sound. It belongs to the HUD (moves with the camera).
#pragma once

#include "framework/TGButtonObject.h"
#include "framework/TGElement.h"
#include "progress/SnapshotRecordSource.h"

class EntityBuilder;
class TGSpriteBatch;

class EntityBuildTimer : public TGElement, public SnapshotRecordSource {
public:
    // Hidden, 16 design units below the slot's position; builder may be null (set per build).
    EntityBuildTimer(TGSpriteBatch* batch, TGPoint position, EntityBuilder* builder);

    // The flash fades; the cooldown counts down (twice as fast under haste, not at all during a
    // tutorial hold); the overlay's height shows the build's progress or the cooldown left.
    void update(float dt) override;
    void initAnimations(TGSpriteBatch* batch) override;
    engine::Rect spriteSheetRectangle() const override;

    // The slot's button and item icon; the slot starts ready, overlay hidden.
    void setButton(engine::Ref<TGButtonObject> button, engine::Ref<TGElement> icon);
    // A build for this slot starts: the overlay fills with the builder's progress.
    void setBuilder(EntityBuilder* builder);
    // The item stands: the slot is blocked for seconds.
    void doCooldown(float seconds);
    // A snapshot restores a running cooldown with its full length.
    void setCooldownMax(float seconds) { _cooldownMax = seconds; }
    // The slot is ready: button active, icon white, overlay gone (with a fading white flash and
    // "sounds/hm_ready.mp3" when flash is set).
    void doCooldownCompleteAndFlash(bool flash);
    // No cooldown left and no build running.
    bool ready() const { return _cooldown <= 0 && !_building; }

    float cooldown() const { return _cooldown; }
    // The snapshot record: cooldown left, full cooldown. Allocates: for saving only.
    engine::Ref<engine::Array> snapshotRecord() const override;
    float cooldownMax() const { return _cooldownMax; }
    bool building() const { return _building; }
    float flash() const { return _flash; }
    // Not owned: the builders live as long as the battle's HUD.
    EntityBuilder* builder() const { return _builder; }
    TGButtonObject* button() const { return _button.get(); }
    TGElement* icon() const { return _icon.get(); }

private:
    EntityBuilder* _builder = nullptr;
    engine::Ref<TGButtonObject> _button;
    engine::Ref<TGElement> _icon;
    bool _building = false;
    float _cooldown = 0;
    float _cooldownMax = 0;
    float _flash = 0;
};
