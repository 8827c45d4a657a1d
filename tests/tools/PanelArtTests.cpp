// Front-end panels that the scenes write text on where their layout puts it: the pictures must
// leave that text a plain ground to stand on. The continue and exit questions write two black
// lines in the upper part of their panel, the item store its light description texts down the
// middle of its popup; the store's slot button lies over a backing of its own size.
#include "ArtDrawing.h"
#include "BitmapFontWriter.h"
#include "Layout.h"
#include "Manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using arttest::sizeOf;

struct Rgb {
    double r, g, b;
};

Rgb pixel(const arttest::Drawing& d, int x, int y) {
    const uint8_t* p = &d.rgba[(static_cast<size_t>(y) * d.width + x) * 4];
    return {double(p[0]), double(p[1]), double(p[2])};
}

double luminance(Rgb c) {
    auto linear = [](double v) {
        v /= 255;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Rgb a, Rgb b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr int kPackScales[] = {1, 2};

} // namespace

// The questions centre the panel 10 units above the screen's middle and their lines 60 and 40
// units above it, at font scale 0.3: wherever a line's ink can fall across the panel, the panel
// shows its plain fill, no frame or trim.
TEST(PanelArt, TheQuestionsPanelIsPlainWhereItsTwoLinesAreWritten) {
    const assetpack::PixelSize size = sizeOf("AssetConfirmPopup1");
    const double half = 0.3 * assetpack::kFontPixelSize / 2;
    for (int scale : kPackScales) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const arttest::Drawing d = arttest::draw("ui", "ConfirmPopup1", 0, size.width, size.height, scale);
        const Rgb fill = pixel(d, d.width / 2, d.height / 2);
        int framed = 0;
        for (double lineAbovePanelCentre : {50.0, 30.0}) {
            const double centre = size.height / 2.0 - lineAbovePanelCentre;
            for (int y = int((centre - half) * scale); y < int((centre + half) * scale); ++y)
                for (int x = 30 * scale; x < (size.width - 30) * scale; ++x) {
                    const Rgb c = pixel(d, x, y);
                    framed += d.alpha(x, y) < 255 ||
                              std::abs(c.r - fill.r) + std::abs(c.g - fill.g) + std::abs(c.b - fill.b) > 6;
                }
        }
        EXPECT_EQ(framed, 0) << "pixels of frame or trim under the lines";
    }
}

// The description's texts are light green (176, 191, 135) with a dark shadow: the popup under
// them, its whole middle, is dark enough for them to read (a contrast of 4.5 to 1 at least).
TEST(PanelArt, TheStoreDescriptionIsDarkUnderItsLightText) {
    const assetpack::PixelSize size = sizeOf("AssetShopPopup1");
    const Rgb text{176, 191, 135};
    for (int scale : kPackScales) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const arttest::Drawing d = arttest::draw("ui", "ShopPopup1", 0, size.width, size.height, scale);
        double worst = 100;
        for (int y = 8 * scale; y < (size.height - 8) * scale; ++y)
            for (int x = size.width * scale / 5; x < size.width * scale * 4 / 5; ++x) {
                ASSERT_EQ(d.alpha(x, y), 255) << x << "," << y;
                worst = std::min(worst, contrast(text, pixel(d, x, y)));
            }
        EXPECT_GE(worst, 4.5);
    }
}

// Each store slot is a backing with the item's picture on it and the slot button over both, the
// button's picture the backing's size: the button leaves the item to be seen, and of the two only
// the backing writes its short name in the corner they share.
TEST(PanelArt, TheStoreSlotButtonLeavesTheItemAndTheBackingsNameToBeSeen) {
    const assetpack::PixelSize size = sizeOf("AssetShopItemOverlay1");
    const assetpack::PixelSize backing = sizeOf("AssetUIWeaponSelectBacking1");
    ASSERT_EQ(size.width, backing.width);
    ASSERT_EQ(size.height, backing.height);
    for (int scale : kPackScales) {
        const arttest::Drawing d = arttest::draw("ui", "ShopItemOverlay1", 0, size.width, size.height, scale);
        int covering = 0;
        for (int y = 6 * scale; y < (size.height - 6) * scale; ++y)
            for (int x = 6 * scale; x < (size.width - 6) * scale; ++x)
                covering += d.alpha(x, y) > 0;
        EXPECT_EQ(covering, 0) << "scale " << scale;
    }
    int overlays = 0, backings = 0;
    for (const auto& [name, layout] : assetpack::packLayouts())
        for (const assetpack::Placement& p : layout.placements) {
            if (p.id == "AssetShopItemOverlay1") {
                ++overlays;
                EXPECT_FALSE(p.named) << name;
            }
            if (p.id == "AssetUIWeaponSelectBacking1") {
                ++backings;
                EXPECT_TRUE(p.named) << name;
            }
        }
    EXPECT_GT(overlays, 0);
    EXPECT_GT(backings, 0);
}
