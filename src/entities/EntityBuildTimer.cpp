// EntityBuildTimer: the slot overlay's states and its per-frame display.
#include "entities/EntityBuildTimer.h"

#include "entities/EntityBuilder.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudEntries.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGUtilAssetManager.h"
#include "framework/TGUtilSound.h"
#include "framework/TGUtils.h"

#include <string>

namespace {

constexpr const char* kIdle = "idle";
constexpr const char* kOverlay = "AssetIconOverlay";
constexpr const char* kOverlayPicture = "AssetIconOverlay1";
const std::string kReadySound = "sounds/hm_ready.mp3";

} // namespace

EntityBuildTimer::EntityBuildTimer(TGSpriteBatch* batch, TGPoint position, EntityBuilder* builder)
    : _builder(builder) {
    // Built here, so that the overlay's own frame and animation are this class's. The animation
    // has one picture: it is shown still (a loop over one picture would be stepped every frame
    // for nothing).
    construct(batch, engine::Rect{});
    // Only the height is scaled, so anchoring at y 0 keeps that edge in place while the overlay
    // fills or drains.
    setAnchorPoint({0.5f, 0});
    setMovesWithCamera(true);
    setOpacity(0);
    showStill(kIdle);
    setPosition(TGPointMath::pointAddXAndYAndZ(position, 0, 16 * ConstantsApp::scaleConstant(), 0));
}

engine::Rect EntityBuildTimer::spriteSheetRectangle() const {
    return TGCloud::instance()->assetManager()->getScaledRectByAssetId(kOverlayPicture);
}

void EntityBuildTimer::initAnimations(TGSpriteBatch* batch) {
    TGUtils::parseAnimation(kIdle, kOverlay, TGPointMath::TGMakeRange(1, 1), batch);
}

void EntityBuildTimer::setButton(engine::Ref<TGButtonObject> button, engine::Ref<TGElement> icon) {
    _button = std::move(button);
    _icon = std::move(icon);
    // Comes after both references are stored, because it activates the button and whitens the icon
    // through them.
    doCooldownCompleteAndFlash(false);
    setOpacity(0);
}

// Clears any cooldown, so that ready() now depends on the build alone. The height follows the
// builder from the next update on.
void EntityBuildTimer::setBuilder(EntityBuilder* builder) {
    _builder = builder;
    _building = true;
    _cooldown = 0;
    setColorToR(0, 0, 0);
    setOpacity(100);
}

// Sets the time left and the full length together, so the overlay starts at full height: with 10
// s, it stands at 0.6 after 4 s. Ending the build here makes update switch from progress to
// cooldown.
void EntityBuildTimer::doCooldown(float seconds) {
    _cooldown = _cooldownMax = seconds;
    _building = false;
    // A fade still running would overwrite the opacity of 100 set below.
    _flash = 0;
    if (_icon)
        _icon->setColorToR(100, 100, 100);
    setOpacity(100);
    setColorToR(255, 0, 0);
    if (_button)
        _button->setButtonAsActive(false);
}

void EntityBuildTimer::doCooldownCompleteAndFlash(bool flash) {
    if (flash)
        TGCloud::instance()->soundManager()->playEffect(kReadySound);
    _cooldown = 0;
    _building = false;
    if (_icon)
        _icon->setColorToR(255, 255, 255);
    setOpacity(255);
    // With no build and no cooldown, update stops setting the height, so it is restored here for
    // the flash to cover the whole slot.
    setScaleY(1);
    setColorToR(255, 255, 255);
    if (_button)
        _button->setButtonAsActive(true);
    _flash = flash ? 255.0f : 0.0f;
    // This is the opacity that remains: 255 at the start of a flash, otherwise 0.
    setOpacity(static_cast<uint8_t>(_flash));
}

void EntityBuildTimer::update(float dt) {
    TGElement::update(dt);
    if (_flash > 0) {
        // Slowly at first, then faster: gone after ln 3 / 2 ≈ 0.55 s.
        _flash -= dt * ((255 - _flash) * 2 + 255);
        // The last step can overshoot zero, and a negative value must not reach the cast to a
        // byte.
        if (_flash < 0)
            _flash = 0;
        setOpacity(static_cast<uint8_t>(_flash));
    }
    TGCloud* cloud = TGCloud::instance();
    if (_cooldown > 0 && !cloud->getBoolean(CloudEntry::BOOL_COOLDOWN_HOLD)) {
        _cooldown -= dt;
        if (cloud->getNumber(CloudEntry::NUMBER_GAME_TIME_HASTE) > 0)
            _cooldown -= dt;
        // Completion sets the cooldown to 0, so this block is not entered again and the sound
        // plays once.
        if (_cooldown <= 0)
            doCooldownCompleteAndFlash(true);
    }
    // A running build takes precedence over a cooldown.
    if (_building && _builder)
        setScaleY(_builder->progress());
    else if (_cooldown > 0 && _cooldownMax > 0)
        setScaleY(_cooldown / _cooldownMax);
}

engine::Ref<engine::Array> EntityBuildTimer::snapshotRecord() const {
    auto record = engine::Array::create();
    record->add(_cooldown);
    record->add(_cooldownMax);
    return record;
}
