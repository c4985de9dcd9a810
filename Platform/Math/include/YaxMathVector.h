// A free vector of 3D space: a value with coordinates, norms, products and angles.
//
// Degenerate input never raises and never yields NaN: where a direction is needed and the vector is
// zero, (1, 0, 0) stands in for it (Normalize, AngleTo, GetAngleTo, YaxMathDirection).
#pragma once

#include <iosfwd>

#include "YaxMathCoordinates.h"

class YaxMathVector : public YaxMathCoordinates {
 public:
  constexpr YaxMathVector() = default;
  constexpr YaxMathVector(double iX, double iY, double iZ) : YaxMathCoordinates(iX, iY, iZ) {}
  explicit YaxMathVector(const double iCoord[3]) : YaxMathCoordinates(iCoord) {}

  double Norm() const;
  double SquareNorm() const;
  double Dot(const YaxMathVector& iOther) const;
  YaxMathVector Cross(const YaxMathVector& iOther) const;
  // Makes the vector a unit vector in place and answers the norm it had; the zero vector (and one
  // too small to divide by) becomes (1, 0, 0).
  double Normalize();
  // The vector divided by its norm, by the same rule.
  YaxMathVector GetNormalized() const;

  // Unsigned angle to the other vector, in [0, pi], from atan2(|u x v|, u . v), so it stays accurate
  // near 0 and pi. The two names give the same value.
  double AngleTo(const YaxMathVector& iOther) const;
  double GetAngleTo(const YaxMathVector& iOther) const;

  bool IsNull() const { return _x == 0.0 && _y == 0.0 && _z == 0.0; }

  YaxMathVector& operator+=(const YaxMathVector& iOther);
  YaxMathVector& operator-=(const YaxMathVector& iOther);
  YaxMathVector& operator*=(double iFactor);
  // Division by zero leaves the vector as it was.
  YaxMathVector& operator/=(double iDivisor);

  friend constexpr bool operator==(const YaxMathVector& iLeft, const YaxMathVector& iRight) {
    return iLeft.HasSameCoordinates(iRight);
  }
};

YaxMathVector operator+(const YaxMathVector& iLeft, const YaxMathVector& iRight);
YaxMathVector operator-(const YaxMathVector& iLeft, const YaxMathVector& iRight);
YaxMathVector operator-(const YaxMathVector& iVector);
YaxMathVector operator*(double iFactor, const YaxMathVector& iVector);
YaxMathVector operator*(const YaxMathVector& iVector, double iFactor);
YaxMathVector operator/(const YaxMathVector& iVector, double iDivisor);
// Dot product.
double operator*(const YaxMathVector& iLeft, const YaxMathVector& iRight);
// Cross product.
YaxMathVector operator^(const YaxMathVector& iLeft, const YaxMathVector& iRight);

std::ostream& operator<<(std::ostream& oStream, const YaxMathVector& iVector);
