// Answers that must not depend on where the problem lies, on the order in which it was loaded, or
// on the run: the same model turned and shifted gives the turned and shifted answer, verdicts do not
// follow the order of addition, and two runs agree bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "SolverScene.h"

using namespace solvertest;

namespace {

// A bracket: two faces at an angle about their common edge, a fillet tangent to both, a distance
// to a third face, and a drag of the top face.
struct Bracket {
  Scene scene;
  Plane *top, *side, *back;
  Line* edge;
  Cylinder* fillet;

  // iScale is that of iPlace: it scales the sizes and dimensions too.
  explicit Bracket(const Rigid& iPlace, double iScale = 1.0) {
    const auto P = [&](V3 p) { return iPlace.Point(p); };
    const auto D = [&](V3 d) { return iPlace.Vector(d); };
    top = &scene.AddPlane(P({0, 0, 40}), D({0, 0, 1}));
    side = &scene.AddPlane(P({100, 0, 0}), D({1, 0, 0}));
    back = &scene.AddPlane(P({0, 0, 0}), D({-1, 0, 0}));
    fillet = &scene.AddCylinder(P({90, 0, 30}), D({0, 1, 0}), 10 * iScale);
    edge = &scene.AddLine(P({100, 0, 40}), D({0, 1, 0}));
    scene.Constrain<YaxCSTangency>(fillet, top);
    scene.Constrain<YaxCSTangency>(fillet, side);
    scene.Constrain<YaxCSCoincidence>(edge, top);
    scene.Constrain<YaxCSCoincidence>(edge, side);
    scene.Dimension<YaxCSDistance>(100 * iScale, side, back);
    scene.Dimension<YaxCSAngle>(std::numbers::pi / 2 + 0.2, top, side, edge);
    // The drag, in the same frame: x -> T (x + 5 z) with T the placement.
    Rigid move = Translation(0, 0, 5);
    const V3 shift = iPlace.Vector({0, 0, 5});
    move.v[0] = shift.x, move.v[1] = shift.y, move.v[2] = shift.z;
    scene.Move(*top, move);
  }
  std::vector<V3> Places() const {
    return {top->origin,     top->direction, side->origin,    side->direction, back->origin,
            back->direction, edge->origin,   edge->direction, fillet->origin,  fillet->direction};
  }
};

double OffsetOf(const V3& iOrigin, const V3& iNormal, const V3& iPoint) {
  return (iPoint - iOrigin).Dot(iNormal.Unit());
}

TEST(SolverInvariance, ATurnedAndShiftedProblemGivesTheTurnedAndShiftedAnswer) {
  Bracket plain{Rigid{}};
  const Rigid place = [] {
    Rigid r = Turn({3, -2, 7}, V3{1, 2, 3}.Unit(), 0.7);
    r.v[0] += 11, r.v[1] -= 4, r.v[2] += 250;
    return r;
  }();
  Bracket turned{place};
  ASSERT_EQ(plain.scene.solver.Run(), 0);
  ASSERT_EQ(turned.scene.solver.Run(), 0);
  // The loci agree: each plane of the turned answer is the turned plane of the plain one.
  const auto samePlane = [&](const Plane& a, const Plane& b) {
    EXPECT_NEAR((place.Vector(a.direction.Unit()) - b.direction.Unit()).Norm(), 0.0, 1e-9);
    EXPECT_NEAR(OffsetOf(b.origin, b.direction, place.Point(a.origin)), 0.0, 1e-7);
  };
  samePlane(*plain.top, *turned.top);
  samePlane(*plain.side, *turned.side);
  samePlane(*plain.back, *turned.back);
  EXPECT_NEAR(plain.fillet->size0, turned.fillet->size0, 1e-9);
  EXPECT_NEAR((place.Vector(plain.edge->direction.Unit()) - turned.edge->direction.Unit()).Norm(), 0.0, 1e-9);
}

// The top of a block with a bevel: the width X0-X1, X1 square to the top Z1, the bevel at an angle to
// Z1, and the two edges on the faces they join, each tie stated twice, as a caller that ties an edge
// from each of its faces does. The width changes. The ties given twice match as many rows as there
// are dofs, yet leave the faces free to move; which face takes the change is for the holds to decide
// and must not follow from where the block lies.
struct BevelledTop {
  Scene scene;
  Plane *x0, *x1, *z1, *bevel;
  Line *side, *ridge;

  explicit BevelledTop(const Rigid& iPlace) {
    const double a = 288.207, b = 210.947, c = 349.854, in = 40.9;
    const auto P = [&](V3 p) { return iPlace.Point(p); };
    const auto D = [&](V3 d) { return iPlace.Vector(d); };
    x0 = &scene.AddPlane(P({0, b / 2, c / 2}), D({-1, 0, 0}));
    x1 = &scene.AddPlane(P({a, b / 2, c / 2}), D({1, 0, 0}));
    z1 = &scene.AddPlane(P({a / 2, b / 2, c}), D({0, 0, 1}));
    bevel = &scene.AddPlane(P({a / 2, b - in, c}), D({0, 1, 1}));
    side = &scene.AddLine(P({a, b / 2, c}), D({0, 1, 0}));
    ridge = &scene.AddLine(P({a / 2, b - in, c}), D({1, 0, 0}));
    scene.Dimension<YaxCSDistance>(0.807 * a, x0, x1);
    scene.Dimension<YaxCSAngle>(std::numbers::pi / 2, x1, z1);
    scene.Dimension<YaxCSAngle>(std::numbers::pi / 4, z1, bevel);
    for (int twice = 0; twice < 2; ++twice)
      for (auto [line, face] : {std::pair{side, x1}, {side, z1}, {ridge, z1}, {ridge, bevel}})
        scene.Constrain<YaxCSCoincidence>(line, face);
  }
};

TEST(SolverInvariance, ATieStatedTwiceDoesNotDecideWhichFaceMoves) {
  BevelledTop plain{Rigid{}};
  const Rigid place = [] {
    Rigid r = Turn({0, 0, 0}, V3{-0.4, 0.7, 0.2}.Unit(), 2.3);
    r.v[0] += 4127, r.v[1] -= 7093, r.v[2] += 2561;
    return r;
  }();
  BevelledTop turned{place};
  ASSERT_EQ(plain.scene.solver.Run(), 0);
  ASSERT_EQ(turned.scene.solver.Run(), 0);
  const auto samePlane = [&](const Plane& a, const Plane& b, const char* iName) {
    EXPECT_NEAR((place.Vector(a.direction.Unit()) - b.direction.Unit()).Norm(), 0.0, 1e-9) << iName;
    EXPECT_NEAR(OffsetOf(b.origin, b.direction, place.Point(a.origin)), 0.0, 1e-7) << iName;
  };
  samePlane(*plain.x0, *turned.x0, "X0");
  samePlane(*plain.x1, *turned.x1, "X1");
  samePlane(*plain.z1, *turned.z1, "Z1");
  samePlane(*plain.bevel, *turned.bevel, "bevel");
  EXPECT_NEAR(OffsetOf(plain.x1->origin, plain.x1->direction, plain.x0->origin), -0.807 * 288.207, 1e-9);
  EXPECT_EQ(plain.z1->calls.motions + plain.bevel->calls.motions, 0) << "nothing ties the top to the width";
}

TEST(SolverInvariance, TwoRunsAgreeBitForBit) {
  Bracket first{Rigid{}}, second{Rigid{}};
  ASSERT_EQ(first.scene.solver.Run(), second.scene.solver.Run());
  const auto a = first.Places(), b = second.Places();
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x);
    EXPECT_EQ(a[i].y, b[i].y);
    EXPECT_EQ(a[i].z, b[i].z);
  }
  EXPECT_EQ(first.fillet->size0, second.fillet->size0);
}

// Two planes with a conflict of distances, a redundant chain of three distances, and a point pair:
// the verdict of each constraint is its own, whatever the order of loading.
TEST(SolverInvariance, VerdictsDoNotFollowTheOrderOfAddition) {
  struct Item {
    int kind;  // which constraint
    double value;
  };
  const std::vector<Item> items = {{0, 100}, {0, 90}, {1, 10}, {2, 10}, {3, 20}};
  const auto statuses = [&](const std::vector<int>& iOrder) {
    Scene s;
    Plane& x0 = s.AddPlane({0, 0, 0}, {1, 0, 0});
    Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
    Plane& a = s.AddPlane({0, 0, 500}, {0, 0, 1});
    Plane& b = s.AddPlane({0, 0, 510}, {0, 0, 1});
    Plane& c = s.AddPlane({0, 0, 520}, {0, 0, 1});
    std::vector<YaxCSDistance*> made(items.size());
    for (int i : iOrder) {
      const Item& item = items[i];
      Plane* pair[4][2] = {{&x0, &x1}, {&a, &b}, {&b, &c}, {&a, &c}};
      made[i] = &s.Dimension<YaxCSDistance>(item.value, pair[item.kind][0], pair[item.kind][1]);
    }
    for (YaxCSDistance* d : made) d->SetUserObj(d);
    s.solver.Run();
    // Per constraint its status, its implication and the items it depends on; then the freedoms of
    // each plane.
    std::vector<int> result;
    for (YaxCSDistance* d : made) {
      result.push_back(s.solver.GetStatus(d));
      YaxListPtrYaxCSEntity dims, logical;
      result.push_back(s.solver.IsRedundant(d, dims, logical));
      std::vector<int> on;
      for (int k = 1; k <= dims.Size(); ++k)
        on.push_back(static_cast<int>(std::find(made.begin(), made.end(), dims[k]) - made.begin()));
      std::sort(on.begin(), on.end());
      result.push_back(-1);
      result.insert(result.end(), on.begin(), on.end());
    }
    for (Plane* plane : {&x0, &x1, &a, &b, &c}) {
      int t = 0, r = 0, sc = 0, status[6];
      double rows[6][7];
      result.push_back(s.solver.GetDegreesOfFreedom(plane, t, r, sc, status, rows));
      result.insert(result.end(), {t, r, sc});
    }
    return result;
  };
  const std::vector<int> forward = statuses({0, 1, 2, 3, 4});
  EXPECT_EQ(forward, statuses({4, 3, 2, 1, 0}));
  EXPECT_EQ(forward, statuses({2, 0, 4, 1, 3}));
  EXPECT_EQ(forward[0], 3) << "the first distance holds, over-defined with the broken one";
  EXPECT_EQ(forward[1], 3) << "in conflict with the broken one, which implies another value";
  EXPECT_EQ(forward[2], -1);
  EXPECT_EQ(forward[3], 1) << "and depends on";
  EXPECT_EQ(forward[4], 2) << "the broken distance";
  EXPECT_EQ(forward[5], 3) << "is in conflict too";
  EXPECT_EQ(forward[6], -1);
  EXPECT_EQ(forward[7], 0);
  EXPECT_EQ(forward[9], 2) << "the chain holds: each distance is wholly implied, not a conflict";
}

// The bracket at sizes from 0.1 to 100,000, plain and turned and shifted: every answer is the plain
// one's at unit size, scaled and placed.
class BracketAtSize : public testing::TestWithParam<double> {};

TEST_P(BracketAtSize, GivesTheScaledAnswer) {
  const double k = GetParam();
  Bracket unit{Rigid{}};
  ASSERT_EQ(unit.scene.solver.Run(), 0);
  for (const Rigid& turn : {Rigid{}, SkewTurn()}) {
    const Rigid place = AtSize(k, turn);
    Bracket scaled{place, k};
    ASSERT_EQ(scaled.scene.solver.Run(), 0) << k;
    const auto a = unit.Places(), b = scaled.Places();
    for (std::size_t i = 0; i < a.size(); i += 2) {
      const V3 direction = turn.Vector(a[i + 1].Unit());
      EXPECT_NEAR((direction - b[i + 1].Unit()).Norm(), 0.0, 1e-9) << k << " leaf " << i / 2;
      const V3 gap = place.Point(a[i]) - b[i];
      const double off = i == 6 || i == 8 ? gap.Cross(direction).Norm() : std::fabs(gap.Dot(direction));
      EXPECT_NEAR(off / k, 0.0, 1e-8) << k << " leaf " << i / 2;
    }
    EXPECT_NEAR(scaled.fillet->size0 / k, unit.fillet->size0, 1e-9) << k;
    // What stays at one size stays at every size: the same leaves are called back.
    const Plane* planes[] = {unit.top, unit.side, unit.back, scaled.top, scaled.side, scaled.back};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(planes[i + 3]->calls.Total(), planes[i]->calls.Total()) << k;
    EXPECT_EQ(scaled.edge->calls.Total(), unit.edge->calls.Total()) << k;
    EXPECT_EQ(scaled.fillet->calls.Total(), unit.fillet->calls.Total()) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(SolverInvariance, BracketAtSize, testing::Values(0.1, 1.0, 1000.0, 100000.0));

// Large changes keep every side and sense: a distance changed ten-fold up or down, and an angle by
// 170 degrees, in one run each.
TEST(SolverInvariance, ALargeChangeFlipsNothing) {
  for (const double to : {1000.0, 10.0}) {
    Scene s;
    Plane& x0 = s.AddPlane({0, 0, 0}, {1, 0, 0});
    Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
    s.solver.FixGeometryToggle(&x0);
    s.Dimension<YaxCSDistance>(to, &x0, &x1);
    ASSERT_EQ(s.solver.Run(), 0) << to;
    EXPECT_NEAR(x1.origin.x, to, 1e-9) << to;
    EXPECT_NEAR((x1.direction.Unit() - V3{1, 0, 0}).Norm(), 0.0, 1e-12) << to;
  }
  // A face turns 170 degrees about its edge on a fixed face: its normal is the old one turned so.
  Scene s;
  Plane& z1 = s.AddPlane({0, 0, 40}, {0, 0, 1});
  Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
  Line& h = s.AddLine({100, 0, 40}, {0, 1, 0});
  s.solver.FixGeometryToggle(&z1);
  s.solver.FixGeometryToggle(&h);
  s.Constrain<YaxCSCoincidence>(&h, &x1);
  const double start = std::numbers::pi / 2, turn = 170.0 * std::numbers::pi / 180.0;
  s.Dimension<YaxCSAngle>(start + turn, &z1, &x1, &h);
  ASSERT_EQ(s.solver.Run(), 0);
  const V3 expected = Turn({100, 0, 40}, {0, 1, 0}, turn).Vector({1, 0, 0});
  EXPECT_NEAR((x1.direction.Unit() - expected).Norm(), 0.0, 1e-9);
  EXPECT_NEAR((x1.origin - V3{100, 0, 40}).Dot(x1.direction.Unit()), 0.0, 1e-9) << "it still holds the edge";
}

}  // namespace
