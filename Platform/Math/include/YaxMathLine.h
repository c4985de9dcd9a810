// An infinite straight line: an origin and a unit direction, parametrised by arc length
// (P(t) = origin + t * direction, so GetScale() is 1). Through the origin along (1, 0, 0) by default,
// so a line that a failed getter left untouched is still usable.
//
// "Parallel" and "the same line" are judged by the default tolerance object (its angular tolerance
// for sines, its resolution for distances) unless a tolerance is passed.
#pragma once

#include <iosfwd>

#include "YaxMathDirection.h"
#include "YaxMathPoint.h"
#include "YaxTypes.h"

class YaxMathLine {
 public:
  // How DistanceTo(line) found the two lines.
  enum Case : int { kSameLine = 0, kNotParallel = 1, kParallel = 2 };
  // What Intersect(line) found.
  enum Meeting : int { kNoPoint = 0, kOnePoint = 1, kSame = 2 };

  YaxMathLine() = default;
  // A zero direction keeps the default (1, 0, 0).
  YaxMathLine(const YaxMathPoint& iOrigin, const YaxMathVector& iDirection);
  // From iFirst towards iSecond; two equal points give the direction (1, 0, 0).
  YaxMathLine(const YaxMathPoint& iFirst, const YaxMathPoint& iSecond);

  // Fails (E_FAIL, line unchanged) for a zero direction.
  HRESULT Set(const YaxMathPoint& iOrigin, const YaxMathVector& iDirection);
  void SetOrigin(const YaxMathPoint& iOrigin) { _origin = iOrigin; }

  const YaxMathPoint& GetOrigin() const { return _origin; }
  void GetOrigin(YaxMathPoint& oOrigin) const { oOrigin = _origin; }
  const YaxMathDirection& GetDirection() const { return _direction; }
  void GetDirection(YaxMathVector& oDirection) const { oDirection = _direction; }
  // Length for each unit of parameter.
  double GetScale() const { return 1.0; }

  YaxMathPoint GetPoint(double iParameter) const;
  // Parameter of the orthogonal projection of the point.
  double GetParameter(const YaxMathPoint& iPoint) const;
  YaxMathPoint Project(const YaxMathPoint& iPoint) const;
  double DistanceTo(const YaxMathPoint& iPoint) const;

  // Meeting point of two lines within a parameter range on each ([iMin1, iMax1] on this line,
  // [iMin2, iMax2] on the other): kOnePoint when they pass within iTolerance of each other (skew
  // lines that close do meet) at parameters inside both ranges, kSame when they are the same line
  // (the parameters then give a common point, the projection of the other origin), kNoPoint
  // otherwise. Parameters are written only for kOnePoint and kSame.
  int Intersect(const YaxMathLine& iOther, double iMin1, double iMax1, double iMin2, double iMax2,
                double iTolerance, double& oParameter1, double& oParameter2) const;

  // Distance between two lines and their closest points. oCase is kSameLine, kNotParallel (crossing
  // lines too) or kParallel (distinct); for parallel lines the points are this origin and its
  // projection on the other line. iAngularTolerance < 0 takes the default tolerance object's.
  double DistanceTo(const YaxMathLine& iOther, YaxMathPoint& oOnThis, YaxMathPoint& oOnOther, int& oCase,
                    double iAngularTolerance = -1.0, double iLengthTolerance = -1.0) const;

  friend bool operator==(const YaxMathLine&, const YaxMathLine&) = default;

 private:
  YaxMathPoint _origin;
  YaxMathDirection _direction;
};

std::ostream& operator<<(std::ostream& oStream, const YaxMathLine& iLine);
