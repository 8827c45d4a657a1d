// Pictures for ids that no painter knows by name (an id another change appends to the manifest):
// they are still drawn as what their sheet and name suggest, and their frames still move.
#include "ArtDrawing.h"

#include <gtest/gtest.h>

namespace {

using namespace assetpack;

using arttest::draw;
using arttest::Drawing;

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
