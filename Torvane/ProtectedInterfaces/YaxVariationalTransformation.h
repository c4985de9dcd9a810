// A motion as the variational operators carry it: a rigid 3D transformation plus the changes of a
// geometry's own parameters (delta parameters, such as a new radius minus the old one) that the
// solver computed beside the rigid motion. Geometries that the solver moves within a sketch plane
// move by a 2D transformation instead.
//
// A value type: copy it freely. A 2D transformation has the identity as its 3D part and carries no
// delta parameters once copied; a 3D one leaves its 2D part at the identity. Compositions answer new
// values and never change their operands.
//
// The record (Stream, Unstream) holds the 3D part, the count of delta parameters as a 16-bit integer
// and the parameters. The 2D part is not recorded; the enclosing record carries the version.
#pragma once

#include "TorvaneExport.h"
#include "YaxList.h"
#include "YaxMathLine.h"
#include "YaxMathPoint.h"
#include "YaxMathTransformation.h"
#include "YaxMathTransformation2D.h"
#include "YaxTypes.h"
#include "YaxVariationalPublicLists.h"

class YaxMathStream;
class YaxNoxOutput;

class TORVANE_API YaxVariationalTransformation {
 public:
  YaxVariationalTransformation() = default;
  YaxVariationalTransformation(const YaxVariationalTransformation& iOther);
  YaxVariationalTransformation& operator=(const YaxVariationalTransformation& iOther);
  explicit YaxVariationalTransformation(const YaxMathTransformation& iTransformation);
  YaxVariationalTransformation(const YaxMathTransformation& iTransformation, const YaxRawColldouble& iDeltas);
  // The matrix by rows; the translation from the three doubles of iVector, or none when it is null.
  YaxVariationalTransformation(const double iMatrix[3][3], const double* iVector);
  explicit YaxVariationalTransformation(const YaxMathTransformation2D& iTransformation);
  // The parameters are kept as given, yet a copy of the result carries none.
  YaxVariationalTransformation(const YaxMathTransformation2D& iTransformation,
                               const YaxRawColldouble& iDeltas);

  void GetMathTransformation(YaxMathTransformation& oTransformation) const;
  // For a 3D transformation only; the outputs are left untouched for a 2D one.
  void GetMathTransformation(double oMatrix[3][3], double oVector[3]) const;
  void GetMathTransformation2D(YaxMathTransformation2D& oTransformation) const;
  // For a 2D transformation only: m00 m01 m10 m11 into the matrix by rows, tx ty into the vector.
  void GetMathTransformation2D(double oMatrix[2][2], double oVector[2]) const;
  // Empties the list, then appends the delta parameters of a 3D transformation.
  void GetParametersTransformation(YaxRawColldouble& oDeltas) const;

  bool is2DTransformation() const { return _is2D; }
  // Nothing moves: identity 3D part, no delta parameters, and not 2D.
  bool IsIdentity() const;
  // The rigid part alone is the identity, and the transformation is not 2D.
  bool HasIdentityMatrix() const;
  // A pure rotation of a 3D transformation without delta parameters; see YaxMathTransformation.
  bool IsRotation(double& oAngle, YaxMathLine& oAxis, double iTolerance) const;
  // Whether both motions carry a neighbourhood of iPoint of about iSize to within iTolerance of each
  // other, and change the parameters alike.
  bool IsEqualTo(const YaxVariationalTransformation& iOther, const YaxMathPoint& iPoint, double iTolerance,
                 double iSize) const;

  // This after iOther: iOther's motion applies first. The result is 3D.
  YaxVariationalTransformation operator*(const YaxVariationalTransformation& iOther) const;
  // This motion followed by iOther's.
  YaxVariationalTransformation LeftMultBy(const YaxVariationalTransformation& iOther) const;
  // This motion followed by the inverse of iOther's.
  YaxVariationalTransformation LeftMultByInverseOf(const YaxVariationalTransformation& iOther) const;
  // This becomes the screw interpolation at iT between the two 3D parts, with the parameters
  // interpolated linearly. E_FAIL, changing nothing, on a 2D transformation; otherwise the result
  // of the rigid interpolation.
  HRESULT Interpolate(double iT, const YaxVariationalTransformation& iFirst,
                      const YaxVariationalTransformation& iSecond);

  void Dump(YaxNoxOutput& oOutput) const;
  void Stream(YaxMathStream& oStream) const;
  // Reads the 3D part and the parameters back; the 2D part and flag stay as they were. A record cut
  // short or of the wrong types leaves the stream failed and keeps what was read up to there.
  void Unstream(YaxMathStream& iStream);

 private:
  // The delta parameters of a 3D transformation; none for a 2D one.
  const YaxRawColldouble& Deltas3D() const;

  YaxMathTransformation _transformation;
  YaxRawColldouble _deltas;
  bool _is2D = false;
  YaxMathTransformation2D _transformation2D;
};
