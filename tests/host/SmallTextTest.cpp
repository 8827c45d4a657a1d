// Text at the small scales the layout uses, drawn offscreen from the real pack font the way the
// game draws it: the letters must keep their shapes (each one piece, its counters open), which a
// 40-pixel glyph page sampled at a sixth of its size does not.
#include "engine/Director.h"
#include "engine/FontRegistry.h"
#include "engine/LabelBMFont.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "engine/sdl/SdlDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// What a reader sees in a patch of the screen: the pieces of ink and the holes they close.
struct Shapes {
    int pieces = 0;
    int holes = 0;
};

class SmallText : public ::testing::Test {
protected:
    void SetUp() override {
        display = SdlDisplay::createOffscreen(kWidth, kHeight);
        ASSERT_TRUE(display);
        Director& director = Director::instance();
        director.setFrameSize({kWidth, kHeight});
        director.setDesignResolution(kWidth, kHeight);
        director.textureCache().setAssetRoot(std::string(FENCELINE_BINARY_DIR) + "/assets");
        director.setRenderer(&display->renderer());
        FontRegistry::instance().clearCache();
    }
    void TearDown() override {
        Director::instance().setRenderer(nullptr);
        Director::instance().purge();
        FontRegistry::instance().clearCache();
    }

    // Draws white text on black with its bottom-left corner at a fractional point, as laid-out
    // labels land, and reads the shapes in its box (plus a pixel around it).
    Shapes draw(const std::string& text, float scale) {
        Ref<Scene> scene = Scene::create();
        Ref<LabelBMFont> label = LabelBMFont::create(text, "fonts/hmITC.fnt");
        label->setAnchorPoint({0, 0});
        label->setPosition({20.3f, 100.6f});
        label->setScale(scale);
        scene->addChild(label);
        Director::instance().runWithScene(scene);
        Director::instance().mainLoop();
        const std::vector<uint8_t> pixels = display->readPixels();
        const Rect box = label->boundingBox();
        const int left = static_cast<int>(box.minX()) - 1, right = static_cast<int>(box.maxX()) + 2;
        const int top = kHeight - static_cast<int>(box.maxY()) - 2,
                  bottom = kHeight - static_cast<int>(box.minY()) + 1;
        const int w = right - left, h = bottom - top;
        std::vector<int> ink(static_cast<size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ink[static_cast<size_t>(y * w + x)] =
                    pixels[(static_cast<size_t>(top + y) * kWidth + left + x) * 4] >= 128;
        return shapes(ink, w, h);
    }

    // Ink pieces are 8-connected; holes are 4-connected patches of background that do not reach
    // the patch's edge.
    static Shapes shapes(const std::vector<int>& ink, int w, int h) {
        Shapes found;
        std::vector<int> seen(ink.size(), 0);
        std::vector<int> stack;
        for (int start = 0; start < w * h; ++start) {
            if (seen[static_cast<size_t>(start)])
                continue;
            const int kind = ink[static_cast<size_t>(start)];
            bool edge = false;
            stack.assign(1, start);
            seen[static_cast<size_t>(start)] = 1;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                const int x = at % w, y = at / w;
                edge = edge || x == 0 || y == 0 || x == w - 1 || y == h - 1;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((dx == 0 && dy == 0) || (!kind && dx != 0 && dy != 0))
                            continue;
                        const int nx = x + dx, ny = y + dy;
                        const int next = ny * w + nx;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(next)] ||
                            ink[static_cast<size_t>(next)] != kind)
                            continue;
                        seen[static_cast<size_t>(next)] = 1;
                        stack.push_back(next);
                    }
            }
            if (kind)
                ++found.pieces;
            else if (!edge)
                ++found.holes;
        }
        return found;
    }

    std::unique_ptr<SdlDisplay> display;
};

} // namespace

// The HUD score and the perk descriptions are drawn at 0.15 (an em of 6 pixels at 480 x 320), the
// about screen's links at 0.2, the dialog at 0.25, headings up to 0.5. Letters with one counter,
// set apart, read as ink where they are at least half lit: each must stay one piece around one
// hole. (Drawn from the 40-pixel page alone, 0.18, 0.25 and 0.26 break letters apart or close them.)
TEST_F(SmallText, LettersKeepTheirShapesAtTheLayoutsSmallScales) {
    const std::string letters = "0 6 9 o d b p q D O P";
    const int count = 11;
    for (float scale : {0.15f, 0.18f, 0.2f, 0.25f, 0.26f, 0.28f, 0.3f, 0.4f, 0.5f}) {
        const Shapes seen = draw(letters, scale);
        EXPECT_EQ(seen.pieces, count) << scale;
        EXPECT_EQ(seen.holes, count) << scale;
    }
}
