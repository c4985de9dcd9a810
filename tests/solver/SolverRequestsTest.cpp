// Requests through YaxConstraintSolver that cannot be met as given: a move that is not finite or not
// rigid, a size or a target that is not a number. Each is refused at its setter, leaves no request
// behind, and nothing is written.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "SolverScene.h"

using namespace solvertest;

namespace {

// Every ordered comparison with NaN is false, so a check of the form "error > limit, refuse" would
// let it through; the cases below that use it fail if a setter relies on such a check.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A sphere and a variable, each free.
struct Free {
  // Must stay the first member: members are initialised in declaration order, and the two
  // references below are bound by calls on this scene.
  Scene s;
  Sphere& sphere = s.AddSphere({1, 2, 3}, 4);
  YaxCSVariable& v = s.AddVariable(7);
};

// One refused call: ask makes it on a fresh Free and hands back the setter's own return code,
// which the test compares with kRefusedValue.
struct BadRequest {
  const char* name;
  std::function<int(Free&)> ask;
};

class RefusedRequest : public testing::TestWithParam<BadRequest> {};

TEST_P(RefusedRequest, IsRefusedAndLeavesEverythingInPlace) {
  Free f;
  EXPECT_EQ(GetParam().ask(f), YaxConstraintSolver::kRefusedValue);
  // Run follows the refusal because a request kept by mistake would only show its effect on the
  // sphere or the variable once the solver runs.
  EXPECT_EQ(f.s.solver.Run(), 0);
  EXPECT_EQ(f.s.solver.GetMoveStatus(&f.sphere), 0) << "no request was kept";
  EXPECT_EQ(f.sphere.calls.Total(), 0);
  // Compared exactly, without a tolerance: the value must be the 7 it was created with, and a NaN
  // written to it would fail too, being equal to nothing.
  EXPECT_EQ(f.v.GetValue(), 7.0);
}

// gtest needs the generated names to be unique within the suite, so a new case needs a text that
// still differs after CaseName.
INSTANTIATE_TEST_SUITE_P(SolverRequests, RefusedRequest,
                         testing::Values(BadRequest{"translation not a number",
                                                    [](Free& f) {
                                                      Rigid r = Translation(kNaN, 0, 0);
                                                      return f.s.Move(f.sphere, r);
                                                    }},
                                         BadRequest{"rotation not a number",
                                                    [](Free& f) {
                                                      Rigid r;
                                                      r.m[1][2] = kNaN;
                                                      return f.s.Move(f.sphere, r);
                                                    }},
                                         BadRequest{"a scaling",
                                                    [](Free& f) {
                                                      Rigid r;
                                                      // Twice the identity keeps the axes at right angles,
                                                      // so only their length, 2 instead of 1, shows that
                                                      // this is no rigid motion.
                                                      for (int i = 0; i < 3; ++i) r.m[i][i] = 2.0;
                                                      return f.s.Move(f.sphere, r);
                                                    }},
                                         BadRequest{"a mirror",
                                                    [](Free& f) {
                                                      Rigid r;
                                                      // With diagonal 1, 1, -1 the axes are still of unit
                                                      // length and at right angles; only the determinant,
                                                      // -1, tells the mirror from a turn.
                                                      r.m[2][2] = -1.0;
                                                      return f.s.Move(f.sphere, r);
                                                    }},
                                         BadRequest{"a size not a number",
                                                    [](Free& f) {
                                                      return f.s.solver.SetDynamicMove(&f.sphere, kNaN, 0.0);
                                                    }},
                                         BadRequest{"a target not a number",
                                                    [](Free& f) {
                                                      YaxCSVariable* const variables[] = {&f.v};
                                                      const double values[] = {kNaN};
                                                      return f.s.solver.SetTargetValues(1, variables, values);
                                                    }},
                                         BadRequest{"an infinite tolerance",
                                                    [](Free& f) {
                                                      // Infinity is not NaN, so a test for NaN alone would
                                                      // accept it; the second tolerance is an ordinary
                                                      // number, which leaves the first as the reason for
                                                      // refusal.
                                                      return f.s.solver.SetTolerances(
                                                          std::numeric_limits<double>::infinity(), 1e-6);
                                                    }}),
                         [](const testing::TestParamInfo<BadRequest>& i) { return CaseName(i.param.name); });

// A turn given with the rounding of a computed matrix is a rigid motion, and is reached.
TEST(SolverRequests, ARoundedTurnIsAccepted) {
  Free f;
  Rigid turn = Turn({0, 0, 0}, {3, -2, 1}, 0.7);
  // Puts the matrix off exact orthonormality by about 1e-13, so the rigidity check has to allow
  // for rounding while still refusing the scaling and the mirror above.
  turn.m[0][0] += 1e-13;
  ASSERT_EQ(f.s.Move(f.sphere, turn), 0);
  EXPECT_EQ(f.s.solver.Run(), 0);
  // Status 1 marks a request that was kept and reached, against the 0 expected after a refusal.
  EXPECT_EQ(f.s.solver.GetMoveStatus(&f.sphere), 1);
}

}  // namespace
