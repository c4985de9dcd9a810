/*
 * Builds affine maps x -> M x + V from coefficients, rotations, mirrors and scalings, then
 * composes, inverts and applies them. The geometric constructors first find M and then choose V so
 * that the centre, axis or mirror plane stays fixed. Points are mapped with both M and V, vectors
 * with M alone, and lines, planes and axis systems are rebuilt from their mapped origin and
 * directions.
 */
#include "YaxMathTransformation.h"

#include <algorithm>
#include <cmath>

#include "YaxMathConstants.h"

namespace {

// The outer product u u^T.
YaxMath3x3Matrix Outer(const YaxMathVector& iU) {
  // Column j is u scaled by its own coordinate j: u = (1, 2, 0) gives the columns (1, 2, 0), (2,
  // 4, 0) and (0, 0, 0).
  return YaxMath3x3Matrix::FromColumns(iU.GetX() * iU, iU.GetY() * iU, iU.GetZ() * iU);
}

// The matrix of v -> k x v.
YaxMath3x3Matrix CrossMatrix(const YaxMathVector& iK) {
  // Listed row by row. For k = (0, 0, 1) the first column is (0, 1, 0), which is k x (1, 0, 0).
  return {0.0, -iK.GetZ(), iK.GetY(), iK.GetZ(), 0.0, -iK.GetX(), -iK.GetY(), iK.GetX(), 0.0};
}

}  // namespace

YaxMathTransformation::YaxMathTransformation(const YaxMath3x3Matrix& iMatrix,
                                             const YaxMathVector& iTranslation)
    : _matrix(iMatrix), _translation(iTranslation) {}

YaxMathTransformation::YaxMathTransformation(const double iRows[9], const YaxMathVector& iTranslation)
    : _matrix(iRows), _translation(iTranslation) {}

YaxMathTransformation::YaxMathTransformation(double i00, double i01, double i02, double i10, double i11,
                                             double i12, double i20, double i21, double i22,
                                             const YaxMathVector& iTranslation)
    : _matrix(i00, i01, i02, i10, i11, i12, i20, i21, i22), _translation(iTranslation) {}

YaxMathTransformation::YaxMathTransformation(const YaxMathVector& iTranslation)
    : _translation(iTranslation) {}

// Rodrigues: R = cos a I + sin a [k]x + (1 - cos a) k k^T, and V = o - R o keeps the line's origin.
YaxMathTransformation::YaxMathTransformation(double iAngle, const YaxMathLine& iAxis) {
  const YaxMathVector& k = iAxis.GetDirection();
  const double c = std::cos(iAngle);
  const double s = std::sin(iAngle);
  // The formula needs a unit k. A quarter turn about the z direction through (1, 0, 0) sends that
  // point to (0, 1, 0) under M, so V becomes (1, -1, 0) and brings it back.
  _matrix = c * YaxMath3x3Matrix(1.0) + s * CrossMatrix(k) + (1.0 - c) * Outer(k);
  const YaxMathVector origin = iAxis.GetOrigin().AsVector();
  _translation = origin - _matrix * origin;
}

// x -> x - 2 ((x - o) . n) n:  M = I - 2 n n^T,  V = 2 (n . o) n.
YaxMathTransformation::YaxMathTransformation(const YaxMathPlane& iMirror) {
  // The factor 2 is right only for a unit normal. For the mirror z = 3, M negates z and V is (0,
  // 0, 6), so z = 1 goes to 5.
  const YaxMathVector n = iMirror.GetNormal();
  _matrix = YaxMath3x3Matrix(1.0) - 2.0 * Outer(n);
  _translation = (2.0 * (n * iMirror.GetOrigin().AsVector())) * n;
}

// V cancels the shift of the centre: ratio 2 about (1, 0, 0) gives V = (-1, 0, 0), and (3, 0, 0)
// goes to (5, 0, 0), twice as far from the centre.
YaxMathTransformation::YaxMathTransformation(const YaxMathPoint& iCentre, double iRatio)
    : _matrix(iRatio), _translation((1.0 - iRatio) * iCentre.AsVector()) {}

// M = F diag(r) F^-1 with F the frame's directions as columns; V = o - M o keeps the origin.
YaxMathTransformation::YaxMathTransformation(const YaxMathAxis& iFrame, double iRatio1, double iRatio2,
                                             double iRatio3) {
  const YaxMath3x3Matrix frame = YaxMath3x3Matrix::FromColumns(
      iFrame.GetFirstDirection(), iFrame.GetSecondDirection(), iFrame.GetThirdDirection());
  YaxMath3x3Matrix inverse;
  // A constructor has no status to return: with linearly dependent directions the map keeps its
  // default-constructed matrix and translation. Using the inverse rather than the transpose allows
  // frames that are not orthonormal.
  if (frame.ComputeInverse(inverse) != S_OK) return;
  YaxMath3x3Matrix ratios(0.0);
  ratios.SetCoef(0, 0, iRatio1);
  ratios.SetCoef(1, 1, iRatio2);
  ratios.SetCoef(2, 2, iRatio3);
  _matrix = frame * ratios * inverse;
  const YaxMathVector origin = iFrame.GetOrigin().AsVector();
  _translation = origin - _matrix * origin;
}

void YaxMathTransformation::GetCoefficients(double* oCoef, int iSize) const {
  double all[12];
  // Order is M column by column, then V: row 1, column 2 is at index 7, and V takes indices 9 to
  // 11.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) all[3 * j + i] = _matrix.GetCoef(i, j);
  _translation.GetCoord(all + 9);
  // Sizes outside 0 to 12 are clamped, so the local array is never overrun.
  std::copy(all, all + std::clamp(iSize, 0, 12), oCoef);
}

void YaxMathTransformation::SetCoefficients(const double* iCoef, int iSize) {
  double all[12];
  // The current values are loaded first so that a short input replaces only the leading ones; a
  // size of 3 changes just the first column of M.
  GetCoefficients(all);
  std::copy(iCoef, iCoef + std::clamp(iSize, 0, 12), all);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) _matrix.SetCoef(i, j, all[3 * j + i]);
  _translation.SetCoord(all + 9);
}

HRESULT YaxMathTransformation::ComputeInverse(YaxMathTransformation& oInverse) const {
  YaxMath3x3Matrix inverse;
  if (_matrix.ComputeInverse(inverse) != S_OK) return E_FAIL;
  // Solving y = M x + V for x gives M^-1 y - M^-1 V. The new map is complete before the
  // assignment, so oInverse may be this object; on failure it is left alone.
  oInverse = YaxMathTransformation(inverse, -(inverse * _translation));
  return S_OK;
}

bool YaxMathTransformation::IsIdentity() const {
  if (!_matrix.IsIdentity()) return false;
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(_translation[i]) < YaxMathIdentityTranslationBound)) return false;
  return true;
}

void YaxMathTransformation::Dump(std::ostream& oStream) const { oStream << *this; }

// The right map acts first: L (R x) = ML MR x + ML VR + VL. With R doubling about the origin and L
// moving by 1 along x, x = 3 goes to 7; swapped, it goes to 8.
YaxMathTransformation operator*(const YaxMathTransformation& iLeft, const YaxMathTransformation& iRight) {
  return YaxMathTransformation(iLeft.GetMatrix() * iRight.GetMatrix(),
                               iLeft.GetMatrix() * iRight.GetVector() + iLeft.GetVector());
}

YaxMathPoint operator*(const YaxMathTransformation& iMap, const YaxMathPoint& iPoint) {
  return YaxMathO + (iMap.GetMatrix() * iPoint.AsVector() + iMap.GetVector());
}

// V is left out because a vector is a difference of two points, in which the translation cancels.
YaxMathVector operator*(const YaxMathTransformation& iMap, const YaxMathVector& iVector) {
  return iMap.GetMatrix() * iVector;
}

// Parameters are lengths, so they are not preserved by a scaling map: under ratio 2 about the
// origin, the point at parameter 3 ends up at parameter 6.
YaxMathLine operator*(const YaxMathTransformation& iMap, const YaxMathLine& iLine) {
  return YaxMathLine(iMap * iLine.GetOrigin(),
                     iMap * static_cast<const YaxMathVector&>(iLine.GetDirection()));
}

YaxMathPlane operator*(const YaxMathTransformation& iMap, const YaxMathPlane& iPlane) {
  const YaxMathVector& first = iPlane.GetFirstDirection();
  const YaxMathVector& second = iPlane.GetSecondDirection();
  // The spanning directions are mapped instead of the normal, because under shear or unequal
  // scaling M times the normal need not be perpendicular to the mapped plane. The constructor
  // makes the images orthonormal again. One consequence is that mirroring the plane z = 0 in
  // itself keeps its normal, since both directions are unchanged.
  return YaxMathPlane(iMap * iPlane.GetOrigin(), iMap * first, iMap * second);
}

// The three directions are mapped independently, so a mirror turns a right-handed system into a
// left-handed one.
YaxMathAxis operator*(const YaxMathTransformation& iMap, const YaxMathAxis& iAxis) {
  return YaxMathAxis(iMap * iAxis.GetOrigin(), iMap * iAxis.GetFirstDirection(),
                     iMap * iAxis.GetSecondDirection(), iMap * iAxis.GetThirdDirection());
}
