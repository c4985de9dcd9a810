// A point of 3D space (the origin by default) and its arithmetic with vectors.
#pragma once

#include <iosfwd>

#include "YaxMathCoordinates.h"
#include "YaxMathVector.h"

class YaxMathPoint : public YaxMathCoordinates {
 public:
  constexpr YaxMathPoint() = default;
  constexpr YaxMathPoint(double iX, double iY, double iZ) : YaxMathCoordinates(iX, iY, iZ) {}
  explicit YaxMathPoint(const double iCoord[3]) : YaxMathCoordinates(iCoord) {}

  double DistanceTo(const YaxMathPoint& iOther) const;
  double SquareDistanceTo(const YaxMathPoint& iOther) const;
  // The vector from the origin to this point.
  YaxMathVector AsVector() const { return {_x, _y, _z}; }

  YaxMathPoint& operator+=(const YaxMathVector& iVector);
  YaxMathPoint& operator-=(const YaxMathVector& iVector);

  friend constexpr bool operator==(const YaxMathPoint& iLeft, const YaxMathPoint& iRight) {
    return iLeft.HasSameCoordinates(iRight);
  }
};

// The origin of the world frame.
inline constexpr YaxMathPoint YaxMathO{};

YaxMathPoint operator+(const YaxMathPoint& iPoint, const YaxMathVector& iVector);
YaxMathPoint operator-(const YaxMathPoint& iPoint, const YaxMathVector& iVector);
// The vector from iFrom to iTo.
YaxMathVector operator-(const YaxMathPoint& iTo, const YaxMathPoint& iFrom);

std::ostream& operator<<(std::ostream& oStream, const YaxMathPoint& iPoint);
