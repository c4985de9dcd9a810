// The design navigator's direct queries: bounded and adjacent manifolds, tangent edges, drafts of a
// neutral face, group navigators and borders.

#include "DesignKernel.h"
#include "DesignStore.h"
#include "NavigatorTopology.h"
#include "YaxDRepNavigator.h"

using namespace yax_design;

namespace {

// Answers the navigator's questions that depend on its live body and the arguments alone, not on a
// cell or manifold set beforehand. The topological queries collect their results in local lists
// and then add them to the caller's lists, which are not cleared. The queries about drafts and
// groups read the records of the body's design store, and a body for which no store is found gives
// success with nothing added. Without a live body the queries return E_FAIL.
bool IsOfBody(const YaxLiveBody* iBody, const YaxCellManifold* iManifold) {
  return iBody && iManifold && iManifold->GetBody() == iBody->GetBody();
}

// Null is skipped, so callers can pass the result of GetCellManifold directly, even for a cell
// that has no manifold of its own.
void AppendOnce(YaxListPtrYaxCellManifold& ioList, YaxCellManifold* iManifold) {
  if (iManifold && !ioList.Contains(iManifold)) ioList.Append(iManifold);
}

// The vertex manifolds at the ends of an edge manifold.
void EndManifolds(const YaxLiveBody& iBody, const YaxCellManifold* iManifold, YaxListPtrYaxVertex* oEnds,
                  YaxListPtrYaxCellManifold* oManifolds) {
  YaxVertex *first = nullptr, *last = nullptr;
  // When the chain yields no ends, nothing is added and the callers still succeed.
  if (!GetChainEnds(iManifold, first, last)) return;
  for (YaxVertex* end : {first, last}) {
    // Vertices are added as they come, manifolds once: if both ends are the same vertex, it
    // appears twice in oEnds and its manifold once in oManifolds.
    if (oEnds) oEnds->Append(end);
    if (oManifolds) AppendOnce(*oManifolds, iBody.GetCellManifold(end));
  }
}

std::unique_ptr<YaxCellManifoldGroupNavigator> NavigatorFor(const YaxLiveBody* iBody,
                                                            const DesignRecord* iRecord) {
  // Kinds without a navigator of their own, such as RigidBlock, get the general group navigator. A
  // new kind that needs special answers must have its case here.
  switch (iRecord->kind) {
    case YaxDesignKind::Offset: return std::make_unique<YaxCellManifoldOffsetNavigator>(iBody, iRecord);
    case YaxDesignKind::SheetMetalWall: return std::make_unique<YaxCellManifoldSHMNavigator>(iBody, iRecord);
    case YaxDesignKind::Pattern: return std::make_unique<YaxCellManifoldPatternNavigator>(iBody, iRecord);
    case YaxDesignKind::CartonWall: return std::make_unique<YaxCellManifoldCRTWallNavigator>(iBody, iRecord);
    case YaxDesignKind::CartonBend: return std::make_unique<YaxCellManifoldCRTBendNavigator>(iBody, iRecord);
    case YaxDesignKind::CartonCurvedBend:
      return std::make_unique<YaxCellManifoldCRTCurvedBendNavigator>(iBody, iRecord);
    case YaxDesignKind::CartonGlue: return std::make_unique<YaxCellManifoldCRTGlueNavigator>(iBody, iRecord);
    default: return std::make_unique<YaxCellManifoldGroupNavigator>(iBody, iRecord);
  }
}

}  // namespace

HRESULT YaxDRepNavigator::ComputeBoundedCellManifolds(const YaxListPtrYaxCellManifold& iManifolds,
                                                      YaxListPtrYaxCellManifold& oBounded) {
  if (!_body) return E_FAIL;
  YaxListPtrYaxCellManifold found;
  for (const YaxCellManifold* manifold : iManifolds) {
    // A null manifold or one of another body is skipped, not treated as an error, so a mixed list
    // still gives the answers for its valid members.
    if (!IsOfBody(_body, manifold)) continue;
    for (const YaxCell* cell : manifold->GetCells()) {
      YaxListPtrYaxCell bounded;
      // The step goes up one way, from a vertex or edge manifold to what it bounds; a face
      // manifold adds nothing.
      if (manifold->GetDimension() < 2) cell->GetBoundedCells(bounded);
      for (const YaxCell* up : bounded) AppendOnce(found, _body->GetCellManifold(up));
    }
  }
  for (YaxCellManifold* manifold : found) AppendOnce(oBounded, manifold);
  return S_OK;
}

HRESULT YaxDRepNavigator::ComputeAdjancentCellManifolds(const YaxListPtrYaxCellManifold& iManifolds,
                                                        YaxListPtrYaxCellManifold& oAdjacent) {
  if (!_body) return E_FAIL;
  YaxListPtrYaxCellManifold found;
  for (const YaxCellManifold* manifold : iManifolds) {
    std::vector<Neighbour> neighbours;
    if (!IsOfBody(_body, manifold) || !GetNeighbours(*_body, manifold, neighbours)) continue;
    // Members of the input are left out, so the answer is the ring around the whole set. With A, B
    // and C in a row, {A, B} gives C and not A or B.
    for (const Neighbour& neighbour : neighbours)
      if (!iManifolds.Contains(neighbour.manifold)) AppendOnce(found, neighbour.manifold);
  }
  for (YaxCellManifold* manifold : found) AppendOnce(oAdjacent, manifold);
  return S_OK;
}

HRESULT YaxDRepNavigator::ComputeG1Edges(const YaxListPtrYaxFace& iFirst, const YaxListPtrYaxFace& iSecond,
                                         YaxListPtrYaxEdge& oEdges) {
  if (!_body) return E_FAIL;
  YaxListPtrYaxEdge found;
  for (const YaxFace* face : iFirst) {
    if (!face) continue;
    YaxListPtrYaxEdge edges;
    face->GetEdges(edges);
    for (YaxEdge* edge : edges) {
      YaxListPtrYaxFace sides;
      edge->GetFaces(sides);
      // An edge counts when one side is the face from iFirst, the other side is a different face
      // in iSecond, and the two are tangent along it. If both faces are in both lists, the edge is
      // met twice, and the test on found keeps it single.
      for (const YaxFace* side : sides)
        if (side != face && iSecond.Contains(const_cast<YaxFace*>(side)) && !found.Contains(edge) &&
            IsTangentAlong(edge, face, side, kTangentAngle))
          found.Append(edge);
    }
  }
  oEdges.Append(found);
  return S_OK;
}

HRESULT YaxDRepNavigator::NeutralContextToDraftManifold(const YaxCellManifold* iFace,
                                                        YaxDeclarativeManifoldHashTable& oDrafts) {
  if (!IsOfBody(_body, iFace)) return E_FAIL;
  const DesignStore* store = DesignStore::Find(_body);
  if (!store) return S_OK;
  for (const auto& record : store->GetRecords()) {
    // A draft record without a declarative manifold has nothing to insert.
    if (record->kind != YaxDesignKind::Draft || !record->declarative) continue;
    for (const FaceItem& item : record->Role(kNeutrals))
      if (std::any_of(item.begin(), item.end(), [&](const YaxFace* face) { return iFace->Contains(face); })) {
        oDrafts.Insert(record->declarative);
        // One matching neutral item is enough for this record; the search goes on with the next
        // record, since a face can be neutral for several drafts.
        break;
      }
  }
  return S_OK;
}

HRESULT YaxDRepNavigator::CreateGroupNavigators(YaxListPtrYaxCellManifoldGroupNavigator& oNavigators) {
  if (!_body) return E_FAIL;
  const DesignStore* store = DesignStore::Find(_body);
  if (!store) return S_OK;
  for (const auto& record : store->GetRecords())
    if (record->group) oNavigators.Append(NavigatorFor(_body, record.get()).release());
  return S_OK;
}

HRESULT YaxDRepNavigator::ComputeBoundingCells(const YaxCellManifold* iManifold, YaxListPtrYaxEdge* oEdges,
                                               YaxListPtrYaxVertex* oVertices,
                                               YaxListPtrYaxCellManifold* oManifolds,
                                               YaxListPtrYaxCellManifold* oVertexManifolds) {
  if (!IsOfBody(_body, iManifold)) return E_FAIL;
  // An edge manifold is bounded by its ends, so oEdges stays untouched and both manifold lists
  // receive the same end manifolds.
  if (iManifold->GetDimension() == 1) {
    YaxListPtrYaxCellManifold ends;
    EndManifolds(*_body, iManifold, oVertices, &ends);
    if (oManifolds) oManifolds->Append(ends);
    if (oVertexManifolds) oVertexManifolds->Append(ends);
    return S_OK;
  }
  if (iManifold->GetDimension() != 2) return S_OK;
  YaxListPtrYaxEdge border;
  GetBorderEdges(*_body, iManifold, border);
  YaxListPtrYaxVertex corners;
  YaxListPtrYaxCellManifold free;
  for (const YaxEdge* edge : border) {
    // Vertices that are not corners are left out, and a corner shared by two border edges is
    // listed once.
    for (YaxVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
      if (vertex->IsCorner() && !corners.Contains(vertex)) corners.Append(vertex);
    // Border edges that belong to one edge manifold add it once, so this list can be shorter than
    // the list of edges.
    AppendOnce(free, _body->GetCellManifold(edge));
  }
  if (oEdges) oEdges->Append(border);
  if (oVertices) oVertices->Append(corners);
  if (oManifolds) oManifolds->Append(free);
  return S_OK;
}

HRESULT YaxDRepNavigator::ComputeBoundingCells(const YaxListPtrYaxCellManifold& iManifolds,
                                               YaxListPtrYaxCell& oCells,
                                               YaxListPtrYaxCellManifold& oManifolds,
                                               YaxListPtrYaxEdge* oCoveredEdges,
                                               YaxListPtrYaxVertex* oCoveredVertices) {
  // The covered lists hold those bounding cells that have a manifold of their own. For a face
  // manifold with four border edges of which three have manifolds, oCells gains four edges and
  // oCoveredEdges three.
  if (!_body) return E_FAIL;
  YaxListPtrYaxCell cells;
  YaxListPtrYaxCellManifold manifolds;
  YaxListPtrYaxEdge coveredEdges;
  YaxListPtrYaxVertex coveredVertices;
  for (const YaxCellManifold* manifold : iManifolds) {
    if (!IsOfBody(_body, manifold)) continue;
    if (manifold->GetDimension() == 2) {
      YaxListPtrYaxEdge border;
      GetBorderEdges(*_body, manifold, border);
      for (YaxEdge* edge : border) {
        // Two face manifolds of the list can share a border edge, which must be reported once.
        if (!cells.Contains(edge)) cells.Append(edge);
        YaxCellManifold* own = _body->GetCellManifold(edge);
        AppendOnce(manifolds, own);
        if (own && !coveredEdges.Contains(edge)) coveredEdges.Append(edge);
      }
    } else if (manifold->GetDimension() == 1) {
      YaxListPtrYaxVertex ends;
      EndManifolds(*_body, manifold, &ends, nullptr);
      for (YaxVertex* end : ends) {
        if (!cells.Contains(end)) cells.Append(end);
        YaxCellManifold* own = _body->GetCellManifold(end);
        AppendOnce(manifolds, own);
        if (own && !coveredVertices.Contains(end)) coveredVertices.Append(end);
      }
    }
  }
  oCells.Append(cells);
  // Manifolds are also checked against what oManifolds already holds; the cells above are just
  // appended.
  for (YaxCellManifold* manifold : manifolds) AppendOnce(oManifolds, manifold);
  if (oCoveredEdges) oCoveredEdges->Append(coveredEdges);
  if (oCoveredVertices) oCoveredVertices->Append(coveredVertices);
  return S_OK;
}
