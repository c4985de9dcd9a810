/*
 * Holds a move that is either a rigid map of space with a list of parameter increments or a map
 * within a sketch plane, and composes, inverts, compares, interpolates and streams such moves. The
 * flag set by the sketch constructors tells which map counts. The increments of another move are
 * read through Deltas3D, which shows a sketch move as having none. In products the right-hand map
 * acts first and the increments add up. LeftMultBy and LeftMultByInverseOf settle mixed and
 * identity operands before they multiply, and their later steps depend on that order.
 */
#include "YaxVariationalTransformation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "YaxMathStream.h"
#include "YaxNoxOutput.h"
#include "YaxTolerance.h"

namespace {

// ioSum[i] += iFactor * iTerms[i], growing ioSum where it is shorter.
void AddDeltas(YaxRawColldouble& ioSum, const YaxRawColldouble& iTerms, double iFactor) {
  // Adding {10, 20, 30} with factor -1 to {1, 2} gives {-9, -18, -30}: the missing third value
  // counts as zero.
  for (int i = 1; i <= iTerms.Size(); ++i) {
    const double term = iFactor * iTerms[i];
    if (i <= ioSum.Size())
      ioSum[i] += term;
    else
      ioSum.Append(term);
  }
}

// Exactly one of the two moves within a sketch plane: their product has no meaning.
bool MixesDimensions(const YaxVariationalTransformation& iFirst,
                     const YaxVariationalTransformation& iSecond) {
  return iFirst.is2DTransformation() != iSecond.is2DTransformation();
}

// The inverse of a rigid motion; a singular map (which no solver answers) is left as the identity.
template <class Map>
Map InverseOf(const Map& iMap) {
  Map inverse;
  iMap.ComputeInverse(inverse);
  return inverse;
}

// The size above which IsEqualTo shrinks its test frame to tolerance / size. Read once.
double EqualityReferenceSize() {
  static const double reference = YaxGetDefaultTolerance().GetAngularEpsilon();
  return reference;
}

// Each delta parameter agrees within the tolerance; lists of different lengths agree only when
// every value of both is negligible.
bool DeltasAgree(const YaxRawColldouble& iFirst, const YaxRawColldouble& iSecond, double iTolerance) {
  // The limit itself still agrees. By the rule for unequal lengths, {0} agrees with an empty list,
  // but {5, 0} does not agree with {5}.
  const auto small = [iTolerance](double iValue) { return std::abs(iValue) <= iTolerance; };
  if (iFirst.Size() != iSecond.Size())
    return std::ranges::all_of(iFirst, small) && std::ranges::all_of(iSecond, small);
  for (int i = 1; i <= iFirst.Size(); ++i)
    if (!small(iFirst[i] - iSecond[i])) return false;
  return true;
}

}  // namespace

// Written out because the increments go through Deltas3D: the copy of a sketch move has none, even
// if the source was built with some.
YaxVariationalTransformation::YaxVariationalTransformation(const YaxVariationalTransformation& iOther)
    : _transformation(iOther._transformation),
      _deltas(iOther.Deltas3D()),
      _is2D(iOther._is2D),
      _transformation2D(iOther._transformation2D) {}

YaxVariationalTransformation& YaxVariationalTransformation::operator=(
    const YaxVariationalTransformation& iOther) {
  // Without this return, assigning a sketch move to itself would empty its own increments, because
  // Deltas3D answers an empty list for it.
  if (this == &iOther) return *this;
  _transformation = iOther._transformation;
  _deltas = iOther.Deltas3D();
  _is2D = iOther._is2D;
  _transformation2D = iOther._transformation2D;
  return *this;
}

YaxVariationalTransformation::YaxVariationalTransformation(const YaxMathTransformation& iTransformation)
    : _transformation(iTransformation) {}

YaxVariationalTransformation::YaxVariationalTransformation(const YaxMathTransformation& iTransformation,
                                                           const YaxRawColldouble& iDeltas)
    : _transformation(iTransformation), _deltas(iDeltas) {}

// The matrix is read row by row. A null iVector gives a default-built translation.
YaxVariationalTransformation::YaxVariationalTransformation(const double iMatrix[3][3],
                                                           const double* iVector) {
  const double rows[9] = {iMatrix[0][0], iMatrix[0][1], iMatrix[0][2], iMatrix[1][0], iMatrix[1][1],
                          iMatrix[1][2], iMatrix[2][0], iMatrix[2][1], iMatrix[2][2]};
  const YaxMathVector translation =
      iVector ? YaxMathVector(iVector[0], iVector[1], iVector[2]) : YaxMathVector();
  _transformation = YaxMathTransformation(rows, translation);
}

YaxVariationalTransformation::YaxVariationalTransformation(const YaxMathTransformation2D& iTransformation)
    : _is2D(true), _transformation2D(iTransformation) {}

YaxVariationalTransformation::YaxVariationalTransformation(const YaxMathTransformation2D& iTransformation,
                                                           const YaxRawColldouble& iDeltas)
    : _deltas(iDeltas), _is2D(true), _transformation2D(iTransformation) {}

// The result is a reference: the shared empty list for a sketch move, otherwise this object's own
// list, which changes and dies with it.
const YaxRawColldouble& YaxVariationalTransformation::Deltas3D() const {
  static const YaxRawColldouble none;
  return _is2D ? none : _deltas;
}

// The flag is not tested: a sketch move answers with its spatial map, which the sketch
// constructors leave default-built.
void YaxVariationalTransformation::GetMathTransformation(YaxMathTransformation& oTransformation) const {
  oTransformation = _transformation;
}

void YaxVariationalTransformation::GetMathTransformation(double oMatrix[3][3], double oVector[3]) const {
  // The arrays are left untouched for a sketch move, so a caller that may meet one must fill them
  // beforehand.
  if (_is2D) return;
  const YaxMath3x3Matrix& matrix = _transformation.GetMatrix();
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) oMatrix[row][column] = matrix.GetCoef(row, column);
  const YaxMathVector& translation = _transformation.GetVector();
  oVector[0] = translation.GetX();
  oVector[1] = translation.GetY();
  oVector[2] = translation.GetZ();
}

void YaxVariationalTransformation::GetMathTransformation2D(YaxMathTransformation2D& oTransformation) const {
  oTransformation = _transformation2D;
}

void YaxVariationalTransformation::GetMathTransformation2D(double oMatrix[2][2], double oVector[2]) const {
  // The reverse of the spatial form: a move of space leaves both arrays untouched.
  if (!_is2D) return;
  _transformation2D.GetCoef(oMatrix[0][0], oMatrix[0][1], oMatrix[1][0], oMatrix[1][1], oVector[0],
                            oVector[1]);
}

void YaxVariationalTransformation::GetParametersTransformation(YaxRawColldouble& oDeltas) const {
  oDeltas.RemoveAll();
  oDeltas.Append(Deltas3D());
}

// Any entry in the list counts, even zero, so a move with increments {0} is no identity. A sketch
// move is not one either, whatever its map.
bool YaxVariationalTransformation::IsIdentity() const { return HasIdentityMatrix() && _deltas.IsEmpty(); }

bool YaxVariationalTransformation::HasIdentityMatrix() const {
  return !_is2D && _transformation.IsIdentity();
}

// A move with increments is more than a turn and is refused. The outputs are then left untouched.
bool YaxVariationalTransformation::IsRotation(double& oAngle, YaxMathLine& oAxis, double iTolerance) const {
  if (_is2D || !_deltas.IsEmpty()) return false;
  return _transformation.IsRotation(oAngle, oAxis, iTolerance);
}

bool YaxVariationalTransformation::IsEqualTo(const YaxVariationalTransformation& iOther,
                                             const YaxMathPoint& iPoint, double iTolerance,
                                             double iSize) const {
  // The point alone cannot tell a turn about itself from rest: three points near the origin, at a
  // distance that shrinks as the part grows, see the turn too.
  const double scale = iSize > EqualityReferenceSize() ? iTolerance / iSize : 1.0;
  // Compares where both maps send each of the four points. With a tolerance of 0.1 and a size of
  // 200 above the reference, the last three stand 0.0005 from the origin.
  const std::array<YaxMathPoint, 4> probes = {iPoint, YaxMathPoint(scale, 0.0, 0.0),
                                              YaxMathPoint(0.0, scale, 0.0), YaxMathPoint(0.0, 0.0, scale)};
  const double squaredTolerance = iTolerance * iTolerance;
  for (const YaxMathPoint& probe : probes)
    if ((_transformation * probe).SquareDistanceTo(iOther._transformation * probe) > squaredTolerance)
      return false;
  return DeltasAgree(_deltas, iOther.Deltas3D(), iTolerance);
}

// The map of iOther acts first, then this one. Increments add up entry by entry, and the longer
// list sets the length.
YaxVariationalTransformation YaxVariationalTransformation::operator*(
    const YaxVariationalTransformation& iOther) const {
  YaxRawColldouble deltas = _deltas;
  AddDeltas(deltas, iOther.Deltas3D(), 1.0);
  return YaxVariationalTransformation(_transformation * iOther._transformation, deltas);
}

// The result is iOther applied after this move.
YaxVariationalTransformation YaxVariationalTransformation::LeftMultBy(
    const YaxVariationalTransformation& iOther) const {
  // Two moves of different dimension give the default move unless one is the identity, in which
  // case the lines below return the other one.
  if (MixesDimensions(*this, iOther) && !IsIdentity() && !iOther.IsIdentity()) return {};
  if (iOther.IsIdentity()) return *this;
  if (IsIdentity()) return iOther;
  // Here both are sketch moves, as mixed pairs have all returned above. The product carries no
  // increments.
  if (_is2D) return YaxVariationalTransformation(iOther._transformation2D * _transformation2D);
  YaxRawColldouble deltas = iOther.Deltas3D();
  AddDeltas(deltas, _deltas, 1.0);
  return YaxVariationalTransformation(iOther._transformation * _transformation, deltas);
}

// The result is this move followed by the inverse of iOther, so increments are subtracted: {5}
// against {2, 1} gives {3, -1}.
YaxVariationalTransformation YaxVariationalTransformation::LeftMultByInverseOf(
    const YaxVariationalTransformation& iOther) const {
  // An identity here is no way out, unlike in LeftMultBy, because the inverse of iOther would
  // still have to be applied.
  if (MixesDimensions(*this, iOther) && !iOther.IsIdentity()) return {};
  if (iOther.IsIdentity()) return *this;
  if (_is2D) return YaxVariationalTransformation(InverseOf(iOther._transformation2D) * _transformation2D);
  YaxRawColldouble deltas;
  AddDeltas(deltas, iOther.Deltas3D(), -1.0);
  AddDeltas(deltas, _deltas, 1.0);
  return YaxVariationalTransformation(InverseOf(iOther._transformation) * _transformation, deltas);
}

// Blends both maps and increments at iT and stores the result in this object; a sketch move is
// refused unchanged. At 0.25, {4} and {8, 2} give {5, 0.5}: 0.75 * 4 + 0.25 * 8, then 0.25 * 2 for
// the value the first list lacks.
HRESULT YaxVariationalTransformation::Interpolate(double iT, const YaxVariationalTransformation& iFirst,
                                                  const YaxVariationalTransformation& iSecond) {
  if (_is2D) return E_FAIL;
  // Either operand may be this transformation: read both before writing.
  const YaxRawColldouble first = iFirst.Deltas3D();
  const YaxRawColldouble second = iSecond.Deltas3D();
  // A failure here is returned at the end, yet the increments are still replaced.
  const HRESULT result = _transformation.Set(iT, iFirst._transformation, iSecond._transformation);
  YaxRawColldouble deltas;
  AddDeltas(deltas, first, 1.0 - iT);
  AddDeltas(deltas, second, iT);
  _deltas = deltas;
  return result;
}

void YaxVariationalTransformation::Dump(YaxNoxOutput& oOutput) const {
  oOutput << " Transformation "
          << "\n";
  if (_is2D) {
    _transformation2D.Dump(oOutput.GetStream());
    return;
  }
  _transformation.Dump(oOutput.GetStream());
  if (_deltas.IsEmpty()) return;
  oOutput << " Delta Parameters = ("
          << "\n";
  for (const double delta : _deltas) oOutput << delta << " ";
  oOutput << ")"
          << "\n";
}

void YaxVariationalTransformation::Stream(YaxMathStream& oStream) const {
  // The count is a 16-bit field: a longer list is recorded up to what the count can say.
  const int count = std::min(_deltas.Size(), int{std::numeric_limits<std::int16_t>::max()});
  // Map, count and values are written in the order Unstream reads them. Of 40000 increments, 32767
  // are written under a count of 32767, so the count matches what follows.
  oStream.WriteTransformation(_transformation, "");
  oStream.WriteShort(static_cast<std::int16_t>(count), "");
  for (int i = 1; i <= count; ++i) oStream.WriteDouble(_deltas[i], "");
}

// A failed read stops at once and keeps what was read so far. If the count cannot be read, the new
// map stands beside the old increments; if a value fails, the list ends before it. A count of zero
// or less leaves the list empty.
void YaxVariationalTransformation::Unstream(YaxMathStream& iStream) {
  if (iStream.ReadTransformation(_transformation, "") != S_OK) return;
  std::int16_t count = 0;
  if (iStream.ReadShort(count, "") != S_OK) return;
  _deltas.RemoveAll();
  for (int i = 0; i < count; ++i) {
    double delta = 0.0;
    if (iStream.ReadDouble(delta, "") != S_OK) return;
    _deltas.Append(delta);
  }
}
