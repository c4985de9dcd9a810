// Loading a problem and reading it back.
#include "core/ProblemImpl.h"

#include <Eigen/SVD>

#include <cmath>

namespace tvs {

using core::ConstraintData;
using core::Mat3;
using core::UnitData;
using core::Vec3;

namespace {

// Tests each of the n entries, so a single NaN or infinity refuses the whole array. The caller
// vouches for n, since the pointer carries no length.
bool Finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Decides three things at once: whether AddLeaf demands a non-zero direction, whether InSketch
// adds an orientation row, and whether a Direction feature may name the unit. A new kind without
// an axis must be listed here, or it counts as having one.
bool HasDirection(UnitKind k) {
  return k != UnitKind::Point && k != UnitKind::Sphere && k != UnitKind::Scalar && k != UnitKind::Body;
}

HoldClass DefaultHoldClass(UnitKind k) {
  switch (k) {
    case UnitKind::Point: return HoldClass::Point;
    case UnitKind::Line:
    case UnitKind::Circle:
    case UnitKind::Curve: return HoldClass::Curve;
    case UnitKind::Scalar: return HoldClass::Variable;
    default: return HoldClass::Surface;
  }
}

// Bodies and scalars are the two kinds built by calls of their own, AddBody and AddScalar, so
// AddLeaf, Attach and InSketch turn them away with this test.
bool IsLeafKind(UnitKind k) { return k != UnitKind::Body && k != UnitKind::Scalar; }

}  // namespace

// The comparison is exact, with no tolerance: a rotation entry of 1 + 1e-15 already makes this
// false. A negative zero still counts as zero.
bool Motion::IsIdentity() const {
  static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i)
    if (rotation[i] != kIdentity[i]) return false;
  return translation[0] == 0 && translation[1] == 0 && translation[2] == 0;
}

Problem::Problem() : _impl(std::make_unique<Impl>()) {}
Problem::~Problem() = default;

void Problem::SetTolerances(double iLinear, double iAngular) {
  _impl->Touch();
  // Each tolerance is judged by itself. With (0.01, -1) the linear one becomes 0.01 and the
  // angular one keeps its former value.
  if (std::isfinite(iLinear) && iLinear > 0) _impl->linear = iLinear;
  if (std::isfinite(iAngular) && iAngular > 0) _impl->angular = iAngular;
}

namespace {

// The one place where a unit is appended. The arrays units, start, moveStatus and changed share
// one index, so they must grow together here and shrink together in DropUnitsFrom.
UnitId Push(Problem::Impl& p, UnitData unit) {
  p.units.push_back(std::move(unit));
  // The state as declared is the first start place, so Revert works even when Accept was never
  // called.
  p.start.push_back(core::SaveState(p.units.back()));
  p.moveStatus.push_back(MoveStatus::None);
  p.changed.push_back(false);
  return static_cast<UnitId>(p.units.size()) - 1;
}

}  // namespace

UnitId Problem::AddLeaf(UnitKind iKind, const LeafState& iStart) {
  _impl->Touch();
  if (!IsLeafKind(iKind) || !Finite(iStart.origin, 3) || !Finite(iStart.direction, 3) ||
      !Finite(iStart.sizes, 2))
    return kInvalid;
  UnitData unit;
  unit.kind = iKind;
  unit.holdClass = DefaultHoldClass(iKind);
  unit.origin = Vec3(iStart.origin[0], iStart.origin[1], iStart.origin[2]);
  const Vec3 d(iStart.direction[0], iStart.direction[1], iStart.direction[2]);
  // Kinds without a direction ignore the one given and keep the default of UnitData, so a zero
  // vector is no reason to refuse a point or a sphere.
  if (HasDirection(iKind)) {
    // Must come before the normalisation below, which cannot make a unit vector out of a zero one.
    if (!(d.norm() > 0)) return kInvalid;
    unit.direction = d.normalized();
  }
  unit.sizes[0] = iStart.sizes[0];
  unit.sizes[1] = iStart.sizes[1];
  unit.pivot = unit.origin;
  return Push(*_impl, std::move(unit));
}

// Builds an ordinary leaf from the frame and then hangs the shape on it, so the frame meets the
// same checks as any leaf, including the non-zero direction.
UnitId Problem::AddShape(UnitKind iKind, const LeafState& iFrame,
                         std::shared_ptr<const ParametricShape> iShape) {
  _impl->Touch();
  // A null shape is refused before AddLeaf runs, so a refusal leaves no unit behind.
  if ((iKind != UnitKind::Curve && iKind != UnitKind::Surface) || !iShape) return kInvalid;
  const UnitId id = AddLeaf(iKind, iFrame);
  if (id != kInvalid) _impl->units[id].shape = std::move(iShape);
  return id;
}

UnitId Problem::AddBody(const BodyState& iStart) {
  _impl->Touch();
  if (!Finite(iStart.rotation, 9) || !Finite(iStart.translation, 3)) return kInvalid;
  UnitData unit;
  unit.kind = UnitKind::Body;
  unit.holdClass = HoldClass::Surface;
  // The nine numbers are stored by rows: entry (1, 2) is read from index 3 * 1 + 2 = 5. Body
  // writes them back in the same order.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) unit.frame(i, j) = iStart.rotation[3 * i + j];
  unit.origin = Vec3(iStart.translation[0], iStart.translation[1], iStart.translation[2]);
  unit.pivot = unit.origin;
  return Push(*_impl, std::move(unit));
}

UnitId Problem::AddScalar(double iValue) {
  _impl->Touch();
  if (!std::isfinite(iValue)) return kInvalid;
  UnitData unit;
  unit.kind = UnitKind::Scalar;
  unit.holdClass = HoldClass::Variable;
  unit.value = iValue;
  return Push(*_impl, std::move(unit));
}

int Problem::UnitCount() const { return static_cast<int>(_impl->units.size()); }

UnitKind Problem::KindOf(UnitId iUnit) const { return _impl->units[iUnit].kind; }

namespace {

// An id must pass this before it indexes units, because the vector's operator[] does no range
// check. Callers therefore put it first in their conditions and rely on short-circuiting.
bool Valid(const Problem::Impl& p, UnitId u) { return u >= 0 && u < static_cast<int>(p.units.size()); }

}  // namespace

// Works on root bodies rather than on the body named. A first attachment stores the root of iBody,
// and a later one to a body with another root joins the two roots.
bool Problem::Attach(UnitId iLeaf, UnitId iBody) {
  _impl->Touch();
  auto& units = _impl->units;
  if (!Valid(*_impl, iLeaf) || !Valid(*_impl, iBody) || units[iBody].kind != UnitKind::Body) return false;
  if (!IsLeafKind(units[iLeaf].kind)) return false;
  const UnitId target = core::RootBody(iBody, units);
  if (units[iLeaf].body == kInvalid) {
    units[iLeaf].body = target;
    return true;
  }
  // A leaf in two bodies welds them: the later-declared root follows the earlier one.
  const UnitId current = core::RootBody(units[iLeaf].body, units);
  // Both bodies are already one rigid set. Without this return the root would be made its own
  // parent.
  if (current == target) return true;
  // Links between bodies run from a higher id to a lower one, so they cannot form a ring. Welding
  // roots 3 and 7 sets units[7].body = 3, whichever of the two was named first.
  const UnitId first = std::min(current, target), second = std::max(current, target);
  units[second].body = first;
  return true;
}

// States the sketch plane as an internal hard constraint instead of making the leaf a rigid
// member, so the leaf can still slide and turn within the plane. Points and spheres get the
// in-plane row alone; leaves with a direction get an orientation primitive as well.
bool Problem::InSketch(UnitId iLeaf, UnitId iSketchBody) {
  _impl->Touch();
  auto& units = _impl->units;
  if (!Valid(*_impl, iLeaf) || !Valid(*_impl, iSketchBody) || units[iSketchBody].kind != UnitKind::Body)
    return false;
  UnitData& leaf = units[iLeaf];
  // A leaf takes one sketch at most, and none once it is a body's member. A second call for the
  // same leaf answers false and adds no second set of rows.
  if (!IsLeafKind(leaf.kind) || leaf.body != kInvalid || leaf.sketch != kInvalid) return false;
  leaf.sketch = iSketchBody;
  const UnitData& sketch = units[iSketchBody];
  // The third column of the declared frame, its local z axis, is the normal of the sketch plane.
  const Vec3 normal = sketch.frame.col(2);
  Feature origin;
  origin.unit = iSketchBody;
  origin.role = Feature::Role::LocalPoint;
  Feature axis = origin;
  // The axis starts as a copy of origin, so both features name the sketch body and ride with it.
  // Only the role and the three numbers differ.
  axis.role = Feature::Role::LocalDirection;
  for (int i = 0; i < 3; ++i) {
    origin.local[i] = sketch.origin[i];
    axis.local[i] = normal[i];
  }
  ConstraintData c;
  c.internal = true;
  Primitive inPlane;
  inPlane.kind = PrimitiveKind::PointPlaneOffset;
  inPlane.p = Feature::OriginOf(iLeaf);
  inPlane.q = origin;
  inPlane.d = axis;
  // The dimension stays at its default of 0, so the origin lies in the plane itself. Imposing Plus
  // spares the choice of a side, which means nothing at zero offset.
  inPlane.sign = Sign::Plus;
  c.primitives.push_back(inPlane);
  // A line lies in the plane, so its direction is square to the normal. The other kinds with a
  // direction, such as a circle, have it along the normal.
  if (leaf.kind == UnitKind::Line) {
    Primitive across;
    across.kind = PrimitiveKind::Perpendicular;
    across.d = Feature::DirectionOf(iLeaf);
    across.e = axis;
    c.primitives.push_back(across);
  } else if (HasDirection(leaf.kind)) {
    Primitive normalAlong;
    normalAlong.kind = PrimitiveKind::Parallel;
    normalAlong.d = axis;
    normalAlong.e = Feature::DirectionOf(iLeaf);
    c.primitives.push_back(normalAlong);
  }
  // The signs run parallel to the primitives, one entry each, starting at 0. End and Fix keep the
  // same rule for the constraints they store.
  c.signs.assign(c.primitives.size(), 0);
  _impl->constraints.push_back(std::move(c));
  return true;
}

// Takes one of two routes. A unit with no body just gets the flag, while a unit with one is held
// by an internal constraint built from its locus, whose active state follows later calls.
void Problem::Fix(UnitId iUnit, bool iFixed) {
  _impl->Touch();
  if (!Valid(*_impl, iUnit)) return;
  UnitData& unit = _impl->units[iUnit];
  if (unit.body == kInvalid) {
    unit.fixed = iFixed;
    return;
  }
  // A fixed member keeps its locus; its body still moves in what that leaves.
  for (ConstraintData& c : _impl->constraints)
    if (c.internal && c.fixedMember == iUnit) c.active = iFixed;
  // Releasing a member, or fixing one that is already fixed, stops here, so no further constraint
  // is built.
  if (!iFixed || unit.fixed) {
    unit.fixed = iFixed;
    return;
  }
  unit.fixed = true;
  ConstraintData c;
  c.internal = true;
  c.fixedMember = iUnit;
  // The place held is the one in world coordinates at the time of this call, which after a solve
  // may differ from the start place.
  const Vec3 o = core::WorldOrigin(iUnit, _impl->units), d = core::WorldDirection(iUnit, _impl->units);
  for (core::GoalPart part : {core::GoalPart::Direction, core::GoalPart::Place})
    for (Primitive& p : core::LocusRows(iUnit, unit.kind, o, d, part)) c.primitives.push_back(p);
  c.signs.assign(c.primitives.size(), 0);
  _impl->constraints.push_back(std::move(c));
}

void Problem::SetLimits(UnitId iScalar, double iLow, double iHigh, bool iLowActive, bool iHighActive) {
  _impl->Touch();
  if (!Valid(*_impl, iScalar) || !std::isfinite(iLow) || !std::isfinite(iHigh)) return;
  UnitData& unit = _impl->units[iScalar];
  unit.low = iLow;
  unit.high = iHigh;
  unit.lowActive = iLowActive;
  unit.highActive = iHighActive;
  // A free value is brought inside at once: with 5 and active limits 0 to 3 it becomes 3. An
  // inactive end clamps nothing, and a fixed value stays put. The upper end is applied last, so it
  // wins if the two ends cross.
  if (!unit.fixed) {
    if (iLowActive) unit.value = std::max(unit.value, iLow);
    if (iHighActive) unit.value = std::min(unit.value, iHigh);
  }
}

void Problem::SetHoldClass(UnitId iUnit, HoldClass iClass) {
  _impl->Touch();
  if (Valid(*_impl, iUnit)) _impl->units[iUnit].holdClass = iClass;
}

// Opens a fresh group and discards one that was begun and not ended. A rank that is not finite is
// not reported here: the group is marked invalid and End refuses it.
ConstraintId Problem::Begin(Priority iPriority) {
  _impl->Touch();
  _impl->pending = ConstraintData{};
  _impl->pending.priority = iPriority;
  _impl->building = true;
  _impl->pendingValid = std::isfinite(iPriority.rank);
  // This is the id End will give if no other constraint is stored in between. InSketch and Fix
  // store constraints too, so calling them inside an open group shifts it; the value from End is
  // the one to keep.
  return static_cast<ConstraintId>(_impl->constraints.size());
}

namespace {

// Checks that the role suits the kind of unit named. A feature that the primitive does not read
// may be left empty, but if it names a unit it must still be valid.
bool ValidFeature(const Problem::Impl& p, const Feature& f, bool required) {
  if (f.unit == kInvalid) {
    // Without a unit, a local point or direction is a constant of the world, so it satisfies even
    // a required slot. An empty Origin or Size0 does so only where the slot is not required.
    const bool constant = f.role == Feature::Role::LocalPoint || f.role == Feature::Role::LocalDirection;
    return (!required || constant) && Finite(f.local, 3);
  }
  if (!Valid(p, f.unit) || !Finite(f.local, 3)) return false;
  const UnitKind k = p.units[f.unit].kind;
  using Role = Feature::Role;
  switch (f.role) {
    case Role::Origin: return IsLeafKind(k);
    case Role::Direction: return HasDirection(k);
    case Role::Size0:
    case Role::Size1: return IsLeafKind(k);
    case Role::Value: return k == UnitKind::Scalar;
    case Role::LocalPoint: return true;
    // A zero vector has no direction to follow, so it is refused here rather than met during a
    // solve.
    case Role::LocalDirection: return Vec3(f.local[0], f.local[1], f.local[2]).norm() > 0;
  }
  return false;
}

// The primitives on a rigid shape at help parameters of their own.
bool ReadsShape(PrimitiveKind k) {
  return k == PrimitiveKind::PointOnShape || k == PrimitiveKind::MirroredPointOnShape ||
         k == PrimitiveKind::PointOnIsoCurve || k == PrimitiveKind::CircleCurveDistance ||
         k == PrimitiveKind::LineCurveDistance || k == PrimitiveKind::CurvePointOnLine ||
         k == PrimitiveKind::LineTangentToCurve || k == PrimitiveKind::CircleTangentToCurve;
}

// Which features a primitive reads: p q d e axis s0.
struct Reads {
  // The table below fills these by position, so changing their order changes the meaning of its
  // rows without any error.
  bool p, q, d, e, axis, s0;
};

// States what a caller must supply, not everything that is evaluated. For shape primitives e, and
// for some axis, are absent because Add fills them in. A kind marked false for s0 may still carry
// one, as PointOnSphere can, and ValidPrimitive then checks it.
Reads ReadsOf(PrimitiveKind k) {
  switch (k) {
    case PrimitiveKind::Coincident:
    case PrimitiveKind::PointPointDistance: return {true, true, false, false, false, false};
    case PrimitiveKind::PointOnLine:
    case PrimitiveKind::PointPlaneOffset:
    case PrimitiveKind::PointLineDistance:
    case PrimitiveKind::AlongDirection:
    case PrimitiveKind::PointOnCylinder:
    case PrimitiveKind::PointOnCone:
    case PrimitiveKind::PointOnCircle: return {true, true, true, false, false, false};
    case PrimitiveKind::PointOnSphere: return {true, true, false, false, false, false};
    case PrimitiveKind::LineLineDistance: return {true, true, true, true, false, false};
    case PrimitiveKind::PointOnOffsetLine: return {true, true, true, false, true, false};
    case PrimitiveKind::Parallel:
    case PrimitiveKind::Perpendicular:
    case PrimitiveKind::Angle: return {false, false, true, true, false, false};
    case PrimitiveKind::SignedAngle: return {false, false, true, true, true, false};
    case PrimitiveKind::PointOnTorus: return {true, true, true, false, false, true};
    case PrimitiveKind::CirclePlaneOffset: return {true, true, true, true, false, true};
    case PrimitiveKind::PointConeOffset: return {true, true, true, false, false, true};
    case PrimitiveKind::SizeRelation: return {false, false, false, false, false, true};
    case PrimitiveKind::PointOnShape: return {true, false, false, false, false, false};
    case PrimitiveKind::Linear:
    case PrimitiveKind::Function: return {false, false, false, false, false, false};
    case PrimitiveKind::RotatedPoint: return {true, true, true, true, false, false};
    case PrimitiveKind::RotatedDirection: return {false, false, true, true, true, false};
    case PrimitiveKind::MirroredParallel: return {false, false, true, true, true, false};
    case PrimitiveKind::MirroredPointPlaneOffset:
    case PrimitiveKind::MirroredPointOnLine: return {true, true, true, true, true, false};
    case PrimitiveKind::PointOnOffsetPlane: return {true, true, true, false, true, false};
    case PrimitiveKind::MirroredCoincident: return {true, true, false, true, true, false};
    case PrimitiveKind::RimOnSphere:
    case PrimitiveKind::RimOnCone:
    case PrimitiveKind::RimOnTorus: return {true, true, true, true, false, true};
    case PrimitiveKind::RotatedPointOnLine:
    case PrimitiveKind::RotatedPointOnPlane: return {true, true, true, true, true, false};
    case PrimitiveKind::LineCurveDistance:
    case PrimitiveKind::CurvePointOnLine:
    case PrimitiveKind::LineTangentToCurve: return {true, false, true, false, false, false};
    case PrimitiveKind::CircleTangentToCurve: return {true, false, true, false, false, true};
    case PrimitiveKind::MirroredPointOnShape: return {true, true, true, false, false, false};
    case PrimitiveKind::PointOnIsoCurve: return {true, false, false, false, false, false};
    case PrimitiveKind::StationaryOnCircle: return {true, true, true, true, false, false};
    case PrimitiveKind::CircleCurveDistance: return {true, true, true, false, false, false};
    case PrimitiveKind::ParallelNormals: return {true, true, true, true, true, false};
  }
  // Reached only by a value outside the listed kinds, for which nothing is required. The switch
  // has no default, so compilers can warn when a new kind is not listed.
  return {};
}

bool ValidPrimitive(const Problem::Impl& p, const Primitive& prim) {
  const Reads r = ReadsOf(prim.kind);
  if (!ValidFeature(p, prim.p, r.p) || !ValidFeature(p, prim.q, r.q) || !ValidFeature(p, prim.d, r.d) ||
      !ValidFeature(p, prim.e, r.e) || !ValidFeature(p, prim.axis, r.axis))
    return false;
  // A given s0 is checked even when it is optional, while an empty one passes if the kind does not
  // demand it.
  if ((r.s0 || prim.s0.unit != kInvalid) && !ValidFeature(p, prim.s0, r.s0)) return false;
  if (prim.s1.unit != kInvalid && !ValidFeature(p, prim.s1, false)) return false;
  // The table has no column for s1, so the kinds that need a minor radius are named here.
  if ((prim.kind == PrimitiveKind::PointOnTorus || prim.kind == PrimitiveKind::RimOnTorus) &&
      prim.s1.unit == kInvalid)
    return false;
  if (!std::isfinite(prim.dim.constant) || !std::isfinite(prim.dim.scale) || !std::isfinite(prim.constant))
    return false;
  if (prim.dim.scalar != kInvalid &&
      (!Valid(p, prim.dim.scalar) || p.units[prim.dim.scalar].kind != UnitKind::Scalar))
    return false;
  // Coefficients and scalars are paired by index, so three scalars with two coefficients are
  // refused.
  if (prim.kind == PrimitiveKind::Linear && prim.coefficients.size() != prim.scalars.size()) return false;
  if (prim.kind == PrimitiveKind::Function && !prim.function) return false;
  for (double c : prim.coefficients)
    if (!std::isfinite(c)) return false;
  for (UnitId s : prim.scalars)
    if (!Valid(p, s) || p.units[s].kind != UnitKind::Scalar) return false;
  // The unit must really carry a shape, since its ParameterCount is called just below and again in
  // Add. The help parameters must be finite because they become scalar values.
  if (ReadsShape(prim.kind)) {
    if (!Valid(p, prim.shape) || !p.units[prim.shape].shape || !Finite(prim.helpParameters, 2)) return false;
    const bool anyShape =
        prim.kind == PrimitiveKind::PointOnShape || prim.kind == PrimitiveKind::MirroredPointOnShape;
    const int count = p.units[prim.shape].shape->ParameterCount();
    if (prim.kind == PrimitiveKind::PointOnIsoCurve) {
      // One surface parameter is shared through s1 and the other is owned, so the shape needs
      // exactly two, and s1 must be a Value feature. The checks above have already shown that such
      // a feature names a scalar.
      if (count != 2 || prim.s1.unit == kInvalid || prim.s1.role != Feature::Role::Value) return false;
    } else if (!anyShape && count != 1) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool Problem::Add(const Primitive& iPrimitive) {
  _impl->Touch();
  if (!_impl->building) return false;
  if (!ValidPrimitive(*_impl, iPrimitive)) {
    // The mark stays until the next Begin, so one bad primitive sinks the whole group at End, even
    // if the caller ignores this false and goes on adding.
    _impl->pendingValid = false;
    return false;
  }
  // This reference stays good through the AddScalar calls below, which grow units and not
  // pending.primitives.
  Primitive& prim = _impl->pending.primitives.emplace_back(iPrimitive);
  if (ReadsShape(prim.kind)) {
    // The help parameters become scalars of their own, which follow the contact and are never held.
    // A point on an iso-curve shares one parameter with other rows and owns the other.
    const int count =
        prim.kind == PrimitiveKind::PointOnIsoCurve ? 1 : _impl->units[prim.shape].shape->ParameterCount();
    const UnitId t0 = AddScalar(prim.helpParameters[0]);
    _impl->units[t0].holdClass = HoldClass::Measured;
    // The scalar's id takes the slot e, and axis for a second parameter, replacing whatever the
    // caller put there. On a surface helpParameters (0.2, 0.7) become two scalars, read through e
    // and axis in that order.
    prim.e = Feature::ValueOf(t0);
    _impl->pending.helpScalars.push_back(t0);
    if (count > 1) {
      const UnitId t1 = AddScalar(prim.helpParameters[1]);
      _impl->units[t1].holdClass = HoldClass::Measured;
      prim.axis = Feature::ValueOf(t1);
      _impl->pending.helpScalars.push_back(t1);
    }
  }
  return true;
}

// Closes the group whatever the outcome, so after a refusal a new Begin is needed. An invalid or
// empty group is not stored and takes up no constraint id.
ConstraintId Problem::End() {
  _impl->Touch();
  if (!_impl->building) return kInvalid;
  _impl->building = false;
  if (!_impl->pendingValid || _impl->pending.primitives.empty()) return kInvalid;
  _impl->pending.signs.assign(_impl->pending.primitives.size(), 0);
  _impl->constraints.push_back(std::move(_impl->pending));
  return static_cast<ConstraintId>(_impl->constraints.size()) - 1;
}

void Problem::DropLastConstraint() {
  _impl->Touch();
  // Does nothing once the problem has been solved, so ids and results that refer to the last
  // constraint keep their meaning.
  if (_impl->constraints.empty() || _impl->solved) return;
  _impl->constraints.pop_back();
}

// All or nothing: the tail is cut only if nothing that remains refers into it, so no id is left
// dangling.
void Problem::DropUnitsFrom(UnitId iFirst) {
  _impl->Touch();
  Impl& p = *_impl;
  // An open group blocks the cut too, because its primitives may name these units and the loop
  // below looks only at stored constraints.
  if (iFirst < 0 || iFirst >= UnitCount() || p.solved || p.building) return;
  for (const core::ConstraintData& c : p.constraints)
    for (UnitId u : LinkedUnits(c))
      if (u >= iFirst) return;
  // An earlier leaf can belong to a later body: with leaf 2 attached to body 5, dropping from 4 on
  // is refused.
  for (size_t u = 0; u < static_cast<size_t>(iFirst); ++u)
    if (p.units[u].body >= iFirst || p.units[u].sketch >= iFirst) return;
  p.units.resize(iFirst);
  p.start.resize(iFirst);
  p.moveStatus.resize(iFirst);
  p.changed.resize(iFirst);
}

void Problem::SetPriority(ConstraintId iConstraint, Priority iPriority) {
  _impl->Touch();
  if (iConstraint >= 0 && iConstraint < ConstraintCount() && std::isfinite(iPriority.rank))
    _impl->constraints[iConstraint].priority = iPriority;
}

void Problem::SetActive(ConstraintId iConstraint, bool iActive) {
  _impl->Touch();
  if (iConstraint >= 0 && iConstraint < ConstraintCount()) _impl->constraints[iConstraint].active = iActive;
}

void Problem::SetDimension(ConstraintId iConstraint, double iValue) {
  _impl->Touch();
  if (iConstraint < 0 || iConstraint >= ConstraintCount() || !std::isfinite(iValue)) return;
  // A dimension bound to a scalar takes its value from that scalar, so it is passed over. The
  // others in the group all get the same value.
  for (Primitive& p : _impl->constraints[iConstraint].primitives)
    if (p.dim.scalar == kInvalid) p.dim.constant = iValue;
}

int Problem::ConstraintCount() const { return static_cast<int>(_impl->constraints.size()); }

// Replaces an earlier move of the unit. Input that is refused leaves the earlier request in force.
void Problem::SetMove(UnitId iUnit, const Motion& iMotion) {
  if (!Valid(*_impl, iUnit) || !Finite(iMotion.rotation, 9) || !Finite(iMotion.translation, 3)) return;
  UnitData& unit = _impl->units[iUnit];
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = iMotion.rotation[3 * i + j];
  // Keep only the rotation part of what is given (a caller's matrix may carry rounding).
  const Eigen::JacobiSVD<Mat3> svd(r, Eigen::ComputeFullU | Eigen::ComputeFullV);
  // With r = U S V^T, the product U V^T drops the stretch S and leaves the nearest orthogonal
  // matrix. Twice the identity gives the identity back.
  Mat3 q = svd.matrixU() * svd.matrixV().transpose();
  // A negative determinant means a mirror image, such as diag(1, 1, -1), which no rigid motion can
  // reach.
  if (q.determinant() < 0) return;
  unit.hasMove = true;
  unit.moveRotation = q;
  unit.moveTranslation = Vec3(iMotion.translation[0], iMotion.translation[1], iMotion.translation[2]);
}

void Problem::SetSizeGoal(UnitId iLeaf, const double* iSizes, int iCount) {
  // A count of 0 clears the size goals, and iSizes is then not read at all.
  if (!Valid(*_impl, iLeaf) || iCount < 0 || iCount > 2 || (iCount > 0 && !Finite(iSizes, iCount))) return;
  UnitData& unit = _impl->units[iLeaf];
  unit.sizeGoalCount = iCount;
  for (int i = 0; i < iCount; ++i) unit.sizeGoals[i] = iSizes[i];
}

void Problem::SetTarget(UnitId iScalar, double iValue) {
  if (!Valid(*_impl, iScalar) || !std::isfinite(iValue) || _impl->units[iScalar].kind != UnitKind::Scalar)
    return;
  _impl->units[iScalar].hasTarget = true;
  _impl->units[iScalar].target = iValue;
}

void Problem::SetSoftFix(UnitId iUnit, double iRank) {
  _impl->Touch();
  // Zero stands for no soft fixing, so a negative rank is stored as 0 too.
  if (Valid(*_impl, iUnit) && std::isfinite(iRank)) _impl->units[iUnit].softFixRank = iRank > 0 ? iRank : 0;
}

void Problem::SetLeader(UnitId iUnit, bool iLeading) {
  if (Valid(*_impl, iUnit)) _impl->units[iUnit].leader = iLeading;
}

void Problem::SetHinge(UnitId iUnit, ConstraintId iAngular) {
  // Hinges add up: each call appends one more constraint to the unit's list.
  if (Valid(*_impl, iUnit) && iAngular >= 0 && iAngular < ConstraintCount())
    _impl->units[iUnit].hingeOf.push_back(iAngular);
}

// Clears moves, size goals and targets. Soft fixings, leaders and hinges stay as they are.
void Problem::ClearRequests() {
  for (UnitData& unit : _impl->units) {
    unit.hasMove = false;
    unit.sizeGoalCount = 0;
    unit.hasTarget = false;
  }
}

// Overwrites the start places, so a later Revert comes back to here and no longer to the declared
// state.
void Problem::Accept() {
  _impl->Touch();
  for (size_t u = 0; u < _impl->units.size(); ++u) _impl->start[u] = core::SaveState(_impl->units[u]);
}

// Reads the start places without changing them, so it can be repeated with the same result.
void Problem::Revert() {
  _impl->Touch();
  for (size_t u = 0; u < _impl->units.size(); ++u) core::LoadState(_impl->units[u], _impl->start[u]);
}

void Problem::Undo() {
  _impl->Touch();
  // Units declared after the last Solve have no earlier place and keep theirs.
  for (size_t u = 0; u < _impl->beforeSolve.size() && u < _impl->units.size(); ++u)
    core::LoadState(_impl->units[u], _impl->beforeSolve[u]);
}

LeafState Problem::Leaf(UnitId iUnit) const {
  LeafState s;
  // An unknown id gives the default state, at the origin with direction (0, 0, 1), and no error.
  if (!Valid(*_impl, iUnit)) return s;
  const Vec3 o = core::WorldOrigin(iUnit, _impl->units), d = core::WorldDirection(iUnit, _impl->units);
  for (int i = 0; i < 3; ++i) {
    s.origin[i] = o[i];
    s.direction[i] = d[i];
  }
  s.sizes[0] = _impl->units[iUnit].sizes[0];
  s.sizes[1] = _impl->units[iUnit].sizes[1];
  return s;
}

BodyState Problem::Body(UnitId iUnit) const {
  BodyState s;
  if (!Valid(*_impl, iUnit) || _impl->units[iUnit].kind != UnitKind::Body) return s;
  // Welded bodies share the motion of their root but keep the frames they were declared with, so
  // the result joins the root's motion with this body's own frame.
  const UnitData& root = _impl->units[core::RootBody(iUnit, _impl->units)];
  const UnitData& body = _impl->units[iUnit];
  const Mat3 r = root.rotation * body.frame;
  // From x_world = R (F x + o) + t the rotation is R F and the translation R o + t. With R the
  // identity, o = (1, 0, 0) and t = (0, 0, 5) the translation is (1, 0, 5).
  const Vec3 t = root.rotation * body.origin + root.translation;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) s.rotation[3 * i + j] = r(i, j);
    s.translation[i] = t[i];
  }
  return s;
}

double Problem::Scalar(UnitId iUnit) const { return Valid(*_impl, iUnit) ? _impl->units[iUnit].value : 0.0; }

bool Problem::WithinLimits(UnitId iScalar) const {
  // An unknown id counts as within its limits.
  return !Valid(*_impl, iScalar) || core::WithinLimits(_impl->units[iScalar]);
}

}  // namespace tvs
