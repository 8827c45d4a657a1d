// TileElement: an element with the proportions of the battle map's tile grid: a tile-sized frame
// of its own, a centred anchor, the touch radius of items and drops, and a depth order taken from
// the foot of the picture rather than its centre.
#pragma once

#include "framework/TGElement.h"

class TileElement : public TGElement {
public:
    // No sprite yet: subclasses call construct once their own hooks are in effect.
    TileElement() = default;

    // Origin (-1, -1) (no frame of the sheet), 64·s × 64·s.
    engine::Rect spriteSheetRectangle() const override;
    engine::Vec2 defaultAnchor() const override { return {0.5f, 0.5f}; }
    // y + half the frame's height − zSortOffset() + sort offset: y + 12·s + sort offset by default.
    float zSort() const override;
    // How far above the frame's bottom edge the element stands; 20·s. An override, like
    // spriteSheetRectangle's, depends on nothing but the screen scale.
    virtual float zSortOffset() const;

    // The touch radius of items and drops, 40·s. Class-wide: subclasses cannot change it.
    static float radius();

private:
    // zSort's two hooks as of the screen configuration they were read under.
    mutable int _liftGraphicsType = -1;
    mutable float _halfFrameHeight = 0;
    mutable float _standingOffset = 0;
};
