// Straight chains of unit links. Straight, the links have no rank across the chain: a longer link
// between two fixed ends must bend it, and an end dragged sideways must swing it, both along
// directions that the linearised rows do not see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "SolverScene.h"

using namespace solvertest;

namespace {

class BentChain : public testing::TestWithParam<std::tuple<int, double>> {};

// Solves the chain placed by iPlace; per point, its place along the chain and its distance across,
// in link lengths.
std::vector<std::pair<double, double>> BendChain(int n, double k, const Rigid& iPlace) {
  Scene s;
  std::vector<Point*> points;
  std::vector<YaxCSDistance*> links;
  for (int i = 0; i < n; ++i) points.push_back(&s.AddPoint(iPlace.Point({double(i), 0, 0})));
  s.solver.FixGeometryToggle(points.front());
  s.solver.FixGeometryToggle(points.back());
  for (int i = 0; i + 1 < n; ++i) links.push_back(&s.Dimension<YaxCSDistance>(k, points[i], points[i + 1]));
  links[n / 2]->SetDimValue(1.5 * k);

  EXPECT_EQ(s.solver.Run(), 0);
  const V3 first = points.front()->origin, along = iPlace.Vector({1, 0, 0}).Unit();
  double worst = 0;
  std::vector<std::pair<double, double>> profile;
  for (int i = 0; i < n; ++i) {
    if (i + 1 < n)
      worst = std::max(
          worst, std::abs((points[i + 1]->origin - points[i]->origin).Norm() - links[i]->GetDimValue()) / k);
    const V3 d = points[i]->origin - first;
    profile.push_back({d.Dot(along) / k, d.Cross(along).Norm() / k});
  }
  EXPECT_LT(worst, 1e-9);
  EXPECT_EQ(points.front()->calls.Total(), 0);
  EXPECT_EQ(points.back()->calls.Total(), 0);
  return profile;
}

// Turned and shifted, the chain takes the same bend: only its turn about its own line is free. The
// bent answers form a family, and which one is found carries the rounding of the straight start: the
// sparse steps on the rows' rank-deficient normal form pass on more of it than the dense steps.
TEST_P(BentChain, EveryLinkHoldsAndTheTurnedChainBendsAlike) {
  const auto& [n, k] = GetParam();
  const auto plain = BendChain(n, k, k == 1.0 ? Rigid{} : AtSize(k, Rigid{}));
  const auto turned = BendChain(n, k, AtSize(k, SkewTurn()));
  double across = 0, apart = 0;
  for (int i = 0; i < n; ++i) {
    across = std::max(across, plain[i].second);
    apart = std::max(
        {apart, std::abs(plain[i].first - turned[i].first), std::abs(plain[i].second - turned[i].second)});
  }
  EXPECT_GT(across, 0.1) << "the chain bends to take the longer link";
  EXPECT_LT(apart, n > 80 ? 1e-5 : 1e-9) << "turned, it bends the same way";
}

// Up to 240 dofs the region is solved densely, above by sparse steps; each shifted and scaled, and
// also turned.
INSTANTIATE_TEST_SUITE_P(Points, BentChain,
                         testing::Combine(testing::Values(5, 20, 50, 200),
                                          testing::Values(1.0, 0.1, 1000.0, 100000.0)),
                         [](const testing::TestParamInfo<std::tuple<int, double>>& i) {
                           return std::to_string(std::get<0>(i.param)) + "_at_" +
                                  SizeName(std::get<1>(i.param));
                         });

// A chain whose first point is fixed and whose last point is dragged. A goal within reach is met;
// one beyond it leaves the chain straight along the ray from the first point toward the goal, its
// end as near the goal as the chain allows. Chains of 200 points make regions too large for the
// dense steps. Each case is also solved turned, shifted and scaled by 0.1, 1000 and 100,000 (the
// tolerances as given): judged in units of its links, the answer is the same.
struct DraggedCase {
  const char* name;
  int points;
  bool zigzag;  // links at +-60 degrees to x, rather than along it
  V3 drag;
};

class DraggedChain : public testing::TestWithParam<std::tuple<DraggedCase, double>> {};

TEST_P(DraggedChain, EndsAtTheGoalOrStraightTowardIt) {
  const auto& [c, k] = GetParam();
  const Rigid place = k == 1.0 ? Rigid{} : AtSize(k, SkewTurn());
  Scene s;
  std::vector<Point*> points;
  for (int i = 0; i < c.points; ++i)
    points.push_back(
        &s.AddPoint(place.Point(c.zigzag ? V3{0.5 * i, (i % 2) * std::sqrt(0.75), 0} : V3{double(i), 0, 0})));
  s.solver.FixGeometryToggle(points.front());
  for (int i = 0; i + 1 < c.points; ++i) s.Dimension<YaxCSDistance>(k, points[i], points[i + 1]);
  const V3 first = points.front()->origin;
  const V3 drag = place.Vector(c.drag);
  const V3 goal = points.back()->origin + drag;
  const double reach = (c.points - 1.0) * k;
  ASSERT_EQ(s.Move(*points.back(), Translation(drag.x, drag.y, drag.z)), 0);

  ASSERT_EQ(s.solver.Run(), 0);
  double worst = 0;
  for (int i = 0; i + 1 < c.points; ++i)
    worst = std::max(worst, std::abs((points[i + 1]->origin - points[i]->origin).Norm() / k - 1.0));
  EXPECT_LT(worst, 1e-9) << "every link keeps its length";
  EXPECT_EQ(points.front()->calls.Total(), 0);
  const V3 end = points.back()->origin;
  if ((goal - first).Norm() <= reach) {
    EXPECT_LT((end - goal).Norm() / k, 1e-9);
    EXPECT_EQ(s.solver.GetMoveStatus(points.back()), 1);
    return;
  }
  const V3 toward = (goal - first).Unit();
  double off = 0;
  for (int i = 0; i < c.points; ++i)
    off = std::max(off, (points[i]->origin - (first + toward * (k * i))).Norm() / k);
  EXPECT_LT(off, 1e-6) << "the chain lies straight toward the goal";
  EXPECT_EQ(s.solver.GetMoveStatus(points.back()), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DraggedChain,
    testing::Combine(testing::Values(DraggedCase{"Sideways20", 20, false, {0, 1, 0}},
                                     DraggedCase{"Sideways50", 50, false, {0, 3, 0}},
                                     DraggedCase{"BackAndSideways20", 20, false, {-3, 2, 0}},
                                     DraggedCase{"BackAndSideways50", 50, false, {-10, 5, 0}},
                                     DraggedCase{"ZigzagSideways20", 20, true, {0, 2, 0}},
                                     DraggedCase{"Sideways200", 200, false, {0, 10, 0}},
                                     DraggedCase{"BackAndSideways200", 200, false, {-40, 30, 0}},
                                     DraggedCase{"BackAndUp50", 50, false, {-4, 0, 6}},
                                     DraggedCase{"ZigzagBeyond20", 20, true, {10, 2, 0}},
                                     DraggedCase{"ZigzagBeyond50", 50, true, {30, 4, 0}},
                                     DraggedCase{"ZigzagBeyond200", 200, true, {110, 5, 0}},
                                     DraggedCase{"BackAndUp200", 200, false, {-40, 0, 60}}),
                     testing::Values(1.0, 0.1, 1000.0, 100000.0)),
    [](const testing::TestParamInfo<std::tuple<DraggedCase, double>>& i) {
      return std::string(std::get<0>(i.param).name) + "_at_" + SizeName(std::get<1>(i.param));
    });

// Dragged along its length, a straight chain is already as near the goal as it can be: nothing moves.
TEST(DraggedChain, AlongItsLengthStaysAndCannotMove) {
  Scene s;
  std::vector<Point*> points;
  for (int i = 0; i < 20; ++i) points.push_back(&s.AddPoint({double(i), 0, 0}));
  s.solver.FixGeometryToggle(points.front());
  for (int i = 0; i + 1 < 20; ++i) s.Dimension<YaxCSDistance>(1.0, points[i], points[i + 1]);
  ASSERT_EQ(s.Move(*points.back(), Translation(2, 0, 0)), 0);
  ASSERT_EQ(s.solver.Run(), 0);
  for (Point* p : points) EXPECT_EQ(p->calls.Total(), 0);
  EXPECT_EQ(s.solver.GetMoveStatus(points.back()), 3);
}

}  // namespace
