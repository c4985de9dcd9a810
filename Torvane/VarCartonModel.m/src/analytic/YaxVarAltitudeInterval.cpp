/*
 * Narrows the altitude range of a sheet one bend angle at a time, keeping the tightest bound on
 * each side, then gives a nearly closed range a minimum width.
 */
#include "analytic/YaxVarAltitudeInterval.h"

#include <algorithm>
#include <cmath>

// sin A / (1 - cos A) is cot(A / 2), written so that it stays finite wherever A is not 0.
YaxVarAltitudeInterval ComputeAltitudeInterval(std::span<const double> iAngles, double iThickness,
                                               bool iMidSurface, double iAngularTolerance) {
  YaxVarAltitudeInterval interval{0.0, iThickness};
  if (iMidSurface) return interval;
  for (const double angle : iAngles) {
    // A zero angle gives 0/0 here, a NaN that neither branch below reads.
    const double cotangentOfHalf = std::sin(angle) / (1.0 - std::cos(angle));
    if (angle > 0.0)
      interval.high = std::min(interval.high, iThickness * cotangentOfHalf);
    else if (angle < 0.0)
      interval.low = std::max(interval.low, iThickness * (cotangentOfHalf + 1.0));
  }
  // The absolute gap also catches bounds that crossed by less than the tolerance; bounds crossed
  // by more keep low above high.
  if (std::fabs(interval.high - interval.low) < iAngularTolerance) {
    interval.low = std::min(interval.low, interval.high);
    interval.high = interval.low + iAngularTolerance;
  }
  return interval;
}
