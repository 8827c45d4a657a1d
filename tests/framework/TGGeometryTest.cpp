// Points and lines: the rounding, truncation and precision each operation promises.
#include "framework/TGGeometry.h"

#include <gtest/gtest.h>

// Checks the point and line helpers, which return new values rather than changing their arguments.
// A point stores its length beside its coordinates, so the two can disagree; the tests pin down
// which operations recompute it, which carry it along and which trust it. Lines are built from two
// ends, with length, slope, intercept, normal and direction derived from them. Angles are in
// degrees, and positive ones turn towards larger y, which is down on the screen.
TEST(TGPointMath, BuildersRecomputeLengthAndCopiesCarryIt) {
    TGPoint p = TGPointMath::makeX(3, 4, 12);
    EXPECT_FLOAT_EQ(p.length, 13);
    EXPECT_FLOAT_EQ(TGPointMath::pointAddPoint(p, TGPointMath::makeX(0, 0, -12)).length, 5);
    EXPECT_FLOAT_EQ(TGPointMath::pointToXYZ(p, 6, 8, 0).length, 10);
    EXPECT_FLOAT_EQ(TGPointMath::makeFromCGPoint({6, 8}).length, 10);
    // The result is (y, -x), a perpendicular in the plane: (1, 2) gives (2, -1), whose dot product
    // with the original is 0.
    EXPECT_FLOAT_EQ(TGPointMath::pointPseudoCross(TGPointMath::makeX(1, 2, 3)).x, 2);
    EXPECT_FLOAT_EQ(TGPointMath::pointPseudoCross(TGPointMath::makeX(1, 2, 3)).y, -1);

    // Cleaning rounds to three decimals but leaves the stale length alone.
    TGPoint stale{1.23456f, -2.0005f, 0.0004f, 99};
    TGPoint cleaned = TGPointMath::pointCleaned(stale);
    EXPECT_FLOAT_EQ(cleaned.x, 1.235f);
    // A half goes away from zero; rounding halves upwards would give -2.000.
    EXPECT_FLOAT_EQ(cleaned.y, -2.001f);
    EXPECT_FLOAT_EQ(cleaned.z, 0);
    EXPECT_FLOAT_EQ(cleaned.length, 99);
}

TEST(TGPointMath, MultiplyCleansThenRecomputesLength) {
    TGPoint p = TGPointMath::pointMultiplyBy(TGPointMath::makeX(1.0f / 3, 0, 0), 2);
    // The product is rounded, not the input: 0.3333 * 2 is 0.6667 and becomes 0.667, while
    // rounding first would give 0.666. The length is then taken from the rounded value.
    EXPECT_FLOAT_EQ(p.x, 0.667f);
    EXPECT_FLOAT_EQ(p.length, 0.667f);
}

TEST(TGPointMath, NormalizeUsesStoredLengthAndLeavesZeroAlone) {
    TGPoint n = TGPointMath::pointNormalized(TGPointMath::makeX(0, -5, 0));
    EXPECT_FLOAT_EQ(n.y, -1);
    EXPECT_FLOAT_EQ(n.length, 1);
    // The stored length is 0 although the coordinates are not. It is the divisor, so the point
    // comes back as it was.
    TGPoint zero = TGPointMath::pointNormalized(TGPoint{2, 3, 0, 0});
    EXPECT_FLOAT_EQ(zero.x, 2);
    EXPECT_FLOAT_EQ(zero.y, 3);
}

TEST(TGPointMath, AnglesFollowTheYDownScreen) {
    EXPECT_FLOAT_EQ(TGPointMath::pointAngle(TGPointMath::makeX(0, 1, 0)), 90);
    // This is the direction from the first point to the second, not the angle between two vectors,
    // which would be 45 here. From (1, 1) to (1, 0) the step is (0, -1), hence -90.
    EXPECT_DOUBLE_EQ(
        TGPointMath::pointGetAngleBetween(TGPointMath::makeX(1, 1, 0), TGPointMath::makeX(1, 0, 0)), -90.0);
    TGPoint turned = TGPointMath::pointRotateTo(TGPointMath::makeX(0, 5, 0), 0);
    EXPECT_NEAR(turned.x, 5, 1e-5);
    EXPECT_NEAR(turned.y, 0, 1e-5);
    EXPECT_FLOAT_EQ(turned.length, 5);
    TGPoint rotated = TGPointMath::pointRotateBy(TGPoint{1, 0, 7, 42}, 90);
    EXPECT_NEAR(rotated.x, 0, 1e-6);
    EXPECT_NEAR(rotated.y, 1, 1e-6);
    EXPECT_FLOAT_EQ(rotated.z, 7);
    EXPECT_FLOAT_EQ(rotated.length, 42); // carried, not recomputed
}

TEST(TGPointMath, PlanarDistanceIsTruncatedTowardsZero) {
    EXPECT_EQ(
        TGPointMath::getDistBetweenTGPoints2D(TGPointMath::makeX(0, 0, 0), TGPointMath::makeX(3, 4.9f, 0)),
        5);
    // The 50 in z is ignored, unlike in TGFormulas::getDistBetweenPoints2D, and 0.9 is cut to 0
    // rather than rounded to 1.
    EXPECT_EQ(
        TGPointMath::getDistBetweenTGPoints2D(TGPointMath::makeX(0, 0, 50), TGPointMath::makeX(0.9f, 0, 0)),
        0);
}

TEST(TGLineMath, RecalculationDerivesEveryField) {
    TGLine line = TGLineMath::makeWithNumbers0x(0, 0, 1, 1);
    // The root of 2 is kept to three decimals.
    EXPECT_FLOAT_EQ(line.length, 1.414f);
    EXPECT_FLOAT_EQ(line.slope, 1);
    EXPECT_FLOAT_EQ(line.intercept, 0);
    EXPECT_FLOAT_EQ(line.normal.x, 1);
    EXPECT_FLOAT_EQ(line.normal.y, -1);
    EXPECT_FLOAT_EQ(line.vector.x, line.direction.x);

    TGLine offset = TGLineMath::makeWithNumbers0x(2, 1, 4, 5);
    EXPECT_FLOAT_EQ(offset.slope, 2);
    // From y = slope * x + intercept at the start point: 1 - 2 * 2 = -3.
    EXPECT_FLOAT_EQ(offset.intercept, -3);

    TGLine vertical = TGLineMath::makeWithNumbers0x(3, 1, 3, 9);
    // A vertical line has no finite slope, so this fixed large value stands in for dividing by
    // zero.
    EXPECT_FLOAT_EQ(vertical.slope, 100000);
    EXPECT_FLOAT_EQ(vertical.length, 8);

    // The z of the ends is carried but takes no part.
    TGLine raised = TGLineMath::makeWith0(TGPointMath::makeX(0, 0, 5), TGPointMath::makeX(3, 4, 50));
    EXPECT_FLOAT_EQ(raised.length, 5);
    EXPECT_FLOAT_EQ(raised.direction.z, 0);
    EXPECT_FLOAT_EQ(raised.end.z, 50);
}

TEST(TGLineMath, SetLengthMovesTheEndAndZeroChangesNothing) {
    TGLine line = TGLineMath::makeWithNumbers0x(2, 2, 2, 10);
    TGLine half = TGLineMath::lineSetLength(line, line.length / 2);
    EXPECT_FLOAT_EQ(half.end.x, 2);
    EXPECT_FLOAT_EQ(half.end.y, 6);
    EXPECT_FLOAT_EQ(half.length, 4);

    // A length of 0 means "leave it", not "collapse the line to its start".
    TGLine same = TGLineMath::lineSetLength(line, 0);
    EXPECT_FLOAT_EQ(same.end.y, 10);
    EXPECT_FLOAT_EQ(same.length, 8);

    // A degenerate line has no direction: it stays finite instead of becoming NaN.
    TGLine point = TGLineMath::lineSetLength(TGLineMath::zero(), 5);
    EXPECT_FLOAT_EQ(point.end.x, 0);
    EXPECT_FLOAT_EQ(point.length, 0);
}

TEST(TGLineMath, RotationTurnsTheEndAroundTheStart) {
    TGLine line = TGLineMath::makeWithNumbers0x(1, 1, 3, 1);
    TGLine down = TGLineMath::lineRotateBy(line, 90);
    EXPECT_NEAR(down.end.x, 1, 1e-5);
    EXPECT_NEAR(down.end.y, 3, 1e-5);
    EXPECT_FLOAT_EQ(down.length, 2);
    // Turns to an absolute angle whatever the line's present direction, where lineRotateBy adds to
    // it. The start stays at (1, 1), so a length of 2 at 180 degrees ends at (-1, 1).
    TGLine left = TGLineMath::lineRotateTo(down, 180);
    EXPECT_NEAR(left.end.x, -1, 1e-5);
    EXPECT_NEAR(left.end.y, 1, 1e-5);
    // The second argument is a fraction of the line, not a distance: half of the way from x 1 to 3
    // is 2.
    TGPoint mid = TGLineMath::lineGetPointAt(line, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 2);
    EXPECT_FLOAT_EQ(mid.y, 1);
}
