/*
 * Gathers edges into a chain and reads its geometries and vertices back. Both ways of adding rely
 * on the unique list, which drops nulls and repeats and keeps the order of arrival.
 */
#include "entities/YaxVarMultiEdge.h"

#include <unordered_set>

#include "YaxBody.h"

YaxVarMultiEdge::YaxVarMultiEdge(YaxEdge* iRepresentative, const YaxListPtrYaxEdge& iEdges, YaxBody* iBody)
    : _representativeEdge(iRepresentative), _body(iBody) {
  AddEdges(iEdges);
}

void YaxVarMultiEdge::AddEdgesOfCells(const YaxListPtrYaxCell& iCells) {
  for (YaxCell* cell : iCells)
    if (cell && cell->IsATypeOf(YaxGeometryType::Edge)) _edges.Append(static_cast<YaxEdge*>(cell));
}

void YaxVarMultiEdge::AddEdges(const YaxListPtrYaxEdge& iEdges) {
  for (YaxEdge* edge : iEdges) _edges.Append(edge);
}

void YaxVarMultiEdge::GetEquivalentGeometries(YaxListPtrYaxGeometry& oGeometries,
                                              YaxListPtrYaxBody& oBodies) const {
  for (YaxEdge* edge : _edges) {
    oGeometries.Append(edge);
    oBodies.Append(_body);
  }
}

void YaxVarMultiEdge::GetInnerVertices(YaxListPtrYaxVertex& oVertices) const {
  std::unordered_set<YaxVertex*> seen;
  // For edges A-B, B-C, C-D the second insertion of B and of C fails, so B and C are appended but
  // not A or D. A closed ring appends its starting vertex too.
  for (YaxEdge* edge : _edges)
    for (YaxVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
      if (vertex && !seen.insert(vertex).second) oVertices.Append(vertex);
}

void YaxVarMultiEdge::GetAllVertices(YaxListPtrYaxVertex& oVertices) const {
  // Starting from what the caller already holds lets several chains fill one list without repeats.
  std::unordered_set<YaxVertex*> listed(oVertices.begin(), oVertices.end());
  for (YaxEdge* edge : _edges)
    for (YaxVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
      if (vertex && listed.insert(vertex).second) oVertices.Append(vertex);
}
