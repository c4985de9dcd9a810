// The strength of a constraint through YaxConstraintSolver: of the stiffness setters the last call
// counts, whichever it was, and a stiffness that is not a number is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SolverScene.h"

using namespace solvertest;

namespace {

enum class Setter { Constraint, Spring };

struct StiffnessCase {
  const char* name;
  std::vector<std::pair<Setter, double>> calls;
  int run;     // what Run answers
  double gap;  // where the free plane ends
};

class LastStiffness : public testing::TestWithParam<StiffnessCase> {};

// Two planes 5 apart held by a hard distance of 5, and a second distance of 6 whose strength the
// calls set: hard, it conflicts; soft or a spring, it gives way.
TEST_P(LastStiffness, Counts) {
  const StiffnessCase& c = GetParam();
  Scene s;
  Plane& fixed = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Plane& free = s.AddPlane({0, 0, 5}, {0, 0, 1});
  s.solver.FixGeometryToggle(&fixed);
  s.Dimension<YaxCSDistance>(5, &fixed, &free);
  auto& other = s.Dimension<YaxCSDistance>(6, &fixed, &free);
  for (const auto& [setter, stiffness] : c.calls)
    ASSERT_EQ(setter == Setter::Constraint ? s.solver.SetConstraintStiffness(&other, stiffness)
                                           : s.solver.SetSpringStiffness(&other, stiffness),
              0);
  EXPECT_EQ(s.solver.Run(), c.run);
  EXPECT_NEAR(free.origin.z, c.gap, 1e-9);
  EXPECT_EQ(s.solver.IsGeometrySatisfied(), c.run == 0);
}

INSTANTIATE_TEST_SUITE_P(
    SolverPriorities, LastStiffness,
    testing::Values(
        StiffnessCase{"hard after a spring", {{Setter::Spring, 3}, {Setter::Constraint, 0}}, 1, 5},
        StiffnessCase{"hard after a soft rank", {{Setter::Constraint, 2}, {Setter::Spring, 0}}, 1, 5},
        StiffnessCase{"soft after a spring", {{Setter::Spring, 3}, {Setter::Constraint, 2}}, 0, 5},
        StiffnessCase{"a spring after hard", {{Setter::Constraint, 0}, {Setter::Spring, 3}}, 0, 5}),
    [](const testing::TestParamInfo<StiffnessCase>& i) { return CaseName(i.param.name); });

TEST(SolverPriorities, AStiffnessThatIsNotANumberIsRefused) {
  Scene s;
  Plane& a = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Plane& b = s.AddPlane({0, 0, 5}, {0, 0, 1});
  auto& d = s.Dimension<YaxCSDistance>(5, &a, &b);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_GT(s.solver.SetFixationStiffness(&a, nan), 0);
  EXPECT_GT(s.solver.SetConstraintStiffness(&d, nan), 0);
  EXPECT_GT(s.solver.SetSpringStiffness(&d, std::numeric_limits<double>::infinity()), 0);
  EXPECT_GT(s.solver.SetConstraintLeadingSoftness(&d, nan), 0);
  ASSERT_EQ(s.Move(b, Translation(0, 0, 1)), 0);
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(a.origin.z, 1.0, 1e-9) << "the refused call did not fix a";
}

}  // namespace
