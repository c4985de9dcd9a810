// The series of implication tests that automatic constraining runs: each constraint judged against the
// rows kept before it must get the verdict that Redundancy gives on its whole component.
#include "SolverCoreScenes.h"
#include "SolverScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace tvs {
namespace {

using scenes::Point;

// Candidates stated one at a time on a problem that may already hold constraints; each is judged by
// the series and, before that, by Redundancy; an implied one is dropped, as automatic constraining does.
struct Judged {
  std::map<Implication, int> verdicts;  // Redundancy's, over all candidates
};

Judged JudgeAll(Problem& p, const std::vector<std::function<ConstraintId(Problem&)>>& iCandidates) {
  Judged judged;
  ImplicationSeries series(p);
  for (size_t k = 0; k < iCandidates.size(); ++k) {
    const ConstraintId c = iCandidates[k](p);
    EXPECT_NE(c, kInvalid) << k;
    if (c == kInvalid) continue;
    const Implication reference = p.Redundancy(c);
    ++judged.verdicts[reference];
    const bool implied = series.WhollyImplied(c);
    EXPECT_EQ(implied, reference == Implication::Wholly) << "candidate " << k;
    if (implied) p.SetActive(c, false);
  }
  return judged;
}

ConstraintId AddParallel(Problem& p, UnitId a, UnitId b) {
  p.Begin();
  Primitive parallel;
  parallel.kind = PrimitiveKind::Parallel;
  parallel.d = Feature::DirectionOf(a);
  parallel.e = Feature::DirectionOf(b);
  p.Add(parallel);
  return p.End();
}

double Apart(const Problem& p, UnitId a, UnitId b) {
  return scenes::Distance(scenes::PointOf(p, a), scenes::PointOf(p, b));
}

// Planes on one floor and at one height: coincidences chain, a parallelism makes a later coincidence
// partly implied, and two fixed planes leave a coincidence nothing to add.
TEST(SolverCoreImplications, CoincidentPlanesAreJudgedAsOnTheirComponent) {
  Problem p;
  std::vector<UnitId> floor, top;
  for (int i = 0; i < 6; ++i) {
    floor.push_back(scenes::AddPlane(p, {15.0 * i, 1, 0}, {0, 0, 1}));
    top.push_back(scenes::AddPlane(p, {15.0 * i + 2, 3, 10}, {0, 0, i % 2 ? -1.0 : 1.0}));
  }
  const UnitId fixedA = scenes::AddPlane(p, {0, 0, 0}, {0, 0, 1});
  const UnitId fixedB = scenes::AddPlane(p, {5, 0, 0}, {0, 0, 1});
  p.Fix(fixedA);
  p.Fix(fixedB);
  scenes::AddPlaneDistance(p, floor[0], floor[1], 0.0);  // already in the problem
  std::vector<std::function<ConstraintId(Problem&)>> candidates;
  candidates.push_back([&](Problem& q) { return AddParallel(q, top[0], top[3]); });
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j) {
      candidates.push_back(
          [&, i, j](Problem& q) { return scenes::AddPlaneDistance(q, floor[i], floor[j], 0.0); });
      candidates.push_back(
          [&, i, j](Problem& q) { return scenes::AddPlaneDistance(q, top[i], top[j], 0.0); });
    }
  candidates.push_back([&](Problem& q) { return scenes::AddPlaneDistance(q, fixedA, fixedB, 0.0); });
  candidates.push_back([&](Problem& q) { return scenes::AddPlaneDistance(q, floor[2], fixedA, 0.0); });
  candidates.push_back([&](Problem& q) { return scenes::AddPlaneDistance(q, floor[5], fixedB, 0.0); });
  const Judged judged = JudgeAll(p, candidates);
  EXPECT_GT(judged.verdicts.at(Implication::Independent), 0);
  EXPECT_GT(judged.verdicts.at(Implication::Partly), 0);
  EXPECT_GT(judged.verdicts.at(Implication::Wholly), 0);
}

// A rigid truss with free points around it and points riding on two bodies: distances between every
// pair at their present lengths, in a scrambled order, then one implied distance that is broken.
TEST(SolverCoreImplications, DistancesAmongTrussesBodiesAndFreePointsAreJudgedAsOnTheirComponent) {
  Problem p;
  const scenes::Truss truss = scenes::MakeTruss(p, 8, 0.0);
  std::vector<UnitId> points = truss.points;
  for (int i = 0; i < 4; ++i) points.push_back(scenes::AddPoint(p, {3.0 + i, 1.0 - 0.5 * i, 0.3 * i * i}));
  for (int b = 0; b < 2; ++b) {
    const UnitId body = p.AddBody();
    for (int i = 0; i < 3; ++i) {
      points.push_back(scenes::AddPoint(p, {-4.0 - b, 2.0 * i, 1.0 + i + b}));
      ASSERT_TRUE(p.Attach(points.back(), body));
    }
  }
  std::vector<std::function<ConstraintId(Problem&)>> candidates;
  const int n = static_cast<int>(points.size());
  for (int k = 0; k < n * (n - 1) / 2; ++k) {
    // (7 k mod count) visits every pair once, far from the order of their points.
    int r = (7 * k) % (n * (n - 1) / 2), i = 0;
    while (r >= n - 1 - i) r -= n - 1 - i++;
    const int j = i + 1 + r;
    candidates.push_back([&, i, j](Problem& q) {
      return scenes::AddDistance(q, points[i], points[j], Apart(q, points[i], points[j]));
    });
  }
  candidates.push_back([&](Problem& q) {
    return scenes::AddDistance(q, truss.points[3], truss.points[7],
                               Apart(q, truss.points[3], truss.points[7]) + 0.5);
  });
  const Judged judged = JudgeAll(p, candidates);
  EXPECT_GT(judged.verdicts.at(Implication::Independent), 0);
  EXPECT_GT(judged.verdicts.at(Implication::Wholly), 0);
  EXPECT_EQ(judged.verdicts.at(Implication::Conflict), 1);
}

// A rigid lattice past the dense analyses' size, one block too large to factor densely: its body
// diagonals are wholly implied, and distances to free points around it are not, and the series judges
// each on a sparse elimination of the component, as Redundancy judges it on the whole.
TEST(SolverCoreImplications, ALargeComponentThatDoesNotFactorBlockByBlockIsJudged) {
  Problem p;
  const scenes::Lattice lattice = scenes::MakeLattice(p, 6, 0.0);  // 639 free dofs
  auto at = [&](int i, int j, int k) { return lattice.points[(i * 6 + j) * 6 + k]; };
  std::vector<UnitId> around;
  for (int i = 0; i < 4; ++i) around.push_back(scenes::AddPoint(p, {7.0 + i, 2.5 * i, 1.0 - 0.5 * i}));
  ASSERT_FALSE(p.AnalysedAffordably(0)) << "the lattice factors block by block";
  std::vector<std::function<ConstraintId(Problem&)>> candidates;
  for (int i = 0; i < 4; ++i)
    for (int step = 0; step < 3; ++step) {
      const UnitId a = at(i, step, 1), b = at(i + 1, step + 1, 2);
      candidates.push_back([&, a, b](Problem& q) { return scenes::AddDistance(q, a, b, Apart(q, a, b)); });
      const UnitId c = at(5, i + step % 2, 5 - step);
      candidates.push_back(
          [&, i, c](Problem& q) { return scenes::AddDistance(q, around[i], c, Apart(q, around[i], c)); });
    }
  const Judged judged = JudgeAll(p, candidates);
  EXPECT_GT(judged.verdicts.count(Implication::Wholly), 0u);
  EXPECT_GT(judged.verdicts.count(Implication::Independent), 0u);
}

// Between geometries that are all fixed nothing is free: the constraint's rows are wholly implied,
// and a broken one conflicts.
TEST(SolverCoreImplications, AConstraintBetweenFixedGeometriesIsImpliedOrInConflict) {
  for (const auto& [value, expected] : {std::pair{10.0, 2}, std::pair{12.0, 3}}) {
    solvertest::Scene s;
    solvertest::Plane& a = s.AddPlane({0, 0, 0}, {0, 0, 1});
    solvertest::Plane& b = s.AddPlane({0, 0, 10}, {0, 0, 1});
    s.solver.FixGeometryToggle(&a);
    s.solver.FixGeometryToggle(&b);
    YaxCSDistance& d = s.Dimension<YaxCSDistance>(value, &a, &b);
    YaxListPtrYaxCSEntity dimensions, logical;
    EXPECT_EQ(s.solver.IsRedundant(&d, dimensions, logical), expected) << value;
  }
}

}  // namespace
}  // namespace tvs
