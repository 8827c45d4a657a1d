// The framework's value types for world geometry: TGPoint, TGLine, TGRange, and the static helpers
// TGPointMath and TGLineMath that build them. Plain structs so that entities can hold and copy them
// every frame without allocation. All angles are in degrees; world y points down the screen.
#pragma once

#include "engine/Types.h"

#include <cmath>

// A world position or direction; length is the 3D length as of the last operation that built it.
struct TGPoint {
    float x = 0;
    float y = 0;
    float z = 0;
    float length = 0;
};

// A run of numbered animation frames: location … location + length − 1.
struct TGRange {
    int location = 0;
    int length = 0;
};

// A segment with its derived values; only x and y take part, the z of the ends is carried.
struct TGLine {
    TGPoint start;
    TGPoint end;
    float slope = 0;     // direction.y / direction.x, 100000 for a vertical line
    float intercept = 0; // start.y − slope × start.x
    float length = 0;    // rounded to three decimals
    TGPoint normal;      // (dy, −dx, 0)
    TGPoint direction;   // (dx, dy, 0)
    TGPoint vector;      // a second copy of direction
};

class TGPointMath {
public:
    TGPointMath() = delete;

    static TGPoint zero() { return {}; }
    // (x, y, z) with its length. Inline: elements build points on every step of every frame.
    static TGPoint makeX(float x, float y, float z) {
        TGPoint p{x, y, z, 0};
        p.length = pointCalculateLength(p);
        return p;
    }
    static TGPoint makeFromCGPoint(engine::Vec2 p) { return makeX(p.x, p.y, 0); }
    static engine::Vec2 pointToCGPoint(const TGPoint& p) { return {p.x, p.y}; }
    // p is not used: kept for the callers' symmetry with the other builders.
    static TGPoint pointToXYZ(const TGPoint& p, float x, float y, float z);
    static TGPoint pointAddXAndYAndZ(const TGPoint& p, float dx, float dy, float dz);
    static TGPoint pointAddPoint(const TGPoint& a, const TGPoint& b);
    // Single precision, as every stored length.
    static float pointCalculateLength(const TGPoint& p) {
        return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    }
    // x, y, z rounded to three decimals; length copied, not recomputed.
    static TGPoint pointCleaned(const TGPoint& p);
    static TGPoint pointMultiplyBy(const TGPoint& p, float factor);
    // Divides by the stored length; a point of length 0 comes back unchanged.
    static TGPoint pointNormalized(const TGPoint& p);
    static float pointAngle(const TGPoint& p);
    // z and length are copied.
    static TGPoint pointRotateBy(const TGPoint& p, float degrees);
    static TGPoint pointRotateTo(const TGPoint& p, float degrees);
    static TGPoint pointPseudoCross(const TGPoint& p);
    // The direction from a to b, in double precision.
    static double pointGetAngleBetween(const TGPoint& a, const TGPoint& b);
    // 2D distance truncated towards zero: (0, 0) to (3, 4.9) is 5.
    static int getDistBetweenTGPoints2D(const TGPoint& a, const TGPoint& b);
    static TGRange TGMakeRange(int location, int length) { return {location, length}; }
};

class TGLineMath {
public:
    TGLineMath() = delete;

    static TGLine makeWith0(const TGPoint& start, const TGPoint& end);
    static TGLine makeWithNumbers0x(float x1, float y1, float x2, float y2);
    static TGLine zero();
    static TGLine lineRecalculate(const TGLine& line);
    // t = 0 at start, 1 at end.
    static TGPoint lineGetPointAt(const TGLine& line, float t);
    // Moves the end along the direction; 0 (or a line of length 0) leaves the line unchanged.
    static TGLine lineSetLength(const TGLine& line, float newLength);
    static TGLine lineRotateBy(const TGLine& line, float degrees);
    static TGLine lineRotateTo(const TGLine& line, float degrees);
};
