// The sheet-carton operator end to end on an open tray: a base with four flaps folded up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>

#include "CartonScene.h"
#include "YaxDesignDeclarations.h"
#include "YaxTopData.h"
#include "YaxVarCrtConnection.h"
#include "YaxVariationalSheetCartonCycle.h"
#include "YaxVariationalSheetCartonOperator.h"

namespace {

using torvane_test::CartonPanel;
using torvane_test::CartonScene;

constexpr double kPi = std::numbers::pi;
constexpr double kAngleTolerance = 1e-5;
constexpr double kLengthTolerance = 1e-3;

enum Panel { kBase, kRight, kLeft, kTop, kBottom };

// Base [0,100] x [0,60] with flaps 30 deep on its four sides; the base is listed first, so it is
// the first wall of every crease.
std::vector<CartonPanel> TrayPanels() {
  return {{{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}},
          {{100, 0, 0}, {130, 0, 0}, {130, 60, 0}, {100, 60, 0}},
          {{-30, 0, 0}, {0, 0, 0}, {0, 60, 0}, {-30, 60, 0}},
          {{0, 60, 0}, {100, 60, 0}, {100, 90, 0}, {0, 90, 0}},
          {{0, -30, 0}, {100, -30, 0}, {100, 0, 0}, {0, 0, 0}}};
}

struct Tray : CartonScene {
  explicit Tray(const std::function<void(CartonScene&)>& iDeclareMore = {})
      : CartonScene(TrayPanels(), 2.0, YaxAltitudeLawKind::Standard, iDeclareMore) {
    fold.reset(YaxCreateYaxVariationalSheetCartonOperator(&factory, &topData));
    fold->SetBody(body);
    fold->SetThickness(2.0);
  }
  YaxGeometry* Crease(Panel iFlap) const { return BendBetween(kBase, iFlap)->GetCell(); }
  YaxGeometry* WallFace(Panel iPanel) const { return panels[iPanel]; }
  YaxMathPoint Placed(Panel iPanel, const YaxMathPoint& iPoint) const {
    YaxMathTransformation placement;
    EXPECT_EQ(fold->GetWallTransformation(WallFace(iPanel), placement), S_OK);
    return placement * iPoint;
  }
  // Statuses and degrees of freedom of the cycles, each cycle copy deleted.
  std::vector<std::pair<int, int>> Cycles() const {
    YaxListPtrNoxVoidP copies;
    EXPECT_EQ(fold->GetCycles(copies), S_OK);
    std::vector<std::pair<int, int>> found;
    for (void* each : copies) {
      std::unique_ptr<YaxVariationalSheetCartonCycle> cycle(
          static_cast<YaxVariationalSheetCartonCycle*>(each));
      found.emplace_back(cycle->GetStatus(), cycle->GetDOF());
    }
    return found;
  }
  // The status of the cycle that holds the bend of that flap.
  int StatusOf(Panel iFlap) const {
    YaxListPtrNoxVoidP copies;
    fold->GetCycles(copies);
    int status = -1;
    for (void* each : copies) {
      std::unique_ptr<YaxVariationalSheetCartonCycle> cycle(
          static_cast<YaxVariationalSheetCartonCycle*>(each));
      YaxListPtr<YaxGeometry> cells;
      cycle->GetBendCells(cells);
      if (cells.Contains(Crease(iFlap))) status = cycle->GetStatus();
    }
    return status;
  }

  YaxTopData topData;
  std::unique_ptr<YaxVariationalSheetCartonOperator> fold;
};

void ExpectPoint(const YaxMathPoint& iActual, const YaxMathPoint& iExpected) {
  EXPECT_NEAR(iActual.GetX(), iExpected.GetX(), kLengthTolerance);
  EXPECT_NEAR(iActual.GetY(), iExpected.GetY(), kLengthTolerance);
  EXPECT_NEAR(iActual.GetZ(), iExpected.GetZ(), kLengthTolerance);
}

TEST(SheetCartonOperator, OpenTrayFoldsEveryFlapUp) {
  Tray tray;
  ASSERT_TRUE(tray.declared);
  tray.fold->SetReferenceWall(tray.WallFace(kBase));
  for (Panel flap : {kRight, kLeft, kTop, kBottom}) tray.fold->AddTargetAngle(tray.Crease(flap), -kPi / 2);
  ASSERT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_Solved);
  EXPECT_EQ(tray.Cycles(), (std::vector<std::pair<int, int>>(4, {YaxVarSheetCartonCycle_WellDefined, 1})));
  for (Panel flap : {kRight, kLeft, kTop, kBottom}) {
    double angle = 0.0, altitude = 0.0;
    EXPECT_EQ(tray.fold->GetBendAngle(tray.Crease(flap), angle), S_OK);
    EXPECT_NEAR(angle, -kPi / 2, kAngleTolerance);
    EXPECT_EQ(tray.fold->GetBendAltitude(tray.Crease(flap), altitude), S_OK);
    EXPECT_NEAR(altitude, 1.0, kLengthTolerance);
  }
  ExpectPoint(tray.Placed(kBase, {37, 21, 0}), {37, 21, 0});
  ExpectPoint(tray.Placed(kRight, {130, 30, 0}), {101, 30, 31});
  ExpectPoint(tray.Placed(kTop, {50, 90, 0}), {50, 61, 31});
}

TEST(SheetCartonOperator, FlapWithoutTargetStaysFlatAsAnIndependentCycle) {
  Tray tray;
  tray.fold->SetReferenceWall(tray.WallFace(kBase));
  for (Panel flap : {kRight, kLeft, kBottom}) tray.fold->AddTargetAngle(tray.Crease(flap), -kPi / 2);
  ASSERT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_Solved);
  EXPECT_EQ(tray.StatusOf(kTop), YaxVarSheetCartonCycle_Independent);
  double angle = 0.0;
  EXPECT_EQ(tray.fold->GetBendAngle(tray.Crease(kTop), angle), 1);
  ExpectPoint(tray.Placed(kTop, {50, 90, 0}), {50, 90, 0});
  ExpectPoint(tray.Placed(kRight, {130, 30, 0}), {101, 30, 31});
}

// A connection on a fold that names no supports keeps the walls and frames the body gives the
// fold; its target still drives the crease.
TEST(SheetCartonOperator, ConnectionOnAFoldWithoutSupportsKeepsTheBodysWalls) {
  Tray tray;
  tray.fold->SetReferenceWall(tray.WallFace(kBase));
  for (Panel flap : {kRight, kLeft, kBottom}) tray.fold->AddTargetAngle(tray.Crease(flap), -kPi / 2);
  YaxVarCrtConnection* connection = tray.fold->CreateConnection(tray.Crease(kTop));
  connection->SetType(YaxVarCrtConnection_Bend);
  connection->SetTargetAngle(-kPi / 2);
  ASSERT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_Solved);
  double angle = 0.0;
  EXPECT_EQ(tray.fold->GetBendAngle(tray.Crease(kTop), angle), S_OK);
  EXPECT_NEAR(angle, -kPi / 2, kAngleTolerance);
  ExpectPoint(tray.Placed(kTop, {50, 90, 0}), {50, 61, 31});
  ExpectPoint(tray.Placed(kRight, {130, 30, 0}), {101, 30, 31});
}

TEST(SheetCartonOperator, UnderDrivenOrUnanchoredTrayIsNotWellDefined) {
  {
    Tray onlyOrientation;
    onlyOrientation.fold->SetReferenceWall(onlyOrientation.WallFace(kBase));
    for (Panel flap : {kRight, kLeft, kBottom})
      onlyOrientation.fold->AddTargetAngle(onlyOrientation.Crease(flap), -kPi / 2);
    onlyOrientation.fold->AddOrientation(onlyOrientation.Crease(kTop), -1);
    EXPECT_EQ(onlyOrientation.fold->Run(), YaxVarSheetCartonRun_NotWellDefined);
    EXPECT_EQ(onlyOrientation.StatusOf(kTop), YaxVarSheetCartonCycle_UnderDefined);
    double angle = 0.0;
    YaxMathTransformation placement;
    EXPECT_EQ(onlyOrientation.fold->GetBendAngle(onlyOrientation.Crease(kRight), angle), E_FAIL);
    EXPECT_EQ(onlyOrientation.fold->GetWallTransformation(onlyOrientation.WallFace(kRight), placement),
              E_FAIL);
  }
  {
    Tray noReference;
    for (Panel flap : {kRight, kLeft, kTop, kBottom})
      noReference.fold->AddTargetAngle(noReference.Crease(flap), -kPi / 2);
    EXPECT_EQ(noReference.fold->Run(), YaxVarSheetCartonRun_NotWellDefined);
    EXPECT_EQ(noReference.Cycles(),
              (std::vector<std::pair<int, int>>(4, {YaxVarSheetCartonCycle_NotConnected, 1})));
  }
}

// The frames of the +x crease (100,0,0)->(100,60,0): the base on its left.
const YaxMathAxis kBaseFrame({100, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
const YaxMathAxis kFlapFrame({100, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1});

// The tray with its +x crease declared a second time, keyed on the flap's outer edge and with the
// given frame on the flap, the other flaps targeted at -pi/2; a connection on that second bend
// carries the same frames. The second bend is not its class's representative.
struct SecondCrease {
  explicit SecondCrease(const YaxMathAxis& iFlapFrame) {
    tray = std::make_unique<Tray>([&](CartonScene& ioScene) {
      second = ioScene.Edge(
          [](const YaxMathPoint& iMiddle) { return (iMiddle - YaxMathPoint(130, 30, 0)).Norm() < 1e-6; });
      YaxCartonLinkDeclaration bend;
      bend.key = second;
      bend.firstSupport = ioScene.panels[kBase];
      bend.secondSupport = ioScene.panels[kRight];
      bend.firstFrame = kBaseFrame;
      bend.secondFrame = iFlapFrame;
      bend.thickness = 2.0;
      EXPECT_EQ(YaxDesignDeclarations::DeclareCartonBend(ioScene.live, bend), 0);
    });
    EXPECT_NE(tray->model.FindBend(second), nullptr);
    tray->fold->SetReferenceWall(tray->WallFace(kBase));
    for (Panel flap : {kLeft, kTop, kBottom}) tray->fold->AddTargetAngle(tray->Crease(flap), -kPi / 2);
    connection = tray->fold->CreateConnection(second);
    connection->SetType(YaxVarCrtConnection_Bend);
    connection->SetSupports(kBaseFrame, tray->WallFace(kBase), iFlapFrame, tray->WallFace(kRight));
  }
  YaxGeometry* second = nullptr;
  std::unique_ptr<Tray> tray;
  YaxVarCrtConnection* connection = nullptr;
};

// The second bend's connection gives the crease its angle, as a target or as a preferred angle.
TEST(SheetCartonOperator, AngleOnASecondBendOfOneCreaseDrivesTheCrease) {
  const std::function<void(YaxVarCrtConnection*)> inputs[] = {
      [](YaxVarCrtConnection* c) { c->SetTargetAngle(-kPi / 2); },
      [](YaxVarCrtConnection* c) { c->SetPreferredAngle(-kPi / 2); }};
  for (int variant = 0; variant < 2; ++variant) {
    SCOPED_TRACE(variant == 0 ? "target" : "preferred angle");
    SecondCrease declared(kFlapFrame);
    Tray& tray = *declared.tray;
    inputs[variant](declared.connection);
    ASSERT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_Solved);
    for (YaxGeometry* crease : {tray.Crease(kRight), declared.second}) {
      double angle = 0.0;
      EXPECT_EQ(tray.fold->GetBendAngle(crease, angle), S_OK);
      EXPECT_NEAR(angle, -kPi / 2, kAngleTolerance);
    }
    ExpectPoint(tray.Placed(kRight, {130, 30, 0}), {101, 30, 31});
    ExpectPoint(tray.Placed(kTop, {50, 90, 0}), {50, 61, 31});
  }
}

// With the flap's frame turned upside down the second bend folds the other way round, so a
// target given on it reaches the crease with a half turn added.
TEST(SheetCartonOperator, TargetOnAnUpsideDownSecondBendGainsAHalfTurn) {
  SecondCrease declared(YaxMathAxis({100, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}));
  Tray& tray = *declared.tray;
  declared.connection->SetTargetAngle(kPi / 2);
  ASSERT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_Solved);
  double angle = 0.0;
  EXPECT_EQ(tray.fold->GetBendAngle(tray.Crease(kRight), angle), S_OK);
  EXPECT_NEAR(angle, -kPi / 2, kAngleTolerance);
  // The operator answers for a bend of a class with the class's angle.
  EXPECT_EQ(tray.fold->GetBendAngle(declared.second, angle), S_OK);
  EXPECT_NEAR(angle, -kPi / 2, kAngleTolerance);
  // The flap stands up; the hinge height depends on which frame's side it is read from.
  EXPECT_GT(tray.Placed(kRight, {130, 30, 0}).GetZ(), 28.0);
}

TEST(SheetCartonOperator, FactoryAndConnectionsBelongToTheOperator) {
  Tray tray;
  YaxTopData topData;
  EXPECT_EQ(YaxCreateYaxVariationalSheetCartonOperator(&tray.factory, nullptr), nullptr);
  EXPECT_EQ(YaxCreateYaxVariationalSheetCartonOperator(nullptr, &topData), nullptr);
  std::unique_ptr<YaxVariationalSheetCartonOperator> other(
      YaxCreateYaxVariationalSheetCartonOperator(&tray.factory, &topData));
  YaxVarCrtConnection* mine = tray.fold->CreateConnection(nullptr);
  EXPECT_EQ(tray.fold->CheckConnection(mine), S_OK);
  EXPECT_EQ(other->CheckConnection(mine), E_FAIL);
  YaxListPtrNoxVoidP cycles;
  EXPECT_EQ(tray.fold->GetCycles(cycles), S_OK);
  EXPECT_TRUE(cycles.IsEmpty());
  double angle = 0.0;
  EXPECT_EQ(tray.fold->GetBendAngle(tray.WallFace(kBase), angle), E_FAIL);
}

}  // namespace
