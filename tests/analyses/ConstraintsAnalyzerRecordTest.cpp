// The constraints analyzer's record: a recorded run rebuilds and validates, another run's output is
// refused, and a record without bodies rebuilds nothing.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "MoveScene.h"
#include "OperatorRecords.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"
#include "YaxNoxStream.h"
#include "YaxRuxLiveServices.h"
#include "YaxVarConstraintsAnalyzer.h"

namespace analyses_test {
namespace {

using move_test::MoveScene;

// The recorder is switched on around this one run only, so set-up and earlier runs add no records.
// The run's own status is not looked at here.
YaxNoxRecord RecordRun(YaxVarConstraintsAnalyzer& ioAnalyzer) {
  YaxNoxRecorder::Start();
  ioAnalyzer.Run();
  YaxNoxRecorder::Stop();
  std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
  EXPECT_EQ(records.size(), 1u);
  return records.front();
}

std::unique_ptr<YaxVarConstraintsAnalyzer> MakeAnalyzer(MoveScene& ioScene, YaxTopData& ioTopData,
                                                        YaxVarAnalyzerMode iMode) {
  std::unique_ptr<YaxVarConstraintsAnalyzer> analyzer(
      YaxCreateVarConstraintsAnalyzer(&ioScene.factory, &ioTopData, &ioScene.relations));
  analyzer->SetMode(iMode);
  return analyzer;
}

TEST(ConstraintsAnalyzerRecord, EachModeReplaysAndValidates) {
  MoveScene scene(false);
  scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  // It asks for 90 where the relation before it asks for 100 between the same faces, so the modes
  // have a real conflict to work on.
  YaxRuxLiveConstraint* duplicate = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 90);
  scene.relations.AddFix(scene.A.Z0);
  YaxTopData topData;
  // The last value has no named mode here; a run with it must be recorded and replayed like the
  // others.
  for (YaxVarAnalyzerMode mode :
       {YaxVarAnalyzerMode_Diagnostic, YaxVarAnalyzerMode_OrientationStatus, YaxVarAnalyzerMode_Redundancy,
        YaxVarAnalyzerMode_MultiConstraintValue, static_cast<YaxVarAnalyzerMode>(4)}) {
    auto analyzer = MakeAnalyzer(scene, topData, mode);
    // The relation and the face pairs are both set in each mode, so the record is also tried with
    // inputs that belong to another mode.
    analyzer->SetRelationToAnalyze(duplicate);
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxGeometry first, second;
    bodies.Append(scene.A.body);
    first.Append(scene.A.Y0);
    second.Append(scene.A.Y1);
    YaxListPtrYaxBody none;
    YaxListPtrYaxGeometry nothing;
    // The third support is unused but its lists still need one null entry for each pair; lists of
    // another length make the run fail.
    none.Append(nullptr);
    nothing.Append(nullptr);
    analyzer->SetMultiConstraintInputs(YaxRuxRelationEnum::DistanceConstraint, bodies, first, bodies, second,
                                       none, nothing);
    const YaxNoxRecord record = RecordRun(*analyzer);
    EXPECT_EQ(record.operatorId.str(), "YaxVarConstraintsAnalyzer");
    EXPECT_EQ(record.version, 2);
    YaxNoxOutput output;
    const YaxNoxReplayResult replayed = YaxNoxReplay(record, output);
    EXPECT_TRUE(replayed.replayed) << "mode " << mode << ": " << replayed.message.str();
    EXPECT_TRUE(replayed.validated) << "mode " << mode << ": " << output.Get();
  }
}

TEST(ConstraintsAnalyzerRecord, ValuesOfAnotherRunAreRefused) {
  const YaxNoxRecord across = torvane_test::AnalyzerValueRecord();
  // Only the output is exchanged. The replay computes from the inputs of the first record, so it
  // gets the length and has to reject the recorded width.
  YaxNoxRecord swapped = across;
  // The same faces, with the output of a run that measured the box's width instead of its length.
  swapped.runs[0].output = torvane_test::AnalyzerValueRecord(true).runs[0].output;
  YaxNoxOutput output;
  EXPECT_TRUE(YaxNoxReplay(across, output).validated) << output.Get();
  EXPECT_FALSE(YaxNoxReplay(swapped, output).validated);
}

TEST(ConstraintsAnalyzerRecord, RecordedValuesAgreeWithinAHundredth) {
  MoveScene scene(false);
  YaxTopData topData;
  auto analyzer = MakeAnalyzer(scene, topData, YaxVarAnalyzerMode_MultiConstraintValue);
  torvane_test::AskDistanceValue(*analyzer, scene);
  ASSERT_EQ(analyzer->Run(), 0);
  // The computed value is 100 and the limit of 0.01 is inclusive on both sides: 100.01 and 99.99
  // pass, 100.0101 does not.
  for (const auto& [recorded, agrees] :
       {std::pair{100.005, true}, std::pair{100.01, true}, std::pair{99.99, true}, std::pair{100.0101, false},
        std::pair{100.02, false}}) {
    YaxNoxStream written;
    // The output as version 2 reads it for this mode: a flag, the number of values, then the
    // values themselves.
    written.WriteBoolean(true);
    written.WriteLong(1);
    written.WriteDouble(recorded);
    YaxNoxStream read(written.Save());
    YaxNoxOutput output;
    EXPECT_EQ(analyzer->ValidateOutput(read, output, 2), agrees) << recorded;
  }
}

TEST(ConstraintsAnalyzerRecord, ARecordWithoutBodiesRebuildsNothing) {
  YaxNoxStream written;
  // A body count of zero is enough for the loader to return null, so the stream needs nothing
  // after it.
  written.WriteLong(0, "Nb of Bodies");
  YaxNoxStream read(written.Save());
  EXPECT_EQ(YaxLoadYaxVarConstraintsAnalyzer(read, 1, 2), nullptr);
}

}  // namespace
}  // namespace analyses_test
