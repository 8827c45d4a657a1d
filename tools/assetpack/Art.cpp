// Choosing a picture's painter, the poses of animated figures, and the fallbacks: any id a table
// does not know is drawn by its group (a puff on the effect sheet, a creature-like figure on the
// game sheet, a panel or a button on the interface sheets), coloured by its name.
#include "ArtKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace assetpack {

Pose poseOf(std::span<const Segment> segments, int frame) {
    Pose pose;
    for (const Segment& s : segments) {
        if (frame < s.first || frame > s.last)
            continue;
        const int count = s.last - s.first + 1;
        const int i = frame - s.first;
        pose.motion = s.motion;
        pose.back = s.back;
        pose.phase = count > 1 ? static_cast<double>(i) / count : 0;
        const double progress = static_cast<double>(i + 1) / count; // the last frame completes the motion
        const double turn = 2 * std::numbers::pi * pose.phase;
        switch (s.motion) {
        case Motion::Walk: {
            // A quarter frame off the cycle's symmetry, so that no two neighbouring frames match.
            const double step = turn + 0.5 * std::numbers::pi / count;
            pose.swing = std::cos(step);
            pose.bob = -2.5 * std::fabs(std::sin(step));
            pose.lean = 0.06;
            break;
        }
        case Motion::WindUp:
            pose.reach = progress;
            pose.lean = -0.18 * progress;
            pose.lunge = -2.5 * progress;
            break;
        case Motion::Strike:
            pose.reach = 1 - 0.5 * i / std::max(1, count - 1);
            pose.lean = 0.22 * (1 - 0.5 * i / std::max(1, count - 1));
            pose.lunge = 4 * (1 - 0.5 * i / std::max(1, count - 1));
            break;
        case Motion::Idle: // breathing: two frames are the two ends of a breath
            pose.bob = -1.2 * std::cos(turn);
            pose.swing = 0.15 * std::cos(turn);
            break;
        case Motion::Crouch:
            pose.squash = 0.78;
            break;
        case Motion::Leap:
            pose.squash = 0.85 + 0.25 * progress;
            pose.bob = -5 * progress;
            pose.lean = 0.15;
            pose.reach = progress;
            break;
        case Motion::Air:
            pose.bob = -6;
            pose.squash = 1.0;
            pose.reach = 1;
            break;
        case Motion::Land:
            pose.squash = 0.72 + 0.2 * i / std::max(1, count - 1);
            pose.reach = 0.3;
            break;
        case Motion::Build:
            pose.reach = count > 1 ? static_cast<double>(i) / (count - 1) : 1;
            pose.lean = 0.1 * pose.reach;
            break;
        }
        return pose;
    }
    return pose;
}

double stripProgress(std::string_view name, std::string_view group, int frame) {
    const std::string id = "Asset" + std::string(name);
    auto progressIn = [&](const Group& g) -> double {
        for (const Picture& p : g.pictures)
            if (p.id == id && p.lastFrame > p.firstFrame)
                return static_cast<double>(frame - p.firstFrame) / (p.lastFrame - p.firstFrame);
        return -1;
    };
    if (const Group* g = findGroup(group)) {
        const double t = progressIn(*g);
        if (t >= 0)
            return std::clamp(t, 0.0, 1.0);
    }
    for (const Group& g : groups()) {
        const double t = progressIn(g);
        if (t >= 0)
            return std::clamp(t, 0.0, 1.0);
    }
    // Not in the tables: still move, through a cycle of eight.
    return frame > 0 ? ((frame - 1) % 8) / 7.0 : 0;
}

namespace {

// A figure for a creature-like id no table knows: a round body that walks through its frames.
void drawUnknownFigure(cairo_t* cr, const ArtRequest& r) {
    const Colour c = colourOfName(r.name);
    const double u = std::min(r.width, r.height) / 48;
    const double t = 2 * std::numbers::pi * stripProgress(r.name, r.group, r.frame);
    cairo_save(cr);
    cairo_translate(cr, r.width / 2, r.height - 2 * u - 2 * std::fabs(std::sin(t)) * u);
    cairo_scale(cr, u, u);
    line(cr, -4, -10, -4 + 4 * std::sin(t), 0, shade(c, 0.6), 4);
    line(cr, 4, -10, 4 - 4 * std::sin(t), 0, shade(c, 0.6), 4);
    ellipse(cr, 0, -22, 13, 15);
    fillAndEdge(cr, c, 1.5);
    ellipse(cr, 5, -26, 3, 3.5);
    fillOnly(cr, {255, 255, 255});
    ellipse(cr, 6, -26, 1.5, 2);
    fillOnly(cr, {20, 20, 20});
    cairo_restore(cr);
}

void drawUnknownPanel(cairo_t* cr, const ArtRequest& r) {
    const Colour c = mix(r.sheet, colourOfName(r.name), 0.4);
    const double edge = std::max(1.0, std::min(r.width, r.height) / 24);
    roundRect(cr, edge, edge, r.width - 2 * edge, r.height - 2 * edge, std::min(r.width, r.height) / 5);
    fillAndEdge(cr, c, edge * 1.5);
    roundRect(cr, edge * 3, edge * 3, r.width - 6 * edge, (r.height - 6 * edge) * 0.45,
              std::min(r.width, r.height) / 8);
    fillOnly(cr, {255, 255, 255}, 0.18);
}

} // namespace

void drawArt(cairo_t* cr, const ArtRequest& r) {
    if (drawCreatureArt(cr, r) || drawItemArt(cr, r) || drawEffectArt(cr, r) || drawInterfaceArt(cr, r))
        return;
    // Appended ids: by where they live.
    if (r.group == "effects" || r.group == "soda" || r.group == "navglitter" || contains(r.name, "Effect") ||
        contains(r.name, "Poof")) {
        drawPuff(cr, r.width, r.height, r.frame ? stripProgress(r.name, r.group, r.frame) : 0.3,
                 colourOfName(r.name), static_cast<unsigned>(r.name.size()));
        return;
    }
    if (r.group == "game" || r.group == "summon") {
        drawUnknownFigure(cr, r);
        return;
    }
    if (contains(r.name, "Button"))
        drawButton(cr, r.width, r.height, mix(r.sheet, colourOfName(r.name), 0.5));
    else
        drawUnknownPanel(cr, r);
}

void drawLooseArt(cairo_t* cr, const LoosePicture& picture) {
    const std::string_view file = picture.file;
    if (contains(file, "button")) {
        drawButton(cr, picture.width, picture.height, picture.colour);
        return;
    }
    // The alert's body and the white text plate: a framed panel.
    roundRect(cr, 2, 2, picture.width - 4, picture.height - 4, 10);
    fillAndEdge(cr, picture.colour, 3);
    roundRect(cr, 8, 8, picture.width - 16, picture.height - 16, 6);
    strokeOnly(cr, shade(picture.colour, 0.75), 1.5);
}

} // namespace assetpack
