/*
 * Records operators, replays the records and checks the verdict. A replay looks for a registered
 * factory that lists the operator, rebuilds it from the recorded input, runs it and compares its
 * output with the recorded one. Replayed and validated are separate answers: an operator can run
 * to the end and still produce another output. The first tests replay within this process; the
 * CrossProcess tests save to a file and replay it in a child, where nothing is left in memory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "RecordableTestOperators.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"

namespace {

using namespace torvane::testing;
using ::testing::HasSubstr;

// The variable that turns a run of this test program into the replaying child of CrossProcess.
constexpr const char* kReplayFileVariable = "TORVANE_TEST_REPLAY_FILE";

// Empties the recorder first, so that earlier records can't be returned instead. If nothing was
// recorded it returns a default record, as reading the first element of an empty vector would be
// undefined.
YaxNoxRecord RecordOne(YaxNoxOperator& ioOperator) {
  YaxNoxRecorder::TakeRecords();
  YaxNoxRecorder::Start();
  ioOperator.Run();
  YaxNoxRecorder::Stop();
  std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
  EXPECT_EQ(records.size(), 1u);
  return records.empty() ? YaxNoxRecord() : records[0];
}

YaxNoxRecord ScaleRecord(int iValue, double iFactor) {
  TvScale scale(iValue, iFactor);
  return RecordOne(scale);
}

// Three runs of one operator with no other in between, which the recorder joins into one record.
// The operator has to stay alive through the loop for this.
YaxNoxRecord AccumulateRecord() {
  TvAccumulate accumulate(1.0, 0.5);
  YaxNoxRecorder::TakeRecords();
  YaxNoxRecorder::Start();
  for (const double step : {0.5, 2.0, -4.0}) {
    accumulate.SetStep(step);
    accumulate.Run();
  }
  YaxNoxRecorder::Stop();
  std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
  EXPECT_EQ(records.size(), 1u);
  return records.empty() ? YaxNoxRecord() : records[0];
}

TEST(OperatorReplay, ARecordValidatesAndAnotherOutputDoesNot) {
  YaxNoxOutput messages;
  const YaxNoxReplayResult same = YaxNoxReplay(ScaleRecord(6, 1.5), messages);
  EXPECT_TRUE(same.replayed);
  EXPECT_TRUE(same.validated) << same.message;
  EXPECT_EQ(same.runs, 1);

  YaxNoxRecord tampered = ScaleRecord(6, 1.5);
  // The input still says 6 times 1.5, which gives 9, but the output now comes from 6 times 2,
  // which gives 12. The replay runs to the end and then finds the difference, so replayed holds
  // and validated does not.
  tampered.runs[0].output = ScaleRecord(6, 2.0).runs[0].output;
  const YaxNoxReplayResult other = YaxNoxReplay(tampered, messages);
  EXPECT_TRUE(other.replayed);
  EXPECT_FALSE(other.validated);
  EXPECT_THAT(other.message.str(), HasSubstr("run 1 differs"));
  EXPECT_THAT(messages.Get(), HasSubstr("the product was 12"));
}

TEST(OperatorReplay, TheRebuiltOperatorGoesBeforeTheToolsItsLoaderHandedOver) {
  const YaxNoxRecord record = ScaleRecord(3, 1.0);
  // Cleared after the record is made, because ScaleRecord destroys a TvScale of its own that must
  // not count here.
  DeletionLog().clear();
  YaxNoxOutput messages;
  EXPECT_TRUE(YaxNoxReplay(record, messages).validated);
  // The order matters because the operator may still use the tools while it is being destroyed.
  EXPECT_EQ(DeletionLog(), (std::vector<std::string>{"TvScale", "tool of TvScale"}));
}

TEST(OperatorReplay, AMultipleRunReplaysEveryInputThroughTheExtension) {
  YaxNoxOutput messages;
  const YaxNoxRecord record = AccumulateRecord();
  ASSERT_EQ(record.runs.size(), 3u);
  const YaxNoxReplayResult result = YaxNoxReplay(record, messages);
  EXPECT_TRUE(result.validated) << result.message << messages.Get();
  EXPECT_EQ(result.runs, 3);

  // The totals depend on every earlier step: a wrong second step spoils the later runs.
  YaxNoxRecord swapped = record;
  // Exchanges the inputs of runs 2 and 3 but leaves the outputs in place, so the steps no longer
  // lead to the recorded totals.
  std::swap(swapped.runs[1].input, swapped.runs[2].input);
  EXPECT_FALSE(YaxNoxReplay(swapped, messages).validated);
}

TEST(OperatorReplay, RefusesOrFailsABrokenRecord) {
  // Each case spoils a good record in one way and names the message expected. The cases about
  // operators must stop at the search for a factory, whatever the record claims; the others have a
  // listed operator and fail on the contents of the record.
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*spoil)(YaxNoxRecord&);
    const char* message;
  };
  const Case cases[] = {
      {"unlisted operator", [](YaxNoxRecord& r) { r.operatorId = TvUnlisted::Id(); },
       "no registered stream factory lists it"},
      {"library path as operator", [](YaxNoxRecord& r) { r.operatorId = "../lib/libevil.so"; },
       "no registered stream factory lists it"},
      {"unlisted operator naming a factory that exists",
       [](YaxNoxRecord& r) {
         r.operatorId = TvUnlisted::Id();
         r.factoryClass = TvTestStreamFactory::kClassName;
       },
       "no registered stream factory lists it"},
      {"no run", [](YaxNoxRecord& r) { r.runs.clear(); }, "holds no run"},
      {"writer failed", [](YaxNoxRecord& r) { r.writerFailed = true; }, "marked failed"},
      {"loader refuses", [](YaxNoxRecord& r) { r.version = kTestVersion + 1; },
       "no operator was rebuilt for run 1"},
      {"cut input", [](YaxNoxRecord& r) { r.runs[0].input.resize(r.runs[0].input.size() - 3); },
       "no operator was rebuilt for run 1"},
      {"empty output", [](YaxNoxRecord& r) { r.runs[0].output.clear(); }, "recorded output of run 1"},
  };
  YaxNoxOutput messages;
  for (const Case& c : cases) {
    // A fresh record for each case, so that damage from one does not carry over to the next.
    YaxNoxRecord record = ScaleRecord(2, 2.0);
    c.spoil(record);
    const YaxNoxReplayResult result = YaxNoxReplay(record, messages);
    EXPECT_FALSE(result.validated) << c.name;
    EXPECT_THAT(result.message.str(), HasSubstr(c.message)) << c.name;
  }
  // The refused operator's loader must not have been called: being linked into the program is not
  // enough, a registered factory has to list it.
  EXPECT_EQ(TvUnlisted::LoaderCalls(), 0);
}

// Each registered factory is asked, in order; the factory that the record names decides nothing.
TEST(OperatorReplay, AnyRegisteredFactoryMayListTheOperator) {
  YaxNoxOutput messages;
  YaxNoxRecord scale = ScaleRecord(5, 2.0);
  YaxNoxRecord accumulate = AccumulateRecord();
  // The two operators are recorded by different factories, so the existing name tried below is the
  // right one for scale and a wrong one for accumulate.
  EXPECT_EQ(accumulate.factoryClass, YaxString(TvMultipleRunStreamFactory::kClassName));
  // An unknown name, an empty one and an existing one must all give the same outcome.
  for (const char* named : {"NoSuchFactory", "", TvTestStreamFactory::kClassName}) {
    scale.factoryClass = named;
    accumulate.factoryClass = named;
    EXPECT_TRUE(YaxNoxReplay(scale, messages).validated) << "TvScale, record names '" << named << "'";
    const YaxNoxReplayResult result = YaxNoxReplay(accumulate, messages);
    EXPECT_TRUE(result.validated) << "TvAccumulate, record names '" << named << "': " << result.message;
  }
}

TEST(OperatorReplay, AFurtherRunWithoutAnOperatorFailsTheReplay) {
  YaxNoxRecord record = AccumulateRecord();
  // Run 1 keeps its input, so the operator is rebuilt and run once before the replay finds nothing
  // to build run 2 from.
  record.runs[1].input.clear();
  YaxNoxOutput messages;
  const YaxNoxReplayResult result = YaxNoxReplay(record, messages);
  EXPECT_FALSE(result.replayed);
  // Counts the runs completed before the failure, while the message names the failing run, counted
  // from 1.
  EXPECT_EQ(result.runs, 1);
  EXPECT_THAT(result.message.str(), HasSubstr("no operator was rebuilt for run 2"));
}

TEST(OperatorReplay, AReplayIsNotRecorded) {
  // Made before recording starts, because ScaleRecord itself starts, stops and empties the
  // recorder.
  const YaxNoxRecord record = ScaleRecord(1, 1.0);
  YaxNoxRecorder::Start();
  YaxNoxOutput messages;
  EXPECT_TRUE(YaxNoxReplay(record, messages).validated);
  YaxNoxRecorder::Stop();
  // The replay ran a recordable operator with recording on, yet it must leave no record behind.
  EXPECT_TRUE(YaxNoxRecorder::TakeRecords().empty());
}

// Records in this process, saves, and replays the file in a new run of this program, which has
// none of the records in memory.
class CrossProcess : public ::testing::Test {
 protected:
  // The process id keeps test programs running at the same time from sharing a file.
  static std::string TempFile(const std::string& iName) {
    return ::testing::TempDir() + "/torvane-" + std::to_string(getpid()) + "-" + iName;
  }
  // The filter limits the child to one test, and the variable sends that test into its replaying
  // branch. Without the variable the child would take the parent's part and start a child of its
  // own.
  static ChildResult ReplayInChild(const std::string& iFile) {
    return RunChild({SelfProgram(), "--gtest_filter=CrossProcess.ReplaysASavedRecordInAnotherProcess"},
                    {std::string(kReplayFileVariable) + "=" + iFile});
  }
  static void Save(const std::string& iFile, const std::vector<YaxNoxRecord>& iRecords) {
    YaxString error;
    ASSERT_EQ(YaxNoxSaveRecords(iFile.c_str(), iRecords, error), S_OK) << error;
  }
};

TEST_F(CrossProcess, ReplaysASavedRecordInAnotherProcess) {
  // The child's branch. It loads the file, replays each record and prints a verdict for the parent
  // to read, then returns before the parent's part.
  if (const char* file = std::getenv(kReplayFileVariable)) {
    std::vector<YaxNoxRecord> records;
    YaxString error;
    ASSERT_EQ(YaxNoxLoadRecords(file, records, error), S_OK) << error;
    YaxNoxOutput messages;
    for (const YaxNoxRecord& record : records) {
      const YaxNoxReplayResult result = YaxNoxReplay(record, messages);
      // A record that does not validate is printed, not asserted, so the child still exits with 0
      // and the parent can tell a failed comparison from a broken child.
      std::cout << "replay of " << record.operatorId << ": "
                << (result.validated ? "validated" : "not validated") << " " << result.message << "\n";
    }
    return;
  }
  const std::string good = TempFile("good.tvr"), bad = TempFile("bad.tvr");
  YaxNoxRecord tampered = ScaleRecord(4, 0.25);
  // The input gives 4 * 0.25 = 1, the output comes from 4 * 0.5 = 2.
  tampered.runs[0].output = ScaleRecord(4, 0.5).runs[0].output;
  Save(good, {ScaleRecord(4, 0.25), AccumulateRecord()});
  Save(bad, {tampered});

  const ChildResult validates = ReplayInChild(good);
  EXPECT_EQ(validates.exitCode, 0) << validates.output;
  EXPECT_THAT(validates.output, HasSubstr("replay of TvScale: validated"));
  EXPECT_THAT(validates.output, HasSubstr("replay of TvAccumulate: validated"));
  const ChildResult differs = ReplayInChild(bad);
  EXPECT_EQ(differs.exitCode, 0) << differs.output;
  // The text after the colon must be matched as a whole, since "validated" alone also occurs in
  // "not validated".
  EXPECT_THAT(differs.output, HasSubstr("replay of TvScale: not validated"));
  std::filesystem::remove(good);
  std::filesystem::remove(bad);
}

TEST_F(CrossProcess, TheReplayProgramRefusesDamagedFilesAndUnknownOperators) {
  const char* bin = std::getenv("TORVANE_BIN");
  // Has to stop the test here, as building a std::string from a null pointer is undefined.
  ASSERT_NE(bin, nullptr);
  const std::string program = std::string(bin) + "/torvane-replay";
  const std::string file = TempFile("refused.tvr");

  // The replay program does not hold the test operators: no factory of its process lists them.
  Save(file, {ScaleRecord(1, 1.0)});
  // Exact exit codes, so that a sanitizer's finding in the child fails the test too.
  const ChildResult unknown = RunChild({program, file});
  // The program answers 1 when the file was read but a record was refused, and 2 when the file
  // itself could not be read.
  EXPECT_EQ(unknown.exitCode, 1) << unknown.output;
  EXPECT_THAT(unknown.output, HasSubstr("no registered stream factory lists it"));

  // Losing a single byte at the end must be enough for the file to be refused as a whole.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
  const ChildResult truncated = RunChild({program, file});
  EXPECT_EQ(truncated.exitCode, 2) << truncated.output;
  EXPECT_THAT(truncated.output, HasSubstr("truncated"));

  const ChildResult missing = RunChild({program, file + ".absent"});
  EXPECT_EQ(missing.exitCode, 2) << missing.output;
  EXPECT_THAT(missing.output, HasSubstr("cannot read the record file"));
  std::filesystem::remove(file);
}

}  // namespace
