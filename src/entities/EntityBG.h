// EntityBG: the battle map's background picture. It sits below every depth-sorted layer and can
// fade its tint toward a destination colour (the summons darken and restore the map).
#pragma once

#include "engine/Types.h"
#include "framework/TGElement.h"

class TGSpriteBatch;

class EntityBG : public TGElement {
public:
    EntityBG(TGSpriteBatch* batch, engine::Rect sheetRect);

    // Element step, then every channel covers ⌊15 %⌋ of its remaining difference per frame: a fade
    // down lands on its target, a fade up settles up to six short of it.
    void update(float dt) override;
    int zLayer() const override { return -100; }

    // The current colour, shown at once; the fade goes on toward the destination.
    void setColor(engine::Color3 color);
    void setDestColor(engine::Color3 color);
    // Current and destination at once: no fade.
    void setBothColor(engine::Color3 color);

    engine::Color3 currentColor() const { return _current; }
    engine::Color3 destColor() const { return _destination; }

private:
    void _apply();

    engine::Color3 _current{255, 255, 255};
    engine::Color3 _destination{255, 255, 255};
};
