// EntityBuilding and EntityPreview.
#include "entities/EntityBuilding.h"

#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"
#include "framework/TGUtils.h"

#include <array>

namespace {

// Location → building sheet, in the order of the locations.
constexpr std::array<const char*, 5> kBuildingSheets = {"AssetBuilding1", "AssetBuilding4", "AssetBuilding3",
                                                        "AssetBuilding2", "AssetBuilding5"};
constexpr const char* kBuildingAnimation = "building_1";
constexpr const char* kPreviewAnimation = "preview";

// The stored number is a float, so it is truncated to a whole location; the range is checked
// later, in sheetForWorldType.
int storedWorldType() {
    return static_cast<int>(TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_WORLD_TYPE));
}

float scaleMod() {
    return TGCloud::instance()->getNumber(CloudKey::NUMBER_GAME_SCALE_MOD);
}

} // namespace

const char* EntityBuilding::sheetForWorldType(int worldType) {
    // Both ends are checked before the cast, since a negative location would turn into a huge
    // index as size_t.
    if (worldType < 0 || worldType >= static_cast<int>(kBuildingSheets.size()))
        return kBuildingSheets[0];
    return kBuildingSheets[static_cast<size_t>(worldType)];
}

// The location is read once, before construct runs, because the base set-up already asks
// scaleBase() for it; the sheet, the scale and the offset then agree even if the stored number
// changes later.
EntityBuilding::EntityBuilding() : _worldType(storedWorldType()) {}

void EntityBuilding::construct(TGSpriteBatch* batch, GAME_MODE mode, TGPoint position, TGPoint velocity) {
    EntityEnemyBase::construct(batch, mode, position, velocity);
    setAnchorPoint({0.5f, 0.25f});
    // The shift has to follow the base set-up, which places the element. With s = 2, a building at
    // (100, 200) ends up at (90, 180), its z unchanged.
    if (_worldType == 1) {
        float s = ConstantsApp::scaleConstant();
        setPosition(TGPointMath::pointAddXAndYAndZ(TGElement::position(), -5 * s, -10 * s, 0));
    }
    // The base set-up has just switched the fade-in on, so this must come after it.
    _fadeIn = false;
    updateHealthState();
}

void EntityBuilding::initAnimations(TGSpriteBatch* batch) {
    TGUtils::parseAnimation(kBuildingAnimation, sheetForWorldType(_worldType), TGPointMath::TGMakeRange(1, 1),
                            batch);
}

float EntityBuilding::scaleBase() const {
    return (_worldType == 2 || _worldType == 3 ? 1.4f : 1.3f) * scaleMod();
}

void EntityBuilding::updateHealthState() {
    // Calling this after every hit does not restart the picture: setAnimation returns early when
    // the name is already the current one.
    setAnimation(kBuildingAnimation, 0.2f);
}

engine::Ref<EntityPreview> EntityPreview::create(TGSpriteBatch* batch, TGPoint position) {
    auto preview = TGElement::createWithBatch<EntityPreview>(batch, engine::Rect{});
    preview->animateWithDelay(kPreviewAnimation, 0.2f, -1);
    preview->setAnchorPoint({0.5f, 0.5f});
    preview->setPosition(position);
    preview->setVisible(false);
    preview->setOpacity(0);
    return preview;
}

void EntityPreview::initAnimations(TGSpriteBatch* batch) {
    TGUtils::parseAnimation(kPreviewAnimation, "AssetPreview", TGPointMath::TGMakeRange(1, 1), batch);
}

// The scale is replaced, not multiplied, so repeated calls do not add up: 0.5 with a scale
// modifier of 2 gives 1.75 each time. Without a sprite the call does nothing.
void EntityPreview::setScaleX(float scaleX) {
    if (sprite())
        sprite()->setScale(1.75f * scaleX * scaleMod());
}
