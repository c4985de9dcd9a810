// The solver-side rigid set: its name, the motion it imposes or applies directly, what it passes to
// the group's geometries that the solver does not move, and its solver rigid set coming and going.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MathMatchers.h"
#include "TopologyShapes.h"
#include "VarTezRigidSet.h"
#include "YaxTopData.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/leaves/YaxVarTezRigidSet.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// Tight because the motions in these tests are applied directly, with no solve to add its own
// error.
constexpr double kTight = 1e-12;

YaxVariationalTransformation Translation(double iX, double iY, double iZ) {
  return YaxVariationalTransformation(YaxMathTransformation(YaxMathVector(iX, iY, iZ)));
}

// Ignores the moved flag that GetTransformation returns and compares the saved map alone. Tests
// that care about the flag call IsMoved.
YaxMathTransformation MotionOf(const VarTezGeometry& iGeometry) {
  YaxVariationalTransformation motion;
  iGeometry.GetTransformation(motion);
  YaxMathTransformation map;
  motion.GetMathTransformation(map);
  return map;
}

struct BoxScene {
  torvane_test::Adopted box{torvane_test::Box()};
  YaxTopData topData;
  // Must follow box and topData, whose addresses it takes.
  YaxVariationalModel model{&box.factory, &topData};

  // Gets the geometry through the model instead of building one, so that it can be activated and
  // put in a group. iIndex counts the box's faces from 0.
  YaxVariationalGeometry* Face(int iIndex) {
    return model.GetAssociatedVariationalGeometry(&box.factory, box.body,
                                                  box.Manifolds(2).at(static_cast<std::size_t>(iIndex)), 0);
  }
};

TEST(VarTezRigidSet, IsNamedAfterItsGroupOrAsAnonymousWithTheModelsCounter) {
  BoxScene scene;
  auto* group = new YaxVariationalGroup(&scene.model);
  // Reading the counter also advances it. If this call returns 4, count is 5, the two sets below
  // take 5 and 6 in the order they are made, and the last read returns 7.
  const int count = scene.model.GetIncrement() + 1;
  const VarTezRigidSet ofGroup(&scene.model, group);
  const VarTezRigidSet anonymous(&scene.model, nullptr);
  EXPECT_EQ(ofGroup.GetName().str(),
            "RS_G" + std::to_string(group->GetIndex()) + "_" + std::to_string(count));
  EXPECT_EQ(anonymous.GetName().str(), "RS_int_" + std::to_string(count + 1));
  EXPECT_EQ(scene.model.GetIncrement(), count + 2);
  EXPECT_EQ(ofGroup.GetRefEntity(), group);
  // The solver rigid set points back to the object that wraps it, so the one can be found from the
  // other.
  EXPECT_EQ(ofGroup.GetTezRigidSet()->GetUserObj(), &ofGroup);
}

TEST(VarTezRigidSet, AppliedDirectlyItMovesEveryMemberAndLeavesThemWithoutLeaf) {
  BoxScene scene;
  VarTezGeometry* first = scene.Face(0)->GetVarTezGeometry();
  VarTezGeometry* second = scene.Face(1)->GetVarTezGeometry();
  VarTezRigidSet block(&scene.model, nullptr);
  block.AddGeometry(first);
  block.AddGeometry(second);
  // Adding a member again must have no effect: the set keeps two members, and the first face moves
  // by 5, not 10.
  block.AddGeometry(first);
  EXPECT_EQ(block.GetGeometries().size(), 2u);

  block.ApplyTransformation(Translation(0, 0, 5));
  for (VarTezGeometry* member : {first, second}) {
    EXPECT_THAT(MotionOf(*member),
                IsNearTransformation(YaxMathTransformation(YaxMathVector(0, 0, 5)), kTight));
    EXPECT_EQ(member->GetTezGeometry(), nullptr);
  }
  // The set also records the motion for itself, besides passing it to its members.
  YaxVariationalTransformation accumulated;
  EXPECT_TRUE(block.GetLastTransfo(accumulated));
}

TEST(VarTezRigidSet, ASavedMotionReachesTheGroupsInactiveGeometriesOnly) {
  BoxScene scene;
  YaxVariationalGeometry* active = scene.Face(0);
  YaxVariationalGeometry* inactive = scene.Face(1);
  active->SetActive(true);
  inactive->SetActive(false);
  auto* group = new YaxVariationalGroup(&scene.model);
  group->AddGeometry(static_cast<YaxVariationalBaseGeometry*>(active));
  group->AddGeometry(static_cast<YaxVariationalBaseGeometry*>(inactive));
  VarTezRigidSet block(&scene.model, group);
  // Only the active face joins the rigid set. The inactive one is reached through the group, which
  // is why the set is built with it.
  block.AddGeometry(active->GetVarTezGeometry());

  // Never moved: nothing reaches the geometries.
  block.SaveTransformation();
  EXPECT_FALSE(inactive->GetVarTezGeometry()->IsMoved());

  block.TransformAndSave(Translation(10, 0, 0));
  const YaxMathTransformation shift(YaxMathVector(10, 0, 0));
  EXPECT_THAT(MotionOf(*inactive->GetVarTezGeometry()), IsNearTransformation(shift, kTight));
  // The active face is left alone although it is a member: saving passes the set's motion only to
  // geometries that the solver does not move.
  EXPECT_FALSE(active->GetVarTezGeometry()->IsMoved());
  YaxVariationalTransformation accumulated;
  ASSERT_TRUE(block.GetLastTransfo(accumulated));
  YaxMathTransformation map;
  accumulated.GetMathTransformation(map);
  EXPECT_THAT(map, IsNearTransformation(shift, kTight));
}

TEST(VarTezRigidSet, WithoutItsSolverRigidSetItAnswersTheIdentityAndRemakesItWhenMovedAgain) {
  BoxScene scene;
  VarTezRigidSet block(&scene.model, nullptr);
  block.RemoveTezObjects();
  // Starts away from the identity, so the check below proves that the call overwrites its argument
  // even when it returns false.
  YaxMathTransformation held(YaxMathVector(7, 7, 7));
  EXPECT_FALSE(block.GetTransformation(held));
  EXPECT_TRUE(held.IsIdentity());

  // Moving the set again is enough to bring its solver rigid set back; no separate call is needed.
  block.TransformAndSave(Translation(0, 2, 0));
  ASSERT_NE(block.GetTezRigidSet(), nullptr);
  YaxVariationalTransformation accumulated;
  EXPECT_TRUE(block.GetLastTransfo(accumulated));
  YaxMathTransformation map;
  accumulated.GetMathTransformation(map);
  EXPECT_THAT(map, IsNearTransformation(YaxMathTransformation(YaxMathVector(0, 2, 0)), kTight));
  // After a reset the set counts as never moved, so GetLastTransfo returns false again.
  block.ResetTransformation();
  EXPECT_FALSE(block.GetLastTransfo(accumulated));

  // A motion within a sketch's plane has no 3D part to impose.
  YaxMathTransformation2D shift;
  shift.SetCoef(1, 0, 0, 1, 4, 4);
  block.TransformAndSave(YaxVariationalTransformation(shift));
  // The set still counts as moved, although the 3D map it received is the identity. The result
  // tells that a motion was imposed, not that anything changed place.
  ASSERT_TRUE(block.GetLastTransfo(accumulated));
  accumulated.GetMathTransformation(map);
  EXPECT_TRUE(map.IsIdentity());
}

}  // namespace
