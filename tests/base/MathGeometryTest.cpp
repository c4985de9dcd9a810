/*
 * Checks vectors, lines, planes, boxes and transformations against cases small enough to work out
 * by hand. Calls that may find nothing answer a status or a case such as kOne, kSame or kNone and
 * write their results through references. The tests therefore preset those outputs to recognisable
 * values and look at them again after a refusal. Exact comparison is kept for values that must
 * come through unchanged, and near comparison allows for rounding.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MathMatchers.h"
#include "YaxMath.h"

namespace {

// One NaN or infinite coordinate makes this false; the point overload below goes through it as
// well.
bool IsFinite(const YaxMathVector& iVector) {
  return std::isfinite(iVector.GetX()) && std::isfinite(iVector.GetY()) && std::isfinite(iVector.GetZ());
}

bool IsFinite(const YaxMathPoint& iPoint) { return IsFinite(iPoint.AsVector()); }

}  // namespace

TEST(MathVector, AnglesAreUnsignedAndAccurateAtBothEnds) {
  const YaxMathVector x(1, 0, 0);
  // The lengths 3 and 2 show that the argument needs no normalizing by the caller.
  EXPECT_DOUBLE_EQ(x.AngleTo(YaxMathVector(0, 3, 0)), YaxPI / 2);
  EXPECT_DOUBLE_EQ(x.GetAngleTo(YaxMathVector(-2, 0, 0)), YaxPI);
  // acos(cos 1e-9) is 0 in doubles; atan2 keeps the angle.
  EXPECT_NEAR(x.AngleTo(YaxMathVector(1, 1e-9, 0)), 1e-9, 1e-22);
  // Doubles near pi are about 4.4e-16 apart, so the bound here is 1e-15; the 1e-22 used at the
  // small end would demand an exact match.
  EXPECT_NEAR(x.AngleTo(YaxMathVector(-1, 1e-9, 0)), YaxPI - 1e-9, 1e-15);
  // Swapping the vectors must give the very same double: the angle has no sign and its rounding
  // does not depend on the order.
  EXPECT_EQ(YaxMathVector(0, 5, 0).AngleTo(YaxMathVector(0, -1, 0)),
            YaxMathVector(0, -1, 0).AngleTo(YaxMathVector(0, 5, 0)));
}

TEST(MathVector, ZeroVectorStandsForTheFirstAxis) {
  YaxMathVector zero;
  zero.Normalize();
  EXPECT_EQ(zero, YaxMathVector(1, 0, 0));
  EXPECT_EQ(YaxMathDirection(0, 0, 0), YaxMathVector(1, 0, 0));
  // With the zero vector read as x, the angle to y is a quarter turn instead of NaN.
  EXPECT_DOUBLE_EQ(YaxMathVector().AngleTo(YaxMathVector(0, 1, 0)), YaxPI / 2);
  // Tiny and huge vectors keep their direction.
  EXPECT_THAT(YaxMathDirection(0, 1e-300, 0), IsNearVector(YaxMathVector(0, 1, 0), 1e-15));
  // The square of 1e300 overflows to infinity and the square of 1e-300 underflows to 0, so a
  // length taken as the plain root of summed squares would lose both directions.
  EXPECT_THAT(YaxMathDirection(0, 0, 1e300), IsNearVector(YaxMathVector(0, 0, 1), 1e-15));
}

// Every math operation fed degenerate data answers something finite and raises nothing.
TEST(MathGeometry, DegenerateInputGivesNoNaN) {
  const YaxMathPoint p(1, 2, 3);
  const YaxMathVector zero;
  EXPECT_TRUE(IsFinite(YaxMathLine(p, p).GetDirection()));
  EXPECT_TRUE(IsFinite(YaxMathLine(p, zero).GetDirection()));
  const YaxMathPlane flat(p, zero);
  EXPECT_TRUE(IsFinite(flat.GetNormal()));
  // (2, 2, 0) is twice (1, 1, 0), so the two vectors span no plane and their cross product is
  // zero.
  EXPECT_TRUE(IsFinite(YaxMathPlane(p, YaxMathVector(1, 1, 0), YaxMathVector(2, 2, 0)).GetNormal()));
  const YaxMathTransformation collapsed(YaxMathAxis(p, zero, zero, zero), 2, 2, 2);
  EXPECT_TRUE(IsFinite(collapsed * p));
  const YaxMathTransformation turn(1.0, YaxMathLine(p, zero));
  EXPECT_TRUE(IsFinite(turn * YaxMathO));
  YaxMathLine line;
  EXPECT_EQ(flat.Intersect(flat, line), YaxMathPlane::kSame);
  YaxMathPoint onBoth;
  double parameter = 0.0;
  // The line starts at p, which is also the plane's origin, so p is the only single meeting point
  // there can be. The answer kOne also means that the direction put in place of zero is not
  // parallel to the plane.
  EXPECT_EQ(flat.Intersect(YaxMathLine(p, zero), onBoth, parameter), YaxMathPlane::kOne);
  EXPECT_EQ(onBoth, p);
  YaxMathBox empty;
  YaxMathPoint centre(4, 4, 4);
  // An empty box has no centre, so the preset (4, 4, 4) has to survive the call.
  EXPECT_FALSE(empty.GetCenter(centre));
  EXPECT_EQ(centre, YaxMathPoint(4, 4, 4));
}

TEST(MathBox, GrowsFromEmptyAndGivesSidesAndCentre) {
  YaxMathBox box;
  // The first point makes a box without extent. The second stretches it to x from -1 to 1 and y
  // from 2 to 4 with z staying at 3, hence the sides 2, 2, 0 and the centre (0, 3, 3).
  box.Add(YaxMathPoint(1, 2, 3));
  box.Add(YaxMathPoint(-1, 4, 3));
  double dx = 0, dy = 0, dz = 0;
  ASSERT_TRUE(box.GetLengths(dx, dy, dz));
  EXPECT_EQ(dx, 2);
  EXPECT_EQ(dy, 2);
  EXPECT_EQ(dz, 0);
  YaxMathPoint centre;
  ASSERT_TRUE(box.GetCenter(centre));
  EXPECT_EQ(centre, YaxMathPoint(0, 3, 3));
  EXPECT_TRUE(box.Contains(YaxMathPoint(0, 2.5, 3)));
  // An empty box meets nothing, even when the other box holds points.
  EXPECT_FALSE(box.Intersects(YaxMathBox()));
}

TEST(MathPlane, FirstDirectionCrossSecondIsTheNormal) {
  // The last normal lies almost on y. Crossing it with y to get a first direction would give a
  // nearly zero vector and lose accuracy, so the helper axis must depend on the normal.
  const YaxMathVector normals[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {1, 2, 3}, {-1e-3, 5, 1e-4}};
  for (const YaxMathVector& given : normals) {
    const YaxMathPlane plane(YaxMathPoint(1, 1, 1), given);
    YaxMathVector d1, d2;
    plane.GetDirections(d1, d2);
    EXPECT_NEAR(d1.Norm(), 1.0, 1e-15);
    EXPECT_NEAR(d2.Norm(), 1.0, 1e-15);
    EXPECT_NEAR(d1 * d2, 0.0, 1e-15);
    // The order counts, since d2 ^ d1 is the opposite normal. The given vector is normalized first
    // because, for example, (1, 2, 3) has length sqrt(14).
    EXPECT_THAT(d1 ^ d2, IsNearVector(given.GetNormalized(), 1e-15)) << given;
  }
  // The world's first two axes by default and for the normal z.
  YaxMathVector d1, d2;
  YaxMathPlane(YaxMathO, YaxMathVector(0, 0, 1)).GetDirections(d1, d2);
  EXPECT_EQ(d1, YaxMathVector(1, 0, 0));
  EXPECT_EQ(d2, YaxMathVector(0, 1, 0));
  EXPECT_EQ(YaxMathPlane(), YaxMathPlane(YaxMathO, YaxMathVector(0, 0, 1)));
}

TEST(MathPlane, SpanningVectorsKeepTheFirstDirectionAndOrthonormalBits) {
  // The first vector only loses its length, 2 becoming 1. The second may lean on the first: x
  // cross (1, 3, 0) still points along +z.
  const YaxMathPlane plane(YaxMathO, YaxMathVector(2, 0, 0), YaxMathVector(1, 3, 0));
  EXPECT_EQ(plane.GetFirstDirection(), YaxMathVector(1, 0, 0));
  EXPECT_THAT(plane.GetNormal(), IsNearVector(YaxMathVector(0, 0, 1), 1e-15));

  const double a = 0.3;
  const YaxMathVector u(std::cos(a), std::sin(a), 0.0);
  // u and v are unit and perpendicular by construction: their dot product is -cos a sin a cos 0.2
  // + sin a cos a cos 0.2 = 0. Set must keep such a pair as given, because normalizing it again
  // could change last bits and break the exact comparisons below.
  const YaxMathVector v(-std::sin(a) * std::cos(0.2), std::cos(a) * std::cos(0.2), std::sin(0.2));
  YaxMathPlane kept;
  ASSERT_EQ(kept.Set(YaxMathPoint(1, 2, 3), u, v), S_OK);
  EXPECT_EQ(kept.GetFirstDirection(), u);
  EXPECT_EQ(kept.GetSecondDirection(), v);

  YaxMathPlane untouched(YaxMathPoint(5, 5, 5), YaxMathVector(0, 1, 0));
  const YaxMathPlane before = untouched;
  // A zero vector, or two parallel ones, span no plane. Both must be detected before the origin or
  // a direction is overwritten.
  EXPECT_EQ(untouched.Set(YaxMathO, YaxMathVector(), v), E_FAIL);
  EXPECT_EQ(untouched.Set(YaxMathO, u, 3.0 * u), E_FAIL);
  EXPECT_EQ(untouched, before);
}

TEST(MathPlane, EquationDistanceAndProjectionAgree) {
  const YaxMathPlane plane(YaxMathPoint(0, 0, 2), YaxMathVector(0, 0, -1));
  double a, b, c, d;
  // The normal (0, 0, -1) at z = 2 gives the equation -z + 2 = 0. For z = 7 that is -5: distances
  // are positive on the side the normal points to.
  plane.GetEquation(a, b, c, d);
  const YaxMathPoint p(3, 4, 7);
  EXPECT_DOUBLE_EQ(a * p.GetX() + b * p.GetY() + c * p.GetZ() + d, plane.GetSignedDistance(p));
  EXPECT_DOUBLE_EQ(plane.GetSignedDistance(p), -5.0);
  EXPECT_EQ(plane.Project(p), YaxMathPoint(3, 4, 2));
  double u, v;
  // u and v run along the plane's own two directions, which need not be x and y, so only the way
  // back through GetPoint is checked.
  plane.Project(p, u, v);
  EXPECT_THAT(plane.GetPoint(u, v), IsNearPoint(YaxMathPoint(3, 4, 2), 1e-15));
}

TEST(MathPlane, TwoPlanesMeetAlongTheCrossOfTheirNormals) {
  const YaxMathPlane planes[] = {
      YaxMathPlane(YaxMathPoint(0, 0, 1), YaxMathVector(0, 0, 1)),
      YaxMathPlane(YaxMathPoint(2, 0, 0), YaxMathVector(1, 0, 0)),
      YaxMathPlane(YaxMathPoint(1, 2, 3), YaxMathVector(1, 1, 0)),
      YaxMathPlane(YaxMathPoint(-4, 0, 9), YaxMathVector(0.2, -1, 3)),
  };
  // No two of the normals are parallel, so the 12 ordered pairs must each give a line, and every
  // pair is tried in both orders.
  for (const YaxMathPlane& first : planes)
    for (const YaxMathPlane& second : planes) {
      if (&first == &second) continue;
      YaxMathLine line;
      ASSERT_EQ(first.Intersect(second, line), YaxMathPlane::kOne);
      const YaxMathVector along = (first.GetNormal() ^ second.GetNormal()).GetNormalized();
      // Expecting 1 rather than an absolute value fixes the sense of the line: swapping the planes
      // has to reverse it.
      EXPECT_NEAR(line.GetDirection() * along, 1.0, 1e-15);
      // At t = 50 a small error in the direction has grown enough to show, while at t = 0 only the
      // line's origin is tested.
      for (double t : {0.0, 50.0}) {
        EXPECT_NEAR(first.DistanceTo(line.GetPoint(t)), 0.0, 1e-12);
        EXPECT_NEAR(second.DistanceTo(line.GetPoint(t)), 0.0, 1e-12);
      }
    }
}

TEST(MathPlane, ParallelPlanesLeaveTheLineAsItWas) {
  const YaxMathPlane base(YaxMathPoint(0, 0, 1), YaxMathVector(0, 0, 1));
  const YaxMathLine before(YaxMathPoint(7, 7, 7), YaxMathVector(0, 1, 0));
  YaxMathLine line = before;
  EXPECT_EQ(base.Intersect(YaxMathPlane(YaxMathPoint(0, 0, 3), YaxMathVector(0, 0, 1)), line),
            YaxMathPlane::kNone);
  // (5, 1, 1) lies in z = 1, so this is the same plane although its normal is reversed.
  EXPECT_EQ(base.Intersect(YaxMathPlane(YaxMathPoint(5, 1, 1), YaxMathVector(0, 0, -1)), line),
            YaxMathPlane::kSame);
  EXPECT_EQ(line, before);
}

TEST(MathPlane, LineMeetsPlaneInOnePointOrLiesInIt) {
  const YaxMathPlane plane(YaxMathPoint(0, 0, 2), YaxMathVector(0, 0, 1));
  YaxMathPoint point;
  double parameter = 0.0;
  // Parameters measure length along the unit direction: rising 2 in z along (0, 1, 1) takes 2
  // sqrt(2), and y moves from 1 to 3.
  ASSERT_EQ(plane.Intersect(YaxMathLine(YaxMathPoint(1, 1, 0), YaxMathVector(0, 1, 1)), point, parameter),
            YaxMathPlane::kOne);
  EXPECT_THAT(point, IsNearPoint(YaxMathPoint(1, 3, 2), 1e-14));
  EXPECT_NEAR(parameter, 2 * std::sqrt(2.0), 1e-14);

  const YaxMathPoint before(9, 9, 9);
  point = before;
  EXPECT_EQ(plane.Intersect(YaxMathLine(YaxMathPoint(0, 0, 2), YaxMathVector(1, 1, 0)), point, parameter),
            YaxMathPlane::kSame);
  EXPECT_EQ(plane.Intersect(YaxMathLine(YaxMathPoint(0, 0, 3), YaxMathVector(1, 1, 0)), point, parameter),
            YaxMathPlane::kNone);
  // Slope under the tolerance passed counts as parallel.
  EXPECT_EQ(
      plane.Intersect(YaxMathLine(YaxMathPoint(0, 0, 3), YaxMathVector(1, 0, 1e-4)), point, parameter, 1e-3),
      YaxMathPlane::kNone);
  // None of the three calls above found a single point, so the preset stands.
  EXPECT_EQ(point, before);
}

TEST(MathLine, IntersectionCases) {
  // The direction is given with length 2, but parameters run along the unit vector. The crossing
  // at x = 3 is therefore at t1 = 3 and not 1.5, which is why a range of 2 rules it out below.
  const YaxMathLine xAxis(YaxMathO, YaxMathVector(2, 0, 0));
  const double big = YaxGetDefaultTolerance().GetModelSize();
  struct Case {
    const char* what;
    YaxMathLine other;
    double range;  // the same on both lines, [-range, range]
    double tolerance;
    int expected;
  } cases[] = {
      {"crossing", YaxMathLine(YaxMathPoint(3, -1, 0), YaxMathVector(0, 1, 0)), big, 1e-6,
       YaxMathLine::kOnePoint},
      {"crossing outside the range", YaxMathLine(YaxMathPoint(3, -1, 0), YaxMathVector(0, 1, 0)), 2.0, 1e-6,
       YaxMathLine::kNoPoint},
      {"skew within tolerance", YaxMathLine(YaxMathPoint(3, -1, 1e-7), YaxMathVector(0, 1, 0)), big, 1e-6,
       YaxMathLine::kOnePoint},
      {"skew beyond tolerance", YaxMathLine(YaxMathPoint(3, -1, 1e-3), YaxMathVector(0, 1, 0)), big, 1e-6,
       YaxMathLine::kNoPoint},
      {"same line reversed", YaxMathLine(YaxMathPoint(5, 0, 0), YaxMathVector(-1, 0, 0)), big, 1e-6,
       YaxMathLine::kSame},
      {"parallel", YaxMathLine(YaxMathPoint(0, 1, 0), YaxMathVector(1, 0, 0)), big, 1e-6,
       YaxMathLine::kNoPoint},
  };
  for (const Case& c : cases) {
    double t1 = -99.0, t2 = -99.0;
    const int found = xAxis.Intersect(c.other, -c.range, c.range, -c.range, c.range, c.tolerance, t1, t2);
    EXPECT_EQ(found, c.expected) << c.what;
    if (found == YaxMathLine::kNoPoint) {
      EXPECT_EQ(t1, -99.0) << c.what;
    } else {
      // The points are compared and not the parameters, because on one and the same line any
      // shared point is a right answer.
      EXPECT_NEAR(xAxis.GetPoint(t1).DistanceTo(c.other.GetPoint(t2)), 0.0, c.tolerance) << c.what;
    }
  }
}

TEST(MathLine, DistanceBetweenLinesNamesTheirCase) {
  const YaxMathLine xAxis(YaxMathO, YaxMathVector(1, 0, 0));
  YaxMathPoint p1, p2;
  int kind = -1;
  // The other line passes 2 above the x axis at x = 3, which makes the closest pair unique.
  EXPECT_DOUBLE_EQ(xAxis.DistanceTo(YaxMathLine(YaxMathPoint(3, 0, 2), YaxMathVector(0, 1, 0)), p1, p2, kind),
                   2.0);
  EXPECT_EQ(kind, YaxMathLine::kNotParallel);
  EXPECT_THAT(p1, IsNearPoint(YaxMathPoint(3, 0, 0), 1e-15));
  EXPECT_THAT(p2, IsNearPoint(YaxMathPoint(3, 0, 2), 1e-15));
  // A reversed direction of length 3 is still parallel. The points are not checked, since parallel
  // lines have no single closest pair.
  EXPECT_DOUBLE_EQ(
      xAxis.DistanceTo(YaxMathLine(YaxMathPoint(0, 4, 0), YaxMathVector(-3, 0, 0)), p1, p2, kind), 4.0);
  EXPECT_EQ(kind, YaxMathLine::kParallel);
  // A distance of 0 would also fit crossing lines, so kind has to tell the cases apart.
  EXPECT_DOUBLE_EQ(xAxis.DistanceTo(YaxMathLine(YaxMathPoint(8, 0, 0), YaxMathVector(1, 0, 0)), p1, p2, kind),
                   0.0);
  EXPECT_EQ(kind, YaxMathLine::kSameLine);
}

TEST(MathLine, SetRefusesAZeroDirectionAndKeepsTheLine) {
  YaxMathLine line;
  EXPECT_EQ(line.GetDirection(), YaxMathVector(1, 0, 0));
  EXPECT_EQ(line.GetScale(), 1.0);
  EXPECT_EQ(line.Set(YaxMathPoint(1, 1, 1), YaxMathVector()), E_FAIL);
  EXPECT_EQ(line, YaxMathLine());
  ASSERT_EQ(line.Set(YaxMathPoint(1, 1, 1), YaxMathVector(0, 0, -4)), S_OK);
  // (0, 0, -4) is stored as a unit direction, so t = 2 goes from z = 1 to -1 and not to -7.
  EXPECT_EQ(line.GetPoint(2.0), YaxMathPoint(1, 1, -1));
  // The offset from the origin is (3, 4, -1). The part along z drops out and leaves sqrt(9 + 16) =
  // 5.
  EXPECT_DOUBLE_EQ(line.DistanceTo(YaxMathPoint(4, 5, 0)), 5.0);
}
