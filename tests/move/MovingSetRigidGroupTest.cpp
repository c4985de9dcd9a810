// A moving set that takes one face of a rigid group along: the group's other faces must follow the
// face, end to end through the variational manager.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "MoveScene.h"

namespace {

using namespace move_test;

constexpr double kTolerance = 1e-6;

TEST(MovingSetRigidGroup, AFaceMovedWithAnotherCarriesItsRigidGroupAlong) {
  PlateScene plate;
  plate.relations.AddRigidGroup(std::vector<YaxGeometry*>(plate.first.begin(), plate.first.end()));
  ManagerSession session(plate);
  session.Move(plate.X, Translation(10, 0, 0));
  session.Move(plate.W1, Translation(10, 0, 0));
  ASSERT_EQ(session.Run(), 0) << session.Error().id;

  const MoveResult moves = session.Results();
  std::vector<YaxGeometry*> expected{plate.X};
  expected.insert(expected.end(), plate.first.begin(), plate.first.end());
  EXPECT_THAT(moves.Moved(), testing::UnorderedElementsAreArray(expected));
  for (YaxGeometry* face : expected) {
    const auto move = moves.MoveOf(face);
    ASSERT_TRUE(move);
    EXPECT_NEAR((*move * YaxMathPoint(1, 2, 3)).DistanceTo(YaxMathPoint(11, 2, 3)), 0.0, kTolerance);
  }
  for (YaxGeometry* face : plate.second)
    EXPECT_FALSE(moves.MoveOf(face) && !moves.MoveOf(face)->IsIdentity());
}

}  // namespace
