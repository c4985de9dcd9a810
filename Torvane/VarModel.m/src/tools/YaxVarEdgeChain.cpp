#include "tools/YaxVarEdgeChain.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_map>
#include <vector>

#include "YaxBody.h"

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// The edges still to place, found by vertex: for each vertex its edges by rising input position,
// with a cursor past those already placed. Placing an edge is constant time, and so, amortised, is
// finding the first remaining edge at a vertex.
class RemainingEdges {
 public:
  explicit RemainingEdges(const YaxListPtrYaxEdge& iEdges) : _placed(iEdges.Size(), false) {
    for (std::size_t index = 1; index < _placed.size(); ++index) {
      const YaxEdge* edge = iEdges[static_cast<int>(index) + 1];
      if (!edge) continue;
      _atVertex[edge->GetStartVertex()].indices.push_back(index);
      _atVertex[edge->GetEndVertex()].indices.push_back(index);
    }
  }

  // The first remaining edge that touches either vertex, or kNone.
  std::size_t FirstAt(const YaxVertex* iFront, const YaxVertex* iBack) {
    return std::min(FirstAt(iFront), FirstAt(iBack));
  }
  void Place(std::size_t iIndex) { _placed[iIndex] = true; }
  bool IsPlaced(std::size_t iIndex) const { return _placed[iIndex]; }

 private:
  struct Incidence {
    std::vector<std::size_t> indices;
    std::size_t cursor = 0;
  };

  std::size_t FirstAt(const YaxVertex* iVertex) {
    const auto found = _atVertex.find(iVertex);
    if (found == _atVertex.end()) return kNone;
    Incidence& incidence = found->second;
    while (incidence.cursor < incidence.indices.size() && _placed[incidence.indices[incidence.cursor]])
      ++incidence.cursor;
    return incidence.cursor < incidence.indices.size() ? incidence.indices[incidence.cursor] : kNone;
  }

  std::vector<bool> _placed;
  // Looked up by vertex only; never walked, so the pointer keys fix no order.
  std::unordered_map<const YaxVertex*, Incidence> _atVertex;
};

}  // namespace

void YaxVarOrderEdgesByConnexity(const YaxListPtrYaxEdge& iEdges, YaxListPtrYaxEdge& oEdges) {
  if (iEdges.Size() == 0 || !iEdges[1]) return;
  YaxEdge* first = iEdges[1];
  std::deque<YaxEdge*> chain{first};
  const YaxVertex* front = first->GetStartVertex();
  const YaxVertex* back = first->GetEndVertex();
  RemainingEdges remaining(iEdges);
  remaining.Place(0);
  for (std::size_t index = remaining.FirstAt(front, back); index != kNone;
       index = remaining.FirstAt(front, back)) {
    YaxEdge* edge = iEdges[static_cast<int>(index) + 1];
    remaining.Place(index);
    const YaxVertex* start = edge->GetStartVertex();
    const YaxVertex* end = edge->GetEndVertex();
    if (start == front) {
      chain.push_front(edge);
      front = end;
    } else if (start == back) {
      chain.push_back(edge);
      back = end;
    } else if (end == front) {
      chain.push_front(edge);
      front = start;
    } else {
      chain.push_back(edge);
      back = start;
    }
  }
  for (auto edge = chain.rbegin(); edge != chain.rend(); ++edge) oEdges.Append(*edge);
  for (int position = 2; position <= iEdges.Size(); ++position)
    if (!remaining.IsPlaced(static_cast<std::size_t>(position) - 1)) oEdges.Append(iEdges[position]);
}
