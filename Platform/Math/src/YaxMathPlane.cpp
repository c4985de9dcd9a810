#include "YaxMathPlane.h"

#include <cfloat>
#include <cmath>

#include "MathTolerances.h"

using yax_math::AngularOrDefault;
using yax_math::LengthOrDefault;

namespace {

// Two spanning vectors whose sine is below this do not span a plane.
constexpr double kDegenerateSine = 1.0e-12;
// Unit and orthogonal within a few rounding errors: such directions are kept bit for bit.
constexpr double kOrthonormalSlack = 8.0 * DBL_EPSILON;

// d1 is the world axis least aligned with n, projected on the plane; d2 = n x d1, so d1 x d2 = n.
// Ties take the first axis, so the normal (0, 0, 1) gives the world's first two axes.
void DirectionsOfNormal(const YaxMathDirection& iNormal, YaxMathDirection& oFirst,
                        YaxMathDirection& oSecond) {
  int least = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(iNormal[i]) < std::fabs(iNormal[least])) least = i;
  const YaxMathVector axis{least == 0 ? 1.0 : 0.0, least == 1 ? 1.0 : 0.0, least == 2 ? 1.0 : 0.0};
  oFirst = YaxMathDirection(axis - (axis * iNormal) * iNormal);
  oSecond = YaxMathDirection(iNormal ^ oFirst);
}

bool IsOrthonormal(const YaxMathVector& iFirst, const YaxMathVector& iSecond) {
  return std::fabs(iFirst.SquareNorm() - 1.0) <= kOrthonormalSlack &&
         std::fabs(iSecond.SquareNorm() - 1.0) <= kOrthonormalSlack &&
         std::fabs(iFirst * iSecond) <= kOrthonormalSlack;
}

// Gram-Schmidt: d1 along iFirst, d2 the part of iSecond orthogonal to it. False when degenerate.
bool OrthonormalDirections(const YaxMathVector& iFirst, const YaxMathVector& iSecond,
                           YaxMathDirection& oFirst, YaxMathDirection& oSecond) {
  const double norm1 = iFirst.Norm();
  const double norm2 = iSecond.Norm();
  if (!(norm1 > 0.0) || !(norm2 > 0.0) || !std::isfinite(norm1) || !std::isfinite(norm2)) return false;
  const YaxMathVector u = iFirst / norm1;
  const YaxMathVector v = iSecond / norm2;
  const YaxMathVector orthogonal = v - (v * u) * u;
  if (!(orthogonal.Norm() > kDegenerateSine)) return false;
  if (IsOrthonormal(iFirst, iSecond)) {
    oFirst = YaxMathDirection();
    oFirst.SetCoord(iFirst.GetX(), iFirst.GetY(), iFirst.GetZ());
    oSecond = YaxMathDirection();
    oSecond.SetCoord(iSecond.GetX(), iSecond.GetY(), iSecond.GetZ());
    return true;
  }
  oFirst = YaxMathDirection(u);
  oSecond = YaxMathDirection(orthogonal);
  return true;
}

}  // namespace

YaxMathPlane::YaxMathPlane(const YaxMathPoint& iOrigin, const YaxMathVector& iNormal) : _origin(iOrigin) {
  DirectionsOfNormal(YaxMathDirection(iNormal), _first, _second);
}

YaxMathPlane::YaxMathPlane(const YaxMathPoint& iOrigin, const YaxMathVector& iFirst,
                           const YaxMathVector& iSecond)
    : _origin(iOrigin) {
  OrthonormalDirections(iFirst, iSecond, _first, _second);
}

HRESULT YaxMathPlane::Set(const YaxMathPoint& iOrigin, const YaxMathVector& iFirst,
                          const YaxMathVector& iSecond) {
  YaxMathDirection first;
  YaxMathDirection second;
  if (!OrthonormalDirections(iFirst, iSecond, first, second)) return E_FAIL;
  _origin = iOrigin;
  _first = first;
  _second = second;
  return S_OK;
}

HRESULT YaxMathPlane::SetWithNormal(const YaxMathPoint& iOrigin, const YaxMathVector& iNormal) {
  const double norm = iNormal.Norm();
  if (!(norm > 0.0) || !std::isfinite(norm)) return E_FAIL;
  *this = YaxMathPlane(iOrigin, iNormal);
  return S_OK;
}

void YaxMathPlane::GetDirections(YaxMathVector& oFirst, YaxMathVector& oSecond) const {
  oFirst = _first;
  oSecond = _second;
}

YaxMathVector YaxMathPlane::GetNormal() const { return _first ^ _second; }

void YaxMathPlane::GetEquation(double& oA, double& oB, double& oC, double& oD) const {
  const YaxMathVector normal = GetNormal();
  normal.GetCoord(oA, oB, oC);
  oD = -(normal * _origin.AsVector());
}

double YaxMathPlane::GetSignedDistance(const YaxMathPoint& iPoint) const {
  return (iPoint - _origin) * GetNormal();
}

double YaxMathPlane::DistanceTo(const YaxMathPoint& iPoint) const {
  return std::fabs(GetSignedDistance(iPoint));
}

YaxMathPoint YaxMathPlane::Project(const YaxMathPoint& iPoint) const {
  double u = 0.0;
  double v = 0.0;
  Project(iPoint, u, v);
  return GetPoint(u, v);
}

void YaxMathPlane::Project(const YaxMathPoint& iPoint, double& oU, double& oV) const {
  const YaxMathVector offset = iPoint - _origin;
  oU = offset * _first;
  oV = offset * _second;
}

YaxMathPoint YaxMathPlane::GetPoint(double iU, double iV) const {
  return _origin + iU * _first + iV * _second;
}

// The line runs along u = n1 x n2. Its point x = o1 + a (u x n1) lies in this plane (u x n1 is in
// it); n2 . x = n2 . o2 gives a = n2 . (o2 - o1) / |u|^2, since n2 . (u x n1) = u . (n1 x n2).
int YaxMathPlane::Intersect(const YaxMathPlane& iOther, YaxMathLine& oLine, double iAngularTolerance,
                            double iLengthTolerance) const {
  const YaxMathVector n1 = GetNormal();
  const YaxMathVector n2 = iOther.GetNormal();
  const YaxMathVector along = n1 ^ n2;
  if (along.Norm() <= AngularOrDefault(iAngularTolerance))
    return DistanceTo(iOther.GetOrigin()) <= LengthOrDefault(iLengthTolerance) ? kSame : kNone;
  const double a = (n2 * (iOther.GetOrigin() - _origin)) / along.SquareNorm();
  oLine = YaxMathLine(_origin + a * (along ^ n1), along);
  return kOne;
}

int YaxMathPlane::Intersect(const YaxMathLine& iLine, YaxMathPoint& oPoint, double& oParameter,
                            double iAngularTolerance) const {
  const double slope = GetNormal() * iLine.GetDirection();
  const double height = GetSignedDistance(iLine.GetOrigin());
  if (std::fabs(slope) <= AngularOrDefault(iAngularTolerance))
    return std::fabs(height) <= LengthOrDefault(-1.0) ? kSame : kNone;
  oParameter = -height / slope;
  oPoint = iLine.GetPoint(oParameter);
  return kOne;
}
