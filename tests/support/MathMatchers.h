// Matchers for math values: points and vectors within a distance, transformations within a bound on
// every coefficient.
#pragma once

#include <gmock/gmock.h>

#include <cmath>

#include "YaxMathPoint.h"
#include "YaxMathTransformation.h"
#include "YaxMathVector.h"

MATCHER_P2(IsNearPoint, expected, tolerance, "") {
  const double distance = arg.DistanceTo(expected);
  *result_listener << "at distance " << distance;
  return distance <= tolerance;
}

MATCHER_P2(IsNearVector, expected, tolerance, "") {
  const double distance = (arg - expected).Norm();
  *result_listener << "at distance " << distance;
  return distance <= tolerance;
}

// Every coefficient (matrix and translation) within tolerance.
MATCHER_P2(IsNearTransformation, expected, tolerance, "") {
  double a[12];
  double b[12];
  arg.GetCoefficients(a, 12);
  expected.GetCoefficients(b, 12);
  double worst = 0.0;
  for (int i = 0; i < 12; ++i) worst = std::fmax(worst, std::fabs(a[i] - b[i]));
  *result_listener << "largest coefficient difference " << worst;
  return worst <= tolerance;
}

// Two directions along one line, either way round.
MATCHER_P2(IsParallelTo, expected, tolerance, "") {
  const double sine = (arg.GetNormalized() ^ expected.GetNormalized()).Norm();
  *result_listener << "sine " << sine;
  return sine <= tolerance;
}
