// The back-tracking tree solve over analytic cycles whose closed forms are scripted: which cycle it
// solves next, the inputs it hands on, how it walks alternative solutions, and what it reports.
#include <gtest/gtest.h>

#include <sstream>

#include "CartonScene.h"
#include "ScriptedAnalyticCycle.h"
#include "YaxNoxOutput.h"
#include "YaxVarSheetCartonTypes.h"
#include "analytic/YaxVarAnalyticTreeSolve.h"
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"

using namespace torvane_test;

namespace {

using ScriptedCycle = torvane_test::ScriptedAnalyticCycle;

// A strip of eight creases; cycles are made of any four of them.
struct Creases : CartonScene {
  Creases() : CartonScene({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 10) {}
  YaxListPtrYaxVariationalBend Of(std::initializer_list<int> iCreases) const {
    YaxListPtrYaxVariationalBend bends;
    for (int k : iCreases) bends.Append(Bend(k));
    return bends;
  }
  double Analytic(int iCrease) const {
    double angle = -1.0;
    EXPECT_TRUE(Bend(iCrease)->GetAnalyticAngle(angle)) << iCrease;
    return angle;
  }
};

struct CapturedTrace {
  std::ostringstream text;
  CapturedTrace() { YaxNoxOutput::AttachOut(&text); }
  ~CapturedTrace() { YaxNoxOutput::AttachOut(nullptr); }
};

TEST(TreeSolve, EachCallMovesToTheNextSolution) {
  Creases creases;
  ScriptedCycle cycle(&creases.model, creases.Of({0, 1, 2, 3}),
                      {{0.1, 0.2, 0.3, 0.4}, {0.1, -0.2, 0.5, -0.4}, {0.1, 0.6, 0.7, 0.8}});
  YaxVarAnalyticTreeSolve tree(&creases.model, {&cycle}, creases.Of({0}), {0.1}, {});
  CapturedTrace trace;
  for (const double second : {0.2, -0.2, 0.6}) {
    ASSERT_EQ(tree.SolveAnalyticCycleTree(), YaxVarAnalyticTreeSolve::kSolved);
    EXPECT_DOUBLE_EQ(creases.Analytic(1), second);
  }
  EXPECT_NE(trace.text.str().find("Backtraking, node 0 new solution = (0.1 0.6 0.7 0.8 )."),
            std::string::npos);
  EXPECT_EQ(tree.SolveAnalyticCycleTree(), YaxVarAnalyticTreeSolve::kNoSolution);
  // The closed form ran once: later calls only walk its rows.
  EXPECT_EQ(cycle.solves, 1);
}

// B shares crease 3 with A and has no solution for A's first value there: the tree goes back to
// A's second row and solves B from it, all in one call.
TEST(TreeSolve, BacktracksWhenALaterCycleHasNoSolution) {
  Creases creases;
  ScriptedCycle a(&creases.model, creases.Of({0, 1, 2, 3}), {{0.1, 0.2, 0.3, 0.4}, {0.1, 0.2, 0.3, 0.9}});
  ScriptedCycle b(&creases.model, creases.Of({3, 4, 5, 6}), {{0.9, 1.0, 1.1, 1.2}},
                  [](const YaxListPtrYaxVariationalBend&, const std::vector<double>& iValues) {
                    return iValues.front() == 0.4 ? YaxVarConcurrentSolve_NoSolution : 0;
                  });
  YaxVarAnalyticTreeSolve tree(&creases.model, {&b, &a}, creases.Of({0}), {0.1}, {});
  ASSERT_EQ(tree.SolveAnalyticCycleTree(), YaxVarAnalyticTreeSolve::kSolved);
  YaxListPtrYaxVarAnalyticCycle solved;
  tree.GetSolvedCycles(solved);
  EXPECT_EQ(solved, (YaxListPtrYaxVarAnalyticCycle{&a, &b}));
  EXPECT_EQ(b.solves, 2);
  EXPECT_EQ(b.lastInputs, creases.Of({3}));
  EXPECT_DOUBLE_EQ(creases.Analytic(3), 0.9);
  EXPECT_DOUBLE_EQ(creases.Analytic(6), 1.2);
}

// Three known angles of four determine a vertex fully; one known angle elsewhere does not.
TEST(TreeSolve, SolvesTheBestDeterminedCycleFirst) {
  Creases creases;
  ScriptedCycle once(&creases.model, creases.Of({0, 4, 5, 6}), {{0.1, 0.5, 0.6, 0.7}});
  ScriptedCycle thrice(&creases.model, creases.Of({1, 2, 3, 7}), {{0.2, 0.3, 0.4, 0.8}});
  YaxVarAnalyticTreeSolve tree(&creases.model, {&once, &thrice}, creases.Of({0, 1, 2, 3}),
                               {0.1, 0.2, 0.3, 0.4}, {});
  ASSERT_EQ(tree.SolveAnalyticCycleTree(), YaxVarAnalyticTreeSolve::kSolved);
  YaxListPtrYaxVarAnalyticCycle solved;
  tree.GetSolvedCycles(solved);
  EXPECT_EQ(solved, (YaxListPtrYaxVarAnalyticCycle{&thrice, &once}));
  EXPECT_EQ(thrice.lastInputs, creases.Of({1, 2, 3}));
  EXPECT_EQ(thrice.lastValues, (std::vector<double>{0.2, 0.3, 0.4}));
}

struct StatusCase {
  int solve;  // what the cycle answers
  int tree;   // what the tree reports
  int owner;  // the owning sheet-carton cycle's status afterwards
};

class TreeSolveStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(TreeSolveStatus, CycleAnswerReachesTheTreeAndTheOwner) {
  Creases creases;
  YaxVariationalSheetCartonCycleImpl* owner =
      YaxVariationalSheetCartonCycleImpl::Create(&creases.model, YaxVarSheetCartonCycle_WellDefined);
  const int answer = GetParam().solve;
  ScriptedCycle cycle(
      &creases.model, creases.Of({0, 1, 2, 3}), {{0.1, 0.2, 0.3, 0.4}},
      [answer](const YaxListPtrYaxVariationalBend&, const std::vector<double>&) { return answer; });
  cycle.SetOwnerCycleIndex(owner->GetIndex());
  YaxVarAnalyticTreeSolve tree(&creases.model, {&cycle}, creases.Of({0}), {0.1}, {});
  EXPECT_EQ(tree.SolveAnalyticCycleTree(), GetParam().tree);
  EXPECT_EQ(owner->GetStatus(), GetParam().owner);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TreeSolveStatus,
    testing::Values(
        StatusCase{0, YaxVarAnalyticTreeSolve::kSolved, YaxVarSheetCartonCycle_WellDefined},
        StatusCase{YaxVarConcurrentSolve_SeveralSolutions, YaxVarAnalyticTreeSolve::kSolved,
                   YaxVarSheetCartonCycle_SeveralSolutions},
        StatusCase{YaxVarConcurrentSolve_NoSolution, YaxVarAnalyticTreeSolve::kNoSolution,
                   YaxVarSheetCartonCycle_WellDefined},
        StatusCase{YaxVarConcurrentSolve_TooFewInputs, YaxVarAnalyticTreeSolve::kTooFewInputs,
                   YaxVarSheetCartonCycle_WellDefined},
        StatusCase{6, YaxVarAnalyticTreeSolve::kUnderSpecified, YaxVarSheetCartonCycle_OverDefined},
        StatusCase{YaxVarConcurrentSolve_TooManyOrientations, YaxVarAnalyticTreeSolve::kUnderSpecified,
                   YaxVarSheetCartonCycle_TooManyOrientations}));

TEST(TreeSolve, NothingIsSolvedOnceTheSolutionIsInvalid) {
  Creases creases;
  ScriptedCycle cycle(&creases.model, creases.Of({0, 1, 2, 3}), {{0.1, 0.2, 0.3, 0.4}});
  creases.model.InvalidateSolution();
  YaxVarAnalyticTreeSolve tree(&creases.model, {&cycle}, creases.Of({0}), {0.1}, {});
  EXPECT_EQ(tree.SolveAnalyticCycleTree(), YaxVarAnalyticTreeSolve::kNoSolution);
  EXPECT_EQ(cycle.solves, 0);
}

}  // namespace
