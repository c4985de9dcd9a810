// An affine map of 3D space, x -> M x + V; the identity by default. M need not be a rotation: the
// same class holds reflections, scalings and affinities.
//
// A * B applies B first. Points map by M x + V, vectors by M alone. Rigid-motion queries
// (IsRotation, the interpolation Set) answer false or fail for anything that is not rigid.
#pragma once

#include <iosfwd>

#include "YaxMath3x3Matrix.h"
#include "YaxMathAxis.h"
#include "YaxMathLine.h"
#include "YaxMathPlane.h"
#include "YaxMathPoint.h"
#include "YaxMathVector.h"
#include "YaxTypes.h"

class YaxMathTransformation {
 public:
  YaxMathTransformation() = default;
  explicit YaxMathTransformation(const YaxMath3x3Matrix& iMatrix, const YaxMathVector& iTranslation = {});
  // Nine matrix values by rows, then the translation.
  YaxMathTransformation(const double iRows[9], const YaxMathVector& iTranslation);
  YaxMathTransformation(double i00, double i01, double i02, double i10, double i11, double i12, double i20,
                        double i21, double i22, const YaxMathVector& iTranslation);
  // The translation by the vector.
  explicit YaxMathTransformation(const YaxMathVector& iTranslation);
  // The rotation by iAngle (radians, right-handed about the line's direction) about the line.
  YaxMathTransformation(double iAngle, const YaxMathLine& iAxis);
  // The reflection in the plane.
  explicit YaxMathTransformation(const YaxMathPlane& iMirror);
  // The scaling by iRatio about the centre.
  YaxMathTransformation(const YaxMathPoint& iCentre, double iRatio);
  // The affinity that scales by iRatio1, iRatio2, iRatio3 along the frame's three directions,
  // keeping its origin. Directions that are not independent give the identity.
  YaxMathTransformation(const YaxMathAxis& iFrame, double iRatio1, double iRatio2, double iRatio3);

  const YaxMath3x3Matrix& GetMatrix() const { return _matrix; }
  void GetMatrix(YaxMath3x3Matrix& oMatrix) const { oMatrix = _matrix; }
  void SetMatrix(const YaxMath3x3Matrix& iMatrix) { _matrix = iMatrix; }
  const YaxMathVector& GetVector() const { return _translation; }
  void GetVector(YaxMathVector& oTranslation) const { oTranslation = _translation; }
  void SetVector(const YaxMathVector& iTranslation) { _translation = iTranslation; }

  // The twelve coefficients by columns: M(i, j) = oCoef[3 j + i], V = oCoef[9..11]. Writes the
  // first min(iSize, 12) of them.
  void GetCoefficients(double* oCoef, int iSize = 12) const;
  // The inverse of GetCoefficients.
  void SetCoefficients(const double* iCoef, int iSize = 12);

  // Fails (E_FAIL, output untouched) when M is singular.
  HRESULT ComputeInverse(YaxMathTransformation& oInverse) const;

  // "Nothing moved": every entry of M within YaxMathIdentityMatrixBound of the identity's and every
  // component of V within YaxMathIdentityTranslationBound of zero.
  bool IsIdentity() const;
  // M M^T = I and det M = +1, within the identity bounds.
  bool IsRigid() const;

  // Is this a rotation about a line? False for the identity, a translation, a screw, a reflection and
  // anything not rigid. On true, oAngle in (0, pi] and the oriented line oAxis rebuild the map:
  // YaxMathTransformation(oAngle, oAxis) equals this within the tolerance. The tolerance bounds the
  // angle below and the slide along the axis; the identity bounds are a floor for both, so 0.0 is a
  // sound value for computed matrices. Outputs are written only on true.
  bool IsRotation(double& oAngle, YaxMathLine& oAxis, double iTolerance) const;

  // Screw interpolation between two rigid motions: exactly iFirst at 0 and iSecond at 1, and in between
  // the motion iFirst followed by the fraction iT of the screw that carries iFirst to iSecond. From the
  // identity to a rotation it stays a rotation about the same line. Fails (E_FAIL, unchanged) when
  // either is not rigid.
  HRESULT Set(double iT, const YaxMathTransformation& iFirst, const YaxMathTransformation& iSecond);

  // The matrix rows and the translation, one per line.
  void Dump(std::ostream& oStream) const;

  friend bool operator==(const YaxMathTransformation&, const YaxMathTransformation&) = default;

 private:
  YaxMath3x3Matrix _matrix;
  YaxMathVector _translation;
};

// A * B applies B first.
YaxMathTransformation operator*(const YaxMathTransformation& iLeft, const YaxMathTransformation& iRight);
YaxMathPoint operator*(const YaxMathTransformation& iMap, const YaxMathPoint& iPoint);
// Vectors map by M alone.
YaxMathVector operator*(const YaxMathTransformation& iMap, const YaxMathVector& iVector);
// The image line: the image origin, the image direction made unit.
YaxMathLine operator*(const YaxMathTransformation& iMap, const YaxMathLine& iLine);
// The image plane: the image origin, the image directions made orthonormal (d1 keeps its direction).
YaxMathPlane operator*(const YaxMathTransformation& iMap, const YaxMathPlane& iPlane);
// The image frame: the image origin, the directions by M alone.
YaxMathAxis operator*(const YaxMathTransformation& iMap, const YaxMathAxis& iAxis);

std::ostream& operator<<(std::ostream& oStream, const YaxMathTransformation& iMap);
