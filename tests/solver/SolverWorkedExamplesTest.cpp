// The edits that the library makes, each as the inputs it hands the solver and the callbacks it
// expects. X0, X1 and Z1 are the planes x = 0, x = 100 and z = 40 with a box's outward normals;
// lines run along +y and are given by (x, z).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "SolverScene.h"

using namespace solvertest;

namespace {

constexpr double kDegree = std::numbers::pi / 180;
// Tolerance for motions and directions, which are compared in model units. Variable values and the
// fillet radius are held to a tighter 1e-9.
constexpr double kClose = 1e-6;

const V3 kY{0, 1, 0};

// Every accessor call adds a new geometry to the scene, so an example calls X0, X1 or Z1 once and
// keeps the reference. The order of these calls is the order of adding, and with nothing held it
// decides which plane stays: see the two "none held" distance examples.
struct Box {
  Scene scene;
  Plane* x0 = nullptr;
  Plane* x1 = nullptr;
  Plane* z1 = nullptr;
  Plane& X0() { return *(x0 = &scene.AddPlane({0, 0, 0}, {-1, 0, 0})); }
  Plane& X1() { return *(x1 = &scene.AddPlane({100, 0, 0}, {1, 0, 0})); }
  Plane& Z1() { return *(z1 = &scene.AddPlane({0, 0, 40}, {0, 0, 1})); }
  Line& LineAt(double x, double z) { return scene.AddLine({x, 0, z}, kY); }
};

// One call of exactly this motion, compared on a few points.
void ExpectMotion(const Calls& iCalls, const Rigid& iExpected, const char* iWhat) {
  // The count must be exactly one, so a result delivered as two partial motions fails even when
  // they add up to the expected one.
  EXPECT_EQ(iCalls.motions, 1) << iWhat;
  // Three points off a common line pin down a rigid motion, so agreement here means agreement
  // everywhere. A turn about the wrong axis shows up even if it carries the geometry to the same
  // place.
  for (const V3 p : {V3{0, 0, 0}, V3{100, 0, 40}, V3{3, -7, 11}}) {
    const V3 got = iCalls.last.Point(p), want = iExpected.Point(p);
    EXPECT_NEAR((got - want).Norm(), 0.0, kClose) << iWhat;
  }
}

// Stillness means no callback at all; being told of a motion that changes nothing would fail too.
void ExpectStill(const Calls& iCalls, const char* iWhat) { EXPECT_EQ(iCalls.Total(), 0) << iWhat; }

// Cylinders H1, H0, H2, H3 along z at x = 10 + 20 i (added in that order), and a free line along x:
// a pattern whose three steps are one free spacing of 20.
struct Holes {
  Scene scene;
  Cylinder* holes[4];
  YaxCSVariable* spacing;
  Holes() {
    // The index follows the place along x, not the order of adding: holes[0] is at 10 and holes[1]
    // at 30, though holes[1] is added first. An example can thus tell pattern order from adding
    // order.
    for (int i : {1, 0, 2, 3}) holes[i] = &scene.AddCylinder({10.0 + 20 * i, 0, 0}, {0, 0, 1}, 3);
    Line& line = scene.AddLine({0, 0, 0}, {1, 0, 0});
    spacing = &scene.AddVariable(20);
    auto& pattern = scene.Own(std::make_unique<YaxCSLinearPattern>());
    YaxCSGeometryLeaf* leaves[] = {holes[0], holes[1], holes[2], holes[3]};
    // The same variable stands for all three steps, so the gaps can change only together. With H0
    // at 10 and a spacing of 30, the holes lie at 10, 40, 70 and 100.
    YaxCSVariable* steps[] = {spacing, spacing, spacing};
    pattern.SetGeometries(&line, 4, leaves, steps, nullptr);
    scene.lastCode = scene.solver.AddPattern(&pattern);
  }
};

// Cylinders on radius 40 about z at 0, 30, 60 and 90 degrees, and radial planes through z with the
// same turns: two circular patterns about a free line along z, each step one free spacing of 30
// degrees, the first instance of each held.
struct TurnedHoles {
  static constexpr double kStep = std::numbers::pi / 6;
  Scene scene;
  Cylinder* holes[4];
  Plane* planes[4];
  YaxCSVariable* spacing;
  TurnedHoles() {
    for (int i = 0; i < 4; ++i) {
      const double a = kStep * i;
      holes[i] = &scene.AddCylinder({40 * std::cos(a), 40 * std::sin(a), 0}, {0, 0, 1}, 3);
      // The normal is square to the radius at angle a, so plane i contains both the z axis and the
      // axis of hole i. At i = 0 it is +y, at i = 3 it is -x.
      planes[i] = &scene.AddPlane({0, 0, 0}, {-std::sin(a), std::cos(a), 0});
    }
    Line& line = scene.AddLine({0, 0, 0}, {0, 0, 1});
    spacing = &scene.AddVariable(kStep);
    YaxCSVariable* steps[] = {spacing, spacing, spacing};
    // Both patterns share the line and the spacing variable, so turning a hole must also turn the
    // planes, although no constraint joins the two directly.
    for (auto leaves : {std::array<YaxCSGeometryLeaf*, 4>{holes[0], holes[1], holes[2], holes[3]},
                        std::array<YaxCSGeometryLeaf*, 4>{planes[0], planes[1], planes[2], planes[3]}}) {
      auto& pattern = scene.Own(std::make_unique<YaxCSCircularPattern>());
      pattern.SetGeometries(&line, 4, leaves.data(), steps, nullptr);
      // The codes are added up, so a zero from the second pattern cannot overwrite a failure of
      // the first.
      scene.lastCode += scene.solver.AddPattern(&pattern);
    }
    // With both first instances held, the patterns cannot turn as a whole, and a drag of a later
    // hole has to go into the spacing.
    scene.solver.FixGeometryToggle(holes[0]);
    scene.solver.FixGeometryToggle(planes[0]);
  }
};

struct Example {
  const char* name;
  // The scene is built inside the call, so listing the examples solves nothing and no state passes
  // from one example to another.
  std::function<void()> run;
};

std::vector<Example> Examples() {
  return {
      {"drag a face",
       [] {
         Box b;
         Plane& x1 = b.X1();
         Plane& x0 = b.X0();
         b.scene.Dimension<YaxCSDistance>(100, &x1, &x0);
         b.scene.Move(x1, Translation(15, 0, 0));
         EXPECT_EQ(b.scene.solver.Run(), 0);
         ExpectMotion(x1.calls, Translation(15, 0, 0), "X1");
         // Nothing is fixed, so the distance of 100 is kept by carrying X0 along by the full 15.
         ExpectMotion(x0.calls, Translation(15, 0, 0), "X0");
         EXPECT_EQ(b.scene.solver.GetMoveStatus(&x1), 1);
       }},
      {"drag a face, the other frozen",
       [] {
         Box b;
         Plane& x1 = b.X1();
         Plane& x0 = b.X0();
         b.scene.Dimension<YaxCSDistance>(100, &x1, &x0);
         b.scene.solver.FixGeometryToggle(&x0);
         b.scene.Move(x1, Translation(15, 0, 0));
         // Run still answers 0: a drag is a wish, and failing to meet it is no conflict. The
         // distance and the fixed X0 leave X1 nowhere to go, which the move status reports as 3.
         EXPECT_EQ(b.scene.solver.Run(), 0);
         ExpectStill(x1.calls, "X1");
         ExpectStill(x0.calls, "X0");
         EXPECT_EQ(b.scene.solver.GetMoveStatus(&x1), 3);
       }},
      {"drag a face, the other softly frozen",
       [] {
         Box b;
         Plane& x1 = b.X1();
         Plane& x0 = b.X0();
         b.scene.Dimension<YaxCSDistance>(100, &x1, &x0);
         // Unlike the toggle, a stiffness gives way: X0 follows the drag by the full 15, just as
         // if it were free.
         b.scene.solver.SetFixationStiffness(&x0, 2.0);
         b.scene.Move(x1, Translation(15, 0, 0));
         EXPECT_EQ(b.scene.solver.Run(), 0);
         ExpectMotion(x1.calls, Translation(15, 0, 0), "X1");
         ExpectMotion(x0.calls, Translation(15, 0, 0), "X0");
       }},
      {"drag a filleted top",
       [] {
         Box b;
         Plane& z1 = b.Z1();
         // The axis at (90, 30) with radius 10 touches z = 40 along the line (90, 40) and x = 100
         // along (100, 30), so all six constraints hold before the drag.
         Cylinder& f = b.scene.AddCylinder({90, 0, 30}, kY, 10);
         Line& top = b.LineAt(90, 40);
         Plane& x1 = b.X1();
         Line& side = b.LineAt(100, 30);
         b.scene.Constrain<YaxCSTangency>(&f, &z1);
         b.scene.Constrain<YaxCSTangency>(&f, &x1);
         b.scene.Constrain<YaxCSCoincidence>(&top, &f);
         b.scene.Constrain<YaxCSCoincidence>(&top, &z1);
         b.scene.Constrain<YaxCSCoincidence>(&side, &f);
         b.scene.Constrain<YaxCSCoincidence>(&side, &x1);
         // Raising Z1 by 5 takes the fillet's axis to (90, 35). That path runs parallel to X1, so
         // the tangency there still holds and X1 need not move.
         b.scene.Move(z1, Translation(0, 0, 5));
         EXPECT_EQ(b.scene.solver.Run(), 0);
         for (const auto& [calls, what] : {std::pair{&z1.calls, "Z1"},
                                           {&f.calls, "F"},
                                           {&top.calls, "top line"},
                                           {&side.calls, "side line"}})
           ExpectMotion(*calls, Translation(0, 0, 5), what);
         // The fillet must follow by moving, not by growing to reach the raised top.
         EXPECT_NEAR(f.size0, 10.0, 1e-9);
         ExpectStill(x1.calls, "X1");
       }},
      {"change an angle",
       [] {
         Box b;
         Plane& z1 = b.Z1();
         Plane& x1 = b.X1();
         Line& h = b.LineAt(100, 40);
         b.scene.Constrain<YaxCSCoincidence>(&h, &z1);
         b.scene.Constrain<YaxCSCoincidence>(&h, &x1);
         // The normals start at 90 degrees, so 120 asks for a turn of 30. The line lies in both
         // planes, which makes it the hinge. Z1 was added before X1 and is the one that stays.
         b.scene.Dimension<YaxCSAngle>(120 * kDegree, &z1, &x1, &h);
         EXPECT_EQ(b.scene.solver.Run(), 0);
         ExpectMotion(x1.calls, Turn({100, 0, 40}, kY, 30 * kDegree), "X1");
         // Turning (1, 0, 0) by 30 degrees about +y gives (cos 30, 0, -sin 30). Its dot product
         // with Z1's normal is -0.5, the cosine of 120 degrees.
         EXPECT_NEAR((x1.direction - V3{0.866025403784, 0, -0.5}).Norm(), 0.0, kClose);
         ExpectStill(z1.calls, "Z1");
         ExpectStill(h.calls, "H");
       }},
      {"change an angle by dragging it",
       [] {
         Box b;
         Plane& z1 = b.Z1();
         Plane& x1 = b.X1();
         Line& h = b.LineAt(100, 40);
         b.scene.Constrain<YaxCSCoincidence>(&h, &z1);
         b.scene.Constrain<YaxCSCoincidence>(&h, &x1);
         auto& angle = b.scene.Dimension<YaxCSAngle>(90 * kDegree, &z1, &x1, &h);
         YaxCSVariable& variable = b.scene.AddVariable(90 * kDegree);
         // Bound to a free variable, the angle is no longer a fixed demand of 90 degrees, so the
         // target below can pull it to 120.
         b.scene.solver.SetConstraintVariable(&angle, &variable);
         b.scene.solver.FixGeometryToggle(&z1);
         // The soft hold is enough here, because X1 can reach the target by turning about the line
         // without moving it.
         b.scene.solver.SetFixationStiffness(&h, 2.0);
         YaxCSVariable* variables[] = {&variable};
         const double targets[] = {120 * kDegree};
         b.scene.solver.SetTargetValues(1, variables, targets);
         EXPECT_EQ(b.scene.solver.Run(), 0);
         ExpectMotion(x1.calls, Turn({100, 0, 40}, kY, 30 * kDegree), "X1");
         EXPECT_NEAR(variable.GetValue(), 120 * kDegree, 1e-9);
         ExpectStill(z1.calls, "Z1");
         ExpectStill(h.calls, "H");
       }},
      {"turn a face about an edge",
       [] {
         Box b;
         Plane& x1 = b.X1();
         Line& a = b.LineAt(100, 0);
         RigidSet& set = b.scene.AddSet();
         b.scene.solver.MoveGeometryToRigidSet(&x1, &set);
         b.scene.solver.MoveGeometryToRigidSet(&a, &set);
         // The turn is about this very line and maps it onto itself, so fixing the line does not
         // block the drag. It still receives the turn as its callback, as a member of the set that
         // moves.
         b.scene.solver.FixGeometryToggle(&a);
         const Rigid turn = Turn({100, 0, 0}, kY, 10 * kDegree);
         b.scene.Move(x1, turn);
         EXPECT_EQ(b.scene.solver.Run(), 0);
         ExpectMotion(x1.calls, turn, "X1");
         ExpectMotion(a.calls, turn, "A");
         EXPECT_EQ(set.calls.motions, 1);
         const Rigid placed = PlacementOf(set);
         EXPECT_NEAR((placed.Point({7, 8, 9}) - turn.Point({7, 8, 9})).Norm(), 0.0, kClose);
       }},
      {"turn a face about an edge, with a distance",
       [] {
         Box b;
         Plane& x1 = b.X1();
         Line& a = b.LineAt(100, 0);
         RigidSet& set = b.scene.AddSet();
         b.scene.solver.MoveGeometryToRigidSet(&x1, &set);
         b.scene.solver.MoveGeometryToRigidSet(&a, &set);
         b.scene.solver.FixGeometryToggle(&a);
         Plane& x0 = b.X0();
         b.scene.Dimension<YaxCSDistance>(100, &x1, &x0);
         const Rigid turn = Turn({100, 0, 0}, kY, 10 * kDegree);
         b.scene.Move(x1, turn);
         EXPECT_EQ(b.scene.solver.Run(), 0);
         ExpectMotion(x1.calls, turn, "X1");
         ExpectMotion(a.calls, turn, "A");
         EXPECT_EQ(set.calls.motions, 1);
         // X0 is outside the set, yet the distance keeps it parallel to X1, so it has to turn as
         // well. Flipped, its normal equals X1's turned one, (cos 10, 0, -sin 10).
         const V3 n = x0.direction.Unit() * -1.0;  // outward normal -x, turned
         EXPECT_NEAR((n - V3{0.984808, 0, -0.173648}).Norm(), 0.0, 1e-6);
         // X1 still passes through (100, 0, 0), which lies at 98.480775 along n; 100 less gives
         // -1.519225. The plane is checked rather than its motion, since sliding within itself
         // would leave it the same plane.
         EXPECT_NEAR(n.Dot(x0.origin), -1.519225, 1e-6);
         EXPECT_EQ(x0.calls.motions, 1);
       }},
      {"update a distance, first support held",
       [] {
         Box b;
         Plane& x0 = b.X0();
         Plane& x1 = b.X1();
         b.scene.solver.FixGeometryToggle(&x0);
         b.scene.Dimension<YaxCSDistance>(120, &x0, &x1);
         EXPECT_EQ(b.scene.solver.Run(), 0);
         ExpectMotion(x1.calls, Translation(20, 0, 0), "X1");
         ExpectStill(x0.calls, "X0");
       }},
      {"update a distance, none held",
       [] {
         Box b;
         Plane& x0 = b.X0();
         Plane& x1 = b.X1();
         b.scene.Dimension<YaxCSDistance>(120, &x0, &x1);
         EXPECT_EQ(b.scene.solver.Run(), 0);
         ExpectMotion(x1.calls, Translation(20, 0, 0), "X1");
         ExpectStill(x0.calls, "X0");
       }},
      {"update a distance, none held, added the other way",
       [] {
         Box b;
         Plane& x1 = b.X1();
         Plane& x0 = b.X0();
         // The supports are passed in the same order as in the example before, and only the order
         // of adding differs. X1, added first, now stays, so it is not the argument order that
         // decides.
         b.scene.Dimension<YaxCSDistance>(120, &x0, &x1);
         EXPECT_EQ(b.scene.solver.Run(), 0);
         ExpectMotion(x0.calls, Translation(-20, 0, 0), "X0");
         ExpectStill(x1.calls, "X1");
       }},
      {"drag one hole of a pattern",
       [] {
         Holes h;
         Scene& s = h.scene;
         Cylinder* const* holes = h.holes;
         YaxCSVariable& spacing = *h.spacing;
         s.Move(*holes[1], Translation(10, 0, 0));
         EXPECT_EQ(s.solver.Run(), 0);
         // With no hole held, the pattern shifts as a whole and the spacing keeps its 20, though
         // widening it could also have met the drag.
         for (Cylinder* hole : h.holes) ExpectMotion(hole->calls, Translation(10, 0, 0), "hole");
         EXPECT_NEAR(spacing.GetValue(), 20, 1e-9);
       }},
      {"drag one hole of a pattern, the first held",
       [] {
         Holes h;
         Scene& s = h.scene;
         Cylinder* const* holes = h.holes;
         YaxCSVariable& spacing = *h.spacing;
         s.solver.FixGeometryToggle(holes[0]);
         s.Move(*holes[1], Translation(10, 0, 0));
         EXPECT_EQ(s.solver.Run(), 0);
         ExpectStill(holes[0]->calls, "H0");
         // H1 goes from 30 to 40 while H0 stays at 10, so the spacing becomes 30 and hole i moves
         // by 10 i: H3 goes from 70 to 100.
         for (int i = 1; i < 4; ++i) ExpectMotion(holes[i]->calls, Translation(10.0 * i, 0, 0), "hole");
         EXPECT_NEAR(spacing.GetValue(), 30, 1e-9);
       }},
      {"drag one hole of a pattern, the first staying and a spacing target",
       [] {
         Holes h;
         Scene& s = h.scene;
         Cylinder* const* holes = h.holes;
         YaxCSVariable& spacing = *h.spacing;
         // A drag by the identity asks H0 to stay without fixing it. This agrees with the other
         // two wishes: H1 at 40 less H0 at 10 is the target spacing of 30.
         s.Move(*holes[0], Rigid{});
         s.Move(*holes[1], Translation(10, 0, 0));
         YaxCSVariable* variables[] = {&spacing};
         const double targets[] = {30};
         s.solver.SetTargetValues(1, variables, targets);
         EXPECT_EQ(s.solver.Run(), 0);
         ExpectStill(holes[0]->calls, "H0");
         for (int i = 1; i < 4; ++i) ExpectMotion(holes[i]->calls, Translation(10.0 * i, 0, 0), "hole");
         EXPECT_NEAR(spacing.GetValue(), 30, 1e-9);
       }},
      {"turn one hole of a circular pattern, the first held",
       [] {
         TurnedHoles h;
         Scene& s = h.scene;
         EXPECT_EQ(s.lastCode, 0);
         s.Move(*h.holes[1], Turn({0, 0, 0}, {0, 0, 1}, TurnedHoles::kStep / 3));
         EXPECT_EQ(s.solver.Run(), 0);
         ExpectStill(h.holes[0]->calls, "H0");
         ExpectStill(h.planes[0]->calls, "P0");
         for (int i = 1; i < 4; ++i) {
           // H1 turns by 10 degrees, which widens the step from 30 to 40, so instance i turns by
           // 10 i degrees: the last goes from 90 to 120.
           const Rigid turn = Turn({0, 0, 0}, {0, 0, 1}, i * TurnedHoles::kStep / 3);
           ExpectMotion(h.holes[i]->calls, turn, "hole");
           ExpectMotion(h.planes[i]->calls, turn, "plane");
         }
         EXPECT_NEAR(h.spacing->GetValue(), 4 * TurnedHoles::kStep / 3, 1e-9);
       }},
      {"conflict",
       [] {
         Box b;
         Plane& x0 = b.X0();
         Plane& x1 = b.X1();
         auto& first = b.scene.Dimension<YaxCSDistance>(100, &x0, &x1);
         auto& second = b.scene.Dimension<YaxCSDistance>(90, &x0, &x1);
         EXPECT_EQ(b.scene.solver.Run(), 1);
         ExpectStill(x0.calls, "X0");
         ExpectStill(x1.calls, "X1");
         // The planes already stand 100 apart, so the first distance holds as it is, while the
         // second is off by 10. The failed run leaves the geometry untouched and marks both planes
         // along with the second distance.
         EXPECT_EQ(b.scene.solver.GetStatus(&first), 3);
         EXPECT_EQ(b.scene.solver.GetStatus(&second), 2);
         EXPECT_EQ(b.scene.solver.GetStatus(&x0), 2);
         EXPECT_EQ(b.scene.solver.GetStatus(&x1), 2);
       }},
  };
}

class WorkedExample : public testing::TestWithParam<Example> {};

TEST_P(WorkedExample, GivesTheExpectedCallbacks) { GetParam().run(); }

// The test name comes from the example's text, and GoogleTest needs these names to be unique, so a
// new example must differ from the others after CaseName has converted it.
INSTANTIATE_TEST_SUITE_P(Edits, WorkedExample, testing::ValuesIn(Examples()),
                         [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
