// Session switches and software levels.
//
// The session switches have process-wide values with the defaults below; hosts and tests set them.
// They are read through function-local statics, so any static initialiser may ask.
//
// A YaxSoftwareConfiguration names the behaviour a computation must reproduce: a modeler level,
// compared by >= with the YaxNoxVersionLevel_ constants, and a solver level. Records carry it, so a
// replay runs at the recorded levels. It is reference-counted: the creator releases it.
#pragma once

#include "YaxBaseUnknown.h"
#include "YaxTypes.h"

// Below 2 the redundancy and orientation analyses refuse to work. Default 2.
int GetRuxSessionInfra();
void SetRuxSessionInfra(int iValue);
// Non-zero lets pulling directions and pattern axes carry constraints. Default 1.
int GetCstOnDRepCharactElement();
void SetCstOnDRepCharactElement(int iValue);
// Exactly 2 limits constraints on wires to points and to straight edges with straight neighbours.
// Default 1.
int GetAllDimensionConstraint();
void SetAllDimensionConstraint(int iValue);

// Is the named change of behaviour on? Asked by (tag, number, name, false); only the name counts.
// Every change is on until a host turns it off by name.
bool GetWeekVersioning(const char* iTag, int iNumber, const char* iName, bool iFlag = false);
void SetWeekVersioning(const char* iName, bool iOn);

// The solver's global parameters.
class YaxTezGlobalParameters {
 public:
  // Non-zero makes callers name their solver objects. Default 0.
  int GetReplayMode() const { return _replayMode; }
  void SetReplayMode(int iMode) { _replayMode = iMode; }
  // The solver level at which every feature is open.
  int GetFullOpenLevel() const;

 private:
  int _replayMode = 0;
};
YaxTezGlobalParameters& GetGlobalParameters();

// Modeler levels, rising in this order; the newest level reaches them all.
enum YaxNoxVersionLevel : int {
  YaxNoxVersionLevel_Var_HingeForAngleConstraints = 10,
  YaxNoxVersionLevel_CrtUpdateMultiCycles = 20,
  YaxNoxVersionLevel_CrtRefineDiagnosticOrientation = 30,
  YaxNoxVersionLevel_CrtCheckSelfIntersectingSolution = 40,
  YaxNoxVersionLevel_Newest = YaxNoxVersionLevel_CrtCheckSelfIntersectingSolution,
};
// The solver's one level; 0 means "not set".
inline constexpr int YaxTezLevelNone = 0;
inline constexpr int YaxTezLevelCurrent = 1;

class YaxSoftwareConfiguration : public YaxBaseUnknown {
 public:
  // The newest modeler level and no solver level.
  YaxSoftwareConfiguration() = default;

  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();

  int GetModelerLevel() const { return _modelerLevel; }
  void SetModelerLevel(int iLevel) { _modelerLevel = iLevel; }
  int GetSolverLevel() const { return _solverLevel; }
  void SetSolverLevel(int iLevel) { _solverLevel = iLevel; }

 private:
  int _modelerLevel = YaxNoxVersionLevel_Newest;
  int _solverLevel = YaxTezLevelNone;
};

// A new default configuration, released by the caller. The mode (2 to write, 4 to read into) is only
// the caller's intent.
YaxSoftwareConfiguration* YaxCreateSoftwareConfiguration(int iMode);

// The modeler level of a configuration; the newest level for null. iFeature is unused ("").
int GetNoxLevel(const YaxSoftwareConfiguration* iConfiguration, const char* iFeature = "");

// Adds the current solver level when the configuration has none. Null is accepted.
void YaxTezUpdateConfiguration(YaxSoftwareConfiguration* ioConfiguration);
// Overwrites the solver level with the current one. Null is accepted.
void ForceCurrentTezLevelInSoftwareConfiguration(YaxSoftwareConfiguration* ioConfiguration);
// The solver level; the current one for null.
int GetTezLevel(const YaxSoftwareConfiguration* iConfiguration);
