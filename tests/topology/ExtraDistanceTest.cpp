// Local extrema of the distance between carriers: the asked types, closed forms of the analytic
// pairs, carriers that meet, and the type that a given pair realises.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "MathMatchers.h"
#include "YaxCurve.h"
#include "YaxExtraDistance.h"
#include "YaxGeoFactory.h"
#include "YaxSurface.h"

namespace {

// Asks YaxExtraDistance for extreme distances between analytic carriers and checks the number of
// pairs, their distances and where their points lie. A Scene makes the carriers and runs the
// query; its Between overloads turn the returned parameters into points and free them, so most
// tests handle plain values. Types are written as integers: 0 asks for the nearest point on that
// carrier, 1 for the farthest and 2 leaves it open. A return code of 0 means success and a
// negative one refusal. The final test goes the other way, from given points to the types they
// realise.
constexpr double kLimit = 1000.0;
// A full turn around the axis by a long stretch along it, shared by cylinders and cones.
const YaxSurLimits kQuadricLimits(0.0, 2 * M_PI, -kLimit, kLimit);
// The second parameter is the latitude, from pole to pole.
const YaxSurLimits kSphereLimits(0.0, 2 * M_PI, -M_PI / 2, M_PI / 2);
const YaxSurLimits kPlaneLimits(-kLimit, kLimit, -kLimit, kLimit);

// A right-handed frame about a unit axis.
YaxMathAxis Frame(const YaxMathPoint& iOrigin, YaxMathVector iAxis) {
  // Must come first: both the 0.9 test and the projection below assume a unit axis.
  iAxis.Normalize();
  // Starts from x unless the axis is nearly parallel to it, since the projection would then leave
  // a vector close to zero. For the axis (1, 0, 0) it starts from y.
  YaxMathVector first = std::abs(iAxis.GetX()) < 0.9 ? YaxMathVector(1, 0, 0) : YaxMathVector(0, 1, 0);
  // Removes the part along the axis, which leaves a vector perpendicular to it that still has to
  // be normalised.
  first = first - iAxis * first.Dot(iAxis);
  first.Normalize();
  // Axis cross first gives the second direction, which makes the frame right-handed: for the axis
  // z, first is x and z cross x is y.
  return YaxMathAxis(iOrigin, first, iAxis.Cross(first), iAxis);
}

// The pairs found, as points evaluated at the returned parameters.
struct Pairs {
  // The return code of the query, kept so that tests can check it apart from the pairs. The three
  // vectors below run in parallel, one entry per pair.
  int code = 0;
  std::vector<double> distances;
  std::vector<YaxMathPoint> first;
  std::vector<YaxMathPoint> second;
};

// The order of the members matters: extra is given the address of factory, and members are
// initialised in the order of their declaration. A Scene must outlive the carriers used in a test.
struct Scene {
  YaxGeoFactory factory;
  YaxExtraDistance extra{&factory, nullptr};

  YaxSphere* Sphere(const YaxMathPoint& iCentre, double iRadius) {
    return factory.CreateSphere(Frame(iCentre, {0, 0, 1}), iRadius, kSphereLimits);
  }
  YaxCylinder* Cylinder(const YaxMathPoint& iOrigin, const YaxMathVector& iAxis, double iRadius) {
    return factory.CreateCylinder(Frame(iOrigin, iAxis), iRadius, kQuadricLimits);
  }
  YaxPlane* Plane(const YaxMathPoint& iOrigin, const YaxMathVector& iNormal) {
    return factory.CreatePlane(YaxMathPlane(iOrigin, iNormal), kPlaneLimits);
  }
  // A cone of half-angle a with its apex at the origin, widening along z.
  YaxCone* Cone(double iHalfAngle) {
    // The radius is 0 at the frame's origin, which puts the apex there. The factory takes the
    // complement of the half-angle, so a half-angle of 30 degrees is passed as 60.
    return factory.CreateCone(Frame({0, 0, 0}, {0, 0, 1}), 0.0, M_PI / 2 - iHalfAngle, kQuadricLimits);
  }

  YaxTorus* Torus(const YaxMathPoint& iCentre, const YaxMathVector& iAxis, double iMajor, double iMinor) {
    return factory.CreateTorus(Frame(iCentre, iAxis), iMajor, iMinor, YaxSurLimits(0, 2 * M_PI, 0, 2 * M_PI));
  }

  // Runs the query without limits on either surface and evaluates the points from the returned
  // parameters, so a wrong parameter shows up even when the distance is right.
  Pairs Between(const YaxSurface* a, int ta, const YaxSurface* b, int tb) {
    auto typeA = static_cast<YaxLocalDistanceType>(ta), typeB = static_cast<YaxLocalDistanceType>(tb);
    YaxRawColldouble distances;
    YaxListPtrYaxSurParam pa, pb;
    Pairs pairs;
    pairs.code = extra.ComputeExtraDistance(a, nullptr, typeA, b, nullptr, typeB, distances, pa, pb);
    // Non-fatal checks, because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(pa.Size(), distances.Size());
    EXPECT_EQ(pb.Size(), distances.Size());
    // These collections count from 1, unlike the vectors they are copied into.
    for (int k = 1; k <= distances.Size(); ++k) {
      pairs.distances.push_back(distances[k]);
      pairs.first.push_back(a->GetPoint(*pa[k]));
      pairs.second.push_back(b->GetPoint(*pb[k]));
      // The parameters are heap objects that the caller has to delete, and this must wait until
      // the point has been evaluated.
      delete pa[k];
      delete pb[k];
    }
    return pairs;
  }
  // Same steps for two curves, except that a curve is evaluated at the plain number held in its
  // parameter object.
  Pairs Between(const YaxCurve* a, int ta, const YaxCurve* b, int tb) {
    auto typeA = static_cast<YaxLocalDistanceType>(ta), typeB = static_cast<YaxLocalDistanceType>(tb);
    YaxRawColldouble distances;
    YaxListPtrYaxCrvParam pa, pb;
    Pairs pairs;
    pairs.code = extra.ComputeExtraDistance(a, nullptr, typeA, b, nullptr, typeB, distances, pa, pb);
    for (int k = 1; k <= distances.Size(); ++k) {
      pairs.distances.push_back(distances[k]);
      pairs.first.push_back(a->GetPoint(pa[k]->GetParam()));
      pairs.second.push_back(b->GetPoint(pb[k]->GetParam()));
      delete pa[k];
      delete pb[k];
    }
    return pairs;
  }
  // A point has no parameter, type or limits, so one list comes back and the second point of every
  // pair is the point itself.
  Pairs Between(const YaxSurface* a, int ta, const YaxPoint* b) {
    auto type = static_cast<YaxLocalDistanceType>(ta);
    YaxRawColldouble distances;
    YaxListPtrYaxSurParam pa;
    Pairs pairs;
    pairs.code = extra.ComputeExtraDistance(a, nullptr, type, b, distances, pa);
    for (int k = 1; k <= distances.Size(); ++k) {
      pairs.distances.push_back(distances[k]);
      pairs.first.push_back(a->GetPoint(*pa[k]));
      pairs.second.push_back(b->GetCoordinates());
      delete pa[k];
    }
    return pairs;
  }
};

// Every pair's points are on their carriers (evaluated at the returned parameters) and as far apart
// as the distance says.
void ExpectConsistent(const Pairs& iPairs) {
  // An empty result passes without a check, which is why callers assert the number of pairs first.
  for (std::size_t k = 0; k < iPairs.distances.size(); ++k)
    EXPECT_NEAR(iPairs.first[k].DistanceTo(iPairs.second[k]), iPairs.distances[k], 1e-6) << "pair " << k;
}

struct SphereCase {
  int first, second;
  double distance;
  YaxMathPoint onFirst, onSecond;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of SphereCase.
// Failures then show the two types instead of raw bytes.
void PrintTo(const SphereCase& iCase, std::ostream* oStream) {
  *oStream << "types " << iCase.first << ", " << iCase.second;
}

class TwoSpheres : public testing::TestWithParam<SphereCase> {};

// Radii 5 and 3, centres 20 apart on x: the four pairs lie on the line of centres.
TEST_P(TwoSpheres, GiveThePairOfTheAskedTypes) {
  Scene scene;
  const SphereCase& c = GetParam();
  const Pairs pairs =
      scene.Between(scene.Sphere({0, 0, 0}, 5), c.first, scene.Sphere({20, 0, 0}, 3), c.second);
  ASSERT_EQ(pairs.code, 0);
  // Exactly one pair is wanted, so the other extrema on the line of centres must have been
  // filtered out by type.
  ASSERT_EQ(pairs.distances.size(), 1u);
  EXPECT_NEAR(pairs.distances[0], c.distance, 1e-9);
  EXPECT_THAT(pairs.first[0], IsNearPoint(c.onFirst, 1e-9));
  EXPECT_THAT(pairs.second[0], IsNearPoint(c.onSecond, 1e-9));
}

// With the centres 20 apart, a near side subtracts its radius and a far side adds it: 20 - 5 - 3 =
// 12, 20 - 5 + 3 = 18, 20 + 5 - 3 = 22 and 20 + 5 + 3 = 28. The row with types 2, 2 expects the
// same pair as 0, 0.
INSTANTIATE_TEST_SUITE_P(Types, TwoSpheres,
                         testing::Values(SphereCase{0, 0, 12, {5, 0, 0}, {17, 0, 0}},
                                         SphereCase{2, 2, 12, {5, 0, 0}, {17, 0, 0}},
                                         SphereCase{0, 1, 18, {5, 0, 0}, {23, 0, 0}},
                                         SphereCase{1, 0, 22, {-5, 0, 0}, {17, 0, 0}},
                                         SphereCase{1, 1, 28, {-5, 0, 0}, {23, 0, 0}}));

TEST(ExtraDistance, FarSideAskedOnOneSphereOnlyLeavesTheOtherNearest) {
  Scene scene;
  // (2, 1): nothing asked on the first reads as nearest.
  const Pairs pairs = scene.Between(scene.Sphere({0, 0, 0}, 5), 2, scene.Sphere({20, 0, 0}, 3), 1);
  ASSERT_EQ(pairs.distances.size(), 1u);
  // 20 - 5 + 3: near side of the first sphere, far side of the second.
  EXPECT_NEAR(pairs.distances[0], 18, 1e-9);
}

// The carriers are made by a function and not stored, because they need the factory of the running
// test's Scene, which does not exist yet when the cases are listed.
struct AnalyticCase {
  const char* name;
  std::function<std::pair<YaxSurface*, YaxSurface*>(Scene&)> make;
  double distance;
};

void PrintTo(const AnalyticCase& iCase, std::ostream* oStream) { *oStream << iCase.name; }

class AnalyticPair : public testing::TestWithParam<AnalyticCase> {};

// The nearest pair (nothing asked) against its closed form; 0 for carriers that touch or cross.
TEST_P(AnalyticPair, NearestPairHasTheClosedFormDistance) {
  Scene scene;
  const auto [a, b] = GetParam().make(scene);
  const Pairs pairs = scene.Between(a, 2, b, 2);
  ASSERT_EQ(pairs.code, 0);
  // One pair is expected even where infinitely many are equally near, as with parallel planes or
  // coaxial cylinders.
  ASSERT_EQ(pairs.distances.size(), 1u);
  EXPECT_NEAR(pairs.distances[0], GetParam().distance, 1e-6);
  ExpectConsistent(pairs);
}

const YaxMathVector kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

INSTANTIATE_TEST_SUITE_P(
    Closed, AnalyticPair,
    testing::Values(
        AnalyticCase{
            "ParallelPlanes",
            [](Scene& s) {
              // The offset (3, 4) lies within the planes and must not count: the distance is 10,
              // not the 11.18 between the two origins. The normals are opposed to show that their
              // sense does not matter.
              return std::pair<YaxSurface*, YaxSurface*>(s.Plane({0, 0, 0}, kZ), s.Plane({3, 4, 10}, -kZ));
            },
            10},
        AnalyticCase{
            "PlaneSphere",
            [](Scene& s) {
              // Height of the centre less the radius, 10 - 3.
              return std::pair<YaxSurface*, YaxSurface*>(s.Plane({0, 0, 0}, kZ), s.Sphere({1, 2, 10}, 3));
            },
            7},
        AnalyticCase{"PlaneParallelCylinder",
                     [](Scene& s) {
                       // The axis runs parallel to the plane at height 10, so a whole line on the
                       // cylinder is nearest, at 10 - 4.
                       return std::pair<YaxSurface*, YaxSurface*>(s.Plane({0, 0, 0}, kZ),
                                                                  s.Cylinder({0, 0, 10}, kX, 4));
                     },
                     6},
        AnalyticCase{"SphereCylinder",
                     [](Scene& s) {
                       // The shift of 7 is along the cylinder's axis and drops out, which leaves
                       // 20 - 4 - 3.
                       return std::pair<YaxSurface*, YaxSurface*>(s.Sphere({7, 0, 20}, 3),
                                                                  s.Cylinder({0, 0, 0}, kX, 4));
                     },
                     13},
        AnalyticCase{"SphereInsideCylinder",
                     [](Scene& s) {
                       // The sphere is inside: its centre is 1 off the axis, so it reaches 1 + 2 =
                       // 3 and leaves 10 - 3 to the wall.
                       return std::pair<YaxSurface*, YaxSurface*>(s.Sphere({0, 1, 0}, 2),
                                                                  s.Cylinder({0, 0, 0}, kX, 10));
                     },
                     7},
        AnalyticCase{"ParallelCylinders",
                     [](Scene& s) {
                       // The axes are sqrt(12 * 12 + 16 * 16) = 20 apart, so the gap is 20 - 4 -
                       // 3, whatever the sense of the axes.
                       return std::pair<YaxSurface*, YaxSurface*>(s.Cylinder({0, 0, 0}, kZ, 4),
                                                                  s.Cylinder({12, 16, 0}, -kZ, 3));
                     },
                     13},
        AnalyticCase{"CoaxialCylinders",
                     [](Scene& s) {
                       // With a common axis there is no direction from one axis to the other; the
                       // gap is the difference of the radii, 5 - 3, and the shift along z does not
                       // count.
                       return std::pair<YaxSurface*, YaxSurface*>(s.Cylinder({0, 0, 0}, kZ, 5),
                                                                  s.Cylinder({0, 0, 7}, kZ, 3));
                     },
                     2},
        AnalyticCase{"SkewCylinders",
                     [](Scene& s) {
                       // The common perpendicular of the axes is the z axis, 20 long, less both
                       // radii.
                       return std::pair<YaxSurface*, YaxSurface*>(s.Cylinder({0, 0, 0}, kX, 4),
                                                                  s.Cylinder({0, 0, 20}, kY, 3));
                     },
                     13},
        AnalyticCase{
            "ConcentricSpheres",
            [](Scene& s) {
              // With coinciding centres there is no line of centres to follow, and the gap is 5 -
              // 3 in every direction.
              return std::pair<YaxSurface*, YaxSurface*>(s.Sphere({1, 1, 1}, 5), s.Sphere({1, 1, 1}, 3));
            },
            2},
        AnalyticCase{
            "TouchingPlaneSphere",
            [](Scene& s) {
              // The borderline case, where the height of the centre equals the radius.
              return std::pair<YaxSurface*, YaxSurface*>(s.Plane({0, 0, 0}, kZ), s.Sphere({0, 0, 3}, 3));
            },
            0},
        AnalyticCase{
            "CrossingSpheres",
            [](Scene& s) {
              // The radii add up to 6, more than the 5 between the centres, so the spheres share a
              // circle.
              return std::pair<YaxSurface*, YaxSurface*>(s.Sphere({0, 0, 0}, 3), s.Sphere({5, 0, 0}, 3));
            },
            0},
        AnalyticCase{"SlantedPlaneCylinder",
                     [](Scene& s) {
                       // The normal has a part along the cylinder's axis, so the plane crosses it,
                       // here at z = 50, and must cut the cylinder.
                       return std::pair<YaxSurface*, YaxSurface*>(s.Plane({0, 0, 50}, YaxMathVector(0, 1, 1)),
                                                                  s.Cylinder({0, 0, 0}, kZ, 4));
                     },
                     0},
        AnalyticCase{
            "CrossingPlanes",
            [](Scene& s) {
              // The second plane is x = 0; its origin at height 9 does not matter, since both
              // planes contain the y axis.
              return std::pair<YaxSurface*, YaxSurface*>(s.Plane({0, 0, 0}, kZ), s.Plane({0, 0, 9}, kX));
            },
            0},
        AnalyticCase{"TorusOverPlane",
                     [](Scene& s) {
                       // The tube's centre circle stays at height 10, so a whole circle of points
                       // is nearest, at 10 - 5.
                       return std::pair<YaxSurface*, YaxSurface*>(s.Torus({0, 0, 10}, kZ, 20, 5),
                                                                  s.Plane({0, 0, 0}, kZ));
                     },
                     5},
        AnalyticCase{"TorusBesidePlane",
                     [](Scene& s) {
                       // The torus axis is perpendicular to x, so the torus reaches its full 20 +
                       // 5 = 25 that way, which leaves 40 - 25.
                       return std::pair<YaxSurface*, YaxSurface*>(
                           s.Torus({0, 0, 0}, YaxMathVector(0, 1, 1), 20, 5), s.Plane({40, 0, 0}, kX));
                     },
                     15},
        AnalyticCase{"TorusCrossingPlane",
                     [](Scene& s) {
                       // The plane y = 0 contains the torus axis and cuts the tube on both sides.
                       return std::pair<YaxSurface*, YaxSurface*>(s.Torus({0, 0, 0}, kZ, 20, 5),
                                                                  s.Plane({0, 0, 3}, kY));
                     },
                     0},
        AnalyticCase{"PlaneCuttingCone",
                     [](Scene& s) {
                       // At height 10 the cone has a radius of 10 tan 30, about 5.77, so the two
                       // share a circle.
                       return std::pair<YaxSurface*, YaxSurface*>(s.Plane({0, 0, 10}, kZ), s.Cone(M_PI / 6));
                     },
                     0}),
    [](const testing::TestParamInfo<AnalyticCase>& info) { return std::string(info.param.name); });

TEST(ExtraDistance, PlaneParallelToACylinderGivesBothSidesOfTheFamily) {
  Scene scene;
  YaxPlane* plane = scene.Plane({0, 0, 0}, kZ);
  YaxCylinder* cylinder = scene.Cylinder({0, 0, 10}, kX, 4);
  // The far side of the cylinder is asked this time, at 10 + 4 = 14. With nothing asked, the same
  // pair of carriers gives 6.
  const Pairs far = scene.Between(plane, 0, cylinder, 1);
  ASSERT_EQ(far.code, 0);
  ASSERT_EQ(far.distances.size(), 1u);
  EXPECT_NEAR(far.distances[0], 14, 1e-9);
  EXPECT_NEAR(far.second[0].GetZ(), 14, 1e-9);
  ExpectConsistent(far);
}

TEST(ExtraDistance, FarthestPointOfATorusFromAPlane) {
  Scene scene;
  const Pairs far = scene.Between(scene.Torus({0, 0, 0}, kZ, 20, 5), 1, scene.Plane({40, 0, 0}, kX), 2);
  ASSERT_EQ(far.distances.size(), 1u);
  // The far side of the torus is at x = -(20 + 5), so the distance to x = 40 is 40 + 25.
  EXPECT_NEAR(far.distances[0], 65, 1e-9);
  EXPECT_THAT(far.first[0], IsNearPoint(YaxMathPoint(-25, 0, 0), 1e-9));
  ExpectConsistent(far);
}

TEST(ExtraDistance, PlaneTangentToAConeFails) {
  Scene scene;
  // Half-angle 30 degrees: the plane x cos 30 - z sin 30 = 0 holds the ruling in the xz plane.
  const double a = M_PI / 6;
  // The ruling runs along (sin 30, 0, cos 30), whose product with this normal is zero. The
  // carriers therefore touch along a whole line through the apex, and the query reports failure
  // instead of picking a point.
  YaxPlane* plane = scene.Plane({0, 0, 0}, YaxMathVector(std::cos(a), 0, -std::sin(a)));
  YaxRawColldouble distances;
  YaxListPtrYaxSurParam pa, pb;
  auto t1 = YaxLocalDistanceType_Undefined, t2 = YaxLocalDistanceType_Undefined;
  EXPECT_LT(
      scene.extra.ComputeExtraDistance(plane, nullptr, t1, scene.Cone(a), nullptr, t2, distances, pa, pb), 0);
  // A failed query leaves the lists empty, so there are no parameters to delete.
  EXPECT_EQ(distances.Size(), 0);
  EXPECT_EQ(pa.Size(), 0);
}

TEST(ExtraDistance, RefusesMissingGeometryAndLimits) {
  Scene scene;
  YaxSphere* sphere = scene.Sphere({0, 0, 0}, 1);
  YaxRawColldouble distances;
  YaxListPtrYaxSurParam pa, pb;
  auto t1 = YaxLocalDistanceType_Undefined, t2 = YaxLocalDistanceType_Undefined;
  EXPECT_LT(scene.extra.ComputeExtraDistance(sphere, nullptr, t1, nullptr, nullptr, t2, distances, pa, pb),
            0);
  const YaxSurLimits limits = kSphereLimits;
  // These limits equal the full range the sphere was made with, and they are still refused.
  EXPECT_LT(scene.extra.ComputeExtraDistance(sphere, &limits, t1, sphere, nullptr, t2, distances, pa, pb), 0);
  // Checked after both calls, since they share the lists: neither may have added anything.
  EXPECT_EQ(distances.Size(), 0);
}

TEST(ExtraDistance, CurvesAndPoints) {
  Scene scene;
  // Skew lines: x axis, and the parallel to y through (0, 0, 8).
  YaxLine* xAxis = scene.factory.CreateLine(YaxMathPoint(0, 0, 0), kX);
  // The line is parallel to y through x = 5, z = 8, so the common perpendicular meets the x axis
  // at (5, 0, 0). The y value of its origin drops out.
  YaxLine* high = scene.factory.CreateLine(YaxMathPoint(5, 3, 8), kY);
  const Pairs lines = scene.Between(xAxis, 2, high, 2);
  ASSERT_EQ(lines.distances.size(), 1u);
  EXPECT_NEAR(lines.distances[0], 8, 1e-9);
  EXPECT_THAT(lines.first[0], IsNearPoint(YaxMathPoint(5, 0, 0), 1e-9));
  ExpectConsistent(lines);

  // A circle of radius 10 about z and a point at (20, 0, 0): nearest 10, farthest 30.
  YaxCircle* circle = scene.factory.CreateCircle(10, YaxMathPlane({0, 0, 0}, kZ));
  YaxPoint* point = scene.factory.CreatePoint({20, 0, 0});
  for (auto [type, expected] : {std::pair{0, 10.0}, std::pair{1, 30.0}}) {
    auto local = static_cast<YaxLocalDistanceType>(type);
    YaxRawColldouble distances;
    YaxListPtrYaxCrvParam params;
    // Called directly, as Between has no overload for a curve and a point; the test therefore
    // deletes the parameter itself.
    ASSERT_EQ(scene.extra.ComputeExtraDistance(circle, nullptr, local, point, distances, params), 0);
    ASSERT_EQ(distances.Size(), 1);
    EXPECT_NEAR(distances[1], expected, 1e-9);
    EXPECT_NEAR(circle->GetPoint(params[1]->GetParam()).DistanceTo(point->GetCoordinates()), expected, 1e-9);
    delete params[1];
  }

  // A torus against a point off its axis: nearest and farthest across the axis.
  YaxTorus* torus =
      scene.factory.CreateTorus(Frame({0, 0, 0}, kZ), 20, 5, YaxSurLimits(0, 2 * M_PI, 0, 2 * M_PI));
  // The point lies in the torus's middle plane, 40 from the axis, and the torus reaches 20 + 5 =
  // 25: nearest 40 - 25 = 15, and farthest, across the axis, 40 + 25 = 65.
  const Pairs near = scene.Between(torus, 0, scene.factory.CreatePoint({40, 0, 0}));
  ASSERT_EQ(near.distances.size(), 1u);
  EXPECT_NEAR(near.distances[0], 15, 1e-9);
  const Pairs far = scene.Between(torus, 1, scene.factory.CreatePoint({40, 0, 0}));
  ASSERT_EQ(far.distances.size(), 1u);
  EXPECT_NEAR(far.distances[0], 65, 1e-9);
}

TEST(ExtraDistance, CircleTiltedOverAPlane) {
  Scene scene;
  // Radius 10 about (0, 0, 20), its normal at 45 degrees: it reaches 20 +- 10 / sqrt 2.
  YaxCircle* circle = scene.factory.CreateCircle(10, YaxMathPlane({0, 0, 20}, YaxMathVector(1, 0, 1)));
  YaxPlane* plane = scene.Plane({0, 0, 0}, kZ);
  // The numbers are about 12.93 and 27.07. With type 2 the circle falls back to its nearest point,
  // so both ends are covered while nothing is asked of the plane.
  for (auto [type, expected] :
       {std::pair{2, 20 - 10 / std::sqrt(2.0)}, std::pair{1, 20 + 10 / std::sqrt(2.0)}}) {
    auto onPlane = YaxLocalDistanceType_Undefined;
    auto onCircle = static_cast<YaxLocalDistanceType>(type);
    YaxRawColldouble distances;
    YaxListPtrYaxSurParam planeParams;
    YaxListPtrYaxCrvParam circleParams;
    ASSERT_EQ(scene.extra.ComputeExtraDistance(plane, nullptr, onPlane, circle, nullptr, onCircle, distances,
                                               planeParams, circleParams),
              0);
    ASSERT_EQ(distances.Size(), 1) << "type " << type;
    EXPECT_NEAR(distances[1], expected, 1e-9);
    const YaxMathPoint onC = circle->GetPoint(circleParams[1]->GetParam());
    EXPECT_NEAR(onC.GetZ(), expected, 1e-9);
    // The point on the plane has to be the foot straight below the circle's point, not merely one
    // at the right distance.
    EXPECT_THAT(plane->GetPoint(*planeParams[1]), IsNearPoint(YaxMathPoint(onC.GetX(), onC.GetY(), 0), 1e-9));
    delete planeParams[1];
    delete circleParams[1];
  }
}

TEST(ExtraDistance, KernelExtremaAreTypedByTheirNeighbourhood) {
  Scene scene;
  // A circle of radius 10 about z and the line y = 20 in its plane: the circle's near and far
  // points come from the kernel and are told apart by looking around them.
  YaxCircle* circle = scene.factory.CreateCircle(10, YaxMathPlane({0, 0, 0}, kZ));
  YaxLine* line = scene.factory.CreateLine(YaxMathPoint(0, 20, 0), kX);
  // The near point of the circle is (0, 10, 0) and the far one (0, -10, 0), at 20 - 10 and 20 + 10
  // from the line.
  for (auto [type, expected] : {std::pair{0, 10.0}, std::pair{1, 30.0}}) {
    const Pairs pairs = scene.Between(circle, type, line, 2);
    ASSERT_EQ(pairs.distances.size(), 1u) << "type " << type;
    EXPECT_NEAR(pairs.distances[0], expected, 1e-6);
    ExpectConsistent(pairs);
  }

  // A planar B-spline p-curve (a parabola-like arch) and a point above its top: the top is nearest.
  YaxPlane* plane = scene.Plane({0, 0, 0}, kZ);
  // The middle pole at height 20 is not on the curve. With degree 2 and three poles the top is at
  // 0.25 * 0 + 0.5 * 20 + 0.25 * 0 = 10, which leaves 20 to the point at height 30.
  YaxPCurve* arch =
      scene.factory.CreatePNurbs({{-10, 0, nullptr}, {0, 20, nullptr}, {10, 0, nullptr}}, 2, plane);
  ASSERT_NE(arch, nullptr);
  YaxPoint* above = scene.factory.CreatePoint({0, 30, 0});
  auto nearest = YaxLocalDistanceType_Minimum;
  YaxRawColldouble distances;
  YaxListPtrYaxCrvParam params;
  ASSERT_EQ(scene.extra.ComputeExtraDistance(arch, nullptr, nearest, above, distances, params), 0);
  ASSERT_EQ(distances.Size(), 1);
  EXPECT_NEAR(distances[1], 20, 1e-6);  // the top of the arch is at v = 10
  delete params[1];
}

TEST(ExtraDistance, WhichTypesAPairRealises) {
  Scene scene;
  YaxSphere* big = scene.Sphere({0, 0, 0}, 5);
  YaxSphere* small = scene.Sphere({20, 0, 0}, 3);
  YaxLocalDistanceType t1 = YaxLocalDistanceType_Undefined, t2 = YaxLocalDistanceType_Undefined;
  unsigned char decided = 0;
  // The points come in the other order than the spheres: they are matched by where they lie.
  ASSERT_EQ(scene.extra.WhichExtraDistance(22, {17, 0, 0}, {-5, 0, 0}, big, nullptr, small, nullptr, t1, t2,
                                           decided),
            0);
  // The point at x = -5 is on the big sphere, on the side away from the small one; x = 17 is on
  // the small sphere, on the side facing the big one. Their distance is 17 + 5 = 22.
  EXPECT_EQ(t1, YaxLocalDistanceType_Maximum);
  EXPECT_EQ(t2, YaxLocalDistanceType_Minimum);
  EXPECT_EQ(decided, 1);

  // A circle tilted about y over a plane, with its highest point given and the plane's point
  // left at the origin: farthest on the circle, nearest (the foot) on the plane.
  YaxCircle* circle = scene.factory.CreateCircle(10, YaxMathPlane({0, 0, 20}, YaxMathVector(1, 0, 1)));
  YaxPlane* plane = scene.Plane({0, 0, 0}, kZ);
  // The highest point of the circle, about 27.07 above the plane. This is the distance to the foot
  // below that point, not to the origin passed for the plane, which is about 27.98 away.
  const double top = 20 + 10 / std::sqrt(2.0);
  YaxLocalDistanceType onPlane = YaxLocalDistanceType_Undefined, onCircle = YaxLocalDistanceType_Undefined;
  ASSERT_EQ(scene.extra.WhichExtraDistance(top, {0, 0, 0}, {-10 / std::sqrt(2.0), 0, top}, plane, nullptr,
                                           circle, nullptr, onPlane, onCircle, decided),
            0);
  // The types are read from the circle's point and the given distance; the plane counts as nearest
  // because its matching point is the foot.
  EXPECT_EQ(onCircle, YaxLocalDistanceType_Maximum);
  EXPECT_EQ(onPlane, YaxLocalDistanceType_Minimum);
}

}  // namespace
