// Ambient life over the battle map and the front-end maps: rain streaks, fireflies, dandelion seeds
// and a glowing light, plus two plain pictures (a flying shot's ground shadow, a tile highlight).
// Each is built from a batch and a sheet rectangle the scene chooses; the short-lived ones end by
// their life timer and only set their remove flag.
#pragma once

#include "framework/TGElement.h"
#include "framework/TGGeometry.h"

class TGSpriteBatch;

// A streak falling fast and slightly sideways for 0.3 s.
class EntityRain : public TGElement {
public:
    EntityRain(TGSpriteBatch* batch, engine::Rect sheetRect);

    void update(float dt) override;
    void doDeath() override;
};

// Drifts diagonally for 4.4 s, pulsing between opacity 23 and 177 every 2.4 s with a small
// per-frame vertical wobble.
class EntityFirefly : public TGElement {
public:
    EntityFirefly(TGSpriteBatch* batch, engine::Rect sheetRect);

    void update(float dt) override;
    void doDeath() override;

    float pulseAngle() const { return _pulseAngle; }

private:
    float _pulseAngle = 0;
};

// A seed carried by the wind along the given velocity for 3 s, bobbing as it goes.
class EntityDandelion : public TGElement {
public:
    EntityDandelion(TGSpriteBatch* batch, engine::Rect sheetRect, TGPoint velocity);

    void update(float dt) override;
    void doDeath() override;

private:
    float _pulseAngle = 0;
};

// A light that pulses between opacity 23 and 177 every 2.4 s; no life limit.
class EntityLightGlow : public TGElement {
public:
    EntityLightGlow(TGSpriteBatch* batch, engine::Rect sheetRect);

    void update(float dt) override;

    float pulseAngle() const { return _pulseAngle; }

private:
    float _pulseAngle = 0;
};

// The ground shadow under a flying projectile, centred on its position; the projectile moves it.
class EntityShadow : public TGElement {
public:
    EntityShadow(TGSpriteBatch* batch, engine::Rect sheetRect);

    void doDeath() override;
};

// A plain picture: the tile highlights shown while an item is dragged. Hidden, as the battle's
// thirty are nearly all the time, it is not placed: the battle shows them in its own step or on
// input, before the scene places its elements in that frame, and that placement is then worked
// out from the last one as usual (the camera, the screen or the position changed since, or not).
class EntityTile : public TGElement {
public:
    EntityTile(TGSpriteBatch* batch, engine::Rect sheetRect);

    void render(TGPoint camera) override;
};
