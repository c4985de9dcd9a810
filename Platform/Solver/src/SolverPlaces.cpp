/*
 * Reads each entity's geometry once into its node as a start place, and derives from it where the
 * leaf is now. The start place stays as read, while later changes gather in the written motion and
 * sizes, and PresentPlace combines the two. The nearest-point functions work on present places,
 * and FillHelpPoints uses them to give a constraint's first two arguments their missing help
 * points. ReadStartPlace therefore has to run on a node before its present place or help points
 * are asked for.
 */
#include "SolverPlaces.h"

#include <optional>

#include "SolverShapes.h"
#include "YaxCSRigidShapes.h"

namespace torvane::solver {

namespace {

void ReadPoint(const YaxCSPoint& iPoint, tvs::LeafState& oState) {
  iPoint.GetCoord(oState.origin[0], oState.origin[1], oState.origin[2]);
}

template <class Leaf>
void ReadOriginNormal(const Leaf& iLeaf, tvs::LeafState& oState) {
  iLeaf.GetOrigin(oState.origin[0], oState.origin[1], oState.origin[2]);
  iLeaf.GetNormal(oState.direction[0], oState.direction[1], oState.direction[2]);
}

template <class Leaf>
void ReadAxis(const Leaf& iLeaf, tvs::LeafState& oState) {
  iLeaf.GetAxisOrigin(oState.origin[0], oState.origin[1], oState.origin[2]);
  iLeaf.GetAxisDirection(oState.direction[0], oState.direction[1], oState.direction[2]);
}

// The type decides both the cast and the meaning of the size slots: sizes[0] is a radius, except
// for a cone, where it is an angle, and for a torus, whose major radius goes there and minor
// radius into sizes[1].
void ReadLeaf(const YaxCSEntity& iEntity, StartPlace& oStart) {
  tvs::LeafState& s = oStart.state;
  switch (iEntity.GetType()) {
    case YaxTezType::Point:
    case YaxTezType::Point2D: ReadPoint(static_cast<const YaxCSPoint&>(iEntity), s); break;
    case YaxTezType::Line:
    case YaxTezType::Line2D: {
      const auto& line = static_cast<const YaxCSLine&>(iEntity);
      line.GetOrigin(s.origin[0], s.origin[1], s.origin[2]);
      line.GetDirection(s.direction[0], s.direction[1], s.direction[2]);
      break;
    }
    case YaxTezType::Circle:
    case YaxTezType::Circle2D: {
      const auto& circle = static_cast<const YaxCSCircle&>(iEntity);
      circle.GetCenter(s.origin[0], s.origin[1], s.origin[2]);
      circle.GetNormal(s.direction[0], s.direction[1], s.direction[2]);
      s.sizes[0] = circle.GetRadius();
      break;
    }
    case YaxTezType::Plane: ReadOriginNormal(static_cast<const YaxCSPlane&>(iEntity), s); break;
    case YaxTezType::Cylinder: {
      const auto& cylinder = static_cast<const YaxCSCylinder&>(iEntity);
      ReadAxis(cylinder, s);
      s.sizes[0] = cylinder.GetRadius();
      break;
    }
    case YaxTezType::Cone: {
      const auto& cone = static_cast<const YaxCSCone&>(iEntity);
      ReadAxis(cone, s);
      s.sizes[0] = cone.GetAngle();
      break;
    }
    case YaxTezType::Sphere: {
      const auto& sphere = static_cast<const YaxCSSphere&>(iEntity);
      sphere.GetCenter(s.origin[0], s.origin[1], s.origin[2]);
      s.sizes[0] = sphere.GetRadius();
      break;
    }
    case YaxTezType::Torus: {
      const auto& torus = static_cast<const YaxCSTorus&>(iEntity);
      torus.GetCenter(s.origin[0], s.origin[1], s.origin[2]);
      torus.GetNormal(s.direction[0], s.direction[1], s.direction[2]);
      s.sizes[0] = torus.GetMajorRadius();
      s.sizes[1] = torus.GetMinorRadius();
      break;
    }
    case YaxTezType::Sketch: {
      // As an argument a sketch is the plane through o of normal u x v.
      static_cast<const YaxCSSketch&>(iEntity).GetCoordinateSystem(s.origin, oStart.u, oStart.v);
      // With u = (1,0,0) and v = (0,1,0) the normal is (0,0,1). The axes u and v stay in the start
      // place as the sketch gave them; only the normal is brought to unit length below.
      Vec3(oStart.u).Cross(Vec3(oStart.v)).CopyTo(s.direction);
      break;
    }
    case YaxTezType::Curve:
    // These shapes supply an origin only; no direction is read for them.
    case YaxTezType::RigidSurface: ReadShapeOrigin(iEntity, s.origin); break;
    case YaxTezType::Curve2D: {
      // A rigid curve on a sketch turns only about the sketch's normal: its frame's direction.
      ReadShapeOrigin(iEntity, s.origin);
      if (const YaxCSSketch* sketch = static_cast<const YaxCSCurve2D&>(iEntity).GetSketch()) {
        double o[3], u[3], v[3];
        sketch->GetCoordinateSystem(o, u, v);
        Vec3(u).Cross(Vec3(v)).CopyTo(s.direction);
      }
      break;
    }
    default: break;
  }
  // The projections in NearestOnPlace take dot products with this direction as lengths, which
  // holds only if it is a unit vector.
  Vec3(s.direction).Unit().CopyTo(s.direction);
}

}  // namespace

// Each cast goes to the concrete type first, so that the conversion to YaxCSLeaf2D is made from a
// class whose bases are known. A sketch itself is not a leaf of a sketch and gives null.
const YaxCSLeaf2D* AsLeaf2D(const YaxCSEntity& iEntity) {
  switch (iEntity.GetType()) {
    case YaxTezType::Point2D: return static_cast<const YaxCSPoint2D*>(&iEntity);
    case YaxTezType::Line2D: return static_cast<const YaxCSLine2D*>(&iEntity);
    case YaxTezType::Circle2D: return static_cast<const YaxCSCircle2D*>(&iEntity);
    case YaxTezType::Curve2D: return static_cast<const YaxCSCurve2D*>(&iEntity);
    default: return nullptr;
  }
}

void ReadStartPlace(YaxCSNode& ioNode) {
  // A node without an entity is left unread. ReplaceGeometry clears the flag, so the next call
  // reads the new leaf.
  if (ioNode.read || !ioNode.entity) return;
  ioNode.read = true;
  if (ioNode.kind == NodeKind::Variable) {
    ioNode.startValue = static_cast<const YaxCSVariable*>(ioNode.entity)->GetValue();
    ioNode.Placed().written.value = ioNode.startValue;
    return;
  }
  if (ioNode.kind != NodeKind::Leaf && ioNode.kind != NodeKind::Sketch) return;
  Placement& placement = ioNode.Placed();
  ReadLeaf(*ioNode.entity, placement.start);
  // PresentPlace takes sizes from the written part alone, so they must begin equal to the start
  // sizes: a circle read with radius 5 has to show 5 before anything is written back.
  placement.written.sizes[0] = placement.start.state.sizes[0];
  placement.written.sizes[1] = placement.start.state.sizes[1];
  if (const YaxCSLeaf2D* leaf2D = AsLeaf2D(*ioNode.entity)) {
    YaxCSSketch* sketch = leaf2D->GetSketch();
    // NodeOf gives null for a sketch that this solver does not hold, and the leaf then counts as
    // having no sketch.
    ioNode.sketch = ioNode.owner->NodeOf(sketch);
  }
}

// The point of a leaf nearest to another point: where a contact with that leaf would start.
namespace {

Vec3 NearestOnPlace(LeafKind iKind, const Place& iPlace, const Vec3& iNear) {
  const Vec3 o = iPlace.origin, d = iPlace.direction, w = iNear - o;
  // Steps from the foot towards the near point by the radius. For a sphere at the origin of radius
  // 5 and a near point (10,0,0), n is 10 and the result (5,0,0). A near point exactly on the
  // centre or axis gives no way to go, so the foot is returned instead of dividing by zero.
  const auto radial = [&](const Vec3& iFoot, const Vec3& iAway, double iRadius) {
    const double n = iAway.Norm();
    return n > 0.0 ? iFoot + iAway * (iRadius / n) : iFoot;
  };
  switch (iKind) {
    case LeafKind::Line: return o + d * w.Dot(d);
    case LeafKind::Plane: return iNear - d * w.Dot(d);
    case LeafKind::Sphere: return radial(o, w, iPlace.sizes[0]);
    case LeafKind::Cylinder: {
      // For an axis along z through the origin, radius 2 and near point (3,4,7), the foot is
      // (0,0,7), the offset (3,4,0) of length 5, and the result (1.2,1.6,7).
      const Vec3 foot = o + d * w.Dot(d);
      return radial(foot, iNear - foot, iPlace.sizes[0]);
    }
    // Taking out the part along the normal keeps the result in the circle's plane: the same
    // numbers give (1.2,1.6,0).
    case LeafKind::Circle: return radial(o, w - d * w.Dot(d), iPlace.sizes[0]);
    // A point is its own nearest point. Cone, torus, curve and surface also answer with their
    // origin, wherever iNear lies.
    default: return o;
  }
}

}  // namespace

Vec3 NearestOn(const YaxCSNode& iLeaf, const Vec3& iNear) {
  return NearestOnPlace(LeafKindOf(iLeaf.type), PresentPlace(iLeaf), iNear);
}

namespace {

// The point of a leaf nearest to another: for a circle and a point, line, cylinder or circle, the
// circle's point nearest to the other's skin; otherwise the point nearest to the other's origin.
Vec3 NearestToLeaf(const YaxCSNode& iLeaf, const YaxCSNode& iOther) {
  const Place other = PresentPlace(iOther);
  const LeafKind kind = LeafKindOf(iOther.type);
  if (LeafKindOf(iLeaf.type) != LeafKind::Circle || (kind != LeafKind::Point && kind != LeafKind::Line &&
                                                     kind != LeafKind::Cylinder && kind != LeafKind::Circle))
    return NearestOn(iLeaf, other.origin);
  // The origin of a line or cylinder may lie anywhere along it, far from the circle. Each
  // candidate x is therefore measured against the other leaf's own nearest point to x.
  return NearestOnCircle(PresentPlace(iLeaf),
                         [&](const Vec3& x) { return (x - NearestOn(iOther, x)).Norm(); });
}

}  // namespace

// Gives each argument without a help point the point of it nearest to the other argument.
void FillHelpPoints(const YaxCSNode& iNode) {
  auto* constraint = GeometricOf(iNode);
  // Only the first two arguments get help points, and a constraint on a single leaf gets none,
  // having no other argument to be near to.
  if (!constraint || iNode.args.size() < 2) return;
  for (std::size_t i = 0; i < 2; ++i) {
    const auto* leaf = static_cast<const YaxCSGeometryLeaf*>(iNode.args[i]->entity);
    double present[3];
    // A help point that is already set is kept, so repeated calls change nothing. An argument
    // whose entity is gone is skipped.
    if (!leaf || constraint->GetHelpPoint(leaf, present)) continue;
    double point[3];
    // Index 1 - i picks the other argument. Its present place is used, not the help point just
    // found for it, so the two results do not depend on the order of the loop.
    NearestToLeaf(*iNode.args[i], *iNode.args[1 - i]).CopyTo(point);
    constraint->UpdateHelpPoint(leaf, point);
  }
}

Place PlaceOf(const tvs::LeafState& iState) {
  Place place;
  place.origin = Vec3(iState.origin);
  place.direction = Vec3(iState.direction);
  place.sizes[0] = iState.sizes[0];
  place.sizes[1] = iState.sizes[1];
  return place;
}

Place PresentPlace(const YaxCSNode& iNode) {
  const Placement& placement = iNode.Placed();
  Place place = PlaceOf(placement.start.state);
  // The origin takes the whole motion, the direction its rotation only. A shift of (0,0,5) moves
  // origin (1,0,0) to (1,0,5) and leaves the direction as it was.
  place.origin = Apply(placement.written.total, place.origin);
  place.direction = Rotate(placement.written.total, place.direction);
  place.sizes[0] = placement.written.sizes[0];
  place.sizes[1] = placement.written.sizes[1];
  return place;
}

// SetDynamicMove takes this as the number of size goals, so a point, line, plane or curve gets
// none, whatever sizes are passed.
int SizeCountOf(YaxTezType iType) {
  switch (LeafKindOf(iType)) {
    case LeafKind::Circle:
    case LeafKind::Cylinder:
    case LeafKind::Cone:
    case LeafKind::Sphere: return 1;
    case LeafKind::Torus: return 2;
    default: return 0;
  }
}

tvs::UnitKind UnitKindOf(const YaxCSNode& iNode) {
  switch (LeafKindOf(iNode.type)) {
    case LeafKind::Point: return tvs::UnitKind::Point;
    case LeafKind::Line: return tvs::UnitKind::Line;
    case LeafKind::Circle: return tvs::UnitKind::Circle;
    case LeafKind::Plane: return tvs::UnitKind::Plane;
    case LeafKind::Cylinder: return tvs::UnitKind::Cylinder;
    case LeafKind::Cone: return tvs::UnitKind::Cone;
    case LeafKind::Sphere: return tvs::UnitKind::Sphere;
    case LeafKind::Torus: return tvs::UnitKind::Torus;
    case LeafKind::Curve: return tvs::UnitKind::Curve;
    case LeafKind::Surface: return tvs::UnitKind::Surface;
    // A type that is no leaf ends up as Point below, so the answer means something only for leaf
    // nodes. A sketch answers as Plane.
    case LeafKind::None: break;
  }
  return tvs::UnitKind::Point;
}

}  // namespace torvane::solver
