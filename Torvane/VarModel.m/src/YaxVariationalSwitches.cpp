/*
 * Turns environment variables into a table of flags that is read once and then stays the same for
 * the life of the process. ReadSwitches goes through kSwitches, asks ReadSwitch about each row and
 * stores the answer through the row's pointer to member; YaxVarSwitches keeps the result. A
 * variable counts by being set, whatever its value, so setting one to 0 also switches it.
 */
#include "YaxVariationalSwitches.h"

#include "YaxEnv.h"

namespace {

using enum YaxSwitchRead;
using S = YaxVariationalSwitches;

constexpr bool kOnWhenPresent = true;
constexpr bool kOnWhenAbsent = false;

// A new flag needs a row here as well as its member, since ReadSwitches sets nothing else but
// YaxTezReplayMode. Flags whose names end in _OFF or _KO are true by default and become false when
// the variable is set.
constexpr YaxSwitchDescription kSwitches[] = {
    {"Jov_ActivateInterrupt", DebugOnly, kOnWhenPresent, &S::Jov_ActivateInterrupt},
    {"VariationalTraces", DebugOnly, kOnWhenPresent, &S::VariationalTraces},
    {"HealMode", DebugOnly, kOnWhenPresent, &S::HealMode},
    {"NoNaturalityRules", DebugOnly, kOnWhenAbsent, &S::NoNaturalityRules},
    {"TezAutoConstraining", DebugOnly, kOnWhenPresent, &S::TezAutoConstraining},
    {"SHMLateralEdges", Plain, kOnWhenPresent, &S::SHMLateralEdges},
    {"NewOrientedConstraintAlgorithm_OFF", Plain, kOnWhenAbsent, &S::NewOrientedConstraintAlgorithm_OFF},
    {"RunSoftConstraintAlgorithm", Plain, kOnWhenPresent, &S::RunSoftConstraintAlgorithm},
    {"Mep_SupportCurvilinearLength", Plain, kOnWhenPresent, &S::Mep_SupportCurvilinearLength},
    {"VariationalNotNotReturnErrorsInDiag", Plain, kOnWhenAbsent, &S::VariationalNotNotReturnErrorsInDiag},
    {"CleanInvalidGroups", Plain, kOnWhenPresent, &S::CleanInvalidGroups},
    {"GroupIntersection", Plain, kOnWhenPresent, &S::GroupIntersection},
    {"ForceDeactivationOfNotConsistentCstMode", Plain, kOnWhenPresent,
     &S::ForceDeactivationOfNotConsistentCstMode},
    {"VariationalPerfoTest", Plain, kOnWhenPresent, &S::VariationalPerfoTest},
    {"FIX_497009_OFF", Plain, kOnWhenAbsent, &S::FIX_497009_OFF},
    {"ECMA_F50_04_00_00_KO", Plain, kOnWhenAbsent, &S::ECMA_F50_04_00_00_KO},
    {"NewAxisComputation", Plain, kOnWhenPresent, &S::NewAxisComputation},
    {"WriteDOFInputs", Plain, kOnWhenPresent, &S::WriteDOFInputs},
    {"DoNotSpecifyInputAltitudeForCurvedBends", Plain, kOnWhenPresent,
     &S::DoNotSpecifyInputAltitudeForCurvedBends},
    {"KeepCurvedBendInputAltitudeIfPossible", Plain, kOnWhenPresent,
     &S::KeepCurvedBendInputAltitudeIfPossible},
    {"ComputeG1EdgesFromLAP_OFF", Plain, kOnWhenAbsent, &S::ComputeG1EdgesFromLAP_OFF},
    {"ReplaceG1EdgesByLines_OFF", Plain, kOnWhenAbsent, &S::ReplaceG1EdgesByLines_OFF},
    {"RuxBaseServices_ForceOldStream", Plain, kOnWhenPresent, &S::RuxBaseServices_ForceOldStream},
    {"CheckInputsForCheckConstraints", Plain, kOnWhenPresent, &S::CheckInputsForCheckConstraints},
    {"Mep_AdvancedStamp", Plain, kOnWhenAbsent, &S::Mep_AdvancedStamp},
};

// Without the debug facility a debug-only switch is not looked up and keeps its default: the value
// it has when its variable is absent.
bool ReadSwitch(const YaxSwitchDescription& iSwitch) {
  bool present = false;
  if (iSwitch.read == Plain)
    present = YaxGetEnv(iSwitch.name) != nullptr;
  else if (YaxNoxDebugAvailable())
    present = YaxMathDebug::_stringGetEnv(iSwitch.name) != nullptr;
  // The comparison turns the sense round where needed: for a kOnWhenAbsent row an unset variable
  // gives false == false, so true, and a set one gives true == false, so false.
  return present == iSwitch.onWhenPresent;
}

YaxVariationalSwitches ReadSwitches() {
  YaxVariationalSwitches table{};
  for (const YaxSwitchDescription& description : kSwitches) table.*description.flag = ReadSwitch(description);
  // Set outside the loop, as 1 or 0, and 0 whenever the debug facility is absent.
  table.YaxTezReplayMode = YaxNoxDebugAvailable() && YaxMathDebug::_stringGetEnv("YaxTezReplayMode") ? 1 : 0;
  return table;
}

// Fills the table while the library loads, whether or not anything reads it then.
[[maybe_unused]] const YaxVariationalSwitches& loadedSwitches = YaxVarSwitches();

}  // namespace

const YaxVariationalSwitches& YaxVarSwitches() {
  // Being a local static, the table is filled by its first caller, even if that is another source
  // file's initialiser.
  static const YaxVariationalSwitches table = ReadSwitches();
  return table;
}

std::span<const YaxSwitchDescription> YaxVarSwitchDescriptions() { return kSwitches; }
