// The fifteen items and the kinds that are never offered, their projectiles, the drops and the
// placement marks. Items stand on the tile's centre about a fifth up from the picture's bottom;
// their frames are health states, firing poses or a fuse that flickers.
#include "ArtKit.h"

#include <cmath>
#include <numbers>

namespace assetpack {
namespace {

constexpr double kPi = std::numbers::pi;

// Centred on the origin, which drawItemByName has already moved to the item's foot. Painters call
// it before drawing anything else, because cairo lays later shapes over earlier ones and the
// shadow must stay underneath.
void groundShadow(cairo_t* cr, double rx) {
    ellipse(cr, 0, 0, rx, rx * 0.32);
    fillOnly(cr, {0, 0, 0}, 0.25);
}

void fence(cairo_t* cr, int frame) {
    const Colour wood{196, 156, 96};
    groundShadow(cr, 17);
    // Goes to 0 or below from frame 6 on, which simply leaves no picket upright; the loop still
    // draws five.
    const int standing = 6 - frame; // 5 pickets at full health, 1 at the last
    cairo_rectangle(cr, -17, -17, 34, 3.5);
    fillAndEdge(cr, wood, 0.8);
    cairo_rectangle(cr, -17, -8, 34, 3.5);
    fillAndEdge(cr, wood, 0.8);
    for (int i = 0; i < 5; ++i) {
        const double x = -15 + i * 7.2;
        // Pickets break from the right: at frame 3 standing is 3, so i = 0, 1 and 2 stay up while
        // 3 and 4 become stumps.
        const bool up = i < standing;
        // Stumps end at -9 or -11 by turns, so the broken edge looks uneven. Both tops stay just
        // above the lower rail, which starts at -8.
        const double top = up ? -26 : -9 - 2 * (i % 2);
        polygon(cr, {{x, 0}, {x, top + 3}, {x + 2.5, top}, {x + 5, top + 3}, {x + 5, 0}});
        fillAndEdge(cr, up ? shade(wood, 1.1) : shade(wood, 0.8), 0.9);
    }
}

void orb(cairo_t* cr, int frame) {
    const Colour glow{160, 100, 250};
    groundShadow(cr, 12);
    polygon(cr, {{-9, 0}, {-6, -10}, {6, -10}, {9, 0}});
    fillAndEdge(cr, {150, 150, 165}, 1);
    // Three health states of three pulse frames: 1–3 whole, 4–6 cracked, and from 7 on cracked and
    // dimmed.
    const int state = frame <= 3 ? 3 : frame <= 6 ? 2 : 1;
    // The pulse restarts with each state. Its three steps give 0.85, about 0.98 and about 0.72, so
    // the halo radius is 11.9, 13.7 and 10.1. Even the smallest still shows round the ball of
    // radius 10, which is painted over it next.
    const double pulse = 0.85 + 0.15 * std::sin(2 * kPi * ((frame - 1) % 3) / 3.0);
    if (state > 1) {
        ellipse(cr, 0, -21, 14 * pulse, 14 * pulse);
        fillOnly(cr, glow, 0.25);
    }
    ellipse(cr, 0, -21, 10, 10);
    fillAndEdge(cr, state > 1 ? glow : shade(glow, 0.55), 1);
    ellipse(cr, -3, -24, 3.5, 2.5);
    fillOnly(cr, {255, 255, 255}, 0.7);
    // The crack appears from the second state on and is drawn after the ball and its highlight, so
    // it runs over both.
    if (state < 3) {
        cairo_move_to(cr, -2, -31);
        cairo_line_to(cr, 1, -24);
        cairo_line_to(cr, -1, -20);
        cairo_line_to(cr, 3, -13);
        strokeOnly(cr, {40, 20, 60}, 1);
    }
}

// Shared by the station and by the flying cushion in projectileOrDrop. The nozzle is placed from
// cx + rx, so it stays attached when the caller changes the radii, and it points right until the
// caller rotates the context.
void cushionShape(cairo_t* cr, double cx, double cy, double rx, double ry) {
    ellipse(cr, cx, cy, rx, ry);
    fillAndEdge(cr, {240, 110, 160}, 1);
    polygon(cr,
            {{cx + rx - 1, cy - 1.5}, {cx + rx + 4, cy - 3}, {cx + rx + 4, cy + 3}, {cx + rx - 1, cy + 1.5}});
    fillAndEdge(cr, {220, 90, 140}, 0.8);
}

void cushionStation(cairo_t* cr, int frame) {
    groundShadow(cr, 15);
    cairo_rectangle(cr, -14, -6, 28, 6);
    fillAndEdge(cr, {140, 100, 70}, 1);
    // Frame 1 serves the lower quadrants, whose creatures come up from below: it aims down the
    // screen; frame 2 aims up it, seen from behind.
    cairo_save(cr);
    // Moving before rotating makes the cushion turn about its own middle. With y running down the
    // screen a positive angle is clockwise, so it dips the nozzle on the right and a negative one
    // lifts it.
    cairo_translate(cr, -2, -13);
    cairo_rotate(cr, frame == 1 ? 0.35 : -0.35);
    cushionShape(cr, 0, 0, 11, 7);
    cairo_restore(cr);
    if (frame != 1) {
        // Painted after the restore, so it lies level, and it repeats the cushion's centre (-2,
        // -13) by hand. If the cushion moves, this has to move too.
        ellipse(cr, -2, -13, 8, 4);
        fillOnly(cr, {200, 80, 130}, 0.6);
    }
}

void tigerTrap(cairo_t* cr, int frame) {
    ellipse(cr, 0, -4, 18, 8);
    fillAndEdge(cr, {230, 140, 40}, 1.2);
    for (int i = 0; i < 6; ++i) {
        // The angles run from 0.1π to 0.9π, where the sine is positive and y points down, so the
        // marks lie only on the near half of the rim.
        const double a = kPi * (0.1 + i * 0.16);
        line(cr, 18 * std::cos(a) * 0.95, -4 + 8 * std::sin(a) * 0.95, 16 * std::cos(a), -4 + 6 * std::sin(a),
             {40, 25, 15}, 1.5);
    }
    // The hole widens with the frame, from 15 by 5.5 at frame 1, and reaches the rim's half-width
    // of 18 at frame 4. A higher frame would cover the rim at the sides.
    ellipse(cr, 0, -4, 14 + frame, 5 + frame * 0.5);
    fillOnly(cr, {35, 20, 12});
    // There are frame * 2 + 1 spikes but frame * 2 gaps between them, so they span -10 to 10:
    // frame 1 puts three at -10, 0 and 10, frame 2 puts five 5 apart. Frame 0 would divide by
    // zero; drawItemByName raises the frame to at least 1.
    for (int i = 0; i < frame * 2 + 1; ++i) {
        const double x = -10 + i * 20.0 / (frame * 2);
        polygon(cr, {{x - 1.5, -2}, {x, -7.0 - frame}, {x + 1.5, -2}});
        fillOnly(cr, {210, 210, 200});
    }
    // Leaves hide the hole only at frame 1. They come after the spikes so that they cover them.
    if (frame == 1) {
        for (int i = 0; i < 5; ++i) {
            ellipse(cr, -10 + i * 5, -5 + (i % 2), 4, 1.6);
            fillOnly(cr, {90, 150, 60}, 0.9);
        }
    }
}

void sneezingPowder(cairo_t* cr) {
    groundShadow(cr, 10);
    roundRect(cr, -7, -20, 14, 20, 3);
    fillAndEdge(cr, {240, 230, 200}, 1);
    roundRect(cr, -7.5, -26, 15, 7, 2);
    fillAndEdge(cr, {200, 60, 50}, 1);
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, -3 + i * 3, -24, 0.8, 0.8);
        fillOnly(cr, {60, 20, 20});
    }
    // The puffs step through heights -30, -33 and -36 as i % 3 repeats, which keeps the cloud from
    // forming a straight row.
    for (int i = 0; i < 7; ++i) {
        ellipse(cr, -10 + i * 3.5, -30 - (i % 3) * 3, 2.5, 2.5);
        fillOnly(cr, {250, 240, 210}, 0.6);
    }
}

void flashlight(cairo_t* cr, int frame) {
    // The frames come in pairs, whole then cracked: 1 and 2 for one aim, 3 and 4 for the other.
    const bool cracked = frame == 2 || frame == 4;
    // True from frame 3 on, where the rotation below takes the negative angle and tips the lens up
    // the screen.
    const bool down = frame >= 3;
    groundShadow(cr, 12);
    // The legs are drawn before the save, so they stand still while the lamp above them tilts.
    line(cr, 0, -12, -8, 0, {90, 90, 100}, 1.5);
    line(cr, 0, -12, 8, 0, {90, 90, 100}, 1.5);
    line(cr, 0, -12, 0, 0, {90, 90, 100}, 1.5);
    cairo_save(cr);
    cairo_translate(cr, 0, -16);
    cairo_rotate(cr, down ? -0.35 : 0.35); // the lower quadrants' frames (1, 2) aim down the screen
    roundRect(cr, -10, -4, 15, 8, 2);
    fillAndEdge(cr, {70, 80, 100}, 1);
    polygon(cr, {{5, -5}, {13, -7}, {13, 7}, {5, 5}});
    fillAndEdge(cr, {120, 225, 245}, 1);
    if (cracked) {
        // Still inside the rotated context, so the crack keeps its place on the lens at either
        // tilt.
        cairo_move_to(cr, 8, -6);
        cairo_line_to(cr, 10, -1);
        cairo_line_to(cr, 8, 2);
        cairo_line_to(cr, 11, 6);
        strokeOnly(cr, {20, 40, 60}, 0.9);
    }
    cairo_restore(cr);
}

void catapult(cairo_t* cr, int frame) {
    const Colour wood{160, 110, 60};
    // Frames 1–3 and 4–6 run through the same three arm positions; only the back panel at the end
    // tells the two sets apart.
    const int step = (frame - 1) % 3; // arm back, swinging, thrown
    groundShadow(cr, 17);
    cairo_rectangle(cr, -16, -7, 32, 5);
    fillAndEdge(cr, wood, 1);
    for (int side : {-1, 1}) {
        ellipse(cr, side * 11, -2, 3.5, 3.5);
        fillAndEdge(cr, {90, 70, 50}, 0.8);
    }
    polygon(cr, {{-3, -7}, {0, -19}, {3, -7}});
    fillAndEdge(cr, shade(wood, 0.85), 1);
    // The arm swings 0.4π per step, from 1.15π (low on the left) through 0.75π to 0.35π (up on the
    // right).
    const double a = kPi * (1.15 - 0.4 * step);
    // The sine is subtracted because y runs down the screen, and 0.8 flattens the swing. The tip
    // goes from about (-15, -13) through (-12, -29) to (8, -31).
    const double ex = 17 * std::cos(a), ey = -19 - 17 * std::sin(a) * 0.8;
    line(cr, 0, -19, ex, ey, shade(wood, 1.1), 3);
    // From 0 to π cairo goes clockwise on the screen, through the bottom, so this is the lower
    // half of a circle: a cup open at the top for the stone.
    cairo_arc(cr, ex, ey, 4, 0, kPi);
    strokeOnly(cr, shade(wood, 0.6), 1.4);
    // The stone is left out at the last step, when it has been thrown.
    if (step < 2) {
        ellipse(cr, ex, ey - 2.5, 3.5, 3.5);
        fillAndEdge(cr, {150, 150, 150}, 0.8);
    }
    // Horns on the frame: the catapult of the hornbeasts.
    cairo_move_to(cr, -14, -7);
    cairo_curve_to(cr, -19, -12, -18, -17, -14, -18);
    strokeOnly(cr, {240, 225, 190}, 1.6);
    if (frame <= 3) { // the upper quadrants' frames, seen from behind: a darker back panel
        cairo_rectangle(cr, -12, -12, 9, 5);
        fillOnly(cr, shade(wood, 0.6));
    }
}

void leafBlower(cairo_t* cr, int frame) {
    groundShadow(cr, 14);
    roundRect(cr, -13, -18, 16, 16, 4);
    fillAndEdge(cr, {120, 175, 60}, 1);
    cairo_save(cr);
    cairo_translate(cr, 2, -11);
    cairo_rotate(cr, frame == 2 ? 0.3 : -0.4); // frame 2 aims down the screen, 1 up it
    polygon(cr, {{0, -3}, {16, -5}, {16, 5}, {0, 3}});
    fillAndEdge(cr, {230, 200, 60}, 1);
    cairo_restore(cr);
    // Drawn after the restore, so the fan stays put on the body whichever way the nozzle aims.
    ellipse(cr, -5, -10, 4, 4);
    fillAndEdge(cr, {60, 60, 60}, 0.8);
    line(cr, -5, -14, -5, -6, {200, 200, 200}, 0.8);
    line(cr, -9, -10, -1, -10, {200, 200, 200}, 0.8);
}

void cherryBomb(cairo_t* cr, int frame) {
    groundShadow(cr, 12);
    cairo_move_to(cr, -5, -10);
    cairo_curve_to(cr, -4, -16, 2, -18, 4, -20);
    strokeOnly(cr, {80, 120, 40}, 1.3);
    cairo_move_to(cr, 5, -9);
    cairo_curve_to(cr, 5, -14, 4, -17, 4, -20);
    strokeOnly(cr, {80, 120, 40}, 1.3);
    ellipse(cr, -5, -6, 7, 6.5);
    fillAndEdge(cr, {210, 30, 50}, 1);
    ellipse(cr, 5, -6, 7, 6.5);
    fillAndEdge(cr, {230, 40, 60}, 1);
    ellipse(cr, 3, -9, 2, 1.4);
    fillOnly(cr, {255, 255, 255}, 0.6);
    // Frame 1 is unlit. After that the spark sits at (4, -20), where both stems end, and r
    // flickers as frame % 3 changes: 4.5 at frame 2, 2.5 at frame 3, 3.5 at frame 4, then over
    // again.
    if (frame >= 2) {
        const double r = 2.5 + (frame % 3);
        star(cr, 4, -20, r + 1.5, r * 0.45, 6, frame * 0.4);
        fillOnly(cr, {255, 210, 60});
        star(cr, 4, -20, r * 0.6, r * 0.25, 6, frame * 0.4);
        fillOnly(cr, {255, 255, 220});
    }
}

void pixelShooter(cairo_t* cr, int frame) {
    const int step = (frame - 1) % 3;
    groundShadow(cr, 14);
    const Colour c{80, 200, 110};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // Squares of 4.2 on a pitch of 4.4 leave a thin gap. Five columns and four rows of
            // that pitch make 22 by 17.6, the size of the outline below, so the three must change
            // together.
            cairo_rectangle(cr, -12 + x * 4.4, -20 + y * 4.4, 4.2, 4.2);
            fillOnly(cr, (x + y) % 2 ? c : shade(c, 0.8));
        }
    cairo_rectangle(cr, -12, -20, 22, 17.6);
    strokeOnly(cr, shade(c, 0.4), 1);
    cairo_rectangle(cr, -8, -16, 13, 8);
    fillOnly(cr, {30, 40, 50});
    cairo_rectangle(cr, 10, -14, 6, 4.4);
    fillAndEdge(cr, {60, 70, 80}, 0.8);
    if (frame <= 3) { // the upper quadrants' frames, seen from behind
        // The same rectangle as the dark screen above, so the panel hides it exactly.
        cairo_rectangle(cr, -8, -16, 13, 8);
        fillOnly(cr, shade(c, 0.5));
    }
    if (step > 0) {
        // Step 0 shows no shot, step 1 a square of 4, step 2 one of 2.5. The shot starts at 17,
        // just past the muzzle's end at 16, with a half-sized pixel one unit ahead of it.
        const double s = step == 1 ? 4 : 2.5;
        cairo_rectangle(cr, 17, -12 - s / 2, s, s);
        fillOnly(cr, {255, 80, 200});
        cairo_rectangle(cr, 17 + s + 1, -12 - s / 4, s / 2, s / 2);
        fillOnly(cr, {255, 160, 230});
    }
    cairo_rectangle(cr, -4, -3, 6, 3);
    fillAndEdge(cr, {60, 70, 80}, 0.6);
}

void fizzySoda(cairo_t* cr, int frame) {
    groundShadow(cr, 9);
    cairo_move_to(cr, -6, 0);
    cairo_line_to(cr, -6, -16);
    cairo_curve_to(cr, -6, -20, -2.5, -21, -2.5, -25);
    cairo_line_to(cr, 2.5, -25);
    cairo_curve_to(cr, 2.5, -21, 6, -20, 6, -16);
    cairo_line_to(cr, 6, 0);
    cairo_close_path(cr);
    fillAndEdge(cr, {110, 60, 40}, 1);
    cairo_rectangle(cr, -6, -13, 12, 6);
    fillOnly(cr, {220, 40, 50});
    // Only frame 1 has the cap and the bubbles; any later frame is open and sprays.
    if (frame == 1) {
        cairo_rectangle(cr, -3, -28, 6, 3);
        fillAndEdge(cr, {200, 200, 200}, 0.7);
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, -1 + i * 1.5, -18 + i * 3, 0.9, 0.9);
            fillOnly(cr, {255, 255, 255}, 0.8);
        }
    } else {
        const double spread = frame == 2 ? 1 : 1.4;
        for (int i = 0; i < 9; ++i) {
            // The droplets fan out round straight up, which is -π/2 here, with i = 4 in the
            // middle. The outermost lean by 0.68 radians (about 39°) at frame 2 and 0.95 (about
            // 55°) after it.
            const double a = -kPi / 2 + (i - 4) * 0.17 * spread;
            // The distance varies in threes so that the spray is ragged: 9, 12 and 15 at frame 2,
            // then 10.5, 13.5 and 16.5 at frame 3.
            const double r = 6 + (i % 3) * 3 + frame * 1.5;
            ellipse(cr, r * std::cos(a), -26 + r * std::sin(a), 2, 2);
            fillOnly(cr, {250, 245, 230}, 0.9);
        }
    }
}

void gnomeLauncher(cairo_t* cr, int frame) {
    groundShadow(cr, 15);
    ellipse(cr, -6, -5, 5, 5);
    fillAndEdge(cr, {100, 70, 40}, 1);
    cairo_save(cr);
    cairo_translate(cr, -4, -10);
    cairo_rotate(cr, frame == 2 ? -0.1 : -0.7); // frame 2 aims down the screen, 1 up it
    roundRect(cr, -4, -5, 20, 10, 3);
    fillAndEdge(cr, {90, 90, 100}, 1);
    cairo_restore(cr);
    // Placed by hand near the muzzle, outside the barrel's rotation. The barrel ends 16 from its
    // pivot, at about (8, -20) when raised and (12, -12) when level; a change to its angle or
    // length means moving the gnome as well.
    drawGnome(cr, frame == 2 ? 11 : 6, frame == 2 ? -14 : -22, 0.9, 0.5);
}

void copier(cairo_t* cr, int frame) {
    // Even frames light the glass and add the glow. Together with the small oval on top, left for
    // frames 1–2 and right afterwards, this makes four different pictures.
    const bool flash = frame % 2 == 0;
    groundShadow(cr, 13);
    roundRect(cr, -12, -20, 24, 20, 2);
    fillAndEdge(cr, {170, 170, 180}, 1);
    cairo_rectangle(cr, -12, -24, 24, 5);
    fillAndEdge(cr, {120, 120, 135}, 1);
    cairo_rectangle(cr, -9, -15, 18, 3);
    fillOnly(cr, flash ? Colour{120, 255, 140} : Colour{40, 80, 50});
    if (flash) {
        cairo_rectangle(cr, -12, -18, 24, 8);
        fillOnly(cr, {200, 255, 200}, 0.35);
    }
    cairo_rectangle(cr, 4, -7, 6, 3);
    fillOnly(cr, {230, 80, 80});
    ellipse(cr, frame <= 2 ? -6 : 6, -27, 3, 2);
    fillAndEdge(cr, {245, 205, 165}, 0.6);
}

void horn(cairo_t* cr, int frame) {
    groundShadow(cr, 12);
    // These transforms have no save of their own and hold to the end of the painter;
    // drawItemByName's restore undoes them. The shadow is drawn before them, so it stays at the
    // foot.
    cairo_translate(cr, -3, 5); // low and to the left, so the sound reaches out to the right
    if (frame >= 2)
        cairo_rotate(cr, -0.04 * frame); // blowing rocks the horn back
    line(cr, -6, 0, -2, -12, {110, 80, 50}, 2);
    line(cr, 6, 0, 2, -12, {110, 80, 50}, 2);
    cairo_move_to(cr, -13, -22);
    cairo_curve_to(cr, -6, -10, 6, -10, 12, -20);
    cairo_line_to(cr, 14, -28);
    cairo_line_to(cr, 8, -20);
    cairo_curve_to(cr, 4, -15, -6, -15, -12, -24);
    cairo_close_path(cr);
    fillAndEdge(cr, {235, 215, 175}, 1);
    cairo_rectangle(cr, -2, -17, 3, 3);
    fillOnly(cr, {160, 90, 50});
    if (frame >= 2) {
        // One more arc per frame: one at frame 2, three at frame 4 with radii 3, 5.2 and 7.4.
        // Opacity falls by 0.15 per arc and would drop below zero at the eighth, so it suits
        // frames up to 8.
        for (int i = 0; i < frame - 1; ++i) {
            cairo_arc(cr, 14, -26, 3 + i * 2.2, -kPi * 0.3, kPi * 0.2);
            strokeOnly(cr, {255, 240, 160}, 1.2, 1 - i * 0.15);
        }
    }
}

void eraReel(cairo_t* cr, int frame) {
    groundShadow(cr, 12);
    line(cr, 0, -14, -7, 0, {80, 80, 90}, 1.6);
    line(cr, 0, -14, 7, 0, {80, 80, 90}, 1.6);
    cairo_save(cr);
    cairo_translate(cr, 0, -18);
    // The reel turns 30° per frame. With five holes 72° apart it looks the same again only after
    // twelve frames.
    cairo_rotate(cr, (frame - 1) * kPi / 6);
    ellipse(cr, 0, 0, 11, 11);
    fillAndEdge(cr, {60, 60, 70}, 1);
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * kPi / 5;
        ellipse(cr, 6 * std::cos(a), 6 * std::sin(a), 2.5, 2.5);
        fillOnly(cr, {200, 190, 150});
    }
    ellipse(cr, 0, 0, 2, 2);
    fillOnly(cr, {220, 220, 220});
    cairo_restore(cr);
    // The loose end of film is drawn after the restore, so it hangs still while the reel turns.
    cairo_move_to(cr, 10, -14);
    cairo_curve_to(cr, 16, -8, 12, -3, 17, 0);
    strokeOnly(cr, {40, 40, 40}, 2);
    if (frame > 1) {
        star(cr, 0, -18, 16, 12, 10, frame * 0.3);
        strokeOnly(cr, {150, 255, 200}, 0.8, 0.6);
    }
}

void obelisk(cairo_t* cr, int frame) {
    groundShadow(cr, 15);
    polygon(cr, {{-11, 0}, {-8, -26}, {0, -31}, {8, -26}, {11, 0}});
    fillAndEdge(cr, {150, 150, 145}, 1.2);
    // The right-hand face, painted over the outline's fill in a darker grey to give the stone
    // depth. It shares the outline's corners on that side.
    polygon(cr, {{0, -31}, {8, -26}, {11, 0}, {3, 0}});
    fillOnly(cr, {120, 120, 118});
    // One crack fewer than the frame number: none at frame 1, two at frame 3, each further to the
    // right.
    for (int i = 1; i < frame; ++i) {
        cairo_move_to(cr, -6 + i * 5, -26 + i * 3);
        cairo_line_to(cr, -2 + i * 4, -16 + i * 2);
        cairo_line_to(cr, -5 + i * 5, -8);
        strokeOnly(cr, {50, 50, 50}, 1);
    }
    cairo_rectangle(cr, -4, -20, 6, 2);
    fillOnly(cr, {90, 200, 190}, 0.8);
}

// The screen-clear summons, as item pictures: the ally's face on a token.
void summonToken(cairo_t* cr, Colour c, Colour accent, int look) {
    // The token's lowest edge is at -1, so it rests on the foot point.
    ellipse(cr, 0, -16, 15, 15);
    fillAndEdge(cr, c, 1.4);
    ellipse(cr, 0, -16, 11, 11);
    fillOnly(cr, shade(c, 1.25));
    // Looks 0 and 2 ignore the accent, which is why maPa and brock pass an empty one. Any number
    // above 3 gets the last face.
    switch (look) {
    case 0: // two old folks
        ellipse(cr, -4, -16, 4.5, 5);
        fillAndEdge(cr, {245, 205, 165}, 0.6);
        ellipse(cr, 4, -16, 4.5, 5);
        fillAndEdge(cr, {235, 195, 155}, 0.6);
        ellipse(cr, -4, -21, 4, 2);
        fillOnly(cr, {230, 230, 230});
        ellipse(cr, 4, -21, 4, 2);
        fillOnly(cr, {200, 200, 210});
        break;
    case 1: // an infant with a glow
        ellipse(cr, 0, -16, 7, 7);
        fillAndEdge(cr, {250, 215, 180}, 0.7);
        ellipse(cr, 0, -24, 2, 2);
        fillOnly(cr, accent);
        break;
    case 2: // a fist
        roundRect(cr, -6, -22, 12, 11, 3);
        fillAndEdge(cr, {240, 200, 160}, 0.8);
        for (int i = 0; i < 3; ++i)
            line(cr, -3 + i * 3, -22, -3 + i * 3, -17, {150, 100, 80}, 0.6);
        break;
    case 3: // a giant gnome's hat
        polygon(cr, {{-8, -10}, {0, -30}, {8, -10}});
        fillAndEdge(cr, accent, 0.8);
        break;
    default: // a bear's head with horns
        ellipse(cr, 0, -15, 7, 6);
        fillAndEdge(cr, {120, 80, 50}, 0.8);
        polygon(cr, {{-5, -19}, {-8, -26}, {-2, -20}});
        fillAndEdge(cr, accent, 0.6);
        polygon(cr, {{5, -19}, {8, -26}, {2, -20}});
        fillAndEdge(cr, accent, 0.6);
        break;
    }
}

using ItemPainter = void (*)(cairo_t*, int);

// One row joins an item's two names to its painter. The names are kept apart because they can
// differ: the picture "TobinClone" has the icon name "Copier".
struct ItemKind {
    std::string_view asset; // the item's picture name
    std::string_view icon;  // its name in the item bar ("Icon" + this + "1")
    // Called with the origin at the item's foot, 40 units to the picture's shorter side, and a
    // frame of at least 1.
    ItemPainter paint;
};

// The tokens look the same at any frame, so these wrappers drop the frame number and only fit
// summonToken to the ItemPainter signature.
void maPa(cairo_t* cr, int) {
    summonToken(cr, {230, 170, 90}, {}, 0);
}
void baby(cairo_t* cr, int) {
    summonToken(cr, {150, 200, 250}, {255, 255, 150}, 1);
}
void brock(cairo_t* cr, int) {
    summonToken(cr, {220, 80, 60}, {}, 2);
}
void gnomeTitan(cairo_t* cr, int) {
    summonToken(cr, {90, 160, 90}, {210, 40, 40}, 3);
}
void ursagon(cairo_t* cr, int) {
    summonToken(cr, {140, 90, 170}, {240, 225, 190}, 4);
}
void sneezing(cairo_t* cr, int) {
    sneezingPowder(cr);
}

// Both lookups scan this table from the top and take the first match, so a repeated name would
// hide the later row. The views point at string literals, so itemOfIcon can return them without
// lifetime worries.
constexpr ItemKind kItems[] = {
    {"Fence", "Fence", fence},
    {"Orb", "Orb", orb},
    {"WhoopieCushionStation", "WhoopieCushion", cushionStation},
    {"TigerTrap", "TigerTrap", tigerTrap},
    {"SneezingPowder", "SneezingPowder", sneezing},
    {"Flashlight", "Flashlight", flashlight},
    {"Catapult", "HornbeastCatapult", catapult},
    {"LeafBlower", "LeafBlowerTurrets", leafBlower},
    {"CherryBomb", "CherryBomb", cherryBomb},
    {"PixelShooter", "PixelShooter", pixelShooter},
    {"FizzySoda", "FizzySoda", fizzySoda},
    {"Gnomes", "Gnomes", gnomeLauncher},
    {"TobinClone", "Copier", copier},
    {"Horn", "Hornbeast", horn},
    {"TimeMeasure", "TimeMeasure", eraReel},
    {"Log", "Obelisk", obelisk},
    {"WeaponIconMaPa", "MaAndPa", maPa},
    {"WeaponIconBaby", "Baby", baby},
    {"WeaponIconBrock", "Brock", brock},
    {"WeaponIconGnomeTitan", "GnomeTitan", gnomeTitan},
    {"WeaponIconUrsagon", "Ursagon", ursagon},
};

// Projectiles, drops and the placement marks: single pictures drawn round their middle.
void projectileOrDrop(cairo_t* cr, std::string_view name, int frame, double w, double h, bool& known) {
    // Assumed known until the last branch clears it. The context is moved and scaled before the
    // name is checked, so the caller has to save and restore round this call even when nothing
    // gets drawn.
    known = true;
    // Twenty units to the shorter side, so the shapes live within about 10 of the middle. A 60 by
    // 40 picture gets u = 2.
    const double u = std::min(w, h) / 20;
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, u, u);
    if (name == "Boulder") {
        polygon(cr, {{-8, -3}, {-5, -8}, {2, -9}, {8, -4}, {8, 4}, {3, 8}, {-5, 8}, {-9, 3}});
        fillAndEdge(cr, {150, 145, 140}, 1.2);
        line(cr, -3, -4, 2, -1, {100, 100, 95}, 1);
    } else if (name == "Brock") { // the pixel shot
        cairo_rectangle(cr, -7, -7, 14, 14);
        fillAndEdge(cr, {255, 80, 200}, 1.5);
        cairo_rectangle(cr, -3, -3, 6, 6);
        fillOnly(cr, {255, 220, 250});
    } else if (name == "Gnome") {
        // Set 3 below the middle because drawGnome's figure reaches 14 up from its origin but only
        // 4.5 down.
        drawGnome(cr, 0, 3, 1.1, frame == 2 ? 1.2 : -0.4);
    } else if (name == "LeafBall") {
        ellipse(cr, 0, 0, 8, 8);
        fillAndEdge(cr, {90, 160, 50}, 1);
        for (int i = 0; i < 4; ++i) {
            // Saved and restored per leaf, otherwise the turns would add up instead of standing a
            // quarter turn apart.
            cairo_save(cr);
            cairo_rotate(cr, i * kPi / 2 + 0.4);
            ellipse(cr, 4, 0, 4, 1.8);
            fillOnly(cr, {150, 200, 70});
            cairo_restore(cr);
        }
    } else if (name == "WhoopieCushion") {
        // Frames 1–3 fly in the lower quadrants (down the screen), 4–6 in the upper ones; the
        // cushion puffs as it flies.
        const bool upper = frame >= 4;
        const int step = (frame - 1) % 3;
        cairo_rotate(cr, upper ? -0.4 : 0.4);
        // The cushion stretches as it flattens: 7 by 5, then 8 by 4.2, then 9 by 3.4.
        cushionShape(cr, -1, 0, 7 + step, 5 - step * 0.8);
    } else if (name == "Shadow1") {
        // Dividing by u undoes the scale, so the shadow follows the picture's own proportions
        // instead of its shorter side. At 80 by 40, u is 2 and the radii are 19 and 9 units, one
        // unit short of the edges.
        ellipse(cr, 0, 0, w / 2 / u - 1, h / 2 / u - 1);
        fillOnly(cr, {0, 0, 0}, 0.35);
    } else if (name == "Coin1" || name == "ShopIconCoin1") {
        ellipse(cr, 0, 0, 8.5, 8.5);
        fillAndEdge(cr, {240, 190, 40}, 1.4);
        ellipse(cr, 0, 0, 5.5, 5.5);
        strokeOnly(cr, {200, 140, 20}, 1);
        ellipse(cr, -2.5, -3, 2, 1.3);
        fillOnly(cr, {255, 250, 200}, 0.8);
    } else if (name == "PowerupHealth1") {
        // The heart starts and ends at its lower tip; the two curves meet at the notch (0, -4).
        cairo_move_to(cr, 0, 8);
        cairo_curve_to(cr, -12, -1, -7, -11, 0, -4);
        cairo_curve_to(cr, 7, -11, 12, -1, 0, 8);
        fillAndEdge(cr, {230, 50, 70}, 1.2);
        ellipse(cr, -4, -3, 1.8, 1.2);
        fillOnly(cr, {255, 220, 220});
    } else if (name == "PowerupStength1" || name == "IconPower1") {
        star(cr, 0, 0, 9, 4.5, 8, 0.2);
        fillAndEdge(cr, {250, 120, 40}, 1);
        polygon(cr, {{-1, -6}, {3, -6}, {1, -1}, {4, -1}, {-2, 7}, {0, 1}, {-3, 1}});
        fillOnly(cr, {255, 250, 180});
    } else if (name == "PowerupSummon1") {
        ellipse(cr, 0, 0, 9, 9);
        fillAndEdge(cr, {120, 80, 200}, 1);
        star(cr, 0, 0, 6.5, 2.8, 5, 0);
        fillOnly(cr, {255, 230, 120});
    } else if (name == "PowerupTime1" || name == "IconHaste1") {
        ellipse(cr, 0, 0, 9, 9);
        fillAndEdge(cr, {80, 190, 230}, 1);
        ellipse(cr, 0, 0, 6.5, 6.5);
        fillOnly(cr, {240, 250, 255});
        line(cr, 0, 0, 0, -5, {30, 30, 40}, 1.2);
        line(cr, 0, 0, 3.5, 1.5, {30, 30, 40}, 1.2);
    } else {
        known = false;
    }
}

// The defended building of each location, its base on the tile grid's middle (a quarter up).
void building(cairo_t* cr, int which, double w, double h) {
    // The buildings are drawn for a box of 128 by 112 units, and the tighter side sets the scale.
    // With the base three quarters down, at least 84 units are free above it; the tallest roof
    // here uses 80.
    const double u = std::min(w / 128, h / 112);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.75);
    cairo_scale(cr, u, u);
    ellipse(cr, 0, 2, 56, 14);
    fillOnly(cr, {0, 0, 0}, 0.25);
    switch (which) {
    case 1: // the barn
        polygon(cr, {{-44, 0}, {-44, -40}, {-30, -62}, {0, -74}, {30, -62}, {44, -40}, {44, 0}});
        fillAndEdge(cr, {185, 50, 40}, 2);
        // A single closed strip: along the barn's roof line from left to right, then back along a
        // line further in. Its outer corners repeat those of the outline above.
        polygon(cr, {{-44, -40},
                     {-30, -62},
                     {0, -74},
                     {30, -62},
                     {44, -40},
                     {38, -40},
                     {26, -57},
                     {0, -67},
                     {-26, -57},
                     {-38, -40}});
        fillOnly(cr, {245, 240, 230});
        cairo_rectangle(cr, -16, -34, 32, 34);
        fillAndEdge(cr, {245, 240, 230}, 1.5);
        line(cr, -16, -34, 16, 0, {185, 50, 40}, 3);
        line(cr, 16, -34, -16, 0, {185, 50, 40}, 3);
        cairo_rectangle(cr, -8, -58, 16, 12);
        fillAndEdge(cr, {250, 210, 90}, 1.2);
        break;
    case 2: // the superstore
        cairo_rectangle(cr, -54, -50, 108, 50);
        fillAndEdge(cr, {235, 200, 140}, 2);
        for (int i = 0; i < 9; ++i) {
            // Nine strips of 12 fill the 108 width of the front. The decimals in -54.0 matter: an
            // int computed from i would be a narrowing conversion inside the braces and would not
            // compile.
            polygon(cr, {{-54.0 + i * 12, -50},
                         {-42.0 + i * 12, -50},
                         {-42.0 + i * 12, -42},
                         {-48.0 + i * 12, -38},
                         {-54.0 + i * 12, -42}});
            fillOnly(cr, i % 2 ? Colour{250, 250, 245} : Colour{220, 70, 50});
        }
        roundRect(cr, -34, -68, 68, 16, 4);
        fillAndEdge(cr, {200, 60, 50}, 1.5);
        for (int i = 0; i < 4; ++i) {
            ellipse(cr, -24 + i * 16, -60, 4, 4);
            fillOnly(cr, {255, 230, 120});
        }
        cairo_rectangle(cr, -14, -30, 28, 30);
        fillAndEdge(cr, {170, 220, 240}, 1.5);
        line(cr, 0, -30, 0, 0, {90, 120, 140}, 1.5);
        break;
    case 3: // the late-night shop
        cairo_rectangle(cr, -46, -58, 92, 58);
        fillAndEdge(cr, {60, 70, 110}, 2);
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 4; ++i) {
                cairo_rectangle(cr, -38 + i * 21, -50 + row * 18, 13, 11);
                // A window is dark when row + i divides by 3: the first and fourth above, the
                // third below.
                fillOnly(cr, (row + i) % 3 ? Colour{250, 225, 120} : Colour{40, 45, 70});
            }
        roundRect(cr, -26, -72, 52, 12, 6);
        fillAndEdge(cr, {240, 80, 160}, 1.5);
        cairo_rectangle(cr, -10, -14, 20, 14);
        fillAndEdge(cr, {250, 230, 150}, 1.2);
        break;
    case 4: // the arcade
        cairo_rectangle(cr, -48, -56, 96, 56);
        fillAndEdge(cr, {110, 40, 150}, 2);
        roundRect(cr, -52, -76, 104, 22, 8);
        fillAndEdge(cr, {60, 20, 90}, 2);
        for (int i = 0; i < 12; ++i) {
            ellipse(cr, -46 + i * 8.4, -65, 2.6, 2.6);
            fillOnly(cr, i % 3 == 0   ? Colour{90, 240, 250}
                         : i % 3 == 1 ? Colour{250, 90, 200}
                                      : Colour{250, 230, 90});
        }
        // From π to 2π the arc passes over the top and ends at the right-hand side, so the lines
        // that follow go down the right, along the ground and back up the left.
        cairo_arc(cr, 0, -24, 14, kPi, 2 * kPi);
        cairo_line_to(cr, 14, 0);
        cairo_line_to(cr, -14, 0);
        cairo_close_path(cr);
        fillAndEdge(cr, {30, 10, 40}, 1.5);
        for (int side : {-1, 1}) {
            cairo_rectangle(cr, side * 32 - 7, -40, 14, 22);
            fillAndEdge(cr, {90, 230, 240}, 1.2);
        }
        break;
    default: // the hall of echoes
        polygon(cr, {{-54, -56}, {0, -80}, {54, -56}});
        fillAndEdge(cr, {190, 205, 200}, 2);
        cairo_rectangle(cr, -50, -56, 100, 8);
        fillAndEdge(cr, {170, 185, 180}, 1.5);
        for (int i = 0; i < 5; ++i) {
            cairo_rectangle(cr, -44 + i * 20, -48, 9, 44);
            fillAndEdge(cr, {215, 225, 220}, 1.2);
        }
        // Painted after the columns, whose lower ends at -4 it covers from -6 down.
        cairo_rectangle(cr, -54, -6, 108, 6);
        fillAndEdge(cr, {160, 170, 165}, 1.5);
        ellipse(cr, 0, -66, 5, 5);
        fillOnly(cr, {90, 200, 190});
        break;
    }
    cairo_restore(cr);
}

} // namespace

// The order of move, turn and scale matters: the gnome turns about the middle of its body at (x,
// y), and s changes its size without shifting it. The beard comes last, to lie over body and face.
void drawGnome(cairo_t* cr, double x, double y, double s, double turn) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    cairo_scale(cr, s, s);
    ellipse(cr, 0, 0, 4, 4.5);
    fillAndEdge(cr, {60, 110, 200}, 0.7);
    ellipse(cr, 0, -5, 3, 3);
    fillAndEdge(cr, {245, 205, 165}, 0.6);
    polygon(cr, {{-3.5, -6}, {0, -14}, {3.5, -6}});
    fillAndEdge(cr, {210, 40, 40}, 0.6);
    ellipse(cr, 0, -2.5, 2.5, 2);
    fillOnly(cr, {250, 250, 250});
    cairo_restore(cr);
}

bool drawItemByName(cairo_t* cr, std::string_view name, int frame, double w, double h) {
    for (const ItemKind& k : kItems) {
        // The whole name must match, which keeps the items "Gnomes" and "WhoopieCushionStation"
        // apart from the projectiles "Gnome" and "WhoopieCushion". Without a match the context is
        // left untouched.
        if (name != k.asset)
            continue;
        // Forty units to the shorter side. An 80 by 80 picture gets u = 2 and its foot at (40,
        // 64), which leaves 32 units above the foot and 8 below.
        const double u = std::min(w, h) / 40;
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.8);
        cairo_scale(cr, u, u);
        // The painters count frames from 1; a 0 would break tigerTrap's spacing and make the
        // (frame - 1) % 3 steps negative.
        k.paint(cr, std::max(1, frame));
        cairo_restore(cr);
        return true;
    }
    return false;
}

// The item's picture name for an item-bar icon name ("IconCopier1" → "TobinClone"), or "".
std::string_view itemOfIcon(std::string_view iconName) {
    // The 5 stands for "Icon" plus the final "1": "IconCopier1" has 11 characters, 6 + 5, and the
    // 6 after "Icon" are "Copier". Checking the length first also keeps substr and back within the
    // string. "IconPower1" and "IconHaste1" have no row here and give an empty result.
    for (const ItemKind& k : kItems)
        if (iconName.size() == k.icon.size() + 5 && iconName.starts_with("Icon") &&
            iconName.substr(4, k.icon.size()) == k.icon && iconName.back() == '1')
            return k.asset;
    return {};
}

bool drawItemArt(cairo_t* cr, const ArtRequest& r) {
    // Items are tried first, then buildings, then the rest; false at the end means that no branch
    // knew the name.
    if (drawItemByName(cr, r.name, r.frame, r.width, r.height))
        return true;
    // The length is tested before name[8] is read. "Building3" passes 3 on, while "Building6"
    // falls through to projectileOrDrop, which doesn't know it either.
    if (r.name.size() == 9 && r.name.starts_with("Building") && r.name[8] >= '1' && r.name[8] <= '5') {
        building(cr, r.name[8] - '0', r.width, r.height);
        return true;
    }
    // Needed even for an unknown name, since projectileOrDrop changes the transform before it
    // looks at the name.
    cairo_save(cr);
    bool known = false;
    projectileOrDrop(cr, r.name, r.frame, r.width, r.height, known);
    cairo_restore(cr);
    return known;
}

} // namespace assetpack
