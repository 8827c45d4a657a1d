// The location backgrounds of the pack against the level geometry: every tile centre the
// definitions give, carried through the background sprite's placement (centred on the stage centre
// moved down 25 × scale, scaled 1.3 × the scale modifier), must be the middle of a diamond drawn in
// the picture, in both screen configurations the pack is made for.
#include "HostScreen.h"

#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "engine/Image.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kImages = fs::path(FENCELINE_BINARY_DIR) / "assets" / "images";

struct Screen {
    int graphicsType;
    float width, height;
    const char* picture; // the background's file for this configuration
};
constexpr std::array<Screen, 2> kScreens = {{{2, 480, 320, "bg_1x.png"}, {3, 1280, 720, "bg_ipad.png"}}};
constexpr std::array<const char*, 5> kLocations = {"l1", "l2", "l3", "l4", "l5"};

struct Rgb {
    int r = 0, g = 0, b = 0;
    int luma() const { return (r * 299 + g * 587 + b * 114) / 1000; }
    bool near(const Rgb& o, int tolerance = 3) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
               std::abs(b - o.b) <= tolerance;
    }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

struct Vec {
    double x, y;
};

// The map as the game builds it for a screen: set up as the host sets it up, with the scale
// modifier the registry picks for that width.
class MapGeometry {
public:
    explicit MapGeometry(const Screen& screen)
        : _screen(screen.graphicsType, screen.width, screen.height), mod(_screen.mod) {
        scale = ConstantsApp::scaleConstant();
        stage = {ConstantsApp::_screenCenterStage.x, ConstantsApp::_screenCenterStage.y};
        for (int q = 0; q < QUADRANT_COUNT; ++q)
            quadrants[static_cast<size_t>(q)] = engine::make<QuadrantDef>(q);
    }

    // A world point as a pixel of the background picture (width × height pixels).
    Vec toPicture(Vec world, const engine::Image& picture) const {
        const double k = 1.3 * mod;
        const Vec placed{stage.x, stage.y + 25 * scale};
        return {picture.width / 2.0 + (world.x - placed.x) / k,
                picture.height / 2.0 + (world.y - placed.y) / k};
    }

    Vec centre(int q, int lane, int tile) const {
        const TGPoint p = quadrants[static_cast<size_t>(q)]->getTileWithLaneAndIndex(lane, tile)->position();
        return {p.x, p.y};
    }
    Vec laneStep(int q) const {
        const TGLine& l = quadrants[static_cast<size_t>(q)]->laneSpacing();
        return {l.end.x, l.end.y};
    }
    Vec tileStep(int q) const {
        const TGLine& t = quadrants[static_cast<size_t>(q)]->tileSpacing();
        return {t.end.x, t.end.y};
    }

private:
    HostScreen _screen;

public:
    float mod = 1, scale = 1;
    Vec stage{};
    std::array<engine::Ref<QuadrantDef>, QUADRANT_COUNT> quadrants;
};

Rgb pixel(const engine::Image& image, Vec p) {
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return {-1000, -1000, -1000};
    const uint8_t* px = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + x) * 4];
    return {px[0], px[1], px[2]};
}

// The darkest pixel within one pixel of p: an edge line may fall between pixel centres.
Rgb darkestAround(const engine::Image& image, Vec p) {
    Rgb best{255, 255, 255};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const Rgb c = pixel(image, {p.x + dx, p.y + dy});
            if (c.r >= 0 && c.luma() < best.luma())
                best = c;
        }
    return best;
}

Vec at(Vec c, Vec a, double fa, Vec b, double fb) {
    return {c.x + a.x * fa + b.x * fb, c.y + a.y * fa + b.y * fb};
}

// Where the tile at c (with picture steps l and t) is drawn as a flat diamond centred there: the same
// colour a third of the way to each corner, and a dark edge line where its four edges cross the
// half-steps to the neighbouring tiles. A diamond shifted, turned or sized wrong by a couple of
// pixels fails one of the eight samples. Returns what is wrong, or "".
std::string diamondFault(const engine::Image& picture, Vec c, Vec l, Vec t) {
    const Rgb fill = pixel(picture, c);
    if (fill.r < 0)
        return "the centre is outside the picture";
    std::ostringstream fault;
    for (auto [fl, ft] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
        const Rgb inside = pixel(picture, at(c, l, 0.15 * fl, t, 0.15 * ft));
        if (!inside.near(fill))
            fault << "towards corner " << fl << "," << ft << " " << inside << " is not the middle's " << fill
                  << "; ";
    }
    for (auto [fl, ft] : {std::pair{0.5, 0.0}, {-0.5, 0.0}, {0.0, 0.5}, {0.0, -0.5}})
        if (darkestAround(picture, at(c, l, fl, t, ft)).luma() >= fill.luma() - 30)
            fault << "no edge line half a step away along " << fl << "," << ft << "; ";
    return fault.str();
}

class MapBackground : public ::testing::TestWithParam<size_t> {};

// Near the building the last tiles of an upper and a lower quadrant overlap (their centres lie
// closer than a tile's height); there the diamond drawn on top may hide the other's middle, so a
// tile passes when it, or the other quadrant's tile whose diamond holds its centre, is intact.
TEST_P(MapBackground, EveryTileCentreIsTheMiddleOfADrawnDiamond) {
    const Screen& screen = kScreens[GetParam()];
    const MapGeometry map(screen);
    for (const char* location : kLocations) {
        engine::Image picture;
        ASSERT_TRUE(engine::loadPng((kImages / location / screen.picture).string(), picture)) << location;
        // The lane and tile steps as picture vectors.
        const Vec origin = map.toPicture({0, 0}, picture);
        auto steps = [&](int q) {
            const Vec l = map.toPicture(map.laneStep(q), picture),
                      t = map.toPicture(map.tileStep(q), picture);
            return std::pair{Vec{l.x - origin.x, l.y - origin.y}, Vec{t.x - origin.x, t.y - origin.y}};
        };
        size_t shared = 0;
        for (int q = 0; q < QUADRANT_COUNT; ++q) {
            const auto [l, t] = steps(q);
            for (int lane = 0; lane < QuadrantDef::lanesTotal(); ++lane)
                for (int tile = 0; tile < QuadrantDef::tilesTotal(); ++tile) {
                    SCOPED_TRACE(::testing::Message() << location << " " << screen.picture << " quadrant "
                                                      << q << " lane " << lane << " tile " << tile);
                    const Vec c = map.toPicture(map.centre(q, lane, tile), picture);
                    const std::string fault = diamondFault(picture, c, l, t);
                    if (fault.empty())
                        continue;
                    // Another quadrant's tile whose diamond holds this centre, if it is intact.
                    bool coveredByIntact = false;
                    for (int q2 = 0; q2 < QUADRANT_COUNT && !coveredByIntact; ++q2) {
                        if (q2 == q)
                            continue;
                        const auto [l2, t2] = steps(q2);
                        const double det = l2.x * t2.y - l2.y * t2.x;
                        for (int lane2 = 0; lane2 < QuadrantDef::lanesTotal(); ++lane2)
                            for (int tile2 = 0; tile2 < QuadrantDef::tilesTotal(); ++tile2) {
                                const Vec c2 = map.toPicture(map.centre(q2, lane2, tile2), picture);
                                const double dx = c.x - c2.x, dy = c.y - c2.y;
                                const double u = (dx * t2.y - dy * t2.x) / det,
                                             v = (l2.x * dy - l2.y * dx) / det;
                                if (std::fabs(u) < 0.5 && std::fabs(v) < 0.5 &&
                                    diamondFault(picture, c2, l2, t2).empty())
                                    coveredByIntact = true;
                            }
                    }
                    shared += coveredByIntact ? 1 : 0;
                    EXPECT_TRUE(coveredByIntact) << fault;
                }
        }
        // Only the last tiles of lane 0 meet that way, one of each pair.
        EXPECT_LE(shared, 2u) << location;
    }
}

// Lanes alternate in shade; the buildable tiles 2–7 look alike, and the entry tiles and the last
// tile look different from them.
TEST_P(MapBackground, LanesAlternateAndBuildableTilesStandApart) {
    const Screen& screen = kScreens[GetParam()];
    const MapGeometry map(screen);
    for (const char* location : kLocations) {
        engine::Image picture;
        ASSERT_TRUE(engine::loadPng((kImages / location / screen.picture).string(), picture)) << location;
        // The lower quadrants, drawn over the upper ones where their last tiles meet.
        for (int q : {2, 3}) {
            auto fill = [&](int lane, int tile) {
                return pixel(picture, map.toPicture(map.centre(q, lane, tile), picture));
            };
            SCOPED_TRACE(::testing::Message() << location << " " << screen.picture << " quadrant " << q);
            for (int lane = 0; lane + 1 < QuadrantDef::lanesTotal(); ++lane) {
                EXPECT_FALSE(fill(lane, 4).near(fill(lane + 1, 4), 6))
                    << "lanes " << lane << " and " << lane + 1;
                if (lane + 2 < QuadrantDef::lanesTotal())
                    EXPECT_TRUE(fill(lane, 4).near(fill(lane + 2, 4)))
                        << "lanes " << lane << " and " << lane + 2;
            }
            for (int lane = 0; lane < QuadrantDef::lanesTotal(); ++lane) {
                for (int tile = 2; tile <= 7; ++tile)
                    EXPECT_TRUE(fill(lane, tile).near(fill(lane, 2))) << "lane " << lane << " tile " << tile;
                for (int tile : {0, 1, 8})
                    EXPECT_FALSE(fill(lane, tile).near(fill(lane, 2), 6))
                        << "lane " << lane << " tile " << tile;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MapBackground, ::testing::Values(size_t{0}, size_t{1}),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return info.param == 0 ? std::string("Phone480x320")
                                                    : std::string("Tablet1280x720");
                         });

} // namespace
