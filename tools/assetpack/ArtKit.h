// What the painters of the placeholder art share: the request, the poses of animated figures, and
// the families of pictures each painter file draws.
#pragma once

#include "Art.h"
#include "Painter.h"

#include <optional>
#include <span>
#include <string_view>

namespace assetpack {

// How a figure moves in one frame.
enum class Motion { Walk, WindUp, Strike, Idle, Crouch, Leap, Air, Land, Build };

// A run of frames of one motion; back frames show the figure walking away (no face).
struct Segment {
    int first, last;
    Motion motion;
    bool back;
};

struct Pose {
    Motion motion = Motion::Idle;
    bool back = false;
    double phase = 0;  // 0 … 1 through the run (the walk cycle, the swing of a strike)
    double bob = 0;    // up is negative
    double swing = 0;  // −1 … 1: legs, arms or wings
    double lean = 0;   // radians, forward positive
    double lunge = 0;  // forward shift
    double reach = 0;  // 0 … 1: arms or jaws raised for a strike
    double squash = 1; // vertical scale about the feet
};

// The pose of a frame from a figure's frame runs (the first run that holds the frame).
Pose poseOf(std::span<const Segment> segments, int frame);

inline bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// Each family answers whether it knows the picture, and draws it if so.
bool drawCreatureArt(cairo_t* cr, const ArtRequest& r);
bool drawItemArt(cairo_t* cr, const ArtRequest& r);
bool drawEffectArt(cairo_t* cr, const ArtRequest& r);
bool drawInterfaceArt(cairo_t* cr, const ArtRequest& r);

// Item pictures by name, also drawn small inside the HUD's item icons. False for an unknown name.
bool drawItemByName(cairo_t* cr, std::string_view name, int frame, double w, double h);
// The item's picture name for an item-bar icon name ("IconCopier1" gives "TobinClone"), or "".
std::string_view itemOfIcon(std::string_view iconName);
// A garden gnome of about 20 units at (x, y), turned by turn radians (the launcher's shot, the
// titan's helpers).
void drawGnome(cairo_t* cr, double x, double y, double scale, double turn);
// A puff that grows and fades over the run: t from 0 (first frame) to 1 (last).
void drawPuff(cairo_t* cr, double w, double h, double t, Colour colour, unsigned seed);
// A button backing of its size with a rounded edge.
void drawButton(cairo_t* cr, double w, double h, Colour colour);
// How far through a strip a frame is, 0 … 1, from the manifest's frame range of the id.
double stripProgress(std::string_view name, std::string_view group, int frame);

} // namespace assetpack
