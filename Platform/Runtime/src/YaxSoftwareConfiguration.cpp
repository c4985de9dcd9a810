/*
 * Holds switches shared by the whole process and answers the level settings of software
 * configurations. The integer switches are atomics with start values, while named changes count as
 * on unless their name is in a mutex-guarded set. The level getters fall back on the newest or
 * current level when they get no configuration.
 */
#include "YaxSoftwareConfiguration.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace {

constexpr int kDefaultRuxSessionInfra = 2;
constexpr int kDefaultCstOnDRepCharactElement = 1;
constexpr int kDefaultAllDimensionConstraint = 1;
constexpr int kFullOpenTezLevel = YaxTezLevelCurrent;

// Reads of the integer switches take no lock, but each is atomic by itself: a thread may see one
// of two consecutive changes without the other.
struct SessionSwitches {
  std::atomic<int> ruxSessionInfra{kDefaultRuxSessionInfra};
  std::atomic<int> cstOnDRepCharactElement{kDefaultCstOnDRepCharactElement};
  std::atomic<int> allDimensionConstraint{kDefaultAllDimensionConstraint};
  std::mutex mutex;
  std::set<std::string, std::less<>> changesTurnedOff;
};

SessionSwitches& Switches() {
  static SessionSwitches switches;
  return switches;
}

}  // namespace

int GetRuxSessionInfra() { return Switches().ruxSessionInfra; }
void SetRuxSessionInfra(int iValue) { Switches().ruxSessionInfra = iValue; }
int GetCstOnDRepCharactElement() { return Switches().cstOnDRepCharactElement; }
void SetCstOnDRepCharactElement(int iValue) { Switches().cstOnDRepCharactElement = iValue; }
int GetAllDimensionConstraint() { return Switches().allDimensionConstraint; }
void SetAllDimensionConstraint(int iValue) { Switches().allDimensionConstraint = iValue; }

// The name alone decides, and the other arguments are ignored. A null name, or one that was never
// turned off, gives true.
bool GetWeekVersioning(const char*, int, const char* iName, bool) {
  if (!iName) return true;
  std::lock_guard lock(Switches().mutex);
  return Switches().changesTurnedOff.count(iName) == 0;
}

// Turning a change on erases its name, so the set holds just the exceptions and repeating a call
// has no further effect.
void SetWeekVersioning(const char* iName, bool iOn) {
  if (!iName) return;
  std::lock_guard lock(Switches().mutex);
  if (iOn)
    Switches().changesTurnedOff.erase(std::string(iName));
  else
    Switches().changesTurnedOff.insert(iName);
}

int YaxTezGlobalParameters::GetFullOpenLevel() const { return kFullOpenTezLevel; }

// Made at the first call and shared by all callers, so a change made through the reference is seen
// by everyone.
YaxTezGlobalParameters& GetGlobalParameters() {
  static YaxTezGlobalParameters parameters;
  return parameters;
}

// Configurations

const YaxMetaClass* YaxSoftwareConfiguration::MetaObject() {
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject("YaxSoftwareConfiguration", 1, YaxBaseUnknown::MetaObject(), "YaxNull",
                             "Runtime", sizeof(YaxSoftwareConfiguration));
  return meta;
}

const YaxMetaClass* YaxSoftwareConfiguration::GetMetaObject() const { return MetaObject(); }

YaxSoftwareConfiguration* YaxCreateSoftwareConfiguration(int) { return new YaxSoftwareConfiguration; }

// Null gives the newest modeler level; the second argument plays no part.
int GetNoxLevel(const YaxSoftwareConfiguration* iConfiguration, const char*) {
  return iConfiguration ? iConfiguration->GetModelerLevel() : YaxNoxVersionLevel_Newest;
}

// Fills in the current level only where the solver level is YaxTezLevelNone. A level chosen
// earlier is kept, whereas ForceCurrentTezLevelInSoftwareConfiguration overwrites it.
void YaxTezUpdateConfiguration(YaxSoftwareConfiguration* ioConfiguration) {
  if (ioConfiguration && ioConfiguration->GetSolverLevel() == YaxTezLevelNone)
    ioConfiguration->SetSolverLevel(YaxTezLevelCurrent);
}

void ForceCurrentTezLevelInSoftwareConfiguration(YaxSoftwareConfiguration* ioConfiguration) {
  if (ioConfiguration) ioConfiguration->SetSolverLevel(YaxTezLevelCurrent);
}

// The current level stands in for a null pointer only; a configuration at YaxTezLevelNone gives
// that level until YaxTezUpdateConfiguration has run on it.
int GetTezLevel(const YaxSoftwareConfiguration* iConfiguration) {
  return iConfiguration ? iConfiguration->GetSolverLevel() : YaxTezLevelCurrent;
}
