// A crease vertex one of whose folds is a declared curved bend, through the sheet-carton operator:
// the curved fold joins the concurrent cycle of the vertex and, once a connection describes it at
// the apex, counts as a given angle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "CartonScene.h"
#include "YaxDesignDeclarations.h"
#include "YaxNoxOutput.h"
#include "YaxTopData.h"
#include "YaxVarCrtConnection.h"
#include "YaxVariationalSheetCartonCycle.h"
#include "YaxVariationalSheetCartonOperator.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"

namespace {

using torvane_test::CartonPanel;
using torvane_test::DesignScene;

constexpr double kPi = std::numbers::pi;
constexpr double kThickness = 2.0;

YaxMathVector Direction(double iDegrees) {
  const double a = iDegrees * kPi / 180.0;
  return {std::cos(a), std::sin(a), 0.0};
}

// The frames of the crease leaving the origin at that angle: the wall on its left (the sector
// after it) first, (P; X, Y, Z) with Y along the crease and X = Y x Z, the other (P; -X, -Y, Z).
YaxMathAxis LeftFrame(double iDegrees) {
  const YaxMathVector y = Direction(iDegrees);
  return YaxMathAxis({0, 0, 0}, y ^ YaxMathVector(0, 0, 1), y, {0, 0, 1});
}
YaxMathAxis RightFrame(double iDegrees) {
  const YaxMathVector y = Direction(iDegrees);
  return YaxMathAxis({0, 0, 0}, -(y ^ YaxMathVector(0, 0, 1)), -y, {0, 0, 1});
}

// Creases at 0, 45, 120 and 255 degrees and a curved bend at 180 splitting the sector 120-255.
// Sector k runs from kAngles[k] to the next angle; the crease at kAngles[k] has sector k on its left.
constexpr double kAngles[] = {0, 45, 120, 180, 255};
constexpr int kSectors = 5;
constexpr int kCurved = 3;     // the fold at 180 degrees
constexpr int kReference = 4;  // the sector 255-360

std::vector<CartonPanel> VertexSectors() { return torvane_test::DiscSectors({0, 45, 120, 180, 255}); }

struct CurvedVertex : DesignScene {
  CurvedVertex() : DesignScene(torvane_test::SewPanels(VertexSectors())) {
    for (int k = 0; k < kSectors; ++k) {
      const YaxMathPoint centroid = torvane_test::PanelCentroid(VertexSectors()[static_cast<size_t>(k)]);
      sectors.push_back(Face([&](const YaxMathPoint& c) { return (c - centroid).Norm() < 1e-6; }));
      YaxCartonWallDeclaration wall;
      wall.faces.Append(sectors.back());
      wall.key = sectors.back();
      EXPECT_EQ(YaxDesignDeclarations::DeclareCartonWall(live, wall), 0);
    }
    for (int k = 0; k < kSectors; ++k) {
      const YaxMathPoint middle = YaxMathPoint(0, 0, 0) + 25.0 * Direction(kAngles[k]);
      creases.push_back(Edge([&](const YaxMathPoint& m) { return (m - middle).Norm() < 1e-6; }));
      YaxCartonLinkDeclaration bend;
      bend.key = creases.back();
      bend.firstSupport = sectors[static_cast<size_t>(k)];
      bend.secondSupport = sectors[static_cast<size_t>((k + kSectors - 1) % kSectors)];
      bend.firstFrame = LeftFrame(kAngles[k]);
      bend.secondFrame = RightFrame(kAngles[k]);
      bend.thickness = kThickness;
      EXPECT_EQ(k == kCurved ? YaxDesignDeclarations::DeclareCartonCurvedBend(live, bend)
                             : YaxDesignDeclarations::DeclareCartonBend(live, bend),
                0);
    }
    fold.reset(YaxCreateYaxVariationalSheetCartonOperator(&factory, &topData));
    fold->SetBody(body);
    fold->SetThickness(kThickness);
    fold->SetReferenceWall(sectors[kReference]);
    fold->AddTargetAngle(creases[0], kPi / 3);
    fold->AddOrientation(creases[2], 1);
  }
  // The one cycle's status and freedoms, and its concurrent cycles' cells and apexes.
  void ReadCycle(int& oStatus, int& oDOF, std::vector<YaxListPtr<YaxGeometry>>& oCells,
                 std::vector<YaxMathPoint>& oApexes) const {
    YaxListPtrNoxVoidP copies;
    ASSERT_EQ(fold->GetCycles(copies), S_OK);
    ASSERT_EQ(copies.Size(), 1);
    std::unique_ptr<YaxVariationalSheetCartonCycle> cycle(
        static_cast<YaxVariationalSheetCartonCycle*>(copies[1]));
    oStatus = cycle->GetStatus();
    oDOF = cycle->GetDOF();
    int count = 0;
    cycle->GetConcurrentCycleApexes(count, oCells, oApexes);
  }

  std::vector<YaxFace*> sectors;
  std::vector<YaxEdge*> creases;
  YaxTopData topData;
  std::unique_ptr<YaxVariationalSheetCartonOperator> fold;
};

TEST(CurvedBendVertex, UndescribedCurvedFoldLeavesTheVertexShortOfAnInput) {
  CurvedVertex vertex;
  EXPECT_EQ(vertex.fold->Run(), YaxVarSheetCartonRun_NotWellDefined);
  int status = 0, dof = 0;
  std::vector<YaxListPtr<YaxGeometry>> cells;
  std::vector<YaxMathPoint> apexes;
  vertex.ReadCycle(status, dof, cells, apexes);
  EXPECT_EQ(status, YaxVarSheetCartonCycle_WellDefinedWithCurvedBend);
  EXPECT_EQ(dof, 2);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].Size(), kSectors);
  EXPECT_NEAR(apexes[0].DistanceTo({0, 0, kThickness / 2}), 0.0, 1e-6);
}

TEST(CurvedBendVertex, CurvedFoldDescribedAtTheApexCountsAsAGivenAngle) {
  CurvedVertex vertex;
  YaxVarCrtConnection* connection = vertex.fold->CreateConnection(vertex.creases[kCurved]);
  connection->SetType(YaxVarCrtConnection_CurvedBend);
  // The crease (0,0,0) -> (-1,0,0) with the sector 180-255 on its left.
  connection->AddCurvedBendAxis({0, 0, kThickness / 2}, LeftFrame(180), vertex.sectors[kCurved],
                                RightFrame(180), vertex.sectors[kCurved - 1]);
  ASSERT_EQ(vertex.fold->Run(), YaxVarSheetCartonRun_Solved);
  // The closed form of the vertex took the fold's angle at the apex and placed the walls.
  const std::string trace =
      static_cast<const YaxVariationalSheetCartonOperatorImpl&>(*vertex.fold).GetTraceOutput().Get();
  EXPECT_NE(trace.find("résolution analytique du cycle 1 OK"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("Exact update without presolving"), std::string::npos);
  int status = 0, dof = 0;
  std::vector<YaxListPtr<YaxGeometry>> cells;
  std::vector<YaxMathPoint> apexes;
  vertex.ReadCycle(status, dof, cells, apexes);
  EXPECT_EQ(status, YaxVarSheetCartonCycle_WellDefined);
  EXPECT_EQ(dof, 2);
  double angle = 0.0;
  EXPECT_EQ(vertex.fold->GetBendAngle(vertex.creases[kCurved], angle), 1);
  // The vertex folds as it would without the split: the curved fold stays flat.
  const double expected[] = {kPi / 3, -0.580818, 1.047198, 0.0, 0.580818};
  for (int k : {0, 1, 2, 4}) {
    ASSERT_EQ(vertex.fold->GetBendAngle(vertex.creases[static_cast<size_t>(k)], angle), S_OK) << k;
    EXPECT_NEAR(angle, expected[k], 1e-5) << k;
  }
  for (int half : {kCurved - 1, kCurved}) {
    YaxMathTransformation placement;
    ASSERT_EQ(vertex.fold->GetWallTransformation(vertex.sectors[static_cast<size_t>(half)], placement), S_OK);
    const YaxMathPoint image = placement * YaxMathPoint(-50, 0, 0);
    EXPECT_NEAR(image.DistanceTo({-41.819931, -2.191843, -26.336591}), 0.0, 1e-3) << half;
  }
}

}  // namespace
