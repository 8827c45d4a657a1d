// The result screen's star and badge pictures: each pops in from a larger scale and shrinks to
// its resting scale with sounds. A star waits for its delay and then lights up; a badge pops at
// once. Both sit on the screen (they move with the camera).
#pragma once

#include "framework/TGElement.h"

class TGSpriteBatch;

class EntityHUDStar : public TGElement {
public:
    // A delay of 0 or less keeps the star unlit.
    EntityHUDStar(TGSpriteBatch* batch, engine::Rect sheetRect, float delay);

    void update(float dt) override;

    float delay() const { return _delay; }
    float currentScale() const { return _currentScale; }
    float restingScale() const { return _restingScale; }
    bool lit() const { return _lit; }

private:
    float _restingScale;
    float _currentScale;
    float _delay;
    bool _lit = false;
};

class EntityHUDBadge : public TGElement {
public:
    EntityHUDBadge(TGSpriteBatch* batch, engine::Rect sheetRect);

    void update(float dt) override;

    float currentScale() const { return _currentScale; }
    float restingScale() const { return _restingScale; }

private:
    float _restingScale;
    float _currentScale;
};
