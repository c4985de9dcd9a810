// The library's environment switches.
//
// Each switch is one environment variable; only its presence counts, never its value. The table is
// filled once, while the library is loaded and before any of its code runs, and never refreshed:
// changing the environment afterwards changes nothing until the library is loaded again. Any thread
// may read it without a lock.
//
// Eight switches are on by default and turned off by defining their variable (those ending in _OFF or
// _KO, NoNaturalityRules, VariationalNotNotReturnErrorsInDiag and Mep_AdvancedStamp). Debug-only
// switches are looked up only when YaxNoxDebugAvailable(); otherwise they keep their default.
//
//   if (YaxVarSwitches().VariationalTraces) Trace() << ...;
#pragma once

#include <span>

struct YaxVariationalSwitches {
  bool Jov_ActivateInterrupt;  // keep the interrupt function of the session's interrupt transaction
  bool VariationalTraces;      // write trace lines
  bool HealMode;
  bool NoNaturalityRules;  // on: the manager applies its naturality rules
  bool TezAutoConstraining;
  bool SHMLateralEdges;                      // sheet-metal lateral edges follow moved straight edges
  bool NewOrientedConstraintAlgorithm_OFF;   // on: leading constraints get a leading softness
  bool RunSoftConstraintAlgorithm;           // stiffen P1 constraints step by step
  bool Mep_SupportCurvilinearLength;         // distances may have a curvilinear-length support
  bool VariationalNotNotReturnErrorsInDiag;  // on: a run with an error in its model answers 2
  bool CleanInvalidGroups;
  bool GroupIntersection;
  bool ForceDeactivationOfNotConsistentCstMode;  // mode handed to the post-solve constraint checks
  bool VariationalPerfoTest;                     // output validation also compares run counts
  bool FIX_497009_OFF;                           // on: corrections of the carton model and operator
  bool ECMA_F50_04_00_00_KO;                     // on: the carton adds an update after analytic cycles
  bool NewAxisComputation;
  bool WriteDOFInputs;  // replay records carry degree-of-freedom data
  bool DoNotSpecifyInputAltitudeForCurvedBends;
  bool KeepCurvedBendInputAltitudeIfPossible;
  bool ComputeG1EdgesFromLAP_OFF;
  bool ReplaceG1EdgesByLines_OFF;       // on: suitable curved edges get a line as solver geometry
  bool RuxBaseServices_ForceOldStream;  // relation services are recorded in their first version
  bool CheckInputsForCheckConstraints;
  bool Mep_AdvancedStamp;  // on: the first-run propagation adds the draft modifications

  int YaxTezReplayMode;  // debug-only: 1 attaches a recorder to each model's solver
};

// The table, filled at load.
const YaxVariationalSwitches& YaxVarSwitches();

enum class YaxSwitchRead { Plain, DebugOnly };

// How one boolean switch is read.
struct YaxSwitchDescription {
  const char* name;
  YaxSwitchRead read;
  bool onWhenPresent;  // false: the flag is the negation of the variable's presence
  bool YaxVariationalSwitches::*flag;
};

// The boolean switches in declaration order.
std::span<const YaxSwitchDescription> YaxVarSwitchDescriptions();
