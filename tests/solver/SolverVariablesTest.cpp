// Variables through YaxConstraintSolver: active limits are hard whichever path solves them, a fixed
// variable ignores them, and a binding made before its constraint is added still counts.
#include <gtest/gtest.h>

#include "SolverScene.h"

using namespace solvertest;

namespace {

// A variable v limited to [0, 50] and the equation v - c = 0; the variable may also be fixed, and
// may carry a distance between a fixed point and a free one.
struct LimitCase {
  const char* name;
  double start;
  bool fixed;
  bool lowActive, highActive;
  double c;
  bool withDistance;
  int run;       // what Run answers
  double value;  // the variable afterwards
};

class LimitedVariable : public testing::TestWithParam<LimitCase> {};

TEST_P(LimitedVariable, ActiveLimitsAreHard) {
  const LimitCase& c = GetParam();
  Scene s;
  YaxCSVariable& v = s.AddVariable(c.start, c.fixed);
  v.SetLimits(0, 50);
  v.SetLimitsActivity(c.lowActive, c.highActive);
  YaxCSVariable* const variables[] = {&v};
  auto& equation = s.Own(std::make_unique<YaxCSLinearEquation>(1, variables));
  equation.SetLinear(1.0, 0);
  equation.SetConstant(-c.c);
  ASSERT_EQ(s.solver.AddEquation(&equation), 0);
  Point* free = nullptr;
  if (c.withDistance) {
    Point& anchor = s.AddPoint({0, 0, 0});
    free = &s.AddPoint({0, 0, c.start});
    s.solver.FixGeometryToggle(&anchor);
    auto& d = s.Dimension<YaxCSDistance>(c.start, &anchor, free);
    ASSERT_EQ(s.solver.SetConstraintVariable(&d, &v), 0);
  }
  EXPECT_EQ(s.solver.Run(), c.run);
  EXPECT_NEAR(v.GetValue(), c.value, 1e-9);
  EXPECT_EQ(s.solver.IsGeometrySatisfied(), c.run == 0);
  if (free) {
    EXPECT_NEAR(free->origin.Norm(), c.value, 1e-9) << "the geometry follows the variable";
  }
  if (c.run != 0) {
    EXPECT_EQ(s.solver.GetStatus(&v), 2) << "a variable whose limit conflicts";
  }
}

INSTANTIATE_TEST_SUITE_P(
    SolverVariables, LimitedVariable,
    testing::Values(LimitCase{"beyond the high limit", 10, false, true, true, 100, false, 1, 10},
                    LimitCase{"below the low limit", 10, false, true, true, -5, false, 1, 10},
                    LimitCase{"within the limits", 10, false, true, true, 30, false, 0, 30},
                    LimitCase{"only the low limit active", 10, false, true, false, 100, false, 0, 100},
                    LimitCase{"a fixed variable ignores them", 100, true, true, true, 100, false, 0, 100},
                    LimitCase{"beyond it through a distance", 10, false, true, true, 80, true, 1, 10},
                    LimitCase{"within it through a distance", 10, false, true, true, 40, true, 0, 40}),
    [](const testing::TestParamInfo<LimitCase>& i) { return CaseName(i.param.name); });

}  // namespace

namespace {

// A variable bound to a distance before the distance is added still drives it.
TEST(SolverVariables, ABindingMadeBeforeTheConstraintIsAddedCounts) {
  Scene s;
  Point& anchor = s.AddPoint({0, 0, 0});
  Point& free = s.AddPoint({2, 0, 0});
  s.solver.FixGeometryToggle(&anchor);
  YaxCSVariable& v = s.AddVariable(5, true);
  auto& d = s.Own(std::make_unique<YaxCSDistance>());
  d.SetDimValue(2);
  ASSERT_EQ(s.solver.SetConstraintVariable(&d, &v), 0);
  ASSERT_EQ(s.solver.AddConstraint(&d, &anchor, &free), 0);
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(free.origin.x, 5.0, 1e-9);
}

}  // namespace

namespace {

// Linear equations over free variables x and y, each row a system; a variable is determined when
// the equations leave it no freedom, and can vary otherwise.
struct StatusCase {
  const char* name;
  bool xFixed;
  std::vector<std::vector<double>> equations;  // coefficients of x and y, then the constant
  int x, y;                                    // the statuses after the run
};

class VariableStatuses : public testing::TestWithParam<StatusCase> {};

TEST_P(VariableStatuses, TellWhatTheEquationsDetermine) {
  const StatusCase& c = GetParam();
  Scene s;
  YaxCSVariable& x = s.AddVariable(1, c.xFixed);
  YaxCSVariable& y = s.AddVariable(2);
  YaxCSVariable* const variables[] = {&x, &y};
  for (const std::vector<double>& row : c.equations) {
    auto& equation = s.Own(std::make_unique<YaxCSLinearEquation>(2, variables));
    equation.SetLinear(row[0], 0);
    equation.SetLinear(row[1], 1);
    equation.SetConstant(row[2]);
    ASSERT_EQ(s.solver.AddEquation(&equation), 0);
  }
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(s.solver.GetStatus(&x), c.x);
  EXPECT_EQ(s.solver.GetStatus(&y), c.y);
}

INSTANTIATE_TEST_SUITE_P(
    SolverVariables, VariableStatuses,
    testing::Values(StatusCase{"one equation leaves both free", false, {{1, 1, -10}}, 3, 3},
                    StatusCase{"two equations determine both", false, {{1, 1, -10}, {1, -1, 0}}, 4, 4},
                    StatusCase{"a fixed one determines the other", true, {{1, 1, -10}}, 1, 4}),
    [](const testing::TestParamInfo<StatusCase>& i) { return CaseName(i.param.name); });

}  // namespace

namespace {

// A free variable bound to a length moves in proportion to the model, not by a turn's worth per step.
TEST(SolverVariables, AMeasuredDistanceDoesNotCapADrag) {
  Scene s;
  Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
  Plane& x0 = s.AddPlane({0, 0, 0}, {-1, 0, 0});
  s.solver.FixGeometryToggle(&x0);
  auto& d = s.Dimension<YaxCSDistance>(100, &x1, &x0);
  YaxCSVariable& v = s.AddVariable(100);
  ASSERT_EQ(s.solver.SetConstraintVariable(&d, &v), 0);
  s.Move(x1, Translation(50, 0, 0));
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_EQ(s.solver.GetMoveStatus(&x1), 1);
  EXPECT_NEAR(x1.origin.x, 150, 1e-9);
  EXPECT_NEAR(v.GetValue(), 150, 1e-9);
}

// The equation asks a hundred, then a hundred thousand times the distance the point starts at: far
// beyond the model's size, which steps are measured against.
TEST(SolverVariables, AFreeVariableTakesAFarValue) {
  for (const double far : {1e3, 1e6}) {
    Scene s;
    Point& anchor = s.AddPoint({0, 0, 0});
    Point& p = s.AddPoint({10, 0, 0});
    s.solver.FixGeometryToggle(&anchor);
    YaxCSVariable& v = s.AddVariable(10);
    auto& d = s.Dimension<YaxCSDistance>(10, &anchor, &p);
    ASSERT_EQ(s.solver.SetConstraintVariable(&d, &v), 0);
    YaxCSVariable* const only[] = {&v};
    auto& e = s.Own(std::make_unique<YaxCSLinearEquation>(1, only));
    e.SetLinear(1, 0), e.SetConstant(-far);
    ASSERT_EQ(s.solver.AddEquation(&e), 0);
    ASSERT_EQ(s.solver.Run(), 0) << far;
    EXPECT_NEAR(p.origin.x, far, 1e-9 * far);
    EXPECT_NEAR(v.GetValue(), far, 1e-9 * far);
  }
}

// An equation is judged against its own tolerance, whatever the solver's tolerances are.
TEST(SolverVariables, AnEquationHoldsWithinItsOwnTolerance) {
  Scene s;
  YaxCSVariable& x = s.AddVariable(5, true);
  YaxCSVariable& y = s.AddVariable(3, true);
  YaxCSVariable* const both[] = {&x, &y};
  auto& e = s.Own(std::make_unique<YaxCSLinearEquation>(2, both));
  e.SetLinear(1, 0), e.SetLinear(-1, 1), e.SetConstant(-1.9999);  // residual 1e-4
  e.SetTolerance(1e-3);
  ASSERT_EQ(s.solver.AddEquation(&e), 0);
  double d = 0, value = 0;
  EXPECT_EQ(s.solver.EvalDiscrepancy(&e, d, value, nullptr, nullptr, true), 0);
  EXPECT_NEAR(d, 0.1, 1e-6);
  s.solver.SetCheckUnsolvableConstraintsMode(1);
  EXPECT_EQ(s.solver.Run(), 0);
}

}  // namespace
