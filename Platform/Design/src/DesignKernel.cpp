// Kernel questions of the design layer, over Open CASCADE.

#include "DesignKernel.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <cmath>

#include "YaxGeoFactoryShapes.h"

namespace yax_design {

namespace {

// Answers geometric questions about faces and edges by fetching their Open CASCADE shapes through
// YaxGetShape and evaluating the surface or curve beneath. The shape work runs inside Guarded, so
// a null shape or a kernel failure becomes a false, a -1 or, for the loops, whatever was gathered
// so far. Output arguments mean something only when the call returns true. Several answers concern
// the untrimmed carrier rather than the bounded face or edge.
YaxMathPoint ToMath(const gp_Pnt& iPoint) { return {iPoint.X(), iPoint.Y(), iPoint.Z()}; }
YaxMathVector ToMath(const gp_Vec& iVector) { return {iVector.X(), iVector.Y(), iVector.Z()}; }

// Turns a kernel exception into false. Exceptions not derived from Standard_Failure still pass
// through, and outputs written before the throw keep their new values.
template <class Call>
bool Guarded(Call&& iCall) {
  try {
    return iCall();
  } catch (const Standard_Failure&) {
    return false;
  }
}

// The edge of a face in the face's own orientation, or a null edge.
TopoDS_Edge EdgeInFace(const YaxEdge* iEdge, const YaxFace* iFace) {
  const TopoDS_Shape edge = YaxGetShape(iEdge);
  const TopoDS_Shape face = YaxGetShape(iFace);
  if (edge.IsNull() || face.IsNull()) return {};
  // IsSame ignores orientation, so the edge is found whichever way the face uses it, and the
  // explorer's copy carries the orientation within the face. A seam edge occurs twice in its face;
  // the first occurrence wins.
  for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next())
    if (ex.Current().IsSame(edge)) return TopoDS::Edge(ex.Current());
  return {};
}

}  // namespace

bool GetEdgeEndsInFace(const YaxEdge* iEdge, const YaxFace* iFace, YaxMathPoint& oStart, YaxMathPoint& oEnd) {
  return Guarded([&] {
    const TopoDS_Edge edge = EdgeInFace(iEdge, iFace);
    if (edge.IsNull()) return false;
    BRepAdaptor_Curve curve(edge);
    double first = curve.FirstParameter(), last = curve.LastParameter();
    // The adaptor's parameters ignore orientation, so a reversed edge needs its ends exchanged: a
    // range of 0 to 10 then starts at 10 and ends at 0.
    if (edge.Orientation() == TopAbs_REVERSED) std::swap(first, last);
    oStart = ToMath(curve.Value(first));
    oEnd = ToMath(curve.Value(last));
    return true;
  });
}

bool IsPlanarFace(const YaxFace* iFace, YaxMathPlane* oPlane) {
  return Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iFace);
    if (shape.IsNull()) return false;
    const TopoDS_Face face = TopoDS::Face(shape);
    BRepAdaptor_Surface surface(face);
    if (surface.GetType() != GeomAbs_Plane) return false;
    // Callers who only want the yes or no pass a null plane.
    if (!oPlane) return true;
    const gp_Pln plane = surface.Plane();
    gp_Dir normal = plane.Axis().Direction();
    if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    // The plane's origin is taken at the middle of the face's parameter bounds, which keeps it
    // near the face. Bounds of 0 to 10 and 0 to 4 give the point at (5, 2).
    const gp_Pnt middle = surface.Value(0.5 * (u0 + u1), 0.5 * (v0 + v1));
    *oPlane = YaxMathPlane(ToMath(middle), ToMath(gp_Vec(normal)));
    return true;
  });
}

// Judges by curve type, not by shape: a B-spline that happens to run straight is not reported as a
// line.
bool IsStraightEdge(const YaxEdge* iEdge) {
  return Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iEdge);
    return !shape.IsNull() && BRepAdaptor_Curve(TopoDS::Edge(shape)).GetType() == GeomAbs_Line;
  });
}

bool GetFaceNormalAt(const YaxFace* iFace, const YaxMathPoint& iPoint, YaxMathVector& oNormal) {
  return Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iFace);
    if (shape.IsNull()) return false;
    const TopoDS_Face face = TopoDS::Face(shape);
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    // Projects onto the untrimmed surface, so the point need not lie on the face, nor exactly on
    // the surface; the nearest foot is used.
    GeomAPI_ProjectPointOnSurf projection(gp_Pnt(iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()), surface);
    if (projection.NbPoints() == 0) return false;
    double u, v;
    projection.LowerDistanceParameters(u, v);
    GeomLProp_SLProps props(surface, u, v, 1, 1.0e-9);
    // A singular point, such as the apex of a cone, can have no normal.
    if (!props.IsNormalDefined()) return false;
    gp_Dir normal = props.Normal();
    if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
    oNormal = ToMath(gp_Vec(normal));
    return true;
  });
}

bool GetEdgeTangentFrom(const YaxEdge* iEdge, const YaxVertex* iVertex, YaxMathVector& oTangent) {
  return Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iEdge);
    if (shape.IsNull() || !iVertex) return false;
    BRepAdaptor_Curve curve(TopoDS::Edge(shape));
    const YaxMathPoint at = iVertex->GetMathPoint();
    const gp_Pnt point(at.GetX(), at.GetY(), at.GetZ());
    // The vertex is matched to the nearer end by distance, without checking that it belongs to the
    // edge. On a closed edge both distances agree and the first end is taken.
    const bool atFirst = curve.Value(curve.FirstParameter()).Distance(point) <=
                         curve.Value(curve.LastParameter()).Distance(point);
    gp_Pnt p;
    gp_Vec d;
    curve.D1(atFirst ? curve.FirstParameter() : curve.LastParameter(), p, d);
    // Normalizing a null vector would throw, so a vanishing derivative ends here.
    if (d.Magnitude() <= 1.0e-12) return false;
    // The derivative follows rising parameters and so leaves the edge at its last end. Reversing
    // it makes the tangent point into the edge: for a line from x = 0 to x = 10, the vertex at 10
    // gives (-1, 0, 0).
    if (!atFirst) d.Reverse();
    oTangent = ToMath(d.Normalized());
    return true;
  });
}

// Appends to oLoops without clearing it, the outer loop before the inner ones. The loops hold the
// pointers that GetEdges returned.
void GetFaceLoops(const YaxFace* iFace, std::vector<std::vector<YaxEdge*>>& oLoops) {
  Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iFace);
    if (shape.IsNull()) return false;
    const TopoDS_Face face = TopoDS::Face(shape);
    YaxListPtrYaxEdge edges;
    iFace->GetEdges(edges);
    // Leads from a kernel edge back to the face's own YaxEdge; an edge without a match is left out
    // of its loop.
    auto cellOf = [&](const TopoDS_Shape& iEdge) -> YaxEdge* {
      for (YaxEdge* edge : edges)
        if (YaxGetShape(edge).IsSame(iEdge)) return edge;
      return nullptr;
    };
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    std::vector<TopoDS_Wire> wires;
    if (!outer.IsNull()) wires.push_back(outer);
    for (TopExp_Explorer ex(face, TopAbs_WIRE); ex.More(); ex.Next())
      if (!ex.Current().IsSame(outer)) wires.push_back(TopoDS::Wire(ex.Current()));
    for (const TopoDS_Wire& wire : wires) {
      std::vector<YaxEdge*> loop;
      // The wire explorer follows the connections between edges, so each loop comes in walking
      // order rather than storage order.
      for (BRepTools_WireExplorer walk(wire, face); walk.More(); walk.Next())
        if (YaxEdge* edge = cellOf(walk.Current())) loop.push_back(edge);
      if (!loop.empty()) oLoops.push_back(std::move(loop));
    }
    return true;
  });
}

// Tests a single point, the middle of the edge. The normals have unit length, so the norm of their
// cross product is the sine of the angle between them, and it is zero at both 0 and 180 degrees.
// iAngle is in radians and should stay between 0 and a quarter turn, since the sine falls again
// beyond that.
bool IsTangentAlong(const YaxEdge* iEdge, const YaxFace* iFirst, const YaxFace* iSecond, double iAngle) {
  if (!iEdge) return false;
  const YaxMathPoint middle = iEdge->GetMiddlePoint();
  YaxMathVector n1, n2;
  if (!GetFaceNormalAt(iFirst, middle, n1) || !GetFaceNormalAt(iSecond, middle, n2)) return false;
  // Both orientations count: the sides of a blend and of its neighbour may run either way.
  return n1.Cross(n2).Norm() <= std::sin(iAngle);
}

// Returns the GeomAbs_SurfaceType value, or -1 on failure; 0 is a valid answer, the plane.
int GetCarrierKind(const YaxFace* iFace) {
  int kind = -1;
  Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iFace);
    if (shape.IsNull()) return false;
    kind = static_cast<int>(BRepAdaptor_Surface(TopoDS::Face(shape)).GetType());
    return true;
  });
  return kind;
}

// These values come from GeomAbs_CurveType, so they must not be compared with those of a face: 1
// is a circle here but a cylinder there.
int GetCarrierKind(const YaxEdge* iEdge) {
  int kind = -1;
  Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iEdge);
    if (shape.IsNull()) return false;
    kind = static_cast<int>(BRepAdaptor_Curve(TopoDS::Edge(shape)).GetType());
    return true;
  });
  return kind;
}

bool GetOuterExtent(const YaxFace* iFace, double& oArea, YaxMathPoint& oCentroid) {
  return Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iFace);
    if (shape.IsNull()) return false;
    // Fill the outer loop on the face's own surface, without its placement: the edges' p-curves
    // are stored against that surface, and a placed copy of it would have none. The placement is
    // rigid, so it moves the centroid and keeps the area.
    TopoDS_Face face = TopoDS::Face(shape);
    const gp_Trsf placement = face.Location().Transformation();
    face.Location(TopLoc_Location());
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    // Without an outer wire, or if the fill fails, the face itself is measured, with its holes
    // left out of the area.
    TopoDS_Shape filled = face;
    if (!outer.IsNull()) {
      BRepBuilderAPI_MakeFace make(BRep_Tool::Surface(face), outer, Standard_True);
      if (make.IsDone()) filled = make.Face();
    }
    GProp_GProps props;
    BRepGProp::SurfaceProperties(filled, props);
    oArea = std::abs(props.Mass());
    // Puts back the placement removed above: a centroid at (1, 2, 0) under a shift of 5 along z
    // becomes (1, 2, 5).
    oCentroid = ToMath(props.CentreOfMass().Transformed(placement));
    return oArea > 0.0;
  });
}

bool GetExtent(const YaxEdge* iEdge, double& oLength, YaxMathPoint& oCentroid) {
  return Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iEdge);
    if (shape.IsNull()) return false;
    GProp_GProps props;
    BRepGProp::LinearProperties(shape, props);
    oLength = props.Mass();
    // The centre of mass can lie off the curve; for a full circle it is the circle's centre.
    oCentroid = ToMath(props.CentreOfMass());
    return oLength > 0.0;
  });
}

bool GetPointOn(const YaxFace* iFace, YaxMathPoint& oPoint) {
  return Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iFace);
    if (shape.IsNull()) return false;
    const TopoDS_Face face = TopoDS::Face(shape);
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    // The middle of the parameter bounds lies on the surface but may miss the material, as in the
    // hole of a flat ring.
    oPoint = ToMath(BRepAdaptor_Surface(face).Value(0.5 * (u0 + u1), 0.5 * (v0 + v1)));
    return true;
  });
}

// Measures to the untrimmed surface, so a point 5 above a plane gives 5 even far outside the
// face's border. A negative result means no answer.
double DistanceToCarrier(const YaxFace* iFace, const YaxMathPoint& iPoint) {
  double distance = -1.0;
  Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iFace);
    if (shape.IsNull()) return false;
    GeomAPI_ProjectPointOnSurf projection(gp_Pnt(iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()),
                                          BRep_Tool::Surface(TopoDS::Face(shape)));
    if (projection.NbPoints() == 0) return false;
    distance = projection.LowerDistance();
    return true;
  });
  return distance;
}

double DistanceToCarrier(const YaxEdge* iEdge, const YaxMathPoint& iPoint) {
  double distance = -1.0;
  Guarded([&] {
    const TopoDS_Shape shape = YaxGetShape(iEdge);
    if (shape.IsNull()) return false;
    double first, last;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(shape), first, last);
    // A degenerated edge, as at the pole of a sphere, has no 3D curve.
    if (curve.IsNull()) return false;
    // The edge's range is not applied: for an edge from x = 0 to 10 on a line, the point (20, 3,
    // 0) gives 3, not the distance to the nearer end.
    GeomAPI_ProjectPointOnCurve projection(gp_Pnt(iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()), curve);
    if (projection.NbPoints() == 0) return false;
    distance = projection.LowerDistance();
    return true;
  });
  return distance;
}

}  // namespace yax_design
