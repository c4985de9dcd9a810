/*
 * Checks how long the objects used in a replay live, and how display requests are noted for
 * debugging. Configurations read from a stream and tools handed over belong to the replay object,
 * which several owners can share through reference counts. Destructors that write to a log make
 * the order of deletion visible. The failure observer and the noting of requests outlast a single
 * call, so the tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "YaxExtNoxReplay.h"
#include "YaxFailureReport.h"
#include "YaxNoxDebug.h"
#include "YaxNoxStream.h"
#include "YaxSoftwareConfiguration.h"

namespace {

// A tool that says when it goes, and whether the configuration it depends on was still alive.
struct Tool {
  // The log is kept by reference and must outlive the tool, whose destructor writes to it.
  Tool(std::vector<std::string>& ioLog, std::string iName, YaxSoftwareConfiguration* iDependsOn = nullptr)
      : log(ioLog), name(std::move(iName)), dependsOn(iDependsOn) {}
  ~Tool() {
    log.push_back(name + (dependsOn ? " level " + std::to_string(dependsOn->GetModelerLevel()) : ""));
  }
  std::vector<std::string>& log;
  std::string name;
  YaxSoftwareConfiguration* dependsOn;
};

TEST(ReplayContext, ANewStreamIsASingleRunWithAReplayObjectOfItsOwn) {
  YaxNoxStream first, second;
  const YaxNoxReplayContext* context = first.GetReplayContext();
  ASSERT_NE(context, nullptr);
  EXPECT_FALSE(context->IsMultipleRun());
  EXPECT_TRUE(context->IsFirstRun());
  EXPECT_FALSE(context->IsFurtherRun());
  ASSERT_NE(context->GetReplay(), nullptr);
  // Both streams are still alive here, so different addresses do mean different replay objects.
  EXPECT_NE(context->GetReplay(), second.GetReplayContext()->GetReplay());

  // A further run needs both conditions: a multiple-run context that is past its first run.
  first.GetReplayContext()->SetMultipleRun(true);
  first.GetReplayContext()->SetFirstRun(false);
  EXPECT_TRUE(first.GetReplayContext()->IsFurtherRun());
}

TEST(ReplayContext, AConfigurationSurvivesItsRecordAndLivesAsLongAsTheReplayObject) {
  const auto written = YaxCountedPtr<YaxSoftwareConfiguration>::Attach(YaxCreateSoftwareConfiguration(2));
  written->SetModelerLevel(YaxNoxVersionLevel_CrtUpdateMultiCycles);
  written->SetSolverLevel(YaxTezLevelCurrent);
  YaxNoxStream record;
  YaxExtNoxReplay::StreamConfig(record, written.get());
  // A null configuration is recorded too. Reading it back must give null without marking the
  // stream as failed.
  YaxExtNoxReplay::StreamConfig(record, nullptr);

  // Rebuilt from saved bytes, so the configuration read below is a new object and not the one
  // written.
  YaxNoxStream replayed(record.Save());
  const auto replay = YaxCountedPtr<YaxExtNoxReplay>::Attach(new YaxExtNoxReplay);
  replayed.SetReplayContext(std::make_unique<YaxNoxReplayContext>(replay.get(), false, true));
  YaxSoftwareConfiguration* read = YaxExtNoxReplay::UnStreamConfig(replayed);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetModelerLevel(), YaxNoxVersionLevel_CrtUpdateMultiCycles);
  EXPECT_EQ(read->GetSolverLevel(), YaxTezLevelCurrent);
  EXPECT_EQ(YaxExtNoxReplay::UnStreamConfig(replayed), nullptr);
  EXPECT_FALSE(replayed.IsFailed());
  EXPECT_TRUE(replayed.IsAtEnd());
  // Borrowed: the replay object holds the one reference.
  EXPECT_EQ(read->GetReferenceCount(), 1u);
  // Two entries were read, but the null one adds nothing to what is held.
  EXPECT_EQ(replay->GetHeldCount(), 1);
}

TEST(ReplayContext, UnStreamConfigWithoutAReplayObjectReportsAndAnswersNull) {
  YaxNoxStream record;
  const auto written = YaxCountedPtr<YaxSoftwareConfiguration>::Attach(YaxCreateSoftwareConfiguration(2));
  YaxExtNoxReplay::StreamConfig(record, written.get());
  YaxNoxStream replayed(record.Save());
  replayed.SetReplayContext(nullptr);

  int nullReports = 0;
  // The observer refers to a local counter, so it must be replaced before this function returns.
  // Reports of other kinds are not counted.
  const YaxFailureObserver previous = YaxSetFailureObserver([&](const YaxFailureReport& iReport) {
    if (iReport.kind == YaxFailureKind::NullObject) ++nullReports;
  });
  EXPECT_EQ(YaxExtNoxReplay::UnStreamConfig(replayed), nullptr);
  YaxSetFailureObserver(previous);
  EXPECT_EQ(nullReports, 1);
  EXPECT_TRUE(replayed.IsAtEnd());  // the record was still read past
}

TEST(ReplayContext, ToolsGoWithTheReplayObjectBeforeWhatItHolds) {
  std::vector<std::string> log;
  auto* replay = new YaxExtNoxReplay;
  YaxSoftwareConfiguration* configuration = YaxCreateSoftwareConfiguration(4);
  replay->HoldUntilReplayEnds(configuration);
  // Gives up the test's own reference; from here the configuration lives only through the replay
  // object's hold.
  configuration->Release();
  replay->AddToolsToDelete(new Tool(log, "first", configuration));
  replay->AddToolsToDelete(new Tool(log, "second"));
  // A null tool is ignored, which is why the count below is 2 and not 3.
  replay->AddToolsToDelete(static_cast<Tool*>(nullptr));
  EXPECT_EQ(replay->GetToolCount(), 2);
  {
    // A stream that shares the replay object keeps it, and so the tools, alive.
    YaxNoxStream stream;
    stream.GetReplayContext()->SetReplay(replay);
    // The stream's context now holds the remaining reference, so the replay object goes when the
    // stream does, at the end of this block.
    replay->Release();
    EXPECT_TRUE(log.empty());
  }
  // Tools are deleted last in, first out. The level in the second entry is read from the
  // configuration during the tool's destructor, so the configuration must be released after the
  // tools.
  EXPECT_EQ(log,
            (std::vector<std::string>{"second", "first level " + std::to_string(YaxNoxVersionLevel_Newest)}));
}

TEST(NoxDebug, NotesDisplayRequestsInOrderNullsIncluded) {
  // Only the address matters; the value is never looked at.
  const int object = 0;
  YaxNoxDebug::PutColor(&object, 12);  // not noted: noting is off
  YaxNoxDebug::SetNoting(true);
  YaxNoxDebug::PutColor(&object, 1, 12, 12);
  YaxNoxDebug::PutColor(nullptr, 12);
  YaxNoxDebug::Show(&object);
  YaxNoxDebug::NoShow(nullptr);
  // Each entry holds the number of values passed and fills the unused places with 0, so the count
  // tells a missing value from a 0 that was given.
  const std::vector<YaxNoxDebugCall> expected = {
      {YaxNoxDebugRequest::PutColor, &object, 3, {1, 12, 12}},
      {YaxNoxDebugRequest::PutColor, nullptr, 1, {12, 0, 0}},
      {YaxNoxDebugRequest::Show, &object, 0, {0, 0, 0}},
      {YaxNoxDebugRequest::NoShow, nullptr, 0, {0, 0, 0}},
  };
  EXPECT_EQ(YaxNoxDebug::GetCalls(), expected);
  // Turning noting off also empties the list, so no calls are left for a later test.
  YaxNoxDebug::SetNoting(false);
  EXPECT_TRUE(YaxNoxDebug::GetCalls().empty());
}

}  // namespace
