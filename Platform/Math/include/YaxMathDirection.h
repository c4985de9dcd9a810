// A unit vector: normalised when made, with the zero vector read as (1, 0, 0). It is a vector, so
// it goes wherever one is taken; the inherited setters do not normalise again.
#pragma once

#include "YaxMathVector.h"

class YaxMathDirection : public YaxMathVector {
 public:
  YaxMathDirection() : YaxMathVector(1.0, 0.0, 0.0) {}
  YaxMathDirection(double iX, double iY, double iZ);
  YaxMathDirection(const YaxMathVector& iVector);
};
