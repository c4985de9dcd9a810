// What the platform keeps of the kernel behind its public classes: the carriers of curves and
// surfaces, and the index of a body. Only the area's sources include this.
#pragma once

#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopAbs_Orientation.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "YaxBody.h"
#include "YaxCurve.h"
#include "YaxManifold.h"
#include "YaxMathPoint.h"
#include "YaxMathVector.h"
#include "YaxSurface.h"

struct YaxCurveCarrier {
  Handle(Geom_Curve) curve;      // 3D curves
  Handle(Geom2d_Curve) curve2d;  // p-curves
};

struct YaxSurfaceCarrier {
  Handle(Geom_Surface) surface;
};

inline YaxMathPoint YaxToMath(const gp_Pnt& iPoint) { return {iPoint.X(), iPoint.Y(), iPoint.Z()}; }
inline YaxMathVector YaxToMath(const gp_Vec& iVector) { return {iVector.X(), iVector.Y(), iVector.Z()}; }
inline YaxMathVector YaxToMath(const gp_Dir& iDir) { return {iDir.X(), iDir.Y(), iDir.Z()}; }
inline gp_Pnt YaxToGp(const YaxMathPoint& iPoint) { return {iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()}; }
inline gp_Vec YaxToGpVec(const YaxMathVector& iVector) {
  return {iVector.GetX(), iVector.GetY(), iVector.GetZ()};
}

// One use of an edge by a face: the face, the orientation of the edge in it and the p-curve.
struct YaxEdgeSide {
  int face;
  TopAbs_Orientation orientation;
  YaxPCurve* pcurve;
};

// The index of a body, built once when the body is made; cell indices are 0-based positions in the
// cell vectors, in the order of the shape's exploration.
struct YaxBodyData {
  TopoDS_Shape shape;
  int dimension = 0;
  bool solid = false;

  std::vector<std::unique_ptr<YaxVertex>> vertices;
  std::vector<std::unique_ptr<YaxEdge>> edges;
  std::vector<std::unique_ptr<YaxFace>> faces;
  std::vector<TopoDS_Vertex> vertexShapes;
  std::vector<TopoDS_Edge> edgeShapes;  // in the edge's own direction
  std::vector<TopoDS_Face> faceShapes;  // oriented as in the body

  // Vertices.
  std::vector<YaxPoint*> vertexPoints;
  std::vector<std::vector<int>> vertexEdges;  // each edge once
  std::vector<char> vertexCorner;

  // Edges.
  std::vector<std::array<int, 2>> edgeEnds;  // start and end vertex
  std::vector<std::vector<YaxEdgeSide>> edgeSides;
  std::vector<std::vector<int>> edgeFaces;  // each face once
  std::vector<YaxEdgeCurve*> edgeCurves;
  std::vector<int> edgeSense;
  std::vector<std::array<double, 2>> edgeRange;  // kernel range, first < last
  std::vector<int> edgeChain;
  mutable std::vector<signed char> edgeSmooth;  // -1 not yet known

  // Faces.
  std::vector<std::vector<int>> faceEdges;  // each edge once
  std::vector<YaxSurface*> faceSurfaces;
  std::vector<int> faceOrientation;
  std::vector<YaxSurLimits> faceLimits;
  std::vector<int> facePatch;
  std::vector<std::vector<int>> patches;
  // Area, centroid and inertia of each face, integrated on first request (the faces never change).
  mutable std::vector<std::optional<GProp_GProps>> faceProperties;
  // The box of each face, on first request: a face with many loops costs a walk over all its edges.
  mutable std::vector<std::optional<YaxMathBox>> faceBoxes;

  // Chains of edges: each in body order, then in run order with its two end vertices (-1 when
  // closed). A run follows the own direction of the chain's first edge in body order.
  std::vector<std::vector<int>> chains;
  std::vector<std::vector<int>> chainRuns;
  std::vector<std::array<int, 2>> chainEnds;

  // Free wires of the shape: their edges in wire order; for each edge its wire (or -1) and its
  // orientation there relative to its own direction.
  std::vector<std::vector<int>> wires;
  std::vector<int> edgeWire;
  std::vector<int> edgeWireOrientation;

  std::vector<std::unique_ptr<YaxGeometry>> geometries;  // points, curves and surfaces of the cells
  std::vector<YaxULONG32> indexTags;  // the tags of the body, cells and geometries, in the order given
  std::unique_ptr<YaxLiveBody> live;
  mutable YaxMathBox box;
  mutable bool boxKnown = false;

  // The kind of an edge among the current face manifolds (patches without a live body).
  YaxEdgeKind EdgeKind(int iEdge) const;
  // The face manifold of a face, or null without a live body.
  YaxCellManifold* FaceManifold(int iFace) const;
  // A key that is equal for faces of one manifold (of one patch without a live body).
  std::intptr_t FaceGroup(int iFace) const;
};

// Groups the faces into patches: connected across edges, on one surface, material on one side.
void YaxComputePatches(YaxBodyData& ioData, double iResolution, double iAngularTolerance);
// Builds the chains and corners from the current face manifolds; called at adoption and after a
// split.
void YaxBuildChains(YaxBodyData& ioData, double iResolution, double iAngularTolerance);

// Two faces meet tangentially along an edge where their normals differ by no more than this
// (radians): the angle check of the tolerances.
inline constexpr double YaxSmoothAngle = 1.0e-3;

// Oriented unit normal of face iFace at (u, v); false where it degenerates.
bool YaxFaceNormal(const YaxBodyData& iData, int iFace, double iU, double iV, gp_Vec& oNormal);
// Do the two faces along the edge meet tangentially all along it?
bool YaxIsSmoothAlong(const YaxBodyData& iData, int iEdge, int iFace, double iAngle);

// Reads a kernel carrier into a new curve or surface of the right kind.
std::unique_ptr<YaxCurve> YaxMakeCurve(YaxGeoFactory* iFactory, YaxULONG32 iTag,
                                       const Handle(Geom_Curve) & iCurve, const YaxCrvLimits& iLimits);
std::unique_ptr<YaxSurface> YaxMakeSurface(YaxGeoFactory* iFactory, YaxULONG32 iTag,
                                           const Handle(Geom_Surface) & iSurface,
                                           const YaxSurLimits& iLimits);
std::unique_ptr<YaxPCurve> YaxMakePCurve(YaxGeoFactory* iFactory, YaxULONG32 iTag,
                                         const Handle(Geom2d_Curve) & iCurve, YaxSurface* iSurface,
                                         const YaxCrvLimits& iLimits);

// Gives tags: fresh ones from the factory, or those read from a block.
class YaxTagSource {
 public:
  explicit YaxTagSource(YaxGeoFactory& iFactory) : _factory(iFactory) {}
  YaxTagSource(YaxGeoFactory& iFactory, const std::vector<YaxULONG32>* iStored)
      : _factory(iFactory), _stored(iStored) {}
  YaxULONG32 Next();
  bool Exhausted() const { return !_stored || _next == _stored->size(); }
  bool Failed() const { return _failed; }
  // Every tag given, in order.
  const std::vector<YaxULONG32>& Given() const { return _given; }

 private:
  YaxGeoFactory& _factory;
  const std::vector<YaxULONG32>* _stored = nullptr;
  std::size_t _next = 0;
  bool _failed = false;
  std::vector<YaxULONG32> _given;
};

// Indexes a shape into a new body; null (factory error set) when the shape is refused. With
// iDefaultManifolds the live body gets its undeclared manifolds; without, the caller adds them.
std::unique_ptr<YaxBody> YaxIndexShape(YaxGeoFactory& ioFactory, const TopoDS_Shape& iShape,
                                       YaxTagSource& ioTags, bool iWithLiveBody, bool iDefaultManifolds);
// The undeclared manifolds of a live body: face patches, free or wire chains, wire ends and
// isolated points.
void YaxBuildDefaultManifolds(YaxBody& ioBody, YaxTagSource& ioTags);
