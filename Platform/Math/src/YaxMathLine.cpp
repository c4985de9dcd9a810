/*
 * Keeps a line as an origin and a direction, and answers projection, distance and intersection
 * queries in terms of a parameter along it. Because the direction is unit, parameters are signed
 * lengths from the origin. Queries between two lines first separate the parallel case, then solve
 * for the closest points and judge the result by their distance.
 */
#include "YaxMathLine.h"

#include <cmath>

#include "MathTolerances.h"

using yax_math::AngularOrDefault;
using yax_math::LengthOrDefault;

YaxMathLine::YaxMathLine(const YaxMathPoint& iOrigin, const YaxMathVector& iDirection)
    : _origin(iOrigin), _direction(iDirection) {}

YaxMathLine::YaxMathLine(const YaxMathPoint& iFirst, const YaxMathPoint& iSecond)
    : _origin(iFirst), _direction(iSecond - iFirst) {}

HRESULT YaxMathLine::Set(const YaxMathPoint& iOrigin, const YaxMathVector& iDirection) {
  const double norm = iDirection.Norm();
  // Written as a negation so that a NaN norm fails too. The test precedes both assignments, so a
  // refused direction leaves the line unchanged.
  if (!(norm > 0.0) || !std::isfinite(norm)) return E_FAIL;
  _origin = iOrigin;
  _direction = YaxMathDirection(iDirection);
  return S_OK;
}

YaxMathPoint YaxMathLine::GetPoint(double iParameter) const { return _origin + iParameter * _direction; }

// The dot product is the parameter only because the direction is unit. For origin (1, 0, 0),
// direction (0, 1, 0) and point (4, 5, 0) it is 5, and Project gives (1, 5, 0).
double YaxMathLine::GetParameter(const YaxMathPoint& iPoint) const { return (iPoint - _origin) * _direction; }

YaxMathPoint YaxMathLine::Project(const YaxMathPoint& iPoint) const { return GetPoint(GetParameter(iPoint)); }

double YaxMathLine::DistanceTo(const YaxMathPoint& iPoint) const {
  return iPoint.DistanceTo(Project(iPoint));
}

namespace {

// Parameters of the closest points of two non-parallel lines o1 + t1 d1 and o2 + t2 d2 (unit d1,
// d2). With w = o1 - o2, b = d1 . d2, d = d1 . w, e = d2 . w and D = |d1 x d2|^2 (= 1 - b^2, but
// without its cancellation):  t1 = (b e - d) / D,  t2 = (e - b d) / D.
void ClosestParameters(const YaxMathLine& iFirst, const YaxMathLine& iSecond, double& oT1, double& oT2) {
  const YaxMathVector& d1 = iFirst.GetDirection();
  const YaxMathVector& d2 = iSecond.GetDirection();
  const YaxMathVector w = iFirst.GetOrigin() - iSecond.GetOrigin();
  const double b = d1 * d2;
  const double d = d1 * w;
  const double e = d2 * w;
  const double denominator = (d1 ^ d2).SquareNorm();
  // The denominator vanishes for parallel lines, so callers must rule those out first. Example:
  // the x axis and the line through (3, -2, 1) along y give b = 0, d = -3, e = 2, D = 1, hence t1
  // = 3 and t2 = 2, the points (3, 0, 0) and (3, 0, 1).
  oT1 = (b * e - d) / denominator;
  oT2 = (e - b * d) / denominator;
}

bool AreParallel(const YaxMathLine& iFirst, const YaxMathLine& iSecond, double iAngularTolerance) {
  // For unit directions this norm is the sine of the angle between them, so opposite directions
  // count as parallel as well.
  return (iFirst.GetDirection() ^ iSecond.GetDirection()).Norm() <= iAngularTolerance;
}

bool Inside(double iValue, double iMin, double iMax) { return iValue >= iMin && iValue <= iMax; }

}  // namespace

int YaxMathLine::Intersect(const YaxMathLine& iOther, double iMin1, double iMax1, double iMin2, double iMax2,
                           double iTolerance, double& oParameter1, double& oParameter2) const {
  const double tolerance = LengthOrDefault(iTolerance);
  if (AreParallel(*this, iOther, AngularOrDefault(-1.0))) {
    if (DistanceTo(iOther.GetOrigin()) > tolerance) return kNoPoint;
    // The reported pair is the other line's origin, which has parameter 0 there. The parameter
    // ranges play no part for coincident lines.
    oParameter1 = GetParameter(iOther.GetOrigin());
    oParameter2 = 0.0;
    return kSame;
  }
  double t1 = 0.0;
  double t2 = 0.0;
  ClosestParameters(*this, iOther, t1, t2);
  // Skew lines have closest points too, so only their distance tells whether the lines really
  // meet. The output parameters stay untouched on every kNoPoint return.
  if (GetPoint(t1).DistanceTo(iOther.GetPoint(t2)) > tolerance) return kNoPoint;
  // The range ends are inclusive, and the length tolerance does not widen them.
  if (!Inside(t1, iMin1, iMax1) || !Inside(t2, iMin2, iMax2)) return kNoPoint;
  oParameter1 = t1;
  oParameter2 = t2;
  return kOnePoint;
}

double YaxMathLine::DistanceTo(const YaxMathLine& iOther, YaxMathPoint& oOnThis, YaxMathPoint& oOnOther,
                               int& oCase, double iAngularTolerance, double iLengthTolerance) const {
  if (AreParallel(*this, iOther, AngularOrDefault(iAngularTolerance))) {
    // Parallel lines have no unique closest pair; this line's origin and its projection serve as
    // one.
    oOnThis = _origin;
    oOnOther = iOther.Project(_origin);
    const double distance = oOnThis.DistanceTo(oOnOther);
    oCase = distance <= LengthOrDefault(iLengthTolerance) ? kSameLine : kParallel;
    return distance;
  }
  double t1 = 0.0;
  double t2 = 0.0;
  ClosestParameters(*this, iOther, t1, t2);
  oOnThis = GetPoint(t1);
  oOnOther = iOther.GetPoint(t2);
  oCase = kNotParallel;
  return oOnThis.DistanceTo(oOnOther);
}
