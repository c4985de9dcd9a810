// The numerical core against geometry: solving from disturbed starts, decomposition and diagnosis,
// continuation, hinges, staying in place, and what it refuses.
#include "SolverCoreScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tvs {
namespace {

using scenes::Point;
constexpr double kPi = std::numbers::pi;

TEST(SolverCoreTruss, DisturbedStartSolvesToTheExactHelix) {
  for (int n : {12, 200}) {
    Problem p;
    const scenes::Truss truss = scenes::MakeTruss(p, n);
    const SolveReport report = p.Solve();
    EXPECT_EQ(report.code, 0) << n;
    EXPECT_LT(scenes::TrussError(p, truss), 1e-9) << n;
    for (ConstraintId c : truss.distances) EXPECT_EQ(p.VerdictOf(c), Verdict::Satisfied);
  }
}

// Far from the origin each point is rounded more coarsely; solved block by block against rounded
// predecessors, a long truss would pass that rounding on and drift from the helix.
TEST(SolverCoreTruss, ALongTrussDoesNotInheritItsPredecessorsRounding) {
  Problem p;
  const scenes::Truss truss = scenes::MakeTruss(p, 20000);
  ASSERT_EQ(p.Solve().code, 0);
  EXPECT_LT(scenes::TrussError(p, truss), 1.5e-10);
}

TEST(SolverCoreLattice, RedundantButConsistentGridSolves) {
  Problem p;
  const scenes::Lattice lattice = scenes::MakeLattice(p, 3);
  EXPECT_EQ(p.Solve().code, 0);
  EXPECT_LT(scenes::LatticeError(p, lattice), 1e-8);
}

TEST(SolverCoreChain, StretchedLinkMovesOnlyWhatItMust) {
  Problem p;
  const scenes::Chain chain = scenes::MakeChain(p, 16);
  EXPECT_EQ(p.Solve().code, 0);
  EXPECT_LT(scenes::ChainError(p, chain), 1e-9);
  // The points before the stretched link stay where they were.
  const double step = std::sqrt(3.0) / 2.0;
  for (int i = 0; i <= 8; ++i) {
    const Point x = scenes::PointOf(p, chain.points[i]);
    EXPECT_NEAR(x[0], i * step, 1e-12);
    EXPECT_NEAR(x[1], (i % 2) * 0.5, 1e-12);
  }
}

// Separate bodies, each its own component: only the body whose member asks to move takes the motion,
// wherever it stands among the others.
TEST(SolverCoreComponents, AMemberMovesOnlyItsOwnBody) {
  for (int moved : {0, 2, 4}) {
    Problem p;
    std::vector<UnitId> bodies, members;
    for (int i = 0; i < 5; ++i) {
      bodies.push_back(p.AddBody());
      members.push_back(scenes::AddPoint(p, {10.0 * i, 0, 0}));
      ASSERT_TRUE(p.Attach(members.back(), bodies.back()));
    }
    Motion shift;
    shift.translation[1] = 2.0;
    p.SetMove(members[moved], shift);
    EXPECT_EQ(p.Solve().code, 0) << moved;
    for (int i = 0; i < 5; ++i) {
      const Point x = scenes::PointOf(p, members[i]);
      EXPECT_NEAR(x[0], 10.0 * i, 1e-12) << moved << " " << i;
      EXPECT_NEAR(x[1], i == moved ? 2.0 : 0.0, 1e-12) << moved << " " << i;
      EXPECT_EQ(p.Changed(bodies[i]), i == moved) << moved << " " << i;
    }
    EXPECT_EQ(p.MoveStatusOf(members[moved]), MoveStatus::Reached) << moved;
  }
}

// One model, four components: two planes at two distances (a conflict), a point held at two
// distances from points too far apart (a conflict), a point on four planes through one point (a
// consistent redundancy), and a disturbed triangle that only needs solving.
TEST(SolverCoreDecomposition, EachFaultIsNamedAndHealthyPartsSolve) {
  Problem p;
  const UnitId x0 = scenes::AddPlane(p, {0, 0, 0}, {1, 0, 0});
  const UnitId x1 = scenes::AddPlane(p, {100, 0, 0}, {1, 0, 0});
  const ConstraintId d100 = scenes::AddPlaneDistance(p, x0, x1, 100);
  const ConstraintId d90 = scenes::AddPlaneDistance(p, x0, x1, 90);

  const UnitId a = scenes::AddPoint(p, {0, 0, 50});
  const UnitId b = scenes::AddPoint(p, {10, 0, 50});
  p.Fix(a);
  p.Fix(b);
  const UnitId q = scenes::AddPoint(p, {5, 1, 50});
  const ConstraintId qa = scenes::AddDistance(p, q, a, 3);
  const ConstraintId qb = scenes::AddDistance(p, q, b, 3);

  const UnitId r = scenes::AddPoint(p, {1, 2, -30});
  std::vector<ConstraintId> onPlanes;
  const Point normals[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (const Point& n : normals) {
    const UnitId plane = scenes::AddPlane(p, {1, 2, -30}, n);
    p.Fix(plane);
    p.Begin();
    Primitive on;
    on.kind = PrimitiveKind::PointPlaneOffset;
    on.p = Feature::OriginOf(r);
    on.q = Feature::OriginOf(plane);
    on.d = Feature::DirectionOf(plane);
    p.Add(on);
    onPlanes.push_back(p.End());
  }

  const UnitId t0 = scenes::AddPoint(p, {0, 0, 200});
  const UnitId t1 = scenes::AddPoint(p, {1.1, 0, 200});
  const UnitId t2 = scenes::AddPoint(p, {0.4, 0.9, 200});
  p.Fix(t0);
  const ConstraintId e01 = scenes::AddDistance(p, t0, t1, 1);
  const ConstraintId e12 = scenes::AddDistance(p, t1, t2, 1);
  const ConstraintId e20 = scenes::AddDistance(p, t2, t0, 1);

  const SolveReport report = p.Solve();
  EXPECT_EQ(report.code, 2);
  EXPECT_EQ(p.VerdictOf(d100), Verdict::Conflict);
  EXPECT_EQ(p.VerdictOf(d90), Verdict::Conflict);
  EXPECT_EQ(p.VerdictOf(qa), Verdict::Conflict);
  EXPECT_EQ(p.VerdictOf(qb), Verdict::Conflict);
  for (ConstraintId c : onPlanes) EXPECT_EQ(p.VerdictOf(c), Verdict::Redundant);
  for (ConstraintId c : {e01, e12, e20}) {
    EXPECT_EQ(p.VerdictOf(c), Verdict::Satisfied);
    EXPECT_TRUE(p.Holds(c));
  }
  // The failed components stay exactly where they were.
  EXPECT_EQ(scenes::PointOf(p, x1)[0], 100.0);
  EXPECT_EQ(scenes::PointOf(p, q)[1], 1.0);
  EXPECT_FALSE(p.Changed(x0));
  EXPECT_FALSE(p.Changed(q));
}

// A point on two planes through it whose normals differ by a small turn: below what the rank test
// resolves the pair is redundant, above it independent, whichever way the pair is turned. Rows this
// close to dependent are where a cheaper independence test than the rank test could wrongly pass.
TEST(SolverCoreDecomposition, APairOfNearlyParallelPlanesIsRedundantOnlyBelowTheRankTest) {
  struct Case {
    double turn;
    bool redundant;
  };
  const Case cases[] = {{0.0, true}, {1e-12, true}, {1e-10, true}, {1e-8, false}, {1e-6, false}};
  const Point axes[] = {{1, 0, 0}, {0.6, -0.8, 0}, {0.3, 0.7, -0.2}, {-0.45, 0.25, 0.85}, {2, 3, 7}};
  for (const Case& k : cases) {
    for (int i = 0; i < 5; ++i) {
      // u along the axis, v a unit across it; the second normal is u turned by k.turn towards v.
      Point u = axes[i], v = axes[(i + 1) % 5];
      const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
      for (double& c : u) c /= lu;
      const double along = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
      for (int j = 0; j < 3; ++j) v[j] -= along * u[j];
      const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      Point w;
      for (int j = 0; j < 3; ++j) w[j] = std::cos(k.turn) * u[j] + std::sin(k.turn) * v[j] / lv;
      const Point at = {1.3 + i, -2.7, 31.9 - 0.1 * i};
      Problem p;
      const UnitId r = scenes::AddPoint(p, at);
      std::vector<ConstraintId> on;
      for (const Point& n : {u, w}) {
        const UnitId plane = scenes::AddPlane(p, at, n);
        p.Fix(plane);
        p.Begin();
        Primitive c;
        c.kind = PrimitiveKind::PointPlaneOffset;
        c.p = Feature::OriginOf(r);
        c.q = Feature::OriginOf(plane);
        c.d = Feature::DirectionOf(plane);
        p.Add(c);
        on.push_back(p.End());
      }
      EXPECT_EQ(p.Solve().code, 0) << k.turn << " " << i;
      for (ConstraintId c : on)
        EXPECT_EQ(p.VerdictOf(c) == Verdict::Redundant, k.redundant) << k.turn << " " << i;
    }
  }
}

// Small enough for the least-squares stall, and large enough for the circuits of the rows that the
// matching leaves over.
TEST(SolverCoreConflict, TheTenDistancesAmongFivePointsAreNamed) {
  for (int n : {60, 400}) {
    Problem p;
    const scenes::Truss truss = scenes::MakeTruss(p, n);
    const int m = n / 2;
    const ConstraintId extra =
        scenes::AddDistance(p, truss.points[m], truss.points[m + 4],
                            1.1 * scenes::Distance(scenes::TrussPoint(m), scenes::TrussPoint(m + 4)));
    const Point before = scenes::PointOf(p, truss.points[m]);
    EXPECT_EQ(p.Solve().code, 1);
    std::vector<ConstraintId> expected{extra};
    for (int i = m + 1; i <= m + 4; ++i)
      for (int k = 1; k <= 3; ++k)
        if (i - k >= m) expected.push_back(truss.distances[3 * (i - 3) + (k - 1)]);
    ASSERT_EQ(expected.size(), 10u);
    std::vector<ConstraintId> named;
    for (int c = 0; c < p.ConstraintCount(); ++c)
      if (p.VerdictOf(c) == Verdict::Conflict) named.push_back(c);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(named, expected) << n;
    EXPECT_EQ(scenes::PointOf(p, truss.points[m]), before);
  }
}

}  // namespace
}  // namespace tvs
