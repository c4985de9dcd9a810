// Which kinds of leaves each constraint accepts, in either order. A pair outside this table is refused
// when the constraint is added, never silently ignored.
#include <algorithm>
#include <initializer_list>

#include "SolverModel.h"

namespace torvane::solver {

// Folds the 2D and 3D versions of a shape into one kind, and takes a sketch as a plane, so the
// tables below need no rows of their own for them. A type that is no leaf gives None, which
// IsSupported reads as an absent argument.
LeafKind LeafKindOf(YaxTezType iType) {
  switch (iType) {
    case YaxTezType::Point:
    case YaxTezType::Point2D: return LeafKind::Point;
    case YaxTezType::Line:
    case YaxTezType::Line2D: return LeafKind::Line;
    case YaxTezType::Circle:
    case YaxTezType::Circle2D: return LeafKind::Circle;
    case YaxTezType::Plane:
    case YaxTezType::Sketch: return LeafKind::Plane;
    case YaxTezType::Cylinder: return LeafKind::Cylinder;
    case YaxTezType::Cone: return LeafKind::Cone;
    case YaxTezType::Sphere: return LeafKind::Sphere;
    case YaxTezType::Torus: return LeafKind::Torus;
    case YaxTezType::Curve:
    case YaxTezType::Curve2D: return LeafKind::Curve;
    case YaxTezType::RigidSurface: return LeafKind::Surface;
    default: return LeafKind::None;
  }
}

namespace {

using K = LeafKind;
using Kinds = std::initializer_list<LeafKind>;

bool In(LeafKind iKind, Kinds iKinds) {
  return std::find(iKinds.begin(), iKinds.end(), iKind) != iKinds.end();
}

bool IsSurface(LeafKind iKind) {
  return In(iKind, {K::Plane, K::Cylinder, K::Cone, K::Sphere, K::Torus, K::Surface});
}

// The relation "a with any of b", symmetric: either argument may come first.
struct Row {
  LeafKind first;
  // An initializer_list does not own its elements. Rows are built inside the call to AnyRow and
  // last until that expression ends, so a Row must not be kept beyond it.
  Kinds others;
};

// Tries each row both ways round, so a pair needs listing once. Distance of (Sphere, Point)
// matches through the row of Point, whose others include Sphere.
bool AnyRow(LeafKind iA, LeafKind iB, std::initializer_list<Row> iRows) {
  for (const Row& row : iRows)
    if ((row.first == iA && In(iB, row.others)) || (row.first == iB && In(iA, row.others))) return true;
  return false;
}

// Expects both kinds to be present: a point is accepted with whatever stands beside it, even None,
// and it is the pair test in IsSupported that keeps None out.
bool Coincidence(LeafKind iA, LeafKind iB) {
  if (iA == K::Point || iB == K::Point) return true;
  if (AnyRow(iA, iB, {{K::Line, {K::Line, K::Curve, K::Plane, K::Cylinder, K::Cone, K::Surface}}}))
    return true;
  if ((iA == K::Circle && (iB == K::Circle || iB == K::Curve || IsSurface(iB))) ||
      (iB == K::Circle && (iA == K::Curve || IsSurface(iA))))
    return true;
  if ((iA == K::Curve && (iB == K::Curve || IsSurface(iB))) || (iB == K::Curve && IsSurface(iA))) return true;
  // Two surfaces coincide only when of the same kind: plane with plane passes, plane with cylinder
  // does not.
  return IsSurface(iA) && iA == iB;
}

// Each pair stands under one of its two kinds only. Cone, Torus and Surface appear in no row and
// so have no distance, while Curve has one to Line and Circle but not to Point.
bool Distance(LeafKind iA, LeafKind iB) {
  return AnyRow(iA, iB,
                {{K::Point, {K::Point, K::Line, K::Circle, K::Plane, K::Cylinder, K::Sphere}},
                 {K::Line, {K::Line, K::Circle, K::Curve, K::Plane, K::Cylinder, K::Sphere}},
                 {K::Circle, {K::Circle, K::Curve, K::Plane, K::Cylinder, K::Sphere}},
                 {K::Plane, {K::Plane, K::Cylinder, K::Sphere}},
                 {K::Cylinder, {K::Cylinder, K::Sphere}},
                 {K::Sphere, {K::Sphere}}});
}

// Any two round surfaces can touch, also two of the same kind. Other pairs need a row, so line
// with cylinder passes but line with sphere does not.
bool Tangency(LeafKind iA, LeafKind iB) {
  const Kinds round = {K::Cylinder, K::Cone, K::Sphere, K::Torus};
  if (In(iA, round) && In(iB, round)) return true;
  return AnyRow(iA, iB,
                {{K::Line, {K::Circle, K::Curve, K::Cylinder}},
                 {K::Circle, {K::Circle, K::Curve}},
                 {K::Plane, {K::Cylinder, K::Cone, K::Sphere, K::Torus}}});
}

bool BothIn(LeafKind iA, LeafKind iB, Kinds iKinds) { return In(iA, iKinds) && In(iB, iKinds); }

const Kinds kDirected = {K::Line, K::Circle, K::Plane, K::Cylinder, K::Cone, K::Torus};

}  // namespace

// Arguments fill from the front, with None for those not given. Two-argument constraints ignore
// order, but with a third argument the roles are fixed by position.
bool IsSupported(YaxTezType iConstraint, LeafKind iA, LeafKind iB, LeafKind iC) {
  const bool pair = iA != K::None && iB != K::None;
  const bool single = iA != K::None && iB == K::None && iC == K::None;
  switch (iConstraint) {
    case YaxTezType::Coincidence: return pair && iC == K::None && Coincidence(iA, iB);
    case YaxTezType::Distance:
      // With a third argument the pair table is not consulted: only two points, measured with a
      // line or circle in third place, are accepted.
      if (iC != K::None) return iA == K::Point && iB == K::Point && (iC == K::Line || iC == K::Circle);
      return pair && Distance(iA, iB);
    case YaxTezType::Tangency: return pair && iC == K::None && Tangency(iA, iB);
    case YaxTezType::Angle:
      if (iC != K::None) return iA == K::Plane && iB == K::Plane && iC == K::Line;
      return pair && BothIn(iA, iB, kDirected);
    case YaxTezType::Parallelism:
    case YaxTezType::Perpendicularity: return pair && iC == K::None && BothIn(iA, iB, kDirected);
    case YaxTezType::Coaxiality:
      return pair && iC == K::None && BothIn(iA, iB, {K::Line, K::Circle, K::Cylinder, K::Cone, K::Torus});
    case YaxTezType::Concentricity:
      return pair && iC == K::None && BothIn(iA, iB, {K::Point, K::Circle, K::Cone, K::Sphere, K::Torus});
    case YaxTezType::Radius: return single && In(iA, {K::Circle, K::Cylinder, K::Sphere});
    case YaxTezType::ApexAngle: return single && iA == K::Cone;
    case YaxTezType::MajorRadius:
    case YaxTezType::MinorRadius: return single && iA == K::Torus;
    // The two mirrored leaves must be of one kind, and the plane must come third.
    case YaxTezType::Symmetry: return pair && iA == iB && iC == K::Plane;
    default: return false;
  }
}

}  // namespace torvane::solver
