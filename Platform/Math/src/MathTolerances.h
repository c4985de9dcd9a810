// The tolerances that the geometric predicates fall back on when the caller passes none (< 0).
#pragma once

#include "YaxTolerance.h"

namespace yax_math {

inline double AngularOrDefault(double iTolerance) {
  return iTolerance >= 0.0 ? iTolerance : YaxGetDefaultTolerance().GetAngularTolerance();
}

inline double LengthOrDefault(double iTolerance) {
  return iTolerance >= 0.0 ? iTolerance : YaxGetDefaultTolerance().GetResolution();
}

}  // namespace yax_math
