#include <algorithm>
#include <map>
#include <unordered_map>

#include "RelevantRings.h"
#include "YaxTezGraphSolver.h"

YaxTezGraphVertex::YaxTezGraphVertex(const YaxTezString& iName) : _name(iName) {}
YaxTezGraphVertex::~YaxTezGraphVertex() = default;
YaxTezString YaxTezGraphVertex::GetName() const { return _name; }

YaxTezGraphEdge::YaxTezGraphEdge(const YaxTezString& iName, YaxTezGraphVertex* iVertex1,
                                 YaxTezGraphVertex* iVertex2, int iFlag)
    : _name(iName), _vertex1(iVertex1), _vertex2(iVertex2), _flag(iFlag) {}
YaxTezGraphEdge::~YaxTezGraphEdge() = default;
YaxTezString YaxTezGraphEdge::GetName() const { return _name; }

YaxTezGraphSolver::YaxTezGraphSolver(int iReserved) {}

HRESULT YaxTezGraphSolver::AddVertex(YaxTezGraphVertex* iVertex) {
  if (!iVertex) return E_FAIL;
  if (std::ranges::find(_vertices, iVertex) != _vertices.end()) return S_FALSE;
  _vertices.push_back(iVertex);
  return S_OK;
}

HRESULT YaxTezGraphSolver::AddEdge(YaxTezGraphEdge* iEdge) {
  if (!iEdge) return E_FAIL;
  if (std::ranges::find(_edges, iEdge) != _edges.end()) return S_FALSE;
  _edges.push_back(iEdge);
  return S_OK;
}

namespace {

// The simple graph of the solver's objects and, for each of its edges, the object that stands for it.
struct IndexedGraph {
  tez::graph::SimpleGraph graph;
  std::vector<YaxTezGraphEdge*> edgeObjects;
};

IndexedGraph IndexGraph(const std::vector<YaxTezGraphVertex*>& iVertices,
                        const std::vector<YaxTezGraphEdge*>& iEdges) {
  std::unordered_map<const YaxTezGraphVertex*, int> indexOf;  // lookup only
  for (int i = 0; i < static_cast<int>(iVertices.size()); ++i) indexOf.emplace(iVertices[i], i);
  IndexedGraph indexed;
  indexed.graph.vertexCount = static_cast<int>(iVertices.size());
  std::map<std::pair<int, int>, int> adjacent;
  for (YaxTezGraphEdge* edge : iEdges) {
    const auto first = indexOf.find(edge->GetFirstVertex());
    const auto second = indexOf.find(edge->GetSecondVertex());
    if (first == indexOf.end() || second == indexOf.end() || first->second == second->second) continue;
    const auto key = std::minmax(first->second, second->second);
    if (!adjacent.emplace(key, static_cast<int>(indexed.edgeObjects.size())).second) continue;
    indexed.graph.edges.push_back({first->second, second->second});
    indexed.edgeObjects.push_back(edge);
  }
  return indexed;
}

std::vector<YaxTezGraphCycle> ToObjects(const std::vector<tez::graph::EdgeRing>& iRings,
                                        const std::vector<YaxTezGraphEdge*>& iEdgeObjects) {
  std::vector<YaxTezGraphCycle> cycles;
  cycles.reserve(iRings.size());
  for (const auto& ring : iRings) {
    YaxTezGraphCycle& cycle = cycles.emplace_back();
    for (int edge : ring) cycle.push_back(iEdgeObjects[edge]);
  }
  return cycles;
}

}  // namespace

HRESULT YaxTezGraphSolver::Run() {
  const IndexedGraph indexed = IndexGraph(_vertices, _edges);
  const tez::graph::RingList found = tez::graph::FindRelevantRings(indexed.graph);
  _cycles = ToObjects(found.rings, indexed.edgeObjects);
  _triangles = ToObjects(found.triangles, indexed.edgeObjects);
  _complete = found.complete;
  return _complete ? S_OK : S_FALSE;
}
