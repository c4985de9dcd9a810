/*
 * Checks what the recorder keeps when operators run. A run with recording on asks the operator
 * whether it can be recorded, writes its input, runs it and writes its output. The Probe logs
 * these calls so their order can be compared, and the other operators cover nested and repeated
 * runs. The recorder is shared by the whole process, so the fixture stops and empties it around
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordableTestOperators.h"
#include "YaxExtNoxReplay.h"
#include "YaxNoxOperator.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxStream.h"

namespace {

using namespace torvane::testing;

// Starts each test with recording off and no records left by another.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    YaxNoxRecorder::Stop();
    // Taking the records also removes them, so the discarded result serves to empty the recorder.
    YaxNoxRecorder::TakeRecords();
  }
  void TearDown() override {
    YaxNoxRecorder::Stop();
    YaxNoxRecorder::TakeRecords();
  }
  // Runs the operators in the order given. They stay the caller's, and must live until this
  // returns.
  static std::vector<YaxNoxRecord> RecordOf(const std::vector<YaxNoxOperator*>& iRuns) {
    YaxNoxRecorder::Start();
    for (YaxNoxOperator* op : iRuns) op->Run();
    YaxNoxRecorder::Stop();
    return YaxNoxRecorder::TakeRecords();
  }
};

// Notes the order of the calls the base makes, and fails its input stream on request.
class Probe : public YaxNoxOperator {
 public:
  Probe(int iAnswer, bool iRecordable)
      : YaxNoxOperator(nullptr, nullptr), _answer(iAnswer), _recordable(iRecordable) {}
  // A null factory marks the operator as not recordable. The level 7 and version 9 are arbitrary
  // but distinct, so a record that swapped them would be noticed.
  YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion) override {
    calls.push_back("IsRecordable");
    oLevel = 7;
    oVersion = 9;
    return _recordable ? new TvTestStreamFactory : nullptr;
  }
  // Answers with an error, so a Run that consulted it would have a reason to stop, and the call
  // would show in the log as well.
  YaxCheckDiagnostic CheckInput(YaxNoxOutput&) override {
    calls.push_back("CheckInput");
    return YaxCheckDiagnostic_Error;
  }
  void WriteInput(YaxNoxStream& ioStream) override {
    calls.push_back("WriteInput");
    ioStream.WriteLong(_answer);
    // The stream is failed after the value was written, so there is a record to mark and not just
    // an empty one.
    if (failInput) ioStream.SetFailed();
  }
  void WriteOutput(YaxNoxStream& ioStream) override {
    calls.push_back("WriteOutput");
    // One more than the input value, so that the two streams can't be mistaken for each other.
    ioStream.WriteLong(_answer + 1);
  }
  std::vector<std::string> calls;
  bool failInput = false;

 protected:
  int RunOperator() override {
    calls.push_back("RunOperator");
    return _answer;
  }

 private:
  int _answer;
  bool _recordable;
};

TEST_F(Recording, RunAnswersRunOperatorUnchangedAndNeverChecksInput) {
  // The values include zero, positive and negative ones, as Run must pass on the result without
  // reading it as success or failure. The second Run shows that nothing is remembered from the
  // first.
  for (const int answer : {0, 5, 100, -3}) {
    Probe probe(answer, false);
    EXPECT_EQ(probe.Run(), answer);
    EXPECT_EQ(probe.Run(), answer);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"RunOperator", "RunOperator"}));
  }
  Probe plain(0, false);
  EXPECT_EQ(plain.GetWarningMode(), YaxNoxWarningSuppressed);
  EXPECT_EQ(plain.GetSoftwareConfiguration(), nullptr);
  EXPECT_EQ(plain.GetExtension(), nullptr);
}

TEST_F(Recording, RecordsInputBeforeAndOutputAfterTheRunWhateverItsResult) {
  // A result of -1 must not stop the output from being written: the input holds -1 and the output
  // 0.
  Probe failing(-1, true);
  const std::vector<YaxNoxRecord> records = RecordOf({&failing});
  EXPECT_EQ(failing.calls,
            (std::vector<std::string>{"IsRecordable", "WriteInput", "RunOperator", "WriteOutput"}));
  ASSERT_EQ(records.size(), 1u);
  const YaxNoxRecord& record = records[0];
  EXPECT_EQ(record.operatorId, *failing.GetOperatorId());
  EXPECT_EQ(record.factoryClass, YaxString(TvTestStreamFactory::kClassName));
  EXPECT_EQ(record.level, 7);
  EXPECT_EQ(record.version, 9);
  EXPECT_FALSE(record.multipleRun);
  EXPECT_FALSE(record.writerFailed);
  ASSERT_EQ(record.runs.size(), 1u);
  // Input and output are separate streams.
  YaxNoxStream input(record.runs[0].input), output(record.runs[0].output);
  YaxLONG32 written = 0, result = 0;
  EXPECT_EQ(input.ReadLong(written), S_OK);
  EXPECT_EQ(output.ReadLong(result), S_OK);
  EXPECT_EQ(written, -1);
  EXPECT_EQ(result, 0);
  // Nothing may follow the one value, which rules out output appended to the input.
  EXPECT_TRUE(input.IsAtEnd());
}

TEST_F(Recording, RecordsNothingWhenOffOrNotRecordable) {
  Probe recordable(0, true), notRecordable(0, false);
  recordable.Run();
  EXPECT_EQ(YaxNoxRecorder::GetRecordCount(), 0);
  // With recording off, the operator isn't even asked whether it can be recorded.
  EXPECT_EQ(recordable.calls, (std::vector<std::string>{"RunOperator"}));
  EXPECT_TRUE(RecordOf({&notRecordable}).empty());
  // With recording on it is asked, but a null answer skips both writers while the operator still
  // runs.
  EXPECT_EQ(notRecordable.calls, (std::vector<std::string>{"IsRecordable", "RunOperator"}));
}

TEST_F(Recording, MarksARecordWhoseWriterFailedItsStream) {
  Probe probe(0, true);
  probe.failInput = true;
  const std::vector<YaxNoxRecord> records = RecordOf({&probe});
  ASSERT_EQ(records.size(), 1u);
  // The record is kept and flagged, not dropped, so that a replay can refuse it.
  EXPECT_TRUE(records[0].writerFailed);
}

TEST_F(Recording, NestedRunsRecordOnlyTheOutermost) {
  TvNesting outer(3);
  YaxNoxRecorder::Start();
  EXPECT_EQ(outer.Run(), 3);
  YaxNoxRecorder::Stop();
  const std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].operatorId, TvNesting::Id());
  ASSERT_EQ(records[0].runs.size(), 1u);
  YaxNoxStream input(records[0].runs[0].input);
  YaxLONG32 depth = 0;
  EXPECT_EQ(input.ReadLong(depth), S_OK);
  // The single record holds the depth 3 that the outermost operator was given, not that of an
  // inner run.
  EXPECT_EQ(depth, 3);
  EXPECT_TRUE(input.IsAtEnd());
}

// Runs of one operator are joined as long as no other recorded operator comes between. Here the
// four runs give three records, with 2, 1 and 1 runs.
TEST_F(Recording, SuccessiveRunsOfAMultipleRunOperatorShareOneRecord) {
  TvAccumulate accumulate(10.0, 1.0);
  TvScale between(2, 3.0);
  YaxNoxRecorder::Start();
  accumulate.Run();
  // Changing the step between runs lets the further run be recognised by its input, 2.5 instead of
  // 1.
  accumulate.SetStep(2.5);
  accumulate.Run();
  between.Run();  // another operator ends the multiple run
  accumulate.Run();
  YaxNoxRecorder::Stop();
  const std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();

  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].operatorId, TvAccumulate::Id());
  EXPECT_TRUE(records[0].multipleRun);
  ASSERT_EQ(records[0].runs.size(), 2u);
  EXPECT_NE(accumulate.GetExtension()->GetFlags() & YaxExtGeoOperator::kMultipleRunFlag, 0u);
  // The first run wrote its start and step, the further run its step alone.
  YaxNoxStream first(records[0].runs[0].input), further(records[0].runs[1].input);
  EXPECT_EQ(first.ListEntries().size(), 2u);
  ASSERT_EQ(further.ListEntries().size(), 1u);
  double step = 0.0;
  EXPECT_EQ(further.ReadDouble(step), S_OK);
  EXPECT_EQ(step, 2.5);
  EXPECT_EQ(records[1].operatorId, TvScale::Id());
  EXPECT_FALSE(records[1].multipleRun);
  // The third run of accumulate starts a new record instead of joining the first.
  EXPECT_EQ(records[2].runs.size(), 1u);
}

TEST_F(Recording, ADeletedOperatorEndsItsMultipleRun) {
  auto* first = new TvAccumulate(0.0, 1.0);
  YaxNoxRecorder::Start();
  first->Run();
  // The deletion must close the open record. The next operator has the same class and values, so
  // its run could otherwise be taken for a further run of the deleted one.
  delete first;
  TvAccumulate second(0.0, 1.0);
  second.Run();
  YaxNoxRecorder::Stop();
  const std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].runs.size(), 1u);
  YaxNoxStream input(records[1].runs[0].input);
  EXPECT_EQ(input.ListEntries().size(), 2u);  // a first-run input again
}

}  // namespace
