// The analytic presolve through the sheet-carton operator: a vertex of four creases is solved in
// closed form and its walls placed by the presolve, so that the updates after it only confirm.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CartonScene.h"
#include "YaxNoxOutput.h"
#include "YaxTopData.h"
#include "YaxVariationalSheetCartonOperator.h"
#include "carton/YaxVarAnalyticCycle.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalWall.h"
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"

using namespace torvane_test;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kAngleTolerance = 1e-5;

// Creases c0..c3 leave the origin at 0, 45, 120 and 255 degrees; sector k follows crease k.
std::vector<CartonPanel> Sectors() {
  const double degrees[] = {0, 45, 120, 255, 360};
  std::vector<CartonPanel> sectors;
  auto corner = [](double iDegrees) {
    return YaxMathPoint(50 * std::cos(iDegrees * kPi / 180), 50 * std::sin(iDegrees * kPi / 180), 0);
  };
  for (int k = 0; k < 4; ++k) {
    CartonPanel sector{{0, 0, 0}};
    for (double a = degrees[k]; a < degrees[k + 1]; a += 45) sector.push_back(corner(a));
    sector.push_back(corner(degrees[k + 1]));
    sectors.push_back(sector);
  }
  return sectors;
}

struct Vertex : CartonScene {
  YaxTopData topData;
  std::unique_ptr<YaxVariationalSheetCartonOperator> fold;
  Vertex() : CartonScene(Sectors()) {
    fold.reset(YaxCreateYaxVariationalSheetCartonOperator(&factory, &topData));
    fold->SetBody(body);
    fold->SetThickness(2.0);
    fold->SetReferenceWall(panels[3]);
  }
  // Crease k lies between sector k - 1 and sector k.
  YaxGeometry* C(int iCrease) const {
    const int before = (iCrease + 3) % 4;
    YaxVariationalLinearBend* bend = BendBetween(before, iCrease);
    return (bend != nullptr ? bend : BendBetween(iCrease, before))->GetCell();
  }
  double Angle(int iCrease) const {
    double angle = 0.0;
    EXPECT_EQ(fold->GetBendAngle(C(iCrease), angle), S_OK) << iCrease;
    return angle;
  }
  std::string Trace() const {
    return static_cast<const YaxVariationalSheetCartonOperatorImpl&>(*fold).GetTraceOutput().Get();
  }
};

TEST(Presolve, VertexIsPlacedByItsClosedForm) {
  Vertex vertex;
  vertex.fold->AddTargetAngle(vertex.C(0), kPi / 3);
  vertex.fold->AddOrientation(vertex.C(2), 1);
  ASSERT_EQ(vertex.fold->Run(), 0);
  const std::string trace = vertex.Trace();
  EXPECT_NE(trace.find("résolution analytique du cycle 1 OK"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Solve from analytic solutions"), std::string::npos);
  EXPECT_EQ(trace.find("Last chance"), std::string::npos);
  // The spherical four-bar with c0 at pi/3 and c2 raised.
  EXPECT_NEAR(vertex.Angle(1), -0.580818, kAngleTolerance);
  EXPECT_NEAR(vertex.Angle(2), kPi / 3, kAngleTolerance);
  EXPECT_NEAR(vertex.Angle(3), 0.580818, kAngleTolerance);
}

// After the presolve the walls of the vertex's closed form are welded one to the next, so that later
// cycles see it as one body; with every crease in the vertex the first complementary update
// succeeds and says nothing.
TEST(Presolve, ThePresolvedVertexIsWeldedWallAfterWall) {
  Vertex vertex;
  vertex.fold->AddTargetAngle(vertex.C(0), kPi / 3);
  vertex.fold->AddOrientation(vertex.C(2), 1);
  ASSERT_EQ(vertex.fold->Run(), 0);
  YaxVariationalCartonModel& model =
      static_cast<YaxVariationalSheetCartonOperatorImpl&>(*vertex.fold).Model();
  std::vector<YaxVarAnalyticCycle*> subCycles;
  YaxVariationalSheetCartonCycleImpl::OfModel(model, 1)->GetAnalyticCycles(subCycles);
  ASSERT_EQ(subCycles.size(), 1u);
  YaxListPtrYaxVariationalWall walls;
  subCycles.front()->GetWalls(walls);
  ASSERT_EQ(walls.Size(), 4);
  ASSERT_GE(model.GetNumberOfGlues(), 3);
  for (int g = 0; g < 3; ++g) {
    const YaxVariationalGlue* glue = model.GetGlue(g);
    EXPECT_EQ(glue->GetKind(), YaxVarGlue_FromSolver);
    YaxListPtrYaxVariationalWall welded;
    glue->GetWalls(welded);
    EXPECT_EQ(welded, (YaxListPtrYaxVariationalWall{walls[g + 1], walls[g + 2]})) << g;
  }
  EXPECT_EQ(vertex.Trace().find("solve complementary of analytic cycles"), std::string::npos);
}

// A corner of a webbed tray: a base, two flaps up its sides and a square between them split by its
// diagonal. The first stage holds each web by one crease only; the web must come out on the right
// side of it, or the second stage cannot close the crease it left free.
TEST(Presolve, WebbedCornerClosesRoundItsDiagonal) {
  const std::vector<CartonPanel> corner{{{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}},
                                        {{100, 0, 0}, {130, 0, 0}, {130, 60, 0}, {100, 60, 0}},
                                        {{0, 60, 0}, {100, 60, 0}, {100, 90, 0}, {0, 90, 0}},
                                        {{100, 60, 0}, {130, 60, 0}, {130, 90, 0}},
                                        {{100, 60, 0}, {130, 90, 0}, {100, 90, 0}}};
  CartonScene scene(corner);
  YaxTopData topData;
  std::unique_ptr<YaxVariationalSheetCartonOperator> fold(
      YaxCreateYaxVariationalSheetCartonOperator(&scene.factory, &topData));
  fold->SetBody(scene.body);
  fold->SetThickness(2.0);
  fold->SetReferenceWall(scene.panels[0]);
  auto crease = [&](int a, int b) {
    YaxVariationalLinearBend* bend = scene.BendBetween(a, b);
    return (bend != nullptr ? bend : scene.BendBetween(b, a))->GetCell();
  };
  fold->AddTargetAngle(crease(0, 1), -kPi / 3);
  fold->AddTargetAngle(crease(0, 2), -kPi / 3);
  fold->AddOrientation(crease(3, 4), 1);
  ASSERT_EQ(fold->Run(), 0);
  const std::string trace =
      static_cast<const YaxVariationalSheetCartonOperatorImpl&>(*fold).GetTraceOutput().Get();
  EXPECT_NE(trace.find("résolution analytique du cycle 1 OK"), std::string::npos) << trace;
  double diagonal = 0.0, flapWeb = 0.0;
  ASSERT_EQ(fold->GetBendAngle(crease(3, 4), diagonal), S_OK);
  ASSERT_EQ(fold->GetBendAngle(crease(1, 3), flapWeb), S_OK);
  EXPECT_NEAR(diagonal, 2 * kPi / 3, kAngleTolerance);
  EXPECT_NEAR(flapWeb, -1.896924, kAngleTolerance);
}

}  // namespace
