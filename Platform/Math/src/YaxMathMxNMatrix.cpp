/*
 * Stores a matrix of doubles row by row in one vector, with checked access, arithmetic and a
 * linear solver on top. The arithmetic goes through GetCoef and SetCoef, while Solve lets Eigen
 * read the same storage directly. Mismatched sizes are a fatal error in the operators, but Solve
 * reports them through its return code, so its callers must check that before using the solution.
 */
#include "YaxMathMxNMatrix.h"

#include <Eigen/Dense>
#include <algorithm>

#include "YaxFatal.h"

namespace {

using RowMajor = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// The map copies no values: the matrix must outlive it, and the row-major layout here must agree
// with the one in Index.
Eigen::Map<const RowMajor> View(const YaxMathMxNMatrix& iMatrix) {
  return {iMatrix.GetValuesByRows().data(), iMatrix.GetNumberOfRows(), iMatrix.GetNumberOfColumns()};
}

void RequireSizes(bool iFit) {
  if (!iFit) YaxFatalError("AssertionFailed:matrix sizes fit the operation", __FILE__, __LINE__);
}

}  // namespace

YaxMathMxNMatrix::YaxMathMxNMatrix(int iRows, int iColumns) : YaxMathMxNMatrix(iRows, iColumns, 0.0) {}

// Negative sizes become 0. The entry count is multiplied as size_t because an int product could
// overflow. Its operands are the members, so _rows and _columns must be declared before _values.
YaxMathMxNMatrix::YaxMathMxNMatrix(int iRows, int iColumns, double iFill)
    : _rows(std::max(iRows, 0)),
      _columns(std::max(iColumns, 0)),
      _values(static_cast<std::size_t>(_rows) * static_cast<std::size_t>(_columns), iFill) {}

YaxMathMxNMatrix::YaxMathMxNMatrix(int iRows, int iColumns, const double* iValuesByRows)
    : YaxMathMxNMatrix(iRows, iColumns, 0.0) {
  // The array must hold rows * columns values; a null pointer leaves the zero matrix.
  if (iValuesByRows) std::copy(iValuesByRows, iValuesByRows + _values.size(), _values.begin());
}

void YaxMathMxNMatrix::GetSizeOfMatrix(int& oRows, int& oColumns) const {
  oRows = _rows;
  oColumns = _columns;
}

int YaxMathMxNMatrix::Index(int iRow, int iColumn) const {
  // Row and column are checked separately because a bad column could still land inside the
  // storage: in a 3 x 4 matrix, (0, 5) would give 5, which is the entry (1, 1).
  if (iRow < 0 || iRow >= _rows || iColumn < 0 || iColumn >= _columns)
    YaxFatalError("AssertionFailed:iRow < rows && iColumn < columns", __FILE__, __LINE__);
  return iRow * _columns + iColumn;
}

double YaxMathMxNMatrix::GetCoef(int iRow, int iColumn) const { return _values[Index(iRow, iColumn)]; }

void YaxMathMxNMatrix::SetCoef(int iRow, int iColumn, double iValue) {
  _values[Index(iRow, iColumn)] = iValue;
}

YaxMathMxNMatrix YaxMathMxNMatrix::Transpose() const {
  YaxMathMxNMatrix transposed(_columns, _rows);
  for (int i = 0; i < _rows; ++i)
    for (int j = 0; j < _columns; ++j) transposed.SetCoef(j, i, GetCoef(i, j));
  return transposed;
}

// The sum of squared entries, without a square root: entries 3 and 4 give 25.
double YaxMathMxNMatrix::SchurNorm() const {
  double sum = 0.0;
  for (const double value : _values) sum += value * value;
  return sum;
}

YaxMathDiagnostic YaxMathMxNMatrix::Solve(const YaxMathMxNMatrix& iRightHandSide, YaxMathMxNMatrix& oSolution,
                                          int iMethod) const {
  if (_rows != _columns || iRightHandSide._rows != _rows) return YaxMathDiagnostic_BadSize;
  // An empty system is answered before Eigen is involved; the solution has no rows but keeps the
  // column count of the right-hand side.
  if (_rows == 0) {
    oSolution = YaxMathMxNMatrix(0, iRightHandSide._columns);
    return YaxMathDiagnostic_OK;
  }
  // Full pivoting gives a rank decision relative to the largest pivot.
  const Eigen::FullPivLU<RowMajor> lu(View(*this));
  if (!lu.isInvertible()) return YaxMathDiagnostic_Singular;
  // Evaluated into its own storage before oSolution is assigned, so oSolution may be the
  // right-hand side or this matrix itself.
  const RowMajor solution = lu.solve(View(iRightHandSide));
  // Overflow in the solve, or infinite or NaN entries on the right-hand side, can pass the rank
  // test and are caught here. oSolution is unchanged on every failure.
  if (!solution.allFinite()) return YaxMathDiagnostic_Singular;
  oSolution = YaxMathMxNMatrix(_rows, iRightHandSide._columns, solution.data());
  return YaxMathDiagnostic_OK;
}

YaxMathMxNMatrix operator*(const YaxMathMxNMatrix& iLeft, const YaxMathMxNMatrix& iRight) {
  RequireSizes(iLeft.GetNumberOfColumns() == iRight.GetNumberOfRows());
  // A 2 x 3 times a 3 x 4 matrix gives 2 x 4. When the inner size is 0 the sums are empty and the
  // product is all zeros.
  YaxMathMxNMatrix product(iLeft.GetNumberOfRows(), iRight.GetNumberOfColumns());
  for (int i = 0; i < iLeft.GetNumberOfRows(); ++i)
    for (int j = 0; j < iRight.GetNumberOfColumns(); ++j) {
      double sum = 0.0;
      for (int k = 0; k < iLeft.GetNumberOfColumns(); ++k) sum += iLeft.GetCoef(i, k) * iRight.GetCoef(k, j);
      product.SetCoef(i, j, sum);
    }
  return product;
}

namespace {

// Applies iCombine to each pair of entries, the left one first, which matters for the difference.
// The result is a new matrix, so both operands may be the same object.
template <class Combine>
YaxMathMxNMatrix Entrywise(const YaxMathMxNMatrix& iLeft, const YaxMathMxNMatrix& iRight, Combine iCombine) {
  RequireSizes(iLeft.GetNumberOfRows() == iRight.GetNumberOfRows() &&
               iLeft.GetNumberOfColumns() == iRight.GetNumberOfColumns());
  YaxMathMxNMatrix result(iLeft.GetNumberOfRows(), iLeft.GetNumberOfColumns());
  for (int i = 0; i < iLeft.GetNumberOfRows(); ++i)
    for (int j = 0; j < iLeft.GetNumberOfColumns(); ++j)
      result.SetCoef(i, j, iCombine(iLeft.GetCoef(i, j), iRight.GetCoef(i, j)));
  return result;
}

}  // namespace

YaxMathMxNMatrix operator+(const YaxMathMxNMatrix& iLeft, const YaxMathMxNMatrix& iRight) {
  return Entrywise(iLeft, iRight, [](double a, double b) { return a + b; });
}

YaxMathMxNMatrix operator-(const YaxMathMxNMatrix& iLeft, const YaxMathMxNMatrix& iRight) {
  return Entrywise(iLeft, iRight, [](double a, double b) { return a - b; });
}

YaxMathMxNMatrix operator*(double iFactor, const YaxMathMxNMatrix& iMatrix) {
  // Passing the matrix twice makes the size check hold trivially; the second entry is ignored.
  return Entrywise(iMatrix, iMatrix, [iFactor](double a, double) { return iFactor * a; });
}
