// Cairo surfaces, colours and shapes of the placeholder art.
#include "Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetpack {

// Pictures are drawn with cairo on an image surface, then converted to straight RGBA on a Canvas.
// The constructor puts smoothing and round joins and caps on the context, where later strokes
// inherit them. Shape helpers add a path to the context, and the fill and stroke helpers paint
// that path and clear it, so a shape call must come before its paint call.
Surface::Surface(int width, int height)
    : _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), _cr(cairo_create(_surface)) {
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
}

Surface::~Surface() {
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

void Surface::copyTo(Canvas& canvas) const {
    // Cairo may still hold pending drawing, so the flush must come before the pixel bytes are
    // read.
    cairo_surface_flush(_surface);
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    const int stride = cairo_image_surface_get_stride(_surface);
    // The copy covers the overlap of both sizes; canvas pixels beyond it keep their old values.
    const int width = std::min(canvas.width(), cairo_image_surface_get_width(_surface));
    const int height = std::min(canvas.height(), cairo_image_surface_get_height(_surface));
    std::vector<uint8_t>& rgba = canvas.pixels();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        uint8_t* out = &rgba[static_cast<size_t>(y) * static_cast<size_t>(canvas.width()) * 4];
        for (int x = 0; x < width; ++x, out += 4) {
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            // Handling full transparency here also keeps the division by a below from dividing by
            // zero.
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // Premultiplied to straight, rounded to the nearest.
            auto channel = [a](unsigned v) {
                // With a = 128 and v = 64 this gives (16320 + 64) / 128 = 128.
                return static_cast<uint8_t>(std::min(255u, (v * 255 + a / 2) / a));
            };
            out[0] = channel((p >> 16) & 0xFF);
            out[1] = channel((p >> 8) & 0xFF);
            out[2] = channel(p & 0xFF);
            out[3] = static_cast<uint8_t>(a);
        }
    }
}

Colour mix(Colour a, Colour b, double t) {
    auto m = [t](uint8_t x, uint8_t y) {
        // y - x is an int and may be negative: 200 to 100 at t = 0.25 gives 175.
        return static_cast<uint8_t>(std::clamp(std::lround(x + (y - x) * t), 0L, 255L));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

Colour shade(Colour c, double factor) {
    if (factor <= 1) {
        auto d = [factor](uint8_t v) { return static_cast<uint8_t>(std::lround(v * factor)); };
        return {d(c.r), d(c.g), d(c.b)};
    }
    // Factor 1.25 goes a quarter of the way to white, so a channel of 100 becomes 139.
    return mix(c, {255, 255, 255}, std::min(1.0, factor - 1));
}

Colour hsv(double hue, double s, double v) {
    // The double fmod brings negative hues into range: -30 becomes 330, then 5.5, which is sector
    // 5 with f = 0.5.
    hue = std::fmod(std::fmod(hue, 360) + 360, 360) / 60;
    const int sector = static_cast<int>(hue);
    const double f = hue - sector;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = v, g = t, b = p;
    switch (sector) {
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    case 5:
        r = v, g = p, b = q;
        break;
    default:
        break;
    }
    auto byte = [](double x) { return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    return {byte(r), byte(g), byte(b)};
}

Colour colourOfName(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return hsv(h % 360, 0.55, 0.8);
}

void setColour(cairo_t* cr, Colour c, double alpha) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would put the cairo context into an error state that stops later drawing.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    // Restoring drops the scale but keeps the path, so a later stroke is equally wide all round.
    cairo_restore(cr);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side: a 10 by 4 box asked for radius 5 gets 2.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, std::initializer_list<Point> points) {
    bool first = true;
    for (const Point& p : points) {
        if (first)
            cairo_move_to(cr, p.x, p.y);
        else
            cairo_line_to(cr, p.x, p.y);
        first = false;
    }
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    const double step = std::numbers::pi / points;
    for (int i = 0; i < 2 * points; ++i) {
        // Vertices start straight up and alternate between the two radii; five points give ten
        // vertices 36 degrees apart.
        const double a = -std::numbers::pi / 2 + turn + i * step;
        const double r = i % 2 ? inner : outer;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void fillAndEdge(cairo_t* cr, Colour fill, double edge, double alpha) {
    setColour(cr, fill, alpha);
    // The path must survive the fill, because the stroke below traces it again.
    cairo_fill_preserve(cr);
    setColour(cr, shade(fill, 0.45), alpha);
    cairo_set_line_width(cr, edge);
    cairo_stroke(cr);
}

void fillOnly(cairo_t* cr, Colour fill, double alpha) {
    setColour(cr, fill, alpha);
    cairo_fill(cr);
}

void strokeOnly(cairo_t* cr, Colour c, double width, double alpha) {
    setColour(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, Colour c, double width, double alpha) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeOnly(cr, c, width, alpha);
}

double Scatter::next() {
    _state = _state * 1664525u + 1013904223u;
    // Dropping the weaker low 8 bits leaves 24, so the largest result is 16777215 / 16777216, just
    // below 1.
    return (_state >> 8) / 16777216.0;
}

} // namespace assetpack
