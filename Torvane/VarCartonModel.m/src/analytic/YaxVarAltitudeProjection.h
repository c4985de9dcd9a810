// The altitudes of the bends of analytic cycles must satisfy linear closure conditions M h = 0 and
// stay in a box of intervals. The nearest such altitudes to the theoretical ones are found by the
// Boyle-Dykstra alternating projection between the null space of M and the box.
//
//   YaxVarAltitudeProjection projection(linearTolerance);
//   const int status = projection.ProjectAltitudesOntoBoxes(M, X0, bounds, X);   // 0 converged, 2 not
//
// Columns are n x 1 matrices; bounds hold the lower bound of altitude j in row 2j and its upper
// bound in row 2j + 1. Traces go to the platform's general output.
#pragma once

#include <vector>

#include "YaxMathMxNMatrix.h"

class YaxVarAltitudeProjection {
 public:
  // Squared residuals above the square of iLinearTolerance count as a failure.
  explicit YaxVarAltitudeProjection(double iLinearTolerance);

  static constexpr int kConverged = 0;
  static constexpr int kNotAColumn = 1;
  static constexpr int kFailed = 2;

  // X always receives the last iterate.
  int ProjectAltitudesOntoBoxes(const YaxMathMxNMatrix& iM, const YaxMathMxNMatrix& iX0,
                                const YaxMathMxNMatrix& iBounds, YaxMathMxNMatrix& oX) const;

 private:
  double _linearTolerance;
};

// z = the orthogonal projection of the column y onto the null space of B, through the normal
// equations (B B^T) l = B y, z = y - B^T l. Answers 0, kNotAColumn, or kFailed when B B^T is singular
// (z is then y).
int ProjectOntoNullSpace(const YaxMathMxNMatrix& iB, const YaxMathMxNMatrix& iY, YaxMathMxNMatrix& oZ);

// Gaussian elimination of A in place with complete pivoting; answers the rank, pivots below 1e-4
// counting as zero. The permutations say which original row and column stand at each place.
int SelectIndependentRows(YaxMathMxNMatrix& ioA, std::vector<int>& oRowPermutation,
                          std::vector<int>& oColumnPermutation);
