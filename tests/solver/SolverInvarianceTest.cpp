// Answers that must not depend on where the problem lies, on the order in which it was loaded, or
// on the run: the same model turned and shifted gives the turned and shifted answer, verdicts do not
// follow the order of addition, and two runs agree bit for bit.
#include <gtest/gtest.h>

#include <numbers>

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

  explicit Bracket(const Rigid& iPlace) {
    const auto P = [&](V3 p) { return iPlace.Point(p); };
    const auto D = [&](V3 d) { return iPlace.Vector(d); };
    top = &scene.AddPlane(P({0, 0, 40}), D({0, 0, 1}));
    side = &scene.AddPlane(P({100, 0, 0}), D({1, 0, 0}));
    back = &scene.AddPlane(P({0, 0, 0}), D({-1, 0, 0}));
    fillet = &scene.AddCylinder(P({90, 0, 30}), D({0, 1, 0}), 10);
    edge = &scene.AddLine(P({100, 0, 40}), D({0, 1, 0}));
    scene.Constrain<YaxCSTangency>(fillet, top);
    scene.Constrain<YaxCSTangency>(fillet, side);
    scene.Constrain<YaxCSCoincidence>(edge, top);
    scene.Constrain<YaxCSCoincidence>(edge, side);
    scene.Dimension<YaxCSDistance>(100, side, back);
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
    s.solver.Run();
    std::vector<int> result;
    for (YaxCSDistance* d : made) result.push_back(s.solver.GetStatus(d));
    return result;
  };
  const std::vector<int> forward = statuses({0, 1, 2, 3, 4});
  EXPECT_EQ(forward, statuses({4, 3, 2, 1, 0}));
  EXPECT_EQ(forward, statuses({2, 0, 4, 1, 3}));
  EXPECT_EQ(forward[0], 3);
  EXPECT_EQ(forward[1], 2);
}

}  // namespace
