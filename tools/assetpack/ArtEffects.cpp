// Effects and ambient life: puffs that grow and fade, the death that falls, bursts, sparkles,
// flames, sprays; rain, fireflies, seeds and the light glow. t runs from the first frame (0) to
// the last (1).
#include "ArtKit.h"

#include <cmath>
#include <numbers>

namespace assetpack {
namespace {

constexpr double kPi = std::numbers::pi;

// A coloured star grows from 0.35 to 1 times the radius, with a smaller pale one on top, turned by
// a further 0.3 radians so their rays do not line up. Both fade to 0.15 and not to nothing, so the
// last frame still shows.
void burst(cairo_t* cr, double w, double h, double t, Colour c, int rays) {
    const double r = std::min(w, h) / 2 - 1;
    const double fade = 1 - t * 0.85;
    star(cr, w / 2, h / 2, r * (0.35 + 0.65 * t), r * (0.15 + 0.3 * t), rays, t);
    fillOnly(cr, c, fade);
    star(cr, w / 2, h / 2, r * (0.2 + 0.35 * t), r * (0.1 + 0.15 * t), rays, t + 0.3);
    fillOnly(cr, {255, 255, 230}, fade);
}

void sparkles(cairo_t* cr, double w, double h, double t, Colour c, unsigned seed) {
    // Starting from the same seed in every frame repeats the same numbers, so each spark keeps its
    // direction and drifts outwards instead of jumping about. The order of the draws in the loop
    // is part of that: an extra one would move all later sparks.
    Scatter s(seed);
    const double r = std::min(w, h) / 2;
    for (int i = 0; i < 7; ++i) {
        const double a = s.next() * 2 * kPi, d = s.between(0.2, 0.9) * r * (0.4 + 0.6 * t);
        // A triangle wave that goes from 0 to 1 and back as t advances by 1, shifted by 0.13 per
        // spark so they twinkle in turn. At t = 0 the first has size 0 and the second 0.26 of the
        // full 0.22r.
        const double size = r * 0.22 * (1 - std::fabs(2 * std::fmod(t + i * 0.13, 1.0) - 1));
        star(cr, w / 2 + d * std::cos(a), h / 2 + d * std::sin(a), size, size * 0.3, 4, 0);
        fillOnly(cr, i % 2 ? c : Colour{255, 255, 240}, 1 - 0.5 * t);
    }
}

// The death of a creature: a grey shape tips over and sinks, then a skull rises and fades.
void death(cairo_t* cr, double w, double h, double t) {
    const double u = std::min(w, h) / 48;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h - 6 * u);
    cairo_scale(cr, u, u);
    // Each half of the run is stretched to its own 0 to 1. At t = 0.25, fall is 0.5: the body is
    // tipped by 45 degrees with opacity 0.8. t = 0.5 already belongs to the skull, at full
    // opacity.
    if (t < 0.5) {
        const double fall = t / 0.5;
        cairo_save(cr);
        cairo_rotate(cr, fall * kPi / 2);
        ellipse(cr, 0, -14, 8, 14);
        fillAndEdge(cr, {150, 150, 160}, 1, 1 - 0.4 * fall);
        ellipse(cr, 0, -32, 6, 6);
        fillAndEdge(cr, {150, 150, 160}, 1, 1 - 0.4 * fall);
        cairo_restore(cr);
        // Drawn after the inner restore, so the cloud on the ground stays level while the body
        // turns. Its half-width grows from 7 towards 21.
        ellipse(cr, 0, 0, 14 * (0.5 + fall), 4);
        fillOnly(cr, {120, 110, 100}, 0.5);
    } else {
        const double rise = (t - 0.5) / 0.5;
        const double alpha = 1 - rise;
        // The skull climbs from -16 to -34 while its opacity falls to 0, so at t = 1 it has
        // vanished.
        cairo_translate(cr, 0, -16 - 18 * rise);
        ellipse(cr, 0, 0, 9, 8);
        fillAndEdge(cr, {240, 240, 235}, 1, alpha);
        cairo_rectangle(cr, -5, 6, 10, 5);
        fillAndEdge(cr, {240, 240, 235}, 0.8, alpha);
        ellipse(cr, -3.5, 0, 2.5, 2.8);
        fillOnly(cr, {30, 30, 30}, alpha);
        ellipse(cr, 3.5, 0, 2.5, 2.8);
        fillOnly(cr, {30, 30, 30}, alpha);
    }
    cairo_restore(cr);
}

void flames(cairo_t* cr, double w, double h, double t) {
    const double u = std::min(w, h) / 40;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h - 3 * u);
    cairo_scale(cr, u, u);
    // Two whole cycles over the run. The value is 0 at t = 0 and at t = 1, so a repeated strip
    // joins without a jump.
    const double flick = std::sin(t * 2 * kPi * 2);
    for (int layer = 0; layer < 3; ++layer) {
        // Layers shrink to 1, 0.7 and 0.4 about the same base line. The order from large red to
        // small yellow matters, because a larger layer drawn later would hide the smaller ones.
        const double s = 1 - layer * 0.3;
        const Colour c = layer == 0   ? Colour{230, 70, 30}
                         : layer == 1 ? Colour{250, 160, 40}
                                      : Colour{255, 240, 140};
        cairo_move_to(cr, -12 * s, 0);
        cairo_curve_to(cr, -14 * s, -14 * s, (-4 + 3 * flick) * s, -20 * s, (2 * flick) * s, -34 * s);
        cairo_curve_to(cr, (6 - 2 * flick) * s, -20 * s, 14 * s, -14 * s, 12 * s, 0);
        cairo_close_path(cr);
        fillOnly(cr, c, 0.95);
    }
    cairo_restore(cr);
}

void swirl(cairo_t* cr, double w, double h, double t, Colour c) {
    const double r = std::min(w, h) / 2 - 2;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // One full turn over the run, so first and last frame stand at the same angle and differ only
    // in opacity.
    cairo_rotate(cr, t * 2 * kPi);
    for (int arm = 0; arm < 3; ++arm) {
        cairo_move_to(cr, 0, 0);
        for (int i = 1; i <= 20; ++i) {
            // Angle and radius grow together, which bends the arm into a spiral: 20 steps of 0.22
            // make 4.4 radians, about 0.7 of a turn, from the centre out to r. The arms start a
            // third of a turn apart.
            const double a = arm * 2 * kPi / 3 + i * 0.22, d = r * i / 20.0;
            cairo_line_to(cr, d * std::cos(a), d * std::sin(a));
        }
        strokeOnly(cr, c, std::max(1.0, r / 8), 1 - 0.4 * t);
    }
    cairo_restore(cr);
}

void shock(cairo_t* cr, double w, double h, int frame) {
    const double r = std::min(w, h) / 2 - 2;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    for (int i = 0; i < 6; ++i) {
        // Turns by the frame number, not by progress. Bolts are about 1.05 radians apart and a
        // frame adds 0.5, so each frame puts them roughly midway between the previous ones and the
        // picture flickers.
        const double a = i * kPi / 3 + frame * 0.5;
        cairo_move_to(cr, 0.2 * r * std::cos(a), 0.2 * r * std::sin(a));
        cairo_line_to(cr, 0.55 * r * std::cos(a + 0.25), 0.55 * r * std::sin(a + 0.25));
        cairo_line_to(cr, 0.6 * r * std::cos(a - 0.15), 0.6 * r * std::sin(a - 0.15));
        cairo_line_to(cr, r * std::cos(a + 0.1), r * std::sin(a + 0.1));
        strokeOnly(cr, {255, 250, 150}, r / 14 + 1);
    }
    ellipse(cr, 0, 0, r * 0.25, r * 0.25);
    fillOnly(cr, {200, 230, 255}, 0.8);
    cairo_restore(cr);
}

void shards(cairo_t* cr, double w, double h, double t, Colour c, unsigned seed) {
    Scatter s(seed);
    const double r = std::min(w, h) / 2 - 2;
    for (int i = 0; i < 9; ++i) {
        // The angle is drawn before the distance factor, and the fixed seed repeats both in every
        // frame, so a shard flies along one straight line. The farthest centre is at 0.95r, when t
        // is 1.
        const double a = s.next() * 2 * kPi, d = r * (0.1 + 0.85 * t) * s.between(0.6, 1);
        const double x = w / 2 + d * std::cos(a), y = h / 2 + d * std::sin(a), k = r * 0.16;
        polygon(cr, {{x - k, y}, {x, y - k * 1.4}, {x + k * 0.8, y + k * 0.5}});
        fillAndEdge(cr, c, 0.6, 1 - 0.8 * t);
    }
}

void leaves(cairo_t* cr, double w, double h, double t) {
    Scatter s(5);
    const double r = std::min(w, h) / 2 - 2;
    for (int i = 0; i < 8; ++i) {
        const double a = s.next() * 2 * kPi, d = r * (0.15 + 0.8 * t);
        cairo_save(cr);
        // Besides flying outwards, each leaf sinks by up to 0.3r over the run, as if falling.
        cairo_translate(cr, w / 2 + d * std::cos(a), h / 2 + d * std::sin(a) + t * r * 0.3);
        cairo_rotate(cr, a + t * 4);
        ellipse(cr, 0, 0, r * 0.2, r * 0.09);
        fillAndEdge(cr, i % 2 ? Colour{110, 170, 50} : Colour{200, 160, 50}, 0.6, 1 - 0.6 * t);
        cairo_restore(cr);
    }
}

void ambient(cairo_t* cr, std::string_view name, double w, double h, bool& known) {
    // Assumed true and cleared only in the last branch, so a new picture needs just its own
    // branch. These pictures take no t: they are stills.
    known = true;
    if (name == "Rain1") {
        line(cr, w / 2, 1, w / 2, h - 1, {190, 210, 255}, std::max(1.0, w / 3), 0.8);
    } else if (name == "Firefly1" || name == "MapFirefly1") {
        ellipse(cr, w / 2, h / 2, w / 2, h / 2);
        fillOnly(cr, {230, 255, 120}, 0.35);
        ellipse(cr, w / 2, h / 2, w / 5, h / 5);
        fillOnly(cr, {250, 255, 200});
    } else if (name == "Dandelion1") {
        for (int i = 0; i < 10; ++i) {
            const double a = i * kPi / 5;
            line(cr, w / 2, h / 2, w / 2 + w * 0.4 * std::cos(a), h / 2 + h * 0.4 * std::sin(a),
                 {250, 250, 250}, 0.6, 0.9);
        }
        ellipse(cr, w / 2, h / 2, 1.5, 1.5);
        fillOnly(cr, {200, 190, 150});
    } else if (name == "LightGlow1") {
        // The opacity runs from 0.9 in the centre to 0 at half the width. Cairo extends a gradient
        // with its last stop, so painting the whole surface adds nothing beyond that circle.
        cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.85, 0.9);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.5, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        // The context holds its own reference to a source pattern, so this gives up only the one
        // from creation.
        cairo_pattern_destroy(glow);
    } else if (name == "EffectFlashlightBeam1") {
        cairo_pattern_t* beam = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(beam, 0, 0.7, 0.95, 1, 0.85);
        cairo_pattern_add_color_stop_rgba(beam, 1, 0.7, 0.95, 1, 0.05);
        // The beam leaves a fifth of the height at the left edge and widens to almost all of it at
        // the right, while the gradient thins it out from 0.85 to 0.05.
        polygon(cr, {{0, h * 0.4}, {w, 1}, {w, h - 1}, {0, h * 0.6}});
        cairo_set_source(cr, beam);
        cairo_fill(cr);
        cairo_pattern_destroy(beam);
    } else if (name == "Preview") {
        // The placement highlight, drawn 1.75 times its size over a tile: a diamond of the tile's
        // proportions (half as high as wide) glowing on the ground.
        const double dh = w * 0.265;
        // The height comes from the width: w = 100 gives dh = 26.5, a diamond 98 wide and 53 high.
        // h only centres it.
        polygon(cr, {{w / 2, h / 2 - dh}, {w - 1, h / 2}, {w / 2, h / 2 + dh}, {1, h / 2}});
        fillOnly(cr, {120, 255, 140}, 0.35);
        polygon(cr, {{w / 2, h / 2 - dh}, {w - 1, h / 2}, {w / 2, h / 2 + dh}, {1, h / 2}});
        strokeOnly(cr, {210, 255, 210}, 1.5);
    } else if (name == "PreviewTile1") {
        // Unlike the branch above, this diamond fills the picture, so its proportions are those of
        // the request.
        polygon(cr, {{w / 2, 1}, {w - 1, h / 2}, {w / 2, h - 1}, {1, h / 2}});
        fillOnly(cr, {255, 255, 255}, 0.3);
        polygon(cr, {{w / 2, 1}, {w - 1, h / 2}, {w / 2, h - 1}, {1, h / 2}});
        strokeOnly(cr, {255, 255, 255}, 1.5, 0.9);
    } else {
        known = false;
    }
}

} // namespace

void drawPuff(cairo_t* cr, double w, double h, double t, Colour colour, unsigned seed) {
    Scatter s(seed + 3);
    const double r = std::min(w, h) / 2 - 1;
    // At t = 1 the lobes sit 0.45r out with a radius of 0.42r, so the cloud ends at 0.87r, inside
    // the picture. At t = 0 it has 0.3 of that size and full opacity.
    const double grow = 0.3 + 0.7 * t, alpha = 1 - 0.85 * t;
    for (int i = 0; i < 6; ++i) {
        // Six lobes, 60 degrees apart, each pushed off its place by a seeded amount. The same seed
        // gives the same cloud in every frame, only larger and fainter.
        const double a = i * kPi / 3 + s.next() * 0.5;
        const double d = r * 0.45 * grow;
        ellipse(cr, w / 2 + d * std::cos(a), h / 2 + d * std::sin(a), r * 0.42 * grow, r * 0.42 * grow);
        fillOnly(cr, shade(colour, 0.85), alpha);
    }
    ellipse(cr, w / 2, h / 2, r * 0.5 * grow, r * 0.5 * grow);
    fillOnly(cr, shade(colour, 1.2), alpha);
}

bool drawEffectArt(cairo_t* cr, const ArtRequest& r) {
    const std::string_view n = r.name;
    // A single picture has frame 0 and skips the strip lookup; it is drawn as the start of the
    // effect, t = 0.
    const double t = r.frame ? stripProgress(n, r.group, r.frame) : 0;
    const double w = r.width, h = r.height;
    if (n == "EffectSkull")
        death(cr, w, h, t);
    else if (n == "EffectPoof" || n == "Poof" || n == "SmallPoof" || n == "SummonPoof")
        drawPuff(cr, w, h, t, n == "SummonPoof" ? Colour{255, 230, 150} : Colour{235, 235, 240},
                 static_cast<unsigned>(n.size()));
    else if (n == "Impact")
        burst(cr, w, h, t, {255, 190, 60}, 8);
    else if (n == "CoinGlitter")
        sparkles(cr, w, h, t, {255, 220, 80}, 3);
    else if (n == "NavGlitter")
        sparkles(cr, w, h, t, {180, 220, 255}, 9);
    else if (n == "EffectShatter")
        shards(cr, w, h, t, {200, 230, 250}, 4);
    else if (n == "EffectExplodePoison")
        drawPuff(cr, w, h, t, {120, 210, 70}, 6);
    else if (n == "EffectExplodeIce") {
        // The puff goes first so that the shards stay visible on top of it. Different seeds keep
        // the two patterns apart.
        drawPuff(cr, w, h, t, {190, 230, 255}, 7);
        shards(cr, w, h, t, {230, 250, 255}, 8);
    } else if (n == "Fire")
        flames(cr, w, h, t);
    else if (n == "Swirl")
        swirl(cr, w, h, t, {180, 140, 255});
    else if (n == "Shock")
        shock(cr, w, h, r.frame);
    else if (n == "Leaves")
        leaves(cr, w, h, t);
    else if (n == "EffectSoda") {
        drawPuff(cr, w, h, t, {250, 240, 220}, 2);
        sparkles(cr, w, h, t, {200, 120, 80}, 12);
    } else {
        // Names that match no effect are tried as ambient pictures. If that fails too, false tells
        // the caller that nothing was drawn.
        bool known = false;
        ambient(cr, n, w, h, known);
        return known;
    }
    return true;
}

} // namespace assetpack
