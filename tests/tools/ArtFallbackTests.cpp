// Pictures for ids that no painter knows by name (an id another change appends to the manifest):
// they are still drawn as what their sheet and name suggest, and their frames still move.
#include "Art.h"
#include "Canvas.h"
#include "Painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace assetpack;

struct Drawing {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    int opaque() const {
        int n = 0;
        for (size_t i = 3; i < rgba.size(); i += 4)
            n += rgba[i] > 128 ? 1 : 0;
        return n;
    }
    int widthCovered() const {
        int lo = width, hi = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (alpha(x, y) > 8) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return hi < lo ? 0 : hi - lo + 1;
    }
    // How opaque the drawn part is, on average.
    double meanAlphaOfDrawn() const {
        long sum = 0, drawn = 0;
        for (size_t i = 3; i < rgba.size(); i += 4)
            if (rgba[i] > 8) {
                sum += rgba[i];
                ++drawn;
            }
        return drawn ? static_cast<double>(sum) / static_cast<double>(drawn) : 0;
    }
};

Drawing draw(std::string_view group, std::string_view name, int frame, int w, int h) {
    const std::string id = "Asset" + std::string(name) + (frame ? std::to_string(frame) : "");
    Surface surface(w, h);
    drawArt(surface.cr(), {id, name, group, frame, double(w), double(h), {120, 170, 70}});
    Canvas canvas(w, h);
    surface.copyTo(canvas);
    return {w, h, canvas.image().rgba};
}

TEST(ArtFallback, AnUnknownCreatureOnTheGameSheetIsAFigureThatWalks) {
    const Drawing a = draw("game", "MonsterNewcomer", 1, 48, 48),
                  b = draw("game", "MonsterNewcomer", 2, 48, 48);
    EXPECT_GT(a.opaque(), 48 * 48 / 10) << "too little drawn to be seen";
    for (auto [x, y] : {std::pair{0, 0}, {47, 0}, {0, 47}, {47, 47}})
        EXPECT_EQ(a.alpha(x, y), 0) << "a silhouette, not a box: corner " << x << "," << y;
    EXPECT_NE(a.rgba, b.rgba) << "its frames do not move";
}

TEST(ArtFallback, AnUnknownEffectIsAPuffThatGrowsAndFades) {
    const Drawing first = draw("effects", "EffectSparkBurst", 1, 48, 48);
    const Drawing last = draw("effects", "EffectSparkBurst", 8, 48, 48);
    EXPECT_GT(last.widthCovered(), first.widthCovered() * 3 / 2) << "it does not grow";
    EXPECT_LT(last.meanAlphaOfDrawn(), first.meanAlphaOfDrawn() / 2) << "it does not fade";
}

// Interface ids: a button is round-cornered and solid in the middle; other pieces are panels.
TEST(ArtFallback, UnknownInterfacePiecesAreButtonsOrPanels) {
    struct Case {
        const char* group;
        const char* name;
        int w, h;
    };
    for (const Case& c : {Case{"hud", "UIButtonShuffle1", 60, 30}, Case{"ui", "ShopButtonGift1", 80, 30},
                          Case{"ui", "MapSignpost1", 40, 40}, Case{"hud", "UIScoreboard1", 120, 60}}) {
        SCOPED_TRACE(c.name);
        const Drawing d = draw(c.group, c.name, 0, c.w, c.h);
        EXPECT_EQ(d.alpha(c.w / 2, c.h / 2), 255);
        EXPECT_EQ(d.alpha(0, 0), 0) << "rounded corners";
        EXPECT_GT(d.opaque(), c.w * c.h / 2);
    }
}

} // namespace
