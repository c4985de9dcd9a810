// Propagation of a move to the faces, edges and corners that must follow it, end to end through the
// variational manager: a dragged edge or corner carries its faces along by translation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "MoveScene.h"
#include "YaxBody.h"

namespace {

using namespace move_test;

// Drags an edge or a corner of box A and checks that the faces meeting there follow by translation
// while the opposite faces stay. Each test finds the cell, moves it in a session, runs, and
// compares plane offsets with the box's starting planes at 0 and at 100, 60 and 40.
constexpr double kTolerance = 1e-6;

TEST(ManagerPropagation, ADraggedEdgeTranslatesItsTwoFaces) {
  MoveScene scene(false);
  YaxEdge* edge = EdgeBetween(scene.A.X1, scene.A.Z1);
  ASSERT_NE(edge, nullptr);
  ManagerSession session(scene);
  // The shift splits over the two normals: X1 goes from 100 to 105 and Z1 from 40 to 43.
  session.Move(edge, Translation(5, 0, 3));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  const PlaneEquation right = moves.PlaneOf(scene.A.X1);
  const PlaneEquation top = moves.PlaneOf(scene.A.Z1);
  EXPECT_NEAR(right.normal.GetX(), 1.0, kTolerance);
  EXPECT_NEAR(right.d, 105.0, kTolerance);
  EXPECT_NEAR(top.normal.GetZ(), 1.0, kTolerance);
  EXPECT_NEAR(top.d, 43.0, kTolerance);
  EXPECT_NEAR(moves.PlaneOf(scene.A.X0).d, 0.0, kTolerance);
  EXPECT_NEAR(moves.PlaneOf(scene.A.Z0).d, 0.0, kTolerance);
}

TEST(ManagerPropagation, ADraggedCornerTranslatesItsThreeFaces) {
  MoveScene scene(false);
  YaxListPtrYaxVertex vertices;
  scene.A.body->GetVertices(vertices);
  YaxVertex* corner = nullptr;
  // The corner is found by its position, where X1, Y1 and Z1 meet; if none matches, the pointer
  // stays null and the assertion below stops the test.
  for (YaxVertex* vertex : vertices)
    if (vertex->GetMathPoint().DistanceTo(YaxMathPoint(100, 60, 40)) < kTolerance) corner = vertex;
  ASSERT_NE(corner, nullptr);
  ManagerSession session(scene);
  session.Move(corner, Translation(5, 4, 3));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  struct Expected {
    YaxCellManifold* face;
    // Index of the coordinate the face is perpendicular to: 0 for x, 1 for y, 2 for z.
    int axis;
    double d;
  };
  for (const Expected& e : std::vector<Expected>{{scene.A.X1, 0, 105.0},
                                                 {scene.A.Y1, 1, 64.0},
                                                 {scene.A.Z1, 2, 43.0},
                                                 {scene.A.X0, 0, 0.0},
                                                 {scene.A.Y0, 1, 0.0},
                                                 {scene.A.Z0, 2, 0.0}}) {
    const PlaneEquation plane = moves.PlaneOf(e.face);
    // The expected component is +1 for X0 as well as X1, so d reads directly as the face's
    // coordinate on that axis.
    EXPECT_NEAR(plane.normal[e.axis], 1.0, kTolerance);
    EXPECT_NEAR(plane.d, e.d, kTolerance);
  }
}

}  // namespace
