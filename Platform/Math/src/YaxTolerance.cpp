/*
 * Keeps a set of tolerance values that are checked once, at construction. Bad values are stored
 * all the same, and the error flag they set is reported when the linear epsilon is read.
 */
#include "YaxTolerance.h"

#include <initializer_list>

#include "YaxFailureReport.h"

YaxTolerance::YaxTolerance(double iResolution, double iScale, double iModelSize, double iAngleCheck,
                           double iAngularEpsilon, double iLinearEpsilon)
    : _resolution(iResolution),
      _scale(iScale),
      _modelSize(iModelSize),
      _angleCheck(iAngleCheck),
      _angularEpsilon(iAngularEpsilon),
      _linearEpsilon(iLinearEpsilon) {
  // Written as !(v > 0) so that NaN is flagged too.
  for (const double value : {iResolution, iScale, iModelSize, iAngleCheck, iAngularEpsilon, iLinearEpsilon})
    if (!(value > 0.0)) _inError = true;
}

// A resolution of 0.001 at scale 1000 gives 1e-6; a zero, negative or NaN scale gives 0.
double YaxTolerance::GetAngularTolerance() const { return _scale > 0.0 ? _resolution / _scale : 0.0; }

double YaxTolerance::GetLinearEpsilon() const {
  if (_inError) YaxToleranceError("tolerance built from values that are not positive", __FILE__, __LINE__);
  return _linearEpsilon;
}

const YaxTolerance& YaxGetDefaultTolerance() {
  // Built on the first call and shared by all callers.
  static const YaxTolerance defaults;
  return defaults;
}
