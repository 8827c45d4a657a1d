// Figures that walk: the eight creatures and the boss, the two builders, the summoned beasts of the
// items. Each is drawn facing right in a 48-unit box with its feet at the bottom; the frame runs
// of its animations give the pose (walk bob and swing, wind-up and lunge, the boss's leap).
#include "ArtKit.h"

#include <array>
#include <cmath>
#include <numbers>

namespace assetpack {
namespace {

constexpr double kPi = std::numbers::pi;

void eye(cairo_t* cr, double x, double y, double r, Colour white = {250, 250, 245}) {
    ellipse(cr, x, y, r, r * 1.1);
    fillAndEdge(cr, white, 0.6);
    ellipse(cr, x + r * 0.35, y, r * 0.5, r * 0.6);
    fillOnly(cr, {20, 20, 25});
}

// The outline comes from drawing the line twice: first dark and 1.2 wider, then the colour on top,
// which leaves 0.6 showing on each side. The painters use call order for depth: a limb drawn
// before the body goes behind it, one drawn after it lies in front.
void limb(cairo_t* cr, double x0, double y0, double x1, double y1, Colour c, double width) {
    line(cr, x0, y0, x1, y1, shade(c, 0.45), width + 1.2);
    line(cr, x0, y0, x1, y1, c, width);
}

void shadowUnder(cairo_t* cr, double rx) {
    ellipse(cr, 0, 0, rx, rx * 0.3);
    fillOnly(cr, {0, 0, 0}, 0.22);
}

// Moves the context to the figure's feet, in 48-unit coordinates.
void beginFigure(cairo_t* cr, double w, double h, const Pose& p, double box = 48) {
    // The smaller side sets the scale for both axes, so a figure is never stretched: a 96 by 64
    // picture with box 48 gives u = 64 / 48, about 1.33. A larger box makes the same drawing
    // smaller.
    const double u = std::min(w, h) / box;
    // This save stays open on return; drawCreatureArt restores it after the painter has run.
    // Painters may therefore move the context freely, but their own saves and restores must
    // balance.
    cairo_save(cr);
    // The origin becomes the point between the feet, 2 drawing units above the bottom edge.
    // Cairo's y grows downwards, so everything above the feet has a negative y in the painters.
    cairo_translate(cr, w / 2 + p.lunge * u, h - 2 * u);
    // The shadow gets its own save after the lunge but before bob, lean and squash. It follows the
    // figure sideways, yet stays flat on the ground while the figure rises or tilts.
    cairo_save(cr);
    cairo_scale(cr, u, u);
    shadowUnder(cr, 12);
    cairo_restore(cr);
    // Cairo applies the last transform to the coordinates first: the figure is squashed along its
    // own height, then leaned, then lifted. Squash and lean both work about the feet, so neither
    // moves them off the ground point.
    cairo_translate(cr, 0, p.bob * u);
    cairo_rotate(cr, p.lean);
    cairo_scale(cr, u, u * p.squash);
}

// The legs take the swing with opposite signs, so they pass each other: at swing 1 the feet are at
// x = 2 and x = -2, at swing 0 at -3 and 3. The far arm is drawn before the torso and the near arm
// after it.
void moaner(cairo_t* cr, const Pose& p) {
    const Colour skin{140, 180, 120}, shirt{120, 100, 150};
    limb(cr, -3, -14, -3 + 5 * p.swing, 0, shade(shirt, 0.7), 4);
    limb(cr, 3, -14, 3 - 5 * p.swing, 0, shade(shirt, 0.7), 4);
    // Height of the hands: reach 1 raises them from -27 to -33. The two arms then add and subtract
    // 2 * swing, so they sway against each other while walking.
    const double armY = -27 - 6 * p.reach;
    if (!p.back)
        limb(cr, 0, -26, 13 + 3 * p.reach, armY + 2 * p.swing, skin, 3.5);
    roundRect(cr, -7, -31, 14, 18, 4);
    fillAndEdge(cr, shirt, 1.2);
    // A ragged hem: the shirt ends at y = -13, and the points at -12 hang one unit below it over
    // the legs drawn earlier.
    polygon(cr, {{-7, -15}, {-4, -12}, {-1, -15}, {2, -12}, {5, -15}, {7, -13}, {7, -16}, {-7, -16}});
    fillOnly(cr, shade(shirt, 0.7));
    limb(cr, 2, -27, 15 + 3 * p.reach, armY - 2 * p.swing, skin, 3.5);
    ellipse(cr, 2, -37, 7.5, 7);
    fillAndEdge(cr, skin, 1.2);
    if (!p.back) {
        eye(cr, 4, -39, 1.8);
        eye(cr, 8, -38.5, 1.5);
        ellipse(cr, 6.5, -33.5, 2, 1 + 1.2 * p.reach);
        fillOnly(cr, {60, 30, 30});
    } else {
        ellipse(cr, 1, -39, 5, 3);
        fillOnly(cr, shade(skin, 0.8));
    }
}

void bat(cairo_t* cr, const Pose& p) {
    const Colour body{92, 76, 72}, wing{150, 122, 110};
    // Only the bat moves here, since beginFigure has already drawn the shadow on the ground. The
    // shift needs no save of its own, because the restore in drawCreatureArt undoes it.
    cairo_translate(cr, 0, -8 + 3 * p.swing); // it flies
    // Wing tips beat against the body: at swing 1 they are up at -38 while the body shift is -5,
    // at swing -1 they are down at -10 and the body is lifted to -11. Reach raises the tips by up
    // to 8 more when it is 1.
    const double tip = -24 - 14 * p.swing - 8 * p.reach;
    for (int side : {-1, 1}) {
        cairo_move_to(cr, side * 3, -22);
        cairo_line_to(cr, side * 22, tip);
        cairo_line_to(cr, side * 19, tip + 8);
        cairo_line_to(cr, side * 14, tip + 5);
        cairo_line_to(cr, side * 10, tip + 10);
        cairo_line_to(cr, side * 4, -16);
        cairo_close_path(cr);
        fillAndEdge(cr, side > 0 ? wing : shade(wing, 0.85), 1);
    }
    ellipse(cr, 0, -20, 7, 9);
    fillAndEdge(cr, body, 1.2);
    polygon(cr, {{-5, -27}, {-6, -34}, {-2, -28}});
    fillAndEdge(cr, body, 0.8);
    polygon(cr, {{5, -27}, {6, -34}, {2, -28}});
    fillAndEdge(cr, body, 0.8);
    if (!p.back) {
        eye(cr, -2.5, -23, 1.7, {255, 80, 80});
        eye(cr, 2.5, -23, 1.7, {255, 80, 80});
        polygon(cr, {{-2, -17}, {-1, -14.5 - 2 * p.reach}, {0, -17}});
        fillOnly(cr, {255, 255, 255});
        polygon(cr, {{0, -17}, {1, -14.5 - 2 * p.reach}, {2, -17}});
        fillOnly(cr, {255, 255, 255});
    }
}

void cooler(cairo_t* cr, const Pose& p) {
    const Colour box{70, 150, 220}, lid{235, 240, 245};
    limb(cr, -7, -8, -7 + 4 * p.swing, 0, shade(box, 0.6), 4);
    limb(cr, 7, -8, 7 - 4 * p.swing, 0, shade(box, 0.6), 4);
    roundRect(cr, -14, -30, 28, 23, 3);
    fillAndEdge(cr, box, 1.2);
    cairo_rectangle(cr, -14, -16, 28, 3);
    fillOnly(cr, shade(box, 1.3));
    if (!p.back) {
        // Teeth along the open lid.
        for (int i = 0; i < 6; ++i)
            polygon(cr, {{-12 + i * 4.4, -30}, {-10 + i * 4.4, -25 - 2 * p.reach}, {-8 + i * 4.4, -30}});
        // cairo_fill paints the whole current path in one go and then clears it, so no tooth is
        // left in the path when the lid is drawn next.
        setColour(cr, {255, 255, 255});
        cairo_fill(cr);
    }
    // The origin moves to the top left corner of the box, which becomes the hinge. The eyes are
    // drawn before the restore, so they ride on the lid.
    cairo_save(cr);
    cairo_translate(cr, -14, -30);
    // Negative angles turn anticlockwise on screen and lift the right end. The lid rests at -0.15
    // and reaches -0.6 radians, about 34 degrees, at reach 1 with no swing. The absolute value
    // makes it rattle open on both halves of a step and never dip below its rest angle because of
    // the swing.
    cairo_rotate(cr, -0.15 - 0.45 * p.reach - 0.08 * std::fabs(p.swing));
    roundRect(cr, -1, -6, 30, 6, 2);
    fillAndEdge(cr, lid, 1.2);
    if (!p.back) {
        eye(cr, 19, -3, 1.8);
        eye(cr, 25, -3, 1.8);
    }
    cairo_restore(cr);
    // Drawn after the restore, so this piece stays on the front of the box while the lid moves.
    roundRect(cr, -4, -23, 8, 3, 1.5);
    fillAndEdge(cr, lid, 0.8);
}

void thing26(cairo_t* cr, const Pose& p) {
    const Colour c{235, 125, 50};
    for (int i = 0; i < 5; ++i) {
        const double x = -12 + i * 6;
        // Each tentacle runs 1.3 radians ahead of its left neighbour, which sends a ripple along
        // the row. At phase 0.25 the first has wave 1 and the second about 0.27. One unit of phase
        // is a full cycle.
        const double wave = std::sin(2 * kPi * p.phase + i * 1.3);
        // The same curve is laid twice, 4.2 wide in the dark shade and then 3 wide in the colour,
        // which leaves a 0.6 edge on each side as limb does for straight lines. Both copies must
        // keep the same points or the edge goes uneven.
        cairo_move_to(cr, x, -10);
        cairo_curve_to(cr, x + 3 * wave, -6, x - 3 * wave, -3, x + 2 * wave + 2 * p.reach, 0);
        strokeOnly(cr, shade(c, 0.45), 4.2);
        cairo_move_to(cr, x, -10);
        cairo_curve_to(cr, x + 3 * wave, -6, x - 3 * wave, -3, x + 2 * wave + 2 * p.reach, 0);
        strokeOnly(cr, shade(c, 0.85), 3);
    }
    ellipse(cr, 0, -19, 15, 13 + 2 * p.reach);
    fillAndEdge(cr, c, 1.2);
    line(cr, 2, -31, 5, -38, shade(c, 0.5), 1.4);
    ellipse(cr, 5, -38.5, 2, 2);
    fillOnly(cr, {250, 240, 120});
    if (!p.back) {
        eye(cr, 4, -21, 5.5);
        cairo_move_to(cr, -3, -12);
        cairo_curve_to(cr, 2, -9 + 3 * p.reach, 8, -9 + 3 * p.reach, 11, -13);
        strokeOnly(cr, {90, 30, 20}, 1.4);
    } else {
        // Spots stand in for the face from behind; every second one sits 4 lower, so they run in a
        // zigzag from x = -8 to x = 7.
        for (int i = 0; i < 4; ++i) {
            ellipse(cr, -8 + i * 5, -22 + (i % 2) * 4, 1.8, 1.8);
            fillOnly(cr, shade(c, 0.7));
        }
    }
}

void yeti(cairo_t* cr, const Pose& p) {
    const Colour fur{235, 240, 250}, face{120, 160, 220};
    limb(cr, -6, -12, -6 + 4 * p.swing, 0, shade(fur, 0.8), 6);
    limb(cr, 6, -12, 6 - 4 * p.swing, 0, shade(fur, 0.8), 6);
    // This arm goes behind the fur, and the other is drawn last, over body and face. At reach 1
    // the hands rise from -14 to -24 here and to -26 in front.
    limb(cr, -12, -30, -16 - 3 * p.swing, -14 - 10 * p.reach, fur, 5);
    star(cr, 0, -26, 18, 15, 14, 0.1);
    fillAndEdge(cr, fur, 1.2);
    // The horn tips at -50 are why this figure's box in kFigures is 52: with the feet 2 above the
    // bottom, 50 units remain, just enough. A box of 48 would leave 46 and cut the tips on a
    // square picture.
    polygon(cr, {{-8, -42}, {-12, -50}, {-4, -43}});
    fillAndEdge(cr, {200, 190, 170}, 0.8);
    polygon(cr, {{8, -42}, {12, -50}, {4, -43}});
    fillAndEdge(cr, {200, 190, 170}, 0.8);
    if (!p.back) {
        ellipse(cr, 3, -30, 9, 8);
        fillAndEdge(cr, face, 0.8);
        eye(cr, 0, -33, 1.8);
        eye(cr, 6, -33, 1.8);
        ellipse(cr, 3, -27, 4, 1.2 + 2 * p.reach);
        fillOnly(cr, {40, 30, 60});
    }
    limb(cr, 12, -30, 16 + 4 * p.reach + 3 * p.swing, -14 - 12 * p.reach, fur, 5);
}

void merfolk(cairo_t* cr, const Pose& p) {
    const Colour scales{50, 160, 140}, fin{240, 170, 60};
    polygon(cr, {{-6, -16}, {-16, -22}, {-15, -10}});
    fillAndEdge(cr, fin, 0.8);
    limb(cr, -3, -13, -3 + 4 * p.swing, 0, scales, 3.5);
    limb(cr, 3, -13, 3 - 4 * p.swing, 0, scales, 3.5);
    // The foot fins repeat the 4 * swing offset of the legs above. Changing the stride in one
    // place only would detach the feet.
    polygon(cr, {{-1 + 4 * p.swing, 0}, {-7 + 4 * p.swing, 1}, {-1 + 4 * p.swing, -3}});
    fillAndEdge(cr, fin, 0.6);
    polygon(cr, {{5 - 4 * p.swing, 0}, {11 - 4 * p.swing, 1}, {5 - 4 * p.swing, -3}});
    fillAndEdge(cr, fin, 0.6);
    ellipse(cr, 0, -22, 8, 11);
    fillAndEdge(cr, scales, 1.2);
    for (int i = 0; i < 3; ++i) {
        // With y growing downwards, an arc from 0 to pi runs through the lower half of the circle,
        // which gives a scale that is open at the top.
        cairo_arc(cr, -2 + i * 3, -22 + i * 2, 2, 0, kPi);
        strokeOnly(cr, shade(scales, 1.35), 0.8);
    }
    // A spear, raised back and thrust forward.
    const double tipX = 18 + 5 * p.reach, tipY = -30 + 6 * p.reach;
    // At reach 1 the tip goes from (18, -30) to (23, -24) while the rear end drops only 4, so the
    // shaft flattens into the thrust. The head is built from tipX and tipY and stays attached.
    line(cr, 2, -22 + 4 * p.reach, tipX, tipY, {150, 110, 70}, 1.5);
    polygon(cr, {{tipX + 4, tipY - 1}, {tipX - 1, tipY - 3}, {tipX, tipY + 2}});
    fillAndEdge(cr, {200, 210, 220}, 0.6);
    ellipse(cr, 2, -36, 7, 6);
    fillAndEdge(cr, scales, 1.2);
    polygon(cr, {{-5, -39}, {-2, -46}, {2, -41}, {5, -46}, {6, -39}});
    fillAndEdge(cr, fin, 0.8);
    if (!p.back) {
        eye(cr, 6, -37, 2.3, {250, 250, 200});
        cairo_move_to(cr, 6, -32.5);
        cairo_line_to(cr, 9, -33 + p.reach);
        strokeOnly(cr, {20, 60, 50}, 1);
    }
}

void grimlurk(cairo_t* cr, const Pose& p) {
    const Colour hide{95, 60, 70}, spike{55, 30, 40};
    limb(cr, -5, -12, -7 + 5 * p.swing, 0, shade(hide, 0.8), 4.5);
    limb(cr, 5, -12, 4 - 5 * p.swing, 0, shade(hide, 0.8), 4.5);
    // The hunch is a rotation about the feet that covers spikes and body only. It carries the body
    // centre from (0, -22) to about (5.4, -21.3). Legs, claw and head use upright coordinates, and
    // the head at x = 10 is placed to meet the leaned body, so a new angle needs new head and arm
    // positions.
    cairo_save(cr);
    cairo_rotate(cr, 0.25);
    for (int i = 0; i < 4; ++i)
        polygon(cr, {{-12.0 + i * 5, -28.0 + i}, {-15.0 + i * 5, -38.0 + i}, {-8.0 + i * 5, -30.0 + i}});
    // One fill paints the four spikes together. It comes before the body, which then covers the
    // parts of them that fall within it.
    setColour(cr, spike);
    cairo_fill(cr);
    ellipse(cr, 0, -22, 13, 11);
    fillAndEdge(cr, hide, 1.2);
    cairo_restore(cr);
    const double clawX = 16 + 6 * p.reach, clawY = -16 - 10 * p.reach;
    limb(cr, 6, -24, clawX, clawY, hide, 3.5);
    for (int i = -1; i <= 1; ++i)
        line(cr, clawX, clawY, clawX + 4, clawY + i * 2.5 - 1, {230, 220, 200}, 1);
    ellipse(cr, 10, -30, 7, 6);
    fillAndEdge(cr, hide, 1.2);
    if (!p.back) {
        eye(cr, 11, -31, 1.6, {255, 220, 60});
        eye(cr, 15, -30.5, 1.3, {255, 220, 60});
        polygon(cr, {{12, -27}, {17, -26.5}, {13, -25 + p.reach}});
        fillOnly(cr, {240, 240, 230});
    }
}

void boss(cairo_t* cr, const Pose& p) {
    const Colour hide{190, 40, 70}, belly{240, 150, 120}, horn{240, 220, 180};
    // In the air the feet are drawn up from -3 to -9, leaving only short stumps of leg below the
    // body.
    const double tuck = p.motion == Motion::Air ? 6 : 0;
    // The foot line is 7.2 wide with its edge, so its round end reaches 3.6 beyond the end point.
    // From -3 that is 0.6 below the ground point, within the 2 units left there; from 0 it would
    // be cut off.
    limb(cr, -8, -12, -10, -3 - tuck, shade(hide, 0.75), 6); // the round feet stay inside the picture
    limb(cr, 8, -12, 10, -3 - tuck, shade(hide, 0.75), 6);
    // Small wings that spread in the leap.
    for (int side : {-1, 1}) {
        // Multiplying by 10.0 rather than 10 keeps the value a double: braces do not allow an int
        // variable to be narrowed to a double. At reach 1 the tips spread from 22 to 28 sideways
        // and from -40 to -46 in height.
        polygon(cr, {{side * 10.0, -30}, {side * (22 + 6 * p.reach), -40 - 6 * p.reach}, {side * 16.0, -26}});
        fillAndEdge(cr, shade(hide, 0.7), 1);
    }
    ellipse(cr, 0, -24, 15, 16);
    fillAndEdge(cr, hide, 1.4);
    if (!p.back) {
        ellipse(cr, 1, -20, 9, 10);
        fillOnly(cr, belly);
    }
    ellipse(cr, 0, -40, 10, 8);
    fillAndEdge(cr, hide, 1.4);
    polygon(cr, {{-7, -45}, {-13, -52}, {-4, -47}});
    fillAndEdge(cr, horn, 0.8);
    polygon(cr, {{7, -45}, {13, -52}, {4, -47}});
    fillAndEdge(cr, horn, 0.8);
    if (!p.back) {
        eye(cr, -3.5, -42, 2, {255, 240, 120});
        eye(cr, 3.5, -42, 2, {255, 240, 120});
        roundRect(cr, -5, -37, 10, 3 + 2 * p.reach, 1);
        fillOnly(cr, {60, 10, 20});
        for (int i = 0; i < 3; ++i)
            polygon(cr, {{-4 + i * 3.3, -37}, {-2.5 + i * 3.3, -35}, {-1 + i * 3.3, -37}});
        setColour(cr, {255, 255, 255});
        cairo_fill(cr);
    } else {
        polygon(cr, {{-4, -30}, {0, -34}, {4, -30}, {0, -18}});
        fillOnly(cr, shade(hide, 0.75));
    }
    // Both arms come last, in front of the body. At reach 1 the hands rise from -18 to -28, level
    // with the shoulders.
    limb(cr, -13, -28, -17, -18 - 10 * p.reach, hide, 4.5);
    limb(cr, 13, -28, 17, -18 - 10 * p.reach, hide, 4.5);
}

// What tells the two builders apart. The hair colour is also used for the cap when ponytail is
// false, and for the back of the head in either case.
struct BuilderLook {
    Colour outfit, shirt, hair, tool;
    bool ponytail;
};

void builder(cairo_t* cr, const Pose& p, const BuilderLook& look) {
    const Colour skin{245, 205, 165};
    const bool building = p.motion == Motion::Build;
    limb(cr, -3, -13, -3 + 4 * p.swing, 0, shade(look.outfit, 0.75), 3.5);
    limb(cr, 3, -13, 3 - 4 * p.swing, 0, shade(look.outfit, 0.75), 3.5);
    // While building, only the tool arm is drawn; the free arm, which would swing with the walk,
    // is left out.
    if (!building)
        limb(cr, -3, -24, -5 - 4 * p.swing, -15, skin, 2.6);
    roundRect(cr, -6, -27, 12, 15, 3);
    fillAndEdge(cr, look.shirt, 1);
    roundRect(cr, -5, -22, 10, 10, 2);
    fillAndEdge(cr, look.outfit, 0.8);
    // The tool arm: a hammer raised and brought down while building.
    const double a = building ? -2.2 + 2.4 * p.reach : 0.6 + 0.3 * p.swing;
    // The hand circles the shoulder (3, -24) at a distance of 9, and negative angles point
    // upwards. At reach 0, a = -2.2 puts it at about (-2.3, -31.3), up and behind; at reach 1, a =
    // 0.2 puts it at about (11.8, -22.2), in front.
    const double hx = 3 + 9 * std::cos(a), hy = -24 + 9 * std::sin(a);
    limb(cr, 3, -24, hx, hy, skin, 2.6);
    line(cr, hx, hy, hx + 6 * std::cos(a - 0.3), hy + 6 * std::sin(a - 0.3), {130, 90, 50}, 1.6);
    cairo_save(cr);
    // The same end point as the handle line above, so the hammer head sits on its tip. The
    // rotation matches the handle too, which sets the head's long side of 6 across it.
    cairo_translate(cr, hx + 6 * std::cos(a - 0.3), hy + 6 * std::sin(a - 0.3));
    cairo_rotate(cr, a - 0.3);
    cairo_rectangle(cr, -1.5, -3, 3, 6);
    fillAndEdge(cr, look.tool, 0.6);
    cairo_restore(cr);
    // The head is painted after the tool arm, so it covers the raised hand, which lies within its
    // circle at the start of the blow.
    ellipse(cr, 0.5, -33, 6.5, 6.5);
    fillAndEdge(cr, skin, 1);
    if (look.ponytail) {
        ellipse(cr, -6, -33 + p.swing, 3, 5);
        fillAndEdge(cr, look.hair, 0.8);
        cairo_arc(cr, 0.5, -34, 6.6, kPi * 1.0, kPi * 2.0);
        fillAndEdge(cr, look.hair, 0.8);
    } else {
        // A cap with its peak forward.
        cairo_arc(cr, 0.5, -35, 6.6, kPi, 2 * kPi);
        fillAndEdge(cr, look.hair, 0.8);
        roundRect(cr, 4, -36, 6, 2, 1);
        fillAndEdge(cr, look.hair, 0.6);
    }
    if (!p.back) {
        eye(cr, 3, -33, 1.3);
        eye(cr, 6, -33, 1.2);
        // The lower part of a circle, stopped 0.2 radians short at both ends, makes a smile
        // because y grows downwards.
        cairo_arc(cr, 4.5, -30, 1.6, 0.2, kPi - 0.2);
        strokeOnly(cr, {120, 50, 40}, 0.8);
    } else {
        ellipse(cr, 0.5, -32, 5.5, 4.5);
        fillOnly(cr, look.hair);
    }
    // Sparks appear only at the very end of the blow. At reach 1 the hammer head is near x = 17.8,
    // which is where the three lines start.
    if (building && p.reach > 0.9) {
        for (int i = 0; i < 3; ++i)
            line(cr, hx + 6, hy + 2 + i * 3, hx + 10, hy + 1 + i * 4, {255, 230, 120}, 1);
    }
}

// Has no view from behind and ignores p.back, which fits its table kGallop: a single run of four
// frames, none marked as back.
void hornbeast(cairo_t* cr, const Pose& p) {
    const Colour hide{150, 100, 60}, horn{240, 225, 190};
    // The legs use the phase directly instead of swing. Within each pair they move in opposite
    // directions, and the front pair is 1 radian ahead of the hind pair, so the four feet do not
    // move in step. The tail at the end sways on the same angle.
    const double t = 2 * kPi * p.phase;
    limb(cr, -12, -12, -14 + 5 * std::sin(t), 0, shade(hide, 0.7), 4);
    limb(cr, -6, -12, -6 - 5 * std::sin(t), 0, shade(hide, 0.7), 4);
    limb(cr, 8, -12, 9 + 5 * std::sin(t + 1), 0, shade(hide, 0.7), 4);
    limb(cr, 13, -12, 14 - 5 * std::sin(t + 1), 0, shade(hide, 0.7), 4);
    ellipse(cr, 0, -19, 18, 10);
    fillAndEdge(cr, hide, 1.2);
    ellipse(cr, 17, -22, 7, 6);
    fillAndEdge(cr, hide, 1.2);
    cairo_move_to(cr, 17, -27);
    cairo_curve_to(cr, 20, -36, 26, -36, 28, -30);
    strokeOnly(cr, horn, 2.5);
    cairo_move_to(cr, 13, -26);
    cairo_curve_to(cr, 12, -34, 8, -36, 5, -33);
    strokeOnly(cr, horn, 2.5);
    eye(cr, 19, -23, 1.4);
    ellipse(cr, 23, -19, 1, 1);
    fillOnly(cr, {40, 20, 10});
    line(cr, -18, -20, -22, -14 + 3 * std::sin(t), shade(hide, 0.5), 1.4);
}

void dinosaur(cairo_t* cr, const Pose& p) {
    const Colour hide{80, 160, 80}, belly{200, 220, 140};
    // The roar is a switch, not a blend: any reach above zero turns the head, drops the jaw and
    // adds the mouth and the sound lines. p.back plays no part here.
    const bool roar = p.reach > 0;
    cairo_move_to(cr, -6, -16);
    cairo_curve_to(cr, -16, -14, -22, -8, -24, -2);
    cairo_line_to(cr, -8, -10);
    fillAndEdge(cr, hide, 1);
    limb(cr, -3, -12, -5, 0, shade(hide, 0.7), 5);
    limb(cr, 5, -12, 6, 0, shade(hide, 0.7), 5);
    ellipse(cr, 0, -19, 11, 10);
    fillAndEdge(cr, hide, 1.2);
    ellipse(cr, 3, -17, 6, 6);
    fillOnly(cr, belly);
    limb(cr, 8, -22, 12, -19, hide, 2);
    cairo_save(cr);
    // The head turns about the point (8, -32), and a negative angle tips the snout up. Jaw, mouth,
    // sound lines and eye are drawn in this frame and turn with it.
    cairo_translate(cr, 8, -32);
    cairo_rotate(cr, roar ? -0.3 : 0);
    roundRect(cr, -4, -7, 16, 8, 3);
    fillAndEdge(cr, hide, 1.2);
    // The upper part ends at y = 1 and the roaring jaw starts at 3; the red mouth from 1 to 3.5
    // fills that gap.
    roundRect(cr, -2, 0 + (roar ? 3 : 0), 13, 4, 2);
    fillAndEdge(cr, hide, 1.2);
    if (roar) {
        cairo_rectangle(cr, 0, 1, 11, 2.5);
        fillOnly(cr, {120, 30, 30});
        for (int i = 0; i < 3; ++i)
            line(cr, 15, -4 + i * 3, 21, -7 + i * 4, {255, 255, 255}, 1);
    }
    eye(cr, 3, -4, 1.5);
    cairo_restore(cr);
    limb(cr, 2, -26, 8, -28, hide, 5);
}

// Frame runs of each figure's animations, as the game plays them.
constexpr Segment kMoaner[] = {{1, 6, Motion::Walk, false},    {7, 8, Motion::WindUp, false},
                               {9, 10, Motion::Strike, false}, {11, 12, Motion::Idle, false},
                               {13, 20, Motion::Walk, true},   {21, 22, Motion::WindUp, true},
                               {23, 24, Motion::Strike, true}, {25, 25, Motion::Idle, true}};
// Each row gives the first and last frame, both included and counted from 1, then the motion and
// whether the back is shown. The runs follow each other without gaps, with the front view first.
constexpr Segment kBat[] = {{1, 6, Motion::Walk, false},    {7, 8, Motion::WindUp, false},
                            {9, 10, Motion::Strike, false}, {11, 15, Motion::Walk, true},
                            {16, 17, Motion::WindUp, true}, {18, 19, Motion::Strike, true}};
constexpr Segment kCooler[] = {{1, 7, Motion::Walk, false},     {8, 10, Motion::WindUp, false},
                               {11, 12, Motion::Strike, false}, {13, 19, Motion::Walk, true},
                               {20, 22, Motion::WindUp, true},  {23, 24, Motion::Strike, true}};
constexpr Segment kThing26[] = {{1, 6, Motion::Walk, false},    {7, 8, Motion::WindUp, false},
                                {9, 11, Motion::Strike, false}, {12, 17, Motion::Walk, true},
                                {18, 19, Motion::WindUp, true}, {20, 22, Motion::Strike, true}};
// Front and back runs may differ in length: walking takes frames 1 to 6 in front but 11 to 17
// behind. Back frames cannot be had by adding a fixed offset.
constexpr Segment kYeti[] = {{1, 6, Motion::Walk, false},    {7, 8, Motion::WindUp, false},
                             {9, 10, Motion::Strike, false}, {11, 17, Motion::Walk, true},
                             {18, 19, Motion::WindUp, true}, {20, 21, Motion::Strike, true}};
constexpr Segment kMerfolk[] = {{1, 5, Motion::Walk, false},    {6, 8, Motion::WindUp, false},
                                {9, 10, Motion::Strike, false}, {11, 15, Motion::Walk, true},
                                {16, 18, Motion::WindUp, true}, {19, 20, Motion::Strike, true}};
constexpr Segment kGrimlurk[] = {{1, 6, Motion::Walk, false},    {7, 8, Motion::WindUp, false},
                                 {9, 10, Motion::Strike, false}, {11, 16, Motion::Walk, true},
                                 {17, 18, Motion::WindUp, true}, {19, 21, Motion::Strike, true}};
// The only table with no walk: the figure crouches, leaps, hangs in the air for one frame and
// lands. The back view repeats the front 8 frames later.
constexpr Segment kBoss[] = {{1, 1, Motion::Crouch, false}, {2, 5, Motion::Leap, false},
                             {6, 6, Motion::Air, false},    {7, 8, Motion::Land, false},
                             {9, 9, Motion::Crouch, true},  {10, 13, Motion::Leap, true},
                             {14, 14, Motion::Air, true},   {15, 16, Motion::Land, true}};
constexpr Segment kBuilder[] = {{1, 6, Motion::Walk, false},
                                {7, 9, Motion::Build, false},
                                {10, 15, Motion::Walk, true},
                                {16, 18, Motion::Build, true}};
constexpr Segment kGallop[] = {{1, 4, Motion::Walk, false}};
constexpr Segment kDinosaur[] = {{1, 1, Motion::Idle, false}, {2, 2, Motion::Strike, false}};

using Painter = void (*)(cairo_t*, const Pose&);

// One row per figure ties the name to its frame runs and painter. The span does not own its
// segments, so the tables must outlive it, as the constants above do.
struct Figure {
    std::string_view name;
    std::span<const Segment> segments;
    Painter paint;
    double box; // design units the 48-unit drawing spans
};

// A Painter takes only context and pose, so each builder needs a small function of this kind to
// supply its colours.
void tobin(cairo_t* cr, const Pose& p) {
    builder(cr, p, {{60, 110, 200}, {240, 200, 60}, {210, 50, 50}, {120, 120, 130}, false});
}
void nessa(cairo_t* cr, const Pose& p) {
    builder(cr, p, {{200, 70, 120}, {250, 240, 230}, {230, 120, 40}, {170, 170, 60}, true});
}

// Names must match exactly. The box balances sizes: on a side of 88 units a builder (44) is drawn
// at scale 2 and the boss (66) at about 1.33, which leaves room for horns, wings and the leap.
constexpr Figure kFigures[] = {
    {"Moaner", kMoaner, moaner, 48},
    {"GiantVampireBat", kBat, bat, 48},
    {"CoolerMonster", kCooler, cooler, 48},
    {"MonsterThing26", kThing26, thing26, 48},
    {"YetiMonster", kYeti, yeti, 52},
    {"Merfolk", kMerfolk, merfolk, 48},
    {"MonsterGrimlurk", kGrimlurk, grimlurk, 50},
    {"MonsterPercivalsPal", kBoss, boss, 66},
    {"Tobin", kBuilder, tobin, 44},
    {"Nessa", kBuilder, nessa, 44},
    {"SCHornbeastWarHorn", kGallop, hornbeast, 50},
    {"SCDinosaur", kDinosaur, dinosaur, 48},
};

} // namespace

// Returns false without touching the context when no row has the name, so the caller can tell that
// nothing was drawn.
bool drawCreatureArt(cairo_t* cr, const ArtRequest& r) {
    for (const Figure& f : kFigures) {
        if (r.name != f.name)
            continue;
        // The pose is worked out once and used twice: beginFigure takes bob, lean, lunge and
        // squash from it, and the painter moves the limbs with the rest.
        const Pose pose = poseOf(f.segments, r.frame);
        beginFigure(cr, r.width, r.height, pose, f.box);
        f.paint(cr, pose);
        // Closes the save that beginFigure left open, and so drops whatever transforms the painter
        // added.
        cairo_restore(cr);
        return true;
    }
    return false;
}

} // namespace assetpack
