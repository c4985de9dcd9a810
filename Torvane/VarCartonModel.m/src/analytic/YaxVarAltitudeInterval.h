// The altitudes that a set of bend angles admits together. A bend of angle A in a sheet of thickness t
// keeps its hinge inside the sheet when its altitude H satisfies, with cot the cotangent,
//   H <= t cot(A / 2)           for A > 0,
//   H >= t (1 + cot(A / 2))     for A < 0,
// and a flat bend bounds nothing.
#pragma once

#include <span>

struct YaxVarAltitudeInterval {
  double low;
  double high;
};

// The interval [0, t] cut by every angle of iAngles. In mid-surface mode the altitude is fixed apart
// from the angles, and [0, t] is the answer. An interval thinner than iAngularTolerance is widened to
// that width from its lower end, so that a later test of its width sees it.
YaxVarAltitudeInterval ComputeAltitudeInterval(std::span<const double> iAngles, double iThickness,
                                               bool iMidSurface, double iAngularTolerance);
