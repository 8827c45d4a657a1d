// Location backgrounds. Drawing happens in world coordinates (x right, y down, the quadrants'
// own units) through the inverse of the background sprite's placement, so the diamonds land on
// the tile centres the game computes; nothing here restates the geometry.
#include "MapArt.h"

#include "definitions/Database.h"
#include "definitions/QuadrantDef.h"
#include "framework/ConstantsApp.h"
#include "framework/TGCloud.h"
#include "framework/TGCloudKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace assetpack {
namespace {

struct Scheme {
    Colour ground, groundDetail, laneA, laneB, entry, last, inset, pad, padEdge, grout;
};

// Per location sheet l1 … l5: the barn's field, the superstore's floor, the late-night car park,
// the arcade's carpet, the echoing hall's flagstones.
constexpr std::array<Scheme, 5> kSchemes = {{
    {{96, 146, 62},
     {70, 118, 44},
     {164, 122, 78},
     {146, 106, 66},
     {104, 74, 46},
     {150, 150, 140},
     {214, 186, 130},
     {170, 150, 120},
     {110, 90, 70},
     {72, 52, 34}},
    {{214, 196, 150},
     {190, 170, 124},
     {236, 160, 70},
     {218, 140, 56},
     {150, 92, 40},
     {200, 200, 205},
     {255, 226, 160},
     {190, 60, 50},
     {120, 36, 30},
     {110, 70, 30}},
    {{40, 48, 74},
     {58, 68, 100},
     {92, 112, 150},
     {78, 96, 132},
     {46, 56, 84},
     {200, 190, 110},
     {150, 176, 220},
     {70, 80, 110},
     {230, 210, 120},
     {24, 28, 44}},
    {{58, 30, 78},
     {96, 44, 120},
     {150, 84, 160},
     {128, 68, 142},
     {80, 30, 90},
     {70, 210, 220},
     {240, 150, 240},
     {40, 20, 56},
     {90, 230, 240},
     {30, 12, 40}},
    {{96, 120, 118},
     {78, 100, 98},
     {120, 168, 166},
     {104, 150, 148},
     {60, 86, 86},
     {210, 200, 170},
     {176, 220, 214},
     {140, 150, 140},
     {70, 80, 74},
     {40, 58, 58}},
}};

struct Geometry {
    double scale = 1, mod = 1;
    Point stage{};            // the stage centre
    Point centres[4][5][9]{}; // by quadrant, lane, tile
    Point laneStep[4]{}, tileStep[4]{};
};

// The geometry the game has in this configuration: the same screen set-up the host makes, and the
// scale modifier the registry would choose for it.
Geometry geometryFor(const Configuration& c) {
    const float mod = useConfiguration(c);

    Geometry g;
    g.scale = ConstantsApp::scaleConstant();
    g.mod = mod;
    g.stage = {ConstantsApp::_screenCenterStage.x, ConstantsApp::_screenCenterStage.y};
    for (int q = 0; q < QUADRANT_COUNT; ++q) {
        auto def = engine::make<QuadrantDef>(q);
        g.laneStep[q] = {def->laneSpacing().end.x, def->laneSpacing().end.y};
        g.tileStep[q] = {def->tileSpacing().end.x, def->tileSpacing().end.y};
        for (int lane = 0; lane < QuadrantDef::lanesTotal(); ++lane)
            for (int tile = 0; tile < QuadrantDef::tilesTotal(); ++tile) {
                const TGPoint p = def->getTileWithLaneAndIndex(lane, tile)->position();
                g.centres[q][lane][tile] = {p.x, p.y};
            }
    }
    return g;
}

Point add(Point a, Point b, double f = 1) {
    return {a.x + b.x * f, a.y + b.y * f};
}

// The tile's diamond: corners half a lane step and half a tile step from the centre.
void diamond(cairo_t* cr, Point c, Point l, Point t, double inset) {
    const double k = 0.5 * inset;
    polygon(cr, {add(add(c, l, k), t, k), add(add(c, l, -k), t, k), add(add(c, l, -k), t, -k),
                 add(add(c, l, k), t, -k)});
}

void drawGround(cairo_t* cr, const Scheme& s, int location, double left, double top, double right,
                double bottom, double unit) {
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    fillOnly(cr, s.ground);
    Scatter scatter(static_cast<uint32_t>(location + 11));
    const double w = right - left, h = bottom - top;
    const int count = static_cast<int>(w * h / (unit * unit * 180));
    for (int i = 0; i < count; ++i) {
        const double x = left + scatter.next() * w, y = top + scatter.next() * h;
        const double r = unit * scatter.between(1.5, 4);
        switch (location) {
        case 0: // grass tufts
            line(cr, x, y, x - r * 0.5, y - r, s.groundDetail, unit * 0.8);
            line(cr, x, y, x + r * 0.4, y - r * 1.1, s.groundDetail, unit * 0.8);
            break;
        case 1: // floor tile joints
            cairo_rectangle(cr, x, y, r * 3, unit * 0.6);
            fillOnly(cr, s.groundDetail, 0.7);
            break;
        case 2: // asphalt grit and the odd painted stripe
            if (i % 23 == 0) {
                cairo_rectangle(cr, x, y, unit * 1.2, r * 5);
                fillOnly(cr, {200, 190, 110}, 0.5);
            } else {
                ellipse(cr, x, y, r * 0.4, r * 0.3);
                fillOnly(cr, s.groundDetail);
            }
            break;
        case 3: // carpet confetti
            star(cr, x, y, r, r * 0.45, 4 + i % 3, scatter.next());
            fillOnly(cr, hsv(scatter.next() * 360, 0.6, 0.55), 0.6);
            break;
        default: // flagstone cracks
            line(cr, x, y, x + r * 2, y + r * 0.6, s.groundDetail, unit * 0.6);
            break;
        }
    }
}

// One piece of scenery of a location, standing on the ground at p, about r world units across.
void drawProp(cairo_t* cr, int location, Point p, double u, int variant) {
    ellipse(cr, p.x, p.y, 12 * u, 4 * u);
    fillOnly(cr, {0, 0, 0}, 0.25);
    switch (location) {
    case 0:
        if (variant % 3) { // a tree
            cairo_rectangle(cr, p.x - 2 * u, p.y - 14 * u, 4 * u, 14 * u);
            fillAndEdge(cr, {110, 75, 45}, u);
            ellipse(cr, p.x, p.y - 22 * u, 12 * u, 11 * u);
            fillAndEdge(cr, variant % 2 ? Colour{60, 120, 50} : Colour{80, 140, 55}, u);
        } else { // a hay bale
            roundRect(cr, p.x - 10 * u, p.y - 10 * u, 20 * u, 10 * u, 3 * u);
            fillAndEdge(cr, {225, 190, 90}, u);
            line(cr, p.x - 4 * u, p.y - 10 * u, p.x - 4 * u, p.y, {180, 140, 60}, u);
            line(cr, p.x + 4 * u, p.y - 10 * u, p.x + 4 * u, p.y, {180, 140, 60}, u);
        }
        break;
    case 1: // a stack of crates
        for (int i = 0; i < 1 + variant % 3; ++i) {
            cairo_rectangle(cr, p.x - 9 * u + (i % 2) * 3 * u, p.y - 10 * u * (i + 1), 18 * u, 10 * u);
            fillAndEdge(cr, hsv(30 + 40 * ((variant + i) % 4), 0.5, 0.85), u);
        }
        break;
    case 2:
        if (variant % 2) { // a lamp post and its pool of light
            ellipse(cr, p.x, p.y, 20 * u, 7 * u);
            fillOnly(cr, {250, 230, 140}, 0.18);
            line(cr, p.x, p.y, p.x, p.y - 30 * u, {60, 60, 70}, 2 * u);
            ellipse(cr, p.x, p.y - 31 * u, 4 * u, 3 * u);
            fillOnly(cr, {255, 240, 170});
        } else { // a parked car
            roundRect(cr, p.x - 14 * u, p.y - 9 * u, 28 * u, 8 * u, 3 * u);
            fillAndEdge(cr, hsv(200 + 60 * (variant % 3), 0.5, 0.6), u);
            roundRect(cr, p.x - 8 * u, p.y - 14 * u, 16 * u, 6 * u, 2 * u);
            fillAndEdge(cr, {140, 170, 210}, u);
        }
        break;
    case 3: // an arcade cabinet
        polygon(cr, {{p.x - 7 * u, p.y},
                     {p.x - 8 * u, p.y - 26 * u},
                     {p.x + 8 * u, p.y - 26 * u},
                     {p.x + 7 * u, p.y}});
        fillAndEdge(cr, hsv(270 + 40 * (variant % 3), 0.6, 0.6), u);
        cairo_rectangle(cr, p.x - 5 * u, p.y - 23 * u, 10 * u, 8 * u);
        fillOnly(cr, variant % 2 ? Colour{90, 240, 250} : Colour{250, 120, 220});
        break;
    default: // a stone column
        cairo_rectangle(cr, p.x - 5 * u, p.y - 30 * u, 10 * u, 30 * u);
        fillAndEdge(cr, {190, 200, 195}, u);
        cairo_rectangle(cr, p.x - 7 * u, p.y - 33 * u, 14 * u, 4 * u);
        fillAndEdge(cr, {170, 180, 175}, u);
        break;
    }
}

// Scenery in the ground left between the quadrants, kept clear of every tile, burrow and the
// building's place, so that nothing covers where the game puts things.
void drawProps(cairo_t* cr, int location, const Geometry& g, Point home, double left, double top,
               double right, double bottom, double unit) {
    Scatter scatter(static_cast<uint32_t>(location * 7 + 3));
    const double clearTile = 54 * unit, clearSelf = 40 * unit;
    std::vector<Point> placed;
    for (int attempt = 0; attempt < 600 && placed.size() < 26; ++attempt) {
        const Point p{scatter.between(left + 20 * unit, right - 20 * unit),
                      scatter.between(top + 40 * unit, bottom - 10 * unit)};
        bool clear = std::hypot(p.x - home.x, p.y - home.y) > 110 * unit;
        for (const Point& other : placed)
            clear = clear && std::hypot(p.x - other.x, p.y - other.y) > clearSelf;
        for (int q = 0; q < QUADRANT_COUNT && clear; ++q)
            for (int lane = 0; lane < 5 && clear; ++lane) {
                const Point mouth = add(g.centres[q][lane][0], g.tileStep[q], -0.95);
                clear = std::hypot(p.x - mouth.x, p.y - mouth.y) > 48 * unit;
                for (int tile = 0; tile < 9 && clear; ++tile) {
                    const Point c = g.centres[q][lane][tile];
                    // Props stand up from p: keep their whole height clear too.
                    clear = std::hypot(p.x - c.x, p.y - c.y) > clearTile &&
                            std::hypot(p.x - c.x, p.y - 45 * unit - c.y) > clearTile;
                }
            }
        if (clear)
            placed.push_back(p);
    }
    // Farther up first, so that nearer props stand in front.
    std::sort(placed.begin(), placed.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
    for (size_t i = 0; i < placed.size(); ++i)
        drawProp(cr, location, placed[i], 1.6 * unit, static_cast<int>(i));
}

} // namespace

float useConfiguration(const Configuration& c) {
    TGCloud* cloud = TGCloud::instance();
    cloud->setNumber(CloudKey::WIDTH_ORI, static_cast<float>(c.screenWidth));
    cloud->setNumber(CloudKey::HEIGHT_ORI, static_cast<float>(c.screenHeight));
    ConstantsApp::setGraphicsType(c.graphicsType, c.screenWidth, c.screenHeight);
    ConstantsApp::_makeScreenSize({static_cast<float>(c.screenWidth), static_cast<float>(c.screenHeight)});
    const float mod = Database::scaleModForScreenWidth(static_cast<float>(c.screenWidth));
    cloud->setNumber(CloudKey::NUMBER_GAME_SCALE_MOD, mod);
    return mod;
}

void drawMapBackground(cairo_t* cr, const Sheet& sheet, const Configuration& configuration, int width,
                       int height) {
    const int location = std::clamp(sheet.folder.size() > 1 ? sheet.folder[1] - '1' : 0, 0, 4);
    const Scheme& s = kSchemes[static_cast<size_t>(location)];
    const Geometry g = geometryFor(configuration);
    // The background sprite: anchored at its middle, at the stage centre moved down 25 × scale,
    // scaled 1.3 × the modifier. One sheet pixel is `k` world units.
    const double k = 1.3 * g.mod;
    const Point placed{g.stage.x, g.stage.y + 25 * g.scale};

    cairo_save(cr);
    cairo_translate(cr, width / 2.0, height / 2.0);
    cairo_scale(cr, 1 / k, 1 / k);
    cairo_translate(cr, -placed.x, -placed.y);
    const double unit = g.scale * g.mod; // one design unit in world units
    const double left = placed.x - width / 2.0 * k, top = placed.y - height / 2.0 * k;
    drawGround(cr, s, location, left, top, left + width * k, top + height * k, unit);

    // The building's place at the stage centre (20 × scale higher at the night location, where
    // the building stands higher).
    const Point home{g.stage.x, g.stage.y - (location == 2 ? 20 * g.scale : 0)};
    ellipse(cr, home.x, home.y + 6 * unit, 74 * unit, 44 * unit);
    fillOnly(cr, shade(s.ground, 0.8), 0.6);
    ellipse(cr, home.x, home.y, 66 * unit, 38 * unit);
    fillAndEdge(cr, s.pad, 3 * unit);
    for (int ring = 1; ring <= 2; ++ring) {
        ellipse(cr, home.x, home.y, 66 * unit * ring / 3, 38 * unit * ring / 3);
        strokeOnly(cr, s.padEdge, 1.5 * unit, 0.7);
    }

    drawProps(cr, location, g, home, left, top, left + width * k, top + height * k, unit);

    for (int q = 0; q < QUADRANT_COUNT; ++q) {
        const Point l = g.laneStep[q], t = g.tileStep[q];
        // The quadrant's plot under its tiles, a little larger, so the grid reads as one field.
        const Point first = g.centres[q][0][0], last = g.centres[q][4][8];
        const Point middle{(first.x + last.x) / 2, (first.y + last.y) / 2};
        diamond(cr, middle, {l.x * 5.3, l.y * 5.3}, {t.x * 9.3, t.y * 9.3}, 1);
        fillOnly(cr, s.grout, 0.55);
        for (int lane = 0; lane < QuadrantDef::lanesTotal(); ++lane) {
            // Where the creatures come in: a dark burrow before tile 0.
            const Point mouth = add(g.centres[q][lane][0], t, -0.95);
            ellipse(cr, mouth.x, mouth.y, 16 * unit, 9 * unit);
            fillOnly(cr, shade(s.entry, 0.5), 0.85);
            for (int tile = 0; tile < QuadrantDef::tilesTotal(); ++tile) {
                const Point c = g.centres[q][lane][tile];
                const Colour laneColour = lane % 2 ? s.laneB : s.laneA;
                const bool buildable = tile >= 2 && tile <= 7;
                const Colour fill = tile <= 1   ? mix(laneColour, s.entry, tile == 0 ? 0.75 : 0.45)
                                    : tile == 8 ? mix(laneColour, s.last, 0.7)
                                                : laneColour;
                // Flat fill with a grout edge; the sampled middle of every tile stays one colour.
                diamond(cr, c, l, t, 1);
                setColour(cr, fill);
                cairo_fill_preserve(cr);
                setColour(cr, s.grout);
                cairo_set_line_width(cr, 2.5 * k * g.scale);
                cairo_stroke(cr);
                if (buildable) {
                    // Where an item can stand: an inset frame near the edges.
                    diamond(cr, c, l, t, 0.76);
                    strokeOnly(cr, s.inset, 1.6 * k * g.scale);
                } else if (tile == 0) {
                    // A chevron along the walking direction, off the middle.
                    const double tl = std::hypot(t.x, t.y);
                    const Point f{t.x / tl, t.y / tl}, side{-f.y, f.x};
                    const Point tip = add(c, t, 0.45);
                    const double a = 6 * unit;
                    cairo_move_to(cr, tip.x - f.x * a + side.x * a, tip.y - f.y * a + side.y * a);
                    cairo_line_to(cr, tip.x, tip.y);
                    cairo_line_to(cr, tip.x - f.x * a - side.x * a, tip.y - f.y * a - side.y * a);
                    strokeOnly(cr, shade(s.inset, 0.8), 2 * unit, 0.8);
                }
            }
        }
    }
    cairo_restore(cr);
}

} // namespace assetpack
