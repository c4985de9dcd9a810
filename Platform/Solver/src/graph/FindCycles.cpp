#include <vector>

#include "YaxTezEdge.h"

// An edge lies on a cycle exactly when it is no bridge. Bridges are found by one depth-first search
// with low points, iterative so that long chains of bodies cannot overflow the stack; parallel edges
// are told apart by their record, so that each closes a cycle with its twin.

namespace {

struct Arc {
  int to;
  int edge;
};

class BridgeFinder {
 public:
  BridgeFinder(int iVertexCount, std::vector<std::vector<Arc>> iArcs)
      : _arcs(std::move(iArcs)), _entry(iVertexCount, -1), _low(iVertexCount, 0) {}

  // True for each edge that is a bridge.
  std::vector<bool> Bridges(int iEdgeCount) {
    _isBridge.assign(iEdgeCount, false);
    for (int root = 0; root < static_cast<int>(_arcs.size()); ++root)
      if (_entry[root] < 0) Search(root);
    return _isBridge;
  }

 private:
  struct Frame {
    int vertex;
    int parentEdge;
    std::size_t next;
  };

  void Search(int iRoot) {
    std::vector<Frame> stack{{iRoot, -1, 0}};
    _entry[iRoot] = _low[iRoot] = _clock++;
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next < _arcs[top.vertex].size()) {
        const Arc arc = _arcs[top.vertex][top.next++];
        if (arc.edge == top.parentEdge) continue;
        if (_entry[arc.to] >= 0) {
          _low[top.vertex] = std::min(_low[top.vertex], _entry[arc.to]);
        } else {
          _entry[arc.to] = _low[arc.to] = _clock++;
          stack.push_back({arc.to, arc.edge, 0});
        }
        continue;
      }
      const Frame done = top;
      stack.pop_back();
      if (stack.empty()) break;
      const int parent = stack.back().vertex;
      _low[parent] = std::min(_low[parent], _low[done.vertex]);
      if (_low[done.vertex] > _entry[parent]) _isBridge[done.parentEdge] = true;
    }
  }

  std::vector<std::vector<Arc>> _arcs;
  std::vector<int> _entry, _low;
  std::vector<bool> _isBridge;
  int _clock = 0;
};

// Numbers the groups of vertices joined by edges that are no bridges, in record order of their edges.
void NumberGroups(int iVertexCount, int iEdgeCount, const YaxTezEdge* iEdges, const std::vector<bool>& iValid,
                  const std::vector<bool>& iIsBridge, int* oAnswer) {
  std::vector<std::vector<Arc>> cycleArcs(iVertexCount);
  for (int i = 0; i < iEdgeCount; ++i)
    if (iValid[i] && !iIsBridge[i]) {
      cycleArcs[iEdges[i].vertex1].push_back({iEdges[i].vertex2, i});
      cycleArcs[iEdges[i].vertex2].push_back({iEdges[i].vertex1, i});
    }
  std::vector<int> group(iVertexCount, -1);
  int groupCount = 0;
  for (int i = 0; i < iEdgeCount; ++i) {
    oAnswer[i] = -1;
    if (!iValid[i] || iIsBridge[i]) continue;
    const int seed = iEdges[i].vertex1;
    if (group[seed] < 0) {
      std::vector<int> queue{seed};
      group[seed] = groupCount;
      for (std::size_t head = 0; head < queue.size(); ++head)
        for (const Arc& arc : cycleArcs[queue[head]])
          if (group[arc.to] < 0) {
            group[arc.to] = groupCount;
            queue.push_back(arc.to);
          }
      ++groupCount;
    }
    oAnswer[i] = group[seed];
  }
}

}  // namespace

bool FindCycles(int iVertexCount, int iEdgeCount, const YaxTezEdge* iEdges, int* oAnswer, void* iReserved) {
  if (iEdgeCount <= 0 || iVertexCount <= 0 || !iEdges || !oAnswer) {
    for (int i = 0; oAnswer && i < iEdgeCount; ++i) oAnswer[i] = -1;
    return false;
  }
  std::vector<bool> valid(iEdgeCount, false);
  std::vector<std::vector<Arc>> arcs(iVertexCount);
  for (int i = 0; i < iEdgeCount; ++i) {
    const int u = iEdges[i].vertex1, v = iEdges[i].vertex2;
    if (u < 0 || v < 0 || u >= iVertexCount || v >= iVertexCount) continue;
    valid[i] = true;
    arcs[u].push_back({v, i});
    if (u != v) arcs[v].push_back({u, i});
  }
  const std::vector<bool> isBridge = BridgeFinder(iVertexCount, std::move(arcs)).Bridges(iEdgeCount);
  NumberGroups(iVertexCount, iEdgeCount, iEdges, valid, isBridge, oAnswer);
  for (int i = 0; i < iEdgeCount; ++i)
    if (oAnswer[i] >= 0) return true;
  return false;
}
