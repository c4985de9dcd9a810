/*
 * Implements an affine map of the plane: a 2x2 matrix followed by a translation. Apply maps a
 * point, ComputeInverse builds the map that undoes it, and operator* composes two maps so that the
 * right operand acts first.
 */
#include "YaxMathTransformation2D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "YaxMathConstants.h"

namespace {

// A determinant below this, relative to the square of the largest entry, is taken for zero.
constexpr double kSingularDeterminant = 16.0 * DBL_EPSILON;

}  // namespace

YaxMathTransformation2D::YaxMathTransformation2D(double iM00, double iM01, double iM10, double iM11,
                                                 double iTx, double iTy)
    : _m00(iM00), _m01(iM01), _m10(iM10), _m11(iM11), _tx(iTx), _ty(iTy) {}

void YaxMathTransformation2D::SetCoef(double iM00, double iM01, double iM10, double iM11, double iTx,
                                      double iTy) {
  *this = YaxMathTransformation2D(iM00, iM01, iM10, iM11, iTx, iTy);
}

void YaxMathTransformation2D::GetCoef(double& oM00, double& oM01, double& oM10, double& oM11, double& oTx,
                                      double& oTy) const {
  oM00 = _m00;
  oM01 = _m01;
  oM10 = _m10;
  oM11 = _m11;
  oTx = _tx;
  oTy = _ty;
}

// With rows (0, -1) and (1, 0) and translation (5, 0), the point (2, 3) goes to (2, 2).
void YaxMathTransformation2D::Apply(double iU, double iV, double& oU, double& oV) const {
  const double u = _m00 * iU + _m01 * iV + _tx;
  const double v = _m10 * iU + _m11 * iV + _ty;
  oU = u;
  oV = v;
}

HRESULT YaxMathTransformation2D::ComputeInverse(YaxMathTransformation2D& oInverse) const {
  const double largest = std::max({std::fabs(_m00), std::fabs(_m01), std::fabs(_m10), std::fabs(_m11)});
  const double determinant = _m00 * _m11 - _m01 * _m10;
  // Comparing with the squared largest entry makes the test independent of scale: a uniform
  // scaling by 1e-9 still inverts, while rows (1, 2) and (2, 4) fail. On failure oInverse is left
  // untouched.
  if (!(largest > 0.0) || !std::isfinite(determinant) ||
      std::fabs(determinant) <= kSingularDeterminant * largest * largest)
    return E_FAIL;
  const double i00 = _m11 / determinant;
  const double i01 = -_m01 / determinant;
  const double i10 = -_m10 / determinant;
  const double i11 = _m00 / determinant;
  // The new translation is the inverse matrix applied to the negated old one. The whole result is
  // built before the assignment, so oInverse may be this object.
  oInverse = YaxMathTransformation2D(i00, i01, i10, i11, -(i00 * _tx + i01 * _ty), -(i10 * _tx + i11 * _ty));
  return S_OK;
}

// Both bounds are strict, and a NaN coefficient answers false.
bool YaxMathTransformation2D::IsIdentity() const {
  const double bound = YaxMathIdentityMatrixBound;
  return std::fabs(_m00 - 1.0) < bound && std::fabs(_m01) < bound && std::fabs(_m10) < bound &&
         std::fabs(_m11 - 1.0) < bound && std::fabs(_tx) < YaxMathIdentityTranslationBound &&
         std::fabs(_ty) < YaxMathIdentityTranslationBound;
}

void YaxMathTransformation2D::Dump(std::ostream& oStream) const { oStream << *this; }

YaxMathTransformation2D operator*(const YaxMathTransformation2D& iLeft,
                                  const YaxMathTransformation2D& iRight) {
  double a00, a01, a10, a11, ax, ay;
  double b00, b01, b10, b11, bx, by;
  iLeft.GetCoef(a00, a01, a10, a11, ax, ay);
  iRight.GetCoef(b00, b01, b10, b11, bx, by);
  // Order matters: scaling by 2 times a translation by (1, 0) translates by (2, 0); swapped, by
  // (1, 0).
  return {a00 * b00 + a01 * b10, a00 * b01 + a01 * b11,    a10 * b00 + a11 * b10,
          a10 * b01 + a11 * b11, a00 * bx + a01 * by + ax, a10 * bx + a11 * by + ay};
}
