// The battle HUD adds the item-bar panel after the slot icons and the summon meter, so the panel's
// picture must leave them clear and still frame them. The places come from the HUD's own layout
// numbers as the game sets them up for each screen the pack is drawn for; the pictures are drawn
// with the pack's painters at that configuration's scale.
#include "ArtDrawing.h"
#include "Manifest.h"

#include "HostScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct Screen {
    int graphicsType;
    float width, height;
    int packScale; // pixels per design unit of the pack's pictures for this configuration
};
void PrintTo(const Screen& s, std::ostream* out) {
    *out << s.width << "x" << s.height;
}
constexpr std::array<Screen, 2> kScreens = {{{2, 480, 320, 1}, {3, 1280, 720, 2}}};

struct Vec {
    double x, y;
};

using arttest::sizeOf;

// A picture as the HUD shows it: drawn for the configuration, its top left corner at a screen
// point, scaled by the HUD's factor.
struct Placed {
    arttest::Drawing picture;
    Vec topLeft;
    double scale;

    uint8_t alphaAt(Vec screen) const {
        return picture.alpha(static_cast<int>(std::floor((screen.x - topLeft.x) / scale)),
                             static_cast<int>(std::floor((screen.y - topLeft.y) / scale)));
    }
    // Screen points of the pixels that are drawn (not fully transparent).
    template <class F>
    void forEachDrawn(F f) const {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.alpha(x, y) > 0)
                    f(Vec{topLeft.x + (x + 0.5) * scale, topLeft.y + (y + 0.5) * scale});
    }
};

// The HUD's places for a screen set up as the host sets it up.
class ItemBar : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        const Screen& screen = GetParam();
        _screen.emplace(screen.graphicsType, screen.width, screen.height);
        const float s = ConstantsApp::scaleConstant(),
                    a = ConstantsApp::androidScaleConstant(false, false, false);
        const float mx = ConstantsApp::_modXPixel;
        layoutScale = a;
        const TGPoint origin = ConstantsApp::weaponIconsOffset();
        for (size_t i = 0; i < slots.size(); ++i)
            slots[i] = {origin.x, origin.y + ConstantsApp::weaponIconsSpacing() * static_cast<float>(i)};
        meter = {origin.x, origin.y + 220 * s * a};
        panelTopLeft = {ConstantsApp::graphicsType() == 3 ? mx - 6 : mx - 1, 4 * s * a};
    }
    Placed placed(std::string_view group, std::string_view name, int frame, Vec at, bool centred) const {
        // A strip's manifest entry is its name without the frame number.
        const assetpack::PixelSize size = sizeOf("Asset" + std::string(name));
        Placed p{arttest::draw(group, name, frame, size.width, size.height, GetParam().packScale,
                               GetParam().graphicsType),
                 at, layoutScale};
        if (centred)
            p.topLeft = {at.x - p.picture.width * layoutScale / 2, at.y - p.picture.height * layoutScale / 2};
        return p;
    }
    Placed panel() const { return placed("hud", "UIPanel1", 0, panelTopLeft, false); }

    std::array<Vec, 5> slots{};
    Vec meter{}, panelTopLeft{};
    double layoutScale = 1;

private:
    std::optional<HostScreen> _screen;
};

// Nothing the HUD draws after the slot icons hides any of their pixels, and the panel leaves the
// meter's disc clear.
TEST_P(ItemBar, ThePanelAndTheMeterLeaveEverySlotIconClear) {
    const Placed board = panel();
    const Placed charge = placed("hud", "UISummonCharge", 9, meter, true);
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        EXPECT_EQ(board.alphaAt(slots[i]), 0) << "the panel covers the slot's centre";
        const Placed icon = placed("hud", "IconOrb1", 0, slots[i], true);
        int underPanel = 0, underMeter = 0;
        icon.forEachDrawn([&](Vec p) {
            underPanel += board.alphaAt(p) > 0;
            underMeter += charge.alphaAt(p) > 0;
        });
        EXPECT_EQ(underPanel, 0) << "icon pixels under the panel";
        EXPECT_EQ(underMeter, 0) << "icon pixels under the summon meter";
        // The meter's picture carries its name in its top left corner: the whole picture stays
        // clear of the icon, not only its disc.
        EXPECT_GE(charge.topLeft.y, icon.topLeft.y + icon.picture.height * layoutScale - 0.01);
    }
    EXPECT_EQ(board.alphaAt(meter), 0);
    int meterUnderPanel = 0;
    charge.forEachDrawn([&](Vec p) { meterUnderPanel += board.alphaAt(p) > 0; });
    EXPECT_EQ(meterUnderPanel, 0) << "meter pixels under the panel";
}

// Between neighbouring slots and beside each one the panel is solid: a frame, not a hole.
TEST_P(ItemBar, ThePanelIsASolidFrameBetweenAndBesideTheSlots) {
    const Placed board = panel();
    const double iconHalf = sizeOf("AssetIconOrb1").width * GetParam().packScale * layoutScale / 2;
    const double beyond = 3 * GetParam().packScale * layoutScale;
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        if (i + 1 < slots.size())
            EXPECT_EQ(board.alphaAt({slots[i].x, (slots[i].y + slots[i + 1].y) / 2}), 255);
        for (double side : {-1.0, 1.0})
            EXPECT_EQ(board.alphaAt({slots[i].x + side * (iconHalf + beyond), slots[i].y}), 255);
    }
    // Above the first slot, where the coin counter sits.
    EXPECT_EQ(board.alphaAt({slots[0].x, slots[0].y - iconHalf - beyond}), 255);
}

INSTANTIATE_TEST_SUITE_P(Screens, ItemBar, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

// The result parchment is a top piece, rows of tiles and a bottom piece of one width, stacked
// edge to edge: where a piece meets a row its sides must be where the row's are, or the scroll's
// edge shows a notch.
TEST(ResultParchment, ThePiecesSidesLineUpWithTheRowsWhereTheyMeet) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const arttest::Drawing tile = arttest::draw("hud", "ParchmentTile1", 0, 320, 60, scale);
        auto sides = [](const arttest::Drawing& d, int y) {
            int lo = -1, hi = -1;
            for (int x = 0; x < d.width; ++x)
                if (d.alpha(x, y) > 128) {
                    hi = x;
                    if (lo < 0)
                        lo = x;
                }
            return std::pair{lo, hi};
        };
        const auto row = sides(tile, 0);
        ASSERT_EQ(row, sides(tile, tile.height - 1));
        // The stretch between the roll and the edge that joins the rows: the last rows of the top
        // piece, the first rows of the bottom piece.
        const arttest::Drawing top = arttest::draw("hud", "ParchmentTop1", 0, 320, 40, scale);
        const arttest::Drawing bottom = arttest::draw("hud", "ParchmentBottom1", 0, 320, 40, scale);
        auto firstMismatch = [&](const arttest::Drawing& d, int from, int to) {
            for (int y = from; y < to; ++y)
                if (sides(d, y) != row)
                    return y;
            return -1;
        };
        EXPECT_EQ(firstMismatch(top, top.height * 7 / 10, top.height), -1) << "top piece row";
        EXPECT_EQ(firstMismatch(bottom, 0, bottom.height * 3 / 10), -1) << "bottom piece row";
    }
}

} // namespace
