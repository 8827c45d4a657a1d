#include "ItemBar.h"

#include "Manifest.h"
#include "MapArt.h"

#include "framework/ConstantsApp.h"

namespace assetpack {
namespace {

int sideOf(std::string_view id) {
    for (const Group& g : groups())
        for (const Picture& p : g.pictures)
            if (p.id == id)
                return p.width;
    return 0;
}

} // namespace

ItemBarLayout itemBarLayout(int graphicsType) {
    Configuration c = kConfigurations[0];
    for (const Configuration& k : kConfigurations)
        if (k.graphicsType == graphicsType)
            c = k;
    useConfiguration(c);

    // The HUD's numbers: the panel's top left corner, the slots down from the item-bar origin,
    // the meter 220 layout units below the first slot, the coin counter.
    const float s = ConstantsApp::scaleConstant();
    const float a = ConstantsApp::androidScaleConstant(false, false, false);
    const float mx = ConstantsApp::_modXPixel;
    const bool wide = ConstantsApp::graphicsType() == 3;
    const double panelX = wide ? mx - 6 : mx - 1, panelY = 4 * s * a;
    const double unit = s * a; // screen pixels per design unit of the scaled panel
    auto local = [&](double x, double y) { return Point{(x - panelX) / unit, (y - panelY) / unit}; };

    ItemBarLayout layout;
    const TGPoint origin = ConstantsApp::weaponIconsOffset();
    const float spacing = ConstantsApp::weaponIconsSpacing();
    for (size_t i = 0; i < layout.slots.size(); ++i)
        layout.slots[i] = local(origin.x, origin.y + spacing * static_cast<float>(i));
    // Slot icons and the meter are scaled by the same factor as the panel.
    layout.slotSide = sideOf("AssetIconFence1");
    layout.meter = local(origin.x, origin.y + 220 * s * a);
    layout.meterSide = sideOf("AssetUISummonCharge");
    layout.score = local(17 * s * a * a + mx - (wide ? 6 : 1), 42 * s * a);
    return layout;
}

} // namespace assetpack
