// A sheet moves as a solid does, and its free borders follow the faces that carry them: an open box
// (a solid's faces without its top) with the distance between its two end walls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cmath>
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

}  // namespace
}  // namespace move_test
