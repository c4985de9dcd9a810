// Projections of a point on a surface and the nearest point of a curve within its limits.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "MathMatchers.h"
#include "YaxCurve.h"
#include "YaxDistanceMin.h"
#include "YaxGeoFactory.h"
#include "YaxProjection.h"
#include "YaxSurface.h"

namespace {

// The frame sits at the origin with its axes along x, y and z, so a sphere or cylinder built on it
// has its axis on z and the expected points can be worked out by hand.
const YaxMathAxis kWorld({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});

struct Solution {
  double distance;
  YaxMathPoint point;
};

// Every solution in the order walked, with its point on the surface.
std::vector<Solution> Project(YaxGeoFactory& iFactory, const YaxMathPoint& iPoint, const YaxSurface* iSurface,
                              const YaxSurLimits* iLimits = nullptr,
                              const YaxMathVector* iDirection = nullptr) {
  std::unique_ptr<YaxProjection> projection(
      YaxCreateProjection(&iFactory, nullptr, iFactory.CreatePoint(iPoint), iSurface, iDirection, 1));
  // Limits have to be set before Run, since the solutions are computed there. With a null pointer
  // no call is made and only the surface's own bounds apply.
  if (iLimits) projection->SetLimits(*iLimits);
  // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and do not
  // compile in a function that returns a vector.
  EXPECT_EQ(projection->Run(), 0);
  std::vector<Solution> solutions;
  // The cursor starts ahead of the first solution and each NextSolution moves it on before
  // anything is read, so the loop body sees the first solution too and is skipped when there is
  // none.
  projection->BeginningSolution();
  while (projection->NextSolution()) {
    YaxSurParam param;
    projection->GetParam(param);
    // The point is evaluated on the surface from the returned parameter, so a check on the point
    // also checks the parameter.
    solutions.push_back({projection->GetDistance(), iSurface->GetPoint(param)});
  }
  EXPECT_EQ(projection->GetNumberOfSolutions(), static_cast<int>(solutions.size()));
  return solutions;
}

TEST(Projection, GivesEveryOrthogonalProjectionFromTheNearest) {
  YaxGeoFactory factory;
  YaxSphere* sphere = factory.CreateSphere(kWorld, 5, YaxSurLimits(0, 2 * M_PI, -M_PI / 2, M_PI / 2));
  // The line from the point through the centre meets the sphere at z = 5 and z = -5, which gives
  // 20 - 5 = 15 and 20 + 5 = 25.
  const auto onSphere = Project(factory, {0, 0, 20}, sphere);
  ASSERT_EQ(onSphere.size(), 2u);
  EXPECT_NEAR(onSphere[0].distance, 15, 1e-9);
  EXPECT_THAT(onSphere[0].point, IsNearPoint(YaxMathPoint(0, 0, 5), 1e-9));
  EXPECT_NEAR(onSphere[1].distance, 25, 1e-9);
  EXPECT_THAT(onSphere[1].point, IsNearPoint(YaxMathPoint(0, 0, -5), 1e-9));

  YaxCylinder* cylinder = factory.CreateCylinder(kWorld, 5, YaxSurLimits(0, 2 * M_PI, -100, 100));
  // The distance is measured across the axis: 20 - 5 and 20 + 5. The height 7 lies within -100 to
  // 100 and adds nothing.
  const auto onCylinder = Project(factory, {20, 0, 7}, cylinder);
  ASSERT_EQ(onCylinder.size(), 2u);
  EXPECT_NEAR(onCylinder[0].distance, 15, 1e-9);
  EXPECT_NEAR(onCylinder[1].distance, 25, 1e-9);
}

TEST(Projection, KeepsToTheLimits) {
  YaxGeoFactory factory;
  YaxSphere* sphere = factory.CreateSphere(kWorld, 5, YaxSurLimits(0, 2 * M_PI, -M_PI / 2, M_PI / 2));
  // Starting the second parameter at 0.1 cuts off the south pole at -pi/2, so the solution at
  // distance 25 drops out.
  const YaxSurLimits north(0, 2 * M_PI, 0.1, M_PI / 2);
  const auto solutions = Project(factory, {0, 0, 20}, sphere, &north);
  ASSERT_EQ(solutions.size(), 1u);
  EXPECT_NEAR(solutions[0].distance, 15, 1e-9);

  // A point over no part of a bounded plane has no projection, which is no failure.
  YaxPlane* plane =
      factory.CreatePlane(YaxMathPlane({0, 0, 0}, YaxMathVector(0, 0, 1)), YaxSurLimits(0, 10, 0, 10));
  EXPECT_TRUE(Project(factory, {50, 50, 5}, plane).empty());
  // A point already on the plane still yields one solution, at distance zero.
  const auto onPlane = Project(factory, {3, 4, 0}, plane);
  ASSERT_EQ(onPlane.size(), 1u);
  EXPECT_NEAR(onPlane[0].distance, 0, 1e-12);
}

TEST(Projection, AlongADirection) {
  YaxGeoFactory factory;
  YaxPlane* plane = factory.CreatePlane(YaxMathPlane({0, 0, 0}, YaxMathVector(0, 0, 1)),
                                        YaxSurLimits(-100, 100, -100, 100));
  // Not a unit vector: reaching z = 0 from z = 10 takes 10 times the vector, landing at (1 + 10,
  // 2, 0). The distance is the length of that path, 10 * sqrt(2), not the height 10.
  const YaxMathVector slanted(1, 0, -1);
  const auto solutions = Project(factory, {1, 2, 10}, plane, nullptr, &slanted);
  ASSERT_EQ(solutions.size(), 1u);
  EXPECT_THAT(solutions[0].point, IsNearPoint(YaxMathPoint(11, 2, 0), 1e-9));
  EXPECT_NEAR(solutions[0].distance, 10 * std::sqrt(2.0), 1e-9);
  EXPECT_EQ(YaxCreateProjection(&factory, nullptr, nullptr, plane), nullptr);
}

struct NearestCase {
  YaxMathPoint point;
  double distance;
  double param;
};

class DistanceMinOnSegment : public testing::TestWithParam<NearestCase> {};

// The segment from the origin to (10, 0, 0): inside, and past either end, where the distance stays
// positive because the curve is too short.
TEST_P(DistanceMinOnSegment, FindsTheNearestPointWithinTheLimits) {
  YaxGeoFactory factory;
  YaxLine* segment = factory.CreateLine(YaxMathPoint(0, 0, 0), YaxMathPoint(10, 0, 0));
  std::unique_ptr<YaxDistanceMin> nearest(
      YaxCreateDistanceMin(&factory, nullptr, factory.CreatePoint(GetParam().point), segment, 0));
  ASSERT_EQ(nearest->Run(), 0);
  EXPECT_NEAR(nearest->GetDistance(), GetParam().distance, 1e-9);
  // The bare GetParam() is gtest's current case; the chained one takes the curve parameter from
  // the result and then its number.
  EXPECT_NEAR(nearest->GetParam().GetParam(), GetParam().param, 1e-9);
}

// For (-4, 3, 0) the nearest point is the start, at sqrt(16 + 9) = 5 and parameter 0. The last
// case lies exactly on the end, so its distance is zero.
INSTANTIATE_TEST_SUITE_P(Points, DistanceMinOnSegment,
                         testing::Values(NearestCase{{5, 3, 0}, 3, 5}, NearestCase{{15, 0, 0}, 5, 10},
                                         NearestCase{{-4, 3, 0}, 5, 0}, NearestCase{{10, 0, 0}, 0, 10}));

TEST(DistanceMin, FollowsTheCurrentLimitsOfAnArc) {
  YaxGeoFactory factory;
  YaxCircle* circle = factory.CreateCircle(10, YaxMathPlane({0, 0, 0}, YaxMathVector(0, 0, 1)));
  circle->SetLimits(YaxCrvLimits(0, M_PI / 2));
  YaxPoint* behind = factory.CreatePoint({-20, 0, 0});
  std::unique_ptr<YaxDistanceMin> nearest(YaxCreateDistanceMin(&factory, nullptr, behind, circle));
  ASSERT_EQ(nearest->Run(), 0);
  // The end at (0, 10, 0), not the carrier's nearest point (-10, 0, 0).
  EXPECT_NEAR(nearest->GetDistance(), std::sqrt(500.0), 1e-9);
  EXPECT_NEAR(nearest->GetParam().GetParam(), M_PI / 2, 1e-9);

  // The same operator runs again after its circle was changed. The wider arc now contains the
  // angle pi, so the nearest point becomes (-10, 0, 0), at 20 - 10 = 10.
  circle->SetLimits(YaxCrvLimits(0, 1.5 * M_PI));
  ASSERT_EQ(nearest->Run(), 0);
  EXPECT_NEAR(nearest->GetDistance(), 10, 1e-9);
  EXPECT_NEAR(nearest->GetParam().GetParam(), M_PI, 1e-9);
}

}  // namespace
