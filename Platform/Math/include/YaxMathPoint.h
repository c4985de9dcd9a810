// A point of 3D space (the origin by default) and its arithmetic with vectors.
#pragma once

#include <iosfwd>

#include "YaxMathVector.h"

class YaxMathPoint {
 public:
  constexpr YaxMathPoint() = default;
  constexpr YaxMathPoint(double iX, double iY, double iZ) : _x(iX), _y(iY), _z(iZ) {}
  explicit YaxMathPoint(const double iCoord[3]) : _x(iCoord[0]), _y(iCoord[1]), _z(iCoord[2]) {}

  constexpr double GetX() const { return _x; }
  constexpr double GetY() const { return _y; }
  constexpr double GetZ() const { return _z; }
  void GetCoord(double& oX, double& oY, double& oZ) const;
  void GetCoord(double oCoord[3]) const;
  void SetCoord(double iX, double iY, double iZ);
  void SetCoord(const double iCoord[3]);
  // 0-based coordinate access: 0 is x, 1 is y, anything else z.
  double operator[](int iIndex) const;

  double DistanceTo(const YaxMathPoint& iOther) const;
  double SquareDistanceTo(const YaxMathPoint& iOther) const;
  // The vector from the origin to this point.
  YaxMathVector AsVector() const { return {_x, _y, _z}; }

  YaxMathPoint& operator+=(const YaxMathVector& iVector);
  YaxMathPoint& operator-=(const YaxMathVector& iVector);

  friend bool operator==(const YaxMathPoint&, const YaxMathPoint&) = default;

 private:
  double _x = 0.0;
  double _y = 0.0;
  double _z = 0.0;
};

// The origin of the world frame.
inline constexpr YaxMathPoint YaxMathO{};

YaxMathPoint operator+(const YaxMathPoint& iPoint, const YaxMathVector& iVector);
YaxMathPoint operator-(const YaxMathPoint& iPoint, const YaxMathVector& iVector);
// The vector from iFrom to iTo.
YaxMathVector operator-(const YaxMathPoint& iTo, const YaxMathPoint& iFrom);

std::ostream& operator<<(std::ostream& oStream, const YaxMathPoint& iPoint);
