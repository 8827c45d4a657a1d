// EntityPoof: the table of puff kinds and the reuse of one puff for another.
#include "entities/EntityPoof.h"

#include "engine/AnimationCache.h"
#include "engine/Log.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGSpriteBatch.h"
#include "framework/TGUtilSound.h"
#include "framework/TGUtils.h"

namespace {

constexpr engine::Color3 kPink{255, 192, 203};

// Per kind: animation, pictures prefix + first … first + count − 1, sprite scale, seconds per
// round, rounds.
struct PoofRow {
    POOF_TYPE type;
    const char* animation;
    const char* prefix;
    int first;
    int count;
    float scale;
    float duration;
    int loops;
};
constexpr PoofRow kPoofs[] = {
    {POOF_SPAWN, "poof_spawn", "AssetEffectPoof", 1, 9, 1, 0.4f, 1},
    {POOF_SKULL, "poof_skull", "AssetEffectSkull", 1, 14, 1, 0.6f, 1},
    {POOF_DUST, "poof_dust", "AssetEffectSkull", 11, 4, 1, 0.2f, 1},
    {POOF_SMACK, "poof_smack", "AssetImpact", 1, 7, 1, 0.4f, 1},
    {POOF_SPARKLE, "poof_sparkle", "AssetCoinGlitter", 1, 9, 1, 0.4f, 1},
    {POOF_GLASS, "poof_glass", "AssetEffectShatter", 1, 9, 1, 0.4f, 1},
    {POOF_POISON, "poof_poison", "AssetEffectExplodePoison", 1, 9, 1, 0.4f, 1},
    {POOF_ICE, "poof_ice", "AssetEffectExplodeIce", 1, 9, 1, 0.4f, 1},
    {POOF_FIRE, "poof_fire", "AssetFire", 1, 8, 0.7f, 0.4f, 1},
    {POOF_DESTROYED, "poof_destroyed", "AssetSwirl", 1, 7, 1, 0.4f, 1},
    {POOF_SHOCK, "poof_shock", "AssetShock", 1, 3, 1.2f, 0.2f, 3},
    {POOF_POWDER, "poof_powder", "AssetPoof", 1, 9, 1, 0.4f, 1},
    {POOF_TRAP, "poof_trap", "AssetLeaves", 1, 9, 1, 0.4f, 1},
    {POOF_BUILD, "poof_build", "AssetSmallPoof", 1, 9, 1, 0.4f, 1},
    {POOF_SODA, "poof_soda", "AssetEffectSoda", 1, 8, 1.8f, 0.8f, 1},
    {POOF_BUILD_PINK, "poof_build", "AssetSmallPoof", 1, 9, 1, 0.8f, 1},
    {POOF_NAV_SPARKLE, "poof_nav_sparkle", "AssetNavGlitter", 1, 9, 1, 0.6f, 1},
};

const PoofRow* rowFor(int type) {
    for (const PoofRow& row : kPoofs)
        if (row.type == type)
            return &row;
    return nullptr;
}

} // namespace

EntityPoof::EntityPoof(TGSpriteBatch* batch, TGPoint position, POOF_TYPE type) : _type(type) {
    construct(batch, engine::Rect{});
    setPosition(position);
    _reInitAnim(batch, true);
}

void EntityPoof::resetData(TGSpriteBatch* batch, TGPoint position, POOF_TYPE type) {
    setPosition(position);
    _type = type;
    _reInitAnim(batch, true);
}

void EntityPoof::_reInitAnim(TGSpriteBatch* batch, bool start) {
    _animationName.clear();
    _picturePrefix.clear();
    const PoofRow* row = rowFor(_type);
    if (!row) {
        // A kind this game never posts (16, or a payload from elsewhere) would play nothing and
        // leave the last frame standing: hide instead.
        engine::log("Poof: unknown type %d", _type);
        _active = false;
        setVisible(false);
        return;
    }
    _animationName = row->animation;
    _picturePrefix = row->prefix;
    switch (_type) {
    case POOF_FIRE:
        setAnchorPoint({0.5f, 0.65f});
        break;
    case POOF_SODA: {
        GRAPHICS_TYPE graphics = ConstantsApp::graphicsType();
        if (graphics >= 0 && graphics <= 2)
            setAnchorPoint({0.47f, 0.25f});
        else if (graphics == 3 || graphics == 4)
            setAnchorPoint({0.47f, 0.18f});
        setSortOffset(20);
        break;
    }
    case POOF_NAV_SPARKLE:
        setAnchorPoint({0.5f, 0.5f});
        break;
    case POOF_TRAP:
        TGCloud::instance()->soundManager()->playEffect("sounds/hm_fall.mp3", false);
        break;
    default:
        break;
    }
    // Straight on the sprite: a reused puff draws at its kind's scale whatever its element had.
    if (_sprite)
        _sprite->setScale(row->scale);
    // Built once per batch; the check spares the name list the builder would make each time.
    if (batch && !batch->animationCache()->hasAnimation(_animationName))
        TGUtils::parseAnimation(_animationName, _picturePrefix,
                                TGPointMath::TGMakeRange(row->first, row->count), batch);
    // The last use's pink must not carry over to the next kind.
    setColorToR(255, 255, 255);
    if (!start)
        return;
    animateWithDuration(_animationName, row->duration, row->loops);
    if (_type == POOF_BUILD_PINK)
        setColorDestinationToR(kPink.r, kPink.g, kPink.b, 1);
    _active = true;
    setVisible(true);
}

void EntityPoof::prepareKind(int type) {
    if (const PoofRow* row = rowFor(type))
        prepareAnimation(row->animation, row->duration, row->loops);
}

void EntityPoof::setTint(engine::Color3 color) {
    setColorToR(color.r, color.g, color.b);
    if (_type == POOF_BUILD_PINK && _active)
        setColorDestinationToR(kPink.r, kPink.g, kPink.b, 1);
}

void EntityPoof::update(float dt) {
    if (_active)
        TGElement::update(dt);
}

void EntityPoof::onAnimationComplete() {
    _active = false;
    setVisible(false);
}
