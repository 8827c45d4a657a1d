// The item bar as a player sees it: the battle HUD lays its panel over the slot icons, so a
// screenshot of a battle with items in some slots must show those items where the slots are, not
// the panel's wood, and must tell a filled slot from an empty one.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testfiles::Rgba;

// The HUD's slot centres at the two screen set-ups (item-bar origin and spacing: 29, 75 and 45
// layout units at scale 1; 26, 75 and 45 at scale 2), and the panel's wood.
struct Screen {
    const char* size;
    int width, height;
    int slotX, firstSlotY, slotStep, scale;
};
constexpr std::array<Screen, 2> kScreens = {
    {{"480x320", 480, 320, 29, 75, 45, 1}, {"1280x720", 1280, 720, 52, 150, 90, 2}}};
constexpr Rgba kWood{130, 90, 55, 255};

struct Shot {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool near(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The mean colour of the square of side 2 × half + 1 around a point.
std::array<double, 3> meanAround(const Shot& shot, int cx, int cy, int half) {
    std::array<double, 3> sum{};
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x, ++n) {
            sum[0] += shot.at(x, y).r;
            sum[1] += shot.at(x, y).g;
            sum[2] += shot.at(x, y).b;
        }
    for (double& c : sum)
        c /= n;
    return sum;
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

} // namespace

// The night location's story battle on a fresh player: its first three items (fence, orb,
// cushion) fill slots 0–2, slots 3 and 4 stay empty; the intro is on the screen, the HUD built.
TEST(ItemBarShot, TheSlotIconsShowThroughThePanelAtBothSizes) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.size);
        testfiles::TemporaryFolder folder("item-bar-shot");
        const std::string shot = (folder.path() / "battle.png").string();
        std::string output, errors;
        ASSERT_EQ(testfiles::runFenceline(std::string("--offscreen --battle 8 --frames 60 --size ") +
                                              screen.size + " --screenshot " + shot + " --data " +
                                              folder.path().string(),
                                          &output, &errors),
                  0)
            << errors;
        Shot s;
        ASSERT_TRUE(testfiles::readPng(shot, s.width, s.height, s.pixels));
        ASSERT_EQ(s.width, screen.width);

        const int half = 8 * screen.scale; // well inside the 40-unit icon
        std::array<std::array<double, 3>, 5> centres{};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("slot " + std::to_string(i));
            const int cx = screen.slotX, cy = screen.firstSlotY + i * screen.slotStep;
            int wood = 0;
            for (int y = cy - half; y <= cy + half; ++y)
                for (int x = cx - half; x <= cx + half; ++x)
                    wood += near(s.at(x, y), kWood, 6);
            EXPECT_EQ(wood, 0) << "the panel's wood over the slot";
            centres[static_cast<size_t>(i)] = meanAround(s, cx, cy, half);
        }
        // Each filled slot looks unlike both empty ones (which show the map behind the bar).
        for (size_t filled : {0u, 1u, 2u})
            for (size_t empty : {3u, 4u})
                EXPECT_GT(distance(centres[filled], centres[empty]), 30)
                    << "slot " << filled << " looks like empty slot " << empty;
    }
}
