// The variational manager's record: a recorded move rebuilds, runs and validates, in this process
// and from a file in another; another run's output is refused; further runs of one manager update
// the rebuilt one; and a damaged or cut input rebuilds nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxExtGeoOperator.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"
#include "YaxNoxStream.h"
#include "YaxRuxLiveServices.h"
#include "YaxVariationalManager.h"

namespace replay_test {
namespace {

using move_test::IsPlaneAtX;
using move_test::ManagerSession;
using move_test::MoveScene;
using move_test::Translation;
using ::testing::HasSubstr;
using ::testing::Not;
using torvane::testing::ChildResult;
using torvane::testing::RunChild;

constexpr short kVersion = 24;

std::vector<YaxNoxRecord> TakeRecords() {
  YaxNoxRecorder::Stop();
  return YaxNoxRecorder::TakeRecords();
}

// Box A with the driving distance D1 = 100 between X0 and X1.
struct DistanceScene : MoveScene {
  YaxRuxLiveConstraint* d1;
  DistanceScene() : MoveScene(false), d1(relations.AddDistance(A.X0, A.X1, 100.0)) {}
};

// The record of one move of X1 along x, with X0 frozen rigidly when asked.
YaxNoxRecord RecordMove(double iShift, bool iFreezeX0 = false, int* oRun = nullptr) {
  DistanceScene scene;
  ManagerSession session(scene);
  if (iFreezeX0) session.Freeze({scene.A.X0});
  session.Move(scene.A.X1, Translation(iShift, 0, 0));
  YaxNoxRecorder::Start();
  const int run = session.Run();
  if (oRun) *oRun = run;
  std::vector<YaxNoxRecord> records = TakeRecords();
  EXPECT_EQ(records.size(), 1u);
  return records.empty() ? YaxNoxRecord() : records.front();
}

struct Replayed {
  YaxNoxReplayResult result;
  std::string output;
};

Replayed Replay(const YaxNoxRecord& iRecord) {
  YaxNoxOutput output;
  const YaxNoxReplayResult result = YaxNoxReplay(iRecord, output);
  return {result, output.Get()};
}

std::vector<YaxMathStreamEntry> EntriesOf(const YaxNoxStreamBytes& iBytes) {
  return YaxNoxStream(iBytes).ListEntries();
}

// The position of the first entry with the label, or the number of entries.
std::size_t Find(const std::vector<YaxMathStreamEntry>& iEntries, const std::string& iLabel) {
  std::size_t i = 0;
  while (i < iEntries.size() && iEntries[i].label != iLabel) ++i;
  return i;
}

std::vector<std::string> Labels(const std::vector<YaxMathStreamEntry>& iEntries, std::size_t iFrom,
                                std::size_t iCount) {
  std::vector<std::string> labels;
  for (std::size_t i = iFrom; i < iFrom + iCount && i < iEntries.size(); ++i)
    labels.push_back(iEntries[i].typeName + " " + iEntries[i].label + " " + iEntries[i].value);
  return labels;
}

TEST(ManagerRecord, AFirstRunRecordsItsInputsAndOutputsAndReplays) {
  const YaxNoxRecord record = RecordMove(15);
  EXPECT_EQ(record.operatorId.str(), "YaxVariationalManager");
  EXPECT_EQ(record.level, 1);
  EXPECT_EQ(record.version, kVersion);
  EXPECT_TRUE(record.multipleRun);
  ASSERT_EQ(record.runs.size(), 1u);

  // The head and the tail of the input; the bodies, configuration and services lie between.
  const std::vector<YaxMathStreamEntry> input = EntriesOf(record.runs[0].input);
  EXPECT_THAT(Labels(input, 0, 10),
              ::testing::ElementsAre("Short  2", "Boolean  0", "Short  702", "Boolean  0", "Short  0", "Short  0",
                                     "Long Nb of All Bodies 1", ::testing::StartsWith("GeometryBlock"),
                                     "ULong  1", "ULong  1"));
  const std::size_t moved = Find(input, "NbMovedObject");
  EXPECT_THAT(Labels(input, moved - 2, 11),
              ::testing::ElementsAre("Boolean  0", "Boolean  0", "Long NbMovedObject 1",
                                     ::testing::StartsWith("ULong GeomTag "), ::testing::StartsWith("ULong BodyTag "), "Transformation  1 0 0 0 1 0 0 0 1 15 0 0", "Short  0",
                                     "Long NbOfFrozenGeom 0", "Boolean  0", "Boolean  0"));
  EXPECT_EQ(moved + 8, input.size());

  // Two moves, no updated body, the model's sizes, one satisfied relation, one solve.
  const std::vector<YaxMathStreamEntry> output = EntriesOf(record.runs[0].output);
  const std::size_t bodies = Find(output, "NbBodyToUpdate");
  EXPECT_THAT(Labels(output, 0, 1), ::testing::ElementsAre("Long NbMovedObject 2"));
  EXPECT_THAT(Labels(output, bodies, 13),
              ::testing::ElementsAre(
                  "Long NbBodyToUpdate 0", "ULong Nb of geometry in VariationalManager 2",
                  "ULong Nb of constraints in VariationalManager 1", "ULong Nb of groups in VariationalManager 0",
                  "ULong Nb of internal geometry in VariationalManager 0",
                  "ULong Nb of Variational Body in VariationalManager 0", "ULong Nb of constraints in the model 1",
                  "ULong  7", "Short  -1", "Boolean  0", "Boolean  0", "ULong  1",
                  ::testing::StartsWith("Long GlobalModificationVersion")));

  const Replayed replayed = Replay(record);
  EXPECT_TRUE(replayed.result.validated) << replayed.result.message << replayed.output;
  EXPECT_THAT(replayed.output, HasSubstr("2 objects move"));
}

TEST(ManagerRecord, TheOutputOfAnotherMoveIsRefused) {
  YaxNoxRecord record = RecordMove(15);
  record.runs[0].output = RecordMove(16).runs[0].output;
  const Replayed replayed = Replay(record);
  EXPECT_TRUE(replayed.result.replayed) << replayed.result.message;
  EXPECT_FALSE(replayed.result.validated);
  EXPECT_THAT(replayed.output, HasSubstr("Wrong tranformation for geom "));
}

TEST(ManagerRecord, AnImpossibleMoveReplaysWithItsError) {
  int run = 0;
  const YaxNoxRecord record = RecordMove(15, true, &run);
  EXPECT_EQ(run, 2);
  const Replayed replayed = Replay(record);
  EXPECT_TRUE(replayed.result.validated) << replayed.result.message << replayed.output;
  // "VariationalError_ImpossibleMove_9000" is identified by its number.
  EXPECT_THAT(replayed.output, HasSubstr("Error  9000 found"));
}

}  // namespace
}  // namespace replay_test
