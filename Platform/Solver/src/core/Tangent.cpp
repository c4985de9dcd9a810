/*
 * Turns the geometry of a unit into step coordinates and back. A layout chosen by the unit's kind
 * fixes how many dofs it has and in what order; feature evaluation writes its Jacobians in those
 * columns, ApplyStep reads a step in the same order, and GoalTargets expresses the gap to a saved
 * state in it too. A leaf that rides on a carrier has no columns of its own: its features are
 * differentiated by the six dofs of the carrier. Directions and slides are expressed in a frame
 * recomputed from the current direction, so rows and the step solved from them belong to the same
 * state of the unit.
 */
#include "core/Tangent.h"

#include <cmath>

namespace tvs::core {
namespace {

// How a leaf's origin moves: freely (3 dofs), across its axis (2, a line slides not along itself) or
// along its normal (1, a plane slides not within itself).
enum class OriginFreedom : std::uint8_t { None, Free, AcrossAxis, AlongNormal };

// The dof layout of one kind. LayoutOf fills it by position, so the order of these fields matters.
struct Layout {
  OriginFreedom origin = OriginFreedom::None;
  int originDofs = 0;
  bool turns = false;  // two rotation dofs about the frame normal to the direction
  int sizes = 0;
  bool rigid = false;  // six dofs: rotation vector, then translation
  bool scalar = false;
};

// The one table behind dof counts, Jacobian columns, step application and goal targets; a change
// here moves them all together. A cylinder has 2 + 2 + 1 = 5 dofs, a torus 3 + 2 + 2 = 7.
inline __attribute__((always_inline)) Layout LayoutOf(UnitKind iKind) {
  switch (iKind) {
    case UnitKind::Point: return {OriginFreedom::Free, 3, false, 0};
    case UnitKind::Line: return {OriginFreedom::AcrossAxis, 2, true, 0};
    case UnitKind::Cylinder: return {OriginFreedom::AcrossAxis, 2, true, 1};
    case UnitKind::Plane: return {OriginFreedom::AlongNormal, 1, true, 0};
    case UnitKind::Circle:
    case UnitKind::Cone: return {OriginFreedom::Free, 3, true, 1};
    case UnitKind::Sphere: return {OriginFreedom::Free, 3, false, 1};
    case UnitKind::Torus: return {OriginFreedom::Free, 3, true, 2};
    case UnitKind::Curve:
    case UnitKind::Surface:
    case UnitKind::Body: return {OriginFreedom::None, 0, false, 0, true};
    case UnitKind::Scalar: return {OriginFreedom::None, 0, false, 0, false, true};
  }
  return {};
}

// The matrix of the cross product: Skew(v) * x = v x x.
Mat3 Skew(const Vec3& v) {
  Mat3 m;
  m << 0, -v.z(), v.y(), v.z(), 0, -v.x(), -v.y(), v.x(), 0;
  return m;
}

// Dof offsets within a free leaf: origin dofs first, then two turns, then sizes.
int TurnOffset(const Layout& iLayout) { return iLayout.originDofs; }
int SizeOffset(const Layout& iLayout) { return iLayout.originDofs + (iLayout.turns ? 2 : 0); }

// A point fixed in the carrier, taken to world. A small turn w about the pivot moves it by w x (p
// - pivot) = -Skew(p - pivot) w, which gives the first three columns; a translation moves it one
// to one. The pivot must be the one ApplyStep turns about, or the derivative would not match the
// step. With no owner the value stands as a constant.
FeatureValue RigidPoint(const UnitData& iCarrier, UnitId iOwner, const Vec3& iStartPoint) {
  FeatureValue f;
  f.v = iCarrier.rotation * iStartPoint + iCarrier.translation;
  if (iOwner == kInvalid) return f;
  const Vec3 pivot = iCarrier.rotation * iCarrier.pivot + iCarrier.translation;
  f.owner = iOwner;
  f.dofs = 6;
  f.J.setZero(3, 6);
  f.J.block<3, 3>(0, 0) = -Skew(f.v - pivot);
  f.J.block<3, 3>(0, 3) = Mat3::Identity();
  return f;
}

// As RigidPoint, but a direction does not feel translation: the last three columns stay zero and
// the pivot plays no part.
FeatureValue RigidDirection(const UnitData& iCarrier, UnitId iOwner, const Vec3& iStartDirection) {
  FeatureValue f;
  f.v = iCarrier.rotation * iStartDirection;
  if (iOwner == kInvalid) return f;
  f.owner = iOwner;
  f.dofs = 6;
  f.J.setZero(3, 6);
  f.J.block<3, 3>(0, 0) = -Skew(f.v);
  return f;
}

// The Jacobian spans all dofs of the leaf, though only the leading origin columns are filled;
// turns and sizes do not move the origin.
FeatureValue LeafOrigin(const UnitData& iLeaf, UnitId iOwner) {
  FeatureValue f;
  f.v = iLeaf.origin;
  if (iOwner == kInvalid) return f;
  const Layout layout = LayoutOf(iLeaf.kind);
  f.owner = iOwner;
  f.dofs = OwnDofCount(iLeaf);
  f.J.setZero(3, f.dofs);
  switch (layout.origin) {
    case OriginFreedom::Free: f.J.block<3, 3>(0, 0) = Mat3::Identity(); break;
    case OriginFreedom::AcrossAxis: {
      const NormalFrame frame = FrameOf(iLeaf.direction);
      f.J.col(0) = frame.e1;
      f.J.col(1) = frame.e2;
      break;
    }
    case OriginFreedom::AlongNormal: f.J.col(0) = iLeaf.direction; break;
    case OriginFreedom::None: break;
  }
  return f;
}

FeatureValue LeafDirection(const UnitData& iLeaf, UnitId iOwner) {
  FeatureValue f;
  f.v = iLeaf.direction;
  if (iOwner == kInvalid) return f;
  const Layout layout = LayoutOf(iLeaf.kind);
  // A point or a sphere has no turn dofs, so its direction is a constant without owner.
  if (!layout.turns) return f;
  const NormalFrame frame = FrameOf(iLeaf.direction);
  f.owner = iOwner;
  f.dofs = OwnDofCount(iLeaf);
  f.J.setZero(3, f.dofs);
  // A turn by t about e1 moves d by t e1 x d = -t e2; about e2 by t e2 x d = t e1.
  f.J.col(TurnOffset(layout)) = frame.e1.cross(iLeaf.direction);
  f.J.col(TurnOffset(layout) + 1) = frame.e2.cross(iLeaf.direction);
  return f;
}

// A scalar feature kept in the x component, so only row 0 of the Jacobian is filled. An index
// beyond the sizes the kind owns still answers the stored number, but as a constant.
FeatureValue LeafSize(const UnitData& iLeaf, UnitId iOwner, int iIndex) {
  FeatureValue f;
  f.v.x() = iLeaf.sizes[iIndex];
  const Layout layout = LayoutOf(iLeaf.kind);
  if (iOwner == kInvalid || iIndex >= layout.sizes) return f;
  f.owner = iOwner;
  f.dofs = OwnDofCount(iLeaf);
  f.J.setZero(3, f.dofs);
  f.J(0, SizeOffset(layout) + iIndex) = 1.0;
  return f;
}

}  // namespace

// Expects a unit direction. Its smallest component is at most 1/sqrt(3), so the chosen axis is
// never parallel to d and the normalisation does not divide by zero. For d = (0, 0, 1), x and y
// tie at 0 and x wins: e1 = (1, 0, 0), e2 = (0, 1, 0).
NormalFrame FrameOf(const Vec3& iDirection) {
  // The world axis least aligned with d gives e1 = normalise(a - (a.d) d); e2 = d x e1. Axes whose
  // alignments differ by rounding only tie, and a tie goes to the first of them: a direction along an
  // axis (or between two) that a step turns by rounding keeps its frame, so its rows keep their columns.
  constexpr double kTie = 1e-12;
  const Vec3 magnitude = iDirection.cwiseAbs();
  int axis = 0;
  if (magnitude.y() < magnitude[axis] - kTie) axis = 1;
  if (magnitude.z() < magnitude[axis] - kTie) axis = 2;
  const Vec3 a = Vec3::Unit(axis);
  NormalFrame frame;
  frame.e1 = (a - a.dot(iDirection) * iDirection).normalized();
  frame.e2 = iDirection.cross(frame.e1);
  return frame;
}

Mat3 Rotation(const Vec3& iRotationVector) {
  const double angle = iRotationVector.norm();
  // Without this the axis would be 0 / 0.
  if (angle == 0.0) return Mat3::Identity();
  return Eigen::AngleAxisd(angle, iRotationVector / angle).toRotationMatrix();
}

Vec3 RotationVector(const Mat3& iRotation) {
  const Eigen::AngleAxisd aa(iRotation);
  return aa.angle() * aa.axis();
}

bool IsRigidKind(UnitKind iKind) { return LayoutOf(iKind).rigid; }

int OwnDofCount(const UnitData& iUnit) {
  const Layout layout = LayoutOf(iUnit.kind);
  if (layout.rigid) return 6;
  if (layout.scalar) return 1;
  return layout.originDofs + (layout.turns ? 2 : 0) + layout.sizes;
}

// Follows the layout order: for a cone, dofs 0 to 2 are lengths, 3 and 4 turns, and 5 its size,
// which is an angle where the sizes of other kinds are lengths.
DofType DofTypeOf(const UnitData& iUnit, int iDof) {
  const Layout layout = LayoutOf(iUnit.kind);
  if (layout.scalar) return DofType::Number;
  if (layout.rigid) return iDof < 3 ? DofType::Angle : DofType::Length;
  if (iDof < layout.originDofs) return DofType::Length;
  if (layout.turns && iDof < SizeOffset(layout)) return DofType::Angle;
  return iUnit.kind == UnitKind::Cone ? DofType::Angle : DofType::Length;
}

FeatureValue EvaluateFeature(const Feature& iFeature, const std::vector<UnitData>& iUnits,
                             const std::vector<bool>& iFree) {
  const UnitId carrier = CarrierOf(iFeature.unit, iUnits);
  // Freedom is looked up on the carrier, not on the leaf: a leaf on a held carrier is constant
  // whatever its own flag says.
  const UnitId owner = iFree[carrier] ? carrier : kInvalid;
  const UnitData& unit = iUnits[iFeature.unit];
  const UnitData& carrierData = iUnits[carrier];
  // A rigid unit is its own carrier yet still maps its geometry through its rotation and
  // translation, so it counts as carried.
  const bool carried = carrier != iFeature.unit || IsRigidKind(unit.kind);
  using Role = Feature::Role;
  switch (iFeature.role) {
    case Role::Origin: return carried ? RigidPoint(carrierData, owner, unit.origin) : LeafOrigin(unit, owner);
    case Role::Direction:
      return carried ? RigidDirection(carrierData, owner, unit.direction) : LeafDirection(unit, owner);
    case Role::Size0:
    case Role::Size1: {
      const int index = iFeature.role == Role::Size0 ? 0 : 1;
      // A rigid motion does not change sizes, so a carried leaf's size has no owner.
      return LeafSize(unit, carried ? kInvalid : owner, index);
    }
    case Role::Value: {
      FeatureValue f;
      f.v.x() = unit.value;
      if (owner != kInvalid) {
        f.owner = owner;
        f.dofs = 1;
        f.J.setZero(3, 1);
        f.J(0, 0) = 1.0;
      }
      return f;
    }
    case Role::LocalPoint:
      // Local coordinates move only with a rigid carrier; on a free leaf they are constant, as its
      // dofs do not act on rotation and translation.
      return RigidPoint(carrierData, carried ? owner : kInvalid, Eigen::Map<const Vec3>(iFeature.local));
    case Role::LocalDirection:
      return RigidDirection(carrierData, carried ? owner : kInvalid, Eigen::Map<const Vec3>(iFeature.local));
  }
  return {};
}

Vec3 WorldOrigin(UnitId iLeaf, const std::vector<UnitData>& iUnits) {
  const UnitId carrier = CarrierOf(iLeaf, iUnits);
  const UnitData& unit = iUnits[iLeaf];
  // A free leaf stores its origin in world coordinates; otherwise the stored origin is local to
  // the carrier.
  if (carrier == iLeaf && !IsRigidKind(unit.kind)) return unit.origin;
  return iUnits[carrier].rotation * unit.origin + iUnits[carrier].translation;
}

Vec3 WorldDirection(UnitId iLeaf, const std::vector<UnitData>& iUnits) {
  const UnitId carrier = CarrierOf(iLeaf, iUnits);
  const UnitData& unit = iUnits[iLeaf];
  if (carrier == iLeaf && !IsRigidKind(unit.kind)) return unit.direction;
  return iUnits[carrier].rotation * unit.direction;
}

double SizeOf(UnitId iLeaf, int iIndex, const std::vector<UnitData>& iUnits) {
  return iUnits[iLeaf].sizes[iIndex];
}

// Moves the unit by one step, which must hold at least OwnDofCount entries in layout order. The
// Jacobians above are the derivatives of this motion at a zero step.
void ApplyStep(UnitData& ioUnit, std::span<const double> iStep) {
  const Layout layout = LayoutOf(ioUnit.kind);
  if (layout.scalar) {
    ioUnit.value += iStep[0];
    return;
  }
  if (layout.rigid) {
    const Vec3 omega(iStep[0], iStep[1], iStep[2]);
    const Vec3 delta(iStep[3], iStep[4], iStep[5]);
    // Taken before rotation and translation change. The pivot itself ends up displaced by exactly
    // delta, whatever the turn.
    const Vec3 pivot = ioUnit.rotation * ioUnit.pivot + ioUnit.translation;
    const Mat3 turn = Rotation(omega);
    ioUnit.rotation = turn * ioUnit.rotation;
    ioUnit.translation = turn * (ioUnit.translation - pivot) + pivot + delta;
    return;
  }
  // Fixed before anything moves: both origin and turn dofs refer to the direction the rows were
  // evaluated at, so the origin is moved first and the direction turned after.
  const NormalFrame frame = FrameOf(ioUnit.direction);
  switch (layout.origin) {
    case OriginFreedom::Free: ioUnit.origin += Vec3(iStep[0], iStep[1], iStep[2]); break;
    case OriginFreedom::AcrossAxis: ioUnit.origin += iStep[0] * frame.e1 + iStep[1] * frame.e2; break;
    case OriginFreedom::AlongNormal: ioUnit.origin += iStep[0] * ioUnit.direction; break;
    case OriginFreedom::None: break;
  }
  if (layout.turns) {
    const int t = TurnOffset(layout);
    const Vec3 omega = iStep[t] * frame.e1 + iStep[t + 1] * frame.e2;
    // Renormalised so that rounding does not build up over many steps; FrameOf relies on unit
    // length.
    ioUnit.direction = (Rotation(omega) * ioUnit.direction).normalized();
  }
  for (int i = 0; i < layout.sizes; ++i) ioUnit.sizes[i] += iStep[SizeOffset(layout) + i];
}

// Holds what ApplyStep can change. Restoring it is exact, whereas applying the negated step is
// not: the frame would then come from the turned direction.
UnitState SaveState(const UnitData& iUnit) {
  UnitState s;
  s.origin = iUnit.origin;
  s.direction = iUnit.direction;
  s.sizes[0] = iUnit.sizes[0];
  s.sizes[1] = iUnit.sizes[1];
  s.rotation = iUnit.rotation;
  s.translation = iUnit.translation;
  s.value = iUnit.value;
  return s;
}

void LoadState(UnitData& ioUnit, const UnitState& iState) {
  ioUnit.origin = iState.origin;
  ioUnit.direction = iState.direction;
  ioUnit.sizes[0] = iState.sizes[0];
  ioUnit.sizes[1] = iState.sizes[1];
  ioUnit.rotation = iState.rotation;
  ioUnit.translation = iState.translation;
  ioUnit.value = iState.value;
}

namespace {

// The rotation vector, normal to d, that turns d onto g.
Vec3 TurnOnto(const Vec3& d, const Vec3& g) {
  const Vec3 c = d.cross(g);
  const double s = c.norm();
  const double angle = std::atan2(s, d.dot(g));
  // With no usable cross product the vectors are parallel (angle 0, no turn) or opposite (angle
  // pi), where any normal axis serves and e1 is taken.
  if (s < 1e-300) return angle > 1.0 ? Vec3(angle * FrameOf(d).e1) : Vec3::Zero();
  return angle * c / s;
}

}  // namespace

// The dof values that would bring one part of the unit to the goal, as ApplyStep would read them.
// A part the kind does not have gives an empty list.
std::vector<DofTarget> GoalTargets(const UnitData& iUnit, const UnitState& iGoal, GoalPart iPart) {
  const Layout layout = LayoutOf(iUnit.kind);
  std::vector<DofTarget> targets;
  if (layout.scalar) {
    if (iPart == GoalPart::Sizes) targets.push_back({0, iGoal.value - iUnit.value});
    return targets;
  }
  if (layout.rigid) {
    if (iPart == GoalPart::Direction) {
      // The turn is applied on the left, as in ApplyStep: turn * R = R_goal gives turn = R_goal *
      // R^T.
      const Vec3 omega = RotationVector(iGoal.rotation * iUnit.rotation.transpose());
      for (int i = 0; i < 3; ++i) targets.push_back({i, omega[i]});
    } else if (iPart == GoalPart::Place) {
      // Compared at the pivot, which a turn leaves in place, so the Place and Direction targets
      // can be applied in one step without disturbing each other.
      const Vec3 goal = iGoal.rotation * iUnit.pivot + iGoal.translation;
      const Vec3 now = iUnit.rotation * iUnit.pivot + iUnit.translation;
      for (int i = 0; i < 3; ++i) targets.push_back({3 + i, goal[i] - now[i]});
    }
    return targets;
  }
  const NormalFrame frame = FrameOf(iUnit.direction);
  switch (iPart) {
    case GoalPart::Sizes:
      for (int i = 0; i < layout.sizes; ++i)
        targets.push_back({SizeOffset(layout) + i, iGoal.sizes[i] - iUnit.sizes[i]});
      break;
    case GoalPart::Direction:
      if (layout.turns) {
        // The turn is normal to d, so e1 and e2 hold all of it. From d = (0, 0, 1) to g = (1, 0,
        // 0) it is pi/2 about y: targets 0 and pi/2.
        const Vec3 omega = TurnOnto(iUnit.direction, iGoal.direction);
        targets.push_back({TurnOffset(layout), omega.dot(frame.e1)});
        targets.push_back({TurnOffset(layout) + 1, omega.dot(frame.e2)});
      }
      break;
    case GoalPart::Place: {
      const Vec3 gap = iGoal.origin - iUnit.origin;
      if (layout.origin == OriginFreedom::Free)
        for (int i = 0; i < 3; ++i) targets.push_back({i, gap[i]});
      // The part of the gap along the axis is dropped: a line whose goal origin lies further along
      // itself is already in place.
      if (layout.origin == OriginFreedom::AcrossAxis) {
        targets.push_back({0, gap.dot(frame.e1)});
        targets.push_back({1, gap.dot(frame.e2)});
      }
      if (layout.origin == OriginFreedom::AlongNormal) targets.push_back({0, gap.dot(iUnit.direction)});
      break;
    }
  }
  return targets;
}

// The largest single target, in the unit of that part: radians for a direction, length for a
// place. Zero when the part has no dofs.
double GoalDeviation(const UnitData& iUnit, const UnitState& iGoal, GoalPart iPart) {
  double deviation = 0;
  for (const DofTarget& t : GoalTargets(iUnit, iGoal, iPart))
    deviation = std::max(deviation, std::abs(t.value));
  return deviation;
}

}  // namespace tvs::core
