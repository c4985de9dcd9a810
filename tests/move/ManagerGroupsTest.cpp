// Rigid groups through the manager: a plate carrying two bosses, the first boss a rigid group S, the
// second a rigid group P of which S is a sub-group.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxGMVolatileSetOfObjects.h"

namespace move_test {
namespace {

using ::testing::UnorderedElementsAreArray;

struct BossScene : PlateScene {
  YaxRuxLiveRigidGroup* S;
  YaxRuxLiveRigidGroup* P;
  BossScene() {
    S = relations.AddRigidGroup(std::vector<YaxGeometry*>(first.begin(), first.end()));
    P = relations.AddRigidGroup(std::vector<YaxGeometry*>(second.begin(), second.end()));
    relations.SetParentGroup(S, P);
  }
};

std::vector<YaxGeometry*> Faces(std::initializer_list<const std::vector<YaxCellManifold*>*> iSets,
                                std::initializer_list<YaxCellManifold*> iMore = {}) {
  std::vector<YaxGeometry*> faces(iMore.begin(), iMore.end());
  for (const auto* set : iSets) faces.insert(faces.end(), set->begin(), set->end());
  return faces;
}

TEST(ManagerGroups, TheWallCarriesBothBossesThroughTheSubGroup) {
  BossScene scene;
  scene.relations.AddDistance(scene.X, scene.W1, 30);
  ManagerSession session(scene);
  session.Move(scene.X, Translation(10, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().Moved(),
              UnorderedElementsAreArray(Faces({&scene.first, &scene.second}, {scene.X})));
}

TEST(ManagerGroups, TheParentsWallCarriesTheSubGroupAlong) {
  BossScene scene;
  scene.relations.AddDistance(scene.Q, scene.W2, 20);
  ManagerSession session(scene);
  session.Move(scene.Q, Translation(10, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().Moved(), UnorderedElementsAreArray(Faces({&scene.first}, {scene.Q})));
}

TEST(ManagerGroups, AGroupIsFreeAtItsOwnStep) {
  BossScene scene;
  ManagerSession session(scene);
  session.Move(scene.W1, Translation(10, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.Moved(), UnorderedElementsAreArray(Faces({}, {scene.W1})));
  EXPECT_THAT(moves.PlaneOf(scene.W1), IsPlaneAtX(40));
}

// A soft set of the host's is a group of the model: it carries its members like a rigid group when a
// constraint pulls one of them from outside.
TEST(ManagerGroups, ASoftSetCarriesTheBossItHolds) {
  PlateScene scene;
  scene.relations.AddVolatileSet(YaxGMVolatileSetOfObjects::kSoftGroup,
                                 std::vector<YaxGeometry*>(scene.first.begin(), scene.first.end()));
  scene.relations.AddDistance(scene.X, scene.W1, 30);
  ManagerSession session(scene);
  session.Move(scene.X, Translation(10, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.Moved(), UnorderedElementsAreArray(Faces({&scene.first}, {scene.X})));
  EXPECT_THAT(moves.PlaneOf(scene.W2), IsPlaneAtX(70));
}

}  // namespace
}  // namespace move_test
