// The record of a manager that keeps its automatic-constraining proposals as descriptors: the weight
// factory travels in the input, the proposals in the output, and the validation compares the values
// of dimensions only, within the model's tolerances.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "MoveScene.h"
#include "SavedStreamBytes.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"
#include "YaxNoxStream.h"
#include "YaxWB_ACWeightFactory.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"
#include "frame/YaxVariationalModel.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace analyses_test {
namespace {

using torvane::testing::PatchValue;

struct Proposals {
  YaxNoxRecord record;
  double lengthTolerance = 0.0;
};

// A diagnosis of box A that proposes constraints of one kind between its two ends.
Proposals RecordProposals(YaxTezType iKind) {
  move_test::MoveScene scene(false);
  YaxWB_ACWeightFactory* weights = YaxCreateACWeightFactory();
  auto& imp = static_cast<YaxWB_ACWeightFactoryImp&>(*weights);
  imp.AddConstraintPatternInTezFormat(iKind, YaxTezType::Plane, YaxTezType::Plane, YaxTezType::Anything);
  imp.SetRootWeightFunction(imp.CreateConstant(YaxWBValue(1.0)));
  YaxTopData topData;
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(&scene.factory, &topData));
  manager->SetDiagnosticsOnly(true);
  manager->SetBaseServices(nullptr, &scene.relations);
  manager->SetACWeightFactory(weights, true);
  manager->SetAutoConstrainingMode(YaxVariationalAutoConstraining_WeightFactory, false);
  YaxBody* bodies[] = {scene.A.body};
  YaxGeometry* first[] = {scene.A.X0};
  YaxGeometry* second[] = {scene.A.X1};
  manager->SetGeometriesToAutoConstrain(bodies, first, 1);
  manager->SetSecondGeometriesToAutoConstrain(bodies, second, 1);
  YaxNoxRecorder::Start();
  manager->Run();
  YaxNoxRecorder::Stop();
  Proposals proposals;
  std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
  EXPECT_EQ(records.size(), 1u);
  if (!records.empty()) proposals.record = records.front();
  double angleTolerance = 0.0;
  static_cast<YaxVariationalManagerImpl&>(*manager).GetModel()->GetTezTolerances(proposals.lengthTolerance,
                                                                                 angleTolerance);
  return proposals;
}

// The position of the first proposal's type in an output: the proposals follow the (here empty)
// relation statuses and their count.
std::size_t FirstProposal(const YaxNoxStreamBytes& iOutput) {
  const std::vector<YaxMathStreamEntry> entries = YaxNoxStream(iOutput).ListEntries();
  std::size_t i = 0;
  while (i < entries.size() && entries[i].label != "Nb of constraints in the model") ++i;
  return i + 2;
}
// Type, three (geometry, body, contract) triples, value.
constexpr std::size_t kValueAfterType = 10;

bool Validates(const YaxNoxRecord& iRecord) {
  YaxNoxOutput output;
  const YaxNoxReplayResult result = YaxNoxReplay(iRecord, output);
  EXPECT_TRUE(result.replayed) << result.message;
  return result.validated;
}

TEST(ManagerAutoConstrainingRecord, ProposalsReplayAndOnlyDimensionsCompareTheirValues) {
  const Proposals parallel = RecordProposals(YaxTezType::Parallelism);
  ASSERT_EQ(parallel.record.runs.size(), 1u);
  EXPECT_TRUE(Validates(parallel.record));
  const std::size_t type = FirstProposal(parallel.record.runs[0].output);
  ASSERT_EQ(YaxNoxStream(parallel.record.runs[0].output).ListEntries().at(type).value,
            std::to_string(YaxRuxRelationEnum::ParallelismConstraint));
  YaxNoxRecord changed = parallel.record;
  PatchValue(changed.runs[0].output, type + kValueAfterType, 5.0);
  EXPECT_TRUE(Validates(changed));
  changed = parallel.record;
  PatchValue(changed.runs[0].output, type,
             static_cast<std::int16_t>(YaxRuxRelationEnum::PerpendicularityConstraint));
  EXPECT_FALSE(Validates(changed));

  const Proposals distance = RecordProposals(YaxTezType::Distance);
  EXPECT_TRUE(Validates(distance.record));
  const double length = move_test::MoveScene::kLength;
  for (const auto& [value, validates] : {std::pair{length + distance.lengthTolerance / 2, true},
                                         std::pair{length + 2 * distance.lengthTolerance, false}}) {
    changed = distance.record;
    PatchValue(changed.runs[0].output, FirstProposal(changed.runs[0].output) + kValueAfterType, value);
    EXPECT_EQ(Validates(changed), validates) << value;
  }
}

}  // namespace
}  // namespace analyses_test
