/*
 * Translates solver objects into a tvs problem of bodies, leaves, scalars and primitives, and
 * carries the solved state back. The constructor picks the scope, either the whole solver or one
 * constraint with what it needs, and then declares everything in an order where each step finds
 * the ids that earlier steps stored in _idOf. SetTargets belongs before a solve; MoveStatusOf,
 * AnythingChanged and WriteBack read the problem after it. Measure needs no builder: it computes a
 * dimension's value from the current geometry, with the same argument order and signs as the
 * primitives built here.
 */
#include "ProblemBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tezi {
namespace {

using tvs::Feature;
using tvs::Primitive;
using tvs::PrimitiveKind;

bool IsPoint(const YaxITezObject* iObject) {
  return iObject->GetType() == YaxTezType::Point || iObject->GetType() == YaxTezType::Point2D;
}
bool IsLine(const YaxITezObject* iObject) {
  return iObject->GetType() == YaxTezType::Line || iObject->GetType() == YaxTezType::Line2D;
}
bool IsPlane(const YaxITezObject* iObject) { return iObject->GetType() == YaxTezType::Plane; }

// 2D and 3D leaves share a unit kind; what keeps the 2D ones in the sketch is added in
// DeclareLeaves and KeepSetsOfPlanarLeavesFlat.
tvs::UnitKind KindOf(const YaxITezGeometryLeaf& iLeaf) {
  if (IsPoint(&iLeaf)) return tvs::UnitKind::Point;
  if (IsLine(&iLeaf)) return tvs::UnitKind::Line;
  return tvs::UnitKind::Plane;
}

Primitive Make(PrimitiveKind iKind) {
  Primitive primitive;
  primitive.kind = iKind;
  return primitive;
}

// Lengths bound to dimensions hold before angles bound to dimensions, and both before the other
// variables, which follow freely: so altitudes do not drift, and a flap rides along with its wall.
int HoldRank(const YaxITezVariable& iVariable, bool iBound) {
  // A fixed variable ranks last even when bound. DeclareVariables fixes its scalar and gives it no
  // hold class, so the rank then just decides its place in the order.
  if (!iBound || iVariable.IsFixed()) return 2;
  return iVariable.GetKind() == YaxITezVariable::Length ? 0 : 1;
}

double Dot(const double* iA, const double* iB) { return iA[0] * iB[0] + iA[1] * iB[1] + iA[2] * iB[2]; }
void Cross(const double* iA, const double* iB, double* oC) {
  oC[0] = iA[1] * iB[2] - iA[2] * iB[1];
  oC[1] = iA[2] * iB[0] - iA[0] * iB[2];
  oC[2] = iA[0] * iB[1] - iA[1] * iB[0];
}

}  // namespace

bool IsPlanar(const YaxITezObject* iObject) {
  return iObject->GetType() == YaxTezType::Point2D || iObject->GetType() == YaxTezType::Line2D;
}

double Measure(const YaxITezDimension& iDimension) {
  YaxITezObject* const* args = Access::Arguments(iDimension);
  // Answers before any argument is dereferenced.
  if (iDimension.IsIgnored()) return 0.0;
  const auto& first = static_cast<const YaxITezGeometryLeaf&>(*args[0]);
  const auto& second = static_cast<const YaxITezGeometryLeaf&>(*args[1]);
  if (iDimension.GetType() == YaxTezType::Angle) {
    static constexpr double kUp[3] = {0, 0, 1};
    // Without an axis argument the angle is seen from +z, the same default that AddAngle takes
    // from Up().
    const double* axis = args[2] ? Access::Direction(static_cast<const YaxITezGeometryLeaf&>(*args[2])) : kUp;
    double normal[3];
    Cross(Access::Direction(first), Access::Direction(second), normal);
    // The cross product along the axis acts as sine and the dot product as cosine, so the result
    // is signed and lies between -pi and pi. From (1, 0, 0) to (0, 1, 0) about +z this is atan2(1,
    // 0) = pi/2; with the two swapped it is -pi/2.
    return std::atan2(Dot(normal, axis), Dot(Access::Direction(first), Access::Direction(second)));
  }
  if (args[2]) {  // (Q - P) . d along a 2D line
    const double* q = Access::Origin(first);
    const double* p = Access::Origin(second);
    const double offset[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    // The first argument is Q and the second P: Q = (5, 1), P = (2, 1) along (1, 0) gives 3, and a
    // reversed line gives -3.
    return Dot(offset, Access::Direction(static_cast<const YaxITezGeometryLeaf&>(*args[2])));
  }
  // The plane may be either argument; the sign depends on its normal, not on the argument order.
  const bool planeFirst = IsPlane(args[0]);
  if (planeFirst || IsPlane(args[1])) {
    const auto& plane = planeFirst ? first : second;
    const auto& line = planeFirst ? second : first;
    const double* o = Access::Origin(line);
    const double* q = Access::Origin(plane);
    const double offset[3] = {o[0] - q[0], o[1] - q[1], o[2] - q[2]};
    // For a plane through the origin with normal +z, an origin at z = -4 gives -4 when oriented
    // and 4 otherwise.
    const double signedDistance = Dot(offset, Access::Direction(plane));
    return static_cast<const YaxITezDistance&>(iDimension).IsOriented() ? signedDistance
                                                                        : std::abs(signedDistance);
  }
  // Point or line to a line: the distance of the other origin from the line.
  const bool lineFirst = IsLine(args[0]);
  // With two lines, the first argument is the line and the second gives the origin, the same
  // choice AddDistance makes.
  const auto& line = lineFirst ? first : second;
  const auto& other = lineFirst ? second : first;
  const double* o = Access::Origin(other);
  const double* q = Access::Origin(line);
  const double offset[3] = {o[0] - q[0], o[1] - q[1], o[2] - q[2]};
  double normal[3];
  Cross(offset, Access::Direction(line), normal);
  // With a unit direction, the length of the cross product is the perpendicular distance: offset
  // (3, 4, 0) against direction (1, 0, 0) gives (0, 0, -4), so 4.
  return std::sqrt(Dot(normal, normal));
}

ProblemBuilder::ProblemBuilder(const YaxITezAdvanced& iSolver, const YaxITezConstraint* iOnly)
    : _solver(iSolver) {
  if (iOnly) {
    ScopeOf(*iOnly);
  } else {
    for (const auto& object : Access::Objects(iSolver)) _scope.push_back(object.get());
  }
  _problem.SetTolerances(Access::LinearTolerance(iSolver), Access::AngularTolerance(iSolver));
  // Sets come first because leaves attach to their bodies. Variables and mirror offsets come
  // before the constraints, which bind their dimensions to those scalars; a constraint declared
  // earlier would find kInvalid instead.
  DeclareSets();
  DeclareLeaves();
  KeepSetsOfPlanarLeavesFlat();
  DeclareVariables();
  DeclareMirrorOffsets();
  DeclareConstraints();
}

// The constraint, its arguments, their sets and its variables, each once.
void ProblemBuilder::ScopeOf(const YaxITezConstraint& iConstraint) {
  // Drops nulls and repeats, so a set that holds two of the arguments gets one body. The order of
  // entries across kinds does not matter, as each declaring step scans the whole scope for its own
  // kind.
  auto add = [this](YaxITezObject* iObject) {
    if (iObject && std::ranges::find(_scope, iObject) == _scope.end()) _scope.push_back(iObject);
  };
  // The scope holds non-const pointers because WriteBack writes through them; the constraint
  // itself is only read.
  add(const_cast<YaxITezConstraint*>(&iConstraint));
  for (int i = 0; i < 3; ++i)
    if (YaxITezObject* argument = Access::Arguments(iConstraint)[i]) {
      add(argument);
      // The set comes in with its leaf so that DeclareLeaves can look up its body. The other
      // members of the set stay out.
      if (auto* leaf = dynamic_cast<YaxITezGeometryLeaf*>(argument)) add(leaf->GetRigidSet());
    }
  if (const auto* dimension = dynamic_cast<const YaxITezDimension*>(&iConstraint))
    add(dimension->GetVariable());
  if (const auto* equation = dynamic_cast<const YaxITezWBEquation*>(&iConstraint))
    for (YaxITezVariable* variable : equation->GetVariables()) add(variable);
}

tvs::UnitId ProblemBuilder::Up() {
  // Made on first use, so a problem that needs no vertical reference gets no extra unit. Being
  // fixed, it serves as the default angle axis and as the sketch normal.
  if (_up == tvs::kInvalid) {
    tvs::LeafState state;  // through the origin along +z
    _up = _problem.AddLeaf(tvs::UnitKind::Line, state);
    _problem.Fix(_up);
  }
  return _up;
}

tvs::UnitId ProblemBuilder::Sketch() {
  if (_sketch == tvs::kInvalid) {
    // A fixed body that stands for the plane in which 2D leaves without a set move; created when
    // the first such leaf is declared.
    _sketch = _problem.AddBody();
    _problem.Fix(_sketch);
  }
  return _sketch;
}

void ProblemBuilder::DeclareSets() {
  for (YaxITezObject* object : _scope) {
    auto* set = dynamic_cast<YaxITezRigidSet*>(object);
    if (!set) continue;
    // The body starts from the identity, not from the set's stored transformation, because the
    // leaves are given at their current positions. The solved motion is therefore relative to the
    // present state, and WriteBack composes it with the stored one.
    const tvs::UnitId body = _problem.AddBody();
    if (set->IsFixed()) _problem.Fix(body);
    _sets.emplace_back(set, body);
    _idOf.emplace(set, body);
  }
}

void ProblemBuilder::DeclareLeaves() {
  for (YaxITezObject* object : _scope) {
    auto* leaf = dynamic_cast<YaxITezGeometryLeaf*>(object);
    if (!leaf) continue;
    tvs::LeafState state;
    std::copy_n(Access::Origin(*leaf), 3, state.origin);
    std::copy_n(Access::Direction(*leaf), 3, state.direction);
    const tvs::UnitId unit = _problem.AddLeaf(KindOf(*leaf), state);
    // A refused leaf gets no id, so LeafId answers kInvalid for it and WriteBack leaves it alone.
    if (unit == tvs::kInvalid) continue;
    // A leaf in a set moves with the set's body. A 2D leaf in a set is not tied to the sketch
    // here, since KeepSetsOfPlanarLeavesFlat constrains the body as a whole.
    if (YaxITezRigidSet* set = Access::SetOf(*leaf)) {
      _problem.Attach(unit, _idOf.at(set));
    } else if (IsPlanar(leaf)) {
      _problem.InSketch(unit, Sketch());
    }
    if (leaf->IsFixed()) _problem.Fix(unit);
    _leaves.emplace_back(leaf, unit);
    _idOf.emplace(leaf, unit);
  }
}

// A set that holds a 2D leaf turns about z only and stays in z = 0: a plane of the set through the
// origin, normal +z, stays parallel to the sketch normal and in the sketch.
void ProblemBuilder::KeepSetsOfPlanarLeavesFlat() {
  for (const auto& [set, body] : _sets) {
    // Asks the set for its members rather than searching the scope: when the scope is a single
    // constraint, the planar leaf that makes the set flat may not be in it.
    if (std::ranges::none_of(Access::Members(*set), [](const auto* iLeaf) { return IsPlanar(iLeaf); }))
      continue;
    tvs::LeafState state;  // z = 0, normal +z
    // A helper plane that is not entered in _leaves, so it is neither written back nor counted by
    // AnythingChanged.
    const tvs::UnitId flat = _problem.AddLeaf(tvs::UnitKind::Plane, state);
    _problem.Attach(flat, body);
    // Begin and End join both primitives into one constraint. Its id is dropped, so ConstraintOf
    // cannot return it.
    _problem.Begin();
    Primitive parallel = Make(PrimitiveKind::Parallel);
    parallel.d = Feature::DirectionOf(flat);
    parallel.e = Feature::DirectionOf(Up());
    _problem.Add(parallel);
    // Parallel normals alone would still let the set rise along z; this holds its plane at the
    // height of the sketch.
    Primitive inPlane = Make(PrimitiveKind::PointPlaneOffset);
    inPlane.p = Feature::OriginOf(flat);
    inPlane.q = Feature::OriginOf(Up());
    inPlane.d = Feature::DirectionOf(Up());
    inPlane.sign = tvs::Sign::Plus;
    _problem.Add(inPlane);
    _problem.End();
  }
}

void ProblemBuilder::DeclareVariables() {
  // Variables of dimensions that are in force. An ignored dimension does not count, so its
  // variable is ranked as a free one.
  std::vector<const YaxITezVariable*> bound;
  for (YaxITezObject* object : _scope)
    if (const auto* dimension = dynamic_cast<const YaxITezDimension*>(object);
        dimension && !dimension->IsIgnored() && dimension->GetVariable())
      bound.push_back(dimension->GetVariable());
  std::vector<std::pair<int, YaxITezVariable*>> ranked;
  for (YaxITezObject* object : _scope)
    if (auto* variable = dynamic_cast<YaxITezVariable*>(object))
      ranked.emplace_back(HoldRank(*variable, std::ranges::find(bound, variable) != bound.end()), variable);
  // The stable sort keeps scope order within a rank. A free variable, a bound angle and a bound
  // length found in that order are declared as length, angle, free variable.
  std::ranges::stable_sort(ranked, {}, &std::pair<int, YaxITezVariable*>::first);
  for (const auto& [rank, variable] : ranked) {
    double value = variable->GetValue(), low = 0.0, high = 0.0;
    variable->GetBounds(low, high);
    const bool lowActive = Access::MinActive(*variable), highActive = Access::MaxActive(*variable);
    // A free variable starts inside its active bounds: 12 with an active upper bound of 10 starts
    // at 10. A fixed one keeps its value even outside them and gets no limits below.
    if (!variable->IsFixed()) {
      if (lowActive) value = std::max(value, low);
      if (highActive) value = std::min(value, high);
    }
    // A NaN or infinite start would spread through the computation, so 0 replaces it.
    const tvs::UnitId scalar = _problem.AddScalar(std::isfinite(value) ? value : 0.0);
    if (variable->IsFixed()) {
      _problem.Fix(scalar);
    } else {
      if (lowActive || highActive) _problem.SetLimits(scalar, low, high, lowActive, highActive);
      // Ranks 0 and 1, the bound lengths and angles, are held in steps; rank 2 takes the value the
      // geometry gives it.
      _problem.SetHoldClass(scalar, rank < 2 ? tvs::HoldClass::PatternStep : tvs::HoldClass::Measured);
    }
    _variables.emplace_back(variable, scalar);
    _idOf.emplace(variable, scalar);
  }
}

// Two mirrored points stand at offsets h and -h from the plane; h starts where the first point is
// and follows freely.
void ProblemBuilder::DeclareMirrorOffsets() {
  for (YaxITezObject* object : _scope) {
    const auto* symmetry = dynamic_cast<const YaxITezSymmetry*>(object);
    if (!symmetry || symmetry->IsIgnored()) continue;
    YaxITezObject* const* args = Access::Arguments(*symmetry);
    // A point mirrored onto itself needs no offset variable; AddSymmetry puts it in the plane
    // instead.
    if (args[0] == args[1]) continue;
    const auto& point = static_cast<const YaxITezGeometryLeaf&>(*args[0]);
    const auto& plane = static_cast<const YaxITezGeometryLeaf&>(*args[2]);
    const double* p = Access::Origin(point);
    const double* q = Access::Origin(plane);
    const double offset[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    // The signed height of the first point above the plane: a point at z = 3 over the plane z = 0
    // starts h at 3.
    const tvs::UnitId scalar = _problem.AddScalar(Dot(offset, Access::Direction(plane)));
    _problem.SetHoldClass(scalar, tvs::HoldClass::Measured);
    // Stored under its symmetry for AddSymmetry to find. It stays out of _variables, as no solver
    // variable stands behind it.
    _mirrorOffsets.emplace_back(symmetry, scalar);
  }
}

void ProblemBuilder::DeclareConstraints() {
  for (YaxITezObject* object : _scope) {
    auto* constraint = dynamic_cast<YaxITezConstraint*>(object);
    // Ignored constraints are skipped before AddConstraint reads their arguments.
    if (!constraint || constraint->IsIgnored()) continue;
    _problem.Begin();
    const bool made = AddConstraint(*constraint);
    // End runs even when AddConstraint failed, so that the group is closed before the next Begin.
    // Only a constraint that was fully made is recorded.
    const tvs::ConstraintId id = _problem.End();
    if (made && id != tvs::kInvalid) _constraints.emplace_back(constraint, id);
  }
}

tvs::UnitId ProblemBuilder::LeafId(const YaxITezObject* iLeaf) const {
  const auto it = _idOf.find(iLeaf);
  return it == _idOf.end() ? tvs::kInvalid : it->second;
}

tvs::Dimension ProblemBuilder::DimensionOf(const YaxITezDimension& iDimension, bool iUnsigned) const {
  // A variable is bound by its scalar, so the solve can change the value, and iUnsigned has no
  // effect. An imposed value is a constant: -5 with iUnsigned becomes 5.
  if (const YaxITezVariable* variable = iDimension.GetVariable())
    return tvs::Dimension::Bound(ScalarOf(variable));
  return tvs::Dimension::Of(iUnsigned ? std::abs(iDimension.GetValue()) : iDimension.GetValue());
}

bool ProblemBuilder::AddConstraint(const YaxITezConstraint& iConstraint) {
  switch (iConstraint.GetType()) {
    case YaxTezType::Coincidence: return AddCoincidence(iConstraint);
    case YaxTezType::Distance: return AddDistance(static_cast<const YaxITezDistance&>(iConstraint));
    case YaxTezType::Angle: return AddAngle(static_cast<const YaxITezAngle&>(iConstraint));
    case YaxTezType::LinearEquation: return AddEquation(static_cast<const YaxITezWBEquation&>(iConstraint));
    case YaxTezType::Symmetry: return AddSymmetry(iConstraint);
    case YaxTezType::Parallelism:
    case YaxTezType::Perpendicularity: {
      const bool parallel = iConstraint.GetType() == YaxTezType::Parallelism;
      // Both kinds relate directions alone; the origins stay free.
      Primitive primitive = Make(parallel ? PrimitiveKind::Parallel : PrimitiveKind::Perpendicular);
      primitive.d = Feature::DirectionOf(LeafId(Access::Arguments(iConstraint)[0]));
      primitive.e = Feature::DirectionOf(LeafId(Access::Arguments(iConstraint)[1]));
      return _problem.Add(primitive);
    }
    default: return false;
  }
}

bool ProblemBuilder::AddCoincidence(const YaxITezConstraint& iConstraint) {
  const YaxITezObject* a = Access::Arguments(iConstraint)[0];
  const YaxITezObject* b = Access::Arguments(iConstraint)[1];
  // Put the lower kind first: point, then line, then plane.
  auto order = [](const YaxITezObject* iObject) { return IsPoint(iObject) ? 0 : IsLine(iObject) ? 1 : 2; };
  // After the swap b is the higher kind, so (plane, point) is handled as (point, plane) and the
  // tests on b below cover each pairing in either order.
  if (order(a) > order(b)) std::swap(a, b);
  const tvs::UnitId u = LeafId(a), v = LeafId(b);
  if (IsPoint(a) && IsPoint(b)) {
    Primitive same = Make(PrimitiveKind::Coincident);
    same.p = Feature::OriginOf(u), same.q = Feature::OriginOf(v);
    return _problem.Add(same);
  }
  if (IsLine(b)) {  // a point or a line on a line
    Primitive on = Make(PrimitiveKind::PointOnLine);
    on.p = Feature::OriginOf(u), on.q = Feature::OriginOf(v), on.d = Feature::DirectionOf(v);
    // For two lines, one origin on the other line is not enough, as the lines could still cross
    // there; the parallel primitive that follows rules this out.
    if (!_problem.Add(on)) return false;
    if (IsPoint(a)) return true;
    Primitive parallel = Make(PrimitiveKind::Parallel);
    parallel.d = Feature::DirectionOf(v), parallel.e = Feature::DirectionOf(u);
    return _problem.Add(parallel);
  }
  Primitive inPlane = Make(PrimitiveKind::PointPlaneOffset);  // b is a plane
  inPlane.p = Feature::OriginOf(u), inPlane.q = Feature::OriginOf(v), inPlane.d = Feature::DirectionOf(v);
  inPlane.sign = tvs::Sign::Plus;
  if (!_problem.Add(inPlane)) return false;
  if (IsPoint(a)) return true;
  // The plane is represented by its normal: a line lies along the plane when it is perpendicular
  // to that normal, while two planes agree when their normals are parallel.
  Primitive direction = Make(IsLine(a) ? PrimitiveKind::Perpendicular : PrimitiveKind::Parallel);
  direction.d = Feature::DirectionOf(v), direction.e = Feature::DirectionOf(u);
  return _problem.Add(direction);
}

bool ProblemBuilder::AddDistance(const YaxITezDistance& iDistance) {
  YaxITezObject* const* args = Access::Arguments(iDistance);
  if (args[2]) {  // (Q - P) . d == value
    Primitive along = Make(PrimitiveKind::AlongDirection);
    // The arguments go in reversed, the second as p and the first as q, so that the sign agrees
    // with Measure.
    along.p = Feature::OriginOf(LeafId(args[1]));
    along.q = Feature::OriginOf(LeafId(args[0]));
    along.d = Feature::DirectionOf(LeafId(args[2]));
    along.sign = tvs::Sign::Plus;
    along.dim = DimensionOf(iDistance, false);
    return _problem.Add(along);
  }
  const YaxITezObject* a = args[0];
  const YaxITezObject* b = args[1];
  if (IsPlane(a) || IsPlane(b)) {
    const YaxITezObject* plane = IsPlane(a) ? a : b;
    const YaxITezObject* line = IsPlane(a) ? b : a;
    Primitive offset = Make(PrimitiveKind::PointPlaneOffset);
    offset.p = Feature::OriginOf(LeafId(line));
    offset.q = Feature::OriginOf(LeafId(plane));
    offset.d = Feature::DirectionOf(LeafId(plane));
    // An oriented distance of -4 stays -4 along the normal. Without orientation it becomes 4, and
    // the side of the plane is left to Sign::Auto.
    offset.sign = iDistance.IsOriented() ? tvs::Sign::Plus : tvs::Sign::Auto;
    offset.dim = DimensionOf(iDistance, !iDistance.IsOriented());
    // A line is parallel to a plane when it is perpendicular to the plane's normal. Without this,
    // just the line's origin would keep the distance and the line could tilt.
    Primitive parallel = Make(PrimitiveKind::Perpendicular);
    parallel.d = Feature::DirectionOf(LeafId(plane));
    parallel.e = Feature::DirectionOf(LeafId(line));
    return _problem.Add(offset) && _problem.Add(parallel);
  }
  // A point or a line at a distance from a line: the other origin from that line.
  const YaxITezObject* line = IsLine(a) ? a : b;
  const YaxITezObject* other = line == a ? b : a;
  // On the line itself the distance has no derivative, so an imposed 0 is stated as a point on the
  // line. A bound variable keeps the distance form even at 0, because its value can move away.
  const bool imposedZero = !iDistance.GetVariable() && iDistance.GetValue() == 0.0;
  Primitive distance = Make(imposedZero ? PrimitiveKind::PointOnLine : PrimitiveKind::PointLineDistance);
  distance.p = Feature::OriginOf(LeafId(other));
  distance.q = Feature::OriginOf(LeafId(line));
  distance.d = Feature::DirectionOf(LeafId(line));
  distance.dim = DimensionOf(iDistance, true);
  return _problem.Add(distance);
}

bool ProblemBuilder::AddAngle(const YaxITezAngle& iAngle) {
  YaxITezObject* const* args = Access::Arguments(iAngle);
  Primitive angle = Make(PrimitiveKind::SignedAngle);
  // Directions go in the order Measure uses; swapping them would flip the sign of the angle.
  angle.d = Feature::DirectionOf(LeafId(args[0]));
  angle.e = Feature::DirectionOf(LeafId(args[1]));
  angle.axis = Feature::DirectionOf(args[2] ? LeafId(args[2]) : Up());
  angle.dim = DimensionOf(iAngle, false);
  return _problem.Add(angle);
}

bool ProblemBuilder::AddSymmetry(const YaxITezConstraint& iSymmetry) {
  YaxITezObject* const* args = Access::Arguments(iSymmetry);
  const tvs::UnitId plane = LeafId(args[2]);
  auto offset = [&](const YaxITezObject* iPoint, tvs::Dimension iOffset) {
    Primitive primitive = Make(PrimitiveKind::PointPlaneOffset);
    primitive.p = Feature::OriginOf(LeafId(iPoint));
    primitive.q = Feature::OriginOf(plane);
    primitive.d = Feature::DirectionOf(plane);
    primitive.sign = tvs::Sign::Plus;
    primitive.dim = iOffset;
    return _problem.Add(primitive);
  };
  // Its own mirror image means the point lies in the plane, so one zero offset is enough.
  if (args[0] == args[1]) return offset(args[0], tvs::Dimension::Of(0.0));
  const auto it =
      std::ranges::find(_mirrorOffsets, &iSymmetry, &std::pair<const YaxITezConstraint*, tvs::UnitId>::first);
  if (it == _mirrorOffsets.end()) return false;
  // p1 - p0 along the normal, and (p0 - q) . n == h, (p1 - q) . n == -h.
  Primitive normalLine = Make(PrimitiveKind::PointOnLine);
  // The line starts at the first point and runs along the plane normal. With the plane z = 0 and a
  // first point (1, 2, 3), h is 3, and the second point has to be on that line at offset -3, which
  // is (1, 2, -3).
  normalLine.p = Feature::OriginOf(LeafId(args[1]));
  normalLine.q = Feature::OriginOf(LeafId(args[0]));
  normalLine.d = Feature::DirectionOf(plane);
  // Both offsets use the same scalar, the second with factor -1, so h may change while the points
  // stay equally far from the plane on opposite sides.
  return offset(args[0], tvs::Dimension::Bound(it->second)) &&
         offset(args[1], tvs::Dimension::Bound(it->second, -1.0)) && _problem.Add(normalLine);
}

tvs::ConstraintId ProblemBuilder::ConstraintOf(const YaxITezConstraint* iConstraint) const {
  // An ignored constraint, or one that could not be built, has no entry and yields kInvalid.
  for (const auto& [constraint, id] : _constraints)
    if (constraint == iConstraint) return id;
  return tvs::kInvalid;
}

tvs::UnitId ProblemBuilder::ScalarOf(const YaxITezVariable* iVariable) const {
  const auto it = _idOf.find(iVariable);
  return it == _idOf.end() ? tvs::kInvalid : it->second;
}

// A target beyond an active bound is sought at the bound, which is as near as the variable can come.
void ProblemBuilder::SetTargets(const std::vector<std::pair<YaxITezVariable*, double>>& iTargets) {
  for (const auto& [variable, target] : iTargets) {
    // Fixed variables and non-finite targets are passed over, so no target is set for them.
    if (variable->IsFixed() || !std::isfinite(target)) continue;
    double low = 0.0, high = 0.0, reachable = target;
    variable->GetBounds(low, high);
    if (Access::MinActive(*variable)) reachable = std::max(reachable, low);
    if (Access::MaxActive(*variable)) reachable = std::min(reachable, high);
    _problem.SetTarget(ScalarOf(variable), reachable);
    // Remembers that the sought value is not the requested one; MoveStatusOf corrects its answer
    // from this. With an active upper bound of 90, a target of 100 is sought at 90 and the
    // variable is noted here.
    if (reachable != target) _beyondBounds.push_back(variable);
  }
}

int ProblemBuilder::MoveStatusOf(const YaxITezVariable* iVariable, double iStart) const {
  const tvs::UnitId scalar = ScalarOf(iVariable);
  const auto status = static_cast<int>(_problem.MoveStatusOf(scalar));
  // For a clamped target, status 1 means that the bound was reached, not the requested value, so
  // it must not be passed on. Other statuses stand as they are.
  if (std::ranges::find(_beyondBounds, iVariable) == _beyondBounds.end() || status != 1) return status;
  // iStart has to be the value before the solve, since the comparison is exact. With the bound at
  // 90 and the target at 100, a start at 80 that arrives at 90 answers 2, and a start already at
  // 90 answers 3.
  return _problem.Scalar(scalar) != iStart ? 2 : 3;  // at the bound, short of the target
}

bool ProblemBuilder::AnythingChanged() const {
  // Each list pairs an object with its unit id. Helper units such as the mirror offsets are in
  // none of the three, so a change in them alone does not count.
  auto changed = [this](const auto& iEntry) { return _problem.Changed(iEntry.second); };
  return std::ranges::any_of(_leaves, changed) || std::ranges::any_of(_sets, changed) ||
         std::ranges::any_of(_variables, changed);
}

void ProblemBuilder::WriteBack() const {
  for (const auto& [leaf, unit] : _leaves) {
    // Units that did not move keep their stored numbers exactly, without rounding from a round
    // trip through the problem.
    if (!_problem.Changed(unit)) continue;
    const tvs::LeafState state = _problem.Leaf(unit);
    std::copy_n(state.origin, 3, Access::Origin(*leaf));
    // The direction of a point carries no meaning, so its stored +z is kept.
    if (!IsPoint(leaf)) std::copy_n(state.direction, 3, Access::Direction(*leaf));
  }
  for (const auto& [set, body] : _sets) {
    if (!_problem.Changed(body)) continue;
    // The motion counts from the state at which the builder was made. Writing back twice from one
    // builder would therefore apply it twice to the sets.
    const tvs::BodyState motion = _problem.Body(body);  // from the identity placement
    double* matrix = Access::Matrix(*set);
    double* translation = Access::Translation(*set);
    // Each new entry needs several old ones, so the results are gathered here and copied once both
    // are complete.
    double newMatrix[9], newTranslation[3];
    for (int r = 0; r < 3; ++r) {
      newTranslation[r] = motion.translation[r];
      for (int c = 0; c < 3; ++c) {
        newMatrix[3 * r + c] = 0.0;
        // The motion acts after the stored placement: the new matrix is rotation * matrix, and the
        // new translation is rotation * old translation + motion translation. An old translation
        // (1, 0, 0) under a quarter turn about z with translation (0, 0, 5) becomes (0, 1, 5).
        for (int k = 0; k < 3; ++k) newMatrix[3 * r + c] += motion.rotation[3 * r + k] * matrix[3 * k + c];
        newTranslation[r] += motion.rotation[3 * r + c] * translation[c];
      }
    }
    std::copy_n(newMatrix, 9, matrix);
    std::copy_n(newTranslation, 3, translation);
  }
  // Written without asking for a change, so a start value that DeclareVariables clamped also
  // reaches the variable.
  for (const auto& [variable, scalar] : _variables) Access::Value(*variable) = _problem.Scalar(scalar);
}

}  // namespace tezi
