// Dense real matrices of any size, coefficients indexed from 0 as (row, column). Zero rows or
// columns are legal in every operation: an n x 0 times a 0 x 1 matrix is n zeros, and an empty
// system solves.
//
// YaxMathMxNFullMatrix is the dense matrix that callers name when they mean it; both classes hold
// the same data and convert into each other.
#pragma once

#include <iosfwd>
#include <vector>

// Answer of Solve.
using YaxMathDiagnostic = int;
inline constexpr YaxMathDiagnostic YaxMathDiagnostic_OK = 0;
inline constexpr YaxMathDiagnostic YaxMathDiagnostic_Singular = 1;
inline constexpr YaxMathDiagnostic YaxMathDiagnostic_BadSize = 2;

class YaxMathMxNMatrix {
 public:
  YaxMathMxNMatrix() = default;
  // Zero-filled; negative sizes count as 0.
  YaxMathMxNMatrix(int iRows, int iColumns);
  YaxMathMxNMatrix(int iRows, int iColumns, double iFill);
  // An integer fill, so that a literal 0 is a value and not a null array.
  YaxMathMxNMatrix(int iRows, int iColumns, int iFill) : YaxMathMxNMatrix(iRows, iColumns, double(iFill)) {}
  // iRows x iColumns values by rows.
  YaxMathMxNMatrix(int iRows, int iColumns, const double* iValuesByRows);
  virtual ~YaxMathMxNMatrix() = default;
  YaxMathMxNMatrix(const YaxMathMxNMatrix&) = default;
  YaxMathMxNMatrix& operator=(const YaxMathMxNMatrix&) = default;
  YaxMathMxNMatrix(YaxMathMxNMatrix&&) = default;
  YaxMathMxNMatrix& operator=(YaxMathMxNMatrix&&) = default;

  void GetSizeOfMatrix(int& oRows, int& oColumns) const;
  int GetNumberOfRows() const { return _rows; }
  int GetNumberOfColumns() const { return _columns; }

  // Positions out of range are a fatal error.
  double GetCoef(int iRow, int iColumn) const;
  void SetCoef(int iRow, int iColumn, double iValue);

  // A new matrix.
  YaxMathMxNMatrix Transpose() const;
  // The sum of the squares of the coefficients, with no square root.
  double SchurNorm() const;

  // Solves this x X = iRightHandSide for a square matrix (several right-hand columns allowed) and
  // answers YaxMathDiagnostic_OK, YaxMathDiagnostic_Singular (numerically rank-deficient) or
  // YaxMathDiagnostic_BadSize (not square, or rows that do not match); oSolution is written only on
  // success. iMethod is kept for callers and changes nothing.
  YaxMathDiagnostic Solve(const YaxMathMxNMatrix& iRightHandSide, YaxMathMxNMatrix& oSolution,
                          int iMethod = 1) const;

  friend bool operator==(const YaxMathMxNMatrix&, const YaxMathMxNMatrix&) = default;

  // The coefficients by rows.
  const std::vector<double>& GetValuesByRows() const { return _values; }

 private:
  int Index(int iRow, int iColumn) const;

  int _rows = 0;
  int _columns = 0;
  std::vector<double> _values;  // by rows
};

class YaxMathMxNFullMatrix : public YaxMathMxNMatrix {
 public:
  using YaxMathMxNMatrix::YaxMathMxNMatrix;
  YaxMathMxNFullMatrix() = default;
  YaxMathMxNFullMatrix(const YaxMathMxNMatrix& iMatrix) : YaxMathMxNMatrix(iMatrix) {}
};

// Sizes that do not fit are a fatal error.
YaxMathMxNMatrix operator*(const YaxMathMxNMatrix& iLeft, const YaxMathMxNMatrix& iRight);
YaxMathMxNMatrix operator+(const YaxMathMxNMatrix& iLeft, const YaxMathMxNMatrix& iRight);
YaxMathMxNMatrix operator-(const YaxMathMxNMatrix& iLeft, const YaxMathMxNMatrix& iRight);
YaxMathMxNMatrix operator*(double iFactor, const YaxMathMxNMatrix& iMatrix);

std::ostream& operator<<(std::ostream& oStream, const YaxMathMxNMatrix& iMatrix);
