/*
 * Finds the altitudes nearest to a starting column that satisfy the homogeneous conditions M x = 0
 * while each stays within its own bounds. The conditions are first thinned to independent rows by
 * pivoted elimination, because the projector onto their null space needs an invertible B B^T. The
 * solver then alternates between that projector and a clamp into the bounds until the iterates
 * settle. A final residual, measured on the complete M, decides whether the answer counts as
 * converged.
 */
#include "analytic/YaxVarAltitudeProjection.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

#include "YaxNoxOutput.h"

namespace {

// Rows whose coefficients are all this small state no condition; pivots this small end the rank.
constexpr double kNegligibleCoefficient = 1e-4;
constexpr double kConvergence = 1e-12;  // squared step between two iterates
// Bounds the alternation, which can approach its limit very slowly; running out of iterations
// leaves the status at failed.
constexpr int kMaxIterations = 10000;

// Writes the diagonal alone, so it relies on a newly sized matrix starting at zero, as the
// corrections p and q do later.
YaxMathMxNMatrix Identity(int n) {
  YaxMathMxNMatrix identity(n, n);
  for (int k = 0; k < n; ++k) identity.SetCoef(k, k, 1.0);
  return identity;
}

// I - B^T (B B^T)^-1 B, factored once for every projection onto the null space of B; none when B B^T
// is singular.
std::optional<YaxMathMxNMatrix> NullSpaceProjector(const YaxMathMxNMatrix& iB) {
  const YaxMathMxNMatrix transposed = iB.Transpose();
  YaxMathMxNMatrix multipliers;
  // Solves (B B^T) X = B for all columns at once, which avoids forming the inverse.
  if ((iB * transposed).Solve(iB, multipliers) != YaxMathDiagnostic_OK) return std::nullopt;
  return Identity(iB.GetNumberOfColumns()) - transposed * multipliers;
}

double LargestMagnitudeInRow(const YaxMathMxNMatrix& iMatrix, int iRow) {
  double largest = 0.0;
  for (int j = 0; j < iMatrix.GetNumberOfColumns(); ++j)
    largest = std::max(largest, std::fabs(iMatrix.GetCoef(iRow, j)));
  return largest;
}

YaxMathMxNMatrix SelectRows(const YaxMathMxNMatrix& iMatrix, const std::vector<int>& iRows) {
  YaxMathMxNMatrix selected(static_cast<int>(iRows.size()), iMatrix.GetNumberOfColumns());
  for (int r = 0; r < static_cast<int>(iRows.size()); ++r)
    for (int j = 0; j < iMatrix.GetNumberOfColumns(); ++j)
      selected.SetCoef(r, j, iMatrix.GetCoef(iRows[r], j));
  return selected;
}

// Bounds are one column of pairs: row 2j holds the lower bound of altitude j and row 2j + 1 the
// upper. The upper bound is tested first, so it wins for a value above both if a pair is crossed.
YaxMathMxNMatrix ClampIntoBoxes(const YaxMathMxNMatrix& iX, const YaxMathMxNMatrix& iBounds) {
  YaxMathMxNMatrix clamped = iX;
  for (int j = 0; j < iX.GetNumberOfRows(); ++j) {
    const double x = iX.GetCoef(j, 0);
    const double lower = iBounds.GetCoef(2 * j, 0);
    const double upper = iBounds.GetCoef(2 * j + 1, 0);
    clamped.SetCoef(j, 0, x > upper ? upper : (x < lower ? lower : x));
  }
  return clamped;
}

void SwapRows(YaxMathMxNMatrix& ioA, int i, int k) {
  for (int j = 0; j < ioA.GetNumberOfColumns(); ++j) {
    const double value = ioA.GetCoef(i, j);
    ioA.SetCoef(i, j, ioA.GetCoef(k, j));
    ioA.SetCoef(k, j, value);
  }
}

void SwapColumns(YaxMathMxNMatrix& ioA, int i, int k) {
  for (int r = 0; r < ioA.GetNumberOfRows(); ++r) {
    const double value = ioA.GetCoef(r, i);
    ioA.SetCoef(r, i, ioA.GetCoef(r, k));
    ioA.SetCoef(r, k, value);
  }
}

}  // namespace

YaxVarAltitudeProjection::YaxVarAltitudeProjection(double iLinearTolerance)
    : _linearTolerance(iLinearTolerance) {}

// Dykstra's corrections p and q make the alternation converge to the nearest point of the
// intersection, not merely to some point of it.
int YaxVarAltitudeProjection::ProjectAltitudesOntoBoxes(const YaxMathMxNMatrix& iM,
                                                        const YaxMathMxNMatrix& iX0,
                                                        const YaxMathMxNMatrix& iBounds,
                                                        YaxMathMxNMatrix& oX) const {
  std::vector<int> keptRows;
  for (int r = 0; r < iM.GetNumberOfRows(); ++r)
    if (LargestMagnitudeInRow(iM, r) > kNegligibleCoefficient) keptRows.push_back(r);
  const YaxMathMxNMatrix kept = SelectRows(iM, keptRows);
  // Elimination overwrites its argument, so it works on a copy and the untouched coefficients stay
  // available for B.
  YaxMathMxNMatrix reduced = kept;
  std::vector<int> rowOrder;
  std::vector<int> columnOrder;
  const int rank = keptRows.empty() ? 0 : SelectIndependentRows(reduced, rowOrder, columnOrder);
  // Without any condition the variables are independent, and clamping each one already gives the
  // nearest point.
  if (rank == 0) {
    oX = ClampIntoBoxes(iX0, iBounds);
    return kConverged;
  }
  // The row order indexes the kept rows, not those of iM. With rank 2 and order {2, 1, 0}, B takes
  // kept rows 2 and 1.
  const YaxMathMxNMatrix B =
      rank == iM.GetNumberOfRows()
          ? kept
          : SelectRows(kept, std::vector<int>(rowOrder.begin(), rowOrder.begin() + rank));

  YaxMathMxNMatrix x = iX0;
  YaxMathMxNMatrix p(iX0.GetNumberOfRows(), 1);
  YaxMathMxNMatrix q(iX0.GetNumberOfRows(), 1);
  int status = kFailed;
  const std::optional<YaxMathMxNMatrix> projector = NullSpaceProjector(B);
  if (!projector) YaxNoxOutput::GetOut() << " projection using uzawa failed \n";
  // For M = (1 -1), start (0, 2) and bounds [0, 2], the first pass gives y = (1, 1), p = (-1, 1)
  // and x = (1, 1). The second projects x + p = (0, 2) to the same point, so the step is zero and
  // the loop ends with i = 1.
  for (int i = 0; projector && i < kMaxIterations; ++i) {
    const YaxMathMxNMatrix y = *projector * (x + p);
    // Each correction keeps what its projection just removed and is added back before that same
    // projection next time. p must be updated while x still holds the previous iterate.
    p = x + p - y;
    const YaxMathMxNMatrix previous = x;
    x = ClampIntoBoxes(y + q, iBounds);
    q = y + q - x;
    if ((previous - x).SchurNorm() < kConvergence) {
      YaxNoxOutput::GetOut() << " ------------------\n Minimization pb : BOYLE - DYKSTRA converges in " << i
                             << " iterations\n";
      status = kConverged;
      break;
    }
  }
  if (status != kConverged)
    YaxNoxOutput::GetOut() << " ------------------\n Minimization pb : BOYLE - DYKSTRA diverges \n";

  // The last operation was the clamp, so a converged x respects the bounds exactly but the
  // conditions only approximately. The residual therefore uses all of iM, including the rows left
  // out of B. oX is written even when the status is failed.
  oX = x;
  const double residual = (iM * x).SchurNorm();
  YaxNoxOutput::GetOut() << " norme du residu au carré = " << residual << "\n";
  if (residual > _linearTolerance * _linearTolerance) status = kFailed;
  YaxNoxOutput::GetOut() << " distance au carré à la solution théorique = " << (x - iX0).SchurNorm() << "\n"
                         << " ------------------\n";
  return status;
}

int ProjectOntoNullSpace(const YaxMathMxNMatrix& iB, const YaxMathMxNMatrix& iY, YaxMathMxNMatrix& oZ) {
  if (iY.GetNumberOfRows() != iB.GetNumberOfColumns() || iY.GetNumberOfColumns() != 1)
    return YaxVarAltitudeProjection::kNotAColumn;
  const std::optional<YaxMathMxNMatrix> projector = NullSpaceProjector(iB);
  // When the projector cannot be built, oZ receives iY unchanged along with the failed status; a
  // size mismatch returns earlier and leaves oZ alone.
  oZ = projector ? *projector * iY : iY;
  return projector ? YaxVarAltitudeProjection::kConverged : YaxVarAltitudeProjection::kFailed;
}

// Pivoting stops at the smaller dimension: a wide or a tall matrix has no pivot beyond it.
int SelectIndependentRows(YaxMathMxNMatrix& ioA, std::vector<int>& oRowPermutation,
                          std::vector<int>& oColumnPermutation) {
  // Gaussian elimination with full pivoting: the first entries of the row permutation, as many as
  // the returned rank, name independent rows of the original matrix. ioA ends up reduced and
  // permuted. For rows (1 0), (2 0), (0 3) the pivots are 3 then 2, giving rank 2 and row order
  // {2, 1, 0}.
  const int rows = ioA.GetNumberOfRows();
  const int columns = ioA.GetNumberOfColumns();
  const int steps = std::min(rows, columns);
  oRowPermutation.clear();
  oColumnPermutation.clear();
  // An empty matrix leaves both permutations empty.
  if (steps == 0) return 0;
  oRowPermutation.resize(rows);
  oColumnPermutation.resize(columns);
  std::iota(oRowPermutation.begin(), oRowPermutation.end(), 0);
  std::iota(oColumnPermutation.begin(), oColumnPermutation.end(), 0);
  for (int k = 0; k < steps; ++k) {
    int pivotRow = k;
    int pivotColumn = k;
    for (int i = k; i < rows; ++i)
      for (int j = k; j < columns; ++j)
        if (std::fabs(ioA.GetCoef(i, j)) > std::fabs(ioA.GetCoef(pivotRow, pivotColumn))) {
          pivotRow = i;
          pivotColumn = j;
        }
    const double pivot = ioA.GetCoef(pivotRow, pivotColumn);
    // The pivot is the largest entry left, so a negligible one means the remaining rows add
    // nothing beyond the k already chosen. The threshold is absolute and depends on the scale of
    // the coefficients.
    if (std::fabs(pivot) < kNegligibleCoefficient) {
      YaxNoxOutput::GetOut() << "matrice à réduire à  " << k << " lignes \n";
      return k;
    }
    if (pivotRow != k) {
      SwapRows(ioA, pivotRow, k);
      // The permutation follows every swap, so entry k still names the original row now at
      // position k.
      std::swap(oRowPermutation[pivotRow], oRowPermutation[k]);
    }
    if (pivotColumn != k) {
      SwapColumns(ioA, pivotColumn, k);
      std::swap(oColumnPermutation[pivotColumn], oColumnPermutation[k]);
    }
    for (int i = k + 1; i < rows; ++i) {
      const double factor = ioA.GetCoef(i, k) / pivot;
      // Starting at column k cancels the entry under the pivot; columns before k were cleared by
      // earlier steps.
      for (int j = k; j < columns; ++j) ioA.SetCoef(i, j, ioA.GetCoef(i, j) - factor * ioA.GetCoef(k, j));
    }
  }
  return steps;
}
