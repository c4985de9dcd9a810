// Static queries on cells and sets of faces. Null or foreign arguments give the neutral answer
// (nothing appended, false); list outputs are appended to, never cleared, in a repeatable order.
#pragma once

#include "YaxList.h"
#include "YaxMathPoint.h"
#include "YaxTopologyTypes.h"

class TopologicalBasic {
 public:
  // The cells that iCell bounds: the edges of a vertex, the faces of an edge.
  static void GetBnddCells(const YaxCell* iCell, const YaxBody* iBody, YaxListPtrYaxCell& oCells);
};

class YaxTopTools {
 public:
  // The edges that the faces use exactly once (so no seam), and, parallel to them, the face of the
  // set along each. Both stay empty for a closed shell.
  static void GetBorderEdges(const YaxListPtrYaxFace& iFaces, YaxListPtrYaxEdge& oEdges,
                             YaxListPtrYaxFace& oFaces);
  // For a wire edge: the edges of its kernel wire (itself alone for a bare edge), in wire order, and
  // the edge's orientation in it (+1 or -1, relative to the edge's own direction), so that sense
  // times orientation runs every curve of the wire one way. Answers the number of domains: 1, or 0
  // for any other edge.
  static int GetBoundedDomains(const YaxEdge* iEdge, const YaxBody* iBody, YaxListPtrYaxEdge& oWireEdges,
                               int& oOrientation);
  // The flag that a host sets on a mesh body; false for null.
  static bool IsANoxPolyhedralTopology(const YaxBody* iBody);
};

class YaxGMDirectEditUtilities {
 public:
  static void GetFaces(const YaxListPtrYaxCellManifold& iManifolds, YaxListPtrYaxFace& oFaces);
  // The same edges as YaxTopTools::GetBorderEdges.
  static void GetBorders(const YaxListPtrYaxFace& iFaces, YaxListPtrYaxEdge& oEdges);
  // The edges that bound a face of each set, in body order; nothing when a set is empty.
  static void GetCommonBoundingEdges(const YaxListPtrYaxFace& iFaces1, const YaxListPtrYaxFace& iFaces2,
                                     YaxListPtrYaxEdge& oEdges);
  // The cells of dimension iMode that bound both manifolds: shared edges (1) or vertices (0).
  static void GetCommonCells(const YaxCellManifold* iFirst, const YaxCellManifold* iSecond, int iMode,
                             YaxListPtrYaxCell& oCells);
  // The faces round a vertex, each once.
  static void GetAdjacentFaces(YaxSoftwareConfiguration* iConfiguration, const YaxVertex* iVertex,
                               YaxListPtrYaxFace& oFaces);
  // Does the face meet its neighbour across the edge tangentially all along it? False for a free
  // edge and for a face that the edge does not bound.
  static bool IsSmoothEdge(YaxSoftwareConfiguration* iConfiguration, const YaxEdge* iEdge,
                           const YaxFace* iFace, const YaxBody* iBody, void* iUnused = nullptr);
  // The area centroid of the faces; the origin for none.
  static YaxMathPoint ComputeCenter(const YaxListPtrYaxFace& iFaces);
};
