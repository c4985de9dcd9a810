// An axis-aligned box: empty, or the product of three closed intervals. Side lengths and centre exist
// only for a box that is not empty; their queries answer false and leave outputs untouched otherwise.
#pragma once

#include <iosfwd>

#include "YaxMathPoint.h"

class YaxMathBox {
 public:
  // An empty box.
  YaxMathBox() = default;
  // The box spanned by two corners, in any order.
  YaxMathBox(const YaxMathPoint& iCorner1, const YaxMathPoint& iCorner2);

  bool IsEmpty() const { return _empty; }
  void SetToEmpty() { *this = YaxMathBox(); }
  // Grows the box to hold the point or the other box.
  void Add(const YaxMathPoint& iPoint);
  void Add(const YaxMathBox& iOther);
  // Widens every side by iMargin on both ends; an empty box stays empty.
  void Enlarge(double iMargin);

  bool GetLow(YaxMathPoint& oLow) const;
  bool GetHigh(YaxMathPoint& oHigh) const;
  bool GetLengths(double& oDx, double& oDy, double& oDz) const;
  bool GetCenter(YaxMathPoint& oCenter) const;
  bool Contains(const YaxMathPoint& iPoint, double iTolerance = 0.0) const;
  bool Intersects(const YaxMathBox& iOther, double iTolerance = 0.0) const;

  friend bool operator==(const YaxMathBox&, const YaxMathBox&) = default;

 private:
  bool _empty = true;
  YaxMathPoint _low;
  YaxMathPoint _high;
};

std::ostream& operator<<(std::ostream& oStream, const YaxMathBox& iBox);
