/*
 * Provides the arithmetic between points and vectors, and builds axis systems and axis-aligned
 * boxes on it. A box is either empty or keeps its low corner at or below its high corner on each
 * axis, and grows by coordinatewise minimum and maximum. The corner, length and centre queries
 * return false for an empty box and leave their outputs untouched, so callers must test the result
 * first.
 */
#include "YaxMathPoint.h"

#include <algorithm>

#include "YaxMathAxis.h"
#include "YaxMathBox.h"

double YaxMathPoint::DistanceTo(const YaxMathPoint& iOther) const { return (iOther - *this).Norm(); }

double YaxMathPoint::SquareDistanceTo(const YaxMathPoint& iOther) const {
  return (iOther - *this).SquareNorm();
}

YaxMathPoint& YaxMathPoint::operator+=(const YaxMathVector& iVector) {
  _x += iVector.GetX();
  _y += iVector.GetY();
  _z += iVector.GetZ();
  return *this;
}

YaxMathPoint& YaxMathPoint::operator-=(const YaxMathVector& iVector) {
  _x -= iVector.GetX();
  _y -= iVector.GetY();
  _z -= iVector.GetZ();
  return *this;
}

YaxMathPoint operator+(const YaxMathPoint& iPoint, const YaxMathVector& iVector) {
  YaxMathPoint moved = iPoint;
  return moved += iVector;
}

YaxMathPoint operator-(const YaxMathPoint& iPoint, const YaxMathVector& iVector) {
  YaxMathPoint moved = iPoint;
  return moved -= iVector;
}

// The vector leads from the second operand to the first: (5, 5, 5) - (1, 2, 3) = (4, 3, 2).
YaxMathVector operator-(const YaxMathPoint& iTo, const YaxMathPoint& iFrom) {
  return {iTo.GetX() - iFrom.GetX(), iTo.GetY() - iFrom.GetY(), iTo.GetZ() - iFrom.GetZ()};
}

YaxMathAxis::YaxMathAxis(const YaxMathPoint& iOrigin, const YaxMathVector& iFirst,
                         const YaxMathVector& iSecond, const YaxMathVector& iThird)
    : _origin(iOrigin), _first(iFirst), _second(iSecond), _third(iThird) {}

void YaxMathAxis::GetDirections(YaxMathVector& oFirst, YaxMathVector& oSecond, YaxMathVector& oThird) const {
  oFirst = _first;
  oSecond = _second;
  oThird = _third;
}

void YaxMathAxis::SetDirections(const YaxMathVector& iFirst, const YaxMathVector& iSecond,
                                const YaxMathVector& iThird) {
  _first = iFirst;
  _second = iSecond;
  _third = iThird;
}

namespace {

// Works coordinate by coordinate, so the result may be neither argument: (1, 5, 0) and (3, 2, 4)
// give (1, 2, 0).
YaxMathPoint Lowest(const YaxMathPoint& a, const YaxMathPoint& b) {
  return {std::min(a.GetX(), b.GetX()), std::min(a.GetY(), b.GetY()), std::min(a.GetZ(), b.GetZ())};
}

YaxMathPoint Highest(const YaxMathPoint& a, const YaxMathPoint& b) {
  return {std::max(a.GetX(), b.GetX()), std::max(a.GetY(), b.GetY()), std::max(a.GetZ(), b.GetZ())};
}

}  // namespace

// The corners may be any two opposite ones in any order; sorting each coordinate establishes low
// <= high.
YaxMathBox::YaxMathBox(const YaxMathPoint& iCorner1, const YaxMathPoint& iCorner2)
    : _empty(false), _low(Lowest(iCorner1, iCorner2)), _high(Highest(iCorner1, iCorner2)) {}

void YaxMathBox::Add(const YaxMathPoint& iPoint) {
  // The corners of an empty box carry no meaning, so the first point replaces them; merging would
  // stretch the box to whatever they hold.
  if (_empty) {
    *this = YaxMathBox(iPoint, iPoint);
    return;
  }
  _low = Lowest(_low, iPoint);
  _high = Highest(_high, iPoint);
}

void YaxMathBox::Add(const YaxMathBox& iOther) {
  if (iOther._empty) return;
  // Two opposite corners are enough because the sides follow the axes. If this box is empty, the
  // first call makes it a single point and the second stretches it to the full size.
  Add(iOther._low);
  Add(iOther._high);
}

void YaxMathBox::Enlarge(double iMargin) {
  if (_empty) return;
  // The margin applies on both sides, so a side of length 2 enlarged by 0.5 becomes 3.
  const YaxMathVector margin{iMargin, iMargin, iMargin};
  *this = YaxMathBox(_low - margin, _high + margin);
}

bool YaxMathBox::GetLow(YaxMathPoint& oLow) const {
  if (_empty) return false;
  oLow = _low;
  return true;
}

bool YaxMathBox::GetHigh(YaxMathPoint& oHigh) const {
  if (_empty) return false;
  oHigh = _high;
  return true;
}

bool YaxMathBox::GetLengths(double& oDx, double& oDy, double& oDz) const {
  if (_empty) return false;
  const YaxMathVector sides = _high - _low;
  sides.GetCoord(oDx, oDy, oDz);
  return true;
}

bool YaxMathBox::GetCenter(YaxMathPoint& oCenter) const {
  if (_empty) return false;
  // Half the diagonal is added to the low corner because points combine with vectors here, not
  // with other points.
  oCenter = _low + 0.5 * (_high - _low);
  return true;
}

bool YaxMathBox::Contains(const YaxMathPoint& iPoint, double iTolerance) const {
  if (_empty) return false;
  // Points on a face count as inside even at tolerance 0. A side from 0 to 1 with tolerance 0.1
  // accepts 1.05.
  for (int i = 0; i < 3; ++i)
    if (iPoint[i] < _low[i] - iTolerance || iPoint[i] > _high[i] + iTolerance) return false;
  return true;
}

bool YaxMathBox::Intersects(const YaxMathBox& iOther, double iTolerance) const {
  if (_empty || iOther._empty) return false;
  // Axis-aligned boxes are disjoint exactly when some axis separates them, so one gap wider than
  // the tolerance settles it. Boxes that merely touch do intersect.
  for (int i = 0; i < 3; ++i)
    if (iOther._high[i] < _low[i] - iTolerance || iOther._low[i] > _high[i] + iTolerance) return false;
  return true;
}
