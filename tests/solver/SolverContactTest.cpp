// A point or line lying on two surfaces that touch keeps them touching: it lies on their contact,
// whether or not a tangency says so. The two coincidences alone would let the surfaces cut through
// each other when one of them grows.
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "SolverScene.h"

using namespace solvertest;

namespace {

constexpr double kHolds = 1e-9;
// Where two surfaces touch, a residual e lets a line on both slide sqrt(2 r e) across the contact.
constexpr double kAcrossContact = 1e-6;

// Two round surfaces touching at (5, 0, 0): A of radius 5 about the origin, fixed; B of radius 3
// about (8, 0, 0). A point, or a line along z, lies on both, and B grows to 4. Touching outside, the
// centres, or axes, end 5 + 4 apart, with the contact where it was.
struct Grown {
  V3 b, onBoth;
};

template <class Round, class OnBoth>
Grown GrowTheSecond(bool iTangency) {
  Scene s;
  auto add = [&](V3 iAt, double iRadius) -> Round& {
    if constexpr (std::is_same_v<Round, Sphere>)
      return s.AddSphere(iAt, iRadius);
    else
      return s.AddCylinder(iAt, {0, 0, 1}, iRadius);
  };
  Round& a = add({0, 0, 0}, 5);
  Round& b = add({8, 0, 0}, 3);
  OnBoth* onBoth = nullptr;
  if constexpr (std::is_same_v<OnBoth, Point>)
    onBoth = &s.AddPoint({5, 0, 0});
  else
    onBoth = &s.AddLine({5, 0, 0}, {0, 0, 1});
  s.solver.FixGeometryToggle(&a);
  s.Constrain<YaxCSCoincidence>(onBoth, &a);
  s.Constrain<YaxCSCoincidence>(onBoth, &b);
  if (iTangency) s.Constrain<YaxCSTangency>(&a, &b);
  s.Dimension<YaxCSRadius>(4, &b);
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(b.size0, 4, kHolds);
  EXPECT_NEAR((b.direction.Unit() - V3{0, 0, 1}).Norm(), 0, kHolds);
  return {b.origin, onBoth->origin};
}

TEST(SolverContact, APointOnTwoTouchingSpheresKeepsThemTouching) {
  for (const bool tangency : {false, true}) {
    const Grown grown = GrowTheSecond<Sphere, Point>(tangency);
    EXPECT_NEAR((grown.b - V3{9, 0, 0}).Norm(), 0, kHolds) << tangency;
    EXPECT_NEAR((grown.onBoth - V3{5, 0, 0}).Norm(), 0, kHolds) << tangency;
  }
}

TEST(SolverContact, ALineOnTwoTouchingCylindersKeepsThemTouching) {
  const auto acrossZ = [](const V3& iGap) { return std::hypot(iGap.x, iGap.y); };
  for (const bool tangency : {false, true}) {
    const Grown grown = GrowTheSecond<Cylinder, Line>(tangency);
    EXPECT_NEAR(acrossZ(grown.b - V3{9, 0, 0}), 0, kHolds) << tangency;
    EXPECT_NEAR(acrossZ(grown.onBoth - V3{5, 0, 0}), 0, kHolds) << tangency;
  }
}

// A filleted top with no tangency given: each edge lies on the fillet and on its face. Dragging the
// top lifts the fillet and both edges with it, as when the tangencies are stated.
TEST(SolverContact, AFilletFollowsItsEdgesWithoutATangency) {
  Scene s;
  Plane& z1 = s.AddPlane({0, 0, 40}, {0, 0, 1});
  Cylinder& fillet = s.AddCylinder({90, 0, 30}, {0, 1, 0}, 10);
  Line& top = s.AddLine({90, 0, 40}, {0, 1, 0});
  Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
  Line& side = s.AddLine({100, 0, 30}, {0, 1, 0});
  s.Constrain<YaxCSCoincidence>(&top, &fillet);
  s.Constrain<YaxCSCoincidence>(&top, &z1);
  s.Constrain<YaxCSCoincidence>(&side, &fillet);
  s.Constrain<YaxCSCoincidence>(&side, &x1);
  s.Move(z1, Translation(0, 0, 5));
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(s.solver.GetMoveStatus(&z1), 1);
  EXPECT_NEAR(z1.origin.z, 45, kHolds);
  EXPECT_NEAR(fillet.size0, 10, kHolds);
  EXPECT_NEAR((fillet.origin - V3{90, 0, 35}).Cross(V3{0, 1, 0}).Norm(), 0, kHolds);
  EXPECT_NEAR((top.origin - V3{90, 0, 45}).Cross(V3{0, 1, 0}).Norm(), 0, kAcrossContact);
  EXPECT_NEAR((side.origin - V3{100, 0, 35}).Cross(V3{0, 1, 0}).Norm(), 0, kAcrossContact);
  EXPECT_EQ(x1.calls.Total(), 0) << "the side face stays";
}

}  // namespace
