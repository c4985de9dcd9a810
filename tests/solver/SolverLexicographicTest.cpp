// A strict-priority solve that keeps its factorisations answers the next solve of the same levels
// exactly as a fresh one would, whichever levels held before; a settled solve meets levels that ask
// only for rounding from those factors and gives a step of rounding, and gives up on any other.
#include "core/Lexicographic.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <string>
#include <vector>

namespace tvs::core {
namespace {

constexpr int kDofs = 6;

// Two hard rows, then: dof 0 held, dofs 0 and 1 held (the first again, so it may conflict), a
// least-squares level over dofs 2 to 5 and a damped one over dofs 1 to 3.
struct Levels {
  Eigen::MatrixXd hard{{1.0, 0.5, 0, -0.3, 0, 0.2}, {0, 1.0, 0.4, 0, -0.6, 0}};
  Eigen::MatrixXd hold0{{1, 0, 0, 0, 0, 0}};
  Eigen::MatrixXd hold01{{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}};
  Eigen::MatrixXd spread{{0, 0, 1, 1, 0, 0}, {0, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 1, 2}};
  Eigen::MatrixXd damped{{0, 1, 1, 0, 0, 0}, {0, 0, 1, -1, 0, 0}};
};

struct Sides {
  Eigen::VectorXd hard, hold0, hold01, spread, damped;
};

// The right-hand sides, scaled; the second hold meets the first one's value at dof 0 or not.
Sides SidesOf(double iScale, bool iConsistent) {
  Sides s;
  s.hard = iScale * Eigen::Vector2d(0.3, -0.2);
  s.hold0 = Eigen::VectorXd::Constant(1, 0.1 * iScale);
  s.hold01 = iScale * Eigen::Vector2d(iConsistent ? 0.1 : 0.4, 0.05);
  s.spread = iScale * Eigen::Vector3d(0.2, -0.1, 0.3);
  s.damped = iScale * Eigen::Vector2d(0.1, 0.1);
  return s;
}

struct Outcome {
  Eigen::VectorXd step;
  bool held01 = false;
};

// The levels in order; iDropped leaves out the second hold, as stages do once it has failed.
Outcome Solve(Lexicographic& ioLex, const Levels& iLevels, const Sides& iSides, bool iDropped = false) {
  Outcome o;
  ioLex.LeastSquares(iLevels.hard, iSides.hard);
  ioLex.ExactOrDrop(iLevels.hold0, iSides.hold0);
  if (!iDropped) o.held01 = ioLex.ExactOrDrop(iLevels.hold01, iSides.hold01);
  ioLex.LeastSquares(iLevels.spread, iSides.spread);
  ioLex.DampedLeastSquares(iLevels.damped, iSides.damped, 0.1);
  o.step = ioLex.Step();
  return o;
}

struct ReuseCase {
  std::string name;
  bool consistentBefore, consistentNow;
};

class KeptLevels : public testing::TestWithParam<ReuseCase> {};

TEST_P(KeptLevels, AnswerAsAFreshSolve) {
  const Levels levels;
  LexicographicLevels kept;
  Lexicographic first(kDofs, &kept);
  Solve(first, levels, SidesOf(1.0, GetParam().consistentBefore));
  const Sides now = SidesOf(-2.0, GetParam().consistentNow);
  Lexicographic again(kDofs, &kept), fresh(kDofs);
  const Outcome reused = Solve(again, levels, now), expected = Solve(fresh, levels, now);
  EXPECT_EQ(reused.held01, GetParam().consistentNow);
  EXPECT_EQ(reused.held01, expected.held01);
  EXPECT_EQ((reused.step - expected.step).lpNorm<Eigen::Infinity>(), 0.0);
  // And the hard rows hold, as they must on any path.
  EXPECT_LT((levels.hard * reused.step - now.hard).norm(), 1e-14);
}

INSTANTIATE_TEST_SUITE_P(Lexicographic, KeptLevels,
                         testing::Values(ReuseCase{"HeldThenHeld", true, true},
                                         ReuseCase{"DroppedThenHeld", false, true},
                                         ReuseCase{"HeldThenDropped", true, false}),
                         [](const auto& info) { return info.param.name; });

TEST(SettledSolve, MeetsRoundingFromTheKeptFactorsAndGivesUpOnMore) {
  const Levels levels;
  LexicographicLevels kept;
  Lexicographic first(kDofs, &kept);
  Solve(first, levels, SidesOf(1.0, false));

  // Slopes that changed since, and levels that ask only for rounding: the step is rounding, and the
  // hold dropped since is passed over.
  Levels moved = levels;
  moved.hard(0, 3) += 0.05;
  Lexicographic settled(kDofs, &kept, true);
  const Outcome rounding = Solve(settled, moved, SidesOf(1e-16, true), true);
  EXPECT_TRUE(settled.Settled());
  EXPECT_LT(rounding.step.lpNorm<Eigen::Infinity>(), 1e-14);

  // Meeting the dropped hold again, which would now hold, or a level that asks for more, is not settled.
  Lexicographic metAgain(kDofs, &kept, true);
  Solve(metAgain, moved, SidesOf(1e-16, true));
  EXPECT_FALSE(metAgain.Settled());
  Lexicographic farOff(kDofs, &kept, true);
  Solve(farOff, moved, SidesOf(1e-3, true), true);
  EXPECT_TRUE(farOff.Unsettled());

  // Neither kept nor changed anything: a normal solve of the first levels still answers as a fresh one.
  const Sides now = SidesOf(0.5, false);
  Lexicographic again(kDofs, &kept), fresh(kDofs);
  EXPECT_EQ((Solve(again, levels, now).step - Solve(fresh, levels, now).step).lpNorm<Eigen::Infinity>(), 0.0);
}

}  // namespace
}  // namespace tvs::core
