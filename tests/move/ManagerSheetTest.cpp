// A sheet moves as a solid does, and its free borders follow the faces that carry them: an open box
// (a solid's faces without its top) with the distance between its two end walls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "MoveMatchers.h"
#include "MoveScene.h"
#include "OpenBoxScene.h"
#include "YaxCurve.h"

namespace move_test {
namespace {

TEST(ManagerSheet, TheOppositeWallAndTheFreeBordersFollowADraggedWall) {
  OpenBoxScene scene;
  ASSERT_TRUE(scene.X0 && scene.X1);
  scene.relations.AddDistance(scene.X0, scene.X1, 100);
  ManagerSession session(scene);
  session.Move(scene.X1, Translation(15, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.X0), IsPlaneAtX(15));
  EXPECT_THAT(moves.PlaneOf(scene.X1), IsPlaneAtX(115));

  // Every free corner and free edge of the rim lies on both end walls' motion: 15 along x.
  std::vector<YaxMathPoint> corners;
  int freeEdges = 0;
  for (const MoveResult::Entry& entry : moves.Entries()) {
    if (entry.geometry == scene.X0 || entry.geometry == scene.X1) continue;
    YaxMathTransformation move;
    entry.move.GetMathTransformation(move);
    const YaxMathPoint origin(0, 0, 0);
    EXPECT_LT((move * origin).DistanceTo(YaxMathPoint(15, 0, 0)), 1e-9);
    if (entry.geometry->IsATypeOf(YaxGeometryType::Vertex))
      corners.push_back(static_cast<YaxVertex*>(entry.geometry)->GetPoint()->GetCoordinates());
    else if (entry.geometry->IsATypeOf(YaxGeometryType::CellManifold) &&
             static_cast<YaxCellManifold*>(entry.geometry)->GetFirstCell()->IsATypeOf(YaxGeometryType::Edge))
      ++freeEdges;
    else
      ADD_FAILURE() << "a face other than the end walls moved";
  }
  const auto IsCorner = [](double iX, double iY) {
    return ::testing::Truly(
        [=](const YaxMathPoint& iPoint) { return iPoint.DistanceTo(YaxMathPoint(iX, iY, 40)) < 1e-9; });
  };
  EXPECT_THAT(corners, ::testing::UnorderedElementsAre(IsCorner(0, 0), IsCorner(0, 60), IsCorner(100, 0),
                                                       IsCorner(100, 60)));
  // The two long free edges, on the side walls.
  EXPECT_EQ(freeEdges, 2);
}

// With the run-time switch Vy_MoveEdgeOnSupport defined, a dragged free rim edge keeps only the part
// of its move that slides it along its own line: nothing can follow a slide, so the run reports the
// move as impossible and the wall stays. Without the switch the edge leaves its line and the wall
// goes with it.
TEST(ManagerSheet, TheEdgeSwitchReducesARimEdgeMoveToASlideAlongItsLine) {
  for (const bool slide : {true, false}) {
    OpenBoxScene scene;
    YaxListPtrYaxCell edges;
    scene.X1->GetFirstCell()->GetBoundingCells(edges);
    YaxCell* rim = nullptr;
    for (YaxCell* edge : edges) {
      YaxListPtrYaxCell faces;
      edge->GetBoundedCells(faces);
      if (faces.Size() == 1) rim = edge;
    }
    ASSERT_NE(rim, nullptr);
    if (slide) setenv("Vy_MoveEdgeOnSupport", "1", 1);
    ManagerSession session(scene);
    session.Move(rim, Translation(3, 5, 0));
    const int run = session.Run();
    unsetenv("Vy_MoveEdgeOnSupport");
    const MoveResult moves = session.Results();
    if (slide) {
      EXPECT_EQ(run, 2);
      EXPECT_EQ(session.Error().id, "VariationalError_ImpossibleMove_9000");
      EXPECT_THAT(moves.PlaneOf(scene.X1), IsPlaneAtX(100));
    } else {
      EXPECT_EQ(run, 0) << session.Error().id;
      EXPECT_THAT(moves.PlaneOf(scene.X1), ::testing::Not(IsPlaneAtX(100)));
    }
  }
}

}  // namespace
}  // namespace move_test
