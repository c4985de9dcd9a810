// An oriented plane: an origin and two orthonormal directions d1, d2, with normal n = d1 x d2.
// The world's first two axes by default. Signed quantities (equation, distance, the sign of angles
// measured about n) all follow n = d1 x d2.
//
// "Parallel" and "the same plane" are judged by the default tolerance object (angular tolerance for
// sines, resolution for distances) unless a tolerance is passed.
#pragma once

#include <iosfwd>

#include "YaxMathDirection.h"
#include "YaxMathLine.h"
#include "YaxMathPoint.h"
#include "YaxTypes.h"

class YaxMathPlane {
 public:
  // What the intersections found.
  enum Meeting : int { kNone = 0, kOne = 1, kSame = 2 };

  YaxMathPlane() = default;
  // From an origin and a normal; d1 and d2 are a fixed function of the normal. A zero normal gives
  // the normal (1, 0, 0).
  YaxMathPlane(const YaxMathPoint& iOrigin, const YaxMathVector& iNormal);
  // From an origin and two spanning vectors: d1 keeps the first one's direction and d2 is the
  // second made orthogonal to it. Degenerate vectors keep the default directions.
  YaxMathPlane(const YaxMathPoint& iOrigin, const YaxMathVector& iFirst, const YaxMathVector& iSecond);

  // As the constructor, but fails (E_FAIL, plane unchanged) when the vectors are zero or parallel.
  // Orthonormal vectors are kept bit for bit.
  HRESULT Set(const YaxMathPoint& iOrigin, const YaxMathVector& iFirst, const YaxMathVector& iSecond);
  // Fails (E_FAIL, plane unchanged) for a zero normal.
  HRESULT SetWithNormal(const YaxMathPoint& iOrigin, const YaxMathVector& iNormal);
  void SetOrigin(const YaxMathPoint& iOrigin) { _origin = iOrigin; }

  const YaxMathPoint& GetOrigin() const { return _origin; }
  void GetOrigin(YaxMathPoint& oOrigin) const { oOrigin = _origin; }
  void GetDirections(YaxMathVector& oFirst, YaxMathVector& oSecond) const;
  const YaxMathDirection& GetFirstDirection() const { return _first; }
  const YaxMathDirection& GetSecondDirection() const { return _second; }
  YaxMathVector GetNormal() const;
  void GetNormal(YaxMathVector& oNormal) const { oNormal = GetNormal(); }
  // a x + b y + c z + d = 0 with (a, b, c) the unit normal, positive on the normal's side.
  void GetEquation(double& oA, double& oB, double& oC, double& oD) const;

  double GetSignedDistance(const YaxMathPoint& iPoint) const;
  double DistanceTo(const YaxMathPoint& iPoint) const;
  YaxMathPoint Project(const YaxMathPoint& iPoint) const;
  void Project(const YaxMathPoint& iPoint, double& oU, double& oV) const;
  YaxMathPoint GetPoint(double iU, double iV) const;

  // Intersection line of two planes: kOne, kSame or kNone (parallel). The line always runs along
  // n1 x n2 (this normal, then the other); with kNone or kSame oLine is left as it was.
  int Intersect(const YaxMathPlane& iOther, YaxMathLine& oLine, double iAngularTolerance = -1.0,
                double iLengthTolerance = -1.0) const;
  // Meeting point of a line: kOne (point and its line parameter written), kSame (the line lies in
  // the plane) or kNone. The line is parallel when |n . d| <= iAngularTolerance; < 0 takes the
  // default tolerance object's.
  int Intersect(const YaxMathLine& iLine, YaxMathPoint& oPoint, double& oParameter,
                double iAngularTolerance = -1.0) const;

  friend bool operator==(const YaxMathPlane&, const YaxMathPlane&) = default;

 private:
  YaxMathPoint _origin;
  YaxMathDirection _first{1.0, 0.0, 0.0};
  YaxMathDirection _second{0.0, 1.0, 0.0};
};

std::ostream& operator<<(std::ostream& oStream, const YaxMathPlane& iPlane);
