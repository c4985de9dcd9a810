// The solver-side constraint: the solver objects it makes, the line-plane angle convention of its
// values and limits, equation tolerances, and what copies and duplicates carry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

#include "YaxCSConstraint.h"
#include "YaxConstraintSolver.h"
#include "YaxGeoFactory.h"
#include "YaxTopData.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "frame/YaxVariationalModel.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;

struct RawScene {
  // The model is built from the addresses of the factory and the top data, so both must be
  // declared before it: members are constructed in this order and destroyed in reverse.
  YaxGeoFactory factory;
  YaxTopData topData;
  YaxVariationalModel model{&factory, &topData};

  // Pads the list with zeros up to six values, so a point needs just its three coordinates. The
  // list must not hold more than six, the size of the array it is copied into. For lines and
  // planes the last three values are the direction or the normal. The geometry gets the model's
  // address, so a scene is declared before what it makes and outlives it.
  std::unique_ptr<VarTezGeometry> Make(YaxTezType iType, std::initializer_list<double> iCoordinates) {
    double coordinates[6] = {};
    std::copy(iCoordinates.begin(), iCoordinates.end(), coordinates);
    const double sizes[2] = {0, 0};
    return std::make_unique<VarTezGeometry>(&model, iType, coordinates, sizes);
  }
};

double LinearTolerance(YaxVariationalModel& iModel) {
  double linear = 0, angular = 0;
  iModel.GetTezTolerances(linear, angular);
  return linear;
}

double AngularTolerance(YaxVariationalModel& iModel) {
  double linear = 0, angular = 0;
  iModel.GetTezTolerances(linear, angular);
  return angular;
}

// The line runs along z and the plane's normal along x: a line is parallel to a plane exactly when
// its direction is perpendicular to the normal. The type stays Parallelism until AddToSolver makes
// the solver object; from then on GetType tells what was made and GetRequestedType what was asked
// for.
TEST(VarTezConstraint, AParallelismBetweenALineAndAPlaneIsMadeAsAPerpendicularity) {
  RawScene scene;
  auto line = scene.Make(YaxTezType::Line, {0, 0, 0, 0, 0, 1});
  auto plane = scene.Make(YaxTezType::Plane, {0, 0, 0, 1, 0, 0});
  VarTezConstraint parallel(YaxTezType::Parallelism, line.get(), plane.get());
  EXPECT_EQ(parallel.GetType(), YaxTezType::Parallelism);
  YaxConstraintSolver solver(0, 0);
  line->AddToSolver(&solver);
  plane->AddToSolver(&solver);
  EXPECT_EQ(parallel.AddToSolver(&solver), 0);
  EXPECT_EQ(parallel.GetType(), YaxTezType::Perpendicularity);
  EXPECT_EQ(parallel.GetRequestedType(), YaxTezType::Parallelism);
}

// A line at 30 degrees to the plane z = 0, through the origin, driven to 40 degrees within the limits
// [-pi, pi] that a manipulated angle gets.
TEST(VarTezConstraint, ALinePlaneAngleFollowsItsTargetWithinLimitsMappedLikeItsValue) {
  RawScene scene;
  auto floor = scene.Make(YaxTezType::Plane, {0, 0, 0, 0, 0, 1});
  auto line = scene.Make(YaxTezType::Line, {0, 0, 0, std::cos(30 * kDegree), 0, std::sin(30 * kDegree)});
  VarTezConstraint angle(YaxTezType::Angle, line.get(), floor.get());
  angle.SetValue(30 * kDegree);
  angle.SetValueAsVariable();
  angle.SetMinValue(-kPi);
  angle.SetMaxValue(kPi);
  double factor = 0, offset = 0;
  angle.GetAngleConversion(factor, offset);
  // The solver's angle is factor * value + offset. With a factor of -1 a growing value gives a
  // shrinking solver angle, so the two limits change places; the checks below rest on this, hence
  // the ASSERT.
  ASSERT_EQ(factor, -1.0);
  bool minActive = false, maxActive = false;
  double solverMin = 0, solverMax = 0;
  angle.GetSolverLimits(minActive, solverMin, maxActive, solverMax);
  EXPECT_TRUE(minActive && maxActive);
  // The relation's max bounds the solver's min, by the same map as the value.
  EXPECT_NEAR(solverMin, factor * kPi + offset, 1e-12);
  EXPECT_NEAR(solverMax, factor * -kPi + offset, 1e-12);

  double target = 40 * kDegree;
  // Converted in place, since the context gets the target in the solver's convention.
  angle.ConvertAngleValue(target);
  VarTezSolverContext context(&scene.model);
  context.AddGeometry(floor.get());
  context.AddGeometry(line.get());
  context.AddConstraint(&angle);
  // With the floor held, the line has to do the turning.
  context.FixGeometry(floor.get());
  context.SetConstraintTargetValue(&angle, target);
  EXPECT_EQ(context.Solve(), 0);
  context.SaveResults();
  double coordinates[6];
  line->GetCoord(coordinates);
  // The z part over the length is the sine of the angle to the plane z = 0: 0.5 at the start,
  // about 0.643 at 40 degrees. The fabs below accepts either sense of the direction.
  const double rise = coordinates[5] / std::hypot(coordinates[3], coordinates[4], coordinates[5]);
  EXPECT_NEAR(std::asin(std::fabs(rise)), 40 * kDegree, 1e-6);
}

// The minimum of -1.0 times the factor of -1 gives 1.0, plus the offset, as the solver's maximum.
// No maximum was set, so the solver's minimum stays inactive and reads minus infinity.
TEST(VarTezConstraint, AMinimumOnAReversedAngleBoundsTheSolverMaximumOnly) {
  RawScene scene;
  auto floor = scene.Make(YaxTezType::Plane, {0, 0, 0, 0, 0, 1});
  auto line = scene.Make(YaxTezType::Line, {0, 0, 0, 1, 0, 0});
  VarTezConstraint angle(YaxTezType::Angle, line.get(), floor.get());
  angle.SetValue(0.2);
  angle.SetMinValue(-1.0);
  double factor = 0, offset = 0;
  angle.GetAngleConversion(factor, offset);
  ASSERT_EQ(factor, -1.0);
  // Each flag starts as the opposite of what is expected, so a call that left one untouched would
  // fail.
  bool minActive = true, maxActive = false;
  double solverMin = 0, solverMax = 0;
  angle.GetSolverLimits(minActive, solverMin, maxActive, solverMax);
  EXPECT_FALSE(minActive);
  EXPECT_EQ(solverMin, -YaxTezDomainInfinity);
  EXPECT_TRUE(maxActive);
  EXPECT_NEAR(solverMax, 1.0 + offset, 1e-12);
  bool minSet = false, maxSet = true;
  double min = 0, max = 0;
  angle.GetLimits(minSet, min, maxSet, max);
  EXPECT_TRUE(minSet);
  EXPECT_EQ(min, -1.0);
  EXPECT_FALSE(maxSet);
}

TEST(VarTezConstraint, AnEquationOverDimensionsTakesTheToleranceOfItsLastMember) {
  RawScene scene;
  auto x0 = scene.Make(YaxTezType::Plane, {0, 0, 0, -1, 0, 0});
  auto x1 = scene.Make(YaxTezType::Plane, {100, 0, 0, 1, 0, 0});
  auto y0 = scene.Make(YaxTezType::Plane, {0, 0, 0, 0, -1, 0});
  VarTezConstraint distance(YaxTezType::Distance, x0.get(), x1.get());
  distance.SetValue(100);
  VarTezConstraint angle(YaxTezType::Angle, x0.get(), y0.get());
  angle.SetValue(kPi / 2);
  // Both passes use the same two members, in opposite orders, so the tolerance is seen to follow
  // the position: angular with the angle last, linear with the distance last.
  for (const auto& [first, second, angular] :
       std::vector<std::tuple<VarTezConstraint*, VarTezConstraint*, bool>>{{&distance, &angle, true},
                                                                           {&angle, &distance, false}}) {
    VarTezConstraint equation(YaxTezType::LinearEquation, {{first, 1.0}, {second, -1.0}}, 0.0);
    EXPECT_TRUE(first->IsEquationMember());
    std::vector<VarTezGeometry*> geometries;
    equation.GetGeometries(geometries);
    // The distance uses x0 and x1, the angle x0 and y0: four uses, but the shared x0 is listed
    // once.
    EXPECT_EQ(geometries.size(), 3u);
    YaxConstraintSolver solver(0, 0);
    for (VarTezGeometry* geometry : {x0.get(), x1.get(), y0.get()}) geometry->AddToSolver(&solver);
    EXPECT_EQ(equation.AddToSolver(&solver), 0);
    ASSERT_NE(equation.GetTezEquation(), nullptr);
    EXPECT_EQ(equation.GetTezEquation()->GetTolerance(),
              angular ? AngularTolerance(scene.model) : LinearTolerance(scene.model));
    equation.ForgetTezObjects();
    // The solver still holds them: they go with it.
    for (VarTezConstraint* member : {first, second}) EXPECT_EQ(member->GetCSVariable(), nullptr);
    // The constraints have forgotten their solver objects, so the test deletes them by way of the
    // solver's node list. The geometries drop theirs too, as the next pass adds the same
    // geometries to a new solver.
    YaxListPtrYaxCSEntity nodes;
    solver.GetNodes(YaxConstraintSolver::kEveryNode, nodes);
    for (VarTezGeometry* geometry : {x0.get(), x1.get(), y0.get()}) geometry->DeleteTezObjets();
    for (YaxCSEntity* node : nodes) delete node;
  }
}

TEST(VarTezConstraint, ACopyKeepsTheSettingsButNoVariableAndADuplicateOwnsFreshShadows) {
  RawScene scene;
  auto x0 = scene.Make(YaxTezType::Plane, {0, 0, 0, -1, 0, 0});
  auto x1 = scene.Make(YaxTezType::Plane, {100, 0, 0, 1, 0, 0});
  VarTezConstraint distance(YaxTezType::Distance, x0.get(), x1.get());
  distance.SetValue(100);
  distance.SetValueAsVariable();
  distance.SetMinValue(50);
  distance.SetMaxValue(150);
  // The variable and the solved flag are solver-side state of the source, which the copy must not
  // take over.
  distance.GetTezVariable();
  distance.SetSolvedFlag(1);

  const VarTezConstraint copy(distance);
  EXPECT_EQ(copy.GetCSVariable(), nullptr);
  EXPECT_NE(copy.GetTezConstraint(), nullptr);
  EXPECT_TRUE(copy.IsValueAsVariable());
  EXPECT_EQ(copy.GetSolvedFlag(), 0);
  bool minSet = false, maxSet = false, minActive = false, maxActive = false;
  double min = 0, max = 0;
  copy.GetLimits(minSet, min, maxSet, max);
  EXPECT_TRUE(minSet && maxSet);
  copy.GetSolverLimits(minActive, min, maxActive, max);
  EXPECT_TRUE(minActive && maxActive);
  EXPECT_EQ(min, 50);
  EXPECT_EQ(max, 150);

  // Reads as 1.0 * distance - 100.0 = 0. GetCoefficients lists the constant after the member
  // coefficients.
  VarTezConstraint equation(YaxTezType::LinearEquation, {{&distance, 1.0}}, -100.0);
  std::unique_ptr<VarTezConstraint> duplicate;
  equation.Duplicate(duplicate);
  std::vector<VarTezConstraint*> members;
  duplicate->GetMemberConstraints(members);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_NE(members[0], &distance);
  std::vector<VarTezGeometry*> geometries;
  duplicate->GetGeometries(geometries);
  ASSERT_EQ(geometries.size(), 2u);
  EXPECT_NE(geometries[0], x0.get());
  EXPECT_NE(geometries[1], x1.get());
  std::vector<double> coefficients;
  duplicate->GetCoefficients(coefficients);
  EXPECT_EQ(coefficients, (std::vector<double>{1.0, -100.0}));
  distance.RemoveTezObjects();
}

TEST(VarTezConstraint, MoreThanThreeGeometriesFillNoSlot) {
  RawScene scene;
  auto axis = scene.Make(YaxTezType::Line, {0, 0, 0, 1, 0, 0});
  std::vector<std::unique_ptr<VarTezGeometry>> holes;
  std::vector<VarTezGeometry*> instances;
  for (int i = 0; i < 4; ++i) {
    holes.push_back(scene.Make(YaxTezType::Point, {10.0 * i, 0, 0}));
    instances.push_back(holes.back().get());
  }
  VarTezConstraint pattern(YaxTezType::LinearPattern, axis.get(), 4, instances.data(), nullptr, nullptr);
  // The axis and four points make five geometries. The slots start out non-null to show that the
  // getter writes null to each of them and does not answer the first three.
  VarTezGeometry *first = axis.get(), *second = axis.get(), *third = axis.get();
  pattern.GetGeometries(first, second, third);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third, nullptr);

  VarTezConstraint pair(YaxTezType::Distance, instances[0], instances[1]);
  // Traced by instance number from {0, 1}: index 5 lies past the end and changes nothing; index 2
  // is the next free place and appends, giving {0, 1, 3}; a null at index 0 removes that entry,
  // giving {1, 3}.
  pair.SetGeometry(5, instances[2]);
  pair.SetGeometry(2, instances[3]);
  pair.SetGeometry(0, nullptr);
  std::vector<VarTezGeometry*> kept;
  pair.GetGeometries(kept);
  EXPECT_EQ(kept, (std::vector<VarTezGeometry*>{instances[1], instances[3]}));
}

}  // namespace
