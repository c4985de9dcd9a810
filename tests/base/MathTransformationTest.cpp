/*
 * Checks the affine map YaxMathTransformation from outside, through its constructors, products,
 * inverse, coefficients, rotation recovery and interpolation. Maps are built from known geometry
 * and then judged by where they send points, or by rebuilding them from what a query returned and
 * comparing the two. Calls that can refuse get an output filled beforehand with a recognisable
 * value, so a refusal that still writes is noticed. Exact comparison is kept for values that must
 * come through unchanged; computed ones get a tolerance suited to their round-off.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MathMatchers.h"
#include "YaxMath.h"

namespace {

// The line misses the origin and its direction has length 3, not 1. A rotation about it therefore
// has a translation part as well as a matrix, and no coordinate axis stays fixed, which a turn
// about z through the origin would not exercise.
const YaxMathLine kSkewAxis(YaxMathPoint(1.0, -2.0, 0.5), YaxMathVector(1.0, 2.0, 2.0));

// A mixed bag of maps, rigid and not, none of them singular.
std::vector<YaxMathTransformation> InvertibleMaps() {
  // The three directions are independent (determinant 2) but not orthogonal, as each pair has dot
  // product 1.
  const YaxMathAxis frame(YaxMathPoint(3, 1, 0), YaxMathVector(1, 1, 0), YaxMathVector(0, 1, 1),
                          YaxMathVector(1, 0, 1));
  // Transposing the matrix would invert the rotations and the mirror but not the scaling or the
  // stretch. The stretch by 2, 0.5 and -1 has determinant -1, like a mirror, yet is not rigid, so
  // the determinant alone does not tell the two apart.
  return {
      YaxMathTransformation(0.7, kSkewAxis),
      YaxMathTransformation(YaxPI, kSkewAxis),
      YaxMathTransformation(YaxMathPlane(YaxMathPoint(0, 0, 4), YaxMathVector(1, -1, 3))),
      YaxMathTransformation(YaxMathPoint(2, 2, 2), 3.5),
      YaxMathTransformation(frame, 2.0, 0.5, -1.0),
      YaxMathTransformation(YaxMathVector(10, -20, 30)) * YaxMathTransformation(-2.1, kSkewAxis),
  };
}

}  // namespace

TEST(MathTransformation, MapTimesItsInverseIsTheIdentityBothWays) {
  for (const YaxMathTransformation& map : InvertibleMaps()) {
    YaxMathTransformation inverse;
    // A failure ends the test here, since the products below would otherwise use an inverse that
    // was not computed.
    ASSERT_EQ(map.ComputeInverse(inverse), S_OK);
    // IsIdentity allows round-off, so the product need not be exact. Both orders are tried because
    // the translation parts combine differently in each.
    EXPECT_TRUE((map * inverse).IsIdentity()) << map;
    EXPECT_TRUE((inverse * map).IsIdentity()) << map;
  }
}

TEST(MathTransformation, SingularMatrixHasNoInverseAndLeavesOutputAlone) {
  // A factor of 0 along the third direction flattens space onto a plane: the determinant is 1 * 1
  // * 0 = 0, and points that differ only along that direction can't be told apart afterwards.
  const YaxMathTransformation flat(YaxMathAxis(), 1.0, 1.0, 0.0);
  // A translation by (1, 2, 3) is neither the default map nor a plausible inverse, so the exact
  // comparison below shows any write by the failed call.
  YaxMathTransformation untouched(YaxMathVector(1, 2, 3));
  EXPECT_EQ(flat.ComputeInverse(untouched), E_FAIL);
  EXPECT_EQ(untouched, YaxMathTransformation(YaxMathVector(1, 2, 3)));
}

// Slides and turns are bounded separately: a slide changes the translation part, a turn about z
// through the origin changes matrix entries. A turn of 1e-11 puts about 1e-11 in two off-diagonal
// entries, while its cosine rounds to exactly 1.
TEST(MathTransformation, IdentityToleratesRoundOffButNotATolerance) {
  // The refused cases are built from the library's own tolerances, so they follow those values if
  // they change. A slide equal to the resolution is already refused, which means the bound itself
  // is not accepted.
  const YaxTolerance& tolerance = YaxGetDefaultTolerance();
  const YaxMathLine zAxis(YaxMathO, YaxMathVector(0, 0, 1));
  struct Case {
    const char* what;
    YaxMathTransformation map;
    bool identity;
  } cases[] = {
      {"default", YaxMathTransformation(), true},
      {"slide of 1e-8", YaxMathTransformation(YaxMathVector(1e-8, 0, 0)), true},
      {"turn of 1e-11", YaxMathTransformation(1e-11, zAxis), true},
      {"slide of the resolution", YaxMathTransformation(YaxMathVector(0, tolerance.GetResolution(), 0)),
       false},
      {"slide of the linear epsilon",
       YaxMathTransformation(YaxMathVector(0, 0, tolerance.GetLinearEpsilon())), false},
      {"turn of the angular tolerance", YaxMathTransformation(tolerance.GetAngularTolerance(), zAxis), false},
      {"turn of the angular epsilon", YaxMathTransformation(tolerance.GetAngularEpsilon(), zAxis), false},
  };
  // The label is printed on failure, as the loop runs all cases from one line.
  for (const Case& c : cases) EXPECT_EQ(c.map.IsIdentity(), c.identity) << c.what;
}

TEST(MathTransformation, ProductAppliesTheRightFactorFirst) {
  const YaxMathTransformation turn(YaxPI / 2, YaxMathLine(YaxMathO, YaxMathVector(0, 0, 1)));
  const YaxMathTransformation shift(YaxMathVector(1, 0, 0));
  const YaxMathPoint p(1, 0, 0);
  // Turn (1, 0, 0) to (0, 1, 0), then shift: (1, 1, 0). The other order gives (0, 2, 0).
  EXPECT_THAT((shift * turn) * p, IsNearPoint(YaxMathPoint(1, 1, 0), 1e-15));
  // The shift comes first here and gives (2, 0, 0), which the quarter turn takes to (0, 2, 0).
  EXPECT_THAT((turn * shift) * p, IsNearPoint(YaxMathPoint(0, 2, 0), 1e-15));
  // A vector is a direction, so the translation must not touch it: the turn gives (0, 1, 0),
  // without the 1 in x that the point above picked up.
  EXPECT_THAT((shift * turn) * YaxMathVector(1, 0, 0), IsNearVector(YaxMathVector(0, 1, 0), 1e-15));
}

TEST(MathTransformation, CoefficientsGoByColumnsAndRowsGoIn) {
  // Nine different values make a swap of rows and columns visible. The matrix is singular, which
  // does no harm here because nothing inverts it.
  const double rows[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const YaxMathTransformation map(rows, YaxMathVector(10, 11, 12));
  double c[12];
  map.GetCoefficients(c, 12);
  // The constructor reads rows and GetCoefficients writes columns, so c begins 1, 4, 7, 2, 5, 8.
  // For i = 1 and j = 0, c[1] must equal rows[3], which is 4.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(c[3 * j + i], rows[3 * i + j]);
  // The translation follows the nine matrix entries, at indices 9 to 11.
  EXPECT_EQ(c[9], 10);
  EXPECT_EQ(c[11], 12);
  YaxMathTransformation back;
  // SetCoefficients must read the same column order that GetCoefficients writes, or this round
  // trip would give the transposed matrix. The values are copied, not computed, so exact equality
  // is expected.
  back.SetCoefficients(c, 12);
  EXPECT_EQ(back, map);
}

TEST(MathTransformation, GeometricConstructorsDoWhatTheyName) {
  // Right-handed quarter turn about the line through (1, 0, 0) along z.
  const YaxMathTransformation turn(YaxPI / 2, YaxMathLine(YaxMathPoint(1, 0, 0), YaxMathVector(0, 0, 1)));
  // Relative to the axis the point is (1, 0), which a quarter turn takes to (0, 1). Adding the
  // axis position gives (1, 1), and z stays 5.
  EXPECT_THAT(turn * YaxMathPoint(2, 0, 5), IsNearPoint(YaxMathPoint(1, 1, 5), 1e-15));
  // A point on the axis must stay where it is, which fails if the axis is taken to pass through
  // the origin.
  EXPECT_THAT(turn * YaxMathPoint(1, 0, -3), IsNearPoint(YaxMathPoint(1, 0, -3), 1e-15));

  const YaxMathTransformation mirror(YaxMathPlane(YaxMathPoint(0, 0, 2), YaxMathVector(0, 0, 1)));
  // The plane is z = 2, so z = 5 goes to 2 * 2 - 5 = -1 while x and y stay.
  EXPECT_THAT(mirror * YaxMathPoint(3, 4, 5), IsNearPoint(YaxMathPoint(3, 4, -1), 1e-15));
  EXPECT_TRUE((mirror * mirror).IsIdentity());

  const YaxMathTransformation scaling(YaxMathPoint(1, 1, 1), 3.0);
  // The offset from the centre is (1, 0, 0). Tripled and added back to (1, 1, 1) it gives (4, 1,
  // 1).
  EXPECT_THAT(scaling * YaxMathPoint(2, 1, 1), IsNearPoint(YaxMathPoint(4, 1, 1), 1e-15));

  // Stretch by 2 along (1, 1, 0) about (0, 0, 1); the other frame directions stay.
  const YaxMathAxis frame(YaxMathPoint(0, 0, 1), YaxMathVector(1, 1, 0), YaxMathVector(1, -1, 0),
                          YaxMathVector(0, 0, 1));
  const YaxMathTransformation stretch(frame, 2.0, 1.0, 1.0);
  // The offset from the frame origin is (1, 1, 0), wholly along the stretched direction. It
  // doubles to (2, 2, 0), which ends at (2, 2, 1).
  EXPECT_THAT(stretch * YaxMathPoint(1, 1, 1), IsNearPoint(YaxMathPoint(2, 2, 1), 1e-14));
  // The offset (1, -1, 2) has no part along (1, 1, 0), so the point stays.
  EXPECT_THAT(stretch * YaxMathPoint(1, -1, 3), IsNearPoint(YaxMathPoint(1, -1, 3), 1e-14));
}

TEST(MathTransformation, MapsLinesAndPlanesAsTheirPoints) {
  // The map is a rotation followed by a translation, hence rigid. The check of the normal below
  // relies on this: under an uneven stretch, mapping the normal as a vector would not give the
  // normal of the image.
  const YaxMathTransformation map =
      YaxMathTransformation(YaxMathVector(1, 2, 3)) * YaxMathTransformation(1.1, kSkewAxis);
  const YaxMathPlane plane(YaxMathPoint(1, 0, 0), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0));
  const YaxMathPlane image = map * plane;
  // Mapping a point of the plane must give a point of the mapped plane. The parameters 2 and -3
  // pick a point away from its origin, so the directions are tested too.
  EXPECT_NEAR(image.DistanceTo(map * plane.GetPoint(2.0, -3.0)), 0.0, 1e-13);
  EXPECT_THAT(image.GetNormal(), IsNearVector(map * plane.GetNormal(), 1e-14));
  const YaxMathLine line(YaxMathPoint(0, 1, 0), YaxMathVector(0, 0, 1));
  EXPECT_NEAR((map * line).DistanceTo(map * line.GetPoint(7.0)), 0.0, 1e-13);
}

// Rotations about several axes, by angles up to and including pi.
class RotationAngles : public ::testing::TestWithParam<double> {};

// Each angle is tried about four axes: a skew one, one through the origin pointing down z, and two
// set away from it.
TEST_P(RotationAngles, IsRotationRebuildsItsInput) {
  const double angle = GetParam();
  const YaxMathLine axes[] = {
      kSkewAxis,
      YaxMathLine(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, -1)),
      YaxMathLine(YaxMathPoint(5, 5, 5), YaxMathVector(1, 0, 0)),
      YaxMathLine(YaxMathPoint(-3, 2, 100), YaxMathVector(-0.3, 0.1, 0.9)),
  };
  for (const YaxMathLine& axis : axes) {
    const YaxMathTransformation rotation(angle, axis);
    double found = 0.0;
    YaxMathLine line;
    // The tolerance passed is 0, yet rotations computed from sines and cosines must be accepted,
    // so round-off has to be allowed for in any case.
    ASSERT_TRUE(rotation.IsRotation(found, line, 0.0)) << "angle " << angle << " " << axis;
    // The angle comes back in (0, pi] whatever went in. An input of -1 returns as 1 about the
    // reversed direction, and 4 as 2 pi - 4, about 2.283, likewise reversed.
    EXPECT_GT(found, 0.0);
    EXPECT_LE(found, YaxPI);
    // Angle and direction are judged together by the map they rebuild, since either may have its
    // sign changed as long as the other follows.
    EXPECT_THAT(YaxMathTransformation(found, line), IsNearTransformation(rotation, 1e-12)) << axis;
    // A small turn pins its axis only to round-off / angle.
    const double pinned =
        1e-14 * (1.0 + axis.GetOrigin().AsVector().Norm()) / std::fmin(std::fabs(found), 1.0);
    // The returned origin may be any point of the axis, so its distance is checked, not its
    // coordinates. For the axis through (-3, 2, 100) the bound is about 1e-12 at angle 2.5, but
    // about 1e-6 at angle 1e-6.
    EXPECT_NEAR(axis.DistanceTo(line.GetOrigin()), 0.0, pinned);
    EXPECT_THAT(line.GetDirection(), IsParallelTo(axis.GetDirection(), 1e-9));
  }
}

// At pi, and nearly so at pi - 1e-7, the antisymmetric part of the matrix vanishes with the sine,
// so the axis can't be read from it reliably. At 1e-6 the whole matrix is close to the identity.
// The last two angles lie outside the returned range.
INSTANTIATE_TEST_SUITE_P(MathTransformation, RotationAngles,
                         ::testing::Values(1e-6, 0.3, YaxPI / 2, 2.5, YaxPI - 1e-7, YaxPI, -1.0, 4.0));

TEST(MathTransformation, IsRotationRefusesWhatIsNotARotation) {
  const YaxMathLine zAxis(YaxMathPoint(1, 1, 0), YaxMathVector(0, 0, 1));
  const YaxMathTransformation rotation(0.8, zAxis);
  // Several cases are close to a rotation in one respect. The screw has a rotation matrix but
  // slides 0.5 along its axis, so no point stays fixed; the reflection is orthogonal but has
  // determinant -1. The turn of 1e-10 is refused, although RotationAngles requires 1e-6 to be
  // accepted.
  struct Case {
    const char* what;
    YaxMathTransformation map;
  } cases[] = {
      {"identity", YaxMathTransformation()},
      {"translation", YaxMathTransformation(YaxMathVector(1, 2, 3))},
      {"screw", YaxMathTransformation(YaxMathVector(0, 0, 0.5)) * rotation},
      {"reflection", YaxMathTransformation(YaxMathPlane(YaxMathO, YaxMathVector(0, 1, 0)))},
      {"scaling", YaxMathTransformation(YaxMathO, 2.0)},
      {"turn under the identity bound", YaxMathTransformation(1e-10, zAxis)},
      {"zero matrix", YaxMathTransformation(YaxMath3x3Matrix(0.0))},
  };
  for (const Case& c : cases) {
    // No accepted rotation yields -7, so an angle written despite the refusal shows up.
    double angle = -7.0;
    YaxMathLine untouched(YaxMathPoint(9, 9, 9), YaxMathVector(0, 1, 0));
    EXPECT_FALSE(c.map.IsRotation(angle, untouched, 0.0)) << c.what;
    EXPECT_EQ(angle, -7.0) << c.what;
    EXPECT_EQ(untouched.GetOrigin(), YaxMathPoint(9, 9, 9)) << c.what;
  }
}

TEST(MathTransformation, IsRotationAcceptsComputedProductsWithZeroTolerance) {
  const YaxMathTransformation step(2 * YaxPI / 7, kSkewAxis);
  YaxMathTransformation product;
  // The product starts as the identity. Three steps of 2 pi / 7 add up to 6 pi / 7, still below
  // pi, so the angle comes back as the plain sum; a fourth step would pass pi and be reported as
  // the complement to a full turn.
  for (int i = 0; i < 3; ++i) product = step * product;
  double angle = 0.0;
  YaxMathLine line;
  ASSERT_TRUE(product.IsRotation(angle, line, 0.0));
  EXPECT_NEAR(angle, 6 * YaxPI / 7, 1e-12);
  EXPECT_NEAR(kSkewAxis.DistanceTo(line.GetOrigin()), 0.0, 1e-12);
}

// The step must be a turn by t * full about the same line, not a blend of matrix entries.
// Averaging the identity with a half turn would give a singular matrix that squashes space onto
// the axis.
TEST(MathTransformation, InterpolationToARotationKeepsItsAxis) {
  for (const double full : {0.3, 2.4, YaxPI - 1e-6, YaxPI}) {
    const YaxMathTransformation rotation(full, kSkewAxis);
    for (const double t : {0.1, 0.5, 0.9}) {
      YaxMathTransformation step;
      ASSERT_EQ(step.Set(t, YaxMathTransformation(), rotation), S_OK);
      double angle = 0.0;
      YaxMathLine line;
      ASSERT_TRUE(step.IsRotation(angle, line, 0.0)) << full << " " << t;
      EXPECT_NEAR(angle, t * full, 1e-12);
      EXPECT_NEAR(kSkewAxis.DistanceTo(line.GetOrigin()), 0.0, 1e-12);
      // Parallel is enough, because at a half turn both senses of the axis describe the same
      // rotation.
      EXPECT_THAT(line.GetDirection(), IsParallelTo(kSkewAxis.GetDirection(), 1e-12));
      // Points of the axis never move.
      EXPECT_THAT(step * kSkewAxis.GetPoint(-4.0), IsNearPoint(kSkewAxis.GetPoint(-4.0), 1e-12));
    }
  }
}

TEST(MathTransformation, InterpolationEndsExactlyAndHalvesTheRelativeScrew) {
  // Both ends are rigid but neither starts from the identity, and their axes differ, so the motion
  // between them is a general screw.
  const YaxMathTransformation first =
      YaxMathTransformation(YaxMathVector(1, 0, 2)) * YaxMathTransformation(0.4, kSkewAxis);
  const YaxMathTransformation second =
      YaxMathTransformation(YaxMathVector(-3, 5, 1)) *
      YaxMathTransformation(2.9, YaxMathLine(YaxMathPoint(0, 4, 0), YaxMathVector(0, 1, 1)));
  YaxMathTransformation result;
  ASSERT_EQ(result.Set(0.0, first, second), S_OK);
  // The ends must match exactly. A result recomputed through the screw would carry round-off and
  // could fail this comparison.
  EXPECT_EQ(result, first);
  ASSERT_EQ(result.Set(1.0, first, second), S_OK);
  EXPECT_EQ(result, second);

  // Half way is first followed by a screw H' with H' * H' = second * inverse(first).
  YaxMathTransformation inverse;
  ASSERT_EQ(first.ComputeInverse(inverse), S_OK);
  ASSERT_EQ(result.Set(0.5, first, second), S_OK);
  // Since result = H' * first, multiplying by the inverse of first on the right leaves H' alone.
  const YaxMathTransformation half = result * inverse;
  EXPECT_THAT(half * half, IsNearTransformation(second * inverse, 1e-12));
  // Half way the map must still be rigid, which averaging the two matrices would not give in
  // general.
  EXPECT_TRUE(result.IsRigid());
}

TEST(MathTransformation, InterpolationRefusesMapsThatAreNotRigid) {
  YaxMathTransformation result(YaxMathVector(1, 1, 1));
  // Scaling by 2 changes lengths, so no rigid motion leads to it. The output must keep the
  // translation it had before the call.
  EXPECT_EQ(result.Set(0.5, YaxMathTransformation(), YaxMathTransformation(YaxMathO, 2.0)), E_FAIL);
  EXPECT_EQ(result, YaxMathTransformation(YaxMathVector(1, 1, 1)));
  // A pure translation interpolates linearly.
  ASSERT_EQ(result.Set(0.25, YaxMathTransformation(), YaxMathTransformation(YaxMathVector(4, 0, 8))), S_OK);
  // A quarter of (4, 0, 8) is (1, 0, 2), and applying the map to the origin reads off just the
  // translation. With no rotation between the ends there is no axis to turn about.
  EXPECT_THAT(result * YaxMathO, IsNearPoint(YaxMathPoint(1, 0, 2), 1e-15));
}
