/*
 * Implements 3D vector arithmetic and the constructors of a direction, which is a vector
 * normalized when built. The compound assignments do the component work, and the binary sums,
 * differences, scalings and quotients run them on a copy. GetNormalized, AngleTo and both
 * direction constructors rely on Normalize, so they share its fallback for vectors without a
 * usable length.
 */
#include "YaxMathVector.h"

#include <cmath>

#include "YaxMathDirection.h"

namespace {

// The stand-in for the direction of a zero (or unusable) vector.
constexpr YaxMathVector kDefaultDirection{1.0, 0.0, 0.0};

}  // namespace

// hypot neither overflows nor underflows in the squares, so tiny and huge vectors keep a direction.
double YaxMathVector::Norm() const { return std::hypot(_x, _y, _z); }

// Unlike Norm, this squares directly: a component of 1e200 gives infinity and a lone 1e-200 gives
// 0.
double YaxMathVector::SquareNorm() const { return _x * _x + _y * _y + _z * _z; }

double YaxMathVector::Dot(const YaxMathVector& iOther) const {
  return _x * iOther._x + _y * iOther._y + _z * iOther._z;
}

// X cross Y gives Z; swapping the operands flips the sign.
YaxMathVector YaxMathVector::Cross(const YaxMathVector& iOther) const {
  return {_y * iOther._z - _z * iOther._y, _z * iOther._x - _x * iOther._z, _x * iOther._y - _y * iOther._x};
}

// Answers the length from before the scaling: (3, 0, 4) becomes (0.6, 0, 0.8) and 5 is returned. A
// result of 0, infinity or NaN tells the caller that the default direction was substituted.
double YaxMathVector::Normalize() {
  const double norm = Norm();
  if (!(norm > 0.0) || !std::isfinite(norm)) {
    *this = kDefaultDirection;
    return norm;
  }
  _x /= norm;
  _y /= norm;
  _z /= norm;
  return norm;
}

YaxMathVector YaxMathVector::GetNormalized() const {
  YaxMathVector unit = *this;
  unit.Normalize();
  return unit;
}

// a = atan2(|u x v|, u . v) on unit vectors: acos loses half the digits near 0 and pi.
double YaxMathVector::AngleTo(const YaxMathVector& iOther) const {
  // Unit copies keep the products in range for huge vectors. A zero vector counts as the default
  // direction, so its angle to (0, 1, 0) is pi/2.
  const YaxMathVector u = GetNormalized();
  const YaxMathVector v = iOther.GetNormalized();
  return std::atan2(u.Cross(v).Norm(), u.Dot(v));
}

double YaxMathVector::GetAngleTo(const YaxMathVector& iOther) const { return AngleTo(iOther); }

YaxMathVector& YaxMathVector::operator+=(const YaxMathVector& iOther) {
  _x += iOther._x;
  _y += iOther._y;
  _z += iOther._z;
  return *this;
}

YaxMathVector& YaxMathVector::operator-=(const YaxMathVector& iOther) {
  _x -= iOther._x;
  _y -= iOther._y;
  _z -= iOther._z;
  return *this;
}

YaxMathVector& YaxMathVector::operator*=(double iFactor) {
  _x *= iFactor;
  _y *= iFactor;
  _z *= iFactor;
  return *this;
}

YaxMathVector& YaxMathVector::operator/=(double iDivisor) {
  // Dividing by zero leaves the vector unchanged, and operator/ inherits this.
  if (iDivisor == 0.0) return *this;
  _x /= iDivisor;
  _y /= iDivisor;
  _z /= iDivisor;
  return *this;
}

YaxMathVector operator+(const YaxMathVector& iLeft, const YaxMathVector& iRight) {
  YaxMathVector sum = iLeft;
  return sum += iRight;
}

YaxMathVector operator-(const YaxMathVector& iLeft, const YaxMathVector& iRight) {
  YaxMathVector difference = iLeft;
  return difference -= iRight;
}

YaxMathVector operator-(const YaxMathVector& iVector) {
  return {-iVector.GetX(), -iVector.GetY(), -iVector.GetZ()};
}

YaxMathVector operator*(double iFactor, const YaxMathVector& iVector) {
  YaxMathVector scaled = iVector;
  return scaled *= iFactor;
}

YaxMathVector operator*(const YaxMathVector& iVector, double iFactor) { return iFactor * iVector; }

YaxMathVector operator/(const YaxMathVector& iVector, double iDivisor) {
  YaxMathVector scaled = iVector;
  return scaled /= iDivisor;
}

double operator*(const YaxMathVector& iLeft, const YaxMathVector& iRight) { return iLeft.Dot(iRight); }

// In C++ ^ binds looser than + and ==, so a ^ b + c means a ^ (b + c); parenthesize the product.
YaxMathVector operator^(const YaxMathVector& iLeft, const YaxMathVector& iRight) {
  return iLeft.Cross(iRight);
}

// The length is dropped here, so a direction built from zeros looks like a genuine (1, 0, 0).
YaxMathDirection::YaxMathDirection(double iX, double iY, double iZ) : YaxMathVector(iX, iY, iZ) {
  Normalize();
}

YaxMathDirection::YaxMathDirection(const YaxMathVector& iVector) : YaxMathVector(iVector) { Normalize(); }
