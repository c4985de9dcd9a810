// Faults in one model are each named exactly, and the healthy parts are solved around them.
#include <gtest/gtest.h>

#include "SolverScene.h"

using namespace solvertest;

namespace {

struct FaultyModel {
  Scene s;
  // Two conflicts: planes at 100 with a second distance of 90; points at 5 with a second of 6.
  Plane& x0 = s.AddPlane({0, 0, 0}, {-1, 0, 0});
  Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
  YaxCSDistance& planesHeld = s.Dimension<YaxCSDistance>(100, &x0, &x1);
  YaxCSDistance& planesBroken = s.Dimension<YaxCSDistance>(90, &x0, &x1);
  Point& p = s.AddPoint({0, 0, 200});
  Point& q = s.AddPoint({5, 0, 200});
  YaxCSDistance& pointsHeld = s.Dimension<YaxCSDistance>(5, &p, &q);
  YaxCSDistance& pointsBroken = s.Dimension<YaxCSDistance>(6, &p, &q);
  // A consistent redundancy: three stacked planes, 10 + 10 = 20.
  Plane& a = s.AddPlane({0, 0, 500}, {0, 0, 1});
  Plane& b = s.AddPlane({0, 0, 510}, {0, 0, 1});
  Plane& c = s.AddPlane({0, 0, 520}, {0, 0, 1});
  YaxCSDistance& ab = s.Dimension<YaxCSDistance>(10, &a, &b);
  YaxCSDistance& bc = s.Dimension<YaxCSDistance>(10, &b, &c);
  YaxCSDistance& ac = s.Dimension<YaxCSDistance>(20, &a, &c);
  // A healthy part that must move: two planes at 40 asked to be at 50.
  Plane& y0 = s.AddPlane({0, 0, 0}, {0, -1, 0});
  Plane& y1 = s.AddPlane({0, 40, 0}, {0, 1, 0});
  YaxCSDistance& healthy = s.Dimension<YaxCSDistance>(50, &y0, &y1);
};

TEST(SolverDiagnosis, NamesEachFaultAndSolvesTheRest) {
  FaultyModel m;
  for (YaxCSEntity* e : std::initializer_list<YaxCSEntity*>{&m.planesHeld, &m.planesBroken, &m.pointsHeld,
                                                            &m.pointsBroken, &m.ab, &m.bc, &m.ac, &m.healthy})
    e->SetUserObj(e);
  EXPECT_EQ(m.s.solver.Run(), 2);  // broken, but another component was changed

  EXPECT_EQ(m.s.solver.GetStatus(&m.planesHeld), 3);
  EXPECT_EQ(m.s.solver.GetStatus(&m.planesBroken), 2);
  EXPECT_EQ(m.s.solver.GetStatus(&m.pointsHeld), 3);
  EXPECT_EQ(m.s.solver.GetStatus(&m.pointsBroken), 2);
  for (YaxCSDistance* d : {&m.ab, &m.bc, &m.ac}) EXPECT_EQ(m.s.solver.GetStatus(d), 5);
  EXPECT_EQ(m.s.solver.GetStatus(&m.healthy), 4);
  EXPECT_EQ(m.s.solver.GetStatus(&m.x0), 2);
  EXPECT_EQ(m.s.solver.GetStatus(&m.a), 5);
  EXPECT_EQ(m.s.solver.GetStatus(&m.y1), 3);

  // The failed components stay exactly where they were; the healthy one is solved.
  EXPECT_EQ(m.x0.calls.Total() + m.x1.calls.Total() + m.p.calls.Total() + m.q.calls.Total(), 0);
  EXPECT_NEAR((m.y1.origin - m.y0.origin).Dot(m.y1.direction), 50.0, 1e-9);

  YaxListPtrYaxCSEntity dimensions, logical;
  EXPECT_EQ(m.s.solver.IsRedundant(&m.ac, dimensions, logical), 2);
  EXPECT_EQ(dimensions, (YaxListPtrYaxCSEntity{&m.ab, &m.bc}));
  YaxListPtrYaxCSEntity none, noneLogical;
  EXPECT_EQ(m.s.solver.IsRedundant(&m.healthy, none, noneLogical), 0);
  YaxListPtrYaxCSEntity conflictDims, conflictLogical;
  EXPECT_EQ(m.s.solver.IsRedundant(&m.pointsBroken, conflictDims, conflictLogical), 3);
  EXPECT_EQ(conflictDims, (YaxListPtrYaxCSEntity{&m.pointsHeld}));
  // The distance that holds is in the conflict as much as the broken one.
  YaxListPtrYaxCSEntity heldDims, heldLogical;
  EXPECT_EQ(m.s.solver.IsRedundant(&m.planesHeld, heldDims, heldLogical), 3);
  EXPECT_EQ(heldDims, (YaxListPtrYaxCSEntity{&m.planesBroken}));

  // Undoing the run moves the healthy part back; the statuses stay those of the run.
  m.s.solver.UndoRun();
  EXPECT_NEAR((m.y1.origin - m.y0.origin).Dot(m.y1.direction), 40.0, 1e-9);
  EXPECT_EQ(m.s.solver.GetStatus(&m.planesBroken), 2);
  EXPECT_EQ(m.s.solver.GetStatus(&m.healthy), 4);
}

TEST(SolverDiagnosis, ComponentsLinkThroughConstraintsOnly) {
  FaultyModel m;
  YaxListPtrYaxCSEntity component;
  EXPECT_EQ(m.s.solver.GetConnexComponentFromEntity(&m.p, component), 0);
  EXPECT_EQ(component, (YaxListPtrYaxCSEntity{&m.p, &m.q, &m.pointsHeld, &m.pointsBroken}));
  YaxCSDistance loose;
  YaxListPtrYaxCSEntity nothing;
  EXPECT_EQ(m.s.solver.GetConnexComponentFromEntity(&loose, nothing), 1);
}

// Before a run nothing need hold: a pair of equal distances is a consistent redundancy wherever the
// planes start, and a pair of different ones a conflict.
TEST(SolverDiagnosis, ImplicationNeedsNoRun) {
  for (const double second : {100.0, 90.0}) {
    Scene s;
    Plane& x0 = s.AddPlane({0, 0, 0}, {1, 0, 0});
    Plane& x1 = s.AddPlane({50, 0, 0}, {1, 0, 0});
    auto& first = s.Dimension<YaxCSDistance>(100, &x0, &x1);
    auto& other = s.Dimension<YaxCSDistance>(second, &x0, &x1);
    other.SetUserObj(&other);
    YaxListPtrYaxCSEntity dims, logical;
    EXPECT_EQ(s.solver.IsRedundant(&first, dims, logical), second == 100.0 ? 2 : 3) << second;
    EXPECT_EQ(dims, (YaxListPtrYaxCSEntity{&other}));
  }
}

// A discrepancy needs no run and moves nothing: 0 holds, 2 only the value is off, 1 otherwise.
TEST(SolverDiagnosis, EvalDiscrepancyTellsAValueOffFromABrokenConstraint) {
  Scene s;
  Plane& x0 = s.AddPlane({0, 0, 0}, {1, 0, 0});
  Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
  Plane& tilted = s.AddPlane({0, 0, 0}, V3{1, 0, 1}.Unit());
  auto& holds = s.Dimension<YaxCSDistance>(100, &x0, &x1);
  auto& off = s.Dimension<YaxCSDistance>(90, &x0, &x1);
  auto& skew = s.Dimension<YaxCSDistance>(10, &x0, &tilted);
  double d = -1, value = -1;
  EXPECT_EQ(s.solver.EvalDiscrepancy(&holds, d, value, nullptr, nullptr, true), 0);
  EXPECT_NEAR(value, 100, 1e-12);
  EXPECT_EQ(s.solver.EvalDiscrepancy(&off, d, value, nullptr, nullptr, true), 2);
  EXPECT_NEAR(d, 10 / 1e-3, 1e-6);  // in tolerances
  EXPECT_EQ(s.solver.EvalDiscrepancy(&skew, d, value, nullptr, nullptr, true), 1);
  EXPECT_EQ(x0.calls.Total() + x1.calls.Total() + tilted.calls.Total(), 0);
}

// A leaf added after a query is read for the next one, where it stands.
TEST(SolverDiagnosis, EvalDiscrepancyReadsALeafAddedSinceTheLastQuery) {
  Scene s;
  Plane& x0 = s.AddPlane({0, 0, 0}, {1, 0, 0});
  Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
  auto& first = s.Dimension<YaxCSDistance>(100, &x0, &x1);
  double d = -1, value = -1;
  ASSERT_EQ(s.solver.EvalDiscrepancy(&first, d, value, nullptr, nullptr, true), 0);
  Plane& x2 = s.AddPlane({40, 0, 0}, {1, 0, 0});
  auto& second = s.Dimension<YaxCSDistance>(40, &x0, &x2);
  EXPECT_EQ(s.solver.EvalDiscrepancy(&second, d, value, nullptr, nullptr, true), 0);
  EXPECT_NEAR(value, 40, 1e-12);
}

}  // namespace

// A straight chain of unit links from a fixed first point, with an extra distance over the first two
// links that cannot hold, the last link given twice, and a free point tied to the end. Small chains
// are analysed on dense matrices and long ones on sparse ones; the answers must be the same.
class LongChain : public testing::TestWithParam<int> {};

TEST_P(LongChain, RedundancyAndFreedomsDoNotDependOnItsLength) {
  const int n = GetParam();
  Scene s;
  std::vector<Point*> points;
  for (int i = 0; i < n; ++i) points.push_back(&s.AddPoint({static_cast<double>(i), 0, 0}));
  s.solver.FixGeometryToggle(points.front());
  std::vector<YaxCSDistance*> links;
  for (int i = 1; i < n; ++i) links.push_back(&s.Dimension<YaxCSDistance>(1, points[i - 1], points[i]));
  YaxCSDistance& tooLong = s.Dimension<YaxCSDistance>(3, points[0], points[2]);
  YaxCSDistance& again = s.Dimension<YaxCSDistance>(1, points[n - 2], points[n - 1]);
  Point& tip = s.AddPoint({static_cast<double>(n - 1), 2, 0});
  YaxCSDistance& tie = s.Dimension<YaxCSDistance>(2, points[n - 1], &tip);
  for (YaxCSDistance* d : links) d->SetUserObj(d);
  for (YaxCSDistance* d : {&tooLong, &again, &tie}) d->SetUserObj(d);

  YaxListPtrYaxCSEntity dims, logical;
  EXPECT_EQ(s.solver.IsRedundant(&tooLong, dims, logical), 3);
  EXPECT_EQ(dims, (YaxListPtrYaxCSEntity{links[0], links[1]}));
  YaxListPtrYaxCSEntity againDims, againLogical;
  EXPECT_EQ(s.solver.IsRedundant(&again, againDims, againLogical), 2);
  EXPECT_EQ(againDims, (YaxListPtrYaxCSEntity{links.back()}));
  YaxListPtrYaxCSEntity tieDims, tieLogical;
  EXPECT_EQ(s.solver.IsRedundant(&tie, tieDims, tieLogical), 0);

  // The end of the chain moves across it only; the tip also about the end.
  int t = -1, r = -1, sc = -1, status[6];
  double rows[6][7];
  ASSERT_EQ(s.solver.GetDegreesOfFreedom(points.back(), t, r, sc, status, rows), 0);
  EXPECT_EQ(t + r + sc, 2);
  ASSERT_EQ(s.solver.GetDegreesOfFreedom(&tip, t, r, sc, status, rows), 0);
  EXPECT_EQ(t + r + sc, 3);
}

INSTANTIATE_TEST_SUITE_P(SolverDiagnosis, LongChain, testing::Values(20, 260));

// Points along a free line in a pattern of one free spacing v, with v + w = 30; then the same with the
// distance of two neighbours given twice, which fixes v and so w. A long pattern is analysed on sparse
// matrices, block by block, and must read as a short one does.
struct PatternStatuses {
  int points;
  bool distances;
};

class SpacedPoints : public testing::TestWithParam<PatternStatuses> {};

TEST_P(SpacedPoints, StatusesDoNotDependOnTheLength) {
  const PatternStatuses& c = GetParam();
  Scene s;
  std::vector<YaxCSGeometryLeaf*> points;
  for (int i = 0; i < c.points; ++i) points.push_back(&s.AddPoint({10.0 * i, 0, 0}));
  Line& line = s.AddLine({0, 0, 0}, {1, 0, 0});
  YaxCSVariable& v = s.AddVariable(10);
  YaxCSVariable& w = s.AddVariable(20);
  auto& pattern = s.Own(std::make_unique<YaxCSLinearPattern>());
  std::vector<YaxCSVariable*> steps(c.points - 1, &v);
  pattern.SetGeometries(&line, c.points, points.data(), steps.data(), nullptr);
  ASSERT_EQ(s.solver.AddPattern(&pattern), 0);
  YaxCSVariable* const both[] = {&v, &w};
  auto& sum = s.Own(std::make_unique<YaxCSLinearEquation>(2, both));
  sum.SetLinear(1.0, 0);
  sum.SetLinear(1.0, 1);
  sum.SetConstant(-30);
  ASSERT_EQ(s.solver.AddEquation(&sum), 0);
  YaxCSDistance* twice[2] = {};
  if (c.distances)
    for (YaxCSDistance*& d : twice) d = &s.Dimension<YaxCSDistance>(10, points[1], points[2]);
  ASSERT_EQ(s.solver.Run(), 0);
  const int variables = c.distances ? 4 : 3;  // determined by the hard constraints, or can vary
  EXPECT_EQ(s.solver.GetStatus(&v), variables);
  EXPECT_EQ(s.solver.GetStatus(&w), variables);
  if (c.distances) {
    EXPECT_EQ(s.solver.GetStatus(twice[0]), 5) << "over-defined, the values agreeing";
    EXPECT_EQ(s.solver.GetStatus(twice[1]), 5);
    EXPECT_EQ(s.solver.GetStatus(&sum), 4);
  }
}

INSTANTIATE_TEST_SUITE_P(SolverDiagnosis, SpacedPoints,
                         testing::Values(PatternStatuses{5, false}, PatternStatuses{5, true},
                                         PatternStatuses{210, false}, PatternStatuses{210, true}),
                         [](const testing::TestParamInfo<PatternStatuses>& i) {
                           return std::to_string(i.param.points) + (i.param.distances ? "_twice" : "_free");
                         });
