// A chain of equivalent edges of one body, standing for one representative edge.
//
// Made by YaxVariationalModel::GetEquivalentEdges, which owns it; the chain only grows. It borrows
// its edges and its body.
#pragma once

#include "YaxTopologyTypes.h"
#include "entities/YaxVarUniqueList.h"

class YaxVarMultiEdge {
 public:
  // Null edges and repeats are left out of the chain.
  YaxVarMultiEdge(YaxEdge* iRepresentative, const YaxListPtrYaxEdge& iEdges, YaxBody* iBody);

  // Appends each edge among iCells that is not yet in the chain; other cells are ignored.
  void AddEdgesOfCells(const YaxListPtrYaxCell& iCells);
  // Appends each edge not yet in the chain.
  void AddEdges(const YaxListPtrYaxEdge& iEdges);
  // Appends each edge of the chain to oGeometries and the chain's body to oBodies, one per edge.
  void GetEquivalentGeometries(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies) const;
  YaxBody* GetBody() const { return _body; }
  YaxEdge* GetRepresentativeEdge() const { return _representativeEdge; }
  const YaxListPtrYaxEdge& GetEdges() const { return _edges.List(); }
  int GetNumberOfEdges() const { return _edges.Size(); }
  // Appends each vertex where edges of the chain meet: a vertex met k times is appended k - 1 times,
  // so the two ends of an open chain are not.
  void GetInnerVertices(YaxListPtrYaxVertex& oVertices) const;
  // Appends each end vertex of the chain's edges that oVertices does not hold yet.
  void GetAllVertices(YaxListPtrYaxVertex& oVertices) const;

 private:
  YaxVarUniqueList<YaxEdge> _edges;
  YaxEdge* _representativeEdge;
  YaxBody* _body;
};
