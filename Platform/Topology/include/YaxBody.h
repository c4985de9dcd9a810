// Bodies and their cells: vertices, edges and faces.
//
// A body is a solid, a sheet (faces, usually with free borders) or a wire (edges only). The factory
// makes it from a kernel shape and indexes it once: its cells, their neighbours and its manifolds,
// so every query costs the size of its answer. Degenerate edges (poles, apexes) are no cells.
//
// The body owns its cells and geometries; the factory owns the body. Cells are listed in a fixed
// order (that of the shape's exploration), which repeats from run to run and across a geometry
// block.
#pragma once

#include <memory>

#include "YaxGeometry.h"
#include "YaxGeometryParams.h"
#include "YaxMathPoint.h"

struct YaxBodyData;

// How an edge sits among the face manifolds of its body.
enum class YaxEdgeKind : int {
  Wire = 0,         // no face
  Free = 1,         // one face side: a free border
  Inner = 2,        // the same face manifold on both sides: a seam, or a split of one surface
  Shared = 3,       // two face sides in two manifolds
  NonManifold = 4,  // more than two face sides
};

class YaxBody : public YaxGeometry {
 public:
  ~YaxBody() override;

  YaxGeometryType GetType() const override { return YaxGeometryType::Body; }
  // The highest dimension of its cells: 3 for a solid, 2 for a sheet, 1 for a wire, 0 for points.
  int GetDimension() const override;
  // The same, with the flag that says the answer is known; the flag is always set.
  void GetDimension(int& oDimension, YaxBoolean& oFlag) const;
  bool IsSolid() const;

  int GetNumberOfCells(int iDimension) const;
  // Its cells of a dimension (0, 1 or 2), appended in body order.
  void GetCells(int iDimension, YaxListPtrYaxCell& oCells) const;
  void GetFaces(YaxListPtrYaxFace& oFaces) const override;
  void GetEdges(YaxListPtrYaxEdge& oEdges) const;
  void GetVertices(YaxListPtrYaxVertex& oVertices) const;
  void GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const override;
  YaxMathBox GetBoundingBox() const override;

  // Its live body, or null when it was made without one.
  YaxLiveBody* GetLiveBody() const;

  // The face nearest a point among those that pass within the resolution of it (the first in body
  // order among equals), or null; and its face manifold, which is what constraints and moves name
  // (null too without a live body).
  YaxFace* GetFaceAt(const YaxMathPoint& iPoint) const;
  YaxCellManifold* FaceAt(const YaxMathPoint& iPoint) const;

  // The flag of a mesh body, which the library refuses.
  bool IsPolyhedral() const { return _polyhedral; }
  void SetPolyhedral(bool iPolyhedral) { _polyhedral = iPolyhedral; }

  const YaxBodyData& GetData() const { return *_data; }
  YaxBodyData& GetData() { return *_data; }

  YaxBody(YaxGeoFactory* iFactory, YaxULONG32 iTag, std::unique_ptr<YaxBodyData> iData);

 private:
  std::unique_ptr<YaxBodyData> _data;
  bool _polyhedral = false;
};

class YaxCell : public YaxGeometry {
 public:
  YaxBody* GetBody() const { return _body; }
  // Its position among the cells of its dimension in the body, from 0.
  int GetIndex() const { return _index; }
  // A vertex's YaxPoint, an edge's YaxEdgeCurve, a face's YaxSurface.
  virtual YaxGeometry* GetGeometry() const = 0;
  // The cells one dimension down that bound it (an edge's vertices, a face's edges), each once.
  virtual void GetBoundingCells(YaxListPtrYaxCell& oCells) const = 0;
  // The cells one dimension up that it bounds (a vertex's edges, an edge's faces), each once.
  virtual void GetBoundedCells(YaxListPtrYaxCell& oCells) const = 0;
  // Its cell manifold in the body's live body, or null.
  YaxCellManifold* GetCellManifold() const;
  void GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const override;

 protected:
  YaxCell(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxBody* iBody, int iIndex)
      : YaxGeometry(iFactory, iTag), _body(iBody), _index(iIndex) {}

 private:
  YaxBody* _body;
  int _index;
};

class YaxVertex : public YaxCell {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Vertex; }
  int GetDimension() const override { return 0; }
  YaxGeometry* GetGeometry() const override;
  YaxPoint* GetPoint() const;
  YaxMathPoint GetMathPoint() const;
  void GetBoundingCells(YaxListPtrYaxCell& oCells) const override {}
  void GetBoundedCells(YaxListPtrYaxCell& oCells) const override;
  void GetEdges(YaxListPtrYaxEdge& oEdges) const;
  YaxMathBox GetBoundingBox() const override;
  // Does a chain end here (chains of inner edges aside)?
  bool IsCorner() const;
  // A vertex of no edge.
  bool IsIsolated() const;

  YaxVertex(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxBody* iBody, int iIndex)
      : YaxCell(iFactory, iTag, iBody, iIndex) {}
};

class YaxEdge : public YaxCell {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Edge; }
  int GetDimension() const override { return 1; }
  YaxGeometry* GetGeometry() const override;
  YaxEdgeCurve* GetEdgeCurve() const;
  // +1 when the edge runs with its curve's parameter, else -1.
  int GetSense() const;
  // Start and end in the edge's own direction; a closed edge gives one vertex twice.
  YaxVertex* GetStartVertex() const;
  YaxVertex* GetEndVertex() const;
  // The curve parameters at the start and the end vertex. SetParam(0.5, start, end) is the middle
  // of the edge, across the period too.
  void GetParams(YaxCrvParam& oStart, YaxCrvParam& oEnd) const;
  void GetBoundingCells(YaxListPtrYaxCell& oCells) const override;
  void GetBoundedCells(YaxListPtrYaxCell& oCells) const override;
  void GetFaces(YaxListPtrYaxFace& oFaces) const override;
  bool IsBounding(const YaxFace* iFace) const;
  YaxEdgeKind GetKind() const;
  bool IsClosed() const;
  // The edges of its chain (itself included), in body order.
  void GetChain(YaxListPtrYaxEdge& oEdges) const;
  // The edges of its chain in run order, and the two ends of the run (false, ends untouched, for a
  // closed chain). The run follows the own direction of the chain's first edge in body order.
  void GetChainRun(YaxListPtrYaxEdge& oEdges) const;
  bool GetChainEnds(YaxVertex*& oFirst, YaxVertex*& oLast) const;
  // The edge that stands for its chain: the one with the lowest tag.
  YaxEdge* GetChainRepresentative() const;
  YaxMathPoint GetMiddlePoint() const;
  YaxMathBox GetBoundingBox() const override;

  YaxEdge(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxBody* iBody, int iIndex)
      : YaxCell(iFactory, iTag, iBody, iIndex) {}
};

class YaxFace : public YaxCell {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Face; }
  int GetDimension() const override { return 2; }
  YaxGeometry* GetGeometry() const override;
  YaxSurface* GetSurface() const;
  // Its own parameter box, inside its surface's.
  void GetLimits(YaxSurLimits& oLimits) const;
  // +1 when its normal is its surface's, -1 when reversed. On a solid the oriented normal points
  // out of the material.
  int GetOrientation() const;
  // The oriented unit normal at a parameter; false where it degenerates.
  bool GetNormal(const YaxSurParam& iParam, YaxMathVector& oNormal) const;
  // The (u, v) of one of its vertices, and the oriented normal there; false for another vertex or
  // where the normal degenerates (a pole, an apex).
  bool GetParamOfVertex(const YaxVertex* iVertex, YaxSurParam& oParam) const;
  bool GetNormalAtVertex(const YaxVertex* iVertex, YaxMathVector& oNormal) const;
  void GetBoundingCells(YaxListPtrYaxCell& oCells) const override;
  void GetBoundedCells(YaxListPtrYaxCell& oCells) const override {}
  void GetEdges(YaxListPtrYaxEdge& oEdges) const;
  void GetFaces(YaxListPtrYaxFace& oFaces) const override;
  // Area and centroid.
  double GetArea() const;
  YaxMathPoint GetCentroid() const;
  YaxMathBox GetBoundingBox() const override;

  YaxFace(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxBody* iBody, int iIndex)
      : YaxCell(iFactory, iTag, iBody, iIndex) {}
};
