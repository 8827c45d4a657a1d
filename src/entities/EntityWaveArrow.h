// Wave notices of the battle HUD: the blinking arrow that points to a quadrant off screen where a
// wave comes in, and the banner that shows the number of a new wave.
#pragma once

#include "framework/TGElement.h"
#include "framework/TGLabel.h"

class TGSpriteBatch;

// Lives 4 s, switching between hidden and shown every 0.5 s; gone as soon as the player pans to
// another quadrant (EVENT_CHANGE_QUADRANT).
class EntityWaveArrow : public TGElement {
public:
    EntityWaveArrow(TGSpriteBatch* batch, engine::Rect sheetRect);

    void update(float dt) override;
    void doDeath() override;
    float zSort() const override { return 0; }

    float blinkTimer() const { return _blinkTimer; }

private:
    float _blinkTimer = 0.5f;
};

// The banner "wave n" near the top of the screen for 3 s. It slides away (along the slide its
// creator sets) in its last second and vanishes at once when a summon starts. The number is a
// bitmap-font label inside the banner's secondary node, so it moves with the banner.
class DisplayWaveIndicator : public TGElement {
public:
    DisplayWaveIndicator(TGSpriteBatch* batch, engine::Rect sheetRect, int wave, float scale);

    void update(float dt) override;
    void doDeath() override;

    TGLabel* label() const { return _label.get(); }

    // Once it has left the scene, the banner can show another wave as a new one would, so that
    // each wave does not build one in the middle of the fight: false while it is still showing
    // or when it was made for another scale.
    bool canShowAgain(float scale) const;
    void showAgain(int wave);

private:
    void _placeAtStart();

    engine::Ref<TGLabel> _label;
    float _bannerScale = 0;
    bool _leaving = false;
};
