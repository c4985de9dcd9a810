// Dimensions driven through the manager: a value, a cached value that later runs change, the side
// that a fixed support keeps, a measured value written back, and an angle between two faces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxRuxRelationEnum.h"

namespace move_test {
namespace {

constexpr YaxRuxRelationEnum::RelStatus kSatisfied = YaxRuxRelationEnum::SATISFIED;

struct ValueScene : MoveScene {
  YaxRuxLiveConstraint* d;
  // D between X0 and X1 with the given fixed support (0 none, 1 X0, 2 X1).
  ValueScene(double iValue, int iFixedSupport)
      : MoveScene(false), d(relations.AddDistance(A.X0, A.X1, iValue)) {
    d->SetSupportIndex(iFixedSupport);
  }
  void Cache(double iValue) { d->SetCache(YaxRuxRelationCacheData(iValue)); }
  YaxRuxRelationEnum::RelStatus Status() const { return d->GetStatus(YaxRuxWorkingContext); }
};

TEST(ManagerValues, ANewValueMovesTheFreeSide) {
  ValueScene scene(120, 1);
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.A.X1), IsPlaneAtX(120));
  EXPECT_THAT(moves.PlaneOf(scene.A.X0), IsPlaneAtX(0));
  EXPECT_EQ(scene.Status(), kSatisfied);
}

TEST(ManagerValues, ACachedValueDrivesEachRunAndLeavesTheValue) {
  ValueScene scene(100, 1);
  scene.Cache(130);
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(130));
  EXPECT_DOUBLE_EQ(scene.d->GetValue(), 100);
  EXPECT_EQ(scene.Status(), kSatisfied);

  scene.Cache(80);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(80));
  EXPECT_EQ(scene.Status(), kSatisfied);
}

TEST(ManagerValues, TheSecondSupportFixedMovesTheFirst) {
  ValueScene scene(100, 2);
  scene.Cache(130);
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X0), IsPlaneAtX(-30));
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(100));
}

TEST(ManagerValues, AFixRelationKeepsItsFaceRunAfterRun) {
  ValueScene scene(100, 0);
  scene.relations.AddFix(scene.A.X0);
  scene.Cache(130);
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(130));
  scene.Cache(80);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(80));
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X0), IsPlaneAtX(0));
}

TEST(ManagerValues, AMeasuredValueTakesTheCachedOne) {
  ValueScene scene(100, 1);
  scene.d->SetValueMode(1);
  scene.Cache(70);
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(70));
  EXPECT_NEAR(scene.d->GetValue(), 70, 1e-9);
}

// The angle between the top Z1 (frozen) and X1 opens from pi/2 to 2 pi/3 about their common edge
// x = 100, z = 40: X1's outward normal turns down to (sin 60, 0, -cos 60).
TEST(ManagerValues, AnAngleTurnsAFaceAboutItsEdgeInEitherSupportOrder) {
  const double open = 2 * M_PI / 3;
  const double nx = std::sin(M_PI / 3), nz = -std::cos(M_PI / 3);
  struct Row {
    const char* name;
    bool x1First;
    bool cached;
  };
  for (const Row& row :
       {Row{"cache", false, true}, Row{"cache, X1 first", true, true}, Row{"value", false, false}}) {
    MoveScene scene(false);
    YaxRuxLiveConstraint* angle = row.x1First ? scene.relations.AddAngle(scene.A.X1, scene.A.Z1, M_PI / 2)
                                              : scene.relations.AddAngle(scene.A.Z1, scene.A.X1, M_PI / 2);
    if (row.cached)
      angle->SetCache(YaxRuxRelationCacheData(open));
    else
      angle->SetValue(open);
    ManagerSession session(scene);
    session.Freeze({scene.A.Z1});
    ASSERT_EQ(session.Run(), 0) << row.name;
    // The plane through (100, y, 40) with that normal.
    EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlane(nx, 0.0, nz, 100 * nx + 40 * nz)) << row.name;
    EXPECT_EQ(angle->GetStatus(YaxRuxWorkingContext), kSatisfied) << row.name;
  }
}

}  // namespace
}  // namespace move_test
