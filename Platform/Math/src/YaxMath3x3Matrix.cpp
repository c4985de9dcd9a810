/*
 * Carries out 3x3 matrix arithmetic on nine doubles stored by rows. Access by row and column goes
 * through one checked index function, and rows and columns are handed out as vectors. The
 * determinant, inverse and products are then built from the vector dot product (*) and cross
 * product (^). The operators return new matrices and leave their operands unchanged.
 */
#include "YaxMath3x3Matrix.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "YaxFatal.h"
#include "YaxMathConstants.h"

namespace {

// A determinant below this, relative to the cube of the largest entry, is taken for zero.
constexpr double kSingularDeterminant = 64.0 * DBL_EPSILON;

// Each index is checked on its own, since a check of the result alone would miss some errors: (0,
// 3) would give 3, the slot of entry (1, 0).
int Position(int iRow, int iColumn) {
  if (iRow < 0 || iRow > 2 || iColumn < 0 || iColumn > 2)
    YaxFatalError("AssertionFailed:iRow and iColumn in [0, 2]", __FILE__, __LINE__);
  return 3 * iRow + iColumn;
}

}  // namespace

// Writes iValue to the diagonal slots 0, 4 and 8 only; it is not a fill for all nine.
YaxMath3x3Matrix::YaxMath3x3Matrix(double iValue) { _rows[0] = _rows[4] = _rows[8] = iValue; }

YaxMath3x3Matrix::YaxMath3x3Matrix(const double iRows[9]) { std::copy(iRows, iRows + 9, _rows.begin()); }

YaxMath3x3Matrix::YaxMath3x3Matrix(double i00, double i01, double i02, double i10, double i11, double i12,
                                   double i20, double i21, double i22)
    : _rows{i00, i01, i02, i10, i11, i12, i20, i21, i22} {}

YaxMath3x3Matrix YaxMath3x3Matrix::FromColumns(const YaxMathVector& iFirst, const YaxMathVector& iSecond,
                                               const YaxMathVector& iThird) {
  return {iFirst.GetX(), iSecond.GetX(), iThird.GetX(),  iFirst.GetY(), iSecond.GetY(),
          iThird.GetY(), iFirst.GetZ(),  iSecond.GetZ(), iThird.GetZ()};
}

double YaxMath3x3Matrix::GetCoef(int iRow, int iColumn) const { return _rows[Position(iRow, iColumn)]; }

void YaxMath3x3Matrix::SetCoef(int iRow, int iColumn, double iValue) {
  _rows[Position(iRow, iColumn)] = iValue;
}

void YaxMath3x3Matrix::GetCoef(double oRows[9]) const { std::copy(_rows.begin(), _rows.end(), oRows); }

YaxMathVector YaxMath3x3Matrix::GetColumn(int iColumn) const {
  return {GetCoef(0, iColumn), GetCoef(1, iColumn), GetCoef(2, iColumn)};
}

YaxMathVector YaxMath3x3Matrix::GetRow(int iRow) const {
  return {GetCoef(iRow, 0), GetCoef(iRow, 1), GetCoef(iRow, 2)};
}

YaxMath3x3Matrix YaxMath3x3Matrix::Transpose() const { return FromColumns(GetRow(0), GetRow(1), GetRow(2)); }

// The triple product r0 . (r1 x r2). The parentheses are needed because ^ binds more loosely than
// * in C++.
double YaxMath3x3Matrix::Determinant() const { return GetRow(0) * (GetRow(1) ^ GetRow(2)); }

// inverse(M) = adj(M) / det(M); the columns of the adjugate's transpose are the cross products of
// the rows, so row i of the inverse is (r_{i+1} x r_{i+2}) / det taken as a column.
HRESULT YaxMath3x3Matrix::ComputeInverse(YaxMath3x3Matrix& oInverse) const {
  double largest = 0.0;
  for (const double value : _rows) largest = std::max(largest, std::fabs(value));
  const double determinant = Determinant();
  // The bound grows with the cube of the largest entry, as a determinant does, so uniform scale
  // does not matter: 1e-6 times the identity has determinant 1e-18 against a bound near 1.4e-32,
  // and is inverted. A NaN entry can slip past std::max but makes the determinant NaN, which
  // isfinite rejects.
  if (!(largest > 0.0) || !std::isfinite(determinant) ||
      std::fabs(determinant) <= kSingularDeterminant * largest * largest * largest)
    return E_FAIL;
  const YaxMathVector r0 = GetRow(0);
  const YaxMathVector r1 = GetRow(1);
  const YaxMathVector r2 = GetRow(2);
  // Row i times column j of the result is 1 when i equals j and 0 otherwise, as a cross product is
  // orthogonal to its factors. The right side is complete before the assignment, so oInverse may
  // be this matrix.
  oInverse = (1.0 / determinant) * FromColumns(r1 ^ r2, r2 ^ r0, r0 ^ r1);
  return S_OK;
}

// The negated comparison makes a NaN entry answer false.
bool YaxMath3x3Matrix::IsIdentity() const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(GetCoef(i, j) - (i == j ? 1.0 : 0.0)) < YaxMathIdentityMatrixBound)) return false;
  return true;
}

YaxMath3x3Matrix operator*(const YaxMath3x3Matrix& iLeft, const YaxMath3x3Matrix& iRight) {
  YaxMath3x3Matrix product(0.0);
  // Row i of the left times column j of the right, so the product applied to a vector applies
  // iRight first.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) product.SetCoef(i, j, iLeft.GetRow(i) * iRight.GetColumn(j));
  return product;
}

YaxMath3x3Matrix operator+(const YaxMath3x3Matrix& iLeft, const YaxMath3x3Matrix& iRight) {
  YaxMath3x3Matrix sum(0.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) sum.SetCoef(i, j, iLeft.GetCoef(i, j) + iRight.GetCoef(i, j));
  return sum;
}

YaxMath3x3Matrix operator-(const YaxMath3x3Matrix& iLeft, const YaxMath3x3Matrix& iRight) {
  return iLeft + (-1.0) * iRight;
}

YaxMath3x3Matrix operator*(double iFactor, const YaxMath3x3Matrix& iMatrix) {
  YaxMath3x3Matrix scaled(0.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) scaled.SetCoef(i, j, iFactor * iMatrix.GetCoef(i, j));
  return scaled;
}

// Takes the vector as a column: component i is row i times iVector.
YaxMathVector operator*(const YaxMath3x3Matrix& iMatrix, const YaxMathVector& iVector) {
  return {iMatrix.GetRow(0) * iVector, iMatrix.GetRow(1) * iVector, iMatrix.GetRow(2) * iVector};
}
