// An angle between two faces that meet in no edge turns about a construction line. When a move is
// only partly reached and that line moved, an angle that came within 5 degrees of flat loses the
// line and its level is solved once more without it; a wider angle keeps it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "MoveScene.h"
#include "constraints/YaxVariationalConstraint.h"
#include "frame/YaxVariationalModel.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace move_test {
namespace {

const YaxVariationalConstraint* ConstraintOf(const ManagerSession& iSession,
                                             const YaxGMConstraint* iRelation) {
  const YaxVariationalModel* model = static_cast<YaxVariationalManagerImpl&>(iSession.Manager()).GetModel();
  for (int i = 0; i < model->NumberOfConstraints(); ++i)
    if (model->GetConstraint(i)->GetGMConstraint() == iRelation) return model->GetConstraint(i);
  return nullptr;
}

TEST(ManagerFlatAngle, AnAngleNearlyFlatLosesItsMovedHingeOnceAndReachesItsValue) {
  struct Row {
    double angle;  // between A's top and B's far wall, radians
    bool keepsHinge;
  };
  for (const Row row : {Row{0.05, false}, Row{0.2, true}}) {
    MoveScene scene;
    YaxRuxLiveConstraint* angle = scene.relations.AddAngle(scene.A.Z1, scene.B.X1, M_PI / 2);
    angle->SetCache(YaxRuxRelationCacheData(row.angle));
    // A's height holds, so neither of the two moves of its top and bottom can be reached: A rises by
    // 110, halfway, and the line on its top with it, further than the ten-thousandth of the model's
    // size that a line must move for its angle to lose it.
    scene.relations.AddDistance(scene.A.Z0, scene.A.Z1, MoveScene::kHeight);
    ManagerSession session(scene);
    session.Move(scene.A.Z1, Translation(0, 0, 130));
    session.Move(scene.A.Z0, Translation(0, 0, 90));

    ASSERT_EQ(session.Run(), 0) << row.angle;
    EXPECT_NEAR(session.Results().PlaneOf(scene.A.Z1).d, MoveScene::kHeight + 110, 1e-6) << row.angle;
    const YaxVariationalConstraint* constraint = ConstraintOf(session, angle);
    ASSERT_NE(constraint, nullptr);
    EXPECT_EQ(constraint->HasAngleAxis(), row.keepsHinge) << row.angle;
    // The top stays horizontal, so the wall's normal leans by the angle from the vertical.
    const PlaneEquation wall = session.Results().PlaneOf(scene.B.X1);
    const YaxMathVector expected(std::sin(row.angle), 0.0, std::cos(row.angle));
    EXPECT_LT((wall.normal - (wall.normal * expected < 0 ? -1.0 : 1.0) * expected).Norm(), 1e-5) << row.angle;
    EXPECT_EQ(angle->GetStatus(YaxRuxWorkingContext), YaxRuxRelationEnum::SATISFIED) << row.angle;
  }
}

}  // namespace
}  // namespace move_test
