// The HUD and the menus: buttons with a glyph that says what they do, item-bar icons that show
// their item, meters, the health bar, parchment and dialog pieces, portraits, map markers, the
// shopkeepers, the summoned allies, and the full-screen scene pictures.
#include "ArtKit.h"
#include "ItemBar.h"

#include "definitions/Database.h"
#include "definitions/POIDef.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace assetpack {
namespace {

constexpr double kPi = std::numbers::pi;

// The symbols buttonLook picks from and drawGlyph draws. None has no shape of its own, though a
// slash can still be drawn for it.
enum class Glyph {
    None,
    Play,
    Pause,
    Note,
    Speaker,
    House,
    Check,
    Cross,
    Left,
    Right,
    Up,
    Info,
    Coin,
    Bag,
    Film,
    Book,
    Infinity,
    Star,
    Door,
    Lens
};

// Each shape is laid out on a grid about 20 units across with its origin in the middle, then
// scaled by s / 20, so s is the glyph's full size in the caller's units: s = 30 scales the grid by
// 1.5. Keep new shapes within about -10 to 10 or they outgrow the share of the button the caller
// gave them.
void drawGlyph(cairo_t* cr, Glyph g, double cx, double cy, double s, bool slashed) {
    const Colour ink{255, 255, 250};
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 20, s / 20);
    switch (g) {
    case Glyph::Play:
        polygon(cr, {{-6, -8}, {8, 0}, {-6, 8}});
        fillOnly(cr, ink);
        break;
    case Glyph::Pause:
        roundRect(cr, -7, -8, 5, 16, 1);
        roundRect(cr, 2, -8, 5, 16, 1);
        fillOnly(cr, ink);
        break;
    case Glyph::Note:
        ellipse(cr, -4, 5, 4, 3);
        ellipse(cr, 5, 3, 4, 3);
        fillOnly(cr, ink);
        line(cr, -0.5, 5, -0.5, -8, ink, 1.8);
        line(cr, 8.5, 3, 8.5, -10, ink, 1.8);
        line(cr, -0.5, -8, 8.5, -10, ink, 3);
        break;
    case Glyph::Speaker:
        polygon(cr, {{-9, -4}, {-4, -4}, {2, -9}, {2, 9}, {-4, 4}, {-9, 4}});
        fillOnly(cr, ink);
        // The sound wave is left out of a slashed speaker, so that only the red slash lies beside
        // the cone.
        if (!slashed) {
            cairo_arc(cr, 3, 0, 6, -0.8, 0.8);
            strokeOnly(cr, ink, 1.6);
        }
        break;
    case Glyph::House:
        polygon(cr, {{-9, -1}, {0, -9}, {9, -1}, {6, -1}, {6, 8}, {-6, 8}, {-6, -1}});
        fillOnly(cr, ink);
        break;
    case Glyph::Check:
        cairo_move_to(cr, -8, 0);
        cairo_line_to(cr, -2, 6);
        cairo_line_to(cr, 8, -7);
        strokeOnly(cr, ink, 3.5);
        break;
    case Glyph::Cross:
        line(cr, -7, -7, 7, 7, ink, 3.5);
        line(cr, 7, -7, -7, 7, ink, 3.5);
        break;
    case Glyph::Left:
        polygon(cr, {{6, -9}, {-7, 0}, {6, 9}});
        fillOnly(cr, ink);
        break;
    case Glyph::Right:
        polygon(cr, {{-6, -9}, {7, 0}, {-6, 9}});
        fillOnly(cr, ink);
        break;
    case Glyph::Up:
        polygon(cr, {{-8, 3}, {0, -8}, {8, 3}, {3, 3}, {3, 8}, {-3, 8}, {-3, 3}});
        fillOnly(cr, ink);
        break;
    case Glyph::Info:
        ellipse(cr, 0, -7, 2.2, 2.2);
        fillOnly(cr, ink);
        roundRect(cr, -2, -3, 4, 11, 1);
        fillOnly(cr, ink);
        break;
    case Glyph::Coin:
        ellipse(cr, 0, 0, 8, 8);
        fillAndEdge(cr, {240, 190, 40}, 1.5);
        ellipse(cr, 0, 0, 4.5, 4.5);
        strokeOnly(cr, {200, 140, 20}, 1.2);
        break;
    case Glyph::Bag:
        roundRect(cr, -7, -3, 14, 11, 3);
        fillOnly(cr, ink);
        // With y growing downwards, the arc from kPi to 2 * kPi runs over the top, which makes it
        // the bag's handle standing on the upper edge at y = -3.
        cairo_arc(cr, 0, -3, 4, kPi, 2 * kPi);
        strokeOnly(cr, ink, 1.8);
        break;
    case Glyph::Film:
        roundRect(cr, -9, -6, 18, 12, 1.5);
        fillOnly(cr, ink);
        for (int i = 0; i < 4; ++i) {
            // Both rows of holes collect in one path and are filled together after the loop. The
            // last pair starts at -7 + 3 * 4.3 = 5.9 and ends at 7.9, inside the strip's right
            // edge at 9.
            cairo_rectangle(cr, -7 + i * 4.3, -5, 2, 2);
            cairo_rectangle(cr, -7 + i * 4.3, 3, 2, 2);
        }
        fillOnly(cr, {40, 40, 40});
        break;
    case Glyph::Book:
        polygon(cr, {{-9, -6}, {0, -4}, {9, -6}, {9, 7}, {0, 9}, {-9, 7}});
        fillOnly(cr, ink);
        line(cr, 0, -4, 0, 9, {80, 80, 80}, 1);
        break;
    case Glyph::Infinity:
        // Four curves make one unbroken path: the right loop out of the centre and back, then the
        // left one, so a single stroke gives the whole figure.
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 4, -7, 10, -5, 10, 0);
        cairo_curve_to(cr, 10, 5, 4, 7, 0, 0);
        cairo_curve_to(cr, -4, -7, -10, -5, -10, 0);
        cairo_curve_to(cr, -10, 5, -4, 7, 0, 0);
        strokeOnly(cr, ink, 2.5);
        break;
    case Glyph::Star:
        star(cr, 0, 0, 9, 4, 5);
        fillOnly(cr, {255, 225, 90});
        break;
    case Glyph::Door:
        roundRect(cr, -6, -9, 10, 18, 1);
        strokeOnly(cr, ink, 2);
        polygon(cr, {{2, -3}, {9, 0}, {2, 3}});
        fillOnly(cr, ink);
        break;
    case Glyph::Lens:
        ellipse(cr, -2, -2, 6, 6);
        strokeOnly(cr, ink, 2.5);
        line(cr, 2.5, 2.5, 8, 8, ink, 3.5);
        break;
    case Glyph::None:
        break;
    }
    // The slash comes after the shape so that it lies on top, and before the restore so that it
    // shares the glyph's grid and scale.
    if (slashed)
        line(cr, -9, 9, 9, -9, {230, 50, 50}, 3);
    cairo_restore(cr);
}

struct ButtonLook {
    Glyph glyph = Glyph::None;
    Colour colour{70, 120, 200};
    bool slashed = false;
};

// What a button's name says it does.
ButtonLook buttonLook(std::string_view n) {
    // A trailing 2 marks the switched-off picture of a toggle. The flag reaches the result only in
    // the two Mute cases; elsewhere a 2 at the end changes nothing.
    const bool off = n.ends_with("2");
    auto is = [&](std::string_view w) { return contains(n, w); };
    const Colour go{70, 170, 80}, stop{200, 60, 60}, plain{70, 120, 200};
    // The first match wins, so the order of these tests matters. MuteMusic has to come before
    // Mute, or the music button would get the speaker, and PauseButtonPlay before Pause, or it
    // would get the pause bars. No1 keeps its digit so that a name which merely has "No" in it
    // isn't taken for a refusal.
    if (is("Yes") || is("Done") || is("Check"))
        return {Glyph::Check, go};
    if (is("No1") || is("Close") || is("Delete"))
        return {Glyph::Cross, stop};
    if (is("Previous"))
        return {Glyph::Left, plain};
    if (is("Next") || is("Go1"))
        return {Glyph::Right, go};
    if (is("MuteMusic"))
        return {Glyph::Note, plain, off};
    if (is("Mute"))
        return {Glyph::Speaker, plain, off};
    if (is("PauseButtonPlay") || is("PlayButton"))
        return {Glyph::Play, go};
    if (is("Pause"))
        return {Glyph::Pause, plain};
    if (is("Menu"))
        return {Glyph::House, plain};
    if (is("Info"))
        return {Glyph::Info, plain};
    if (is("Store") || is("Buy") || is("Money"))
        return {Glyph::Coin, {200, 140, 40}};
    if (is("Items"))
        return {Glyph::Bag, plain};
    if (is("Upgrades"))
        return {Glyph::Up, {140, 90, 200}};
    if (is("Leave"))
        return {Glyph::Door, stop};
    if (is("Movie"))
        return {Glyph::Film, plain};
    if (is("Story"))
        return {Glyph::Book, {160, 110, 60}};
    if (is("Endless"))
        return {Glyph::Infinity, {140, 90, 200}};
    if (is("Magnifying"))
        return {Glyph::Lens, plain};
    // A button whose name says nothing known still gets a picture: a star on the plain blue.
    return {Glyph::Star, plain};
}

// Tells by words in the name whether a picture is a button. The popups and ShopPerkConfirm1 share
// such words ("ConfirmPopup1" has Confirm in it) but are panels, so they are turned down here.
// drawInterfaceArt asks this last, after its more exact tests.
bool isButton(std::string_view n) {
    for (std::string_view w : {"Button", "Mute", "Confirm", "Close", "Page", "Done", "Magnifying", "Info"})
        if (contains(n, w))
            return !contains(n, "Popup") && !contains(n, "ConfirmPopup") && n != "ShopPerkConfirm1";
    return false;
}

// The unit of a panel's frame: the outer edge is two of them wide, the trim four of them in.
double frameUnit(double w, double h) {
    // One thirtieth of the shorter side, but at least 1 so that small panels keep a visible edge:
    // 300 by 180 gives 6, and anything with a side under 30 gives 1.
    return std::max(1.0, std::min(w, h) / 30);
}

// The first outline sits e inside the picture and its edge is 2 * e wide, so the edge just fills
// the space from 0 to 2 * e and isn't cut off at the border. With e = 3 the edge covers 0 to 6 and
// the trim runs at 12. Callers with text near the top pass a small e to keep the middle free.
void panel(cairo_t* cr, double w, double h, Colour c, double radius, double e) {
    roundRect(cr, e, e, w - 2 * e, h - 2 * e, radius);
    fillAndEdge(cr, c, 2 * e);
    roundRect(cr, 4 * e, 4 * e, w - 8 * e, h - 8 * e, radius * 0.7);
    strokeOnly(cr, shade(c, 1.3), e, 0.8);
}

// Draws one piece of a scroll: a top or bottom end with its roll, or a plain middle section. The
// pieces are meant to stack, so the sides get an edge line and the joining ends get none.
void parchment(cairo_t* cr, std::string_view n, double w, double h) {
    const Colour paper{236, 216, 170}, edge{170, 130, 80};
    const bool top = contains(n, "Top"), bottom = contains(n, "Bottom");
    // The height of the roll's centre line, used by the end pieces only. In a top piece 40 high it
    // is at 14: the paper above is inset by 4 on each side, the paper below has the full width,
    // and the roll itself spans 2 to 26 and hides the step between them.
    const double roll = top ? h * 0.35 : h * 0.65;
    if (top || bottom) {
        // The roll's far side is narrower; the side that meets the rows is as wide as they are, side
        // edges included, so the scroll's sides run on without a notch below or above the roll.
        cairo_rectangle(cr, 4, top ? 0 : roll, w - 8, top ? roll : h - roll);
        fillOnly(cr, paper);
        cairo_rectangle(cr, 0, top ? roll : 0, w, top ? h - roll : roll);
        fillOnly(cr, paper);
    } else {
        cairo_rectangle(cr, 0, 0, w, h);
        fillOnly(cr, paper);
    }
    // The seed is the length of the name, so a piece gets the same fibres on each run, and names
    // of equal length share a seed.
    Scatter s(static_cast<uint32_t>(n.size()));
    // One fibre for each 120 square units keeps the texture equally dense at any size: 240 by 60
    // gets 120 of them.
    for (int i = 0; i < static_cast<int>(w * h / 120); ++i) {
        const double x = s.next() * w, y = s.next() * h;
        line(cr, x, y, x + s.between(3, 9), y + s.between(-0.5, 0.5), shade(paper, 0.9), 0.6);
    }
    if (top || bottom) {
        // The edge lines follow the full-width part only, from the roll to the end that joins the
        // next piece; the narrow far side is left without them.
        const double y0 = top ? roll : 0, y1 = top ? h : roll;
        line(cr, 1, y0, 1, y1, edge, 2);
        line(cr, w - 1, y0, w - 1, y1, edge, 2);
        // The scroll's roll.
        roundRect(cr, 1, roll - h * 0.3, w - 2, h * 0.6, h * 0.3);
        fillAndEdge(cr, shade(paper, 0.9), 1.5);
        line(cr, 6, roll, w - 6, roll, edge, 1, 0.6);
    } else {
        line(cr, 1, 0, 1, h, edge, 2);
        line(cr, w - 1, 0, w - 1, h, edge, 2);
    }
    if (contains(n, "Holes")) {
        for (int i = 0; i < 5; ++i) {
            // Five holes, each 15% of the width with gaps of 3.5%. Their left sides run from 0.06
            // to 0.80, so the last one ends at 0.95 of the width.
            roundRect(cr, w * (0.06 + i * 0.185), h * 0.15, w * 0.15, h * 0.7, 4);
            fillAndEdge(cr, {120, 90, 60}, 1);
        }
    }
}

// The outline of each piece deliberately runs past the picture on the sides that join another
// piece, so no rim shows there. A top piece is twice as high as its picture, a bottom piece starts
// a whole height above it, and a middle piece overshoots by 2 both ways. This relies on the
// drawing being cut off at the picture's bounds.
void dialogPiece(cairo_t* cr, std::string_view n, double w, double h) {
    const Colour fill{30, 40, 80}, rim{200, 210, 240};
    if (contains(n, "Top")) {
        roundRect(cr, 1, 1, w - 2, h * 2, 5);
    } else if (contains(n, "Bottom")) {
        roundRect(cr, 1, -h, w - 2, h * 2 - 1, 5);
    } else {
        cairo_rectangle(cr, 1, -2, w - 2, h + 4);
    }
    setColour(cr, fill, 0.92);
    // The fill has to keep the path, because the rim strokes the same outline next.
    cairo_fill_preserve(cr);
    strokeOnly(cr, rim, 1.6);
}

// One character's looks, shared by the dialog portraits and the shop. The name is matched as a
// part of the picture's name, and top is the colour of the clothes on the shoulders.
struct Person {
    std::string_view name;
    Colour skin, hair, top;
    int style; // 0 cap, 1 ponytail, 2 bald with beard, 3 spiky, 4 horns, 5 bun, 6 glasses
};

// The position in this table counts: the ShopJuno picture takes its face by index 6. Add new
// people at the end, or change that index as well.
constexpr Person kPeople[] = {
    {"Tobin", {245, 205, 165}, {210, 50, 50}, {60, 110, 200}, 0},
    {"Nessa", {240, 200, 160}, {230, 120, 40}, {200, 70, 120}, 1},
    {"Percival", {200, 170, 140}, {120, 110, 100}, {110, 80, 60}, 2},
    {"Dax", {170, 120, 90}, {30, 30, 30}, {60, 150, 90}, 3},
    {"Bixby", {190, 220, 160}, {90, 60, 40}, {150, 90, 170}, 4},
    {"Ambrose", {230, 190, 150}, {230, 230, 230}, {80, 60, 120}, 6},
    {"Juno", {210, 160, 120}, {90, 40, 30}, {220, 150, 50}, 5},
};

// Draws head and shoulders on a grid of 64 units centred on (cx, cy), from back to front: clothes,
// tied-back hair, head, hair or horns, eyes, mouth. blink goes from 0 for open eyes to 1 for shut
// ones.
void face(cairo_t* cr, const Person& p, double cx, double cy, double s, double blink) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 64, s / 64);
    roundRect(cr, -20, 14, 40, 20, 8);
    fillAndEdge(cr, p.top, 1.5);
    // The ponytail and the bun go in before the head so that the head overlaps them and they seem
    // to grow from behind it. The ponytail spans x from -23 to -9, while the head starts at -15.
    if (p.style == 1 || p.style == 5) {
        ellipse(cr, p.style == 1 ? -16 : 0, p.style == 1 ? 4 : -20, 7, 9);
        fillAndEdge(cr, p.hair, 1.2);
    }
    ellipse(cr, 0, -2, 15, 17);
    fillAndEdge(cr, p.skin, 1.5);
    switch (p.style) {
    case 0:
        // The upper half of a circle, half a unit wider than the head's 15, so that no skin shows
        // around the rim of the cap.
        cairo_arc(cr, 0, -8, 15.5, kPi, 2 * kPi);
        fillAndEdge(cr, p.hair, 1.2);
        roundRect(cr, 6, -10, 14, 4, 2);
        fillAndEdge(cr, p.hair, 1);
        break;
    case 2:
        ellipse(cr, 0, 10, 11, 7);
        fillAndEdge(cr, p.hair, 1);
        break;
    case 3:
        // The five spikes are gathered into one path and filled after the loop, which relies on
        // polygon adding to the current path. Each base is 7 wide and starts where the one before
        // ended.
        for (int i = 0; i < 5; ++i)
            polygon(cr, {{-14.0 + i * 7, -12}, {-11.0 + i * 7, -24}, {-7.0 + i * 7, -12}});
        fillAndEdge(cr, p.hair, 1);
        break;
    case 4:
        polygon(cr, {{-10, -14}, {-14, -26}, {-5, -16}});
        fillAndEdge(cr, {240, 225, 190}, 1);
        polygon(cr, {{10, -14}, {14, -26}, {5, -16}});
        fillAndEdge(cr, {240, 225, 190}, 1);
        break;
    case 6:
        cairo_arc(cr, 0, -8, 15.5, kPi, 2 * kPi);
        fillAndEdge(cr, p.hair, 1);
        break;
    // The front hair for the ponytail and the bun, whose rear part was drawn before the head. It
    // comes down 2 units lower than the cap does.
    default:
        cairo_arc(cr, 0, -6, 15.5, kPi, 2 * kPi);
        fillAndEdge(cr, p.hair, 1.2);
        break;
    }
    for (int side : {-1, 1}) {
        // The added 0.3 keeps the height above zero: an open eye has a half-height of 3.8, and a
        // shut one keeps 0.3 and shows as a thin line.
        ellipse(cr, side * 6, -2, 3, 3.5 * (1 - blink) + 0.3);
        fillAndEdge(cr, {255, 255, 255}, 0.6);
        // The pupil has a fixed height, so it is dropped once the eye is half shut, before it
        // could stick out of the narrowing white.
        if (blink < 0.5) {
            // The 0.8 is added after the side is applied, so both pupils move to the right and the
            // eyes look the same way.
            ellipse(cr, side * 6 + 0.8, -1.5, 1.5, 1.8);
            fillOnly(cr, {25, 25, 30});
        }
        if (p.style == 6) {
            ellipse(cr, side * 6, -2, 4.5, 4.5);
            strokeOnly(cr, {60, 60, 60}, 1);
        }
    }
    // Going from 0.3 to kPi - 0.3 passes through the bottom of the circle, since y grows
    // downwards. That turns the corners up into a smile.
    cairo_arc(cr, 0, 6, 5, 0.3, kPi - 0.3);
    strokeOnly(cr, {130, 50, 40}, 1.3);
    cairo_restore(cr);
}

// Returns the first person whose name occurs in n, as a pointer into the constant table, so there
// is nothing to free. It is null when nobody matches, and the portrait then stays an empty frame.
const Person* personIn(std::string_view n) {
    for (const Person& p : kPeople)
        if (contains(n, p.name))
            return &p;
    return nullptr;
}

// Draws an ally standing on an origin at the bottom centre, 2 units above the picture's lower
// border, so heights are negative. The shorter side counts as 130 units; the tallest figure, the
// titan with his hat, reaches 125. Frame 2 is the action pose, and other frames show the figure at
// rest.
void summonedAlly(cairo_t* cr, std::string_view n, int frame, double w, double h) {
    const double s = std::min(w, h);
    const double raise = frame == 2 ? 1 : 0;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h - 2);
    cairo_scale(cr, s / 130, s / 130);
    // The torso takes the upper three quarters of the given height: a height of 80 fills -80 to
    // -20.
    auto body = [&](Colour c, double width, double height) {
        roundRect(cr, -width / 2, -height, width, height * 0.75, width * 0.3);
        fillAndEdge(cr, c, 2);
    };
    auto arms = [&](Colour c, double y, double spread) {
        line(cr, -spread * 0.4, y, -spread, y - 20 - 25 * raise, shade(c, 0.5), 10);
        line(cr, spread * 0.4, y, spread, y - 20 - 25 * raise, shade(c, 0.5), 10);
        line(cr, -spread * 0.4, y, -spread, y - 20 - 25 * raise, c, 8);
        line(cr, spread * 0.4, y, spread, y - 20 - 25 * raise, c, 8);
    };
    if (contains(n, "GnomeTitan")) {
        arms({245, 205, 165}, -60, 40);
        body({60, 110, 200}, 50, 80);
        ellipse(cr, 0, -75, 16, 16);
        fillAndEdge(cr, {245, 205, 165}, 1.5);
        polygon(cr, {{-18, -80}, {0, -125}, {18, -80}});
        fillAndEdge(cr, {210, 40, 40}, 1.5);
        polygon(cr, {{-14, -70}, {0, -40}, {14, -70}});
        fillAndEdge(cr, {250, 250, 250}, 1);
    } else if (contains(n, "Brock")) {
        // The leg is stretched out only in the second frame of a Kick picture. It is drawn before
        // the body so that the torso covers the hip.
        const bool kick = contains(n, "Kick") && frame == 2;
        if (kick)
            line(cr, 5, -30, 45, -55, {60, 60, 70}, 11);
        arms({240, 190, 150}, -65, 38);
        body({220, 70, 50}, 46, 85);
        ellipse(cr, 0, -78, 15, 15);
        fillAndEdge(cr, {240, 190, 150}, 1.5);
        cairo_rectangle(cr, -15, -84, 30, 5);
        fillOnly(cr, {30, 30, 30});
    } else if (n.starts_with("SummonMa") || n.starts_with("SummonPa")) {
        const bool both = contains(n, "MaPa");
        for (int who = 0; who < (both ? 2 : 1); ++who) {
            // In the MaPa picture the first pass draws her 22 units to the left and the second
            // draws him as far to the right. In a picture of one figure the whole name has to
            // equal "SummonMa" to give her; other names in this branch give him.
            const bool ma = both ? who == 0 : n == "SummonMa";
            cairo_save(cr);
            cairo_translate(cr, both ? (who ? 22 : -22) : 0, 0);
            body(ma ? Colour{200, 90, 140} : Colour{90, 110, 150}, 36, 70);
            ellipse(cr, 0, -64, 13, 13);
            fillAndEdge(cr, {235, 200, 170}, 1.5);
            ellipse(cr, 0, ma ? -76 : -72, ma ? 12 : 8, ma ? 7 : 4);
            fillAndEdge(cr, {225, 225, 230}, 1);
            line(cr, 16, -40, 20, 0, {120, 80, 50}, 3);
            cairo_restore(cr);
        }
    } else if (contains(n, "Ursagon")) {
        // The wings come first so that they lie behind the arms and body. In the action pose their
        // tips go from 60 out and 100 up to 70 out and 115 up.
        for (int side : {-1, 1}) {
            polygon(cr,
                    {{side * 20.0, -70}, {side * (60 + 10 * raise), -100 - 15 * raise}, {side * 35.0, -50}});
            fillAndEdge(cr, {110, 70, 150}, 1.5);
        }
        arms({120, 80, 50}, -55, 42);
        body({120, 80, 50}, 60, 90);
        ellipse(cr, 0, -80, 20, 17);
        fillAndEdge(cr, {120, 80, 50}, 1.5);
        polygon(cr, {{-12, -92}, {-18, -110}, {-5, -95}});
        fillAndEdge(cr, {240, 225, 190}, 1);
        polygon(cr, {{12, -92}, {18, -110}, {5, -95}});
        fillAndEdge(cr, {240, 225, 190}, 1);
    } else if (contains(n, "AeonTot")) {
        // A translucent glow behind the figure, which swells from a radius of 45 to 55 in the
        // action pose.
        ellipse(cr, 0, -50, 45 + 10 * raise, 45 + 10 * raise);
        fillOnly(cr, {255, 255, 170}, 0.3);
        arms({250, 215, 180}, -40, 28);
        body({150, 200, 250}, 40, 55);
        ellipse(cr, 0, -58, 18, 18);
        fillAndEdge(cr, {250, 215, 180}, 1.5);
    } else {
        // An ally not known here leaves the picture untouched. This early way out needs its own
        // restore to match the save above.
        cairo_restore(cr);
        return;
    }
    // Eyes for the figures that stand in the middle, set at the height of each one's head. Ma and
    // Pa are passed over: when they stand together their heads are 22 units off centre, and these
    // eyes would land between them.
    if (!n.starts_with("SummonMa") && !n.starts_with("SummonPa")) {
        const double eyeY = contains(n, "AeonTot") ? -60 : contains(n, "Ursagon") ? -82 : -78;
        for (int side : {-1, 1}) {
            ellipse(cr, side * 5, eyeY, 2.5, 3);
            fillOnly(cr, {25, 25, 30});
        }
    }
    cairo_restore(cr);
}

void shopkeeperEyes(cairo_t* cr, int frame, double w, double h) {
    // 1 open, 2 shut, 3–6 looking down at rows 0–3.
    for (int side : {-1, 1}) {
        const double cx = w / 2 + side * w * 0.22, cy = h / 2;
        ellipse(cr, cx, cy, w * 0.16, frame == 2 ? h * 0.05 : h * 0.32);
        fillAndEdge(cr, {250, 250, 245}, 1.2);
        if (frame != 2) {
            // Each row lowers the pupils by another 6% of the height, from 0.06 in frame 3 to 0.24
            // in frame 6. At the last step the pupil's lowest point is at 0.81 of the height, just
            // inside the white, which ends at 0.82.
            const double look = frame >= 3 ? (frame - 2) * 0.06 * h : 0;
            ellipse(cr, cx - w * 0.03, cy - h * 0.05 + look, w * 0.06, h * 0.12);
            fillOnly(cr, {30, 30, 40});
        }
    }
}

void star5(cairo_t* cr, double w, double h, bool on) {
    // With a point at the top, a five-pointed star reaches its full radius upwards but only about
    // 0.81 of it downwards. Moving the centre down by 4% evens out the margins: in a square of 100
    // the star runs from 8 to about 91.
    star(cr, w / 2, h / 2 + h * 0.04, std::min(w, h) * 0.46, std::min(w, h) * 0.2, 5);
    fillAndEdge(cr, on ? Colour{255, 215, 60} : Colour{130, 130, 140}, std::max(1.0, w / 24));
}

// Draws a soft shadow and then a building standing on it. The origin moves to the shadow's centre
// at 85% of the height, so y = 0 is the ground and walls go up into negative y. With 64 units to
// the shorter side, a square picture has about 54 above the ground, and the tallest part, the moon
// over Lateshift, needs 49.
void mapMarker(cairo_t* cr, std::string_view n, double w, double h) {
    const double s = std::min(w, h);
    ellipse(cr, w / 2, h * 0.85, s * 0.42, s * 0.12);
    fillOnly(cr, {0, 0, 0}, 0.25);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.85);
    cairo_scale(cr, s / 64, s / 64);
    if (contains(n, "OddityBarn")) {
        polygon(cr, {{-22, 0}, {-22, -26}, {0, -42}, {22, -26}, {22, 0}});
        fillAndEdge(cr, {190, 50, 40}, 1.5);
        cairo_rectangle(cr, -8, -18, 16, 18);
        fillAndEdge(cr, {240, 240, 230}, 1);
        line(cr, -8, -18, 8, 0, {190, 50, 40}, 2);
        line(cr, 8, -18, -8, 0, {190, 50, 40}, 2);
    } else if (contains(n, "TheArcade")) {
        polygon(cr, {{-14, 0}, {-16, -44}, {16, -44}, {14, 0}});
        fillAndEdge(cr, {120, 50, 160}, 1.5);
        cairo_rectangle(cr, -11, -38, 22, 14);
        fillOnly(cr, {90, 230, 240});
        ellipse(cr, -5, -16, 3, 3);
        fillOnly(cr, {240, 60, 60});
        ellipse(cr, 5, -16, 3, 3);
        fillOnly(cr, {250, 220, 60});
    } else if (contains(n, "Lateshift")) {
        cairo_rectangle(cr, -24, -30, 48, 30);
        fillAndEdge(cr, {60, 70, 110}, 1.5);
        for (int i = 0; i < 4; ++i) {
            cairo_rectangle(cr, -20 + i * 11, -24, 7, 8);
            fillOnly(cr, {250, 230, 120});
        }
        cairo_arc(cr, 16, -42, 7, 0, 2 * kPi);
        fillOnly(cr, {250, 245, 200});
    } else if (contains(n, "Harvestide")) {
        cairo_rectangle(cr, -26, -26, 52, 26);
        fillAndEdge(cr, {230, 160, 60}, 1.5);
        cairo_rectangle(cr, -28, -34, 56, 9);
        fillAndEdge(cr, {200, 60, 50}, 1.5);
        cairo_rectangle(cr, -8, -16, 16, 16);
        fillOnly(cr, {170, 220, 240});
    } else { // the hall of echoes
        // drawInterfaceArt lets just five places through, so what is left here is HallOfEchoes. A
        // new place needs its name added to that test and a branch of its own above this one, or
        // it gets these columns.
        polygon(cr, {{-26, -30}, {0, -44}, {26, -30}});
        fillAndEdge(cr, {170, 190, 185}, 1.5);
        for (int i = 0; i < 4; ++i) {
            // The four columns start 13 apart at -22, so the last one ends at 23, under the roof
            // that spans -26 to 26.
            cairo_rectangle(cr, -22 + i * 13, -30, 6, 30);
            fillAndEdge(cr, {200, 215, 210}, 1);
        }
    }
    cairo_restore(cr);
}

// Draws the parts of the health bar: the green filling, which returns early and has no heart, or
// one of the two framing pieces, which both get a heart in the same place so that they line up
// when stacked.
void healthPiece(cairo_t* cr, std::string_view n, double w, double h) {
    if (n == "UIHealthBar1") {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.9, 0.4);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.15, 0.6, 0.2);
        roundRect(cr, 0, 0, w, h, h / 2);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // The context holds its own reference to the gradient while it is the source, so this only
        // gives back ours.
        cairo_pattern_destroy(g);
        roundRect(cr, 2, 1, w - 4, h * 0.35, h / 4);
        fillOnly(cr, {255, 255, 255}, 0.35);
        return;
    }
    const bool cover = contains(n, "Cover");
    roundRect(cr, 1, 1, w - 2, h - 2, h / 2);
    // The cover is an outline with a glint and a clear middle, so whatever lies beneath stays
    // visible; the other piece is a filled dark trough.
    if (cover) {
        strokeOnly(cr, {230, 200, 120}, 2.5);
        roundRect(cr, h * 0.9, 3, w - h - 6, h * 0.25, 3);
        fillOnly(cr, {255, 255, 255}, 0.3);
    } else {
        fillAndEdge(cr, {50, 35, 35}, 2.5);
    }
    // The heart at the left end.
    cairo_save(cr);
    // The heart is drawn on a grid where the bar's height is 30 units, so it grows with the height
    // alone and a longer bar keeps the same heart.
    cairo_translate(cr, h * 0.5, h * 0.52);
    cairo_scale(cr, h / 30, h / 30);
    cairo_move_to(cr, 0, 9);
    cairo_curve_to(cr, -14, -1, -8, -13, 0, -5);
    cairo_curve_to(cr, 8, -13, 14, -1, 0, 9);
    fillAndEdge(cr, {230, 50, 70}, 1.5);
    cairo_restore(cr);
}

// The HUD puts the meter just below the last item slot: its disc (edge included) stays within the
// room the item bar leaves it, so that it covers neither that slot's icon nor the bar's rim.
void summonMeter(cairo_t* cr, int frame, double w, double h, const ItemBarLayout& bar) {
    // The smaller of two limits: half the shorter side and the room in the item bar, each less 2
    // for the edge. A picture of 48 by 48 with a room of 20 gives min(22, 18) = 18.
    const double r = std::min(std::min(w, h) / 2 - 2, bar.meterRoom() - 2);
    ellipse(cr, w / 2, h / 2, r, r);
    fillAndEdge(cr, {40, 30, 60}, 2);
    // Frame 9 is the full meter, frame 1 nearly empty.
    const double fraction = std::clamp(frame / 9.0, 0.0, 1.0);
    // Starting the path at the centre turns the arc into a wedge. It begins at twelve o'clock
    // (-kPi / 2) and runs clockwise because y grows downwards; frame 3 ends at four o'clock. The
    // dark disc drawn afterwards hides the wedge's middle and leaves a ring.
    cairo_move_to(cr, w / 2, h / 2);
    cairo_arc(cr, w / 2, h / 2, r - 1.5, -kPi / 2, -kPi / 2 + 2 * kPi * fraction);
    cairo_close_path(cr);
    fillOnly(cr, frame == 9 ? Colour{255, 210, 80} : Colour{150, 110, 240});
    ellipse(cr, w / 2, h / 2, r * 0.45, r * 0.45);
    fillOnly(cr, {40, 30, 60});
}

// The item bar: a wooden board the HUD lays over its slots (it is added after them), so it has a
// clear well at each slot, a cradle for the summon meter below the last one, and a plate with a
// coin where the coin counter's digits go.
void itemBarPanel(cairo_t* cr, const ItemBarLayout& bar, double w, double h) {
    const Colour wood{130, 90, 55}, dark = shade(wood, 0.45);
    const double e = std::max(1.0, std::min(w, h) / 30), corner = 8;
    // The board's outline is needed twice, once to fill it and once as the clip for the rims, so
    // it is kept in one place.
    auto board = [&] { roundRect(cr, e, e, w - 2 * e, h - 2 * e, corner); };
    const double half = bar.wellHalf(), rim = ItemBarLayout::kRim, room = bar.meterRoom();
    // The path of a slot's square, enlarged by grow on each side. The corner radius grows by the
    // same amount, which keeps the rim equally wide around the corners.
    auto well = [&](Point c, double grow) {
        roundRect(cr, c.x - half - grow, c.y - half - grow, 2 * (half + grow), 2 * (half + grow), 7 + grow);
    };

    board();
    fillAndEdge(cr, wood, 2 * e);
    // A fixed seed gives the board the same grain each time it is drawn.
    Scatter grain(56);
    for (int i = 0; i < static_cast<int>(h / 12); ++i) {
        const double x = grain.between(4, w - 4), y = grain.next() * h;
        line(cr, x, y, x + grain.between(-0.6, 0.6), y + grain.between(10, 28), shade(wood, 0.85), 0.8);
    }

    roundRect(cr, 2 * e + 1, bar.score.y - 7, w - 4 * e - 2, 14, 5);
    fillAndEdge(cr, dark, 1);
    ellipse(cr, bar.score.x, bar.score.y, 5, 5);
    fillAndEdge(cr, {240, 190, 40}, 1);
    ellipse(cr, bar.score.x, bar.score.y, 2.8, 2.8);
    strokeOnly(cr, {200, 140, 20}, 0.8);

    // Rims first, then the wells cut through board and rims alike.
    cairo_save(cr);
    // The clip keeps a rim close to the border from spilling over the board's edge into the
    // transparent corners.
    board();
    cairo_clip(cr);
    for (const Point& c : bar.slots) {
        // Growing the path by half the rim and stroking it at the full rim width puts the inner
        // side of the stroke exactly on the well's edge, so cutting the well afterwards takes
        // nothing off the rim.
        well(c, rim / 2);
        strokeOnly(cr, dark, rim);
    }
    ellipse(cr, bar.meter.x, bar.meter.y, room + rim / 2, room + rim / 2);
    strokeOnly(cr, dark, rim);
    cairo_restore(cr);

    cairo_save(cr);
    // The CLEAR operator wipes the pixels back to transparent instead of painting over them, so
    // the target needs an alpha channel. It has to come after the board, grain and rims, or they
    // would cover the holes again. The save and restore keep the operator from affecting later
    // drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (const Point& c : bar.slots) {
        well(c, 0);
        cairo_fill(cr);
    }
    ellipse(cr, bar.meter.x, bar.meter.y, room, room);
    cairo_fill(cr);
    cairo_restore(cr);
}

void itemIcon(cairo_t* cr, std::string_view item, double w, double h) {
    roundRect(cr, 1.5, 1.5, w - 3, h - 3, 6);
    fillAndEdge(cr, {60, 80, 120}, 2);
    roundRect(cr, 4, 4, w - 8, (h - 8) * 0.45, 4);
    fillOnly(cr, {255, 255, 255}, 0.12);
    cairo_save(cr);
    // The item gets a box of 84% of the tile, with 8% free at each side, 6% above and 10% below.
    // In a tile of 50 that is 4 to 46 across and 3 to 45 down.
    cairo_translate(cr, w * 0.08, h * 0.06);
    drawItemByName(cr, item, 1, w * 0.84, h * 0.84);
    cairo_restore(cr);
}

void bar(cairo_t* cr, std::string_view n, double w, double h) {
    const Colour c = contains(n, "Final")     ? Colour{200, 150, 50}
                     : contains(n, "Divider") ? Colour{150, 110, 70}
                                              : Colour{220, 190, 130};
    roundRect(cr, 1, 1, w - 2, h - 2, h / 2);
    fillAndEdge(cr, c, std::max(1.0, h / 10));
}

} // namespace

void drawButton(cairo_t* cr, double w, double h, Colour colour) {
    const double r = std::min(w, h) / 2 - 1;
    // Sides that differ by less than 4 count as square and give a round button: 48 by 50 is a
    // disc, 48 by 52 a rounded box. The gloss at the end follows the same choice so that it fits
    // the shape beneath.
    const bool round = std::fabs(w - h) < 4;
    if (round)
        ellipse(cr, w / 2, h / 2, r, r);
    else
        roundRect(cr, 1, 1, w - 2, h - 2, h * 0.3);
    fillAndEdge(cr, colour, std::max(1.2, r / 10));
    if (round)
        ellipse(cr, w / 2, h * 0.35, r * 0.7, r * 0.35);
    else
        roundRect(cr, 4, 3, w - 8, h * 0.35, h * 0.15);
    fillOnly(cr, {255, 255, 255}, 0.25);
}

// Draws the picture named in the request at the origin, in its own width and height. The tests run
// from exact names to loose words and the first match wins, so moving a branch can change what
// other names get. False means that no branch knew the name and nothing was drawn.
bool drawInterfaceArt(cairo_t* cr, const ArtRequest& r) {
    const std::string_view n = r.name;
    const double w = r.width, h = r.height;
    // itemOfIcon gives an empty name for anything that isn't an item's icon. Asking it first keeps
    // an item whose name holds a word such as Star or Bar away from the looser tests below.
    if (const std::string_view item = itemOfIcon(n); !item.empty()) {
        itemIcon(cr, item, w, h);
    } else if (n == "IconOverlay") {
        // The same outline as the tile in itemIcon, so the shade darkens the whole icon without
        // showing at its corners.
        roundRect(cr, 1.5, 1.5, w - 3, h - 3, 6);
        fillOnly(cr, {0, 0, 0}, 0.55);
    } else if (n == "IconHighlight1" || n == "UIWeaponSelectHighlight1") {
        roundRect(cr, 2, 2, w - 4, h - 4, 7);
        strokeOnly(cr, {255, 230, 90}, 3);
        roundRect(cr, 4, 4, w - 8, h - 8, 5);
        strokeOnly(cr, {255, 250, 200}, 1, 0.7);
    } else if (n == "ShopItemOverlay1" || n == "UIWeaponSelectOverlay1") {
        // The store's slot button and the item choice's unchosen cell lie over an item, on a
        // backing of their size that has the edge and the name: only a glint below the name,
        // clear inside, so the item shows (as one to be had) and an empty cell is the bare
        // backing. The choice marks a chosen item with its highlight instead.
        cairo_save(cr);
        // Cutting off the top 9 units removes the upper side of the glint, which would otherwise
        // run through the name; its sides and lower edge remain.
        cairo_rectangle(cr, 0, 9, w, h - 9);
        cairo_clip(cr);
        roundRect(cr, 3.5, 3.5, w - 7, h - 7, 4.5);
        strokeOnly(cr, {255, 245, 215}, 1, 0.6);
        cairo_restore(cr);
    } else if (n == "UIWeaponSelectBacking1") {
        roundRect(cr, 1.5, 1.5, w - 3, h - 3, 6);
        fillAndEdge(cr, {200, 175, 130}, 1.5);
    } else if (contains(n, "UIHealth")) {
        healthPiece(cr, n, w, h);
    } else if (n == "UISummonCharge") {
        // The meter takes its layout from the same graphicsType as UIPanel1, which is what makes
        // the disc fit the cradle cut into the board.
        summonMeter(cr, r.frame, w, h, itemBarLayout(r.graphicsType));
    } else if (n == "UISummonIcon1") {
        drawButton(cr, w, h, {150, 110, 240});
        drawGlyph(cr, Glyph::Star, w / 2, h / 2, h * 0.55, false);
    } else if (contains(n, "Parchment")) {
        parchment(cr, n, w, h);
    } else if (contains(n, "DialogBox")) {
        dialogPiece(cr, n, w, h);
    } else if (contains(n, "DialogPortrait")) {
        roundRect(cr, 1, 1, w - 2, h - 2, 6);
        fillAndEdge(cr, {40, 50, 90}, 2);
        if (const Person* p = personIn(n))
            face(cr, *p, w / 2, h / 2 + 2, std::min(w, h), 0);
    } else if (n == "ShopJuno") {
        // The shopkeeper sways and blinks through her frames.
        const double sway = std::sin(2 * kPi * (r.frame - 1) / 5.0);
        cairo_save(cr);
        cairo_translate(cr, sway * 3, 0);
        face(cr, kPeople[6], w / 2, h * 0.45, std::min(w, h) * 1.1, r.frame == 5 ? 1 : 0);
        cairo_restore(cr);
        // The counter is drawn after the restore, so it stays still while she moves, and it covers
        // the lower end of her shoulders.
        cairo_rectangle(cr, 0, h * 0.78, w, h * 0.22);
        fillAndEdge(cr, {140, 95, 55}, 2);
    } else if (n == "ShopAmbroseEyes") {
        shopkeeperEyes(cr, r.frame, w, h);
    } else if (contains(n, "Star") && !contains(n, "Button")) {
        // Names with Button are kept out of this branch because "Start" has "Star" in it: a start
        // button would turn into a star.
        star5(cr, w, h, !contains(n, "Off"));
    } else if (n == "UIHighScore1") {
        polygon(cr, {{w * 0.3, h * 0.55},
                     {w * 0.2, h - 1},
                     {w * 0.4, h * 0.85},
                     {w * 0.5, h - 1},
                     {w * 0.5, h * 0.5}});
        fillAndEdge(cr, {200, 50, 60}, 1);
        ellipse(cr, w / 2, h * 0.4, h * 0.36, h * 0.36);
        fillAndEdge(cr, {250, 200, 60}, 1.5);
        drawGlyph(cr, Glyph::Star, w / 2, h * 0.4, h * 0.45, false);
    } else if (contains(n, "MapChallenge")) {
        const bool closed = contains(n, "Unavailable");
        polygon(cr, {{w * 0.15, h * 0.15},
                     {w * 0.85, h * 0.15},
                     {w * 0.85, h * 0.5},
                     {w / 2, h * 0.92},
                     {w * 0.15, h * 0.5}});
        fillAndEdge(cr, closed ? Colour{120, 120, 125} : Colour{200, 60, 60}, 1.5);
        drawGlyph(cr, closed ? Glyph::Cross : Glyph::Star, w / 2, h * 0.45, h * 0.45, false);
    } else if (n.starts_with("Map") &&
               (contains(n, "OddityBarn") || contains(n, "TheArcade") || contains(n, "Lateshift") ||
                contains(n, "Harvestide") || contains(n, "HallOfEchoes"))) {
        // This has to stay ahead of the next test: "OddityBarn" has "Bar" in it, and the barn
        // would come out as a plain bar.
        mapMarker(cr, n, w, h);
    } else if (contains(n, "Bar") && !contains(n, "Button")) {
        bar(cr, n, w, h);
    } else if (n == "Arrow1") {
        polygon(cr, {{w * 0.3, 1},
                     {w * 0.7, 1},
                     {w * 0.7, h * 0.45},
                     {w - 1, h * 0.45},
                     {w / 2, h - 1},
                     {1, h * 0.45},
                     {w * 0.3, h * 0.45}});
        fillAndEdge(cr, {250, 120, 40}, 1.5);
    } else if (n == "WaveIndicator1") {
        // The ribbon's two tails go in first, so that the plate, which spans 0.12 to 0.88 of the
        // width, covers their inner ends at 0.2 and 0.8.
        polygon(cr,
                {{0, h * 0.2}, {w * 0.12, h * 0.5}, {0, h * 0.8}, {w * 0.2, h * 0.8}, {w * 0.2, h * 0.2}});
        fillAndEdge(cr, {150, 40, 40}, 1);
        polygon(cr,
                {{w, h * 0.2}, {w * 0.88, h * 0.5}, {w, h * 0.8}, {w * 0.8, h * 0.8}, {w * 0.8, h * 0.2}});
        fillAndEdge(cr, {150, 40, 40}, 1);
        roundRect(cr, w * 0.12, h * 0.08, w * 0.76, h * 0.7, 5);
        fillAndEdge(cr, {210, 60, 50}, 1.5);
    } else if (n == "UIPanel1") {
        itemBarPanel(cr, itemBarLayout(r.graphicsType), w, h);
    } else if (contains(n, "Backplate")) {
        panel(cr, w, h, {130, 90, 55}, 8, frameUnit(w, h));
    } else if (contains(n, "Popup") || n == "ShopPerkConfirm1" || n == "Loading1") {
        // Text is written close to the top of the questions' panel (its first line 18 units
        // down) and of the store's description (the item's name): their frames keep to the outer
        // few units. The description's text is light, so its panel is dark.
        const bool textPanel = n == "ConfirmPopup1" || n == "ShopPopup1";
        const Colour colour = n == "Loading1"     ? Colour{60, 90, 60}
                              : n == "ShopPopup1" ? Colour{52, 40, 58}
                                                  : Colour{225, 205, 160};
        panel(cr, w, h, colour, 12, textPanel ? 1 : frameUnit(w, h));
        if (n == "Loading1") {
            for (int i = 0; i < 3; ++i) {
                ellipse(cr, w / 2 - 30 + i * 30, h / 2, 8, 8);
                // The three dots grow more solid from left to right, with an opacity of 0.4, 0.7
                // and 1.
                fillOnly(cr, {250, 240, 200}, 0.4 + 0.3 * i);
            }
        }
    } else if (contains(n, "PerkBacking")) {
        roundRect(cr, 1, 1, w - 2, h - 2, 8);
        fillAndEdge(cr, n.ends_with("2") ? Colour{120, 170, 90} : Colour{100, 90, 140}, 1.5);
    } else if (n == "ShopPerkCheck1") {
        ellipse(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1);
        fillAndEdge(cr, {70, 170, 80}, 1);
        drawGlyph(cr, Glyph::Check, w / 2, h / 2, h * 0.7, false);
    } else if (contains(n, "Logo")) {
        // Our own emblems: a fence post and a leaf on a plate, tinted by name.
        const Colour c = colourOfName(n);
        roundRect(cr, 1, 1, w - 2, h - 2, h * 0.3);
        fillAndEdge(cr, c, 1.5);
        polygon(cr, {{h * 0.3, h * 0.85},
                     {h * 0.3, h * 0.3},
                     {h * 0.45, h * 0.15},
                     {h * 0.6, h * 0.3},
                     {h * 0.6, h * 0.85}});
        fillAndEdge(cr, {245, 235, 210}, 1);
        for (int i = 0; i < 3; ++i) {
            // The lines to the right of the post get 8 units shorter each time. With w = 200 and h
            // = 40 they are 156, 148 and 140 long. A logo has to be wider than 1.1 * h + 16 for
            // the last one to have any length.
            roundRect(cr, h * 0.8, h * (0.25 + i * 0.2), w - h * 1.1 - i * 8, h * 0.1, 2);
            fillOnly(cr, {255, 255, 255}, 0.8);
        }
    } else if (n.starts_with("Summon") && n != "SummonPoof" && n != "SummonBG") {
        // The name is compared whole because SummonGnomeTitan starts the same way and belongs to
        // summonedAlly.
        if (n == "SummonGnome")
            drawGnome(cr, w / 2, h * 0.72, std::min(w, h) / 20, r.frame == 2 ? 0.6 : -0.3);
        else
            summonedAlly(cr, n, r.frame, w, h);
    } else if (n == "SummonBG") {
        cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w * 0.6);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.7, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.5, 0.2, 0.6, 0.85);
        cairo_set_source(cr, g);
        // Painting fills the whole picture; beyond the gradient's radius of 0.6 * w its outer
        // colour simply carries on.
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        for (int i = 0; i < 16; ++i) {
            // Sixteen rays, 22.5 degrees apart and 0.12 radians (about 7 degrees) wide. They are
            // as long as the picture is wide, so in one no taller than it is wide they run past
            // the corners.
            const double a = i * kPi / 8;
            polygon(cr, {{w / 2, h / 2},
                         {w / 2 + w * std::cos(a), h / 2 + w * std::sin(a)},
                         {w / 2 + w * std::cos(a + 0.12), h / 2 + w * std::sin(a + 0.12)}});
            fillOnly(cr, {255, 255, 255}, 0.15);
        }
    } else if (isButton(n)) {
        const ButtonLook look = buttonLook(n);
        drawButton(cr, w, h, mix(look.colour, r.sheet, 0.15));
        drawGlyph(cr, look.glyph, w / 2, h / 2, std::min(w, h) * 0.62, look.slashed);
    } else {
        return false;
    }
    return true;
}

// Paints a full-screen picture: a sky shaded from the sheet's colour, then a map, a shop or a
// landscape, chosen by a word in the folder's name. Width and height are in output pixels and
// scale is the number of pixels to one unit, so fixed sizes are multiplied by u while positions
// taken from w and h are not.
void drawScreenArt(cairo_t* cr, const Sheet& sheet, int width, int height, int scale) {
    const double w = width, h = height, u = scale;
    const std::string_view f = sheet.folder;
    const Colour base = sheet.colour;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    const Colour top = shade(base, 1.35), bottom = shade(base, 0.7);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The seed comes from the folder's length and last character, so a scene keeps its scattered
    // details from one run to the next. The folder must not be empty, since back() needs a
    // character to read.
    Scatter s(static_cast<uint32_t>(f.size() * 7 + f.back()));
    if (contains(f, "map")) {
        // The world map: an island under each point of interest where the map scene puts its
        // marker (the picture is drawn 1.25 times its size from the top left corner), the story
        // chapters joined by a dashed road, each challenge by a path to its chapter.
        const double toPicture = u / 1.25;
        const auto& pois = Database::instance()->getPOIs();
        auto spot = [&](const POIDef& poi) { return Point{poi.poiX() * toPicture, poi.poiY() * toPicture}; };
        constexpr Colour kLand[] = {
            {110, 160, 80}, {200, 150, 80}, {80, 100, 150}, {150, 90, 170}, {90, 150, 150}};
        // The islands get a pass of their own so that they are all down before the first road; in
        // a single pass a later island would cover the end of an earlier road.
        for (const auto& poi : pois) {
            const Point p = spot(*poi);
            const double r = (poi->isStoryHub() ? 70 : 38) * u;
            ellipse(cr, p.x, p.y + 6 * u, r * 1.2, r * 0.8);
            // The clamp keeps the index inside the table of five colours, so a higher level type
            // takes the last colour and a negative one the first.
            fillOnly(cr, kLand[std::clamp(poi->levelType(), 0, 4)], 0.9);
        }
        const double dash[] = {6 * u, 5 * u};
        cairo_set_dash(cr, dash, 2, 0);
        // The last story hub passed so far, pointing into the database's list. The order of that
        // list decides the roads: hub A, challenge 1, hub B, challenge 2 gives A to 1, A to B and
        // B to 2. A challenge listed before the first hub gets no path.
        const POIDef* hub = nullptr;
        for (const auto& poi : pois) {
            if (poi->isStoryHub()) {
                if (hub) {
                    const Point a = spot(*hub), b = spot(*poi);
                    line(cr, a.x, a.y, b.x, b.y, {240, 225, 180}, 4 * u);
                }
                hub = poi.get();
            } else if (hub) {
                const Point a = spot(*hub), b = spot(*poi);
                line(cr, a.x, a.y, b.x, b.y, {220, 205, 160}, 2 * u, 0.8);
            }
        }
        // The dash pattern stays set on the context until it is changed, so it is switched off
        // here to keep later strokes solid.
        cairo_set_dash(cr, nullptr, 0, 0);
        // The trees are strewn over the whole picture after the roads, so some may stand on an
        // island or across a road.
        for (int i = 0; i < 80; ++i) {
            const double x = s.next() * w, y = s.next() * h;
            polygon(cr, {{x, y - 9 * u}, {x + 5 * u, y}, {x - 5 * u, y}});
            fillOnly(cr, shade(base, 0.6));
        }
    } else if (contains(f, "shop")) {
        // Shelves with goods.
        for (int row = 0; row < 4; ++row) {
            const double y = h * (0.2 + row * 0.2);
            cairo_rectangle(cr, 0, y, w, 5 * u);
            fillOnly(cr, {110, 70, 40});
            for (int i = 0; i < 14; ++i) {
                // Each item takes two numbers from the generator, first its place and then its
                // hue. An extra draw here would move and recolour the goods that follow.
                const double x = s.next() * w;
                roundRect(cr, x, y - 18 * u, 12 * u, 18 * u, 2 * u);
                fillAndEdge(cr, hsv(s.next() * 360, 0.5, 0.8), u);
            }
        }
    } else {
        // Hills, a fence line and a sun: the defended home.
        ellipse(cr, w * 0.8, h * 0.22, 28 * u, 28 * u);
        fillOnly(cr, {255, 235, 150}, 0.9);
        for (int i = 0; i < 3; ++i) {
            // The hills are centred at 0.2, 0.55 and 0.9 of the width with a half-width of 0.35,
            // so they overlap, and each is a little lighter than the one it partly covers.
            ellipse(cr, w * (0.2 + 0.35 * i), h * 0.95, w * 0.35, h * 0.35);
            fillOnly(cr, shade(base, 0.8 + 0.1 * i));
        }
        // The posts are 10 units wide at a spacing of 18, which leaves gaps of 8. The rail is laid
        // across them afterwards, below their shoulders at 0.72 of the height.
        for (double x = 10 * u; x < w; x += 18 * u) {
            polygon(cr, {{x, h * 0.85},
                         {x, h * 0.72},
                         {x + 5 * u, h * 0.69},
                         {x + 10 * u, h * 0.72},
                         {x + 10 * u, h * 0.85}});
            fillAndEdge(cr, {230, 210, 170}, u);
        }
        cairo_rectangle(cr, 0, h * 0.75, w, 4 * u);
        fillOnly(cr, {200, 175, 130});
    }
}

} // namespace assetpack
