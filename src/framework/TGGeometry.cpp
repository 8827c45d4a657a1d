// TGPointMath and TGLineMath: the arithmetic of the framework's geometry types.
// Float vs double is deliberate throughout: lengths are single precision, angles between points and
// rotations are computed in double and stored back as floats, as the game's tuning was made with.
#include "framework/TGGeometry.h"

#include <cmath>

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
// Stands in for the infinite slope when dx is 0, whichever way the line points, so that slope and
// intercept stay finite numbers.
constexpr float kVerticalSlope = 100000.0f;

// round(v × 1000) / 1000, the three-decimal cleaning used by points and line lengths.
float roundToThousandths(float value) {
    // The product is taken in single precision, the rounding and division in double; halves round
    // away from zero. 0.12345 becomes 123.45, then 123, then 0.123.
    return static_cast<float>(std::round(static_cast<double>(value * 1000.0f)) / 1000.0);
}

} // namespace

TGPoint TGPointMath::pointToXYZ(const TGPoint&, float x, float y, float z) {
    return makeX(x, y, z);
}

TGPoint TGPointMath::pointAddXAndYAndZ(const TGPoint& p, float dx, float dy, float dz) {
    return makeX(p.x + dx, p.y + dy, p.z + dz);
}

TGPoint TGPointMath::pointAddPoint(const TGPoint& a, const TGPoint& b) {
    return pointAddXAndYAndZ(a, b.x, b.y, b.z);
}

TGPoint TGPointMath::pointCleaned(const TGPoint& p) {
    return {roundToThousandths(p.x), roundToThousandths(p.y), roundToThousandths(p.z), p.length};
}

TGPoint TGPointMath::pointMultiplyBy(const TGPoint& p, float factor) {
    TGPoint scaled = pointCleaned({p.x * factor, p.y * factor, p.z * factor, p.length});
    // pointCleaned passes on the length of the unscaled point, so it is computed again here from
    // the rounded coordinates: (1, 2, 2) times 0.5 is (0.5, 1, 1) with length 1.5.
    scaled.length = pointCalculateLength(scaled);
    return scaled;
}

TGPoint TGPointMath::pointNormalized(const TGPoint& p) {
    if (p.length == 0)
        return p;
    // Relies on the stored length matching x, y and z; a point whose coordinates were set by hand
    // must have its length refreshed first.
    return makeX(p.x / p.length, p.y / p.length, p.z / p.length);
}

// The result lies between -180 and 180 and ignores z; the zero point gives 0. As world y points
// down, (0, 1) is 90 and points down the screen.
float TGPointMath::pointAngle(const TGPoint& p) {
    return static_cast<float>(std::atan2(static_cast<double>(p.y), static_cast<double>(p.x)) *
                              kRadiansToDegrees);
}

TGPoint TGPointMath::pointRotateBy(const TGPoint& p, float degrees) {
    double a = degrees * kDegreesToRadians;
    double c = std::cos(a);
    double s = std::sin(a);
    // Both coordinates are computed from the old x and y. Turning (1, 0) by 90 gives (0, 1),
    // clockwise on the screen. A turn about z keeps the length, so copying it is enough.
    return {static_cast<float>(p.x * c - p.y * s), static_cast<float>(p.y * c + p.x * s), p.z, p.length};
}

TGPoint TGPointMath::pointRotateTo(const TGPoint& p, float degrees) {
    // Turns by the difference from the present angle: (0, 1) stands at 90, so asking for 180 turns
    // it by 90 to (-1, 0).
    return pointRotateBy(p, degrees - pointAngle(p));
}

TGPoint TGPointMath::pointPseudoCross(const TGPoint& p) {
    // A quarter turn in the plane: (3, 4) becomes (4, -3), whose dot product with the original is
    // 0.
    return makeX(p.y, -p.x, p.z);
}

double TGPointMath::pointGetAngleBetween(const TGPoint& a, const TGPoint& b) {
    return std::atan2(static_cast<double>(b.y) - a.y, static_cast<double>(b.x) - a.x) * kRadiansToDegrees;
}

int TGPointMath::getDistBetweenTGPoints2D(const TGPoint& a, const TGPoint& b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

TGLine TGLineMath::makeWith0(const TGPoint& start, const TGPoint& end) {
    TGLine line;
    line.start = start;
    line.end = end;
    return lineRecalculate(line);
}

TGLine TGLineMath::makeWithNumbers0x(float x1, float y1, float x2, float y2) {
    return makeWith0(TGPointMath::makeX(x1, y1, 0), TGPointMath::makeX(x2, y2, 0));
}

TGLine TGLineMath::zero() {
    return makeWith0(TGPointMath::zero(), TGPointMath::zero());
}

// Derives everything from start and end alone, so a caller must move an end first; a changed
// direction by itself is overwritten here. (0, 0) to (3, 4) gives direction (3, 4), length 5 and
// normal (4, -3).
TGLine TGLineMath::lineRecalculate(const TGLine& line) {
    TGLine out = line;
    float dx = line.end.x - line.start.x;
    float dy = line.end.y - line.start.y;
    out.direction = TGPointMath::makeX(dx, dy, 0);
    out.vector = out.direction;
    out.slope = dx == 0 ? kVerticalSlope : dy / dx;
    out.intercept = line.start.y - out.slope * line.start.x;
    // A line shorter than about half a thousandth gets length 0 here, and lineSetLength then
    // treats it as degenerate.
    out.length = roundToThousandths(std::sqrt(dx * dx + dy * dy));
    out.normal = TGPointMath::pointPseudoCross(out.direction);
    return out;
}

TGPoint TGLineMath::lineGetPointAt(const TGLine& line, float t) {
    // t is not clamped, so values outside 0 to 1 give points beyond the ends; z comes back as 0.
    return TGPointMath::makeX(line.start.x + t * line.direction.x, line.start.y + t * line.direction.y, 0);
}

TGLine TGLineMath::lineSetLength(const TGLine& line, float newLength) {
    // A degenerate line has no direction to stretch along; dividing by its zero length would
    // turn the end into NaN, so it stays as it is.
    if (newLength == 0 || line.length == 0)
        return line;
    // The direction spans the whole line and is not a unit vector, hence a ratio: (0, 0) to (3, 4)
    // set to length 10 has factor 2 and ends at (6, 8). A negative length flips the line around
    // its start.
    float factor = newLength / line.length;
    TGLine out = line;
    out.end = TGPointMath::pointAddXAndYAndZ(line.start, line.direction.x * factor, line.direction.y * factor,
                                             line.direction.z * factor);
    return lineRecalculate(out);
}

TGLine TGLineMath::lineRotateBy(const TGLine& line, float degrees) {
    TGLine out = line;
    out.direction = TGPointMath::pointRotateBy(line.direction, degrees);
    // The start is the pivot: (1, 1) to (2, 1) turned by 90 ends at (1, 2). The end must be
    // rebuilt before recalculating, or the turn would be lost.
    out.end = TGPointMath::pointAddPoint(line.start, out.direction);
    return lineRecalculate(out);
}

TGLine TGLineMath::lineRotateTo(const TGLine& line, float degrees) {
    TGLine out = line;
    out.direction = TGPointMath::pointRotateTo(line.direction, degrees);
    out.end = TGPointMath::pointAddPoint(line.start, out.direction);
    return lineRecalculate(out);
}
