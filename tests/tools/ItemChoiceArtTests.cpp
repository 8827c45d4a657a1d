// The item choice's cells: a backing, the item's picture on it and the cell's toggle over both,
// the toggle's picture the backing's size: the overlay on a cell whose item is not chosen (or that
// has no item), the highlight on a chosen one. Every item must show through its toggle, so that a
// player reads each as one to be had, and a chosen cell must stand out from an unchosen one.
#include "ArtDrawing.h"
#include "Layout.h"
#include "Manifest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using arttest::sizeOf;

constexpr int kPackScales[] = {1, 2};
constexpr std::string_view kToggles[] = {"UIWeaponSelectOverlay1", "UIWeaponSelectHighlight1"};

arttest::Drawing drawUi(std::string_view name, int scale) {
    const assetpack::PixelSize size = sizeOf("Asset" + std::string(name));
    return arttest::draw("ui", name, 0, size.width, size.height, scale);
}

// Straight-alpha "over" of b onto a, both of one size.
arttest::Drawing over(arttest::Drawing a, const arttest::Drawing& b) {
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        const double t = b.rgba[i + 3] / 255.0;
        for (size_t k = 0; k < 3; ++k)
            a.rgba[i + k] = static_cast<uint8_t>(b.rgba[i + k] * t + a.rgba[i + k] * (1 - t) + 0.5);
        a.rgba[i + 3] = static_cast<uint8_t>(b.rgba[i + 3] + a.rgba[i + 3] * (1 - t) + 0.5);
    }
    return a;
}

} // namespace

// The item stands in the middle of the cell, well inside its edge: neither toggle lays anything
// there. Both lie on the backing at its place, whose short name marks the cell: they write none
// over it.
TEST(ItemChoiceArt, EitherToggleLeavesTheItemToBeSeen) {
    const assetpack::PixelSize backing = sizeOf("AssetUIWeaponSelectBacking1");
    for (std::string_view toggle : kToggles) {
        SCOPED_TRACE(std::string(toggle));
        const assetpack::PixelSize size = sizeOf("Asset" + std::string(toggle));
        ASSERT_EQ(size.width, backing.width);
        ASSERT_EQ(size.height, backing.height);
        for (int scale : kPackScales) {
            const arttest::Drawing d = drawUi(toggle, scale);
            int covering = 0;
            for (int y = 6 * scale; y < (size.height - 6) * scale; ++y)
                for (int x = 6 * scale; x < (size.width - 6) * scale; ++x)
                    covering += d.alpha(x, y) > 0;
            EXPECT_EQ(covering, 0) << "scale " << scale;
        }
    }
    int placed = 0;
    for (const auto& [name, layout] : assetpack::packLayouts())
        for (const assetpack::Placement& p : layout.placements) {
            const bool toggle =
                p.id == "AssetUIWeaponSelectOverlay1" || p.id == "AssetUIWeaponSelectHighlight1";
            if (toggle) {
                ++placed;
                EXPECT_FALSE(p.named) << name << " " << p.id;
            }
            if (p.id == "AssetUIWeaponSelectBacking1")
                EXPECT_TRUE(p.named) << name;
        }
    EXPECT_GT(placed, 0);
}

// On its backing a chosen cell differs from an unchosen one all round its edge: at least as many
// pixels as the edge is long change plainly.
TEST(ItemChoiceArt, AChosenCellStandsOutFromAnUnchosenOne) {
    for (int scale : kPackScales) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const arttest::Drawing backing = drawUi("UIWeaponSelectBacking1", scale);
        const arttest::Drawing unchosen = over(backing, drawUi("UIWeaponSelectOverlay1", scale));
        const arttest::Drawing chosen = over(backing, drawUi("UIWeaponSelectHighlight1", scale));
        int changed = 0;
        for (size_t i = 0; i < chosen.rgba.size(); i += 4) {
            int difference = 0;
            for (size_t k = 0; k < 3; ++k)
                difference += std::abs(chosen.rgba[i + k] - unchosen.rgba[i + k]);
            changed += difference > 90;
        }
        EXPECT_GE(changed, 2 * (backing.width + backing.height)) << "the chosen cell's mark is faint";
    }
}
