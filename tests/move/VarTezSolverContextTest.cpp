// The solver context over real solver-side objects: when it needs no solver, the stepped retry of a
// large move, what it saves, the statuses it derives, and that it frees every solver object once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "MathMatchers.h"
#include "VarTezRigidSet.h"
#include "YaxConstraintSolver.h"
#include "YaxGeoFactory.h"
#include "YaxTopData.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "bridge/leaves/YaxVarTezGeometries.h"
#include "frame/YaxVariationalModel.h"

namespace {

// Builds small scenes of points, planes, cylinders and circles, hands them to a solver context and
// checks what a solve does to them. Shadows and constraints are registered with the context, given
// moves or fixings and solved; the outcome is read from the run count and statuses, and from the
// shadows themselves, in most tests after SaveResults has written it back. The context is given
// plain pointers, so each test declares it after the objects it refers to and it is destroyed
// first. Results are compared within this tolerance.
constexpr double kSolved = 1e-6;

YaxVariationalTransformation Translation(double iX, double iY, double iZ) {
  return YaxVariationalTransformation(YaxMathTransformation(YaxMathVector(iX, iY, iZ)));
}

// Keeps the first three of the six coordinates, the place; for a plane or a cylinder the other
// three hold a direction. The array needs all six slots because GetCoord is told no length.
YaxMathPoint PointOf(const VarTezGeometry& iGeometry) {
  double coordinates[6];
  iGeometry.GetCoord(coordinates);
  return YaxMathPoint(coordinates[0], coordinates[1], coordinates[2]);
}

// Gives only the placement part of the saved motion. A change of size does not show here but in
// DeltasOf, so a cylinder whose radius changes can still report the identity.
YaxMathTransformation MotionOf(const VarTezGeometry& iGeometry) {
  YaxVariationalTransformation motion;
  iGeometry.GetTransformation(motion);
  YaxMathTransformation map;
  motion.GetMathTransformation(map);
  return map;
}

// Gives the size changes held in the saved motion, apart from its placement: a radius going from
// 10 to 12 gives the single entry 2.
std::vector<double> DeltasOf(const VarTezGeometry& iGeometry) {
  YaxVariationalTransformation motion;
  iGeometry.GetTransformation(motion);
  YaxRawColldouble deltas;
  motion.GetParametersTransformation(deltas);
  return deltas.Items();
}

// Raw solver-side geometries on a model of an empty factory.
struct RawScene {
  YaxGeoFactory factory;
  YaxTopData topData;
  // Takes the addresses of the two members above, so it has to stay declared after them: members
  // are built in this order and destroyed in reverse, the model first.
  YaxVariationalModel model{&factory, &topData};

  std::unique_ptr<VarTezGeometry> Point(double iX, double iY, double iZ) {
    const double coordinates[6] = {iX, iY, iZ, 0, 0, 0};
    const double sizes[2] = {0, 0};
    return std::make_unique<VarTezGeometry>(&model, YaxTezType::Point, coordinates, sizes);
  }
  // The plane through the point with the normal.
  std::unique_ptr<VarTezGeometry> Plane(double iX, double iY, double iZ, double iNx, double iNy, double iNz) {
    const double coordinates[6] = {iX, iY, iZ, iNx, iNy, iNz};
    const double sizes[2] = {0, 0};
    return std::make_unique<VarTezGeometry>(&model, YaxTezType::Plane, coordinates, sizes);
  }
  // The axis runs through the origin along z. The radius sits in the first size slot, the one that
  // GetParams is read from after the solve.
  std::unique_ptr<VarTezGeometry> Cylinder(double iRadius) {
    const double coordinates[6] = {0, 0, 0, 0, 0, 1};
    const double sizes[2] = {iRadius, 0};
    return std::make_unique<VarTezGeometry>(&model, YaxTezType::Cylinder, coordinates, sizes);
  }
};

// A point on the fixed plane z = 0, moved; a second request for it is ignored.
struct StepCase {
  const char* name;
  // The requested translation. A z part asks the point to leave the floor z = 0, which the
  // coincidence forbids.
  double move[3];
  // 1 when the direct run reaches the target, 12 when it misses it: the direct run plus eleven
  // steps.
  int runs;
  bool reached;
};

class VarTezSolverContextSteps : public testing::TestWithParam<StepCase> {};

TEST_P(VarTezSolverContextSteps, ALargeMoveThatTheFirstRunMissesIsApproachedInStepsFromTheStartPlace) {
  const StepCase& test = GetParam();
  RawScene scene;
  auto point = scene.Point(0, 0, 0);
  auto floor = scene.Plane(0, 0, 0, 0, 0, 1);
  VarTezConstraint onFloor(YaxTezType::Coincidence, point.get(), floor.get());
  VarTezSolverContext context(&scene.model);
  context.AddGeometry(point.get());
  context.AddGeometry(floor.get());
  context.AddConstraint(&onFloor);
  // Holding the floor is what puts a target at z = 40 out of reach; left free, the plane could
  // rise with the point.
  context.FixGeometry(floor.get());
  context.SetGeometryMove(point.get(), Translation(test.move[0], test.move[1], test.move[2]));
  // The first request has to win. If this one replaced it, the point would end at y = 50 instead
  // of x = 30 in both cases.
  context.SetGeometryMove(point.get(), Translation(0, 50, 0));

  // Zero in both cases: a target that cannot be reached is no solver failure. It shows only in the
  // run count and in the move status.
  EXPECT_EQ(context.Solve(), 0);
  // Missed, the first run is followed by eleven steps of 1/11 ... 11/11 of the move.
  EXPECT_EQ(context.GetNumberOfRuns(), test.runs);
  EXPECT_EQ(context.IsMoveStatus2(point.get()), !test.reached);
  // The fractions 1/11 to 11/11 sum to 6, so steps that built on each other would carry x to 6 *
  // 30 = 180.
  context.SaveResults();
  // Each step counts from the start place: the steps do not add up to x = 180.
  EXPECT_THAT(PointOf(*point), IsNearPoint(YaxMathPoint(30, 0, 0), kSolved));
  EXPECT_THAT(PointOf(*floor), IsNearPoint(YaxMathPoint(0, 0, 0), kSolved));
}

INSTANTIATE_TEST_SUITE_P(Cases, VarTezSolverContextSteps,
                         testing::Values(StepCase{"OffThePlane", {30, 0, 40}, 12, false},
                                         StepCase{"WithinThePlane", {30, 0, 0}, 1, true}),
                         [](const auto& iInfo) { return std::string(iInfo.param.name); });

TEST(VarTezSolverContext, WithoutConstraintOrFixingNoSolverRunsAndTheMovesAreAppliedDirectly) {
  RawScene scene;
  auto point = scene.Point(1, 2, 3);
  auto plane = scene.Plane(0, 0, 0, 1, 0, 0);
  VarTezRigidSet block(&scene.model, nullptr);
  // The plane is given to the set and not to the context, so it can move only as a member of the
  // set.
  block.AddGeometry(plane.get());
  VarTezSolverContext context(&scene.model);
  context.AddGeometry(point.get());
  context.AddRigidSet(&block);
  context.SetGeometryMove(point.get(), Translation(10, 0, 0));
  context.SetRigidSetMove(&block, Translation(0, 0, 5));

  EXPECT_EQ(context.Solve(), 0);
  EXPECT_FALSE(context.IsSolveNeeded());
  EXPECT_EQ(context.GetNumberOfRuns(), 0);
  context.SaveResults();
  // Each request is applied as it stands: the point goes from x = 1 to 11, and the move of the set
  // takes its plane from z = 0 to 5.
  EXPECT_THAT(PointOf(*point), IsNearPoint(YaxMathPoint(11, 2, 3), kSolved));
  EXPECT_THAT(PointOf(*plane), IsNearPoint(YaxMathPoint(0, 0, 5), kSolved));
  YaxVariationalTransformation blockMotion;
  EXPECT_TRUE(block.GetLastTransfo(blockMotion));
}

// Whether the problem needs the solver, by where the constraint's geometries lie.
struct TrivialityCase {
  const char* name;
  // True puts both planes in the left set. They then move as one body, so the distance between
  // them cannot change and asks nothing of a solver.
  bool secondInFirstSet;
  // Holds the first plane by a stiffness instead of a full fixing. This alone makes the solver
  // necessary, even when the constraint lies inside one set.
  bool fixationStiffness;
  bool needed;
};

class VarTezSolverContextTriviality : public testing::TestWithParam<TrivialityCase> {};

TEST_P(VarTezSolverContextTriviality, ASolveIsNeededOnlyWhenAConstraintCrossesRigidSetsOrSomethingIsHeld) {
  const TrivialityCase& test = GetParam();
  RawScene scene;
  auto first = scene.Plane(0, 0, 0, 1, 0, 0);
  auto second = scene.Plane(100, 0, 0, 1, 0, 0);
  VarTezRigidSet left(&scene.model, nullptr);
  VarTezRigidSet right(&scene.model, nullptr);
  left.AddGeometry(first.get());
  (test.secondInFirstSet ? left : right).AddGeometry(second.get());
  VarTezConstraint distance(YaxTezType::Distance, first.get(), second.get());
  // The planes already stand 100 apart, so when the solver is needed its first run has nothing to
  // correct.
  distance.SetValue(100);
  VarTezSolverContext context(&scene.model);
  context.AddGeometry(first.get());
  context.AddGeometry(second.get());
  // Added before the members join: membership is read when the context asks.
  context.AddRigidSet(&left);
  context.AddRigidSet(&right);
  context.AddConstraint(&distance);
  if (test.fixationStiffness) context.SetFixationStiffness(first.get(), 2.0);

  EXPECT_EQ(context.Solve(), 0);
  EXPECT_EQ(context.IsSolveNeeded(), test.needed);
  EXPECT_EQ(context.GetNumberOfRuns(), test.needed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, VarTezSolverContextTriviality,
                         testing::Values(TrivialityCase{"InsideOneSet", true, false, false},
                                         TrivialityCase{"AcrossSets", false, false, true},
                                         TrivialityCase{"InsideOneSetButSoftlyHeld", true, true, true}),
                         [](const auto& iInfo) { return std::string(iInfo.param.name); });

TEST(VarTezSolverContext, AGeometryListedTwiceIsSavedOnce) {
  RawScene scene;
  auto hole = scene.Cylinder(10);
  VarTezConstraint radius(YaxTezType::Radius, hole.get());
  radius.SetValue(12);
  VarTezSolverContext context(&scene.model);
  context.AddGeometry(hole.get());
  // The second listing must not count as a second cylinder. Applying the radius change of 12 - 10
  // = 2 once per listing would end at 14.
  context.AddGeometry(hole.get());
  context.AddConstraint(&radius);

  EXPECT_EQ(context.Solve(), 0);
  context.SaveResults();
  const std::vector<double> deltas = DeltasOf(*hole);
  ASSERT_EQ(deltas.size(), 1u);
  EXPECT_NEAR(deltas[0], 2.0, kSolved);
  // A new radius moves nothing: the change is carried by the deltas alone and the placement stays
  // the identity.
  EXPECT_THAT(MotionOf(*hole), IsNearTransformation(YaxMathTransformation(), kSolved));
  double sizes[2];
  hole->GetParams(sizes);
  EXPECT_NEAR(sizes[0], 12.0, kSolved);
}

TEST(VarTezSolverContext, ADrivenDimensionThatTheHardConstraintsBlockReportsItsTargetBroken) {
  RawScene scene;
  auto x0 = scene.Plane(0, 0, 0, -1, 0, 0);
  auto x1 = scene.Plane(100, 0, 0, 1, 0, 0);
  VarTezConstraint imposed(YaxTezType::Distance, x0.get(), x1.get());
  imposed.SetValue(100);
  VarTezConstraint driven(YaxTezType::Distance, x0.get(), x1.get());
  driven.SetValue(100);
  // From here on the distance is an unknown that follows a target, so its own 100 is no longer
  // imposed.
  driven.SetValueAsVariable();
  // An equation pins the driven distance at 100 as well: it cannot follow its target.
  VarTezConstraint pinned(YaxTezType::LinearEquation, {{&driven, 1.0}}, -100.0);
  VarTezSolverContext context(&scene.model);
  context.AddGeometry(x0.get());
  context.AddGeometry(x1.get());
  context.AddConstraint(&imposed);
  context.AddConstraint(&pinned);
  context.AddConstraint(&driven);
  context.FixGeometry(x0.get());
  // The target of 120 contradicts both the imposed distance of 100 and the equation driven - 100 =
  // 0. Those two win, so the plane stays at x = 100 and the missed target appears only in the
  // status of the driven constraint.
  context.SetConstraintTargetValue(&driven, 120);
  context.Solve();
  context.SaveResults();

  EXPECT_THAT(PointOf(*x1), IsNearPoint(YaxMathPoint(100, 0, 0), kSolved));
  EXPECT_EQ(context.GetConstraintStatus(&driven), YaxTezStatusOverDefinedWithBroken);
  // A null constraint is a valid question with an answer of its own.
  EXPECT_EQ(context.GetConstraintStatus(nullptr), YaxTezStatusNoNode);
}

TEST(VarTezSolverContext, AConflictIsRunAgainWithoutSofteningConstraintsThatStandForNoRelation) {
  RawScene scene;
  auto x0 = scene.Plane(0, 0, 0, -1, 0, 0);
  auto x1 = scene.Plane(100, 0, 0, 1, 0, 0);
  VarTezConstraint hundred(YaxTezType::Distance, x0.get(), x1.get());
  hundred.SetValue(100);
  VarTezConstraint ninety(YaxTezType::Distance, x0.get(), x1.get());
  ninety.SetValue(90);
  VarTezSolverContext context(&scene.model);
  context.AddGeometry(x0.get());
  context.AddGeometry(x1.get());
  context.AddConstraint(&hundred);
  context.AddConstraint(&ninety);
  EXPECT_NE(context.Solve(), 0);
  // 100 and 90 cannot both hold between the same two planes. Neither constraint has been given a
  // reference to a relation, so the second run finds nothing to soften and fails like the first.
  EXPECT_NE(context.RerunWithSoftenedConstraints(), 0);
  EXPECT_FALSE(context.IsGeometrySatisfied());
}

TEST(VarTezSolverContext, AnEquationWithoutVariablesIsOverDefinedWithABrokenOne) {
  RawScene scene;
  // Without terms the equation reads 5 = 0, which no solution can meet. Loading the entities is
  // enough to get its status; no solve takes place.
  VarTezConstraint empty(&scene.model, YaxTezType::LinearEquation, 1e-6, {}, 5.0);
  VarTezSolverContext context(&scene.model);
  context.AddConstraint(&empty);
  context.AddEntitiesToSolver();
  EXPECT_EQ(context.GetConstraintStatus(&empty), YaxTezStatusOverDefinedWithBroken);
}

TEST(VarTezSolverContext, ReleaseLeavesNoSolverObjectBehindAndRemovalDropsEveryEntry) {
  RawScene scene;
  auto x0 = scene.Plane(0, 0, 0, -1, 0, 0);
  auto x1 = scene.Plane(100, 0, 0, 1, 0, 0);
  VarTezConstraint distance(YaxTezType::Distance, x0.get(), x1.get());
  distance.SetValue(100);
  VarTezConstraint twice(YaxTezType::Parallelism, x0.get(), x1.get());
  {
    VarTezSolverContext context(&scene.model);
    context.AddGeometry(x0.get());
    context.AddGeometry(x1.get());
    context.AddConstraint(&distance);
    context.AddConstraint(&twice);
    // Listed twice on purpose: one removal must drop both listings, since a leftover would still
    // ask for a solver further down.
    context.AddConstraint(&twice);
    // A diagnosis loads the solver; the later solve needs none.
    double discrepancy = -1, value = -1;
    // The outputs start at -1, so one that the call leaves unwritten fails the checks below.
    int status = -1;
    context.EvalDiscrepancy(&distance, discrepancy, value, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(value, 100.0, kSolved);
    context.RemoveConstraint(&twice);
    // The solver object goes at once on removal and does not wait for the end of the context.
    EXPECT_EQ(twice.GetTezConstraint(), nullptr);
    context.RemoveConstraint(&distance);
    EXPECT_EQ(context.Solve(), 0);
    EXPECT_FALSE(context.IsSolveNeeded());
    // Solve needed no solver, but the geometries that the diagnosis loaded stay loaded until the
    // context is destroyed.
    EXPECT_NE(x0->GetTezGeometry(), nullptr);
  }
  // The shadows outlive the context, so they must not keep pointers to solver objects that it has
  // freed.
  EXPECT_EQ(x0->GetTezGeometry(), nullptr);
  EXPECT_EQ(x1->GetTezGeometry(), nullptr);
  EXPECT_EQ(distance.GetTezConstraint(), nullptr);
  // Both shadows can go into a later context.
  VarTezSolverContext later(&scene.model);
  later.AddGeometry(x0.get());
  later.AddGeometry(x1.get());
  later.AddConstraint(&distance);
  later.FixGeometry(x0.get());
  EXPECT_EQ(later.Solve(), 0);
}

TEST(VarTezSolverContext, CallbacksResetOnlyTheSizedShapesInSpace) {
  RawScene scene;
  auto sketch = scene.Plane(0, 0, 0, 0, 0, 1);
  sketch->IsASketch();
  const double coordinates[6] = {0, 0, 0, 0, 0, 1};
  const double sizes[2] = {5, 0};
  VarTezGeometry flat(&scene.model, YaxTezType::Circle, coordinates, sizes);
  // Lying in the sketch turns this circle into a Circle2D once it is solved; the round one has no
  // support and stays a circle in space.
  flat.SetSketchSupport(sketch.get());
  VarTezGeometry round(&scene.model, YaxTezType::Circle, coordinates, sizes);
  VarTezSolverContext context(&scene.model);
  for (VarTezGeometry* geometry : {sketch.get(), &flat, &round}) context.AddGeometry(geometry);
  context.FixGeometry(sketch.get());
  context.SetGeometryMove(&flat, Translation(1, 0, 0));
  context.SetGeometryMove(&round, Translation(1, 0, 0));
  ASSERT_EQ(context.Solve(), 0);
  ASSERT_EQ(flat.GetType(), YaxTezType::Circle2D);

  // Both circles have just moved by 1 along x. The reset must clear that motion for the circle in
  // space and leave it for the one in the sketch.
  context.ResetCallbackTransformations();
  YaxVariationalTransformation motion;
  round.GetLastTransfo(motion);
  EXPECT_TRUE(motion.IsIdentity());
  flat.GetLastTransfo(motion);
  EXPECT_FALSE(motion.IsIdentity());
}

}  // namespace
