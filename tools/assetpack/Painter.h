// Vector drawing for the placeholder art: a cairo image surface the pictures are drawn on, its
// conversion to the pack's RGBA canvas (on which the short names are then written), and the few
// shapes and colour helpers every picture is made of. Cairo's image backend rasterises in
// software with fixed rules, so the same calls give the same pixels on every run.
#pragma once

#include "Canvas.h"
#include "Manifest.h"

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace assetpack {

// An ARGB surface with its drawing context, both released together.
class Surface {
public:
    Surface(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    cairo_t* cr() const { return _cr; }
    // The surface as straight (not premultiplied) RGBA, as the PNG writer wants it.
    void copyTo(Canvas& canvas) const;

private:
    cairo_surface_t* _surface;
    cairo_t* _cr;
};

struct Point {
    double x, y;
};

// Colours.
Colour mix(Colour a, Colour b, double t);
Colour shade(Colour c, double factor); // below 1 darker, above 1 lighter (towards white)
Colour hsv(double hueDegrees, double saturation, double value);
// A stable colour for a name no table knows: the hue comes from its letters.
Colour colourOfName(std::string_view name);
void setColour(cairo_t* cr, Colour c, double alpha = 1);

// Paths (they do not fill or stroke).
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void polygon(cairo_t* cr, std::initializer_list<Point> points);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);

// Fills the current path and strokes it with a darker edge of the given width.
void fillAndEdge(cairo_t* cr, Colour fill, double edge, double alpha = 1);
void fillOnly(cairo_t* cr, Colour fill, double alpha = 1);
void strokeOnly(cairo_t* cr, Colour c, double width, double alpha = 1);
void line(cairo_t* cr, double x0, double y0, double x1, double y1, Colour c, double width, double alpha = 1);

// A small deterministic generator for scattered details (grass tufts, sparkles).
class Scatter {
public:
    explicit Scatter(uint32_t seed) : _state(seed * 2654435761u + 1) {}
    double next(); // [0, 1)
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t _state;
};

} // namespace assetpack
