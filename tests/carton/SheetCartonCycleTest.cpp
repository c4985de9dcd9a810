// Degrees of freedom, status, merging and copies of the sheet-carton cycle, on a vertex where five
// creases meet.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_set>

#include "CartonScene.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "carton/YaxVariationalWall.h"
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"

namespace {

using torvane_test::CartonPanel;
using torvane_test::CartonScene;
using Cycle = YaxVariationalSheetCartonCycleImpl;

// A concurrent cycle of the given bends, as the cycle finder makes one.
std::unique_ptr<YaxVarConcurrentCycle> ChainOfBends(YaxVariationalCartonModel& ioModel,
                                                    const YaxListPtrYaxVariationalBend& iBends) {
  auto cycle = std::make_unique<YaxVarConcurrentCycle>(&ioModel);
  cycle->SetBends(iBends);
  return cycle;
}

// Five triangles round the origin; panel 0 is the reference.
std::vector<CartonPanel> Fan() {
  constexpr int kSectors = 5;
  constexpr double kRadius = 50.0;
  std::vector<CartonPanel> panels;
  for (int k = 0; k < kSectors; ++k) {
    const double a = 2 * std::numbers::pi * k / kSectors, b = 2 * std::numbers::pi * (k + 1) / kSectors;
    panels.push_back({{0, 0, 0},
                      {kRadius * std::cos(a), kRadius * std::sin(a), 0},
                      {kRadius * std::cos(b), kRadius * std::sin(b), 0}});
  }
  return panels;
}

struct Vertex : CartonScene {
  Vertex() : CartonScene(Fan()) {
    for (int i = 0; i < model.GetNumberOfBends(); ++i) bends.Append(model.GetBend(i));
    for (YaxVariationalBend* bend : bends) bend->SetEquivalentBend(bend);
    Reference(0);
  }
  // A sheet-carton cycle of the model holding the five creases as one concurrent sub-cycle.
  Cycle* FullCycle() {
    Cycle* cycle = Cycle::Create(&model, YaxVarSheetCartonCycle_Unknown);
    cycle->AddAnalyticCycle(ChainOfBends(model, bends));
    return cycle;
  }
  YaxListPtrYaxVariationalBend bends;
};

TEST(SheetCartonCycle, FiveCreasesRoundAVertexLeaveTwoDegreesOfFreedom) {
  Vertex vertex;
  ASSERT_EQ(vertex.bends.Size(), 5);
  Cycle* cycle = vertex.FullCycle();
  cycle->ComputeDOF();
  EXPECT_EQ(cycle->GetDOF(), 2);
  EXPECT_EQ(cycle->GetNumberOfBends(), 5);
}

struct StatusRow {
  int targets;
  int orientations;
  int status;
  int result;
};

class CycleStatus : public testing::TestWithParam<StatusRow> {};

TEST_P(CycleStatus, FollowsTheTargetsAgainstTheDegreesOfFreedom) {
  const StatusRow row = GetParam();
  Vertex vertex;
  Cycle* cycle = vertex.FullCycle();
  cycle->ComputeDOF();
  YaxListPtrYaxVariationalBend targets, oriented;
  for (int k = 1; k <= row.targets; ++k) targets.Append(vertex.bends[k]);
  for (int k = 1; k <= row.orientations; ++k) oriented.Append(vertex.bends[k]);
  EXPECT_EQ(cycle->ComputeStatus(targets, oriented, {}, {}, {}), row.result);
  EXPECT_EQ(cycle->GetStatus(), row.status);
}

INSTANTIATE_TEST_SUITE_P(Vertex, CycleStatus,
                         testing::Values(StatusRow{2, 0, YaxVarSheetCartonCycle_WellDefined, 0},
                                         StatusRow{3, 0, YaxVarSheetCartonCycle_OverDefined, 1},
                                         StatusRow{1, 0, YaxVarSheetCartonCycle_UnderDefined, 1},
                                         StatusRow{0, 1, YaxVarSheetCartonCycle_UnderDefined, 1},
                                         StatusRow{0, 0, YaxVarSheetCartonCycle_Independent, 0}));

TEST(SheetCartonCycle, WithoutTheReferenceWallAWellDefinedCycleIsNotConnected) {
  Vertex vertex;
  vertex.Wall(0)->ClearFixed();
  Cycle* cycle = vertex.FullCycle();
  cycle->ComputeDOF();
  YaxListPtrYaxVariationalBend targets;
  targets.Append(vertex.bends[1]);
  targets.Append(vertex.bends[2]);
  cycle->ComputeStatus(targets, {}, {}, {}, {});
  EXPECT_EQ(cycle->GetStatus(), YaxVarSheetCartonCycle_NotConnected);
}

TEST(SheetCartonCycle, MergeTakesEverySubCycleAndRenumbers) {
  Vertex vertex;
  Cycle* first = vertex.FullCycle();
  first->SetStatus(YaxVarSheetCartonCycle_WellDefined);
  Cycle* second = Cycle::Create(&vertex.model, YaxVarSheetCartonCycle_UnderDefined);
  // Neither of the second's sub-cycles is a concurrent cycle a host would be shown.
  for (int k = 0; k < 2; ++k)
    second->AddAnalyticCycle(ChainOfBends(vertex.model, YaxListPtrYaxVariationalBend()));
  first->MergeCycle(second);
  second->Clear();
  std::vector<YaxVarAnalyticCycle*> subCycles;
  first->GetAnalyticCycles(subCycles);
  ASSERT_EQ(subCycles.size(), 3u);
  for (const YaxVarAnalyticCycle* each : subCycles) EXPECT_EQ(each->GetOwnerCycleIndex(), 1);
  EXPECT_EQ(first->GetStatus(), YaxVarSheetCartonCycle_Unknown);
  EXPECT_TRUE(second->IsEmpty());
  vertex.model.PurgeEmptyCycles();
  EXPECT_EQ(vertex.model.GetNumberOfCycles(), 1);
}

// Two strips apart, the reference in the first. The searches of a classification pass answer alike
// when asked again, and keep which walls lead to the reference and which lead nowhere.
TEST(SheetCartonCycle, SearchesForTheReferenceKeepWhatTheyLearnt) {
  CartonScene scene({{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                     {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}},
                     {{100, 0, 0}, {110, 0, 0}, {110, 10, 0}, {100, 10, 0}},
                     {{110, 0, 0}, {120, 0, 0}, {120, 10, 0}, {110, 10, 0}}});
  scene.Reference(1);
  Cycle* near = Cycle::Create(&scene.model, YaxVarSheetCartonCycle_Unknown);
  near->AddConnection(scene.BendBetween(0, 1));
  Cycle* apart = Cycle::Create(&scene.model, YaxVarSheetCartonCycle_Unknown);
  apart->AddConnection(scene.BendBetween(2, 3));
  Cycle::WallReach reach;
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_TRUE(near->IsLinkedToReferenceWall(&reach)) << pass;
    EXPECT_FALSE(apart->IsLinkedToReferenceWall(&reach)) << pass;
  }
  EXPECT_EQ(reach.linked, (std::unordered_set<const YaxVariationalWall*>{scene.Wall(0)}));
  EXPECT_EQ(reach.unlinked, (std::unordered_set<const YaxVariationalWall*>{scene.Wall(2), scene.Wall(3)}));
}

// A bend comes with the bends of its class that no cycle holds yet, whatever the classes were when
// the model last answered them.
TEST(SheetCartonCycle, ABendBringsTheFreeBendsOfItsClass) {
  Vertex vertex;
  YaxListPtrYaxVariationalBend& b = vertex.bends;
  Cycle* first = Cycle::Create(&vertex.model, YaxVarSheetCartonCycle_Unknown);
  first->AddConnection(b[1]);
  EXPECT_EQ(first->GetNumberOfBends(), 1);
  for (int k : {2, 3, 4}) b[k]->SetEquivalentBend(b[1]);
  Cycle* second = Cycle::Create(&vertex.model, YaxVarSheetCartonCycle_Unknown);
  b[4]->SetCycleIndex(first->GetIndex());
  second->AddConnection(b[3]);
  // b[1] and b[4] were taken by the first cycle; b[2] was free.
  EXPECT_EQ(second->GetNumberOfBends(), 2);
  EXPECT_EQ(b[2]->GetCycleIndex(), second->GetIndex());
  EXPECT_EQ(b[1]->GetCycleIndex(), first->GetIndex());
}

TEST(SheetCartonCycle, CopyKeepsIndexSolvabilityAndItsOwnSubCycles) {
  Vertex vertex;
  Cycle::Create(&vertex.model, YaxVarSheetCartonCycle_Unknown);
  Cycle* cycle = vertex.FullCycle();
  cycle->SetCanBeSolved(false);
  cycle->SetDOF(2);
  const Cycle copy(*cycle);
  EXPECT_EQ(copy.GetIndex(), 2);
  EXPECT_FALSE(const_cast<Cycle&>(copy).CanBeSolved());
  EXPECT_EQ(const_cast<Cycle&>(copy).GetDOF(), 2);
  std::vector<YaxVarAnalyticCycle*> original, copied;
  cycle->GetAnalyticCycles(original);
  copy.GetAnalyticCycles(copied);
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_NE(copied.front(), original.front());
  EXPECT_EQ(vertex.model.GetNumberOfCycles(), 2);
}

// Sub-cycles given as bend lists become concurrent sub-cycles of the cycle, each with the apex of
// its position or the origin, while the cycle's own bends stay as they were.
TEST(SheetCartonCycle, ConcurrentCyclesGivenAsBendListsKeepTheirApexes) {
  Vertex vertex;
  Cycle::Create(&vertex.model, YaxVarSheetCartonCycle_Unknown);
  Cycle* cycle = Cycle::Create(&vertex.model, YaxVarSheetCartonCycle_Unknown);
  YaxListPtrYaxVariationalBend three, withGap;
  for (int k : {1, 2, 3}) three.Append(vertex.bends[k]);
  withGap.Append(vertex.bends[4]);
  withGap.Append(nullptr);
  withGap.Append(vertex.bends[5]);
  const std::vector<YaxMathPoint> apexes{YaxMathPoint(1, 2, 3), YaxMathPoint(-4, 0, 5)};
  cycle->AddConcurrentCycles({three, withGap}, &apexes);
  cycle->AddConcurrentCycles({withGap});
  EXPECT_EQ(cycle->GetNumberOfBends(), 0);

  std::vector<YaxVarAnalyticCycle*> subCycles;
  cycle->GetConcurrentAnalyticCycles(subCycles);
  ASSERT_EQ(subCycles.size(), 3u);
  for (const YaxVarAnalyticCycle* each : subCycles) EXPECT_EQ(each->GetOwnerCycleIndex(), 2);
  int count = 0;
  std::vector<YaxListPtr<YaxGeometry>> cells;
  std::vector<YaxMathPoint> answered;
  cycle->GetConcurrentCycleApexes(count, cells, answered);
  ASSERT_EQ(count, 3);
  const YaxMathPoint expected[] = {apexes[0], apexes[1], YaxMathPoint(0, 0, 0)};
  for (int k = 0; k < count; ++k) EXPECT_LT(answered[k].DistanceTo(expected[k]), 1e-12) << k;
  EXPECT_EQ(cells[0].Size(), 3);
  EXPECT_EQ(cells[1].Size(), 2);
}

}  // namespace
