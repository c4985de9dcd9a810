// Linear and circular patterns through YaxConstraintSolver: a step translates or turns an instance's locus,
// so a line or a cylinder may slide along itself (and, in a linear pattern, a plane within itself) to
// follow a turned axis, wherever its origin was given on it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <tuple>

#include "SolverScene.h"

using namespace solvertest;

namespace {

constexpr double kClose = 1e-6;
constexpr double kTurn = 10 * std::numbers::pi / 180;

enum class Instance { Point, Line, Cylinder, Plane };

struct TurnCase {
  const char* name;
  Instance kind;
  V3 direction;     // of both instances
  V3 secondOrigin;  // the second instance; the first is at the world origin
  V3 turnAxis;      // the pattern's axis, along x through the origin, is asked to turn about it
};

void PrintTo(const TurnCase& iCase, std::ostream* oStream) { *oStream << iCase.name; }

class TurnedAxis : public testing::TestWithParam<TurnCase> {};

// Two instances one free step of 20 apart along the axis. The axis is asked to turn by 10 degrees: it
// does, the first instance stays, and the second lies one step further along the new axis, its locus
// translated and its direction kept.
TEST_P(TurnedAxis, IsReachedAndTheInstancesFollow) {
  const TurnCase& c = GetParam();
  Scene s;
  Line& axis = s.AddLine({0, 0, 0}, {1, 0, 0});
  YaxCSGeometryLeaf* leaves[2];
  V3* origins[2];
  V3* directions[2] = {nullptr, nullptr};
  Calls* calls[2];
  for (int i = 0; i < 2; ++i) {
    const V3 o = i == 0 ? V3{} : c.secondOrigin;
    switch (c.kind) {
      case Instance::Point: {
        Point& p = s.AddPoint(o);
        leaves[i] = &p, origins[i] = &p.origin, calls[i] = &p.calls;
        break;
      }
      case Instance::Line: {
        Line& l = s.AddLine(o, c.direction);
        leaves[i] = &l, origins[i] = &l.origin, directions[i] = &l.direction, calls[i] = &l.calls;
        break;
      }
      case Instance::Cylinder: {
        Cylinder& h = s.AddCylinder(o, c.direction, 3);
        leaves[i] = &h, origins[i] = &h.origin, directions[i] = &h.direction, calls[i] = &h.calls;
        break;
      }
      case Instance::Plane: {
        Plane& p = s.AddPlane(o, c.direction);
        leaves[i] = &p, origins[i] = &p.origin, directions[i] = &p.direction, calls[i] = &p.calls;
        break;
      }
    }
  }
  YaxCSVariable& step = s.AddVariable(20);
  auto& pattern = s.Own(std::make_unique<YaxCSLinearPattern>());
  YaxCSVariable* steps[] = {&step};
  pattern.SetGeometries(&axis, 2, leaves, steps, nullptr);
  ASSERT_EQ(s.solver.AddPattern(&pattern), 0);

  // Unasked, nothing moves, also where an origin lies elsewhere on its line.
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(axis.calls.Total() + calls[0]->Total() + calls[1]->Total(), 0);
  EXPECT_NEAR(step.GetValue(), 20, kClose);

  const Rigid turn = Turn({0, 0, 0}, c.turnAxis, kTurn);
  ASSERT_EQ(s.Move(axis, turn), 0);
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(s.solver.GetMoveStatus(&axis), 1);
  const V3 along = turn.Vector({1, 0, 0});
  EXPECT_NEAR((axis.direction - along).Norm(), 0.0, kClose);
  EXPECT_NEAR(step.GetValue(), 20, kClose);
  EXPECT_NEAR(origins[0]->Norm(), 0.0, kClose) << "the first instance stays";
  // The second instance's origin, less the first's moved one step along the new axis, lies on the
  // instance itself (nowhere else for a point).
  const V3 offset = *origins[1] - (*origins[0] + along * 20);
  if (!directions[1]) {
    EXPECT_NEAR(offset.Norm(), 0.0, kClose);
    return;
  }
  EXPECT_NEAR((directions[1]->Unit() - c.direction).Norm(), 0.0, kClose);
  if (c.kind == Instance::Plane) {
    EXPECT_NEAR(offset.Dot(*directions[1]), 0.0, kClose);
  } else {
    EXPECT_NEAR(offset.Cross(*directions[1]).Norm(), 0.0, kClose);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SolverPatterns, TurnedAxis,
    testing::Values(
        TurnCase{"lines turned about z", Instance::Line, {0, 1, 0}, {20, 0, 0}, {0, 0, 1}},
        TurnCase{"lines turned about y", Instance::Line, {0, 1, 0}, {20, 0, 0}, {0, 1, 0}},
        TurnCase{"cylinders turned about z", Instance::Cylinder, {0, 1, 0}, {20, 0, 0}, {0, 0, 1}},
        TurnCase{"lines given apart along themselves", Instance::Line, {0, 1, 0}, {20, 7, 0}, {0, 0, 1}},
        TurnCase{"planes across the axis", Instance::Plane, {1, 0, 0}, {20, 0, 0}, {0, 0, 1}},
        TurnCase{"planes given apart within themselves", Instance::Plane, {1, 0, 0}, {20, 5, -3}, {0, 0, 1}},
        TurnCase{"points turned about z", Instance::Point, {0, 0, 1}, {20, 0, 0}, {0, 0, 1}}),
    [](const testing::TestParamInfo<TurnCase>& i) { return CaseName(i.param.name); });

// A circular pattern of two lines parallel to its axis z, a quarter turn apart at radius 40, the second
// origin possibly higher along its line. The axis is asked to tilt by 10 degrees about x: it does, the
// first line stays, and the second is the first turned a quarter about the new axis.
struct CircularCase {
  const char* name;
  V3 secondOrigin;
};

void PrintTo(const CircularCase& iCase, std::ostream* oStream) { *oStream << iCase.name; }

class TiltedCircularAxis : public testing::TestWithParam<CircularCase> {};

TEST_P(TiltedCircularAxis, IsReachedAndTheInstancesFollow) {
  const CircularCase& c = GetParam();
  Scene s;
  Line& axis = s.AddLine({0, 0, 0}, {0, 0, 1});
  Line& first = s.AddLine({40, 0, 0}, {0, 0, 1});
  Line& second = s.AddLine(c.secondOrigin, {0, 0, 1});
  YaxCSGeometryLeaf* leaves[] = {&first, &second};
  YaxCSVariable& step = s.AddVariable(std::numbers::pi / 2);
  auto& pattern = s.Own(std::make_unique<YaxCSCircularPattern>());
  YaxCSVariable* steps[] = {&step};
  pattern.SetGeometries(&axis, 2, leaves, steps, nullptr);
  ASSERT_EQ(s.solver.AddPattern(&pattern), 0);
  const V3 start = first.origin, startDirection = first.direction;

  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(axis.calls.Total(), 0);
  EXPECT_EQ(second.calls.Total(), 0);

  const Rigid tilt = Turn({0, 0, 0}, {1, 0, 0}, kTurn);
  ASSERT_EQ(s.Move(axis, tilt), 0);
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(s.solver.GetMoveStatus(&axis), 1);
  EXPECT_NEAR((axis.direction - tilt.Vector({0, 0, 1})).Norm(), 0.0, kClose);
  EXPECT_NEAR(step.GetValue(), std::numbers::pi / 2, kClose);
  EXPECT_NEAR((first.origin - start).Norm(), 0.0, kClose) << "the first instance stays";
  const Rigid quarter = Turn({0, 0, 0}, axis.direction, std::numbers::pi / 2);
  const V3 turned = quarter.Vector(startDirection);
  EXPECT_NEAR((second.direction.Unit() - turned).Norm(), 0.0, kClose);
  EXPECT_NEAR((second.origin - quarter.Point(start)).Cross(turned).Norm(), 0.0, kClose);
}

INSTANTIATE_TEST_SUITE_P(SolverPatterns, TiltedCircularAxis,
                         testing::Values(CircularCase{"lines", {0, 40, 0}},
                                         CircularCase{"lines given apart along themselves", {0, 40, 5}}),
                         [](const testing::TestParamInfo<CircularCase>& i) {
                           return CaseName(i.param.name);
                         });

// Six instances on radius 40 about z, one free spacing of 30 degrees apart, the first held; radial
// planes through z have their origins given apart within themselves. The second is dragged 10 degrees
// further about z: the axis stays where it is, and the spacing opens to 40 degrees, every instance on
// the same circle about it (each plane through the axis at its turn). The same turned, shifted and
// scaled by 0.1, 1000 and 100,000, judged in the model's own frame and units.
struct DraggedCase {
  const char* name;
  Instance kind;
};

void PrintTo(const DraggedCase& iCase, std::ostream* oStream) { *oStream << iCase.name; }

class DraggedCircularInstance : public testing::TestWithParam<std::tuple<DraggedCase, double>> {};

TEST_P(DraggedCircularInstance, OpensTheSpacingAboutTheHeldAxis) {
  const auto& [c, k] = GetParam();
  constexpr double kStep = std::numbers::pi / 6, kDrag = std::numbers::pi / 18, kRadius = 40;
  const Rigid turn = k == 1.0 ? Rigid{} : SkewTurn();
  const Rigid place = k == 1.0 ? Rigid{} : AtSize(k, turn);
  const auto P = [&](V3 p) { return place.Point(p); };
  const auto D = [&](V3 d) { return turn.Vector(d); };
  Scene s;
  Line& axis = s.AddLine(P({0, 0, 0}), D({0, 0, 1}));
  YaxCSGeometryLeaf* leaves[6];
  V3* origins[6];
  V3* normals[6] = {};
  for (int i = 0; i < 6; ++i) {
    const V3 at{kRadius * std::cos(kStep * i), kRadius * std::sin(kStep * i), 0};
    if (c.kind == Instance::Point) {
      Point& p = s.AddPoint(P(at));
      leaves[i] = &p, origins[i] = &p.origin;
    } else if (c.kind == Instance::Plane) {
      Plane& p = s.AddPlane(P(at * (1 + 0.1 * i) + V3{0, 0, 1.0 * i}),
                            D({-std::sin(kStep * i), std::cos(kStep * i), 0}));
      leaves[i] = &p, origins[i] = &p.origin, normals[i] = &p.direction;
    } else {
      Cylinder& h = s.AddCylinder(P(at), D({0, 0, 1}), 3 * k);
      leaves[i] = &h, origins[i] = &h.origin;
    }
  }
  YaxCSVariable& spacing = s.AddVariable(kStep);
  YaxCSVariable* steps[] = {&spacing, &spacing, &spacing, &spacing, &spacing};
  auto& pattern = s.Own(std::make_unique<YaxCSCircularPattern>());
  pattern.SetGeometries(&axis, 6, leaves, steps, nullptr);
  ASSERT_EQ(s.solver.AddPattern(&pattern), 0);
  s.solver.FixGeometryToggle(leaves[0]);

  const V3 centre = P({0, 0, 0}), z = D({0, 0, 1});
  ASSERT_EQ(s.Move(*leaves[1], Turn(centre, z, kDrag)), 0);
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR((axis.origin - centre).Cross(axis.direction.Unit()).Norm() / k, 0.0, kClose)
      << "the axis stays";
  EXPECT_NEAR(axis.direction.Unit().Cross(z).Norm(), 0.0, kClose);
  EXPECT_NEAR(spacing.GetValue(), kStep + kDrag, kClose);
  for (int i = 0; i < 6; ++i) {
    const double a = (kStep + kDrag) * i;
    if (normals[i]) {
      const V3 normal = D({-std::sin(a), std::cos(a), 0});
      EXPECT_NEAR((normals[i]->Unit() - normal).Norm(), 0.0, kClose) << "plane " << i;
      EXPECT_NEAR((*origins[i] - centre).Dot(normal) / k, 0.0, kClose) << "plane " << i;
      continue;
    }
    // A locus may slide along the axis.
    const V3 gap = *origins[i] - P({kRadius * std::cos(a), kRadius * std::sin(a), 0});
    EXPECT_NEAR((gap - z * gap.Dot(z)).Norm() / k, 0.0, kClose) << "instance " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SolverPatterns, DraggedCircularInstance,
    testing::Combine(testing::Values(DraggedCase{"points", Instance::Point},
                                     DraggedCase{"cylinders", Instance::Cylinder},
                                     DraggedCase{"planes given apart within themselves", Instance::Plane}),
                     testing::Values(1.0, 0.1, 1000.0, 100000.0)),
    [](const testing::TestParamInfo<std::tuple<DraggedCase, double>>& i) {
      return CaseName(std::get<0>(i.param).name) + "_at_" + SizeName(std::get<1>(i.param));
    });

}  // namespace
