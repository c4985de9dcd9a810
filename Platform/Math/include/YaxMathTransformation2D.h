// An affine map of the plane, (u, v) -> M (u, v) + T; the identity by default.
// Coefficients are set and read in one order, by rows: m00, m01, m10, m11, tx, ty.
#pragma once

#include <iosfwd>

#include "YaxTypes.h"

class YaxMathTransformation2D {
 public:
  YaxMathTransformation2D() = default;
  YaxMathTransformation2D(double iM00, double iM01, double iM10, double iM11, double iTx, double iTy);

  void SetCoef(double iM00, double iM01, double iM10, double iM11, double iTx, double iTy);
  void GetCoef(double& oM00, double& oM01, double& oM10, double& oM11, double& oTx, double& oTy) const;

  // The image of (u, v).
  void Apply(double iU, double iV, double& oU, double& oV) const;
  // Fails (E_FAIL, output untouched) when the matrix is singular.
  HRESULT ComputeInverse(YaxMathTransformation2D& oInverse) const;
  bool IsIdentity() const;
  void Dump(std::ostream& oStream) const;

  friend bool operator==(const YaxMathTransformation2D&, const YaxMathTransformation2D&) = default;

 private:
  double _m00 = 1.0, _m01 = 0.0, _m10 = 0.0, _m11 = 1.0;
  double _tx = 0.0, _ty = 0.0;
};

// A * B applies B first.
YaxMathTransformation2D operator*(const YaxMathTransformation2D& iLeft,
                                  const YaxMathTransformation2D& iRight);

std::ostream& operator<<(std::ostream& oStream, const YaxMathTransformation2D& iMap);
