// EntityJuno: the item store's clerk. She holds a pose for 2 to 6 s, blinks for 0.1 s, and takes
// one of her three poses again; the first blink comes after 1 s.
#pragma once

#include "framework/TGElement.h"

class TGSpriteBatch;

class EntityJuno : public TGElement {
public:
    EntityJuno(TGSpriteBatch* batch, engine::Rect sheetRect);

    void update(float dt) override;

    bool blinking() const { return _blinking; }
    float blinkTimer() const { return _blinkTimer; }

private:
    float _blinkTimer = 1;
    bool _blinking = false;
};
