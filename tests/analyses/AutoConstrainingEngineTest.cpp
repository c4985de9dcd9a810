// The automatic-constraining engine inside a manager run that creates implicit constraints: a
// guessed dimension keeps the value it was found at.
#include <gtest/gtest.h>

#include "MoveScene.h"
#include "YaxWB_ACWeightFactory.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"
#include "bridge/VarTezConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "frame/YaxVariationalModel.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace analyses_test {
namespace {

TEST(AutoConstrainingEngine, AGuessedDistanceKeepsTheValueItWasFoundAt) {
  move_test::MoveScene scene(false);
  std::unique_ptr<YaxWB_ACWeightFactory> weights(YaxCreateACWeightFactory());
  auto& imp = static_cast<YaxWB_ACWeightFactoryImp&>(*weights);
  imp.AddConstraintPatternInTezFormat(YaxTezType::Distance, YaxTezType::Plane, YaxTezType::Plane,
                                      YaxTezType::Anything);
  imp.SetRootWeightFunction(imp.CreateConstant(YaxWBValue(1.0)));
  YaxTopData topData;
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(&scene.factory, &topData));
  manager->SetDiagnosticsOnly(true);
  manager->SetBaseServices(nullptr, &scene.relations);
  manager->SetACWeightFactory(weights.get(), false);
  manager->SetAutoConstrainingMode(YaxVariationalAutoConstraining_WeightFactory, true);
  YaxBody* bodies[] = {scene.A.body};
  YaxGeometry* first[] = {scene.A.X0};
  YaxGeometry* second[] = {scene.A.X1};
  manager->SetGeometriesToAutoConstrain(bodies, first, 1);
  manager->SetSecondGeometriesToAutoConstrain(bodies, second, 1);
  manager->Run();

  const YaxVariationalModel* model = static_cast<YaxVariationalManagerImpl&>(*manager).GetModel();
  int distances = 0;
  for (int i = 0; i < model->NumberOfImplicitConstraints(); ++i) {
    VarTezConstraint* shadow = model->GetImplicitConstraint(i)->GetFirstTezConstraint();
    if (!shadow || shadow->GetType() != YaxTezType::Distance) continue;
    ++distances;
    EXPECT_NEAR(shadow->GetTargetValue(), move_test::MoveScene::kLength, 1e-9);
  }
  EXPECT_EQ(distances, 1);
}

}  // namespace
}  // namespace analyses_test
