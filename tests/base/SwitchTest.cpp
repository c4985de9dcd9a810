// The library's switches as a freshly loaded library sees them: each case runs the switch probe in a
// new process with exactly the environment given.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

using Environment = std::vector<std::string>;  // "NAME=value"
using Flags = std::map<std::string, long long>;

std::string ProbePath() {
  const char* bin = std::getenv("TORVANE_BIN");
  return std::string(bin ? bin : ".") + "/torvane-switch-probe";
}

// Runs the probe with exactly the environment given and answers what it printed.
std::string RunProbe(const Environment& iEnvironment, const char* iMode = nullptr) {
  std::vector<std::string> arguments{ProbePath()};
  if (iMode) arguments.emplace_back(iMode);
  Environment environment = iEnvironment;
  // The loader needs to find the build's libraries; a sanitized build needs its options too.
  for (const char* kept : {"LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(kept)) environment.push_back(std::string(kept) + "=" + value);
  const torvane::testing::ChildResult probe = torvane::testing::RunChildInEnvironment(arguments, environment);
  EXPECT_EQ(probe.exitCode, 0) << arguments[0] << ": " << probe.output;
  return probe.output;
}

Flags ParseFlags(const std::string& iText) {
  Flags flags;
  std::istringstream lines(iText);
  std::string name;
  long long value = 0;
  while (lines >> name >> value) flags[name] = value;
  return flags;
}

Flags Probe(const Environment& iEnvironment) { return ParseFlags(RunProbe(iEnvironment)); }

// The table in declaration order with the defaults: eight switches are on until their variable is defined.
const std::vector<std::pair<std::string, int>> kDefaults = {
    {"Jov_ActivateInterrupt", 0},
    {"VariationalTraces", 0},
    {"HealMode", 0},
    {"NoNaturalityRules", 1},
    {"TezAutoConstraining", 0},
    {"SHMLateralEdges", 0},
    {"NewOrientedConstraintAlgorithm_OFF", 1},
    {"RunSoftConstraintAlgorithm", 0},
    {"Mep_SupportCurvilinearLength", 0},
    {"VariationalNotNotReturnErrorsInDiag", 1},
    {"CleanInvalidGroups", 0},
    {"GroupIntersection", 0},
    {"ForceDeactivationOfNotConsistentCstMode", 0},
    {"VariationalPerfoTest", 0},
    {"FIX_497009_OFF", 1},
    {"ECMA_F50_04_00_00_KO", 1},
    {"NewAxisComputation", 0},
    {"WriteDOFInputs", 0},
    {"DoNotSpecifyInputAltitudeForCurvedBends", 0},
    {"KeepCurvedBendInputAltitudeIfPossible", 0},
    {"ComputeG1EdgesFromLAP_OFF", 1},
    {"ReplaceG1EdgesByLines_OFF", 1},
    {"RuxBaseServices_ForceOldStream", 0},
    {"CheckInputsForCheckConstraints", 0},
    {"Mep_AdvancedStamp", 1},
};

const std::vector<std::string> kDebugOnly = {"Jov_ActivateInterrupt", "VariationalTraces", "HealMode",
                                             "NoNaturalityRules", "TezAutoConstraining"};

bool IsDebugOnly(const std::string& iName) {
  return std::find(kDebugOnly.begin(), kDebugOnly.end(), iName) != kDebugOnly.end();
}

}  // namespace

TEST(Switches, DefaultsInAnEmptyEnvironment) {
  const std::string printed = RunProbe({});
  std::vector<std::string> order;
  std::istringstream lines(printed);
  for (std::string name, value; lines >> name >> value;) order.push_back(name);
  std::vector<std::string> expectedOrder;
  for (const auto& [name, value] : kDefaults) expectedOrder.push_back(name);
  expectedOrder.push_back("YaxTezReplayMode");
  EXPECT_EQ(order, expectedOrder);

  const Flags flags = ParseFlags(printed);
  for (const auto& [name, value] : kDefaults) EXPECT_EQ(flags.at(name), value) << name;
  EXPECT_EQ(flags.at("YaxTezReplayMode"), 0);
}

// Defining a plain switch's variable, even as "0", turns its flag around; nothing else changes.
TEST(Switches, EachPlainVariableTurnsItsOwnFlagAroundWhateverItsValue) {
  for (const auto& [name, value] : kDefaults) {
    if (IsDebugOnly(name)) continue;
    const Flags flags = Probe({name + "=0"});
    for (const auto& [other, otherDefault] : kDefaults)
      EXPECT_EQ(flags.at(other), other == name ? 1 - otherDefault : otherDefault)
          << name << " set, " << other;
  }
}

TEST(Switches, DebugOnlySwitchesNeedTheDebugFacility) {
  Environment all;
  for (const std::string& name : kDebugOnly) all.push_back(name + "=0");
  all.push_back("YaxTezReplayMode=0");

  const Flags without = Probe(all);
  for (const std::string& name : kDebugOnly)
    EXPECT_EQ(without.at(name), name == "NoNaturalityRules" ? 1 : 0) << name;
  EXPECT_EQ(without.at("YaxTezReplayMode"), 0);

  all.push_back("YaxNoxDebugAvailable=0");
  const Flags with = Probe(all);
  for (const std::string& name : kDebugOnly)
    EXPECT_EQ(with.at(name), name != "NoNaturalityRules" ? 1 : 0) << name;
  EXPECT_EQ(with.at("YaxTezReplayMode"), 1);

  // The facility alone changes no flag.
  EXPECT_EQ(Probe({"YaxNoxDebugAvailable=1"}), Probe({}));
}

TEST(Switches, ChangingTheEnvironmentAfterLoadChangesNothing) {
  for (const Environment& environment :
       {Environment{}, Environment{"YaxNoxDebugAvailable=1", "HealMode=1"}}) {
    const std::string printed = RunProbe(environment, "flip");
    const std::size_t separator = printed.find("--\n");
    ASSERT_NE(separator, std::string::npos);
    EXPECT_EQ(printed.substr(0, separator), printed.substr(separator + 3));
  }
}

// Records compare these numbers across processes and across versions of the library.
TEST(MessageNumbers, AreTheSameInEveryProcess) {
  const Flags ids = ParseFlags(RunProbe({}, "ids"));
  EXPECT_EQ(ids.size(), 15u);
  EXPECT_EQ(ids.at("VariationalError_ImpossibleMove_9000"), 9000);
  EXPECT_EQ(ids.at("VariationalError_ComputeIntersectionFails_9016"), 9016);
  // FNV-1a of the text with the high bit set, as written by earlier runs.
  EXPECT_EQ(ids.at("VariationalError_PublishedConstraintIsInvalid"), 2906759808LL);
}
