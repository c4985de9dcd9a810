// Moves that are identical on one run and differ on the next, end to end through the variational
// manager: moving sets, the rigid groups they carry, and bodies moved whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "MoveScene.h"

namespace {

using namespace move_test;

constexpr double kTolerance = 1e-6;

// The plate's first boss is one rigid group.
struct MovingSetScene {
  PlateScene plate;
  MovingSetScene() {
    plate.relations.AddRigidGroup(std::vector<YaxGeometry*>(plate.first.begin(), plate.first.end()));
  }
  YaxCellManifold* Top() const { return plate.first[4]; }
  YaxCellManifold* Side() const { return plate.first[2]; }
};

TEST(ManagerMovingSets, MovesThatDifferOnALaterRunEachReachTheirFace) {
  MovingSetScene scene;
  scene.plate.relations.AddDistance(scene.plate.W1, scene.plate.W2, 30.0);
  ManagerSession session(scene.plate);
  session.Move(scene.Top(), Translation(0, 3, 5));
  session.Move(scene.Side(), Translation(0, 3, 5));
  ASSERT_EQ(session.Run(), 0) << session.Error().id;
  session.Move(scene.Top(), Translation(0, 0, 5));
  session.Move(scene.Side(), Translation(0, 3, 0));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_NEAR(moves.PlaneOf(scene.Top()).d, 35.0, kTolerance);
  EXPECT_NEAR(moves.PlaneOf(scene.Side()).d, 23.0, kTolerance);
}

TEST(ManagerMovingSets, ABodyMovedWholeOnceIsNotMovedWholeWhenOnlyOneFaceMovesNext) {
  MoveScene scene(false);
  ManagerSession session(scene);
  for (YaxCellManifold* face : scene.A.All()) session.Move(face, Translation(10, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  EXPECT_NEAR(session.Results().PlaneOf(scene.A.X0).d, 10.0, kTolerance);

  session.Move(scene.A.X1, Translation(5, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_NEAR(moves.PlaneOf(scene.A.X1).d, 105.0, kTolerance);
  EXPECT_NEAR(moves.PlaneOf(scene.A.X0).d, 0.0, kTolerance);
  EXPECT_THAT(moves.Moved(), testing::ElementsAre(scene.A.X1));
}

}  // namespace
