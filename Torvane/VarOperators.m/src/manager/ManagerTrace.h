// The manager's trace lines: written to the platform's general output, and only while the
// VariationalTraces switch is on.
//   if (Tracing()) Trace() << " User moved geometries : ";
#pragma once

#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"

inline bool Tracing() { return YaxVarSwitches().VariationalTraces; }
inline YaxNoxOutput& Trace() { return YaxNoxOutput::GetOut(); }
