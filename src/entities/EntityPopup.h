// EntityPopup: the floating text that announces a collected drop ("$12", "Speed Up!"): tilted a
// little, rising, fading out over its last quarter second and then removed. It shows only text (its
// sprite has an empty frame) and does not run the element step.
#pragma once

#include "entities/EntityTypes.h"
#include "framework/TGLabel.h"

class TGSpriteBatch;

class EntityPopup : public TGLabel {
public:
    // amount is shown by the coin popup only; the word popups start 50·s below the position.
    EntityPopup(TGSpriteBatch* batch, int amount, TGPoint position, POPUP_TYPE type);

    // Rises by its velocity, counts its life down, fades in the last 0.25 s, removed below 0.
    void update(float dt) override;

    int type() const { return _type; }
    float life() const { return _life; }
    // Where the text is without the tilt's nudge.
    const TGPoint& basePosition() const { return _basePosition; }
    // Degrees, from −25 to −5.
    float tilt() const { return _tilt; }

private:
    EntityPopup(TGSpriteBatch* batch, int amount, TGPoint position, POPUP_TYPE type, float tilt);

    int _type;
    float _life = 1;
    TGPoint _basePosition{};
    float _tilt = 0;
};
