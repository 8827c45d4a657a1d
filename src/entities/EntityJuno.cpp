// EntityJuno: the clerk's blink and poses.
#include "entities/EntityJuno.h"

#include "framework/TGCloud.h"
#include "framework/TGFormulas.h"
#include "framework/TGUtilAssetManager.h"

#include <array>
#include <cmath>

namespace {

constexpr const char* kBlink = "AssetShopJuno5";
constexpr std::array<const char*, 3> kPoses = {"AssetShopJuno1", "AssetShopJuno2", "AssetShopJuno3"};

} // namespace

EntityJuno::EntityJuno(TGSpriteBatch* batch, engine::Rect sheetRect) : TGElement(batch, sheetRect, true) {}

void EntityJuno::update(float dt) {
    TGElement::update(dt);
    _blinkTimer -= dt;
    if (_blinkTimer > 0)
        return;
    TGUtilAssetManager* assets = TGCloud::instance()->assetManager();
    // The one timer ends both phases, so the flag alternates: a pose gives way to a blink, a blink
    // to a pose.
    _blinking = !_blinking;
    if (_blinking) {
        setTextureRect(assets->getScaledRectByAssetId(kBlink));
        _blinkTimer = 0.1f;
        return;
    }
    // A draw of 0.5 gives 1.5, rounded up to 2, the second pose. A draw of exactly 0 stays 0, and
    // without the raise to 1 the index below would fall outside the array.
    int pose = static_cast<int>(std::ceil(3 * TGFormulas::randomDouble()));
    if (pose == 0)
        pose = 1;
    setTextureRect(assets->getScaledRectByAssetId(kPoses[static_cast<size_t>(pose - 1)]));
    _blinkTimer = 2 + 4 * static_cast<float>(TGFormulas::randomDouble());
}
