// Result star and badge: the pop and its sounds.
#include "entities/EntityHUDStar.h"

#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"

#include <string>

namespace {

const std::string kWhoosh = "sounds/hm_whoosh.mp3";
const std::string kPowerUp = "sounds/hm_powerup.mp3";
const std::string kExplosion = "sounds/hm_explosion.mp3";

float scaleMod() {
    return TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
}

void play(const std::string& sound) {
    TGCloud::instance()->soundManager()->playEffect(sound);
}

// One frame of the pop: the scale falls faster the larger it still is relative to rest. True on
// the frame it lands.
bool shrinkToward(float& current, float resting, float dt) {
    // A scale at or below rest reports no landing, so the caller's landing sounds play once per
    // pop, not on each later frame.
    if (current <= resting)
        return false;
    // The speed is 10 * resting / current per second: with rest 1 it is 5 at scale 2 and nears 10
    // close to rest, so the fall from 2 to 1 takes about 0.15 s.
    current -= dt * (resting / current) * 10;
    if (current > resting)
        return false;
    current = resting;
    return true;
}

} // namespace

EntityHUDStar::EntityHUDStar(TGSpriteBatch* batch, engine::Rect sheetRect, float delay)
    : TGElement(batch, sheetRect, true), _delay(delay) {
    setAnchorPoint({0.5f, 0.5f});
    setMovesWithCamera(true);
    _restingScale = getScale() * scaleMod();
    // The modifier counts twice here: at 1 the star starts at rest, above 1 it starts larger and
    // shrinks.
    _currentScale = _restingScale * scaleMod();
    setScale(_currentScale);
}

void EntityHUDStar::update(float dt) {
    TGElement::update(dt);
    if (_delay > 0) {
        _delay -= dt;
        if (_delay <= 0) {
            _lit = true;
            setTextureRect(TGCloud::instance()->assetManager()->getScaledRectByAssetId("AssetGameStarOn1"));
            // The shrink below takes its first step in this same frame; with a resting scale of 2
            // or more there is no pop and no landing sound.
            _currentScale = 2;
            play(kWhoosh);
        }
    }
    if (shrinkToward(_currentScale, _restingScale, dt))
        play(kPowerUp);
    setScale(_currentScale);
}

EntityHUDBadge::EntityHUDBadge(TGSpriteBatch* batch, engine::Rect sheetRect)
    : TGElement(batch, sheetRect, true) {
    setAnchorPoint({0.5f, 0.5f});
    setMovesWithCamera(true);
    _restingScale = getScale() * scaleMod();
    // Unlike the lit star's fixed 2, this start follows the modifier: at 0.5 the badge starts at
    // 1.
    _currentScale = 2 * scaleMod();
    setScale(_currentScale);
    play(kWhoosh);
}

void EntityHUDBadge::update(float dt) {
    TGElement::update(dt);
    if (shrinkToward(_currentScale, _restingScale, dt)) {
        play(kExplosion);
        play(kPowerUp);
    }
    setScale(_currentScale);
}
