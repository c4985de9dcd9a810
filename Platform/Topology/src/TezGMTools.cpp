// Canonical kinds and data of cells, manifolds and bare geometries.

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

#include "TopologyKernel.h"
#include "YaxGeoFactory.h"
#include "YaxInvariance.h"
#include "YaxTezGMTools.h"
#include "YaxTopTools.h"

namespace {

// Gives null both for a null input and for a geometry of another type, so callers test only the
// result. The type test must come before the static_cast, which checks nothing itself. AsCell and
// AsDeclarative follow the same pattern.
const YaxCellManifold* AsManifold(const YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::CellManifold)
             ? static_cast<const YaxCellManifold*>(iGeometry)
             : nullptr;
}
const YaxCell* AsCell(const YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::Cell) ? static_cast<const YaxCell*>(iGeometry)
                                                                  : nullptr;
}
const YaxDeclarativeManifold* AsDeclarative(const YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::DeclarativeManifold)
             ? static_cast<const YaxDeclarativeManifold*>(iGeometry)
             : nullptr;
}

// The cell that stands for the geometry: itself, or a manifold's first cell.
const YaxCell* StandIn(const YaxGeometry* iGeometry) {
  // A null geometry falls through both casts and comes out as null, so callers need no test of
  // their own before asking.
  if (const YaxCellManifold* manifold = AsManifold(iGeometry)) return manifold->GetFirstCell();
  return AsCell(iGeometry);
}

// The faces that the data of a face or face manifold are taken over: its manifold's.
YaxListPtrYaxFace ManifoldFaces(const YaxGeometry* iGeometry) {
  YaxListPtrYaxFace faces;
  // A manifold is used as it is, while a cell is first replaced by the manifold it belongs to. One
  // face of a three-face manifold therefore yields all three faces.
  const YaxCellManifold* manifold = AsManifold(iGeometry);
  if (!manifold)
    if (const YaxCell* cell = AsCell(iGeometry)) manifold = cell->GetCellManifold();
  // With no manifold to ask, a lone face forms the list by itself. A vertex or an edge without a
  // manifold leaves the list empty.
  if (manifold)
    manifold->GetFaces(faces);
  else if (const YaxCell* cell = AsCell(iGeometry); cell && cell->GetDimension() == 2)
    faces.Append(static_cast<YaxFace*>(const_cast<YaxCell*>(cell)));
  return faces;
}

// The whole patch of the stand-in face, before any declaration split it.
YaxListPtrYaxFace PatchFaces(const YaxGeometry* iGeometry) {
  YaxListPtrYaxFace faces;
  const YaxCell* cell = StandIn(iGeometry);
  // An empty list tells callers that no face stands behind the geometry, as with a bare surface.
  // PatchCentre and GetConeData rely on that to tell the two cases apart.
  if (!cell || cell->GetDimension() != 2) return faces;
  const auto* face = static_cast<const YaxFace*>(cell);
  // Only a live body can tell which faces made up one patch. Without one, the face is taken as its
  // own patch.
  if (YaxLiveBody* live = face->GetBody()->GetLiveBody())
    live->GetPatch(face, faces);
  else
    faces.Append(const_cast<YaxFace*>(face));
  return faces;
}

// The surface of a face or face manifold, or a bare surface, of the kind asked.
template <class Surface>
const Surface* SurfaceOf(const YaxGeometry* iGeometry, YaxGeometryType iType) {
  const YaxGeometry* geometry = iGeometry;
  // A cell overrides the geometry passed in. An edge or a vertex sets it to null on purpose, so
  // that the next test refuses it instead of treating the cell itself as a surface.
  if (const YaxCell* cell = StandIn(iGeometry))
    geometry = cell->GetDimension() == 2 ? cell->GetGeometry() : nullptr;
  if (!geometry || !geometry->IsATypeOf(YaxGeometryType::Surface)) return nullptr;
  const YaxSurface* surface = static_cast<const YaxSurface*>(geometry);
  // The reference surface must be taken before the type is compared, or a surface that merely
  // refers to a cylinder would not be found as one.
  if (const YaxSurface* reference = surface->GetReferenceSurface()) surface = reference;
  // The exact match on the type is what justifies the cast. Surface and iType must name the same
  // kind, since the compiler cannot check that they agree.
  return surface->GetType() == iType ? static_cast<const Surface*>(surface) : nullptr;
}

// The same, read on the first face of the whole patch, so that every manifold of one patch (split
// by declarations, its faces on kernel surfaces that may differ in origin or sense) gives the same
// numbers.
template <class Surface>
const Surface* PatchSurfaceOf(const YaxGeometry* iGeometry, YaxGeometryType iType) {
  // The geometry itself must be of the kind asked before its patch is looked at, so a neighbour's
  // surface can never turn a refusal into a success.
  const Surface* own = SurfaceOf<Surface>(iGeometry, iType);
  if (!own) return nullptr;
  const YaxListPtrYaxFace patch = PatchFaces(iGeometry);
  // These lists count from 1, so patch[1] is the first face. If that face has another kind of
  // surface the result is null, and the geometry's own surface is used instead.
  const Surface* first = patch.IsEmpty() ? nullptr : SurfaceOf<Surface>(patch[1], iType);
  return first ? first : own;
}

// The edges of an edge or edge manifold, or none.
std::vector<const YaxEdge*> EdgesOf(const YaxGeometry* iGeometry) {
  std::vector<const YaxEdge*> edges;
  // Once the geometry is a manifold the cell branch is not tried. A manifold of faces or vertices
  // thus gives an empty list, which callers read as "not edge-like".
  if (const YaxCellManifold* manifold = AsManifold(iGeometry)) {
    if (manifold->GetDimension() == 1)
      for (const YaxCell* cell : manifold->GetCells()) edges.push_back(static_cast<const YaxEdge*>(cell));
  } else if (const YaxCell* cell = AsCell(iGeometry); cell && cell->GetDimension() == 1) {
    edges.push_back(static_cast<const YaxEdge*>(cell));
  }
  return edges;
}

// The 3D curve of an edge-like geometry or a bare curve, of the kind asked.
template <class Curve>
const Curve* CurveOf(const YaxGeometry* iGeometry, YaxGeometryType iType, int& oSense) {
  const YaxCurve* curve = nullptr;
  // The sense is set before anything can fail, so it holds 1 for a bare curve and also when no
  // edge is found.
  oSense = 1;
  if (const auto edges = EdgesOf(iGeometry); !edges.empty()) {
    // Curve and sense both come from the first edge, so they belong together. The other edges of a
    // manifold are not compared with it.
    curve = edges.front()->GetEdgeCurve()->GetCurve3D();
    oSense = edges.front()->GetSense();
  } else if (iGeometry && iGeometry->IsATypeOf(YaxGeometryType::Curve)) {
    // A bare curve is judged by its reference curve. If it has none, the result is null even when
    // the curve itself has the type asked.
    curve = static_cast<const YaxCurve*>(iGeometry)->GetReferenceCurve();
  }
  return curve && curve->GetType() == iType ? static_cast<const Curve*>(curve) : nullptr;
}

// Expects a non-null surface. The kind is read on the reference surface where there is one, as in
// SurfaceOf, so that kind and data agree. Surfaces outside the five canonical kinds are reported
// as plain Surface.
int SurfaceKind(const YaxSurface* iSurface) {
  if (const YaxSurface* reference = iSurface->GetReferenceSurface()) iSurface = reference;
  switch (iSurface->GetType()) {
    case YaxGeometryType::Plane: return YaxTezGMGeoType_Plane;
    case YaxGeometryType::Cylinder: return YaxTezGMGeoType_Cylinder;
    case YaxGeometryType::Cone: return YaxTezGMGeoType_Cone;
    case YaxGeometryType::Sphere: return YaxTezGMGeoType_Sphere;
    case YaxGeometryType::Torus: return YaxTezGMGeoType_Torus;
    default: return YaxTezGMGeoType_Surface;
  }
}

int CurveKind(const YaxCurve* iCurve) {
  switch (iCurve->GetType()) {
    case YaxGeometryType::Line: return YaxTezGMGeoType_Line;
    case YaxGeometryType::Circle: return YaxTezGMGeoType_Circle;
    case YaxGeometryType::PLine:
    case YaxGeometryType::PCircle: {
      // A line or circle in the parameters of a plane is a line or circle in space too. On a
      // curved surface that no longer holds: a slanted parameter line on a cylinder is a helix.
      // Hence the kind is kept only on a plane.
      const auto* pcurve = static_cast<const YaxPCurve*>(iCurve);
      if (pcurve->GetSurface()->GetType() == YaxGeometryType::Plane)
        return iCurve->GetType() == YaxGeometryType::PLine ? YaxTezGMGeoType_Line : YaxTezGMGeoType_Circle;
      return YaxTezGMGeoType_Curve;
    }
    case YaxGeometryType::EdgeCurve: {
      // An edge curve has no shape kind of its own, so the question is passed on to its reference
      // curve. Without one, the generic Curve is the answer.
      const YaxCurve* reference = iCurve->GetReferenceCurve();
      return reference ? CurveKind(reference) : YaxTezGMGeoType_Curve;
    }
    default: return YaxTezGMGeoType_Curve;
  }
}

// Accepts null, so callers can pass the declaration of a manifold without checking that it has
// one.
bool IsDraft(const YaxDeclarativeManifold* iDeclarative) {
  return iDeclarative && iDeclarative->GetKind() == YaxDeclarativeKind::Draft;
}

YaxMathVector Unit(const YaxMathVector& iVector) { return iVector.GetNormalized(); }

}  // namespace

int YaxTezGMTools::GetCanonicity(const YaxGeometry* iGeometry, const YaxBody* iBody) {
  if (!iGeometry) return YaxTezGMGeoType_None;
  // Declarations are tested first, before the manifold and cell branches. Any kind other than
  // Draft is reported as PatternAxis here, whereas GetPatternAxisData accepts the Pattern kind
  // alone.
  if (const YaxDeclarativeManifold* declarative = AsDeclarative(iGeometry))
    return IsDraft(declarative) ? YaxTezGMGeoType_Draft : YaxTezGMGeoType_PatternAxis;
  if (const YaxCellManifold* manifold = AsManifold(iGeometry)) {
    // A draft declaration wins over the shape of the cells: a planar face manifold declared as
    // draft gives Draft, not Plane. Its first cell, asked directly, still gives Plane.
    if (IsDraft(manifold->GetDeclarativeManifold())) return YaxTezGMGeoType_Draft;
    // The first cell speaks for the whole manifold. If there is none, the null test at the top of
    // the recursive call turns it into None.
    return GetCanonicity(manifold->GetFirstCell(), iBody);
  }
  if (iGeometry->IsATypeOf(YaxGeometryType::Vertex) || iGeometry->IsATypeOf(YaxGeometryType::Point))
    return YaxTezGMGeoType_Point;
  if (iGeometry->IsATypeOf(YaxGeometryType::Edge)) {
    // Both are needed only to satisfy the signature; the kind alone is returned.
    YaxCurve* curve = nullptr;
    int sense = 1;
    return GetEdgeCanonicity(iGeometry, curve, sense);
  }
  if (iGeometry->IsATypeOf(YaxGeometryType::Face))
    return SurfaceKind(static_cast<const YaxFace*>(iGeometry)->GetSurface());
  if (iGeometry->IsATypeOf(YaxGeometryType::Curve)) return CurveKind(static_cast<const YaxCurve*>(iGeometry));
  if (iGeometry->IsATypeOf(YaxGeometryType::Surface))
    return SurfaceKind(static_cast<const YaxSurface*>(iGeometry));
  return YaxTezGMGeoType_None;
}

int YaxTezGMTools::GetCellManifoldCanonicity(const YaxCellManifold* iManifold, const YaxBody* iBody) {
  return GetCanonicity(iManifold, iBody);
}

int YaxTezGMTools::GetCellCanonicity(const YaxCell* iCell, const YaxBody* iBody) {
  return GetCanonicity(iCell, iBody);
}

int YaxTezGMTools::GetEdgeCanonicity(const YaxGeometry* iEdge, YaxCurve*& oCurve, int& oSense) {
  const auto edges = EdgesOf(iEdge);
  // On either None return the two outputs keep the caller's values, so they may be read only when
  // the result is not None.
  if (edges.empty()) return YaxTezGMGeoType_None;
  // The kind is judged on the reported curve, while the line and circle data go through the edge's
  // 3D curve in CurveOf.
  YaxCurve* reported = edges.front()->GetEdgeCurve()->GetReportedCurve();
  if (!reported) return YaxTezGMGeoType_None;
  oCurve = reported;
  oSense = edges.front()->GetSense();
  return CurveKind(reported);
}

// Returns 0, 1 or 2, with -1 for everything else: null, a body, or a geometry whose own dimension
// falls outside that range, such as 3.
int YaxTezGMTools::GetDimension(const YaxGeometry* iGeometry) {
  if (!iGeometry || iGeometry->IsATypeOf(YaxGeometryType::Body)) return -1;
  const int dimension = iGeometry->GetDimension();
  return dimension >= 0 && dimension <= 2 ? dimension : -1;
}

YaxSurface* YaxTezGMTools::GetSurface(const YaxGeometry* iGeometry) {
  const YaxCell* cell = StandIn(iGeometry);
  return cell && cell->GetDimension() == 2 ? static_cast<const YaxFace*>(cell)->GetSurface() : nullptr;
}

int YaxTezGMTools::GetPointData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oPoint,
                                int iFlag) {
  // Handles a vertex or a manifold of vertices. As in the other data getters, 1 means that the
  // output was written and 0 that it was left alone.
  if (const YaxCell* cell = StandIn(iGeometry); cell && cell->GetDimension() == 0) {
    oPoint = static_cast<const YaxVertex*>(cell)->GetMathPoint();
    return 1;
  }
  if (iGeometry && iGeometry->IsATypeOf(YaxGeometryType::Point)) {
    oPoint = static_cast<const YaxPoint*>(iGeometry)->GetCoordinates();
    return 1;
  }
  return 0;
}

int YaxTezGMTools::GetLineData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathLine& oLine,
                               int iFlag) {
  int sense = 1;
  const YaxLine* line = CurveOf<YaxLine>(iGeometry, YaxGeometryType::Line, sense);
  if (!line) return 0;
  // The sense of the first edge is folded into the direction, so a reversed edge gives a line that
  // points the opposite way.
  const YaxMathVector direction = sense * line->GetDirection();
  const auto edges = EdgesOf(iGeometry);
  // A bare line has no ends to measure, so its own origin is kept as the point.
  if (edges.empty()) {
    oLine = YaxMathLine(line->GetOrigin(), direction);
    return 1;
  }
  // The middle of the span that the edges cover along the line.
  double low = std::numeric_limits<double>::max(), high = -low;
  // Taking both ends of all edges makes the result independent of edge order and sense. Edges
  // covering 2 to 5 and 5 to 9 along the line give low 2 and high 9.
  for (const YaxEdge* edge : edges)
    for (const YaxVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      // The signed distance from the line's origin, measured along the direction already turned by
      // the sense. It is a true length only if that direction is a unit vector.
      const double t = (vertex->GetMathPoint() - line->GetOrigin()).Dot(direction);
      low = std::min(low, t);
      high = std::max(high, t);
    }
  // With low 2 and high 9 the point lies 5.5 from the line's origin. Both the measurement and this
  // step must use the same direction, or the point would land on the wrong side of the origin.
  oLine = YaxMathLine(line->GetOrigin() + (0.5 * (low + high)) * direction, direction);
  return 1;
}

int YaxTezGMTools::GetCircleData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oCentre,
                                 YaxMathVector& oNormal, double& oRadius, int iFlag) {
  int sense = 1;
  const YaxCircle* circle = CurveOf<YaxCircle>(iGeometry, YaxGeometryType::Circle, sense);
  if (!circle) return 0;
  oCentre = circle->GetCenter();
  // Turning the normal with the sense keeps the direction of travel: a reversed edge runs the
  // other way round the same circle, which is the same as seeing it from the opposite side.
  oNormal = Unit(sense * circle->GetNormal());
  oRadius = circle->GetRadius();
  return 1;
}

int YaxTezGMTools::GetPlaneData(const YaxBody* iBody, const YaxGeometry* iGeometry,
                                YaxNavigatorBase* iNavigator, YaxMathPlane& oPlane) {
  // The plane is read on the geometry itself, not on the first face of its patch as for the curved
  // kinds, so the normal belongs to the face that was asked about.
  const YaxPlane* plane = SurfaceOf<YaxPlane>(iGeometry, YaxGeometryType::Plane);
  if (!plane) return 0;
  // The first direction lies in the plane and does not depend on the sense of the face, so it can
  // be kept when the normal is turned.
  const YaxMathVector d1 = plane->GetAxisSystem().GetFirstDirection();
  YaxMathVector normal = Unit(plane->GetNormal());
  YaxMathPoint origin = plane->GetOrigin();
  if (const YaxCell* cell = StandIn(iGeometry)) {
    const auto* face = static_cast<const YaxFace*>(cell);
    YaxSurLimits limits;
    face->GetLimits(limits);
    // The face's normal is taken at the middle of its limits. Where that evaluation fails, the
    // plane's normal multiplied by the face orientation replaces whatever the call left behind.
    if (!face->GetNormal(limits.GetMiddle(), normal))
      normal = face->GetOrientation() * Unit(plane->GetNormal());
    // The centre covers all faces of the manifold, so any face of one manifold gives the same
    // origin.
    origin = YaxGMDirectEditUtilities::ComputeCenter(ManifoldFaces(iGeometry));
  }
  // Normal cross d1 makes the frame right-handed about the chosen normal. With d1 (1,0,0), a
  // normal of (0,0,1) gives (0,1,0) and a normal of (0,0,-1) gives (0,-1,0).
  oPlane = YaxMathPlane(origin, d1, normal.Cross(d1));
  return 1;
}

namespace {
YaxMathPoint OnAxis(const YaxMathPoint& iPoint, const YaxMathAxis& iAxis) {
  // The direction must have unit length because it is used twice, to measure and to step. For an
  // axis through the origin along z, the point (3,4,7) gives 7 and lands on (0,0,7).
  const YaxMathVector d = Unit(iAxis.GetThirdDirection());
  return iAxis.GetOrigin() + (iPoint - iAxis.GetOrigin()).Dot(d) * d;
}
// The centroid of the patch of a face-like geometry, or the surface's own origin for a bare one.
YaxMathPoint PatchCentre(const YaxGeometry* iGeometry, const YaxSurface& iSurface) {
  const YaxListPtrYaxFace patch = PatchFaces(iGeometry);
  return patch.IsEmpty() ? iSurface.GetAxisSystem().GetOrigin()
                         : YaxGMDirectEditUtilities::ComputeCenter(patch);
}
}  // namespace

int YaxTezGMTools::GetCylinderData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oPoint,
                                   YaxMathVector& oDirection, double& oRadius) {
  const YaxCylinder* cylinder = PatchSurfaceOf<YaxCylinder>(iGeometry, YaxGeometryType::Cylinder);
  if (!cylinder) return 0;
  const YaxMathAxis& axis = cylinder->GetAxisSystem();
  // The centroid of a partial cylinder lies off the axis, so it is projected onto it. The result
  // marks where the patch sits along the axis, not where the kernel surface has its origin.
  oPoint = OnAxis(PatchCentre(iGeometry, *cylinder), axis);
  // The sign is that of the surface axis on the first face of the patch; the orientation of the
  // face plays no part.
  oDirection = Unit(axis.GetThirdDirection());
  oRadius = cylinder->GetRadius();
  return 1;
}

int YaxTezGMTools::GetConeData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oApex,
                               YaxMathVector& oDirection, double& oHalfAngle) {
  const YaxCone* cone = PatchSurfaceOf<YaxCone>(iGeometry, YaxGeometryType::Cone);
  if (!cone) return 0;
  const YaxMathPoint apex = cone->GetApex();
  YaxMathVector direction = Unit(cone->GetAxisSystem().GetThirdDirection());
  // A face may lie on the other nappe of the kernel cone: point towards the material in use.
  const YaxListPtrYaxFace patch = PatchFaces(iGeometry);
  // With the apex at the origin, direction (0,0,1) and a centroid at z = -5, the product is -5 and
  // the direction becomes (0,0,-1). A bare cone has an empty patch and keeps its own direction.
  if (!patch.IsEmpty() && (YaxGMDirectEditUtilities::ComputeCenter(patch) - apex).Dot(direction) < 0.0)
    direction = -direction;
  oApex = apex;
  oDirection = direction;
  oHalfAngle = cone->GetHalfAngle();
  return 1;
}

int YaxTezGMTools::GetSphereData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oCentre,
                                 double& oRadius) {
  // Reading through the patch makes all manifolds split from one sphere report one centre and one
  // radius.
  const YaxSphere* sphere = PatchSurfaceOf<YaxSphere>(iGeometry, YaxGeometryType::Sphere);
  if (!sphere) return 0;
  oCentre = sphere->GetCenter();
  oRadius = sphere->GetRadius();
  return 1;
}

int YaxTezGMTools::GetTorusData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oCentre,
                                YaxMathVector& oAxis, double& oMajorRadius, double& oMinorRadius) {
  const YaxTorus* torus = PatchSurfaceOf<YaxTorus>(iGeometry, YaxGeometryType::Torus);
  if (!torus) return 0;
  oCentre = torus->GetCenter();
  // Only the length is normalised; the sign stays that of the surface axis.
  oAxis = Unit(torus->GetAxisSystem().GetThirdDirection());
  oMajorRadius = torus->GetMajorRadius();
  oMinorRadius = torus->GetMinorRadius();
  return 1;
}

int YaxTezGMTools::GetDraftPullDirData(const YaxBody* iBody, const YaxGeometry* iGeometry,
                                       YaxMathVector& oDirection) {
  // Takes the declaration itself or a cell manifold that carries one. A single cell gives 0, even
  // when its manifold is declared as draft.
  const YaxDeclarativeManifold* declarative = AsDeclarative(iGeometry);
  if (!declarative)
    if (const YaxCellManifold* manifold = AsManifold(iGeometry))
      declarative = manifold->GetDeclarativeManifold();
  if (!IsDraft(declarative)) return 0;
  oDirection = declarative->GetAxis().GetDirection();
  return 1;
}

int YaxTezGMTools::GetPatternAxisData(YaxSoftwareConfiguration* iConfiguration, const YaxBody* iBody,
                                      const YaxGeometry* iGeometry, YaxMathLine& oLine) {
  const YaxDeclarativeManifold* declarative = AsDeclarative(iGeometry);
  // Only the declaration itself is accepted here. A cell manifold is not searched for one, as it
  // is for a draft.
  if (!declarative || declarative->GetKind() != YaxDeclarativeKind::Pattern) return 0;
  oLine = declarative->GetAxis();
  return 1;
}

bool YaxTezGMTools::IsInAWire(const YaxGeometry* iCell, const YaxBody* iBody) {
  const YaxCell* cell = AsCell(iCell);
  if (!cell) return false;
  // An edge answers from its own kind; a vertex has to ask its edges. Faces and manifolds give
  // false.
  if (cell->GetDimension() == 1) return static_cast<const YaxEdge*>(cell)->GetKind() == YaxEdgeKind::Wire;
  if (cell->GetDimension() != 0) return false;
  YaxListPtrYaxEdge edges;
  static_cast<const YaxVertex*>(cell)->GetEdges(edges);
  // The test for an empty list is needed because all_of is true on an empty range, which would
  // place an isolated vertex in a wire.
  return !edges.IsEmpty() && std::all_of(edges.begin(), edges.end(), [](const YaxEdge* edge) {
    return edge->GetKind() == YaxEdgeKind::Wire;
  });
}

bool YaxTezGMTools::IsFaceInAVolume(const YaxGeometry* iGeometry, const YaxBody* iBody) {
  const YaxCell* cell = StandIn(iGeometry);
  return cell && cell->GetDimension() == 2 && cell->GetBody()->IsSolid();
}

bool YaxTezGMTools::IsCellInAVolume(const YaxGeometry* iGeometry, const YaxBody* iBody) {
  const YaxCell* cell = StandIn(iGeometry);
  if (!cell || !cell->GetBody()->IsSolid()) return false;
  if (cell->GetDimension() == 2) return true;
  // A solid body may also hold wire edges, which bound no face of the volume, so being in a solid
  // is not enough for an edge.
  if (cell->GetDimension() == 1) return static_cast<const YaxEdge*>(cell)->GetKind() != YaxEdgeKind::Wire;
  // Only vertices get this far. Both tests are needed, since IsInAWire gives false for a vertex
  // without edges.
  return !IsInAWire(cell, iBody) && !static_cast<const YaxVertex*>(cell)->IsIsolated();
}

// True as soon as the body has one face; false for a null body and for one with only edges or
// vertices.
bool YaxTezGMTools::IsNonLineic(const YaxBody* iBody) { return iBody && iBody->GetNumberOfCells(2) > 0; }

bool YaxTezGMTools::IsEdgeSupportOfConstraint(YaxSoftwareConfiguration* iConfiguration, const YaxBody* iBody,
                                              const YaxGeometry* iGeometry) {
  // A manifold qualifies by dimension alone. A single edge must in addition not be of the Inner
  // kind.
  if (const YaxCellManifold* manifold = AsManifold(iGeometry)) return manifold->GetDimension() == 1;
  const YaxCell* cell = AsCell(iGeometry);
  return cell && cell->GetDimension() == 1 &&
         static_cast<const YaxEdge*>(cell)->GetKind() != YaxEdgeKind::Inner;
}

bool YaxTezGMTools::IsVertexSupportOfConstraint(YaxSoftwareConfiguration* iConfiguration,
                                                const YaxBody* iBody, const YaxGeometry* iGeometry) {
  if (const YaxCellManifold* manifold = AsManifold(iGeometry)) return manifold->GetDimension() == 0;
  const YaxCell* cell = AsCell(iGeometry);
  if (!cell || cell->GetDimension() != 0) return false;
  const auto* vertex = static_cast<const YaxVertex*>(cell);
  // A lone vertex qualifies only as a corner or as an isolated point, whereas a manifold of
  // dimension 0 is accepted without this test.
  return vertex->IsCorner() || vertex->IsIsolated();
}

bool YaxTezGMTools::GetReducedTransformation(YaxSoftwareConfiguration* iConfiguration,
                                             const YaxGeometry* iGeometry, const YaxBody* iBody,
                                             YaxMathTransformation& ioMap) {
  if (!iGeometry) return false;
  // The tolerance follows the factory that holds the geometry. A geometry outside any factory is
  // reduced with the default one.
  const YaxGeoFactory* factory = iGeometry->GetContainer();
  return YaxReduceTransformation(iGeometry, ioMap,
                                 factory ? factory->GetTolerance() : YaxGetDefaultTolerance());
}

HRESULT YaxTezGMTools::ExtrapolCurve(YaxSoftwareConfiguration* iConfiguration, const YaxGeometry* iGeometry,
                                     const YaxBody* iBody, double iParameter, double iLength, int iSide) {
  // Checked before any curve is touched, so a refused call changes nothing. Side 0 stands for the
  // start of the curve and side 1 for its end.
  if (!std::isfinite(iLength) || iLength < 0.0 || (iSide != 0 && iSide != 1)) return E_FAIL;
  YaxCurve* chosen = nullptr;
  double distance = std::numeric_limits<double>::infinity();
  for (const YaxEdge* edge : EdgesOf(iGeometry)) {
    YaxCurve* curve = edge->GetEdgeCurve()->GetReportedCurve();
    if (!curve) continue;
    const YaxCrvLimits& limits = curve->GetLimits();
    // Picks the edge whose curve ends nearest to iParameter on the asked side. For side 1, last
    // parameters 2 and 10 and iParameter 9, the gaps are 7 and 1, so the second wins. On a tie the
    // earlier edge stays. A NaN parameter never compares as smaller, so nothing is chosen and the
    // call fails.
    const double gap = std::abs((iSide == 0 ? limits.GetFirstParam() : limits.GetLastParam()) - iParameter);
    if (gap < distance) {
      distance = gap;
      chosen = curve;
    }
  }
  if (!chosen) return E_FAIL;
  // First order: the parameter step that covers iLength at the speed of the curve at its end.
  const YaxCrvLimits limits = chosen->GetLimits();
  const double end = iSide == 0 ? limits.GetFirstParam() : limits.GetLastParam();
  YaxMathPoint point;
  YaxMathVector speed;
  chosen->Eval(YaxCrvParam(end, chosen), YaxCrvEvalCommand::PointAndTangent, point, &speed);
  // A zero speed would mean a division by zero below. A zero length needs no speed and passes with
  // a step of 0.
  if (iLength > 0.0 && speed.Norm() <= 0.0) return E_FAIL;
  // A length of 10 at speed 4 gives a step of 2.5. If the speed changes beyond the end, the length
  // really added differs from iLength.
  const double step = iLength > 0.0 ? iLength / speed.Norm() : 0.0;
  // The curve is changed in place and only at the asked end. With limits 0 to 1 and a step of 2.5,
  // side 0 gives -2.5 to 1 and side 1 gives 0 to 3.5.
  if (iSide == 0)
    chosen->SetLimits(YaxCrvLimits(limits.GetFirstParam() - step, limits.GetLastParam()));
  else
    chosen->SetLimits(YaxCrvLimits(limits.GetFirstParam(), limits.GetLastParam() + step));
  return S_OK;
}

void YaxTezGMTools::GetTezTolerancesFromFactory(const YaxGeoFactory* iFactory, double& oLinear,
                                                double& oAngular) {
  const YaxTolerance& tolerance = iFactory ? iFactory->GetTolerance() : YaxGetDefaultTolerance();
  oLinear = tolerance.GetResolution();
  // The angle is the one that moves a point by the resolution at a distance of one scale: a
  // resolution of 0.001 with a scale of 10000 gives 1e-7.
  oAngular = tolerance.GetResolution() / tolerance.GetScale();
}

void YaxTezGMTools::GetNoxTolerancesFromFactory(const YaxGeoFactory* iFactory, double& oLinear,
                                                double& oAngular) {
  GetTezTolerancesFromFactory(iFactory, oLinear, oAngular);
}

namespace {
// F: local (x, y, z) -> origin + x d1 + y d2 + z n.
YaxMathTransformation SketchFrame(const YaxMathPlane& iPlane) {
  const YaxMathVector d1 = iPlane.GetFirstDirection(), d2 = iPlane.GetSecondDirection(),
                      n = iPlane.GetNormal();
  // The arguments run row by row, so the three directions end up as the columns of the matrix.
  // Passing them one after the other would build the transpose.
  return YaxMathTransformation(d1.GetX(), d2.GetX(), n.GetX(), d1.GetY(), d2.GetY(), n.GetY(), d1.GetZ(),
                               d2.GetZ(), n.GetZ(), iPlane.GetOrigin().AsVector());
}
}  // namespace

bool YaxTezGMUtilities::Compute3dTransfoFromTransfoOnSketch(const YaxMathPlane& iPlane,
                                                            const YaxMathTransformation& iLocal,
                                                            YaxMathTransformation& oMap) {
  const YaxMathTransformation frame = SketchFrame(iPlane);
  YaxMathTransformation inverse;
  if (frame.ComputeInverse(inverse) < 0) return false;
  // Read from right to left: a space point goes to sketch coordinates, is moved there, and comes
  // back. With d1 along y, a local shift of (5,0,0) becomes a shift of (0,5,0) in space. If the
  // frame cannot be inverted, oMap is left alone.
  oMap = frame * iLocal * inverse;
  return true;
}

YaxMathTransformation YaxTezGMUtilities::ComputeTransfoOnSketchBasis(const YaxMathPlane& iPlane,
                                                                     const YaxMathTransformation& iMap) {
  const YaxMathTransformation frame = SketchFrame(iPlane);
  YaxMathTransformation inverse;
  if (frame.ComputeInverse(inverse) < 0) return iMap;
  // The reverse of Compute3dTransfoFromTransfoOnSketch: applied to that method's result on the
  // same plane, it gives back the local map. The order of the factors matters, as matrix products
  // do not commute.
  return inverse * iMap * frame;
}
