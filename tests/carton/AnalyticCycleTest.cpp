// What every analytic cycle shares: its numbering, its walls, the bends it shares with another
// cycle, the consistency of its bends and what a copy keeps. Shown on concurrent cycles of a strip
// of panels, whose creases serve as bends.
#include <gtest/gtest.h>

#include <memory>

#include "CartonScene.h"
#include "CheckFailureCounter.h"
#include "YaxITezVariable.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "model/YaxVarCrtConnectionImp.h"

namespace {

using torvane_test::CartonScene;

// Four panels side by side: three creases, four walls.
struct Strip : CartonScene {
  Strip() : CartonScene({0, 10, 20, 30, 40}, 10) {}
  std::unique_ptr<YaxVarConcurrentCycle> Cycle(const YaxListPtrYaxVariationalBend& iBends) {
    auto cycle = std::make_unique<YaxVarConcurrentCycle>(&model);
    cycle->SetBends(iBends);
    return cycle;
  }
};

using CheckCounter = torvane_test::CheckFailureCounter;

}  // namespace

TEST(AnalyticCycle, NumbersComeFromTheModelInOrder) {
  Strip strip;
  EXPECT_EQ(YaxVarConcurrentCycle(nullptr).GetCycleNumber(), -1);
  const auto first = strip.Cycle({});
  const auto second = strip.Cycle({});
  EXPECT_EQ(second->GetCycleNumber(), first->GetCycleNumber() + 1);
  EXPECT_EQ(first->GetType(), varCONCURRENT);
  EXPECT_EQ(first->GetOwnerCycleIndex(), -1);
  EXPECT_EQ(first->GetPositionInOwner(), -1);
}

TEST(AnalyticCycle, WallsAreTakenOnceAndKept) {
  Strip strip;
  const auto cycle = strip.Cycle({});
  YaxListPtrYaxVariationalWall walls;
  cycle->GetWalls(walls);
  EXPECT_TRUE(walls.IsEmpty());
  // Still empty, so computed again once bends come.
  cycle->AddBend(strip.Bend(0));
  cycle->AddBend(strip.Bend(1));
  cycle->GetWalls(walls);
  EXPECT_EQ(walls, (YaxListPtrYaxVariationalWall{strip.Wall(0), strip.Wall(1), strip.Wall(2)}));
  cycle->AddBend(strip.Bend(2));
  cycle->GetWalls(walls);
  EXPECT_EQ(walls.Size(), 3);
}

TEST(AnalyticCycle, SharedBendsAreFoundThroughTheirEquivalents) {
  Strip strip;
  YaxVariationalBend* b0 = strip.Bend(0);
  YaxVariationalBend* b1 = strip.Bend(1);
  YaxVariationalBend* b2 = strip.Bend(2);
  const auto a = strip.Cycle({b0, b1});
  const auto b = strip.Cycle({b2, b1});
  YaxListPtrYaxVariationalBend shared;
  EXPECT_EQ(a->SharesBendWith(*b, &shared), 1);
  EXPECT_EQ(shared, (YaxListPtrYaxVariationalBend{b1}));

  // Different bends folding alike count too, and the list holds the asking cycle's bends.
  b2->SetEquivalentBend(b0);
  const auto c = strip.Cycle({b2});
  shared.Empty();
  EXPECT_EQ(a->SharesBendWith(*c, &shared), 1);
  EXPECT_EQ(shared, (YaxListPtrYaxVariationalBend{b0}));
  EXPECT_EQ(strip.Cycle({b1})->SharesBendWith(*c), 0);
}

TEST(AnalyticCycle, InputConnectionsBetweenTheSameSupportsShareABend) {
  Strip strip;
  YaxVarCrtConnectionImp forth(nullptr, &strip.model), back(nullptr, &strip.model),
      other(nullptr, &strip.model);
  forth.SetSupports(YaxMathAxis(), strip.panels[0], YaxMathAxis(), strip.panels[1]);
  back.SetSupports(YaxMathAxis(), strip.panels[1], YaxMathAxis(), strip.panels[0]);
  other.SetSupports(YaxMathAxis(), strip.panels[1], YaxMathAxis(), strip.panels[2]);
  const auto a = strip.Cycle({strip.Bend(0)});
  const auto b = strip.Cycle({strip.Bend(2)});
  a->AddConnection(&forth);
  b->AddConnection(&other);
  YaxListPtrYaxVariationalBend shared;
  EXPECT_EQ(a->SharesBendWith(*b, &shared), 0);
  b->AddConnection(&back);
  EXPECT_EQ(a->SharesBendWith(*b, &shared), 1);
  EXPECT_TRUE(shared.IsEmpty());
  // A null input is reported and passed over.
  CheckCounter checks;
  b->RemoveConnection(&back);
  b->AddConnection(nullptr);
  EXPECT_EQ(a->SharesBendWith(*b), 0);
  EXPECT_EQ(checks.Count(), 1);
}

TEST(AnalyticCycle, IndexFindsTheCyclesSharingABendInListOrder) {
  Strip strip;
  const auto a = strip.Cycle({strip.Bend(0), strip.Bend(1)});
  const auto b = strip.Cycle({strip.Bend(2)});
  const auto c = strip.Cycle({strip.Bend(1), strip.Bend(2)});
  const YaxVarBendCycleIndex index({c.get(), b.get(), a.get()});
  EXPECT_EQ(index.CyclesSharingBendsWith(*a), (YaxListPtrYaxVarAnalyticCycle{c.get()}));
  EXPECT_EQ(index.CyclesSharingBendsWith(*c), (YaxListPtrYaxVarAnalyticCycle{b.get(), a.get()}));
}

TEST(AnalyticCycle, ABendWithoutTopologyMakesTheBendsConsistent) {
  Strip strip;
  // Creases that were never given a solver-side bend cannot measure their altitude again.
  const auto cycle = strip.Cycle({strip.Bend(0), strip.Bend(1)});
  EXPECT_FALSE(cycle->AreBendsConsistent());
  strip.Bend(1)->ClearTopology();
  EXPECT_TRUE(cycle->AreBendsConsistent());
  EXPECT_TRUE(strip.Cycle({})->AreBendsConsistent());
}

// The bends are walked once: those before the bend without topology have their altitudes measured
// again, those after it are left alone.
TEST(AnalyticCycle, BendsBeforeOneWithoutTopologyAreMeasuredAgain) {
  for (const bool topologyLessFirst : {false, true}) {
    Strip strip;
    strip.InitializeBends();
    strip.Load();
    YaxITezVariable* altitude = strip.Bend(0)->GetAltitudeVariable();
    ASSERT_NE(altitude, nullptr);
    const double measured = altitude->GetValue();
    altitude->SetValue(measured + 0.5);
    strip.Bend(1)->ClearTopology();
    const auto cycle = topologyLessFirst ? strip.Cycle({strip.Bend(1), strip.Bend(0)})
                                         : strip.Cycle({strip.Bend(0), strip.Bend(1)});
    EXPECT_TRUE(cycle->AreBendsConsistent());
    EXPECT_NEAR(altitude->GetValue(), topologyLessFirst ? measured + 0.5 : measured, 1e-9)
        << topologyLessFirst;
  }
}

TEST(AnalyticCycle, ACopyStartsWithoutOwnerPositionOrConnections) {
  Strip strip;
  YaxVarCrtConnectionImp input(nullptr, &strip.model);
  const auto cycle = strip.Cycle({strip.Bend(0), nullptr, strip.Bend(1)});
  cycle->SetOwnerCycleIndex(3);
  cycle->SetPositionInOwner(2);
  cycle->AddConnection(&input);
  cycle->AddPairOfParallelBends({strip.Bend(0), strip.Bend(1)});
  const std::unique_ptr<YaxVarAnalyticCycle> copy = cycle->Clone();
  EXPECT_EQ(copy->GetOwnerCycleIndex(), -1);
  EXPECT_EQ(copy->GetPositionInOwner(), -1);
  EXPECT_EQ(copy->GetCycleNumber(), cycle->GetCycleNumber());
  YaxListPtrYaxVarCrtConnection connections;
  copy->GetConnections(connections);
  EXPECT_TRUE(connections.IsEmpty());
  EXPECT_TRUE(copy->ContainsPairsOfParallelBends());
  // Nulls go with the equivalents.
  copy->ReplaceBendsByEquivalents();
  YaxListPtrYaxVariationalBend bends;
  copy->GetBends(bends);
  EXPECT_EQ(bends, (YaxListPtrYaxVariationalBend{strip.Bend(0), strip.Bend(1)}));
  CheckCounter checks;
  copy->SetAuxiliaryList({});
  EXPECT_EQ(checks.Count(), 1);
}
