// A 3 x 3 real matrix, coefficients indexed from 0 as (row, column). The identity by default.
#pragma once

#include <array>
#include <iosfwd>

#include "YaxMathVector.h"
#include "YaxTypes.h"

class YaxMath3x3Matrix {
 public:
  YaxMath3x3Matrix() : YaxMath3x3Matrix(1.0) {}
  // iValue on the diagonal, zero elsewhere.
  explicit YaxMath3x3Matrix(double iValue);
  // So that a literal 0 is a value and not a null array.
  explicit YaxMath3x3Matrix(int iValue) : YaxMath3x3Matrix(double(iValue)) {}
  // Nine values by rows.
  explicit YaxMath3x3Matrix(const double iRows[9]);
  YaxMath3x3Matrix(double i00, double i01, double i02, double i10, double i11, double i12, double i20,
                   double i21, double i22);
  // The matrix whose columns are the three vectors.
  static YaxMath3x3Matrix FromColumns(const YaxMathVector& iFirst, const YaxMathVector& iSecond,
                                      const YaxMathVector& iThird);

  // Indices run from 0 to 2; any other is a fatal error.
  double GetCoef(int iRow, int iColumn) const;
  void SetCoef(int iRow, int iColumn, double iValue);
  // Nine values by rows.
  void GetCoef(double oRows[9]) const;
  YaxMathVector GetColumn(int iColumn) const;
  YaxMathVector GetRow(int iRow) const;

  YaxMath3x3Matrix Transpose() const;
  double Determinant() const;
  // Fails (E_FAIL, output untouched) when the matrix is singular.
  HRESULT ComputeInverse(YaxMath3x3Matrix& oInverse) const;
  // Every entry within YaxMathIdentityMatrixBound of the identity's.
  bool IsIdentity() const;

  friend bool operator==(const YaxMath3x3Matrix&, const YaxMath3x3Matrix&) = default;

 private:
  std::array<double, 9> _rows{};  // by rows
};

YaxMath3x3Matrix operator*(const YaxMath3x3Matrix& iLeft, const YaxMath3x3Matrix& iRight);
YaxMath3x3Matrix operator+(const YaxMath3x3Matrix& iLeft, const YaxMath3x3Matrix& iRight);
YaxMath3x3Matrix operator-(const YaxMath3x3Matrix& iLeft, const YaxMath3x3Matrix& iRight);
YaxMath3x3Matrix operator*(double iFactor, const YaxMath3x3Matrix& iMatrix);
YaxMathVector operator*(const YaxMath3x3Matrix& iMatrix, const YaxMathVector& iVector);

std::ostream& operator<<(std::ostream& oStream, const YaxMath3x3Matrix& iMatrix);
