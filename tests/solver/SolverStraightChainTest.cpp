// A straight chain of unit links between two fixed points, one link lengthened so that the chain
// must bend. Straight, the links have no rank across the chain and the least-squares step spreads
// the surplus along it only; the solve has to leave that configuration sideways to meet every link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "SolverScene.h"

using namespace solvertest;

namespace {

class BentChain : public testing::TestWithParam<int> {};

TEST_P(BentChain, EveryLinkHoldsAndTheEndsStay) {
  const int n = GetParam();
  Scene s;
  std::vector<Point*> points;
  std::vector<YaxCSDistance*> links;
  for (int i = 0; i < n; ++i) points.push_back(&s.AddPoint({double(i), 0, 0}));
  s.solver.FixGeometryToggle(points.front());
  s.solver.FixGeometryToggle(points.back());
  for (int i = 0; i + 1 < n; ++i) links.push_back(&s.Dimension<YaxCSDistance>(1.0, points[i], points[i + 1]));
  links[n / 2]->SetDimValue(1.5);

  ASSERT_EQ(s.solver.Run(), 0);
  double worst = 0, across = 0;
  for (int i = 0; i + 1 < n; ++i) {
    worst = std::max(worst,
                     std::abs((points[i + 1]->origin - points[i]->origin).Norm() - links[i]->GetDimValue()));
    across = std::max(across, std::hypot(points[i]->origin.y, points[i]->origin.z));
  }
  EXPECT_LT(worst, 1e-9);
  EXPECT_GT(across, 0.1) << "the chain bends to take the longer link";
  EXPECT_EQ(points.front()->calls.Total(), 0);
  EXPECT_EQ(points.back()->calls.Total(), 0);
}

// Up to 240 dofs the region is solved densely, above by sparse steps.
INSTANTIATE_TEST_SUITE_P(Points, BentChain, testing::Values(5, 20, 50, 200));

}  // namespace
