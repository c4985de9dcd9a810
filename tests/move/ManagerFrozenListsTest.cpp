// Frozen faces are handed over as two parallel lists, of faces and of their bodies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MoveMatchers.h"
#include "MoveScene.h"

namespace move_test {
namespace {

TEST(ManagerFrozenLists, ListsOfUnequalLengthFreezeNothing) {
  MoveScene scene(false);
  scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  ManagerSession session(scene);
  YaxListPtrYaxGeometry faces{scene.A.X0, scene.A.Y0};
  YaxListPtrYaxBody oneBody{scene.A.body};
  session->SetFrozenGeometries(faces, oneBody, false);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X0), IsPlaneAtX(15));
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(115));
}

}  // namespace
}  // namespace move_test
