// What a run leaves behind and the analyses around it: increments and their undoing, quiet repeats,
// erased nodes, chirality, degrees of freedom, reduced motions and automatic constraining.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

#include "SolverScene.h"

using namespace solvertest;

namespace {

constexpr double kPi = std::numbers::pi;

// A fixed point and a free one one unit too far: the free one moves along the line between them.
struct Stretched {
  Scene s;
  Point& anchor = s.AddPoint({0, 0, 0});
  Point& free = s.AddPoint({3, 4, 0});
  YaxCSDistance& distance = s.Dimension<YaxCSDistance>(4, &anchor, &free);
  Stretched() { s.solver.FixGeometryToggle(&anchor); }
};

TEST(SolverResults, UndoRunRestoresByIncrementsAndARepeatCallsNothing) {
  Stretched m;
  ASSERT_EQ(m.s.solver.Run(), 0);
  EXPECT_NEAR(m.free.origin.Norm(), 4.0, 1e-9);
  EXPECT_TRUE(m.s.solver.HasTransformation(&m.free));
  EXPECT_FALSE(m.s.solver.HasTransformation(&m.anchor));
  EXPECT_EQ(m.anchor.calls.Total(), 0);
  const int calls = m.free.calls.motions;
  ASSERT_EQ(m.s.solver.Run(), 0);
  EXPECT_EQ(m.free.calls.motions, calls) << "the same answer again is no motion";
  m.s.solver.UndoRun();
  EXPECT_EQ(m.free.calls.motions, calls) << "undoing a run that changed nothing calls nothing";
  m.distance.SetDimValue(6);
  ASSERT_EQ(m.s.solver.Run(), 0);
  EXPECT_NEAR(m.free.origin.Norm(), 6.0, 1e-9);
  m.s.solver.UndoRun();
  EXPECT_NEAR(m.free.origin.Norm(), 4.0, 1e-9);
  EXPECT_FALSE(m.s.solver.IsInitiallySatisfied()) << "before the last run the distance was 4, not 6";
}

TEST(SolverResults, AnErasedLeafLeavesItsConstraintsInactive) {
  Stretched m;
  m.s.solver.EraseNode(&m.anchor);
  EXPECT_EQ(m.s.solver.Run(), 0);
  EXPECT_EQ(m.free.calls.Total(), 0);
  EXPECT_EQ(m.distance.GetNode() != nullptr, true);
}

TEST(SolverResults, ReplaceGeometryHandsOnConstraintsAndFixation) {
  Stretched m;
  auto replacement = std::make_unique<Point>();
  replacement->origin = {0, 0, 1};
  ASSERT_EQ(m.s.solver.ReplaceGeometry(&m.anchor, replacement.get()), 0);
  EXPECT_EQ(m.anchor.GetNode(), nullptr);
  ASSERT_EQ(m.s.solver.Run(), 0);
  EXPECT_EQ(replacement->calls.Total(), 0) << "the fixation was handed on";
  EXPECT_NEAR((m.free.origin - replacement->origin).Norm(), 4.0, 1e-9);
}

TEST(SolverResults, ChiralityDescribesThePresentState) {
  Scene s;
  Plane& a = s.AddPlane({0, 0, 0}, {1, 0, 0});
  Plane& b = s.AddPlane({10, 0, 0}, {-1, 0, 0});
  auto& distance = s.Dimension<YaxCSDistance>(10, &a, &b);
  int alignment = -1, orientation = -1, half1 = -1, half2 = -1;
  EXPECT_EQ(s.solver.ComputeChirality(&distance, alignment, orientation, half1, half2), 0);
  EXPECT_EQ(alignment, YaxCAlignmentOpposite);
  EXPECT_EQ(orientation, 0);
  EXPECT_EQ(half1, YaxTezHalfSpaceFront);
  EXPECT_EQ(half2, YaxTezHalfSpaceFront);
  EXPECT_EQ(s.solver.ComputeChirality(nullptr, alignment, orientation, half1, half2), 0);
  EXPECT_EQ(alignment + orientation + half1 + half2, 0);
  // Setting the answers back changes nothing.
  distance.SetHalfSpace(&a, YaxTezHalfSpaceFront);
  distance.SetHalfSpace(&b, YaxTezHalfSpaceFront);
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(a.calls.Total() + b.calls.Total(), 0);
}

// The smallest motion with the same image: exactly the identity when the leaf is invariant.
TEST(SolverResults, ReduceTransformationKeepsTheImageWithTheLeastMotion) {
  Scene s;
  Point& point = s.AddPoint({1, 2, 3});
  Plane& plane = s.AddPlane({0, 0, 5}, {0, 0, 1});
  Line& line = s.AddLine({0, 1, 0}, {1, 0, 0});
  struct Row {
    const char* name;
    YaxCSGeometryLeaf* leaf;
    Rigid given;
    bool identity;
  };
  const Row rows[] = {
      {"point turned about itself", &point, Turn({1, 2, 3}, {0, 1, 1}, 0.4), true},
      {"plane slid within itself", &plane, Translation(3, -4, 0), true},
      {"plane turned about its normal", &plane, Turn({2, 2, 5}, {0, 0, 1}, 1.0), true},
      {"line slid along itself", &line, Translation(7, 0, 0), true},
      {"plane turned about a line in it", &plane, Turn({0, 0, 5}, {0, 1, 0}, 0.3), false},
      {"point moved", &point, Translation(1, 0, 0), false},
  };
  for (const Row& row : rows) {
    Rigid r = row.given;
    ASSERT_EQ(s.solver.ReduceTransformation(row.leaf, r.m, r.v), 0) << row.name;
    if (row.identity) {
      const Rigid identity;
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.v[i], 0.0) << row.name;
        for (int j = 0; j < 3; ++j) EXPECT_EQ(r.m[i][j], identity.m[i][j]) << row.name;
      }
    }
  }
  // A plane turned about a line in it keeps that turn: it does not slide.
  Rigid turn = Turn({0, 0, 5}, {0, 1, 0}, 0.3);
  s.solver.ReduceTransformation(&plane, turn.m, turn.v);
  EXPECT_NEAR((turn.Point({0, 7, 5}) - V3{0, 7, 5}).Norm(), 0.0, 1e-12);
  Rigid shift = Translation(1, 0, 0);
  s.solver.ReduceTransformation(&point, shift.m, shift.v);
  EXPECT_NEAR(shift.v[0], 1.0, 1e-15);
}

// A motion that reverses a leaf's direction keeps that sense when it is reduced, and its image.
TEST(SolverResults, ReduceTransformationKeepsAReversedSense) {
  Scene s;
  Plane& plane = s.AddPlane({0, 0, 5}, {0, 0, 1});
  Line& line = s.AddLine({0, 1, 0}, {1, 0, 0});
  struct Row {
    const char* name;
    YaxCSGeometryLeaf* leaf;
    V3 origin, direction;
    Rigid given;
  };
  const Row rows[] = {
      {"plane half-turned in place", &plane, {0, 0, 5}, {0, 0, 1}, Turn({3, 1, 5}, {1, 1, 0}, kPi)},
      {"plane half-turned off itself", &plane, {0, 0, 5}, {0, 0, 1}, Turn({0, 0, 7}, {0, 1, 0}, kPi)},
      {"plane reversed and slid",
       &plane,
       {0, 0, 5},
       {0, 0, 1},
       [] {
         Rigid r = Turn({0, 0, 5}, {1, 0, 0}, kPi);
         r.v[0] += 4;
         return r;
       }()},
      {"line reversed", &line, {0, 1, 0}, {1, 0, 0}, Turn({2, 1, 0}, {0, 0, 1}, kPi)},
  };
  for (const Row& row : rows) {
    Rigid r = row.given;
    ASSERT_EQ(s.solver.ReduceTransformation(row.leaf, r.m, r.v), 0) << row.name;
    const V3 wanted = row.given.Vector(row.direction);
    EXPECT_NEAR((r.Vector(row.direction) - wanted).Norm(), 0.0, 1e-12) << row.name << ": the same sense";
    const V3 image = r.Point(row.origin), goal = row.given.Point(row.origin);
    const double off =
        row.leaf == &plane ? std::fabs((image - goal).Dot(wanted)) : (image - goal).Cross(wanted).Norm();
    EXPECT_NEAR(off, 0.0, 1e-12) << row.name << ": the same image";
  }
}

// A set member with no statement of its own is over-defined only through its set when another
// member is over-defined.
TEST(SolverResults, AMemberIsOverDefinedThroughItsSet) {
  Scene s;
  Point& anchor = s.AddPoint({0, 0, 0});
  Point& held = s.AddPoint({5, 0, 0});
  Point& rider = s.AddPoint({5, 3, 0});
  Point& alone = s.AddPoint({0, 9, 0});
  RigidSet& set = s.AddSet();
  ASSERT_EQ(s.solver.MoveGeometryToRigidSet(&held, &set), 0);
  ASSERT_EQ(s.solver.MoveGeometryToRigidSet(&rider, &set), 0);
  s.solver.FixGeometryToggle(&anchor);
  s.Dimension<YaxCSDistance>(5, &anchor, &held);
  s.Dimension<YaxCSDistance>(5, &anchor, &held);
  s.Dimension<YaxCSDistance>(9, &anchor, &alone);
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(s.solver.GetStatus(&held), 5);
  EXPECT_EQ(s.solver.GetStatus(&rider), 4);
  EXPECT_EQ(s.solver.GetStatus(&anchor), 5) << "over-defined goes before fixed";
  EXPECT_EQ(s.solver.GetStatus(&alone), 3);
}

// A statement between members of one set that is not fixed holds inside it, however the set's
// rigidity already implies it; in a fixed set it is fixed, and one reaching outside is satisfied. One
// broken between members leaves the others of its set unsolved.
TEST(SolverResults, AStatementBetweenMembersHoldsInsideTheirSet) {
  struct Case {
    const char* name;
    bool fixedSet;
    bool outside;
    double value;
    int status;
    int onLineStatus;  // of a logical constraint between members
  };
  for (const Case& c :
       {Case{"inside", false, false, 3, YaxTezStatusInsideOneSet, YaxTezStatusInsideOneSet},
        Case{"inside a fixed set", true, false, 3, YaxTezStatusFixed, YaxTezStatusFixed},
        Case{"to a point outside", false, true, 9, YaxTezStatusSatisfied, YaxTezStatusInsideOneSet},
        Case{"broken inside", false, false, 4, YaxTezStatusConflict, YaxTezStatusUnsolvedElsewhere}}) {
    SCOPED_TRACE(c.name);
    Scene s;
    Point& held = s.AddPoint({5, 0, 0});
    Point& rider = s.AddPoint({5, 3, 0});
    Point& other = s.AddPoint({5, 12, 0});
    Line& through = s.AddLine({5, 0, 0}, {0, 1, 0});
    RigidSet& set = s.AddSet();
    for (YaxCSGeometryLeaf* member : std::initializer_list<YaxCSGeometryLeaf*>{&held, &rider, &through})
      ASSERT_EQ(s.solver.MoveGeometryToRigidSet(member, &set), 0);
    if (c.fixedSet) s.solver.FixGeometryToggle(&set);
    YaxCSDistance& distance = s.Dimension<YaxCSDistance>(c.value, &held, c.outside ? &other : &rider);
    YaxCSCoincidence& onLine = s.Constrain<YaxCSCoincidence>(&rider, &through);
    s.solver.Run();
    EXPECT_EQ(s.solver.GetStatus(&distance), c.status);
    EXPECT_EQ(s.solver.GetStatus(&onLine), c.onLineStatus);
  }
}

// A geometry's status is that of the statements on it at the last run: none, then two that cannot
// both hold, then the one left.
TEST(SolverResults, AGeometryStatusFollowsTheStatementsAddedAndErased) {
  Scene s;
  Point& anchor = s.AddPoint({0, 0, 0});
  Point& free = s.AddPoint({3, 4, 0});
  s.solver.FixGeometryToggle(&anchor);
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(s.solver.GetStatus(&free), YaxTezStatusOverDefinedWithBroken) << "no fault";
  s.Dimension<YaxCSDistance>(5, &anchor, &free);
  YaxCSDistance& farther = s.Dimension<YaxCSDistance>(7, &anchor, &free);
  s.solver.Run();
  EXPECT_EQ(s.solver.GetStatus(&free), YaxTezStatusConflict) << "5 and 7 from one fixed point";
  ASSERT_EQ(s.solver.EraseNode(&farther), 0);
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(s.solver.GetStatus(&free), YaxTezStatusOverDefinedWithBroken);
}

TEST(SolverResults, DegreesOfFreedomOfAFreePlane) {
  Scene s;
  Plane& plane = s.AddPlane({0, 0, 0}, {0, 0, 1});
  int translations = -1, rotations = -1, screws = -1, status[6];
  double rows[6][7];
  ASSERT_EQ(s.solver.GetDegreesOfFreedom(&plane, translations, rotations, screws, status, rows), 0);
  EXPECT_EQ(translations, 1);
  EXPECT_EQ(rotations, 2);
  EXPECT_EQ(screws, 0);
  int counted[4] = {0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) ++counted[status[i]];
  EXPECT_EQ(counted[1], translations);
  EXPECT_EQ(counted[2], rotations);
  EXPECT_EQ(counted[3], screws);
}

// Candidates that already hold, once per pair and type; then only those not already implied.
TEST(SolverAutoConstraining, ProposesWhatHoldsAndAddsWhatIsNotImplied) {
  Scene s;
  Plane& a = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Plane& b = s.AddPlane({0, 0, 10}, {0, 0, 1});
  Line& l = s.AddLine({0, 0, 3}, {0, 0, 1});
  s.Dimension<YaxCSDistance>(10, &a, &b);
  YaxCSEntity* leaves[] = {&a, &b, &l, nullptr};
  s.solver.SetAutoConstrainingPattern(1, 0, 1, 1, 4, leaves);
  int count = 0;
  YaxCSConstraintDescr** list = nullptr;
  ASSERT_EQ(s.solver.CreateListFoAutoConstraining(count, list, 0, 1), 0);
  const auto has = [&](int type, YaxCSEntity* x, YaxCSEntity* y) {
    for (int i = 0; i < count; ++i)
      if (list[i]->type == type && ((list[i]->entities[0] == x && list[i]->entities[1] == y) ||
                                    (list[i]->entities[0] == y && list[i]->entities[1] == x)))
        return true;
    return false;
  };
  EXPECT_TRUE(has(33, &a, &b));
  EXPECT_TRUE(has(35, &a, &b));
  // A line and a plane in the host's sense: a line along the normal is perpendicular to the plane.
  EXPECT_TRUE(has(36, &a, &l));
  EXPECT_FALSE(has(35, &a, &l));
  EXPECT_FALSE(has(34, &a, &b)) << "no angle between parallel planes";
  const int before = count;
  ASSERT_EQ(s.solver.DoACAddConstraint(count, list, 0, nullptr), 0);
  EXPECT_LT(count, before);
  EXPECT_FALSE(has(33, &a, &b)) << "the solver's own distance implies it";
  for (int i = 0; i < count; ++i) delete list[i];
  delete[] list;
  YaxListPtrYaxCSEntity nodes;
  s.solver.GetNodes(YaxConstraintSolver::kEveryNode, nodes);
  EXPECT_EQ(nodes.Size(), 4) << "no node was added";
}

// Points along a line in a pattern of one free spacing; two candidate distances between neighbours.
// The first fixes the spacing, which then implies the second, however long the pattern: above the
// size of the dense analyses the implication is read block by block.
TEST(SolverAutoConstraining, ACandidateImpliedByALongPatternIsNotAdded) {
  for (const int points : {5, 210}) {
    Scene s;
    std::vector<YaxCSGeometryLeaf*> spaced;
    for (int i = 0; i < points; ++i) spaced.push_back(&s.AddPoint({10.0 * i, 0, 0}));
    Line& line = s.AddLine({0, 0, 0}, {1, 0, 0});
    YaxCSVariable& spacing = s.AddVariable(10);
    auto& pattern = s.Own(std::make_unique<YaxCSLinearPattern>());
    std::vector<YaxCSVariable*> steps(points - 1, &spacing);
    pattern.SetGeometries(&line, points, spaced.data(), steps.data(), nullptr);
    ASSERT_EQ(s.solver.AddPattern(&pattern), 0);
    int count = 2;
    YaxCSConstraintDescr** list = new YaxCSConstraintDescr*[count];
    for (int k = 0; k < count; ++k) {
      list[k] = new YaxCSConstraintDescr;
      list[k]->type = 33;
      list[k]->entities[0] = spaced[2 * k + 1];
      list[k]->entities[1] = spaced[2 * k + 2];
      list[k]->value = 10;
    }
    YaxCSConstraintDescr* first = list[0];
    ASSERT_EQ(s.solver.DoACAddConstraint(count, list, 0, nullptr), 0);
    EXPECT_EQ(count, 1) << points << " points";
    EXPECT_EQ(list[0], first) << points << " points";
    for (int i = 0; i < count; ++i) delete list[i];
    delete[] list;
  }
}

// Candidates are measured one after another in one problem: each distance between round leaves
// (stated with sums of sizes) reads its own pair, whatever was measured before it.
TEST(SolverAutoConstraining, EachCandidateDistanceReadsItsOwnPair) {
  Scene s;
  Cylinder& a = s.AddCylinder({0, 0, 0}, {0, 0, 1}, 2);
  Cylinder& b = s.AddCylinder({10, 0, 0}, {0, 0, 1}, 3);
  Sphere& c = s.AddSphere({0, 20, 0}, 1);
  Sphere& d = s.AddSphere({10, 20, 0}, 4);
  YaxCSEntity* leaves[] = {&a, &b, &c, &d};
  s.solver.SetAutoConstrainingPattern(33, 0, 1, 1, 4, leaves);
  int count = 0;
  YaxCSConstraintDescr** list = nullptr;
  ASSERT_EQ(s.solver.CreateListFoAutoConstraining(count, list, 0, 1), 0);
  const auto valueOf = [&](YaxCSEntity* x, YaxCSEntity* y) {
    for (int i = 0; i < count; ++i)
      if ((list[i]->entities[0] == x && list[i]->entities[1] == y) ||
          (list[i]->entities[0] == y && list[i]->entities[1] == x))
        return list[i]->value;
    return -1.0;
  };
  const struct {
    YaxCSEntity* x;
    YaxCSEntity* y;
    double skin;
  } pairs[] = {
      {&a, &b, 10 - 5}, {&a, &c, 20 - 3}, {&a, &d, std::sqrt(500.0) - 6}, {&b, &c, std::sqrt(500.0) - 4},
      {&b, &d, 20 - 7}, {&c, &d, 10 - 5}};
  for (const auto& pair : pairs) EXPECT_NEAR(valueOf(pair.x, pair.y), pair.skin, 1e-9);
  for (int i = 0; i < count; ++i) delete list[i];
  delete[] list;
}

TEST(SolverAutoConstraining, CreateAndAddConstraintSpeaksTheHostsSense) {
  Scene s;
  Plane& a = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Line& l = s.AddLine({0, 0, 3}, {1, 0, 0});
  YaxCSConstraintDescr along;
  along.type = 35;
  along.entities[0] = &a;
  along.entities[1] = &l;
  YaxCSConstraint* made = s.solver.CreateAndAddConstraint(along);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetType(), YaxTezType::Parallelism);
  EXPECT_EQ(made->GetUserObj(), nullptr);
  double d = -1, value = -1;
  EXPECT_EQ(s.solver.EvalDiscrepancy(made, d, value, nullptr, nullptr, true), 0) << "a line along the plane";
  delete made;
}

}  // namespace

namespace {

// Missing help points are filled with the nearest point of each argument; given ones stay.
TEST(SolverHelpData, InitializeHelpPointsFillsOnlyWhatIsMissing) {
  Scene s;
  Cylinder& cylinder = s.AddCylinder({0, 0, 0}, {0, 0, 1}, 2);
  Sphere& sphere = s.AddSphere({5, 0, 0}, 1);
  auto& tangency = s.Constrain<YaxCSTangency>(&cylinder, &sphere);
  const double given[3] = {9, 9, 9};
  tangency.UpdateHelpPoint(&sphere, given);
  ASSERT_EQ(s.solver.InitializeHelpPoints(), 0);
  double onCylinder[3], onSphere[3];
  ASSERT_TRUE(tangency.GetHelpPoint(&cylinder, onCylinder));
  EXPECT_NEAR(onCylinder[0], 2.0, 1e-12);
  EXPECT_NEAR(onCylinder[1], 0.0, 1e-12);
  ASSERT_TRUE(tangency.GetHelpPoint(&sphere, onSphere));
  EXPECT_EQ(onSphere[0], 9.0);
  EXPECT_EQ(cylinder.calls.Total() + sphere.calls.Total(), 0);
}

// A run puts the help points on the contact: here a sphere resting on a plane is dragged along it,
// and the stored points end under and on the sphere where they touch, also for a run that moves
// nothing.
TEST(SolverHelpData, ARunMovesTheHelpPointsToTheContact) {
  Scene s;
  Plane& floor = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Sphere& ball = s.AddSphere({0, 0, 2}, 2);
  s.solver.FixGeometryToggle(&floor);
  auto& tangency = s.Constrain<YaxCSTangency>(&floor, &ball);
  const double offFloor[3] = {7, -3, 0}, offBall[3] = {0, 2, 2};
  tangency.UpdateHelpPoint(&floor, offFloor);
  tangency.UpdateHelpPoint(&ball, offBall);
  for (const double drag : {0.0, 4.0}) {
    ASSERT_EQ(s.Move(ball, Translation(drag, 0, 0)), 0);
    ASSERT_EQ(s.solver.Run(), 0);
    double onFloor[3], onBall[3];
    ASSERT_TRUE(tangency.GetHelpPoint(&floor, onFloor));
    ASSERT_TRUE(tangency.GetHelpPoint(&ball, onBall));
    for (const double* p : {onFloor, onBall}) {
      EXPECT_NEAR(p[0], drag, 1e-9) << drag;
      EXPECT_NEAR(p[1], 0.0, 1e-9) << drag;
      EXPECT_NEAR(p[2], 0.0, 1e-9) << drag;
    }
  }
}

// A help point at the far side of a fixed circle (radius 10 about the origin) selects the largest
// stationary distance: a point, a line along z, the skin of a cylinder about z or a second circle is
// put 45 from (-10, 0, 0), and
// the help point stays there after the run. A second circle of radius 5 at (30, 0, 0), with its own
// help point at its far side, already lies 45 away and stays. The same holds at a tenth and a thousand
// times the size.
TEST(SolverHelpData, AHelpPointSelectsTheFarStationaryDistance) {
  enum class Other { Point, Line, Cylinder, Circle };
  for (const double k : {1.0, 0.1, 1000.0})
    for (const Other other : {Other::Point, Other::Line, Other::Cylinder, Other::Circle}) {
      Scene s;
      Circle& c = s.AddCircle({0, 0, 0}, {0, 0, 1}, 10 * k);
      s.solver.FixGeometryToggle(&c);
      auto& d = s.Own(std::make_unique<YaxCSDistance>());
      d.SetDimValue(45 * k);
      const double far[3] = {-10 * k, 0, 0};
      d.UpdateHelpPoint(&c, far);  // before adding: stored on the constraint
      const V3* origin = nullptr;
      double expected = 35;
      if (other == Other::Point) {
        Point& p = s.AddPoint({30 * k, 0, 0});
        ASSERT_EQ(s.solver.AddConstraint(&d, &c, &p), 0);
        origin = &p.origin;
      } else if (other == Other::Line) {
        Line& l = s.AddLine({30 * k, 0, 0}, {0, 0, 1});
        ASSERT_EQ(s.solver.AddConstraint(&d, &c, &l), 0);
        origin = &l.origin;
      } else if (other == Other::Cylinder) {
        Cylinder& y = s.AddCylinder({30 * k, 0, 0}, {0, 0, 1}, 5 * k);
        ASSERT_EQ(s.solver.AddConstraint(&d, &c, &y), 0);
        origin = &y.origin;
        expected = 40;  // its skin 45 from (-10, 0, 0)
      } else {
        Circle& e = s.AddCircle({30 * k, 0, 0}, {0, 0, 1}, 5 * k);
        const double farOnIt[3] = {35 * k, 0, 0};
        d.UpdateHelpPoint(&e, farOnIt);
        ASSERT_EQ(s.solver.AddConstraint(&d, &c, &e), 0);
        origin = &e.origin;
        expected = 30;
      }
      ASSERT_EQ(s.solver.Run(), 0) << static_cast<int>(other) << " at size " << k;
      EXPECT_NEAR(origin->x / k, expected, 1e-9) << static_cast<int>(other) << " at size " << k;
      double help[3];
      ASSERT_TRUE(d.GetHelpPoint(&c, help));
      EXPECT_NEAR(help[0] / k, -10, 1e-9) << static_cast<int>(other) << " at size " << k;
      EXPECT_NEAR(help[1] / k, 0, 1e-9) << static_cast<int>(other) << " at size " << k;
      double off = 0, value = 0;
      EXPECT_EQ(s.solver.EvalDiscrepancy(&d, off, value, nullptr, nullptr, true), 0)
          << static_cast<int>(other) << " at size " << k;
      EXPECT_NEAR(value / k, 45, 1e-9) << static_cast<int>(other) << " at size " << k;
    }
}

}  // namespace

namespace {

// A set composes what it is told: a second run undoes the old total and gives the new one, while
// each member gets the world increment.
TEST(SolverRigidSets, ASecondRunGivesTheSetItsNewTotalAndTheMembersTheIncrement) {
  Scene s;
  Plane& face = s.AddPlane({100, 0, 0}, {1, 0, 0});
  Line& edge = s.AddLine({100, 0, 0}, {0, 1, 0});
  RigidSet& set = s.AddSet();
  s.solver.MoveGeometryToRigidSet(&face, &set);
  s.solver.MoveGeometryToRigidSet(&edge, &set);
  s.solver.FixGeometryToggle(&edge);
  const V3 hinge{100, 0, 0}, axis{0, 1, 0};
  s.Move(face, Turn(hinge, axis, 0.1));
  ASSERT_EQ(s.solver.Run(), 0);
  s.Move(face, Turn(hinge, axis, 0.2));
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(set.calls.motions, 3);
  const Rigid placed = PlacementOf(set);
  const Rigid total = Turn(hinge, axis, 0.2), increment = Turn(hinge, axis, 0.1);
  for (const V3 p : {V3{0, 0, 0}, V3{1, 2, 3}}) {
    EXPECT_NEAR((placed.Point(p) - total.Point(p)).Norm(), 0.0, 1e-9);
    EXPECT_NEAR((face.calls.last.Point(p) - increment.Point(p)).Norm(), 0.0, 1e-9);
  }
  EXPECT_EQ(face.calls.motions, 2);
  EXPECT_NEAR((face.direction - V3{std::cos(0.2), 0, -std::sin(0.2)}).Norm(), 0.0, 1e-9);
}

}  // namespace

namespace {

// Leading arguments form arcs from leader to follower; a constraint may sit in a loop of them.
TEST(SolverAnalyses, LeadingConstraintsInAndOutOfLoops) {
  Scene s;
  Plane& a = s.AddPlane({0, 0, 0}, {1, 0, 0});
  Plane& b = s.AddPlane({10, 0, 0}, {1, 0, 0});
  Plane& c = s.AddPlane({20, 0, 0}, {1, 0, 0});
  auto& ab = s.Dimension<YaxCSDistance>(10, &a, &b);
  auto& ba = s.Constrain<YaxCSParallelism>(&b, &a);
  auto& bc = s.Dimension<YaxCSDistance>(10, &b, &c);
  auto& plain = s.Constrain<YaxCSParallelism>(&a, &c);
  ab.SetArgLeading(0, true);
  ba.SetArgLeading(0, true);
  bc.SetArgLeading(0, true);
  ASSERT_EQ(s.solver.Run(), 0);
  YaxListPtrYaxCSEntity loop, none, chain;
  EXPECT_EQ(s.solver.GetLeadingConstraintStatus(&ab, loop), 2);
  EXPECT_EQ(loop, (YaxListPtrYaxCSEntity{&ab, &ba}));
  EXPECT_EQ(s.solver.GetLeadingConstraintStatus(&plain, none), 0);
  EXPECT_EQ(s.solver.GetLeadingConstraintStatus(&bc, chain), 1);
  EXPECT_EQ(chain.Size(), 0);
}

}  // namespace
