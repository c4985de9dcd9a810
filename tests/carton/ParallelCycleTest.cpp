// The parallel cycle: a loop of parallel hinges moves like a planar linkage, solved in a section
// across its axes, and hands its solution to the full update through the bends it imposes.
//
// The glued tube: a strip W0..W4 with creases along +y at x = 80, 130, 210, 260, folded by four
// quarter turns into a tube and welded where W4 lies on W0. Its cross-section is a four-bar linkage
// of one degree of freedom; one angle fixes the others.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "CartonScene.h"
#include "YaxVariationalSheetCartonCycle.h"
#include "carton/YaxVarParallelCycle.h"
#include "carton/YaxVariationalGlue.h"

using namespace torvane_test;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kAngleTolerance = 1e-5;
constexpr double kLengthTolerance = 1e-3;
const std::vector<double> kStrip{0, 80, 130, 210, 260, 275};

// The tube of four quarter turns given in its folded pose, welded shut, W0 fixed, every bend
// measured from that pose.
struct GluedTube {
  std::unique_ptr<CartonScene> scene;

  GluedTube() {
    CartonScene flat(kStrip, 60);
    flat.Reference(0);
    for (int k = 0; k < 4; ++k) flat.Bend(k)->SetTargetAngle(kPi / 2);
    EXPECT_EQ(flat.Fold(YaxVarBendAltitude_Law), 0);
    scene = std::make_unique<CartonScene>(
        kStrip, 60, 2.0, YaxAltitudeLawKind::Standard, [](CartonScene& ioScene) {
          ioScene.DeclareGlue(
              4, 0, ioScene.Edge([](const YaxMathPoint& p) { return std::abs(p.GetX() - 275) < 1e-6; }));
        });
    for (int k = 0; k < 5; ++k) {
      YaxMathTransformation folded;
      flat.Wall(k)->GetTransformation(folded);
      scene->Wall(k)->ApplyMotion(folded);
    }
    scene->Reference(0);
    scene->InitializeBends();
  }

  YaxListPtrYaxVariationalBend Bends() const {
    YaxListPtrYaxVariationalBend bends;
    for (int k = 0; k < 4; ++k) bends.Append(scene->Bend(k));
    return bends;
  }
  std::unique_ptr<YaxVarParallelCycle> Cycle() const {
    auto cycle = std::make_unique<YaxVarParallelCycle>(&scene->model);
    cycle->SetBends(Bends());
    YaxListPtrYaxVariationalGlue glues;
    glues.Append(scene->model.GetGlue(0));
    cycle->SetGlues(glues);
    return cycle;
  }
  // Solve with the first crease at pi/3, as its target.
  int SolveFirstAtThird(YaxVarParallelCycle& ioCycle) const {
    scene->Bend(0)->SetTargetAngle(kPi / 3);
    YaxListPtrYaxVariationalBend inputs;
    inputs.Append(scene->Bend(0));
    return ioCycle.Solve(inputs, {kPi / 3}, {}, 0);
  }
};

TEST(ParallelCycle, GluedTubeSolvesAsAFourBarLinkage) {
  GluedTube tube;
  ASSERT_EQ(tube.scene->model.GetNumberOfGlues(), 1);
  std::unique_ptr<YaxVarParallelCycle> cycle = tube.Cycle();
  ASSERT_EQ(tube.SolveFirstAtThird(*cycle), YaxVarParallelCycle::kSolved);
  EXPECT_EQ(cycle->GetSolveStatus(), 0);
  EXPECT_EQ(cycle->GetLaw(), YaxVarParallelCycle::kExactLaw);
  // Opposite sides of 80 and 50 make a parallelogram: opposite angles agree, neighbours sum to pi;
  // each hinge stands at its law's altitude.
  const double angles[] = {kPi / 3, 2 * kPi / 3, kPi / 3, 2 * kPi / 3};
  const double altitudes[] = {1, 0.866025, 1, 0.866025};
  const std::unique_ptr<YaxMathMxNFullMatrix> solutions = cycle->GetAllSolutions();
  ASSERT_EQ(solutions->GetNumberOfRows(), 1);
  for (int k = 0; k < 4; ++k) {
    double angle = 0.0, altitude = 0.0;
    ASSERT_TRUE(tube.scene->Bend(k)->GetAnalyticAngle(angle)) << k;
    EXPECT_NEAR(angle, angles[k], kAngleTolerance) << k;
    EXPECT_NEAR(solutions->GetCoef(0, k), angles[k], kAngleTolerance) << k;
    ASSERT_TRUE(tube.scene->Bend(k)->GetAnalyticAltitude(altitude)) << k;
    EXPECT_NEAR(altitude, altitudes[k], kLengthTolerance) << k;
  }
  // The plane model has gone with its solver: the walls have not moved.
  EXPECT_EQ(tube.scene->Wall(2)->GetRootRigidSet(), nullptr);
  EXPECT_NEAR(tube.scene->Bend(0)->GetCurrentAngle(), kPi / 2, kAngleTolerance);
}

TEST(ParallelCycle, BendsWithoutAxisLeaveNothingToSolve) {
  CartonScene strip(kStrip, 60);  // never measured: no bend knows its axis
  YaxVarParallelCycle cycle(&strip.model);
  YaxListPtrYaxVariationalBend bends;
  for (int k = 0; k < 4; ++k) bends.Append(strip.Bend(k));
  cycle.SetBends(bends);
  YaxListPtrYaxVariationalBend inputs;
  inputs.Append(strip.Bend(0));
  EXPECT_EQ(cycle.Solve(inputs, {kPi / 3}, {}, 0), YaxVarParallelCycle::kNotSolved);
  EXPECT_EQ(cycle.GetSolveStatus(), YaxVarParallelCycle::kNotSolved);
  double angle = 0.0;
  EXPECT_FALSE(strip.Bend(1)->GetAnalyticAngle(angle));
}

// The first stage imposes walls - 1 angles less those the weld and the placed walls fix: the target
// first, then the largest folds.
TEST(ParallelCycle, ChoosesTheTargetThenTheLargestFolds) {
  GluedTube tube;
  std::unique_ptr<YaxVarParallelCycle> cycle = tube.Cycle();
  tube.scene->Bend(0)->SetTargetAngle(kPi / 3);
  const double analytic[] = {kPi / 3, 0.5, 2.0, 1.0};
  for (int k = 0; k < 4; ++k) tube.scene->Bend(k)->SetAnalyticAngle(analytic[k]);
  // Five walls, one weld inside the cycle: three bends.
  cycle->ChooseSolvedBends({}, {});
  EXPECT_EQ(cycle->GetSolvedBends(), (std::vector<int>{0, 2, 3}));

  // Once another cycle has placed every wall, nothing is left to impose.
  std::unique_ptr<YaxVarParallelCycle> placed = tube.Cycle();
  cycle->ChooseSolvedBends({placed.get()}, {});
  EXPECT_TRUE(cycle->GetSolvedBends().empty());
}

// Two coplanar glues close a loop of two bends over four walls: three angles would be wanted, and
// only two bends can give them.
TEST(ParallelCycle, ChoiceStopsAtTheLastBend) {
  CartonScene strip({0, 80, 130, 210, 260}, 60);
  strip.InitializeBends();
  YaxVarParallelCycle cycle(&strip.model);
  YaxListPtrYaxVariationalBend bends;
  bends.Append(strip.Bend(0));
  bends.Append(strip.Bend(2));
  cycle.SetBends(bends);
  YaxListPtrYaxVariationalGlue glues;
  for (auto [a, b] : {std::pair{1, 2}, {3, 0}}) {
    YaxVariationalGlue* glue = strip.model.CreateInternalGlue(strip.Wall(a), strip.Wall(b));
    glue->SetKind(YaxVarGlue_Coplanar);
    glues.Append(glue);
  }
  cycle.SetGlues(glues);
  cycle.ChooseSolvedBends({}, {});
  EXPECT_EQ(cycle.GetSolvedBends(), (std::vector<int>{0, 1}));
}

TEST(ParallelCycle, CopyStartsUnsolvedAndClosureHasNoRows) {
  GluedTube tube;
  std::unique_ptr<YaxVarParallelCycle> cycle = tube.Cycle();
  ASSERT_EQ(tube.SolveFirstAtThird(*cycle), 0);
  cycle->ChooseSolvedBends({}, {});
  const std::unique_ptr<YaxVarAnalyticCycle> copy = cycle->Clone();
  ASSERT_EQ(copy->GetType(), varPARALLEL);
  const auto& parallel = static_cast<const YaxVarParallelCycle&>(*copy);
  EXPECT_EQ(parallel.GetLaw(), YaxVarParallelCycle::kNoLaw);
  EXPECT_TRUE(parallel.GetSolvedBends().empty());
  YaxListPtrYaxVariationalBend columns;
  const std::unique_ptr<YaxMathMxNFullMatrix> closure = copy->GetClosureMatrix(columns);
  EXPECT_EQ(closure->GetNumberOfRows(), 0);
  EXPECT_EQ(closure->GetNumberOfColumns(), 4);
  EXPECT_EQ(columns, tube.Bends());
}

}  // namespace
