// What the core refuses, what it never writes, and what its answers do not depend on: runs, the order
// of declaration, and where and at what size a problem is stated.
#include "SolverCoreScenes.h"

#include <gtest/gtest.h>
#include <Eigen/Geometry>

#include <cmath>
#include <cstring>
#include <limits>

namespace tvs {
namespace {

using scenes::Point;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One problem takes all the bad input in turn, so the zero counts after each group show that a
// refused item leaves nothing behind.
TEST(SolverCoreInput, NonFiniteOrMissingInputIsRefused) {
  Problem p;
  LeafState bad;
  bad.origin[1] = kNaN;
  EXPECT_EQ(p.AddLeaf(UnitKind::Point, bad), kInvalid);
  // Every number here is finite; the plane is refused because a zero direction gives it no normal.
  LeafState flat;
  flat.direction[0] = flat.direction[1] = flat.direction[2] = 0;
  EXPECT_EQ(p.AddLeaf(UnitKind::Plane, flat), kInvalid);
  EXPECT_EQ(p.AddScalar(kInf), kInvalid);
  EXPECT_EQ(p.UnitCount(), 0);

  // Two valid points, so the refusals below come from the value, the missing unit or the role
  // under test, not from the ends of the constraint.
  const UnitId a = scenes::AddPoint(p, {0, 0, 0}), b = scenes::AddPoint(p, {1, 0, 0});
  for (double value : {kNaN, kInf}) {
    p.Begin();
    Primitive d;
    d.kind = PrimitiveKind::PointPointDistance;
    d.p = Feature::OriginOf(a);
    d.q = Feature::OriginOf(b);
    d.dim = Dimension::Of(value);
    // The refusal shows twice: Add returns false, and End, with no accepted primitive since Begin,
    // gives kInvalid instead of an id.
    EXPECT_FALSE(p.Add(d));
    EXPECT_EQ(p.End(), kInvalid);
  }
  p.Begin();
  Primitive missing;
  missing.kind = PrimitiveKind::Coincident;
  missing.p = Feature::OriginOf(a);
  // Only two units exist at this point, so 42 names none of them.
  missing.q = Feature::OriginOf(42);
  EXPECT_FALSE(p.Add(missing));
  EXPECT_EQ(p.End(), kInvalid);
  Primitive wrongRole;
  wrongRole.kind = PrimitiveKind::Parallel;
  wrongRole.d = Feature::DirectionOf(a);  // a point has no direction
  wrongRole.e = Feature::DirectionOf(b);
  p.Begin();
  EXPECT_FALSE(p.Add(wrongRole));
  EXPECT_EQ(p.End(), kInvalid);
  EXPECT_EQ(p.ConstraintCount(), 0);

  // A move that is not finite is dropped rather than failing the solve: the code stays 0 and the
  // unit reports None, as if no move had been asked for.
  Motion m;
  m.translation[0] = kNaN;
  p.SetMove(a, m);
  EXPECT_EQ(p.Solve().code, 0);
  EXPECT_EQ(p.MoveStatusOf(a), MoveStatus::None);
}

// Two coincident points asked to stand apart: a singular start, left by a fixed nudge.
TEST(SolverCoreInput, SingularStartWritesNoNaNAndRepeatsBitForBit) {
  auto run = [] {
    Problem p;
    const UnitId a = scenes::AddPoint(p, {1, 1, 1});
    p.Fix(a);
    // Same place as the fixed point, so the distance is 0 and has no direction along which to grow
    // to 2.
    const UnitId b = scenes::AddPoint(p, {1, 1, 1});
    scenes::AddDistance(p, a, b, 2);
    EXPECT_EQ(p.Solve().code, 0);
    return scenes::PointOf(p, b);
  };
  const Point first = run(), second = run();
  for (double c : first) EXPECT_TRUE(std::isfinite(c));
  EXPECT_NEAR(scenes::Distance(first, {1, 1, 1}), 2, 1e-12);
  // Compares bytes, not values. Equal NaN patterns would pass here, which is why each coordinate
  // is checked for finiteness first.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), sizeof first), 0);
}

TEST(SolverCoreInput, TwoRunsAgreeBitForBit) {
  auto run = [] {
    Problem p;
    const scenes::Truss truss = scenes::MakeTruss(p, 40);
    const scenes::Chain chain = scenes::MakeChain(p, 10);
    p.Solve();
    std::vector<Point> out;
    for (UnitId u : truss.points) out.push_back(scenes::PointOf(p, u));
    for (UnitId u : chain.points) out.push_back(scenes::PointOf(p, u));
    return out;
  };
  const std::vector<Point> first = run(), second = run();
  // Must stop the test on a mismatch: the comparison below takes its length from the first run and
  // would read past the end of a shorter second one.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Point)), 0);
}

// The same conflict and redundancy, stated in the opposite order, get the same verdicts.
TEST(SolverCoreInput, VerdictsDoNotDependOnTheOrderOfAddition) {
  for (bool reversed : {false, true}) {
    Problem p;
    // The planes and the points share no constraint, so the conflict and the redundancy sit side
    // by side in one problem without touching.
    const UnitId x0 = scenes::AddPlane(p, {0, 0, 0}, {1, 0, 0});
    const UnitId x1 = scenes::AddPlane(p, {100, 0, 0}, {1, 0, 0});
    const UnitId a = scenes::AddPoint(p, {0, 0, 9});
    p.Fix(a);
    // Already 5 from a (3-4-5 at equal height), so both distances hold at the start and either one
    // makes the other superfluous.
    const UnitId b = scenes::AddPoint(p, {3, 4, 9});
    std::vector<std::pair<std::string, ConstraintId>> named;
    auto conflict = [&] {
      named.push_back({"d100", scenes::AddPlaneDistance(p, x0, x1, 100)});
      named.push_back({"d90", scenes::AddPlaneDistance(p, x0, x1, 90)});
    };
    auto redundancy = [&] {
      named.push_back({"ab", scenes::AddDistance(p, a, b, 5)});
      named.push_back({"ab again", scenes::AddDistance(p, b, a, 5)});
    };
    if (reversed) {
      redundancy();
      conflict();
    } else {
      conflict();
      redundancy();
    }
    p.Solve();
    for (const auto& [name, c] : named) {
      // The first letter of the name picks the verdict: "d90" expects Conflict, "ab again" expects
      // Redundant. Both constraints of a pair must get it, not just the one added later.
      const Verdict expected = name[0] == 'd' ? Verdict::Conflict : Verdict::Redundant;
      EXPECT_EQ(p.VerdictOf(c), expected) << name << (reversed ? " reversed" : "");
    }
  }
}

// A truss turned, shifted and scaled from 0.1 to 100000 solves to the same shape, and a dragged face
// still drags its partner.
TEST(SolverCoreInput, SameAnswersTurnedShiftedAndScaled) {
  const Eigen::Matrix3d turn =
      Eigen::AngleAxisd(1.1, Eigen::Vector3d(1, -2, 0.5).normalized()).toRotationMatrix();
  const Eigen::Vector3d shift(1234.5, -987.25, 42.0);
  for (double scale : {0.1, 1.0, 1000.0, 100000.0}) {
    // The shift is scaled along with the shape, so its ratio to the truss size is the same at each
    // scale; at 1000 the x shift is 1234500.
    auto place = [&](const Point& x) {
      const Eigen::Vector3d y = turn * (scale * Eigen::Vector3d(x[0], x[1], x[2])) + scale * shift;
      return Point{y.x(), y.y(), y.z()};
    };
    Problem p;
    std::vector<UnitId> points;
    // Seeded anew for each scale, so every pass starts from the same disturbance, which place()
    // then enlarges with the truss.
    scenes::Jitter jitter(99);
    const int n = 24;
    for (int i = 0; i < n; ++i) {
      Point x = scenes::TrussPoint(i);
      if (i >= 3)
        for (double& c : x) c += jitter.Next(0.05);
      points.push_back(scenes::AddPoint(p, place(x)));
      // The first three points are left undisturbed and fixed; they pin the truss in space, so the
      // others can be compared with exact positions and not just by shape.
      if (i < 3) p.Fix(points.back());
    }
    // Each later point is tied to the three before it, point 3 to 2, 1 and 0: 63 distances for the
    // 63 coordinates of 21 free points.
    for (int i = 3; i < n; ++i)
      for (int k = 1; k <= 3; ++k) scenes::AddDistance(p, points[i], points[i - k], scale);
    // The first tolerance follows the scale, while the second stays the same at every size.
    p.SetTolerances(1e-3 * scale, 1e-6);
    ASSERT_EQ(p.Solve().code, 0) << scale;
    for (int i = 0; i < n; ++i) {
      const Point exact = place(scenes::TrussPoint(i)), x = scenes::PointOf(p, points[i]);
      // The bound is relative to size and far tighter than the tolerance given: at scale 100000 it
      // is 1e-4 against 100.
      EXPECT_LT(scenes::Distance(exact, x), 1e-9 * scale) << scale << " point " << i;
    }
  }
}

}  // namespace
}  // namespace tvs
