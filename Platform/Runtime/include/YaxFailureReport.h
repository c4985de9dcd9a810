// Failure reports: calls through which the library tells the platform that something went wrong, and
// then carries on. They print nothing. A host that wants to see them installs an observer, which
// receives every report on the thread that made it; the observer must not throw.
//
//   YaxSetFailureObserver([](const YaxFailureReport& r) { log << r.text; });   // null removes it
//
// YaxFatalError (YaxFatal.h) is the one report that does not return.
#pragma once

#include <functional>

enum class YaxFailureKind {
  Bftier = 1,        // YaxSysBftier: a step notice, also on healthy paths
  CheckFailure = 2,  // YaxSysCheckFailure: an internal check failed, possibly on bad host input
  NullObject = 3,    // YaxNoxnull: an object the caller needed was missing
  Tolerance = 4,     // YaxToleranceError: a tolerance built from invalid values was used
};

struct YaxFailureReport {
  YaxFailureKind kind;
  const char* text;  // never null; the location for a step notice
  const char* file;  // never null, "" when unknown
  int line;          // the step number for a step notice, 0 when unknown
};

using YaxFailureObserver = std::function<void(const YaxFailureReport&)>;

// Installs the observer and answers the previous one. Not meant to race with reports.
YaxFailureObserver YaxSetFailureObserver(YaxFailureObserver iObserver);

// Notes that step iStep of the operation at iLocation was reached. iUnused is always null.
void YaxSysBftier(int iStep, const char* iLocation, const void* iUnused);

// Reports a failed check and answers 0, which makes the caller give its neutral result.
int YaxSysCheckFailure(const char* iText, const char* iFile, int iLine);

// Reports that no object was available where one was needed (no factory, no replay context).
void YaxNoxnull(const char* iText = "", const char* iFile = "", int iLine = 0);

// Reports the use of a tolerance that is in error.
void YaxToleranceError(const char* iText = "", const char* iFile = "", int iLine = 0);
