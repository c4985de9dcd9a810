#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "YaxFailureReport.h"
#include "YaxNoxTransaction.h"
#include "YaxSoftwareConfiguration.h"

TEST(SessionSwitches, DefaultsCanBeSetByHosts) {
  EXPECT_EQ(GetRuxSessionInfra(), 2);
  EXPECT_EQ(GetCstOnDRepCharactElement(), 1);
  EXPECT_EQ(GetAllDimensionConstraint(), 1);
  EXPECT_EQ(GetGlobalParameters().GetReplayMode(), 0);
  SetAllDimensionConstraint(2);
  GetGlobalParameters().SetReplayMode(1);
  EXPECT_EQ(GetAllDimensionConstraint(), 2);
  EXPECT_EQ(GetGlobalParameters().GetReplayMode(), 1);
  SetAllDimensionConstraint(1);
  GetGlobalParameters().SetReplayMode(0);

  EXPECT_TRUE(GetWeekVersioning("Jov", 12, "DraftAndGroups", false));
  SetWeekVersioning("DraftAndGroups", false);
  EXPECT_FALSE(GetWeekVersioning("Jov", 12, "DraftAndGroups", false));
  EXPECT_TRUE(GetWeekVersioning("Jov", 5, "G1EdgesInSelection", false));
  SetWeekVersioning("DraftAndGroups", true);
  EXPECT_TRUE(GetWeekVersioning("Jov", 12, "DraftAndGroups", false));
}

TEST(SoftwareConfiguration, NewestLevelByDefaultAndOneSolverLevel) {
  constexpr int kLevels[] = {
      YaxNoxVersionLevel_Var_HingeForAngleConstraints, YaxNoxVersionLevel_CrtUpdateMultiCycles,
      YaxNoxVersionLevel_CrtRefineDiagnosticOrientation, YaxNoxVersionLevel_CrtCheckSelfIntersectingSolution};
  YaxSoftwareConfiguration* configuration = YaxCreateSoftwareConfiguration(2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(GetNoxLevel(configuration, ""), kLevels[i]);
    EXPECT_GE(GetNoxLevel(nullptr, ""), kLevels[i]);
    if (i > 0) {
      EXPECT_LT(kLevels[i - 1], kLevels[i]);
    }
  }
  configuration->SetModelerLevel(YaxNoxVersionLevel_CrtUpdateMultiCycles);
  EXPECT_LT(GetNoxLevel(configuration, ""), YaxNoxVersionLevel_CrtRefineDiagnosticOrientation);

  EXPECT_EQ(GetTezLevel(configuration), YaxTezLevelNone);
  YaxTezUpdateConfiguration(configuration);
  EXPECT_EQ(GetTezLevel(configuration), YaxTezLevelCurrent);
  configuration->SetSolverLevel(7);
  YaxTezUpdateConfiguration(configuration);  // present: kept
  EXPECT_EQ(GetTezLevel(configuration), 7);
  ForceCurrentTezLevelInSoftwareConfiguration(configuration);
  EXPECT_EQ(GetTezLevel(configuration), YaxTezLevelCurrent);
  YaxTezUpdateConfiguration(nullptr);
  ForceCurrentTezLevelInSoftwareConfiguration(nullptr);
  EXPECT_EQ(GetTezLevel(nullptr), GetGlobalParameters().GetFullOpenLevel());
  EXPECT_EQ(configuration->Release(), 0u);
}

TEST(FailureReports, ReachTheHostObserverAndReturn) {
  std::vector<std::string> seen;
  YaxFailureObserver previous = YaxSetFailureObserver([&](const YaxFailureReport& iReport) {
    seen.push_back(std::to_string(static_cast<int>(iReport.kind)) + ":" + iReport.text + "@" + iReport.file +
                   ":" + std::to_string(iReport.line));
  });
  YaxSysBftier(3, "RigidGroup", nullptr);
  EXPECT_EQ(YaxSysCheckFailure("AssertionFailed:count > 0", "Model.cpp", 12), 0);
  YaxNoxnull();
  YaxToleranceError("linear epsilon", "Tolerance.cpp", 4);
  YaxSetFailureObserver(previous);
  YaxNoxnull("after", "", 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"1:RigidGroup@:3", "2:AssertionFailed:count > 0@Model.cpp:12",
                                            "3:@:0", "4:linear epsilon@Tolerance.cpp:4"}));
}

TEST(Transactions, NestAndFindTheNewestOfAKind) {
  YaxGeometricModelTransaction* outer = YaxGeometricModelTransaction::Create(1);
  YaxGeometricModelTransaction* inner = YaxGeometricModelTransaction::Create(1);
  EXPECT_EQ(YaxGeometricModelTransaction::GetDepth(), 2);
  inner->Release();
  delete outer;
  EXPECT_EQ(YaxGeometricModelTransaction::GetDepth(), 0);

  EXPECT_EQ(YaxNoxTransaction::_UsedTransactions, 0);
  EXPECT_EQ(YaxNoxTransaction::_AllKindOfTransactions, 0);
  EXPECT_EQ(YaxNoxTransaction::TrueSearch(YaxNoxTransactionInterrupt, 0), nullptr);
  auto stop = [](int, int) { return true; };
  YaxNoxTransaction first(YaxNoxTransactionInterrupt, stop);
  {
    YaxNoxTransaction other(1, nullptr);
    YaxNoxTransaction newest(YaxNoxTransactionInterrupt, nullptr);
    EXPECT_EQ(YaxNoxTransaction::TrueSearch(YaxNoxTransactionInterrupt, 0), &newest);
  }
  ASSERT_EQ(YaxNoxTransaction::TrueSearch(YaxNoxTransactionInterrupt, 0), &first);
  EXPECT_TRUE(first.GetInterruptFunction()(0, 0));
  EXPECT_NE(YaxNoxProgressBar().SetProgress(0.0, 0.0, 0, nullptr), 0);
}
