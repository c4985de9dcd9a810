/*
 * Implements the geometric leaves, rigid sets and variables that a solver works on. Creation
 * checks the input, builds the object on the factory's solver through a local subclass and hands
 * ownership to Access::Adopt, so callers hold plain pointers. 2D leaves share the 3D storage with
 * z = 0, which lets later code read origins and directions without asking for the dimension.
 * Setters that get unusable input keep the old state.
 */
#include <algorithm>
#include <cmath>

#include "Access.h"

using tezi::Access;
using tezi::BelongsTo;

namespace {

// Writes oUnit only after the checks, so a failed call leaves it as it was. The negated comparison
// also refuses a NaN length, which a plain length <= 0 would let through. (0, 3, 4) has length 5
// and gives (0, 0.6, 0.8).
bool Normalise(const double iVector[3], double oUnit[3]) {
  const double length = std::hypot(iVector[0], iVector[1], iVector[2]);
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  for (int i = 0; i < 3; ++i) oUnit[i] = iVector[i] / length;
  return true;
}

bool IsFinite(const double iVector[3]) {
  return std::isfinite(iVector[0]) && std::isfinite(iVector[1]) && std::isfinite(iVector[2]);
}

// Makes a leaf of kind T on the factory's solver, or null for a null factory, a non-finite point or a
// zero direction.
template <class T>
T* CreateLeaf(YaxITezFactory* iFactory, const double iOrigin[3], const double iDirection[3]) {
  double unit[3];
  if (!iFactory || !IsFinite(iOrigin) || !Normalise(iDirection, unit)) return nullptr;
  // make_unique needs a constructor it can reach, so this local subclass forwards to the one of T.
  struct Made : T {
    Made(YaxITezAdvanced& iSolver, const double* iO, const double* iD) : T(iSolver, iO, iD) {}
  };
  return Access::Adopt<T>(std::make_unique<Made>(iFactory->GetSolver(), iOrigin, unit));
}

// A point has no direction of its own, but CreateLeaf refuses a zero one, so points carry +z.
constexpr double kUp[3] = {0, 0, 1};

}  // namespace

YaxITezObject::YaxITezObject(YaxITezAdvanced& iSolver) : _solver(&iSolver) {}
YaxITezObject::~YaxITezObject() = default;

bool YaxITezObject::IsMatched(int iCode) const {
  return iCode == YaxTezCode(YaxTezType::Anything) || iCode == YaxTezCode(GetType()) || IsInFamily(iCode);
}

YaxITezGeometryLeaf::YaxITezGeometryLeaf(YaxITezAdvanced& iSolver, const double iOrigin[3],
                                         const double iDirection[3])
    : YaxITezGeometry(iSolver) {
  std::copy_n(iOrigin, 3, _origin);
  std::copy_n(iDirection, 3, _direction);
}

// Adds its own family code and passes the rest to the base class; IsMatched relies on this chain
// after the wildcard and the exact type.
bool YaxITezGeometryLeaf::IsInFamily(int iCode) const {
  return iCode == YaxTezCode(YaxTezType::AnyLeaf) || YaxITezGeometry::IsInFamily(iCode);
}

void YaxITezGeometryLeaf::GetOriginInto(double oPoint[3]) const { std::copy_n(_origin, 3, oPoint); }
void YaxITezGeometryLeaf::GetDirectionInto(double oDirection[3]) const {
  std::copy_n(_direction, 3, oDirection);
}
// One non-finite coordinate rejects the whole point without a signal to the caller.
void YaxITezGeometryLeaf::SetOriginFrom(const double iPoint[3]) {
  if (IsFinite(iPoint)) std::copy_n(iPoint, 3, _origin);
}
bool YaxITezGeometryLeaf::SetDirectionFrom(const double iDirection[3]) {
  return Normalise(iDirection, _direction);
}

YaxITezPoint* YaxITezPoint::Create(YaxITezFactory* iFactory, double iX, double iY, double iZ) {
  const double origin[3] = {iX, iY, iZ};
  return CreateLeaf<YaxITezPoint>(iFactory, origin, kUp);
}
void YaxITezPoint::GetCoordinates(double& oX, double& oY, double& oZ) const {
  double p[3];
  GetOriginInto(p);
  oX = p[0], oY = p[1], oZ = p[2];
}
void YaxITezPoint::SetCoordinates(double iX, double iY, double iZ) {
  const double p[3] = {iX, iY, iZ};
  SetOriginFrom(p);
}

YaxITezLine* YaxITezLine::Create(YaxITezFactory* iFactory, const double iPoint[3],
                                 const double iDirection[3]) {
  // CreateLeaf reads both arrays at once, so null has to be caught here.
  if (!iPoint || !iDirection) return nullptr;
  return CreateLeaf<YaxITezLine>(iFactory, iPoint, iDirection);
}

YaxITezPlane* YaxITezPlane::Create(YaxITezFactory* iFactory, const double iPoint[3],
                                   const double iNormal[3]) {
  if (!iPoint || !iNormal) return nullptr;
  return CreateLeaf<YaxITezPlane>(iFactory, iPoint, iNormal);
}

YaxITezPoint2D* YaxITezPoint2D::Create(YaxITezFactory* iFactory, double iX, double iY) {
  const double origin[3] = {iX, iY, 0.0};
  return CreateLeaf<YaxITezPoint2D>(iFactory, origin, kUp);
}
void YaxITezPoint2D::GetCoordinates(double& oX, double& oY) const {
  double p[3];
  GetOriginInto(p);
  oX = p[0], oY = p[1];
}
void YaxITezPoint2D::SetCoordinates(double iX, double iY) {
  const double p[3] = {iX, iY, 0.0};
  SetOriginFrom(p);
}

YaxITezLine2D* YaxITezLine2D::Create(YaxITezFactory* iFactory, double iX, double iY, double iDx, double iDy) {
  const double origin[3] = {iX, iY, 0.0};
  // Zero in z keeps the line in the sketch plane: (3, 4) is stored as (0.6, 0.8, 0), and (0, 0)
  // yields null.
  const double direction[3] = {iDx, iDy, 0.0};
  return CreateLeaf<YaxITezLine2D>(iFactory, origin, direction);
}
void YaxITezLine2D::GetOrigin(double& oX, double& oY) const {
  double p[3];
  GetOriginInto(p);
  oX = p[0], oY = p[1];
}
void YaxITezLine2D::GetDirection(double& oDx, double& oDy) const {
  double d[3];
  GetDirectionInto(d);
  oDx = d[0], oDy = d[1];
}

YaxITezRigidSet* YaxITezRigidSet::Create(YaxITezFactory* iFactory) {
  if (!iFactory) return nullptr;
  struct Made : YaxITezRigidSet {
    explicit Made(YaxITezAdvanced& iSolver) : YaxITezRigidSet(iSolver) {}
  };
  return Access::Adopt<YaxITezRigidSet>(std::make_unique<Made>(iFactory->GetSolver()));
}

bool YaxITezRigidSet::AddGeometry(YaxITezGeometry* iGeometry) {
  // Leaves of another solver are refused, since a set and its members are solved together.
  if (!iGeometry || iGeometry->GetSolver() != GetSolver()) return false;
  auto* leaf = dynamic_cast<YaxITezGeometryLeaf*>(iGeometry);
  if (!leaf) return false;
  // A reference to the leaf's own back pointer, so the assignment below updates the leaf. It must
  // change together with _members. A leaf has at most one set: adding it again succeeds without a
  // second entry, adding it to another set fails.
  YaxITezRigidSet*& set = Access::SetOf(*leaf);
  if (set == this) return true;
  if (set) return false;
  set = this;
  _members.push_back(leaf);
  return true;
}

void YaxITezRigidSet::GetTransformation(double oMatrix[9], double oTranslation[3]) const {
  // The matrix is stored by rows, as ProblemBuilder::WriteBack composes it.
  std::copy_n(_matrix, 9, oMatrix);
  std::copy_n(_translation, 3, oTranslation);
}

YaxITezVariable* YaxITezVariable::Create(YaxITezFactory* iFactory, int iKind, void* iOwner) {
  if (!iFactory || (iKind != Angle && iKind != Length)) return nullptr;
  struct Made : YaxITezVariable {
    Made(YaxITezAdvanced& iSolver, int iK) : YaxITezVariable(iSolver, iK) {}
  };
  YaxITezVariable* variable =
      Access::Adopt<YaxITezVariable>(std::make_unique<Made>(iFactory->GetSolver(), iKind));
  variable->SetOwner(iOwner);
  return variable;
}

void YaxITezVariable::SetBounds(double iMin, double iMax) {
  // Accepts the bounds in either order: (5, 2) is stored as 2 and 5. They take effect only once
  // SetBoundsActive switches them on, and the present value is not clamped here.
  _min = std::min(iMin, iMax);
  _max = std::max(iMin, iMax);
}

void YaxITezVariable::SetBoundsActive(bool iLower, bool iUpper) {
  _minActive = iLower;
  _maxActive = iUpper;
}

void YaxITezVariable::GetBounds(double& oMin, double& oMax) const {
  oMin = _min;
  oMax = _max;
}
