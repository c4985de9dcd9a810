// Rules of the solver's interface that no single feature test walks through: what counts for a run,
// near misses, moves sent in parts, neutral answers, welded sets, fixed variables, degrees of
// freedom and the extreme angles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "SolverScene.h"
#include "YaxCSConstraintDescr.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezFactory.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"

using namespace solvertest;

namespace {

constexpr double kPi = std::numbers::pi;

// Two planes facing apart, x = 0 and x = 100.
struct Slab {
  Scene s;
  Plane& x0 = s.AddPlane({0, 0, 0}, {-1, 0, 0});
  Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
  double Gap() const { return (x1.origin - x0.origin).Dot(V3{1, 0, 0}); }
};

// A sketch with its frame (o, u, v), and a point that lies on it, both recording what they are told.
class Sketch : public Recording<YaxCSSketch> {
 public:
  V3 u{1, 0, 0}, v{0, 1, 0};
  void GetCoordinateSystem(double oO[3], double oU[3], double oV[3]) const override {
    Out(origin, oO[0], oO[1], oO[2]);
    Out(u, oU[0], oU[1], oU[2]);
    Out(v, oV[0], oV[1], oV[2]);
  }
  void UpdateCoordinates(const double[9]) override { ++updates; }
  void ApplyTransformation(const double iM[3][3], const double* iV) override {
    Recording<YaxCSSketch>::ApplyTransformation(iM, iV);
    u = calls.last.Vector(u), v = calls.last.Vector(v);
  }
  int updates = 0;
};
class Point2D : public Recording<YaxCSPoint2D> {
 public:
  void GetCoord(double& x, double& y, double& z) const override { Out(origin, x, y, z); }
};

class Line2D : public Recording<YaxCSLine2D> {
 public:
  void GetOrigin(double& x, double& y, double& z) const override { Out(origin, x, y, z); }
  void GetDirection(double& x, double& y, double& z) const override { Out(direction, x, y, z); }
  void GetOrigin2D(double& u, double& v) const override { u = v = 0; }
  void GetDirection2D(double& u, double& v) const override { u = 1, v = 0; }
};

// A sketch in the plane z = 2 whose u runs along y and v along -x, with a point at (3, 4) in it.
struct Drawing {
  Scene s;
  Sketch& sketch = s.Own(std::make_unique<Sketch>());
  Point2D& point = s.Own(std::make_unique<Point2D>());
  Drawing() {
    sketch.origin = {1, 1, 2};
    sketch.u = {0, 1, 0};
    sketch.v = {-1, 0, 0};
    s.solver.AddSketch(&sketch);
    point.origin = sketch.origin + sketch.u * 3 + sketch.v * 4;
    point.SetCoord2D(3, 4);
    s.solver.AddGeometry(&point);
    point.SetSketch(&sketch);
  }
};

TEST(SolverContract, AnEmptySolverHoldsAndRuns) {
  Scene s;
  EXPECT_TRUE(s.solver.IsGeometrySatisfied());
  EXPECT_TRUE(s.solver.IsInitiallySatisfied());
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_TRUE(s.solver.IsGeometrySatisfied());
  EXPECT_TRUE(s.solver.IsInitiallySatisfied());
}

// Between two fixed planes nothing can move: the broken distance counts only when asked for.
TEST(SolverContract, AConstraintWithNoUnknownCountsOnlyOnRequest) {
  for (const int mode : {0, 1}) {
    Slab m;
    m.s.solver.FixGeometryToggle(&m.x0);
    m.s.solver.FixGeometryToggle(&m.x1);
    auto& distance = m.s.Dimension<YaxCSDistance>(90, &m.x0, &m.x1);
    if (mode) m.s.solver.SetCheckUnsolvableConstraintsMode(1);
    EXPECT_EQ(m.s.solver.Run(), mode ? 1 : 0) << mode;
    EXPECT_EQ(m.s.solver.IsGeometrySatisfied(), mode == 0) << mode;
    EXPECT_EQ(m.s.solver.GetStatus(&distance), 2) << "broken with no unknown, mode " << mode;
    EXPECT_EQ(m.x0.calls.Total() + m.x1.calls.Total(), 0) << mode;
  }
}

// Two distances that disagree by less than ten tolerances: the least-squares answer is written and
// the run says so with a 2. Far apart, the component stays exactly where it was.
TEST(SolverContract, ANearMissIsWrittenAndAFarMissIsNot) {
  struct Row {
    double second;
    int run;
    bool moved;
  };
  for (const Row row : {Row{100.004, 2, true}, Row{101, 1, false}}) {
    Slab m;
    m.s.Dimension<YaxCSDistance>(100, &m.x0, &m.x1);
    m.s.Dimension<YaxCSDistance>(row.second, &m.x0, &m.x1);
    EXPECT_EQ(m.s.solver.Run(), row.run) << row.second;
    EXPECT_EQ(m.x0.calls.Total() + m.x1.calls.Total() > 0, row.moved) << row.second;
    if (row.moved) {
      EXPECT_GT(m.Gap(), 100.0) << "the least-squares gap lies between the two values";
      EXPECT_LT(m.Gap(), row.second);
    } else {
      EXPECT_EQ(m.Gap(), 100.0);
    }
  }
}

// A move counts from the start place: the caller sends 1/11, then 2/11 of it.
TEST(SolverContract, AMoveSentInPartsCountsFromTheStartPlace) {
  Slab m;
  m.s.Dimension<YaxCSDistance>(100, &m.x1, &m.x0);
  const double step = 15.0 / 11;
  m.s.Move(m.x1, Translation(step, 0, 0));
  ASSERT_EQ(m.s.solver.Run(), 0);
  EXPECT_NEAR(m.x1.origin.x, 100 + step, 1e-9);
  m.s.Move(m.x1, Translation(2 * step, 0, 0));
  ASSERT_EQ(m.s.solver.Run(), 0);
  EXPECT_NEAR(m.x1.origin.x, 100 + 2 * step, 1e-9);
  EXPECT_NEAR(m.x1.calls.last.v[0], step, 1e-9) << "the second run sends the increment";
  EXPECT_NEAR(m.Gap(), 100.0, 1e-9);
  EXPECT_EQ(m.s.solver.GetMoveStatus(&m.x1), 1);
  // The request stays until it is replaced: a further run has nothing to do.
  const int calls = m.x1.calls.Total() + m.x0.calls.Total();
  ASSERT_EQ(m.s.solver.Run(), 0);
  EXPECT_EQ(m.x1.calls.Total() + m.x0.calls.Total(), calls);
}

// A point on a fixed plane asked to leave it goes as far as it can within the plane.
TEST(SolverContract, AMoveThatIsPartlyBlockedIsMovedButNotReached) {
  Scene s;
  Plane& floor = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Point& p = s.AddPoint({1, 1, 0});
  s.solver.FixGeometryToggle(&floor);
  s.Constrain<YaxCSCoincidence>(&p, &floor);
  s.Move(p, Translation(2, 0, 3));
  EXPECT_EQ(s.solver.Run(), 0) << "a move is best effort and never fails a run";
  EXPECT_NEAR((p.origin - V3{3, 1, 0}).Norm(), 0.0, 1e-9);
  EXPECT_EQ(s.solver.GetMoveStatus(&p), 2);
  EXPECT_EQ(s.solver.GetMoveStatus(&floor), 0);
}

// Null or foreign entities get a failure code or a neutral answer.
TEST(SolverContract, NullAndForeignEntitiesGetNeutralAnswers) {
  Slab m;
  auto& distance = m.s.Dimension<YaxCSDistance>(100, &m.x0, &m.x1);
  Plane foreign;
  YaxCSDistance loose;
  ASSERT_EQ(m.s.solver.Run(), 0);
  EXPECT_EQ(m.s.solver.GetStatus(nullptr), 0);
  EXPECT_EQ(m.s.solver.GetStatus(&foreign), 0);
  EXPECT_EQ(m.s.solver.GetStatus(&loose), 9);
  EXPECT_EQ(m.s.solver.GetStatus(&distance), 4);
  EXPECT_EQ(m.s.solver.GetMoveStatus(nullptr), 0);
  EXPECT_FALSE(m.s.solver.HasTransformation(nullptr));
  EXPECT_FALSE(m.s.solver.HasTransformation(&foreign));
  YaxListPtrYaxCSEntity list, other;
  EXPECT_EQ(m.s.solver.GetConnexComponentFromEntity(&foreign, list), 1);
  EXPECT_EQ(m.s.solver.IsRedundant(nullptr, list, other), 0);
  EXPECT_EQ(m.s.solver.IsRedundant(&loose, list, other), 0);
  int t = -1, r = -1, sc = -1, status[6];
  double rows[6][7];
  EXPECT_NE(m.s.solver.GetDegreesOfFreedom(nullptr, t, r, sc, status, rows), 0);
  EXPECT_NE(m.s.solver.GetDegreesOfFreedom(&foreign, t, r, sc, status, rows), 0);
  Rigid motion = Translation(1, 0, 0);
  EXPECT_GT(m.s.solver.ReduceTransformation(nullptr, motion.m, motion.v), 0);
  double d = -1, value = -1;
  EXPECT_EQ(m.s.solver.EvalDiscrepancy(nullptr, d, value, nullptr, nullptr, true), 1);
  EXPECT_GT(m.s.solver.SetDynamicMove(&foreign, motion.m, motion.v), 0);
  EXPECT_GT(m.s.solver.FixGeometryToggle(&foreign), 0);
  EXPECT_EQ(m.s.solver.SetDiagnosticsMode(1), 0) << "accepted after a run too";
  EXPECT_EQ(m.x0.calls.Total() + m.x1.calls.Total(), 0);
}

// A leaf put into a second set welds the two: a drag of the first set carries the second.
TEST(SolverContract, ALeafInTwoSetsWeldsThem) {
  Scene s;
  Plane& a = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Plane& shared = s.AddPlane({0, 0, 10}, {0, 0, 1});
  Plane& c = s.AddPlane({0, 0, 20}, {0, 0, 1});
  RigidSet& first = s.AddSet();
  RigidSet& second = s.AddSet();
  s.solver.MoveGeometryToRigidSet(&a, &first);
  s.solver.MoveGeometryToRigidSet(&shared, &first);
  s.solver.MoveGeometryToRigidSet(&c, &second);
  s.solver.MoveGeometryToRigidSet(&shared, &second);
  s.Move(a, Translation(0, 0, 5));
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(a.origin.z, 5, 1e-9);
  EXPECT_NEAR(shared.origin.Dot({0, 0, 1}), 15, 1e-9);
  EXPECT_NEAR(c.origin.Dot({0, 0, 1}), 25, 1e-9);
}

// A fixed variable is imposed and ignores its limits.
TEST(SolverContract, AFixedVariableIgnoresItsLimits) {
  Scene s;
  Point& anchor = s.AddPoint({0, 0, 0});
  Point& p = s.AddPoint({4, 0, 0});
  s.solver.FixGeometryToggle(&anchor);
  auto& distance = s.Dimension<YaxCSDistance>(4, &anchor, &p);
  YaxCSVariable& v = s.AddVariable(5, true);
  v.SetLimits(0, 3);
  v.SetLimitsActivity(true, true);
  s.solver.SetConstraintVariable(&distance, &v);
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(p.origin.Norm(), 5, 1e-9);
  EXPECT_EQ(v.GetValue(), 5);
}

// The counts of the degrees of freedom match the rows of each status.
TEST(SolverContract, DegreesOfFreedomCountTheirRows) {
  Scene s;
  Point& free = s.AddPoint({1, 2, 3});
  Line& line = s.AddLine({0, 0, 0}, {1, 0, 0});
  Point& onLine = s.AddPoint({5, 0, 0});
  Line& loose = s.AddLine({0, 5, 0}, {0, 0, 1});
  s.solver.FixGeometryToggle(&line);
  s.Constrain<YaxCSCoincidence>(&onLine, &line);
  ASSERT_EQ(s.solver.Run(), 0);
  struct Row {
    const char* name;
    YaxCSGeometry* g;
    int translations, rotations;
  };
  for (const Row& row : {Row{"free point", &free, 3, 0}, Row{"point on a fixed line", &onLine, 1, 0},
                         Row{"fixed line", &line, 0, 0}, Row{"free line", &loose, 2, 2}}) {
    int t = -1, r = -1, screws = -1, status[6];
    double rows[6][7];
    ASSERT_EQ(s.solver.GetDegreesOfFreedom(row.g, t, r, screws, status, rows), 0) << row.name;
    EXPECT_EQ(t, row.translations) << row.name;
    EXPECT_EQ(r, row.rotations) << row.name;
    EXPECT_EQ(screws, 0) << row.name;
    int counted[4] = {0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
      ASSERT_GE(status[i], 0) << row.name;
      ASSERT_LE(status[i], 3) << row.name;
      ++counted[status[i]];
    }
    EXPECT_EQ(counted[1], t) << row.name;
    EXPECT_EQ(counted[2], r) << row.name;
    EXPECT_EQ(counted[3], screws) << row.name;
    if (row.g == &onLine) {
      EXPECT_NEAR(std::abs(rows[0][0]), 1.0, 1e-9) << "it slides along the line";
    }
  }
}

// Replacing a geometry with nothing erases it.
TEST(SolverContract, ReplacingWithNothingErases) {
  Slab m;
  auto& distance = m.s.Dimension<YaxCSDistance>(120, &m.x0, &m.x1);
  ASSERT_EQ(m.s.solver.ReplaceGeometry(&m.x0, nullptr), 0);
  EXPECT_EQ(m.x0.GetNode(), nullptr);
  EXPECT_EQ(m.s.solver.Run(), 0);
  EXPECT_EQ(m.x1.calls.Total(), 0) << "the distance lost an argument and is inactive";
  EXPECT_NE(distance.GetNode(), nullptr);
}

// Two planes through a shared edge folded flat and fully back: angles of 0 and pi solve, with and
// without the edge as the angle's third leaf, from a right angle.
TEST(SolverContract, AnglesOfZeroAndPiSolve) {
  for (const double target : {0.0, kPi}) {
    for (const bool signedAngle : {false, true}) {
      Scene s;
      Plane& z1 = s.AddPlane({0, 0, 40}, {0, 0, 1});
      Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
      Line& h = s.AddLine({100, 0, 40}, {0, 1, 0});
      s.solver.FixGeometryToggle(&z1);
      s.solver.FixGeometryToggle(&h);
      s.Constrain<YaxCSCoincidence>(&h, &z1);
      s.Constrain<YaxCSCoincidence>(&h, &x1);
      s.Dimension<YaxCSAngle>(target, &z1, &x1, signedAngle ? &h : nullptr);
      EXPECT_EQ(s.solver.Run(), 0) << target << " " << signedAngle;
      const double cosine = x1.direction.Unit().Dot(z1.direction.Unit());
      EXPECT_NEAR(cosine, std::cos(target), 1e-9) << target << " " << signedAngle;
      EXPECT_NEAR(x1.direction.y, 0.0, 1e-9) << "it turns about the edge";
    }
  }
}

// Adding twice is harmless, and fixing twice still fixes.
TEST(SolverContract, RepeatsAreHarmlessAndFixingDoesNotToggle) {
  Slab m;
  EXPECT_EQ(m.s.solver.AddGeometry(&m.x0), 0);
  auto& distance = m.s.Dimension<YaxCSDistance>(120, &m.x0, &m.x1);
  EXPECT_EQ(m.s.solver.AddConstraint(&distance, &m.x0, &m.x1, nullptr), 0);
  EXPECT_EQ(m.s.solver.FixGeometryToggle(&m.x1), 0);
  EXPECT_EQ(m.s.solver.FixGeometryToggle(&m.x1), 0);
  YaxListPtrYaxCSEntity nodes;
  m.s.solver.GetNodes(0xFFFF, nodes);
  EXPECT_EQ(nodes.Size(), 3);
  ASSERT_EQ(m.s.solver.Run(), 0);
  EXPECT_EQ(m.x1.calls.Total(), 0) << "X1 is fixed";
  EXPECT_NEAR(m.x0.origin.x, -20, 1e-9);
  EXPECT_EQ(m.s.solver.GetStatus(&m.x1), 1);
}

// A stiffness of zero or less is a hard fixation; the last call counts.
TEST(SolverContract, AStiffnessOfZeroOrLessIsHard) {
  struct Row {
    double first, last;
    bool follows;
  };
  for (const Row row : {Row{2.0, 0.0, false}, Row{2.0, -1.0, false}, Row{0.0, 2.0, true}}) {
    Slab m;
    m.s.Dimension<YaxCSDistance>(100, &m.x1, &m.x0);
    m.s.solver.SetFixationStiffness(&m.x0, row.first);
    m.s.solver.SetFixationStiffness(&m.x0, row.last);
    m.s.Move(m.x1, Translation(15, 0, 0));
    EXPECT_EQ(m.s.solver.Run(), 0) << row.last;
    EXPECT_EQ(m.x0.calls.motions, row.follows ? 1 : 0) << row.last;
    EXPECT_EQ(m.s.solver.GetMoveStatus(&m.x1), row.follows ? 1 : 3) << row.last;
    EXPECT_NEAR(m.Gap(), 100, 1e-9) << row.last;
  }
}

// A free variable bound to a dimension is measured: it takes the geometry's value and nothing moves.
// Bound through SetConstraintVariable, it need not have been added.
TEST(SolverContract, AFreeBoundVariableIsMeasured) {
  Scene s;
  Point& anchor = s.AddPoint({0, 0, 0});
  Point& p = s.AddPoint({3, 4, 0});
  s.solver.FixGeometryToggle(&anchor);
  s.solver.FixGeometryToggle(&p);
  auto& distance = s.Dimension<YaxCSDistance>(7, &anchor, &p);
  auto& v = s.Own(std::make_unique<YaxCSVariable>());
  v.SetValue(7);
  EXPECT_EQ(s.solver.SetConstraintVariable(&distance, &v), 0);
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(v.GetValue(), 5, 1e-9);
  EXPECT_EQ(anchor.calls.Total() + p.calls.Total(), 0);
  EXPECT_EQ(s.solver.GetStatus(&distance), 1) << "holds, all arguments fixed";
}

// An angle without a third leaf ignores the sign of its value: -60 degrees is 60 degrees.
TEST(SolverContract, AnUnsignedAngleIgnoresTheSignOfItsValue) {
  for (const double value : {kPi / 3, -kPi / 3}) {
    Scene s;
    Plane& z1 = s.AddPlane({0, 0, 40}, {0, 0, 1});
    Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
    Line& h = s.AddLine({100, 0, 40}, {0, 1, 0});
    s.solver.FixGeometryToggle(&z1);
    s.Constrain<YaxCSCoincidence>(&h, &z1);
    s.Constrain<YaxCSCoincidence>(&h, &x1);
    auto& angle = s.Dimension<YaxCSAngle>(value, &z1, &x1);
    EXPECT_EQ(s.solver.Run(), 0) << value;
    EXPECT_NEAR(x1.direction.Unit().Dot(z1.direction), 0.5, 1e-9) << value;
    double d = -1, measured = 0;
    EXPECT_EQ(s.solver.EvalDiscrepancy(&angle, d, measured, nullptr, nullptr, true), 0) << value;
    EXPECT_NEAR(measured, kPi / 3, 1e-9) << value;
  }
}

// A signed angle about its third leaf holds modulo 2 pi: 270 degrees is -90 degrees, and the
// measured value lies in (-pi, pi].
TEST(SolverContract, ASignedAngleHoldsModuloTwoPi) {
  for (const double value : {-kPi / 2, 3 * kPi / 2}) {
    Scene s;
    Plane& z1 = s.AddPlane({0, 0, 40}, {0, 0, 1});
    Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
    Line& h = s.AddLine({100, 0, 40}, {0, 1, 0});
    s.solver.FixGeometryToggle(&z1);
    s.solver.FixGeometryToggle(&h);
    s.Constrain<YaxCSCoincidence>(&h, &z1);
    s.Constrain<YaxCSCoincidence>(&h, &x1);
    auto& angle = s.Dimension<YaxCSAngle>(value, &z1, &x1, &h);
    EXPECT_EQ(s.solver.Run(), 0) << value;
    // Right-handed about +y from +z by -90 degrees gives -x.
    EXPECT_NEAR((x1.direction.Unit() - V3{-1, 0, 0}).Norm(), 0.0, 1e-9) << value;
    double d = -1, measured = 0;
    EXPECT_EQ(s.solver.EvalDiscrepancy(&angle, d, measured, nullptr, nullptr, true), 0) << value;
    EXPECT_NEAR(measured, -kPi / 2, 1e-9) << value;
  }
}

// The incremental face: a failed component and a solved one answer 2; a failed one beside one
// that had nothing to do answers 1, and the failed one stays where it was.
TEST(IncrementalContract, PartlySolvedAnswersTwo) {
  for (const bool otherChanges : {true, false}) {
    YaxITezAdvanced* solver = YaxITezAdvanced::Create();
    YaxITezFactory* f = solver->GetFactory();
    const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    YaxITezPlane* ground = YaxITezPlane::Create(f, o, z);
    ground->Fix();
    const double start[3] = {0, 0, 5};
    YaxITezLine* line = YaxITezLine::Create(f, start, x);
    YaxITezDistance* ten = YaxITezDistance::Create(f, line, ground, nullptr);
    YaxITezDistance* twenty = YaxITezDistance::Create(f, line, ground, nullptr);
    ten->SetValue(10);
    twenty->SetValue(20);
    const double wallAt[3] = {0, 100, 0}, y[3] = {0, 1, 0}, lineAt[3] = {0, 105, 0};
    YaxITezPlane* wall = YaxITezPlane::Create(f, wallAt, y);
    wall->Fix();
    YaxITezLine* rail = YaxITezLine::Create(f, lineAt, x);
    YaxITezDistance* link = YaxITezDistance::Create(f, rail, wall, nullptr);
    ASSERT_NE(link, nullptr);
    link->SetValue(otherChanges ? 10 : 5);
    EXPECT_EQ(solver->Update(), otherChanges ? 2 : 1);
    double origin[3];
    line->GetOrigin(origin);
    EXPECT_EQ(origin[2], 5.0);
    double d = 0, value = 0;
    EXPECT_EQ(link->Test(d, value, nullptr, nullptr), 0);
    EXPECT_NEAR(value, otherChanges ? 10 : 5, 1e-6);
    double linear = 0, angular = 0;
    solver->SetTolerances(1e-5, 1e-7);
    solver->GetTolerances(linear, angular);
    EXPECT_EQ(linear, 1e-5);
    EXPECT_EQ(angular, 1e-7);
    YaxITezAdvanced::Remove(solver);
  }
  YaxITezAdvanced::Remove(nullptr);
}

// A free variable's start value outside its active bounds is clamped; a fixed one ignores them.
TEST(IncrementalContract, BoundsClampAFreeStartAndSpareAFixedVariable) {
  for (const bool fixed : {false, true}) {
    YaxITezAdvanced* solver = YaxITezAdvanced::Create();
    YaxITezFactory* f = solver->GetFactory();
    const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0}, start[3] = {0, 0, 4};
    YaxITezPlane* ground = YaxITezPlane::Create(f, o, z);
    ground->Fix();
    YaxITezLine* rail = YaxITezLine::Create(f, start, x);
    YaxITezDistance* link = YaxITezDistance::Create(f, rail, ground, nullptr);
    ASSERT_NE(link, nullptr);
    YaxITezVariable* v = YaxITezVariable::Create(f, 2);
    v->SetBounds(1, 3);
    v->SetBoundsActive(true);
    v->SetValue(5);
    if (fixed) v->Fix();
    link->SetVariable(v);
    EXPECT_EQ(solver->Update(), 0) << fixed;
    double at[3];
    rail->GetOrigin(at);
    const double length = at[2];
    EXPECT_NEAR(length, fixed ? 5 : 3, 1e-6) << fixed;
    EXPECT_NEAR(v->GetValue(), fixed ? 5 : 3, 1e-6) << fixed;
    YaxITezAdvanced::Remove(solver);
  }
}

// Soft constraints by rank: the smaller rank wins, compared exactly, and the loser is given up
// whole with status 2 while the run succeeds.
TEST(SolverContract, TheSmallerSoftRankWinsExactly) {
  struct Row {
    double rankOfFive, rankOfSix;
    double gap;
  };
  for (const Row row :
       {Row{2.0, 3.0, 5}, Row{3.0, 2.0, 6}, Row{2.0 + 1e-10, 2.0, 6}, Row{2.0, 2.0 + 1e-10, 5}}) {
    Scene s;
    Plane& fixed = s.AddPlane({0, 0, 0}, {0, 0, 1});
    Plane& free = s.AddPlane({0, 0, 4}, {0, 0, 1});
    s.solver.FixGeometryToggle(&fixed);
    auto& five = s.Dimension<YaxCSDistance>(5, &fixed, &free);
    auto& six = s.Dimension<YaxCSDistance>(6, &fixed, &free);
    s.solver.SetConstraintStiffness(&five, row.rankOfFive);
    s.solver.SetConstraintStiffness(&six, row.rankOfSix);
    EXPECT_EQ(s.solver.Run(), 0) << row.gap;
    EXPECT_NEAR(free.origin.z, row.gap, 1e-9);
    EXPECT_EQ(s.solver.GetStatus(row.gap == 5 ? &six : &five), 2) << "the loser is given up";
    EXPECT_EQ(s.solver.GetStatus(row.gap == 5 ? &five : &six), 4);
  }
}

// UndoRun restores a free variable too, and an erased leaf does not stop it restoring the rest.
TEST(SolverContract, UndoRunRestoresVariablesAndSurvivesAnErasure) {
  Scene s;
  Plane& fixed = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Plane& free = s.AddPlane({0, 0, 4}, {0, 0, 1});
  Point& bystander = s.AddPoint({0, 0, 4});
  s.solver.FixGeometryToggle(&fixed);
  auto& distance = s.Dimension<YaxCSDistance>(4, &fixed, &free);
  s.Constrain<YaxCSCoincidence>(&bystander, &free);
  YaxCSVariable& v = s.AddVariable(4);
  s.solver.SetConstraintVariable(&distance, &v);
  YaxCSVariable* variables[] = {nullptr, &v};
  const double targets[] = {99, 7};
  EXPECT_EQ(s.solver.SetTargetValues(2, variables, targets), 0) << "nulls are skipped";
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(v.GetValue(), 7, 1e-9);
  EXPECT_NEAR(free.origin.z, 7, 1e-9);
  EXPECT_NEAR(bystander.origin.z, 7, 1e-9);
  s.solver.EraseNode(&free);
  s.solver.UndoRun();
  EXPECT_NEAR(v.GetValue(), 4, 1e-12);
  EXPECT_NEAR(bystander.origin.z, 4, 1e-12);
  EXPECT_NEAR(free.origin.z, 7, 1e-12) << "an erased leaf is told nothing more";
}

// A size move sets the absolute radius, and a tangent plane follows it; the rod itself stays.
TEST(SolverContract, ASizeMoveResizesAndItsNeighboursFollow) {
  Scene s;
  Cylinder& rod = s.AddCylinder({0, 0, 10}, {0, 1, 0}, 10);
  Plane& top = s.AddPlane({0, 0, 20}, {0, 0, 1});
  s.Constrain<YaxCSTangency>(&rod, &top);
  ASSERT_EQ(s.solver.SetDynamicMove(&rod, 12.0, 0.0), 0);
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(rod.size0, 12, 1e-9);
  EXPECT_EQ(s.solver.GetMoveStatus(&rod), 1);
  EXPECT_TRUE(s.solver.HasTransformation(&rod));
  EXPECT_EQ(rod.calls.motions, 0);
  EXPECT_NEAR(top.origin.Dot(top.direction.Unit()), 22, 1e-9);
  // Undoing the first run gives back the radius it started with.
  s.solver.UndoRun();
  EXPECT_EQ(rod.size0, 10);
  EXPECT_NEAR(top.origin.z, 20, 1e-12);
}

// A reached move is applied exactly as requested, even where a smaller motion has the same image;
// a leaf that only follows gets the smallest motion to its new place.
TEST(SolverContract, AReachedMoveIsExactAndAFollowerMovesLeast) {
  Scene s;
  Cylinder& rod = s.AddCylinder({0, 0, 0}, {0, 0, 1}, 5);
  Plane& side = s.AddPlane({5, 0, 0}, {1, 0, 0});
  s.Constrain<YaxCSTangency>(&rod, &side);
  const Rigid request = [] {
    Rigid r = Turn({0, 0, 0}, {0, 0, 1}, 0.5);
    r.v[0] += 3;
    return r;
  }();
  s.Move(rod, request);
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(rod.calls.motions, 1);
  for (const V3 p : {V3{1, 2, 3}, V3{-4, 0, 7}})
    EXPECT_NEAR((rod.calls.last.Point(p) - request.Point(p)).Norm(), 0.0, 1e-9) << "exactly the request";
  ASSERT_EQ(side.calls.motions, 1);
  const Rigid& follow = side.calls.last;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(follow.m[i][j], i == j ? 1.0 : 0.0, 1e-9) << "no turn";
  EXPECT_NEAR(follow.v[0], 3, 1e-9);
  EXPECT_NEAR(follow.v[1], 0, 1e-9) << "no slide within itself";
  EXPECT_NEAR(follow.v[2], 0, 1e-9);
}

// Only what has a user object is listed as a dependency.
TEST(SolverContract, RedundancyListsOnlyWhatHasAUserObject) {
  Scene s;
  Plane& a = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Plane& b = s.AddPlane({0, 0, 10}, {0, 0, 1});
  Plane& c = s.AddPlane({0, 0, 20}, {0, 0, 1});
  auto& ab = s.Dimension<YaxCSDistance>(10, &a, &b);
  auto& bc = s.Dimension<YaxCSDistance>(10, &b, &c);
  auto& ac = s.Dimension<YaxCSDistance>(20, &a, &c);
  ab.SetUserObj(&ab);
  ac.SetUserObj(&ac);
  YaxListPtrYaxCSEntity dimensions, logical;
  EXPECT_EQ(s.solver.IsRedundant(&ac, dimensions, logical), 2);
  EXPECT_EQ(dimensions, (YaxListPtrYaxCSEntity{&ab}));
  EXPECT_EQ(logical.Size(), 0);
  (void)bc;
}

// A distance keeps its starting side and ignores the sign of an imposed value; a half space that is
// asked for puts the point on that side.
TEST(SolverContract, ADistanceKeepsItsSideUnlessAnotherIsAsked) {
  struct Row {
    const char* name;
    double startZ, value;
    YaxTezHalfSpace side;
    double endZ;
  };
  for (const Row& row :
       {Row{"in front", 5, 2, YaxTezHalfSpaceAsFound, 2}, Row{"behind", -5, 2, YaxTezHalfSpaceAsFound, -2},
        Row{"a negative value", 5, -2, YaxTezHalfSpaceAsFound, 2},
        Row{"sent behind", 5, 2, YaxTezHalfSpaceBack, -2},
        Row{"sent in front", -5, 2, YaxTezHalfSpaceFront, 2}}) {
    Scene s;
    Plane& floor = s.AddPlane({0, 0, 0}, {0, 0, 1});
    Point& p = s.AddPoint({1, 2, row.startZ});
    s.solver.FixGeometryToggle(&floor);
    auto& distance = s.Dimension<YaxCSDistance>(row.value, &floor, &p);
    distance.SetHalfSpace(&floor, row.side);
    EXPECT_EQ(s.solver.Run(), 0) << row.name;
    EXPECT_NEAR(p.origin.z, row.endZ, 1e-9) << row.name;
    EXPECT_NEAR(p.origin.x, 1, 1e-9) << row.name;
  }
}

// Two parallel planes keep their sense as found, or take the one asked for.
TEST(SolverContract, AParallelismKeepsItsSenseUnlessAnotherIsAsked) {
  struct Row {
    V3 start;
    YaxCAlignment alignment;
    double cosine;
  };
  for (const Row& row :
       {Row{V3{0.1, 0, 1}, YaxCAlignmentAsFound, 1}, Row{V3{0.1, 0, -1}, YaxCAlignmentAsFound, -1},
        Row{V3{0.1, 0, 1}, YaxCAlignmentOpposite, -1}, Row{V3{0.1, 0, -1}, YaxCAlignmentSame, 1},
        Row{V3{0.1, 0, -1}, YaxCAlignmentNone, -1}}) {
    Scene s;
    Plane& floor = s.AddPlane({0, 0, 0}, {0, 0, 1});
    Plane& tilted = s.AddPlane({0, 0, 10}, row.start.Unit());
    s.solver.FixGeometryToggle(&floor);
    auto& parallel = s.Constrain<YaxCSParallelism>(&floor, &tilted);
    parallel.SetAlignment(row.alignment);
    EXPECT_EQ(s.solver.Run(), 0) << row.alignment;
    EXPECT_NEAR(tilted.direction.Unit().z, row.cosine, 1e-9) << row.alignment << " " << row.start.z;
  }
}

// The order of fixings and stiffnesses decides nothing: the same model answers bit for bit.
TEST(SolverContract, TheOrderOfFixingsAndStiffnessesDecidesNothing) {
  const auto run = [](bool reversed) {
    Scene s;
    Plane& a = s.AddPlane({0, 0, 0}, {0, 0, -1});
    Plane& b = s.AddPlane({0, 0, 10}, {0, 0, 1});
    Plane& c = s.AddPlane({0, 0, 25}, {0, 0, 1});
    Point& p = s.AddPoint({1, 1, 12});
    s.Dimension<YaxCSDistance>(12, &a, &b);
    s.Dimension<YaxCSDistance>(14, &b, &c);
    s.Constrain<YaxCSCoincidence>(&p, &b);
    const auto fix = [&] { s.solver.FixGeometryToggle(&a); };
    const auto soften = [&] {
      s.solver.SetFixationStiffness(&c, 2.0);
      s.solver.SetFixationStiffness(&p, 3.0);
    };
    if (reversed) {
      soften();
      fix();
    } else {
      fix();
      soften();
    }
    EXPECT_EQ(s.solver.Run(), 0);
    return std::vector<double>{b.origin.z, c.origin.z, p.origin.x, p.origin.y, p.origin.z};
  };
  EXPECT_EQ(run(false), run(true));
}

// The incremental face: a line-plane distance keeps its starting side, or is signed once oriented by
// its plane; a constraint with no unknown always counts; an object removed takes its constraint out.
TEST(IncrementalContract, SidesNoUnknownsAndRemovals) {
  struct Row {
    const char* name;
    double startZ, value;
    bool oriented;
    double endZ;
  };
  for (const Row& row : {Row{"kept behind", -5, 2, false, -2}, Row{"kept in front", 5, 2, false, 2},
                         Row{"from the plane, the normal's side", 0, 2, false, 2},
                         Row{"signed, behind", 5, -2, true, -2}, Row{"signed, in front", -5, 2, true, 2}}) {
    YaxITezAdvanced* solver = YaxITezAdvanced::Create();
    YaxITezFactory* f = solver->GetFactory();
    const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0}, start[3] = {0, 0, row.startZ};
    YaxITezPlane* ground = YaxITezPlane::Create(f, o, z);
    ground->Fix();
    YaxITezLine* rail = YaxITezLine::Create(f, start, x);
    YaxITezDistance* d = YaxITezDistance::Create(f, rail, ground, nullptr);
    ASSERT_NE(d, nullptr);
    if (row.oriented) {
      EXPECT_TRUE(d->SetPlaneOrientation(ground, 1));
    }
    d->SetValue(row.value);
    EXPECT_EQ(solver->Update(), 0) << row.name;
    double at[3];
    rail->GetOrigin(at);
    EXPECT_NEAR(at[2], row.endZ, 1e-6) << row.name;
    YaxITezAdvanced::Remove(solver);
  }

  YaxITezAdvanced* solver = YaxITezAdvanced::Create();
  YaxITezFactory* f = solver->GetFactory();
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0}, start[3] = {0, 0, 5};
  YaxITezPlane* ground = YaxITezPlane::Create(f, o, z);
  ground->Fix();
  YaxITezLine* rail = YaxITezLine::Create(f, start, x);
  rail->Fix();
  YaxITezDistance* d = YaxITezDistance::Create(f, rail, ground, nullptr);
  d->SetValue(3);
  EXPECT_EQ(solver->Update(), 1) << "between fixed objects it counts";
  EXPECT_FALSE(solver->Check());
  int count = 0;
  YaxITezObject** objects = nullptr;
  f->GetObjectsOfType(count, objects, 30);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(objects[0], d);
  delete[] objects;
  f->Remove(rail);
  EXPECT_EQ(solver->Update(), 0) << "the distance lost an argument";
  EXPECT_TRUE(solver->Check());
  f->Remove(nullptr);
  YaxITezAdvanced::Remove(solver);
}

// A free variable on a distance may take it through zero to the other side, where an imposed value
// would count without its sign.
TEST(SolverContract, AFreeVariableMayTakeADistanceThroughZero) {
  Scene s;
  Plane& floor = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Point& p = s.AddPoint({1, 2, 5});
  s.solver.FixGeometryToggle(&floor);
  auto& distance = s.Dimension<YaxCSDistance>(5, &floor, &p);
  YaxCSVariable& v = s.AddVariable(5);
  s.solver.SetConstraintVariable(&distance, &v);
  YaxCSVariable* variables[] = {&v};
  const double targets[] = {-3};
  s.solver.SetTargetValues(1, variables, targets);
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(v.GetValue(), -3, 1e-9);
  EXPECT_NEAR(p.origin.z, -3, 1e-9);
}

// A measured variable has no hold: a dragged face takes it along, and its partner stays.
TEST(SolverContract, AMeasuredVariableFollowsADrag) {
  Slab m;
  auto& distance = m.s.Dimension<YaxCSDistance>(100, &m.x1, &m.x0);
  YaxCSVariable& v = m.s.AddVariable(0);
  m.s.solver.SetConstraintVariable(&distance, &v);
  m.s.Move(m.x1, Translation(15, 0, 0));
  EXPECT_EQ(m.s.solver.Run(), 0);
  EXPECT_EQ(m.s.solver.GetMoveStatus(&m.x1), 1);
  EXPECT_EQ(m.x0.calls.Total(), 0);
  EXPECT_NEAR(v.GetValue(), 115, 1e-9);
}

// With every instance of a pattern fixed, a run finds its spacing; a linear equation ties a second
// variable to it.
TEST(SolverContract, AFixedPatternGivesItsSpacingToAnEquation) {
  Scene s;
  Cylinder* holes[3];
  for (int i = 0; i < 3; ++i) {
    holes[i] = &s.AddCylinder({10.0 + 25 * i, 0, 0}, {0, 0, 1}, 3);
    s.solver.FixGeometryToggle(holes[i]);
  }
  Line& line = s.AddLine({0, 0, 0}, {1, 0, 0});
  s.solver.FixGeometryToggle(&line);
  YaxCSVariable& spacing = s.AddVariable(20);
  YaxCSVariable& half = s.AddVariable(0);
  auto& pattern = s.Own(std::make_unique<YaxCSLinearPattern>());
  YaxCSGeometryLeaf* leaves[] = {holes[0], holes[1], holes[2]};
  YaxCSVariable* steps[] = {&spacing, &spacing};
  pattern.SetGeometries(&line, 3, leaves, steps, nullptr);
  ASSERT_EQ(s.solver.AddPattern(&pattern), 0);
  YaxCSVariable* terms[] = {&spacing, &half};
  auto& equation = s.Own(std::make_unique<YaxCSLinearEquation>(2, terms));
  equation.SetLinear(1, 0);
  equation.SetLinear(-2, 1);  // spacing - 2 half = 0
  ASSERT_EQ(s.solver.AddEquation(&equation), 0);
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(spacing.GetValue(), 25, 1e-9);
  EXPECT_NEAR(half.GetValue(), 12.5, 1e-9);
  for (Cylinder* hole : holes) EXPECT_EQ(hole->calls.Total(), 0) << "a fixed instance keeps its place";
}

// A 2D point rides with its sketch, is free within it, takes 2D moves in the sketch's frame, and
// when fixed it is fixed in space. No 2D call is ever made.
TEST(SolverContract, APointOfASketchRidesWithItAndMovesInIt) {
  {
    Drawing d;
    d.s.Move(d.sketch, Translation(0, 0, 5));
    EXPECT_EQ(d.s.solver.Run(), 0);
    EXPECT_NEAR((d.point.origin - V3{-3, 4, 7}).Norm(), 0.0, 1e-9) << "it rides with the sketch";
    EXPECT_EQ(d.s.solver.GetMoveStatus(&d.sketch), 1);
  }
  {
    Drawing d;
    Line& rail = d.s.AddLine({5, -2, 0}, {0, 0, 1});
    d.s.solver.FixGeometryToggle(&rail);
    d.s.solver.FixGeometryToggle(&d.sketch);
    d.s.Constrain<YaxCSCoincidence>(&d.point, &rail);
    EXPECT_EQ(d.s.solver.Run(), 0);
    EXPECT_NEAR((d.point.origin - V3{5, -2, 2}).Norm(), 0.0, 1e-9) << "it stays in the sketch's plane";
    EXPECT_EQ(d.sketch.calls.Total(), 0);
  }
  {
    Drawing d;
    d.s.solver.FixGeometryToggle(&d.sketch);
    const double m[2][2] = {{1, 0}, {0, 1}}, t[2] = {2, 0};
    ASSERT_EQ(d.s.solver.SetDynamicMove2D(&d.point, m, t), 0);
    EXPECT_EQ(d.s.solver.Run(), 0);
    EXPECT_NEAR((d.point.origin - V3{-3, 6, 2}).Norm(), 0.0, 1e-9) << "two along the sketch's u, which is y";
    EXPECT_EQ(d.s.solver.GetMoveStatus(&d.point), 1);
  }
  {
    Drawing d;
    d.s.solver.FixGeometryToggle(&d.point);
    d.s.Move(d.sketch, Translation(0, 0, 5));
    EXPECT_EQ(d.s.solver.Run(), 0);
    EXPECT_EQ(d.point.calls.Total(), 0) << "a fixed 2D point is fixed in space";
    EXPECT_NEAR(d.sketch.origin.z, 2, 1e-9) << "so its sketch cannot leave it";
    EXPECT_EQ(d.sketch.updates, 0);
  }
}

// A pattern that does not hold at the start: what is written puts every instance where the solution
// has it, one spacing after the other.
TEST(SolverContract, ABrokenPatternIsWrittenAsSolved) {
  Scene s;
  Cylinder* holes[3];
  for (int i = 0; i < 3; ++i) holes[i] = &s.AddCylinder({10.0 + 25 * i, 0, 0}, {0, 0, 1}, 3);
  s.solver.FixGeometryToggle(holes[0]);
  Line& line = s.AddLine({0, 0, 0}, {1, 0, 0});
  YaxCSVariable& spacing = s.AddVariable(20);
  auto& pattern = s.Own(std::make_unique<YaxCSLinearPattern>());
  YaxCSGeometryLeaf* leaves[] = {holes[0], holes[1], holes[2]};
  YaxCSVariable* steps[] = {&spacing, &spacing};
  pattern.SetGeometries(&line, 3, leaves, steps, nullptr);
  ASSERT_EQ(s.solver.AddPattern(&pattern), 0);
  EXPECT_EQ(s.solver.Run(), 0);
  const double step = spacing.GetValue();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(holes[i]->origin.x, 10 + step * i, 1e-9) << i << " step " << step;
}

// Candidates go by falling weight, stably; an unset weight counts as 1, a weight of 0 is accepted
// last and a negative one is rejected. Nothing is added to the solver.
TEST(SolverContract, AutomaticConstrainingGoesByWeight) {
  Scene s;
  Point& p = s.AddPoint({0, 0, 0});
  Point& q = s.AddPoint({3, 0, 0});
  Point& r = s.AddPoint({0, 4, 0});
  Point& t = s.AddPoint({0, 0, 7});
  const auto candidate = [](YaxCSEntity* a, YaxCSEntity* b, double value, std::optional<double> weight) {
    auto* d = new YaxCSConstraintDescr;
    d->type = 33;
    d->entities[0] = a, d->entities[1] = b;
    d->value = value;
    if (weight) d->SetWeight(*weight);
    return d;
  };
  int count = 4;
  auto** list = new YaxCSConstraintDescr*[count];
  list[0] = candidate(&p, &q, 3, 0.0);
  list[1] = candidate(&q, &r, 5, std::nullopt);
  list[2] = candidate(&p, &t, 7, -1.0);
  list[3] = candidate(&p, &r, 4, 2.0);
  YaxCSConstraintDescr* const zero = list[0];
  YaxCSConstraintDescr* const unset = list[1];
  YaxCSConstraintDescr* const heavy = list[3];
  ASSERT_EQ(s.solver.DoACAddConstraint(count, list, 0, nullptr), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list[0], heavy);
  EXPECT_EQ(list[1], unset);
  EXPECT_EQ(list[2], zero);
  for (int i = 0; i < count; ++i) delete list[i];
  delete[] list;
  YaxListPtrYaxCSEntity nodes;
  s.solver.GetNodes(0xFFFF, nodes);
  EXPECT_EQ(nodes.Size(), 4);
}

// A replacement takes the old leaf's set; the component of a leaf reaches through a fixed one.
TEST(SolverContract, ReplacementsSetsAndComponents) {
  Scene s;
  Plane& a = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Plane& b = s.AddPlane({0, 0, 10}, {0, 0, 1});
  RigidSet& set = s.AddSet();
  s.solver.MoveGeometryToRigidSet(&a, &set);
  s.solver.MoveGeometryToRigidSet(&b, &set);
  auto& inside = s.Constrain<YaxCSParallelism>(&a, &b);
  Plane& anchor = s.AddPlane({0, 0, 30}, {0, 0, 1});
  Plane& far = s.AddPlane({0, 0, 50}, {0, 0, 1});
  s.solver.FixGeometryToggle(&anchor);
  auto& toAnchor = s.Dimension<YaxCSDistance>(20, &b, &anchor);
  auto& beyond = s.Dimension<YaxCSDistance>(20, &anchor, &far);
  YaxListPtrYaxCSEntity component;
  EXPECT_EQ(s.solver.GetConnexComponentFromEntity(&far, component), 0);
  for (YaxCSEntity* e :
       std::initializer_list<YaxCSEntity*>{&a, &b, &set, &inside, &anchor, &toAnchor, &beyond})
    EXPECT_NE(std::find(component.begin(), component.end(), e), component.end());

  auto replacement = std::make_unique<Plane>();
  replacement->origin = {0, 0, 10};
  replacement->direction = {0, 0, 1};
  ASSERT_EQ(s.solver.ReplaceGeometry(&b, replacement.get()), 0);
  s.Move(a, Translation(0, 0, 1));
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(s.solver.GetMoveStatus(&a), 3) << "the set is held at 20 from the fixed anchor";
  EXPECT_EQ(b.calls.Total(), 0) << "the old leaf is told nothing";
  EXPECT_NEAR(replacement->origin.z, 10, 1e-9);
  s.solver.EraseNode(replacement.get());
}

// A leaf read with a coordinate that is not a number, or a direction of zero length, is refused: no
// NaN is written anywhere, and a healthy component beside it is still solved.
TEST(SolverContract, ALeafThatIsNotFiniteIsRefused) {
  for (const bool zeroDirection : {false, true}) {
    Scene s;
    Plane& floor = s.AddPlane({0, 0, 0}, {0, 0, 1});
    Plane& bad =
        zeroDirection ? s.AddPlane({0, 0, 5}, {0, 0, 0}) : s.AddPlane({0, 0, std::nan("")}, {0, 0, 1});
    Point& p = s.AddPoint({1, 1, 1});
    s.Dimension<YaxCSDistance>(7, &floor, &bad);
    s.Constrain<YaxCSCoincidence>(&p, &bad);
    Plane& y0 = s.AddPlane({0, 0, 0}, {0, -1, 0});
    Plane& y1 = s.AddPlane({0, 40, 0}, {0, 1, 0});
    s.solver.FixGeometryToggle(&y0);
    s.Dimension<YaxCSDistance>(50, &y0, &y1);
    EXPECT_NE(s.solver.Run(), 0) << zeroDirection;
    for (const Calls* calls : {&floor.calls, &bad.calls, &p.calls}) {
      if (!calls->motions) continue;
      for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(calls->last.v[i])) << zeroDirection;
        for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isfinite(calls->last.m[i][j])) << zeroDirection;
      }
    }
    EXPECT_TRUE(std::isfinite(p.origin.x + p.origin.y + p.origin.z)) << zeroDirection;
    EXPECT_NEAR(y1.origin.y, 50, 1e-9) << "the healthy component is solved " << zeroDirection;
  }
}

// Unlike the constraint solver, the incremental face holds a free bound variable at the value that
// was set, before any geometry, and its targets last for one update only.
TEST(IncrementalContract, AFreeBoundVariableIsHeldAndTargetsLastOneUpdate) {
  YaxITezAdvanced* solver = YaxITezAdvanced::Create();
  YaxITezFactory* f = solver->GetFactory();
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0}, start[3] = {0, 0, 5};
  YaxITezPlane* ground = YaxITezPlane::Create(f, o, z);
  ground->Fix();
  YaxITezLine* rail = YaxITezLine::Create(f, start, x);
  YaxITezDistance* d = YaxITezDistance::Create(f, rail, ground, nullptr);
  YaxITezVariable* v = YaxITezVariable::Create(f, 2);
  v->SetValue(8);
  d->SetVariable(v);
  double at[3];
  EXPECT_EQ(solver->Update(), 0);
  rail->GetOrigin(at);
  EXPECT_NEAR(at[2], 8, 1e-6);
  EXPECT_NEAR(v->GetValue(), 8, 1e-12);
  YaxITezVariable* variables[] = {v};
  const double targets[] = {11};
  solver->Simulate(1, variables, targets);
  rail->GetOrigin(at);
  EXPECT_NEAR(at[2], 8, 1e-6) << "Simulate moves nothing";
  EXPECT_EQ(solver->Update(), 0);
  EXPECT_NEAR(v->GetValue(), 11, 1e-6);
  EXPECT_EQ(v->GetStatus(), 1) << "reached";
  rail->GetOrigin(at);
  EXPECT_NEAR(at[2], 11, 1e-6);
  EXPECT_EQ(solver->Update(), 0);
  EXPECT_NEAR(v->GetValue(), 11, 1e-6) << "the target is gone, the value is held";
  YaxITezAdvanced::Remove(solver);
}

// The same for a circular pattern: each instance ends one turn of the solved step after the other.
TEST(SolverContract, ABrokenCircularPatternIsWrittenAsSolved) {
  Scene s;
  Cylinder* holes[3];
  const double start[3] = {0, 35 * kPi / 180, 60 * kPi / 180};
  for (int i = 0; i < 3; ++i)
    holes[i] = &s.AddCylinder({40 * std::cos(start[i]), 40 * std::sin(start[i]), 0}, {0, 0, 1}, 3);
  s.solver.FixGeometryToggle(holes[0]);
  Line& axis = s.AddLine({0, 0, 0}, {0, 0, 1});
  YaxCSVariable& step = s.AddVariable(kPi / 6);
  auto& pattern = s.Own(std::make_unique<YaxCSCircularPattern>());
  YaxCSGeometryLeaf* leaves[] = {holes[0], holes[1], holes[2]};
  YaxCSVariable* steps[] = {&step, &step};
  pattern.SetGeometries(&axis, 3, leaves, steps, nullptr);
  ASSERT_EQ(s.solver.AddPattern(&pattern), 0);
  EXPECT_EQ(s.solver.Run(), 0);
  const V3 centre = axis.origin;
  for (int i = 0; i < 3; ++i) {
    const V3 w = holes[i]->origin - centre;
    EXPECT_NEAR(std::atan2(w.y, w.x), i * step.GetValue(), 1e-9) << i;
    EXPECT_NEAR(std::hypot(w.x, w.y), 40, 1e-9) << i;
  }
}

// Two lines of one upright sketch (the plane y = 0, normal u x v = -y): their angle is signed about
// that normal, and the turned line stays in the sketch.
TEST(SolverContract, TwoLinesOfAnUprightSketchAreSignedAboutItsNormal) {
  for (const double angle : {kPi / 2, -kPi / 2}) {
    Scene s;
    auto& sketch = s.Own(std::make_unique<Sketch>());
    sketch.origin = {0, 0, 2};
    sketch.u = {1, 0, 0};
    sketch.v = {0, 0, 1};
    s.solver.AddSketch(&sketch);
    s.solver.FixGeometryToggle(&sketch);
    Line2D* lines[2];
    for (Line2D*& line : lines) {
      line = &s.Own(std::make_unique<Line2D>());
      line->origin = {0, 0, 2};
      line->direction = {1, 0, 0};
      s.solver.AddGeometry(line);
      line->SetSketch(&sketch);
    }
    lines[1]->direction = V3{1, 0, 0.2}.Unit();
    s.solver.FixGeometryToggle(lines[0]);
    s.Dimension<YaxCSAngle>(angle, lines[0], lines[1]);
    EXPECT_EQ(s.solver.Run(), 0) << angle;
    // A right-handed quarter turn of u about -y is v.
    EXPECT_NEAR((lines[1]->direction.Unit() - V3{0, 0, angle > 0 ? 1.0 : -1.0}).Norm(), 0.0, 1e-9) << angle;
    EXPECT_NEAR(lines[1]->origin.y, 0.0, 1e-9) << angle;
    EXPECT_EQ(sketch.calls.Total(), 0);
  }
}

// A fixed member does not fix its set: the set still slides along a fixed line, and every member,
// the fixed one too, is told the set's motion.
TEST(SolverContract, ASetSlidesAlongItsFixedLine) {
  Scene s;
  Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
  Line& a = s.AddLine({100, 0, 0}, {0, 1, 0});
  RigidSet& set = s.AddSet();
  s.solver.MoveGeometryToRigidSet(&x1, &set);
  s.solver.MoveGeometryToRigidSet(&a, &set);
  s.solver.FixGeometryToggle(&a);
  s.Move(x1, Translation(0, 7, 0));
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(s.solver.GetMoveStatus(&x1), 1);
  for (const Calls* calls : {&x1.calls, &a.calls}) {
    ASSERT_EQ(calls->motions, 1);
    EXPECT_NEAR(calls->last.v[1], 7, 1e-9);
    EXPECT_NEAR(calls->last.v[0] * calls->last.v[0] + calls->last.v[2] * calls->last.v[2], 0, 1e-18);
  }
  EXPECT_EQ(set.calls.motions, 1);
  EXPECT_NEAR(PlacementOf(set).v[1], 7, 1e-9);
}

// A dimension bound to a variable whose value the geometry does not have: only the value is off.
TEST(SolverContract, ADiscrepancyAgainstTheBoundVariableIsAValueOff) {
  Scene s;
  Point& anchor = s.AddPoint({0, 0, 0});
  Point& p = s.AddPoint({3, 4, 0});
  auto& distance = s.Dimension<YaxCSDistance>(5, &anchor, &p);
  YaxCSVariable& v = s.AddVariable(7, true);
  s.solver.SetConstraintVariable(&distance, &v);
  double d = 0, value = 0;
  EXPECT_EQ(s.solver.EvalDiscrepancy(&distance, d, value, nullptr, nullptr, true), 2);
  EXPECT_NEAR(value, 5, 1e-12);
  EXPECT_NEAR(d, 2 / 1e-3, 1e-6);
  EXPECT_EQ(anchor.calls.Total() + p.calls.Total(), 0);
}

// A line-line parallelism converges from a perpendicular start, keeping the sense it leans to.
TEST(IncrementalContract, ParallelismConvergesFromAPerpendicularStart) {
  for (const double lean : {0.05, -0.05, 0.0}) {
    YaxITezAdvanced* solver = YaxITezAdvanced::Create();
    YaxITezFactory* f = solver->GetFactory();
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, at[3] = {0, 5, 3}, across[3] = {lean, 1, 0};
    YaxITezLine* fixed = YaxITezLine::Create(f, o, x);
    fixed->Fix();
    YaxITezLine* turning = YaxITezLine::Create(f, at, across);
    ASSERT_NE(YaxITezParallelism::Create(f, fixed, turning), nullptr);
    EXPECT_EQ(solver->Update(), 0) << lean;
    double d[3];
    turning->GetDirection(d);
    const double norm = std::hypot(d[0], d[1], d[2]);
    EXPECT_NEAR(std::abs(d[0]) / norm, 1.0, 1e-9) << lean;
    if (lean != 0.0) {
      EXPECT_GT(d[0] * lean, 0.0) << "the sense it leaned to";
    }
    EXPECT_TRUE(solver->Check());
    YaxITezAdvanced::Remove(solver);
  }
}

// Geometry statuses: 1 for a hard fixing only, 3 for a soft one; a variable that can vary is 3 and a
// fixed one 1.
TEST(SolverContract, OnlyAHardFixingIsStatusOne) {
  Slab m;
  Plane& y0 = m.s.AddPlane({0, 0, 0}, {0, 1, 0});
  m.s.solver.FixGeometryToggle(&m.x0);
  m.s.solver.SetFixationStiffness(&y0, 2.0);
  YaxCSVariable& free = m.s.AddVariable(1);
  YaxCSVariable& fixed = m.s.AddVariable(1, true);
  ASSERT_EQ(m.s.solver.Run(), 0);
  EXPECT_EQ(m.s.solver.GetStatus(&m.x0), 1);
  EXPECT_EQ(m.s.solver.GetStatus(&y0), 3);
  EXPECT_EQ(m.s.solver.GetStatus(&m.x1), 3);
  EXPECT_EQ(m.s.solver.GetStatus(&free), 3);
  EXPECT_EQ(m.s.solver.GetStatus(&fixed), 1);
}

}  // namespace
