// A frame: an origin and three directions, kept exactly as given (neither normalised nor made
// orthogonal). The world frame by default.
#pragma once

#include <iosfwd>

#include "YaxMathPoint.h"
#include "YaxMathVector.h"

class YaxMathAxis {
 public:
  YaxMathAxis() = default;
  YaxMathAxis(const YaxMathPoint& iOrigin, const YaxMathVector& iFirst, const YaxMathVector& iSecond,
              const YaxMathVector& iThird);

  // The reference follows later calls to SetOrigin and lives as long as the axis; the overload
  // below copies instead.
  const YaxMathPoint& GetOrigin() const { return _origin; }
  void GetOrigin(YaxMathPoint& oOrigin) const { oOrigin = _origin; }
  void SetOrigin(const YaxMathPoint& iOrigin) { _origin = iOrigin; }

  const YaxMathVector& GetFirstDirection() const { return _first; }
  const YaxMathVector& GetSecondDirection() const { return _second; }
  const YaxMathVector& GetThirdDirection() const { return _third; }
  void GetDirections(YaxMathVector& oFirst, YaxMathVector& oSecond, YaxMathVector& oThird) const;
  void SetDirections(const YaxMathVector& iFirst, const YaxMathVector& iSecond, const YaxMathVector& iThird);

  // Compares member by member, so frames whose directions are parallel but of different lengths,
  // such as (1, 0, 0) and (2, 0, 0), are not equal.
  friend bool operator==(const YaxMathAxis&, const YaxMathAxis&) = default;

 private:
  YaxMathPoint _origin;
  // These initialisers serve the default constructor. They form a right-handed unit frame: the
  // cross product of the first two is the third.
  YaxMathVector _first{1.0, 0.0, 0.0};
  YaxMathVector _second{0.0, 1.0, 0.0};
  YaxMathVector _third{0.0, 0.0, 1.0};
};

std::ostream& operator<<(std::ostream& oStream, const YaxMathAxis& iAxis);
