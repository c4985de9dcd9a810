// The cycle finder's classification: rings of the carton graph become concurrent cycles (axes
// through one apex), parallel cycles (axes along one direction), concurrent cycles in which a pair
// of parallel bends gives way to an internal bend, or nothing; the analytic cycles that share bends
// end in one sheet-carton cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "CartonScene.h"
#include "YaxNoxOutput.h"
#include "YaxTopData.h"
#include "YaxVariationalSheetCartonCycle.h"
#include "YaxVariationalSheetCartonOperator.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "cycles/YaxVarCartonCycleFinder.h"
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"

namespace {

using torvane_test::CartonPanel;
using torvane_test::CartonScene;

constexpr double kPi = std::numbers::pi;

using torvane_test::DiscSectors;

YaxMathPoint Polar(double iRadius, double iDegrees) { return torvane_test::PolarPoint(iRadius, iDegrees); }

// The Miura sheet of N x N parallelogram panels: corners V(i, j) = (40i + 20 (j mod 2), 20 sqrt(3) j).
std::vector<CartonPanel> Miura(int iN) {
  auto corner = [](int i, int j) {
    return YaxMathPoint(40.0 * i + 20.0 * (j % 2), 20.0 * std::sqrt(3.0) * j, 0.0);
  };
  std::vector<CartonPanel> panels;
  for (int j = 0; j < iN; ++j)
    for (int i = 0; i < iN; ++i)
      panels.push_back({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)});
  return panels;
}

// A blank with its bends measured, each its own representative, in a solver as the operator loads
// them before it looks for cycles, run through a finder.
struct Found : CartonScene {
  explicit Found(const std::vector<CartonPanel>& iPanels,
                 const std::function<void(CartonScene&)>& iDeclareMore = {})
      : CartonScene(iPanels, 2.0, YaxAltitudeLawKind::Standard, iDeclareMore) {
    InitializeBends();
    Load();
  }
  int Run() {
    const int result = finder.RunCycleFinder();
    finder.GetAnalyticCycles(analytic);
    return result;
  }
  int Count(YaxVarAnalyticCycleKind iKind) const {
    return static_cast<int>(
        std::count_if(analytic.begin(), analytic.end(),
                      [&](const YaxVarAnalyticCycle* iCycle) { return iCycle->GetType() == iKind; }));
  }
  YaxVarCartonCycleFinder finder{&model};
  std::vector<YaxVarAnalyticCycle*> analytic;
};

// The sheet-carton operator run on a blank with one target angle, and the one cycle it reports.
struct OperatorRun {
  OperatorRun(CartonScene& ioScene, int iReferencePanel, YaxGeometry* iCrease, double iTarget)
      : fold(YaxCreateYaxVariationalSheetCartonOperator(&ioScene.factory, &topData)) {
    fold->SetBody(ioScene.body);
    fold->SetThickness(2.0);
    fold->SetReferenceWall(ioScene.panels[static_cast<size_t>(iReferencePanel)]);
    fold->AddTargetAngle(iCrease, iTarget);
    run = fold->Run();
    YaxListPtrNoxVoidP copies;
    EXPECT_EQ(fold->GetCycles(copies), S_OK);
    cycles = copies.Size();
    for (void* each : copies) owned.emplace_back(static_cast<YaxVariationalSheetCartonCycle*>(each));
    if (owned.empty()) return;
    int count = 0;
    owned.front()->GetConcurrentCycleApexes(count, cells, apexes);
  }
  YaxVariationalSheetCartonCycle& Cycle() const { return *owned.front(); }

  YaxTopData topData;
  std::unique_ptr<YaxVariationalSheetCartonOperator> fold;
  int run = -1;
  int cycles = 0;
  std::vector<std::unique_ptr<YaxVariationalSheetCartonCycle>> owned;
  std::vector<YaxListPtr<YaxGeometry>> cells;  // of each concurrent cycle of the first cycle
  std::vector<YaxMathPoint> apexes;
};

TEST(CycleFinder, OpenBlankHasNoRingAndNoCycle) {
  Found strip(torvane_test::PanelStrip({0, 50, 100, 150}, 60));
  EXPECT_EQ(strip.Run(), YaxVarCartonCycleFinder::kFound);
  EXPECT_TRUE(strip.analytic.empty());
  EXPECT_EQ(strip.model.GetNumberOfCycles(), 0);
}

TEST(CycleFinder, TwoRepresentativeBendsBetweenTheSameWallsStopTheRun) {
  YaxGeometry* second = nullptr;
  Found strip(torvane_test::PanelStrip({0, 50, 100}, 60), [&](CartonScene& ioScene) {
    second = ioScene.Edge(
        [](const YaxMathPoint& iMiddle) { return (iMiddle - YaxMathPoint(100, 30, 0)).Norm() < 1e-6; });
    YaxCartonLinkDeclaration bend;
    bend.key = second;
    bend.firstSupport = ioScene.panels[0];
    bend.secondSupport = ioScene.panels[1];
    bend.firstFrame = YaxMathAxis({50, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    bend.secondFrame = YaxMathAxis({50, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1});
    bend.thickness = 2.0;
    ASSERT_EQ(YaxDesignDeclarations::DeclareCartonBend(ioScene.live, bend), 0);
  });
  ASSERT_EQ(strip.model.GetNumberOfBends(), 2);
  EXPECT_EQ(strip.Run(), YaxVarCartonCycleFinder::kDuplicateConnection);
  EXPECT_EQ(strip.model.GetNumberOfCycles(), 0);
}

TEST(CycleFinder, CreaseVertexIsOneConcurrentCycleAtItsHinge) {
  Found vertex(DiscSectors({0, 45, 120, 255}));
  ASSERT_EQ(vertex.Run(), YaxVarCartonCycleFinder::kFound);
  ASSERT_EQ(vertex.analytic.size(), 1u);
  EXPECT_EQ(vertex.Count(varCONCURRENT), 1);
  YaxMathPoint apex;
  ASSERT_TRUE(vertex.analytic[0]->GetApex(apex));
  EXPECT_NEAR(apex.DistanceTo({0, 0, 1}), 0.0, 1e-6);
  YaxListPtrYaxVariationalBend bends;
  vertex.analytic[0]->GetBends(bends);
  EXPECT_EQ(bends.Size(), 4);
  ASSERT_EQ(vertex.model.GetNumberOfCycles(), 1);
  std::vector<YaxVarAnalyticCycle*> held;
  YaxVariationalSheetCartonCycleImpl::OfModel(vertex.model, 1)->GetAnalyticCycles(held);
  EXPECT_EQ(held, vertex.analytic);
  // Every bend knows the ring it lies on.
  for (int i = 0; i < vertex.model.GetNumberOfBends(); ++i)
    EXPECT_EQ(vertex.model.GetBend(i)->GetGraphCycleNumbers(), std::vector<YaxULONG32>{0});
}

// Each inner vertex of the Miura sheet is a concurrent cycle sharing bends with its neighbours,
// so all end in one sheet-carton cycle, of one freedom, which the presolve solves. Ten by ten
// panels give 180 bends and rings that would be exponentially many if every chordless cycle were
// listed.
TEST(CycleFinder, MiuraVerticesAreConcurrentCyclesOfOneSheetCartonCycle) {
  for (int n : {3, 10}) {
    CartonScene sheet(Miura(n));
    ASSERT_EQ(sheet.model.GetNumberOfBends(), 2 * n * (n - 1)) << n;
    // The crease V(1,0)-V(1,1) between panels (0,0) and (1,0).
    OperatorRun fold(sheet, 0, sheet.BendBetween(0, 1)->GetCell(), kPi / 2);
    EXPECT_EQ(fold.run, YaxVarSheetCartonRun_Solved) << n;
    ASSERT_EQ(fold.cycles, 1) << n;
    EXPECT_EQ(fold.Cycle().GetStatus(), YaxVarSheetCartonCycle_SeveralSolutions) << n;
    EXPECT_EQ(fold.Cycle().GetDOF(), 1) << n;
    EXPECT_EQ(static_cast<int>(fold.apexes.size()), (n - 1) * (n - 1)) << n;
  }
}

TEST(CycleFinder, GluedTubeIsAParallelCycleHoldingItsGlue) {
  Found tube(torvane_test::PanelStrip({0, 80, 130, 210, 260, 275}, 60), [](CartonScene& ioScene) {
    ioScene.DeclareGlue(4, 0,
                        ioScene.Edge([](const YaxMathPoint& p) { return std::abs(p.GetX() - 275) < 1e-6; }));
  });
  ASSERT_EQ(tube.model.GetNumberOfGlues(), 1);
  ASSERT_EQ(tube.Run(), YaxVarCartonCycleFinder::kFound);
  ASSERT_EQ(tube.analytic.size(), 1u);
  EXPECT_EQ(tube.analytic[0]->GetType(), varPARALLEL);
  YaxListPtrYaxVariationalGlue glues;
  tube.analytic[0]->GetGlues(glues);
  EXPECT_EQ(glues.Size(), 1);
  EXPECT_EQ(tube.model.GetNumberOfCycles(), 1);
}

// The glued tube's strip with a second row of panels below it: each crease of the tube runs on into
// the second row, and the four crossings are vertices that share their creases along the row. The
// tube's ring of parallel creases adds no bend to their group, so it is dropped.
TEST(CycleFinder, AParallelRingWhoseBendsTheVerticesHoldIsDropped) {
  const std::vector<double> xs{0, 80, 130, 210, 260, 275};
  std::vector<CartonPanel> panels = torvane_test::PanelStrip(xs, 60);
  for (size_t k = 0; k + 1 < xs.size(); ++k)
    panels.push_back({{xs[k], -40, 0}, {xs[k + 1], -40, 0}, {xs[k + 1], 0, 0}, {xs[k], 0, 0}});
  Found sheet(panels, [](CartonScene& ioScene) {
    ioScene.DeclareGlue(4, 0, ioScene.Edge([](const YaxMathPoint& p) {
      return std::abs(p.GetX() - 275) < 1e-6 && p.GetY() > 0;
    }));
  });
  ASSERT_EQ(sheet.model.GetNumberOfGlues(), 1);
  ASSERT_EQ(sheet.model.GetNumberOfBends(), 13);
  std::ostringstream trace;
  YaxNoxOutput::AttachOut(&trace);
  ASSERT_EQ(sheet.Run(), YaxVarCartonCycleFinder::kFound);
  YaxNoxOutput::AttachOut(nullptr);
  EXPECT_EQ(sheet.Count(varPARALLEL), 0);
  EXPECT_EQ(sheet.Count(varCONCURRENT), 4);
  EXPECT_NE(trace.str().find("Jette cycle car redondant"), std::string::npos);
  EXPECT_EQ(sheet.model.GetNumberOfCycles(), 1);
}

// The vertex with its 45 degree crease widened into a strip 4 wide: the strip's two creases are a
// pair of parallel bends round a narrow wall, and the other three creases meet at the hinge. The
// panels stop 6 short of the vertex, so that the strip's ends are free edges.
TEST(CycleFinder, NarrowWallBetweenParallelBendsGivesWayToAnInternalBend) {
  const YaxMathVector across = Polar(2.0, 135.0) - YaxMathPoint(0, 0, 0);
  const YaxMathPoint inner = Polar(6.0, 45.0);
  const YaxMathPoint outer = Polar(50.0, 45.0);
  const std::vector<CartonPanel> panels{
      {Polar(6, 0), Polar(50, 0), outer - across, inner - across},
      {inner - across, outer - across, outer + across, inner + across},
      {inner + across, outer + across, Polar(50, 82.5), Polar(50, 120), Polar(6, 120)},
      {Polar(6, 120), Polar(50, 120), Polar(50, 187.5), Polar(50, 255), Polar(6, 255)},
      {Polar(6, 255), Polar(50, 255), Polar(50, 307.5), Polar(50, 360), Polar(6, 360)}};
  Found vertex(panels);
  ASSERT_EQ(vertex.model.GetNumberOfBends(), 5);
  YaxVariationalLinearBend* first = vertex.BendBetween(0, 1);
  YaxVariationalLinearBend* second = vertex.BendBetween(1, 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(vertex.Run(), YaxVarCartonCycleFinder::kFound);
  ASSERT_EQ(vertex.analytic.size(), 1u);
  EXPECT_TRUE(vertex.analytic[0]->ContainsPairsOfParallelBends());
  std::vector<YaxVarParallelBendPair> pairs;
  vertex.finder.GetPairsOfParallelBends(pairs);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first, first);
  EXPECT_EQ(pairs[0].second, second);
  EXPECT_FALSE(first->IsActive());
  EXPECT_FALSE(second->IsActive());
  EXPECT_FALSE(vertex.Wall(1)->IsActive());
  // The description became an internal bend of the cycle between the outer walls.
  YaxListPtrYaxVarCrtConnection descriptions;
  vertex.analytic[0]->GetConnections(descriptions);
  EXPECT_TRUE(descriptions.IsEmpty());
  ASSERT_EQ(vertex.model.GetNumberOfBends(), 6);
  YaxVariationalBend* internal = vertex.model.GetBend(5);
  EXPECT_EQ(internal->GetCell(), nullptr);
  YaxListPtrYaxVariationalWall walls;
  internal->GetWalls(walls);
  EXPECT_TRUE(walls.Contains(vertex.Wall(0)) && walls.Contains(vertex.Wall(2)));
  YaxListPtrYaxVariationalBend bends;
  vertex.analytic[0]->GetBends(bends);
  EXPECT_TRUE(bends.Contains(internal));
  EXPECT_EQ(vertex.model.GetNumberOfInputConnections(), 1);
}

// A ring of five walls round a hole: A (bottom left) meets C (top) along y = 100; a narrow wall W1
// between the creases x = 40 and x = 44 joins A to B (right), and a narrow wall W2 between two
// creases along (1, 1) joins B to C. Those creases cross y = 100 at 42 + s and 47 + s. Only the
// crease A-C is left beside the two pairs, so the apex is the middle of the stretch of its axis
// that lies between the axes of both pairs. With a tab, W2 carries a third crease, to a small
// panel T on its top edge.
std::vector<CartonPanel> TwoPairRing(double iShift, bool iTab = false) {
  const double s = iShift;
  CartonPanel narrow2{{52 + s, 110, 0}, {57 + s, 110, 0}, {77 + s, 130, 0}, {72 + s, 130, 0}};
  if (iTab) narrow2 = {{52, 110, 0}, {57, 110, 0}, {77, 130, 0}, {76, 130, 0}, {73, 130, 0}, {72, 130, 0}};
  std::vector<CartonPanel> panels{
      {{0, 0, 0}, {40, 0, 0}, {40, 90, 0}, {40, 100, 0}, {0, 100, 0}},                                  // A
      {{40, 0, 0}, {44, 0, 0}, {44, 90, 0}, {40, 90, 0}},                                               // W1
      {{44, 0, 0}, {100, 0, 0}, {100, 130, 0}, {77 + s, 130, 0}, {57 + s, 110, 0}, {44, 90, 0}},        // B
      narrow2,                                                                                          // W2
      {{0, 100, 0}, {40, 100, 0}, {52 + s, 110, 0}, {72 + s, 130, 0}, {72 + s, 150, 0}, {0, 150, 0}}};  // C
  if (iTab) panels.push_back({{73, 130, 0}, {76, 130, 0}, {76, 133, 0}, {73, 133, 0}});                 // T
  return panels;
}

TEST(CycleFinder, ABendBesideTwoPairsMeetsThemWhereBothPairsCrossIt) {
  // The pairs' axes cross y = 100 over [40, 44] and [42, 47]: the apex is (43, 100) at hinge height.
  Found ring(TwoPairRing(0));
  ASSERT_EQ(ring.model.GetNumberOfBends(), 5);
  ASSERT_EQ(ring.Run(), YaxVarCartonCycleFinder::kFound);
  ASSERT_EQ(ring.analytic.size(), 1u);
  EXPECT_TRUE(ring.analytic[0]->ContainsPairsOfParallelBends());
  for (int narrow : {1, 3}) EXPECT_FALSE(ring.Wall(narrow)->IsActive()) << narrow;
  YaxMathPoint apex;
  ASSERT_TRUE(ring.analytic[0]->GetApex(apex));
  EXPECT_NEAR(apex.DistanceTo({43, 100, 1}), 0.0, 1e-6);

  // Over [40, 44] and [46, 51] the pairs share no stretch of the axis: no cycle.
  Found apart(TwoPairRing(4));
  apart.Run();
  EXPECT_TRUE(apart.analytic.empty());
}

// With A and C one wall, the ring is two pairs and nothing else: no axis is left to place an apex
// on, and the cycle keeps the apex it starts with, the origin.
TEST(CycleFinder, ARingOfPairsAloneKeepsTheOriginAsApex) {
  std::vector<CartonPanel> panels = TwoPairRing(0);
  panels[0] = {{0, 0, 0},    {40, 0, 0},   {40, 90, 0},  {40, 100, 0},
               {52, 110, 0}, {72, 130, 0}, {72, 150, 0}, {0, 150, 0}};
  panels.pop_back();
  Found ring(panels);
  ASSERT_EQ(ring.model.GetNumberOfBends(), 4);
  ASSERT_EQ(ring.Run(), YaxVarCartonCycleFinder::kFound);
  ASSERT_EQ(ring.analytic.size(), 1u);
  EXPECT_TRUE(ring.analytic[0]->ContainsPairsOfParallelBends());
  YaxMathPoint apex(1, 1, 1);
  ASSERT_TRUE(ring.analytic[0]->GetApex(apex));
  EXPECT_EQ(apex, YaxMathPoint(0, 0, 0));
}

// The tab gives W2 a third crease: its pair cannot become an internal bend, and the cycle goes.
// The first pair keeps what it did: its bends and W1 stay inactive, and the description made for
// it is forgotten by the model before it is freed.
TEST(CycleFinder, APairRoundAWallWithThreeCreasesDropsTheCycleAndItsDescription) {
  Found ring(TwoPairRing(0, true));
  ASSERT_EQ(ring.model.GetNumberOfBends(), 6);
  ASSERT_EQ(ring.Run(), YaxVarCartonCycleFinder::kFound);
  EXPECT_TRUE(ring.analytic.empty());
  EXPECT_FALSE(ring.Wall(1)->IsActive());
  EXPECT_TRUE(ring.Wall(3)->IsActive());
  ASSERT_EQ(ring.model.GetNumberOfInputConnections(), 1);
  EXPECT_EQ(ring.model.GetInputConnection(1), nullptr);
  EXPECT_EQ(ring.model.GetNumberOfBends(), 6);
}

}  // namespace

namespace {

// Two vertices V1 = (0,0) and V2 = (100,0) of three creases each round a hexagonal hole: walls
// A (top) and B (bottom) span from one vertex to the other, C and D turn round V1, E and F round V2.
// The ring of six bends has two apexes, three axes through each.
std::vector<CartonPanel> TwoVertexRing() {
  auto at = [](double iX, double iRadius, double iDegrees) {
    return torvane_test::PolarPoint(iRadius, iDegrees) + YaxMathVector(iX, 0, 0);
  };
  return {{at(0, 10, 120), at(100, 10, 60), at(100, 50, 60), at(0, 50, 120)},                       // A
          {at(0, 10, 240), at(0, 50, 240), at(100, 50, 300), at(100, 10, 300)},                     // B
          {at(0, 10, 180), at(0, 10, 120), at(0, 50, 120), at(0, 50, 150), at(0, 50, 180)},         // C
          {at(0, 10, 240), at(0, 10, 180), at(0, 50, 180), at(0, 50, 210), at(0, 50, 240)},         // D
          {at(100, 10, 60), at(100, 10, 0), at(100, 50, 0), at(100, 50, 30), at(100, 50, 60)},      // E
          {at(100, 10, 0), at(100, 10, 300), at(100, 50, 300), at(100, 50, 330), at(100, 50, 0)}};  // F
}

TEST(CycleFinder, RingWithTwoApexesSplitsIntoTwoConcurrentCyclesAlongAnInternalBend) {
  Found ring(TwoVertexRing());
  ASSERT_EQ(ring.model.GetNumberOfBends(), 6);
  for (int wall : {0, 1}) ring.Wall(wall)->SetFakeBendAllowed();
  ASSERT_EQ(ring.Run(), YaxVarCartonCycleFinder::kFound);
  ASSERT_EQ(ring.analytic.size(), 2u);
  const YaxMathPoint hinges[] = {{0, 0, 1}, {100, 0, 1}};
  std::vector<YaxMathPoint> apexes;
  for (const YaxVarAnalyticCycle* cycle : ring.analytic) {
    ASSERT_EQ(cycle->GetType(), varCONCURRENT);
    YaxMathPoint apex;
    cycle->GetApex(apex);
    apexes.push_back(apex);
  }
  if (apexes[0].DistanceTo(hinges[0]) > apexes[1].DistanceTo(hinges[0])) std::swap(apexes[0], apexes[1]);
  for (int k = 0; k < 2; ++k) EXPECT_NEAR(apexes[static_cast<size_t>(k)].DistanceTo(hinges[k]), 0.0, 1e-6);
  // The internal bend joins A and B and belongs to both cycles, which makes them one group.
  ASSERT_EQ(ring.model.GetNumberOfBends(), 7);
  YaxVariationalBend* internal = ring.model.GetBend(6);
  YaxListPtrYaxVariationalWall walls;
  internal->GetWalls(walls);
  EXPECT_TRUE(walls.Contains(ring.Wall(0)) && walls.Contains(ring.Wall(1)));
  for (const YaxVarAnalyticCycle* cycle : ring.analytic) {
    YaxListPtrYaxVariationalBend bends;
    cycle->GetBends(bends);
    EXPECT_EQ(bends.Size(), 4);
    EXPECT_TRUE(bends.Contains(internal));
  }
  EXPECT_EQ(ring.model.GetNumberOfCycles(), 1);
}

// The frames of the internal bend on two walls follow the crease convention: the line through the
// two apexes, seen on each wall's plane, with X towards the other wall.
TEST(CycleFinder, FakeBendFramesFollowTheCreaseConvention) {
  Found strip(torvane_test::PanelStrip({0, 100, 200}, 60));
  YaxListPtrYaxVariationalWall walls;
  walls.Append(strip.Wall(0));
  walls.Append(strip.Wall(1));
  YaxMathAxis frames[2];
  strip.finder.ComputeFakeBendFrames(walls, {{100, 10, 1}, {100, 50, 1}}, frames);
  EXPECT_EQ(frames[0], YaxMathAxis({100, 10, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
  EXPECT_EQ(frames[1], YaxMathAxis({100, 10, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}));

  walls.RemovePosition(2);
  YaxMathAxis untouched[2];
  strip.finder.ComputeFakeBendFrames(walls, {{100, 10, 1}, {100, 50, 1}}, untouched);
  EXPECT_EQ(untouched[0], YaxMathAxis());
}

// Through the operator: the vertex's analysis ends in one sheet-carton cycle of one degree of
// freedom whose concurrent cycle has the vertex's four bends and its hinge as apex.
TEST(CycleFinder, OperatorHandsTheVertexCycleToTheHost) {
  CartonScene vertex(DiscSectors({0, 45, 120, 255}));
  OperatorRun fold(vertex, 3, vertex.BendBetween(0, 3)->GetCell(), kPi / 3);
  ASSERT_EQ(fold.cycles, 1);
  EXPECT_EQ(fold.Cycle().GetDOF(), 1);
  ASSERT_EQ(fold.cells.size(), 1u);
  EXPECT_EQ(fold.cells[0].Size(), 4);
  EXPECT_NEAR(fold.apexes[0].DistanceTo({0, 0, 1}), 0.0, 1e-6);
}

}  // namespace
