// EntityPoof: a one-shot effect animation (a hit, a swirl, a sparkle, a cloud) that entities ask
// for with ConstantsEvent::EVENT_SPAWN_POOF. A puff never deletes itself: when its animation has played it
// hides and waits to be reset with another kind, so the battle's pool of puffs allocates none per effect.
#pragma once

#include "entities/EntityTypes.h"
#include "framework/TGElement.h"

#include <string>

class TGSpriteBatch;

class EntityPoof : public TGElement {
public:
    // Builds the puff on the batch and starts it playing.
    EntityPoof(TGSpriteBatch* batch, TGPoint position, POOF_TYPE type);

    // Another puff from this one: position, kind, and the animation restarted (also mid-play).
    void resetData(TGSpriteBatch* batch, TGPoint position, POOF_TYPE type);
    // Takes the kind's animation, scale and extras; when start, plays it and shows the puff. An
    // unknown kind is logged and leaves the puff hidden.
    void _reInitAnim(TGSpriteBatch* batch, bool start);

    // Builds the run of the kind (its animation already cut) without playing it, so that this puff
    // starts it later without allocating.
    void prepareKind(int type);

    // Tints the puff at once; the pink soda hit then still eases on to pink.
    void setTint(engine::Color3 color);

    // The element step, only while playing.
    void update(float dt) override;
    // Played out: hidden and inactive, ready for reuse.
    void onAnimationComplete() override;
    engine::Vec2 defaultAnchor() const override { return {0.5f, 0.5f}; }
    // Origin (-1, -1) (no frame of the sheet), 96 × 96.
    engine::Rect spriteSheetRectangle() const override { return engine::makeRect(-1, -1, 96, 96); }
    int zLayer() const override { return 0; }

    int type() const { return _type; }
    bool active() const { return _active; }
    const std::string& animationName() const { return _animationName; }
    const std::string& picturePrefix() const { return _picturePrefix; }

private:
    int _type;
    bool _active = false;
    std::string _animationName;
    std::string _picturePrefix;
};
