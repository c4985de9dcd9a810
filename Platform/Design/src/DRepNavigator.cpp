// The design navigator's stateful queries: neighbourhoods, border corners, common edges and the
// smoothness of a vertex.

#include "YaxDRepNavigator.h"

#include <cmath>

#include "DesignKernel.h"
#include "DesignStore.h"
#include "NavigatorTopology.h"

using namespace yax_design;

// Works in three steps: a Set method chooses the cell or manifold, a Compute method fills the
// result lists, and the Get methods or StealPseudovertices hand them over. The Set and Compute
// methods first clear earlier results, so these must be fetched before the next call. A set cell
// takes precedence over a manifold, and setting one drops the other. The bridge at the end keeps
// no such results and answers questions about edge chains directly.
YaxDRepNavigator::YaxDRepNavigator(const YaxTopData& iTopData, const YaxLiveBody* iBody)
    : _topData(iTopData), _body(iBody) {}

YaxDRepNavigator::~YaxDRepNavigator() = default;

// Drops results and keeps the chosen cell or manifolds, so that a Compute method can be run again
// on the same choice. Pseudo-vertices that were not stolen are destroyed here.
void YaxDRepNavigator::Clear() {
  _manifolds.RemoveAll();
  _edges.RemoveAll();
  _points.RemoveAll();
  _corners.clear();
}

// A null live body owns nothing. A non-null _cell or _first therefore implies a live body, and the
// Compute methods rely on this when they dereference _body.
bool YaxDRepNavigator::Owns(const YaxGeometry* iObject) const {
  if (!_body || !iObject) return false;
  if (iObject->IsATypeOf(YaxGeometryType::Cell))
    return static_cast<const YaxCell*>(iObject)->GetBody() == _body->GetBody();
  if (iObject->IsATypeOf(YaxGeometryType::Manifold))
    return static_cast<const YaxManifold*>(iObject)->GetBody() == _body->GetBody();
  return false;
}

HRESULT YaxDRepNavigator::SetCell(YaxCell* iCell) {
  Clear();
  // The old choice is dropped before the check, so after a refused cell the Compute methods fail
  // instead of answering for the earlier one.
  _cell = nullptr;
  _first = nullptr;
  _second = nullptr;
  // Faces are refused here, which is what lets ComputeAdjacentElements treat a cell that is no
  // edge as a vertex.
  if (!Owns(iCell) || iCell->GetDimension() > 1) return E_FAIL;
  _cell = iCell;
  return S_OK;
}

HRESULT YaxDRepNavigator::SetCellManifold(YaxCellManifold* iManifold) {
  Clear();
  _cell = nullptr;
  _second = nullptr;
  _first = Owns(iManifold) ? iManifold : nullptr;
  return _first ? S_OK : E_FAIL;
}

HRESULT YaxDRepNavigator::SetCellManifold(YaxCellManifold* iFirst, YaxManifold* iSecond) {
  const HRESULT first = SetCellManifold(iFirst);
  // The second manifold is set after the call above, which resets it. It may be null or of another
  // body; ComputeCommonBorderEdges deals with both.
  _second = iSecond;
  return first;
}

HRESULT YaxDRepNavigator::GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const {
  oManifolds.Append(_manifolds);
  return S_OK;
}

HRESULT YaxDRepNavigator::GetEdges(YaxListPtrYaxEdge& oEdges) const {
  oEdges.Append(_edges);
  return S_OK;
}

HRESULT YaxDRepNavigator::GetMathPoints(YaxListValYaxMathPoint& oPoints) const {
  oPoints.Append(_points);
  return S_OK;
}

HRESULT YaxDRepNavigator::StealPseudovertices(YaxListPtrYaxNavigatorPseudoVertex& oCorners) {
  // Ownership passes to the caller, so a second call adds nothing until corners are computed
  // again.
  for (auto& corner : _corners) oCorners.Append(corner.release());
  _corners.clear();
  return S_OK;
}

HRESULT YaxDRepNavigator::ComputeAdjacentElements(bool iTangentOnly, bool iWithPoints, bool iUnused) {
  Clear();
  // The two flags apply to manifolds alone; for an edge or a vertex all neighbours and their
  // points are given.
  if (_cell && _cell->IsATypeOf(YaxGeometryType::Edge)) return AdjacentToEdge(static_cast<YaxEdge*>(_cell));
  if (_cell) return AdjacentToVertex(static_cast<YaxVertex*>(_cell));
  if (_first) return AdjacentToManifold(_first, iTangentOnly, iWithPoints);
  return E_FAIL;
}

HRESULT YaxDRepNavigator::AdjacentToEdge(const YaxEdge* iEdge) {
  YaxListPtrYaxFace faces;
  iEdge->GetFaces(faces);
  YaxListPtrYaxCellManifold sides;
  _body->GetCellManifolds(faces, sides);
  // An inner edge has one manifold on both sides, and callers count it twice.
  if (iEdge->GetKind() == YaxEdgeKind::Inner && sides.Size() == 1) sides.Append(sides[1]);
  for (YaxCellManifold* side : sides) {
    _manifolds.Append(side);
    _points.Append(iEdge->GetMiddlePoint());
  }
  return S_OK;
}

HRESULT YaxDRepNavigator::AdjacentToVertex(const YaxVertex* iVertex) {
  // May be null when the vertex has no manifold of its own; then nothing is left out below.
  const YaxCellManifold* own = _body->GetCellManifold(iVertex);
  YaxListPtrYaxEdge edges;
  iVertex->GetEdges(edges);
  for (const YaxEdge* edge : edges) {
    YaxListPtrYaxFace faces;
    edge->GetFaces(faces);
    YaxListPtrYaxCellManifold around;
    _body->GetCellManifolds(faces, around);
    if (YaxCellManifold* border = _body->GetCellManifold(edge)) around.Append(border);
    // Manifolds and points stay parallel. At a box corner where each face and edge has its own
    // manifold, the first edge adds three, the second two and the third one: six in all.
    for (YaxCellManifold* manifold : around)
      if (manifold != own && !_manifolds.Contains(manifold)) {
        _manifolds.Append(manifold);
        _points.Append(iVertex->GetMathPoint());
      }
  }
  return S_OK;
}

HRESULT YaxDRepNavigator::AdjacentToManifold(const YaxCellManifold* iManifold, bool iTangentOnly,
                                             bool iWithPoints) {
  std::vector<Neighbour> neighbours;
  if (!GetNeighbours(*_body, iManifold, neighbours)) return E_FAIL;
  for (const Neighbour& neighbour : neighbours) {
    const YaxEdge* tangent = iTangentOnly ? FirstTangentEdge(*_body, neighbour) : nullptr;
    if (iTangentOnly && !tangent) continue;
    _manifolds.Append(neighbour.manifold);
    // All the shared edges are added in one flat list, even when one tangent edge qualified the
    // neighbour, so positions in _edges do not match those in _manifolds.
    _edges.Append(neighbour.edges);
    if (!iWithPoints) continue;
    // The point lies on the tangent edge if one was sought, else on the first shared edge; a
    // neighbour met without an edge supplies its own point.
    if (tangent)
      _points.Append(tangent->GetMiddlePoint());
    else if (!neighbour.edges.IsEmpty())
      _points.Append(neighbour.edges[1]->GetMiddlePoint());
    else
      _points.Append(neighbour.point);
  }
  return S_OK;
}

HRESULT YaxDRepNavigator::ComputeBorderPseudoVertices(bool iOverDeterminedOnly, bool iWithPoints) {
  Clear();
  if (!_first || _first->GetDimension() != 2) return E_FAIL;
  YaxListPtrYaxEdge border;
  GetBorderEdges(*_body, _first, border);
  YaxListPtrYaxVertex corners;
  for (const YaxEdge* edge : border)
    for (YaxVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
      if (vertex->IsCorner() && !corners.Contains(vertex)) corners.Append(vertex);
  for (YaxVertex* vertex : corners) {
    YaxListPtrYaxCellManifold meeting;
    GetFaceManifoldsAt(*_body, vertex, meeting);
    // Four face manifolds at a sharp point over-determine it; a box corner has three.
    constexpr int kOverDetermined = 4;
    // With the flag set, a corner where three face manifolds meet is dropped by the count alone,
    // and one with four is kept unless it is smooth.
    if (iOverDeterminedOnly && (meeting.Size() < kOverDetermined || IsSmoothVertex(*_body, vertex))) continue;
    _corners.push_back(std::make_unique<YaxNavigatorPseudoVertex>(vertex, vertex->GetMathPoint(), meeting));
  }
  return S_OK;
}

HRESULT YaxDRepNavigator::ComputeCommonBorderEdges() {
  Clear();
  // Without a first manifold the call fails; with a second that is missing or of another type it
  // succeeds with no edges.
  if (!_first || !_second || !_second->IsATypeOf(YaxGeometryType::CellManifold))
    return _first ? S_OK : E_FAIL;
  const auto* second = static_cast<const YaxCellManifold*>(_second);
  // Manifolds of different bodies share no edges, which is an empty answer and not an error.
  if (second->GetBody() == _body->GetBody()) _body->GetCommonEdges(_first, second, _edges);
  return S_OK;
}

HRESULT YaxDRepNavigator::IsVertexSmooth() const {
  if (!_cell || !_cell->IsATypeOf(YaxGeometryType::Vertex)) return E_FAIL;
  return IsSmoothVertex(*_body, static_cast<const YaxVertex*>(_cell)) ? S_OK : E_FAIL;
}

YaxDRepNavigatorBridge* YaxCreateDRepNavigatorBridge(const YaxTopData& iTopData, const YaxLiveBody* iBody) {
  return iBody ? new YaxDRepNavigatorBridge(iTopData, iBody) : nullptr;
}

HRESULT YaxDRepNavigatorBridge::GetEquivalentCells(const YaxCell* iEdge, YaxListPtrYaxCell& oCells) const {
  if (!_body || !iEdge || !iEdge->IsATypeOf(YaxGeometryType::Edge) || iEdge->GetBody() != _body->GetBody())
    return E_FAIL;
  YaxListPtrYaxEdge chain;
  static_cast<const YaxEdge*>(iEdge)->GetChain(chain);
  // The whole chain is listed as GetChain gives it, for whichever of its edges is passed.
  for (YaxEdge* edge : chain) oCells.Append(edge);
  return S_OK;
}

HRESULT YaxDRepNavigatorBridge::GetRepresentative(const YaxListPtrYaxCell& iCells,
                                                  YaxEdge*& oRepresentative) const {
  YaxEdge* representative = nullptr;
  for (const YaxCell* cell : iCells) {
    if (!_body || !cell || !cell->IsATypeOf(YaxGeometryType::Edge) || cell->GetBody() != _body->GetBody())
      return E_FAIL;
    YaxEdge* own = static_cast<const YaxEdge*>(cell)->GetChainRepresentative();
    // All the edges must belong to one chain, recognised by its common representative. An edge of
    // another chain fails the call, as an empty list does, and the output is then not written.
    if (representative && own != representative) return E_FAIL;
    representative = own;
  }
  if (!representative) return E_FAIL;
  oRepresentative = representative;
  return S_OK;
}
