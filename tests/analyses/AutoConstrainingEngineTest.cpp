// The automatic-constraining engine inside a manager run that creates implicit constraints: a
// guessed dimension keeps the value it was found at.
#include <gtest/gtest.h>

#include "MoveScene.h"
#include "YaxRuxAutoConstrDescriptor.h"
#include "YaxWB_ACWeightFactory.h"
#include "autoconstrain/YaxVarAutoConstrainingEngine.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace analyses_test {
namespace {

// A manager that diagnoses the scene's relations: nothing moves.
std::unique_ptr<YaxVariationalManager> Diagnosing(move_test::MoveScene& ioScene, YaxTopData& ioTopData) {
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(&ioScene.factory, &ioTopData));
  manager->SetDiagnosticsOnly(true);
  manager->SetBaseServices(nullptr, &ioScene.relations);
  return manager;
}

// Weights by the factory the candidates between the two ends of box A.
void WeighTheEnds(YaxVariationalManager& ioManager, const move_test::MoveScene& iScene,
                  YaxWB_ACWeightFactory* iWeights, bool iOwned, bool iCreateImplicit) {
  ioManager.SetACWeightFactory(iWeights, iOwned);
  ioManager.SetAutoConstrainingMode(YaxVariationalAutoConstraining_WeightFactory, iCreateImplicit);
  YaxBody* bodies[] = {iScene.A.body};
  YaxGeometry* first[] = {iScene.A.X0};
  YaxGeometry* second[] = {iScene.A.X1};
  ioManager.SetGeometriesToAutoConstrain(bodies, first, 1);
  ioManager.SetSecondGeometriesToAutoConstrain(bodies, second, 1);
}

TEST(AutoConstrainingEngine, AGuessedDistanceKeepsTheValueItWasFoundAt) {
  move_test::MoveScene scene(false);
  // The manager owns the factory and frees it with itself.
  YaxWB_ACWeightFactory* weights = YaxCreateACWeightFactory();
  auto& imp = static_cast<YaxWB_ACWeightFactoryImp&>(*weights);
  imp.AddConstraintPatternInTezFormat(YaxTezType::Distance, YaxTezType::Plane, YaxTezType::Plane,
                                      YaxTezType::Anything);
  imp.SetRootWeightFunction(imp.CreateConstant(YaxWBValue(1.0)));
  YaxTopData topData;
  std::unique_ptr<YaxVariationalManager> manager = Diagnosing(scene, topData);
  WeighTheEnds(*manager, scene, weights, true, true);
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

TEST(AutoConstrainingEngine, AManagerFreesTheProposalsItStillHolds) {
  move_test::MoveScene scene(false);
  std::unique_ptr<YaxWB_ACWeightFactory> weights(YaxCreateACWeightFactory());
  auto& imp = static_cast<YaxWB_ACWeightFactoryImp&>(*weights);
  imp.AddConstraintPatternInTezFormat(YaxTezType::Parallelism, YaxTezType::Plane, YaxTezType::Plane,
                                      YaxTezType::Anything);
  imp.SetRootWeightFunction(imp.CreateConstant(YaxWBValue(1.0)));
  YaxTopData topData;
  std::unique_ptr<YaxVariationalManager> manager = Diagnosing(scene, topData);
  WeighTheEnds(*manager, scene, weights.get(), false, false);
  manager->Run();
  YaxRuxAutoConstrDescriptor** proposals = nullptr;
  int count = 0;
  EXPECT_EQ(manager->GetAutoConstrainingResults(proposals, count), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(proposals[0]->_type, YaxRuxRelationEnum::ParallelismConstraint);
  delete proposals[0];
  delete[] proposals;
  // A manager asked again keeps its new proposals until its end, which frees them.
  std::unique_ptr<YaxVariationalManager> again = Diagnosing(scene, topData);
  WeighTheEnds(*again, scene, weights.get(), false, false);
  EXPECT_EQ(again->Run(), 0);
}

TEST(AutoConstrainingEngine, ItsContextReleasesEveryGeometryItLoaded) {
  move_test::MoveScene scene(false);
  scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  YaxTopData topData;
  std::unique_ptr<YaxVariationalManager> manager = Diagnosing(scene, topData);
  manager->Run();
  YaxVariationalModel* model = static_cast<YaxVariationalManagerImpl&>(*manager).GetModel();
  ASSERT_GT(model->NumberOfGeometries(), 0);
  {
    // A level that holds none of the model's geometries: the engine loads every one itself.
    VarTezSolverContext context(model);
    YaxVarAutoConstrainingEngine engine(model, &context);
    EXPECT_EQ(engine.Run(false), 0);
  }
  // The context freed the solver's nodes; no geometry may keep its leaf among them.
  for (int i = 0; i < model->NumberOfGeometries(); ++i)
    EXPECT_EQ(model->GetGeometry(i)->GetVarTezGeometry()->GetTezGeometry(), nullptr) << i;
}

}  // namespace
}  // namespace analyses_test
