// The trace stream of the constraints, written only under the switch VariationalTraces.
#pragma once

#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"

namespace YaxVarConstraintTrace {

inline bool On() { return YaxVarSwitches().VariationalTraces; }
inline YaxNoxOutput& Out() { return YaxNoxOutput::GetOut(); }

}  // namespace YaxVarConstraintTrace
