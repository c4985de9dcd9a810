// The glued tube through the sheet-carton operator. A strip W0..W4 with creases along +y at x = 80,
// 130, 210 and 260 folds by four quarter turns into a tube whose last wall lies on the first. A glue
// welds walls in the pose they are given, so the host first folds the flat strip, then builds the
// tube's body in that pose, its bends carrying the flat frames along with their walls, and glues W4
// to W0. The closed section is a four-bar linkage: one angle drives it.
#include <gtest/gtest.h>

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CartonOperatorScene.h"
#include "YaxDesignDeclarations.h"
#include "YaxNoxOutput.h"
#include "YaxTopData.h"
#include "YaxVarCrtConnection.h"
#include "YaxVariationalSheetCartonCycle.h"
#include "YaxVariationalSheetCartonOperator.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

using torvane_test::CartonPanel;
using torvane_test::DesignScene;
using torvane_test::FoldScene;

constexpr double kPi = std::numbers::pi;
constexpr double kThickness = 2.0;
constexpr double kAngle = 1e-5;
constexpr double kLength = 1e-3;
const std::vector<double> kXs{0, 80, 130, 210, 260, 275};
constexpr int kWalls = 5;
constexpr int kCreases = 4;

void ExpectPointNear(const YaxMathPoint& iActual, const YaxMathPoint& iExpected) {
  EXPECT_NEAR(iActual.GetX(), iExpected.GetX(), kLength);
  EXPECT_NEAR(iActual.GetY(), iExpected.GetY(), kLength);
  EXPECT_NEAR(iActual.GetZ(), iExpected.GetZ(), kLength);
}

// The flat frames of crease k: W_k on the left, (P; X, Y, Z) with P = (x, 0, 0), Y = +y and
// X = Y x Z; W_k+1 takes (P; -X, -Y, Z).
YaxMathAxis FlatFirstFrame(int iCrease) {
  return YaxMathAxis({kXs[static_cast<size_t>(iCrease) + 1], 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
}
YaxMathAxis FlatSecondFrame(int iCrease) {
  return YaxMathAxis({kXs[static_cast<size_t>(iCrease) + 1], 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1});
}

using Placements = std::array<YaxMathTransformation, kWalls>;

// The flat strip folded by four quarter turns, W0 fixed: the placement of each wall.
Placements FoldFlatStrip() {
  FoldScene strip(torvane_test::PanelStrip(kXs, 60));
  strip.fold->SetReferenceWall(strip.WallFace(0));
  for (int k = 0; k < kCreases; ++k) strip.fold->AddTargetAngle(strip.Crease(k, k + 1), kPi / 2);
  Placements placements;
  EXPECT_EQ(strip.fold->Run(), YaxVarSheetCartonRun_Solved);
  for (int k = 0; k < kWalls; ++k)
    EXPECT_EQ(strip.fold->GetWallTransformation(strip.WallFace(k), placements[static_cast<size_t>(k)]), S_OK);
  return placements;
}

// The strip's faces, each moved by its placement. The folded creases no longer share edges, and W4
// covers part of W0, so the faces are not sewn.
TopoDS_Shape FoldedFaces(const Placements& iPlacements) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  const std::vector<CartonPanel> panels = torvane_test::PanelStrip(kXs, 60);
  for (int k = 0; k < kWalls; ++k) {
    CartonPanel moved;
    for (const YaxMathPoint& corner : panels[static_cast<size_t>(k)])
      moved.push_back(iPlacements[static_cast<size_t>(k)] * corner);
    BRepBuilderAPI_MakePolygon polygon;
    for (const YaxMathPoint& c : moved) polygon.Add(gp_Pnt(c.GetX(), c.GetY(), c.GetZ()));
    polygon.Close();
    builder.Add(compound, BRepBuilderAPI_MakeFace(polygon.Wire(), true).Shape());
  }
  return compound;
}

// The tube in its folded pose: a wall for each face, a bend keyed by its first wall's crease edge
// with the flat frames carried by each wall, the glue W4-W0 unless left open, and an operator on
// the body with W0 as reference.
struct GluedTube : DesignScene {
  explicit GluedTube(const Placements& iPlacements, bool iGlued = true)
      : DesignScene(FoldedFaces(iPlacements)), folded(iPlacements) {
    const std::vector<CartonPanel> flat = torvane_test::PanelStrip(kXs, 60);
    for (int k = 0; k < kWalls; ++k) {
      const YaxMathPoint centroid =
          folded[static_cast<size_t>(k)] * torvane_test::PanelCentroid(flat[static_cast<size_t>(k)]);
      walls.push_back(Face([&](const YaxMathPoint& c) { return (c - centroid).Norm() < 1e-6; }));
      YaxCartonWallDeclaration wall;
      wall.faces.Append(walls.back());
      wall.key = walls.back();
      EXPECT_EQ(YaxDesignDeclarations::DeclareCartonWall(live, wall), 0);
    }
    for (int k = 0; k < kCreases; ++k) {
      const YaxMathTransformation& first = folded[static_cast<size_t>(k)];
      const YaxMathPoint middle = first * YaxMathPoint(kXs[static_cast<size_t>(k) + 1], 30, 0);
      creases.push_back(Edge([&](const YaxMathPoint& m) { return (m - middle).Norm() < 1e-6; }));
      YaxCartonLinkDeclaration bend;
      bend.key = creases.back();
      bend.firstSupport = walls[static_cast<size_t>(k)];
      bend.secondSupport = walls[static_cast<size_t>(k) + 1];
      bend.firstFrame = FirstFrame(k);
      bend.secondFrame = SecondFrame(k);
      bend.thickness = kThickness;
      EXPECT_EQ(YaxDesignDeclarations::DeclareCartonBend(live, bend), 0);
    }
    if (iGlued) {
      YaxCartonLinkDeclaration glue;
      glue.firstSupport = walls[4];
      glue.secondSupport = walls[0];
      glue.firstFrame = YaxMathAxis();
      glue.secondFrame = YaxMathAxis();
      EXPECT_EQ(YaxDesignDeclarations::DeclareCartonGlue(live, glue), 0);
    }
    fold.reset(YaxCreateYaxVariationalSheetCartonOperator(&factory, &topData));
    fold->SetBody(body);
    fold->SetThickness(kThickness);
    fold->SetReferenceWall(walls[0]);
  }

  // The frames of crease k in the folded pose: the flat ones carried by each wall.
  YaxMathAxis FirstFrame(int iCrease) const {
    return folded[static_cast<size_t>(iCrease)] * FlatFirstFrame(iCrease);
  }
  YaxMathAxis SecondFrame(int iCrease) const {
    return folded[static_cast<size_t>(iCrease) + 1] * FlatSecondFrame(iCrease);
  }
  YaxMathTransformation Placement(int iWall) const {
    YaxMathTransformation placement;
    EXPECT_EQ(fold->GetWallTransformation(walls[static_cast<size_t>(iWall)], placement), S_OK);
    return placement;
  }
  double Angle(int iCrease) const {
    double angle = FoldScene::kNoValue;
    EXPECT_EQ(fold->GetBendAngle(creases[static_cast<size_t>(iCrease)], angle), S_OK);
    return angle;
  }
  double Altitude(int iCrease) const {
    double altitude = FoldScene::kNoValue;
    EXPECT_EQ(fold->GetBendAltitude(creases[static_cast<size_t>(iCrease)], altitude), S_OK);
    return altitude;
  }
  // The largest distance, over each crease and the corners of its second wall in the flat strip,
  // between that wall's placement from the flat strip and the first wall's turned by the crease's
  // angle about its flat hinge (the flat Y line raised by the altitude).
  double ClosureGap() const {
    const std::vector<CartonPanel> flat = torvane_test::PanelStrip(kXs, 60);
    double gap = 0.0;
    for (int k = 0; k < kCreases; ++k) {
      const YaxMathAxis frame = FlatFirstFrame(k);
      const YaxMathLine hinge(frame.GetOrigin() + Altitude(k) * frame.GetThirdDirection(),
                              frame.GetSecondDirection());
      const YaxMathTransformation first = Placement(k) * folded[static_cast<size_t>(k)];
      const YaxMathTransformation second = Placement(k + 1) * folded[static_cast<size_t>(k) + 1];
      const YaxMathTransformation turned = first * YaxMathTransformation(Angle(k), hinge);
      for (const YaxMathPoint& corner : flat[static_cast<size_t>(k) + 1])
        gap = std::max(gap, (second * corner - turned * corner).Norm());
    }
    return gap;
  }
  std::string Trace() const {
    return static_cast<const YaxVariationalSheetCartonOperatorImpl&>(*fold).GetTraceOutput().Get();
  }
  torvane_test::CycleView OnlyCycle() const {
    const auto cycles = torvane_test::ReadCycles(*fold);
    EXPECT_EQ(cycles.size(), 1u);
    return cycles.empty() ? torvane_test::CycleView{} : cycles.front();
  }

  Placements folded;
  std::vector<YaxFace*> walls;
  std::vector<YaxEdge*> creases;
  YaxTopData topData;
  std::unique_ptr<YaxVariationalSheetCartonOperator> fold;
};

TEST(GluedTube, TheFlatStripFoldsIntoATubeWhoseLastWallLiesOnTheFirst) {
  const Placements folded = FoldFlatStrip();
  ExpectPointNear(folded[4] * YaxMathPoint(0, 0, 0), {-260, 0, 0});
  ExpectPointNear(folded[4] * YaxMathPoint(275, 60, 0), {15, 60, 0});
  ExpectPointNear(folded[2] * YaxMathPoint(130, 0, 0), {80, 0, -48});
}

TEST(GluedTube, OneAngleDrivesTheWeldedTubeAsAFourBarLinkage) {
  GluedTube tube(FoldFlatStrip());
  tube.fold->AddTargetAngle(tube.creases[0], kPi / 3);
  ASSERT_EQ(tube.fold->Run(), YaxVarSheetCartonRun_Solved);
  const torvane_test::CycleView cycle = tube.OnlyCycle();
  EXPECT_EQ(cycle.status, YaxVarSheetCartonCycle_WellDefined);
  EXPECT_EQ(cycle.dof, 1);
  EXPECT_EQ(cycle.bends, 4);
  EXPECT_EQ(cycle.connections, 5);
  EXPECT_EQ(cycle.concurrent, 0);
  // Opposite sides of 80 and 50 make a parallelogram: opposite angles agree, neighbours sum to pi,
  // and each hinge stands at its law's altitude.
  const double angles[] = {kPi / 3, 2 * kPi / 3, kPi / 3, 2 * kPi / 3};
  const double altitudes[] = {1, 0.866025, 1, 0.866025};
  for (int k = 0; k < kCreases; ++k) {
    EXPECT_NEAR(tube.Angle(k), angles[k], kAngle) << k;
    EXPECT_NEAR(tube.Altitude(k), altitudes[k], kLength) << k;
  }
  // W4 stays welded to the reference; the bottom wall slides without turning.
  const YaxMathTransformation w2 = tube.Placement(2);
  for (const YaxMathPoint& p :
       {YaxMathPoint(0, 0, 0), YaxMathPoint(100, 0, 0), YaxMathPoint(0, 100, 0), YaxMathPoint(0, 0, 100)}) {
    ExpectPointNear(tube.Placement(4) * p, p);
    ExpectPointNear(w2 * p, p + YaxMathVector(24.883975, 0, 6.497768));
  }
  EXPECT_LT(tube.ClosureGap(), 1e-6);
  // The closed form of the linkage placed the walls; no last-chance update was needed.
  const std::string trace = tube.Trace();
  EXPECT_NE(trace.find("résolution analytique du cycle 1 OK"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("Last chance"), std::string::npos);
}

TEST(GluedTube, WithoutATargetTheTubeIsLeftAloneAndTwoOverDriveIt) {
  {
    GluedTube tube(FoldFlatStrip());
    EXPECT_EQ(tube.fold->Run(), YaxVarSheetCartonRun_Solved);
    EXPECT_EQ(tube.OnlyCycle().status, YaxVarSheetCartonCycle_Independent);
  }
  {
    GluedTube tube(FoldFlatStrip());
    tube.fold->AddTargetAngle(tube.creases[0], kPi / 3);
    tube.fold->AddTargetAngle(tube.creases[1], 2 * kPi / 3);
    EXPECT_EQ(tube.fold->Run(), YaxVarSheetCartonRun_NotWellDefined);
    EXPECT_EQ(tube.OnlyCycle().status, YaxVarSheetCartonCycle_OverDefined);
  }
}

// A connection holds the last crease of the open strip at altitude 1.5 where the fold put it at 1.
// Before the presolve the second wall of that crease moves alone, every other wall held, until the
// hinge stands 1.5 from both walls; the first wall of the crease is no wall that the crease carries.
TEST(GluedTube, AFixedAltitudeMovesTheSecondWallOfItsCreaseAlone) {
  constexpr double kHeld = 1.5;
  GluedTube strip(FoldFlatStrip(), false);
  YaxVarCrtConnection* connection = strip.fold->CreateConnection(strip.creases[3]);
  connection->SetType(YaxVarCrtConnection_Bend);
  connection->SetSupports(strip.FirstFrame(3), strip.walls[3], strip.SecondFrame(3), strip.walls[4]);
  connection->SetFixedAltitude(kHeld);
  auto& impl = static_cast<YaxVariationalSheetCartonOperatorImpl&>(*strip.fold);
  ASSERT_EQ(impl.BuildCartonModelFromBody(), 0);
  YaxVariationalWall* third = impl.Model().FindWall(strip.walls[3]);
  YaxVariationalWall* last = impl.Model().FindWall(strip.walls[4]);
  YaxListPtrYaxVariationalWall walls;
  walls.Append(third);
  impl.ReconvergeWalls(walls);
  EXPECT_TRUE(third->GetPlacement().IsIdentity());
  EXPECT_TRUE(last->GetPlacement().IsIdentity());

  walls.Empty();
  walls.Append(last);
  impl.ReconvergeWalls(walls);
  EXPECT_TRUE(third->GetPlacement().IsIdentity());
  const YaxMathAxis first = strip.FirstFrame(3);
  const YaxMathAxis second = last->GetPlacement() * strip.SecondFrame(3);
  const YaxMathLine hinge(first.GetOrigin() + kHeld * first.GetThirdDirection(), first.GetSecondDirection());
  EXPECT_NEAR(hinge.DistanceTo(second.GetOrigin() + kHeld * second.GetThirdDirection()), 0.0, 1e-6);
  EXPECT_NEAR((second.GetSecondDirection() + first.GetSecondDirection()).Norm(), 0.0, 1e-6);
}

}  // namespace
