// Rigid-motion queries of YaxMathTransformation: rigidity, the rotation test and the screw
// interpolation. Every rigid motion is a screw: a rotation by an angle about a line followed by a
// slide along it (Chasles); both queries work on that form.
#include <algorithm>
#include <cmath>

#include "YaxMathConstants.h"
#include "YaxMathTransformation.h"

namespace {

// Set accepts motions whose matrix is this close to a rotation: products of computed rotations
// drift by round-off, which this absorbs.
constexpr double kRigidSlackOfInterpolation = 1.0e-6;
// Below this angle the axis of a screw is meaningless and the motion is treated as a translation.
constexpr double kNegligibleAngle = 1.0e-12;

struct Screw {
  double angle = 0.0;       // in [0, pi]
  YaxMathVector direction;  // unit
  YaxMathPoint point;       // on the axis, closest to the world origin
  double slide = 0.0;       // along the direction
};

// The axis of rotation R. With w = (R21 - R12, R02 - R20, R10 - R01) = 2 sin a k, the direction is w
// up to pi/2; beyond, sin a vanishes and the symmetric part B = (R + R^T) / 2 - cos a I = (1 - cos a) k k^T
// gives k as its largest column, w giving only the sign.
YaxMathVector DirectionOf(const YaxMath3x3Matrix& iRotation, double iCosine, const YaxMathVector& iW) {
  if (iCosine > 0.0) return iW.GetNormalized();
  const YaxMath3x3Matrix b = 0.5 * (iRotation + iRotation.Transpose()) - iCosine * YaxMath3x3Matrix(1.0);
  int largest = 0;
  for (int j = 1; j < 3; ++j)
    if (b.GetCoef(j, j) > b.GetCoef(largest, largest)) largest = j;
  YaxMathVector direction = b.GetColumn(largest).GetNormalized();
  if (direction * iW < 0.0) direction = -direction;
  return direction;
}

// The angle is atan2(sin a, cos a) with |w| = 2 sin a and trace = 1 + 2 cos a: accurate at both ends.
// The point on the axis solves (I - R) p = V - s k; for p orthogonal to k that is
// p = (V' + cot(a / 2) k x V') / 2 with V' = V - s k.
Screw ScrewOf(const YaxMathTransformation& iMotion) {
  const YaxMath3x3Matrix& r = iMotion.GetMatrix();
  const YaxMathVector w{r.GetCoef(2, 1) - r.GetCoef(1, 2), r.GetCoef(0, 2) - r.GetCoef(2, 0),
                        r.GetCoef(1, 0) - r.GetCoef(0, 1)};
  const double cosine = 0.5 * (r.GetCoef(0, 0) + r.GetCoef(1, 1) + r.GetCoef(2, 2) - 1.0);
  Screw screw;
  screw.angle = std::atan2(0.5 * w.Norm(), cosine);
  screw.direction = DirectionOf(r, cosine, w);
  screw.slide = iMotion.GetVector() * screw.direction;
  if (screw.angle > kNegligibleAngle) {
    const YaxMathVector across = iMotion.GetVector() - screw.slide * screw.direction;
    const double cotangent = 1.0 / std::tan(0.5 * screw.angle);
    screw.point = YaxMathO + 0.5 * (across + cotangent * (screw.direction ^ across));
  }
  return screw;
}

bool IsRigidWithin(const YaxMathTransformation& iMotion, double iBound) {
  const YaxMath3x3Matrix& m = iMotion.GetMatrix();
  const YaxMath3x3Matrix gram = m.Transpose() * m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(gram.GetCoef(i, j) - (i == j ? 1.0 : 0.0)) < iBound)) return false;
  return m.Determinant() > 0.0;
}

// The fraction iT of a screw: the rotation by iT a about its axis, then the slide iT s.
YaxMathTransformation PartOf(const Screw& iScrew, const YaxMathVector& iTranslation, double iT) {
  if (iScrew.angle <= kNegligibleAngle) {
    const YaxMathTransformation turn(iT * iScrew.angle, YaxMathLine(YaxMathO, iScrew.direction));
    return YaxMathTransformation(turn.GetMatrix(), iT * iTranslation);
  }
  const YaxMathTransformation turn(iT * iScrew.angle, YaxMathLine(iScrew.point, iScrew.direction));
  return YaxMathTransformation((iT * iScrew.slide) * iScrew.direction) * turn;
}

}  // namespace

bool YaxMathTransformation::IsRigid() const { return IsRigidWithin(*this, YaxMathIdentityMatrixBound); }

bool YaxMathTransformation::IsRotation(double& oAngle, YaxMathLine& oAxis, double iTolerance) const {
  const double angleBound = std::max(iTolerance, YaxMathIdentityMatrixBound);
  const double slideBound = std::max(iTolerance, YaxMathIdentityTranslationBound);
  if (!IsRigidWithin(*this, angleBound)) return false;
  const Screw screw = ScrewOf(*this);
  if (screw.angle <= angleBound || std::fabs(screw.slide) > slideBound) return false;
  oAngle = screw.angle;
  oAxis = YaxMathLine(screw.point, screw.direction);
  return true;
}

// The motion D = second * inverse(first) carries first to second; the result is D^t * first, where
// D^t is the fraction t of D's screw. From the identity to a rotation D is that rotation, so every
// step turns about its line.
HRESULT YaxMathTransformation::Set(double iT, const YaxMathTransformation& iFirst,
                                   const YaxMathTransformation& iSecond) {
  if (!IsRigidWithin(iFirst, kRigidSlackOfInterpolation) ||
      !IsRigidWithin(iSecond, kRigidSlackOfInterpolation))
    return E_FAIL;
  if (iT == 0.0) {
    *this = iFirst;
    return S_OK;
  }
  if (iT == 1.0) {
    *this = iSecond;
    return S_OK;
  }
  YaxMathTransformation inverse;
  if (iFirst.ComputeInverse(inverse) != S_OK) return E_FAIL;
  const YaxMathTransformation relative = iSecond * inverse;
  *this = PartOf(ScrewOf(relative), relative.GetVector(), iT) * iFirst;
  return S_OK;
}
