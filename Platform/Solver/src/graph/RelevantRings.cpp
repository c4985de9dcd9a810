#include "RelevantRings.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <tuple>

#include "Gf2Basis.h"

// The rings are found as families of rings made of shortest paths (after Vismara): each ring is
// taken from the highest of its vertices r, as two shortest paths from r, within the vertices that
// precede r, closed by the edge or the vertex opposite r. Rings of one family differ by sums of
// strictly shorter rings, so one prototype decides for the family. A prototype with a shortcut is a
// sum of shorter rings; the others are tested by elimination against the shorter prototypes.

namespace tez::graph {
namespace {

// Equally short detours multiply the rings of one family (a ring of k diamonds has 2^k of them);
// past this many the rest of the family is left out.
constexpr int kMaxRingsPerFamily = 1024;
constexpr std::uint16_t kUnreached = 0xFFFF;

struct Neighbour {
  int vertex;
  int edge;
};
using Adjacency = std::vector<std::vector<Neighbour>>;

struct Component {
  std::vector<int> edges;  // global edge indices, increasing
  Adjacency adjacency;     // local vertices (in the graph's order), global edge indices
};

// Shortest paths from a root within the vertices 0 .. root.
struct RootedTree {
  int root = 0;
  std::vector<int> distance;  // -1 outside or unreached
  std::vector<int> parent;
  std::vector<int> branch;  // the root's child on the tree path to the vertex
  std::vector<int> order;   // reached vertices, nearest first
};

// Rings of shortest paths from the root to a and to b, closed by the edge a-b when middle is -1,
// else through the vertex middle.
struct Family {
  int root = 0;
  int a = 0;
  int b = 0;
  int middle = -1;
  int length = 0;
  std::vector<int> prototype;  // vertices in ring order
};

Adjacency BuildAdjacency(const SimpleGraph& iGraph) {
  Adjacency adjacency(iGraph.vertexCount);
  for (int edge = 0; edge < static_cast<int>(iGraph.edges.size()); ++edge) {
    const auto [u, v] = iGraph.edges[edge];
    adjacency[u].push_back({v, edge});
    adjacency[v].push_back({u, edge});
  }
  for (auto& neighbours : adjacency) std::ranges::sort(neighbours, {}, &Neighbour::vertex);
  return adjacency;
}

std::vector<Component> SplitComponents(const SimpleGraph& iGraph, const Adjacency& iAdjacency) {
  const int n = iGraph.vertexCount;
  std::vector<int> label(n, -1), local(n, -1);
  std::vector<std::vector<int>> members;
  for (int seed = 0; seed < n; ++seed) {
    if (label[seed] >= 0) continue;
    const int id = static_cast<int>(members.size());
    std::vector<int> queue{seed};
    label[seed] = id;
    for (std::size_t head = 0; head < queue.size(); ++head)
      for (const Neighbour& next : iAdjacency[queue[head]])
        if (label[next.vertex] < 0) {
          label[next.vertex] = id;
          queue.push_back(next.vertex);
        }
    std::ranges::sort(queue);
    members.push_back(std::move(queue));
  }
  std::vector<Component> components(members.size());
  for (std::size_t id = 0; id < members.size(); ++id) {
    const auto& vertices = members[id];
    for (int i = 0; i < static_cast<int>(vertices.size()); ++i) local[vertices[i]] = i;
    components[id].adjacency.resize(vertices.size());
  }
  for (int v = 0; v < n; ++v)
    for (const Neighbour& next : iAdjacency[v])
      components[label[v]].adjacency[local[v]].push_back({local[next.vertex], next.edge});
  for (int edge = 0; edge < static_cast<int>(iGraph.edges.size()); ++edge)
    components[label[iGraph.edges[edge][0]]].edges.push_back(edge);
  return components;
}

std::vector<std::uint16_t> AllDistances(const Adjacency& iAdjacency) {
  const int n = static_cast<int>(iAdjacency.size());
  std::vector<std::uint16_t> distance(static_cast<std::size_t>(n) * n, kUnreached);
  std::vector<int> queue;
  for (int source = 0; source < n; ++source) {
    std::uint16_t* row = &distance[static_cast<std::size_t>(source) * n];
    queue.assign(1, source);
    row[source] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head)
      for (const Neighbour& next : iAdjacency[queue[head]])
        if (row[next.vertex] == kUnreached) {
          row[next.vertex] = row[queue[head]] + 1;
          queue.push_back(next.vertex);
        }
  }
  return distance;
}

RootedTree GrowTree(const Adjacency& iAdjacency, int iRoot) {
  const int n = static_cast<int>(iAdjacency.size());
  RootedTree tree{iRoot, std::vector<int>(n, -1), std::vector<int>(n, -1), std::vector<int>(n, -1), {iRoot}};
  tree.distance[iRoot] = 0;
  tree.branch[iRoot] = iRoot;
  for (std::size_t head = 0; head < tree.order.size(); ++head) {
    const int u = tree.order[head];
    for (const Neighbour& next : iAdjacency[u]) {
      const int v = next.vertex;
      if (v > iRoot) break;  // neighbours are sorted
      if (tree.distance[v] >= 0) continue;
      tree.distance[v] = tree.distance[u] + 1;
      tree.parent[v] = u;
      tree.branch[v] = u == iRoot ? v : tree.branch[u];
      tree.order.push_back(v);
    }
  }
  return tree;
}

std::vector<int> TreePath(const RootedTree& iTree, int iEnd) {
  std::vector<int> path;
  for (int v = iEnd; v >= 0; v = iTree.parent[v]) path.push_back(v);
  std::ranges::reverse(path);
  return path;
}

// Ring of the path root .. a, the vertex middle when there is one, and the path b .. root.
std::vector<int> CloseRing(std::vector<int> iPathToA, int iMiddle, const std::vector<int>& iPathToB) {
  if (iMiddle >= 0) iPathToA.push_back(iMiddle);
  iPathToA.insert(iPathToA.end(), iPathToB.rbegin(), iPathToB.rend() - 1);
  return iPathToA;
}

// A ring with a shortcut between two of its vertices is the sum of two strictly shorter rings.
bool IsIsometric(const std::vector<int>& iRing, const std::vector<std::uint16_t>& iDistance,
                 int iVertexCount) {
  const int length = static_cast<int>(iRing.size());
  for (int i = 0; i < length; ++i) {
    const std::uint16_t* row = &iDistance[static_cast<std::size_t>(iRing[i]) * iVertexCount];
    for (int j = i + 2; j < length; ++j)
      if (row[iRing[j]] != std::min(j - i, length - (j - i))) return false;
  }
  return true;
}

int EdgeBetween(const Adjacency& iAdjacency, int iU, int iV) {
  const auto& neighbours = iAdjacency[iU];
  const auto it = std::ranges::lower_bound(neighbours, iV, {}, &Neighbour::vertex);
  return it->edge;
}

std::vector<int> RingEdges(const Adjacency& iAdjacency, const std::vector<int>& iRing) {
  std::vector<int> edges;
  edges.reserve(iRing.size());
  for (std::size_t i = 0; i < iRing.size(); ++i)
    edges.push_back(EdgeBetween(iAdjacency, iRing[i], iRing[(i + 1) % iRing.size()]));
  return edges;
}

// Every family of rings whose highest vertex is the root of the tree, except the triangles, which
// are appended to ioTriangles as vertex rings.
void CollectFamilies(const Adjacency& iAdjacency, const RootedTree& iTree,
                     const std::vector<std::uint16_t>& iDistance, std::vector<Family>& ioFamilies,
                     std::vector<std::vector<int>>& ioTriangles) {
  const int n = static_cast<int>(iAdjacency.size());
  const int root = iTree.root;
  auto consider = [&](int iA, int iMiddle, int iB) {
    const int d = iTree.distance[iA];
    const int length = iMiddle < 0 ? 2 * d + 1 : 2 * d + 2;
    std::vector<int> ring = CloseRing(TreePath(iTree, iA), iMiddle, TreePath(iTree, iB));
    if (length == 3) {
      ioTriangles.push_back(std::move(ring));
    } else if (IsIsometric(ring, iDistance, n)) {
      ioFamilies.push_back({root, iA, iB, iMiddle, length, std::move(ring)});
    }
  };
  std::vector<int> predecessors;
  for (int y : iTree.order) {
    if (y == root) continue;
    predecessors.clear();
    for (const Neighbour& next : iAdjacency[y]) {
      const int z = next.vertex;
      if (z > root) break;
      if (iTree.distance[z] == iTree.distance[y] - 1) predecessors.push_back(z);
      // Paths that share more than the root would leave a shorter ring; tree paths share a prefix.
      if (iTree.distance[z] == iTree.distance[y] && z < y && iTree.branch[z] != iTree.branch[y])
        consider(y, -1, z);
    }
    if (iTree.distance[y] < 2) continue;
    for (std::size_t i = 0; i < predecessors.size(); ++i)
      for (std::size_t j = i + 1; j < predecessors.size(); ++j)
        if (iTree.branch[predecessors[i]] != iTree.branch[predecessors[j]])
          consider(predecessors[i], y, predecessors[j]);
  }
}

// Every ring of the family: each pair of shortest paths root .. a and root .. b that meet only at
// the root, up to kMaxRingsPerFamily of them; past that the family is cut, and the list says so.
class FamilyMembers {
 public:
  FamilyMembers(const Adjacency& iAdjacency, const RootedTree& iTree)
      : _adjacency(iAdjacency), _tree(iTree), _used(iAdjacency.size(), false) {}

  // Whether the last family had more rings than the bound.
  bool WasCut() const { return _cut; }

  std::vector<std::vector<int>> Of(const Family& iFamily) {
    _rings.clear();
    _cut = false;
    _family = &iFamily;
    Walk(iFamily.a, _pathA, [this] { WalkSecond(); });
    return std::move(_rings);
  }

 private:
  void WalkSecond() {
    Walk(_family->b, _pathB, [this] {
      if (static_cast<int>(_rings.size()) >= kMaxRingsPerFamily) {
        _cut = true;  // one ring more than the bound
        return;
      }
      _rings.push_back(CloseRing(Reversed(_pathA), _family->middle, Reversed(_pathB)));
    });
  }

  static std::vector<int> Reversed(std::vector<int> iPath) {
    std::ranges::reverse(iPath);
    return iPath;
  }

  // Walks back from iVertex to the root over vertices not yet used, calling iDone with each path
  // (end first) in ioPath.
  void Walk(int iVertex, std::vector<int>& ioPath, const std::function<void()>& iDone) {
    if (_cut) return;
    ioPath.push_back(iVertex);
    if (iVertex == _tree.root) {
      iDone();
    } else {
      _used[iVertex] = true;
      for (const Neighbour& next : _adjacency[iVertex]) {
        const int u = next.vertex;
        if (u > _tree.root) break;
        if (_tree.distance[u] == _tree.distance[iVertex] - 1 && !_used[u]) Walk(u, ioPath, iDone);
      }
      _used[iVertex] = false;
    }
    ioPath.pop_back();
  }

  const Adjacency& _adjacency;
  const RootedTree& _tree;
  std::vector<bool> _used;
  const Family* _family = nullptr;
  std::vector<int> _pathA, _pathB;
  std::vector<std::vector<int>> _rings;
  bool _cut = false;
};

// The families that are not sums of strictly shorter rings, triangles included, in order of length
// then generation.
std::vector<Family> RelevantFamilies(std::vector<Family> iFamilies, const std::vector<EdgeRing>& iTriangles,
                                     const Component& iComponent, int iEdgeCount) {
  std::ranges::stable_sort(iFamilies, {}, &Family::length);
  std::vector<int> bitOfEdge(iEdgeCount, -1);
  for (int i = 0; i < static_cast<int>(iComponent.edges.size()); ++i) bitOfEdge[iComponent.edges[i]] = i;
  Gf2Basis shorter(static_cast<int>(iComponent.edges.size()));
  auto vectorOf = [&](const Family& iFamily) {
    std::vector<int> bits = RingEdges(iComponent.adjacency, iFamily.prototype);
    for (int& bit : bits) bit = bitOfEdge[bit];
    return shorter.MakeVector(bits);
  };
  for (EdgeRing bits : iTriangles) {
    for (int& bit : bits) bit = bitOfEdge[bit];
    shorter.Insert(shorter.MakeVector(bits));
  }
  std::vector<Family> relevant;
  for (std::size_t begin = 0; begin < iFamilies.size();) {
    std::size_t end = begin;
    while (end < iFamilies.size() && iFamilies[end].length == iFamilies[begin].length) ++end;
    const std::size_t firstOfLength = relevant.size();
    for (std::size_t i = begin; i < end; ++i)
      if (!shorter.IsInSpan(vectorOf(iFamilies[i]))) relevant.push_back(std::move(iFamilies[i]));
    for (std::size_t i = firstOfLength; i < relevant.size(); ++i) shorter.Insert(vectorOf(relevant[i]));
    begin = end;
  }
  return relevant;
}

EdgeRing StartAtLowestEdge(const EdgeRing& iRing) {
  const int size = static_cast<int>(iRing.size());
  const int first = static_cast<int>(std::ranges::min_element(iRing) - iRing.begin());
  const int step = iRing[(first + 1) % size] < iRing[(first + size - 1) % size] ? 1 : size - 1;
  EdgeRing ring;
  ring.reserve(size);
  for (int i = 0, at = first; i < size; ++i, at = (at + step) % size) ring.push_back(iRing[at]);
  return ring;
}

void SortRings(std::vector<EdgeRing>& ioRings) {
  std::vector<std::pair<std::vector<int>, EdgeRing>> keyed;
  keyed.reserve(ioRings.size());
  for (EdgeRing& ring : ioRings) {
    std::vector<int> key = ring;
    std::ranges::sort(key);
    keyed.emplace_back(std::move(key), StartAtLowestEdge(ring));
  }
  std::ranges::sort(keyed, [](const auto& iLeft, const auto& iRight) {
    return std::make_tuple(iLeft.first.size(), std::cref(iLeft.first)) <
           std::make_tuple(iRight.first.size(), std::cref(iRight.first));
  });
  ioRings.clear();
  for (auto& entry : keyed) ioRings.push_back(std::move(entry.second));
}

void FindInComponent(const Component& iComponent, int iEdgeCount, RingList& ioList) {
  const Adjacency& adjacency = iComponent.adjacency;
  const int n = static_cast<int>(adjacency.size());
  if (static_cast<int>(iComponent.edges.size()) < n) return;  // a tree has no ring
  const std::vector<std::uint16_t> distance = AllDistances(adjacency);
  std::vector<Family> families;
  std::vector<std::vector<int>> triangles;
  for (int root = 0; root < n; ++root)
    CollectFamilies(adjacency, GrowTree(adjacency, root), distance, families, triangles);
  std::vector<EdgeRing> triangleEdges;
  for (const auto& triangle : triangles) triangleEdges.push_back(RingEdges(adjacency, triangle));
  std::vector<Family> relevant = RelevantFamilies(std::move(families), triangleEdges, iComponent, iEdgeCount);
  ioList.triangles.insert(ioList.triangles.end(), triangleEdges.begin(), triangleEdges.end());
  std::ranges::stable_sort(relevant, {}, &Family::root);
  for (std::size_t i = 0; i < relevant.size();) {
    const RootedTree tree = GrowTree(adjacency, relevant[i].root);
    FamilyMembers members(adjacency, tree);
    for (; i < relevant.size() && relevant[i].root == tree.root; ++i) {
      for (const auto& ring : members.Of(relevant[i])) ioList.rings.push_back(RingEdges(adjacency, ring));
      ioList.complete = ioList.complete && !members.WasCut();
    }
  }
}

}  // namespace

RingList FindRelevantRings(const SimpleGraph& iGraph) {
  RingList list;
  const Adjacency adjacency = BuildAdjacency(iGraph);
  const int edgeCount = static_cast<int>(iGraph.edges.size());
  for (const Component& component : SplitComponents(iGraph, adjacency))
    FindInComponent(component, edgeCount, list);
  SortRings(list.rings);
  SortRings(list.triangles);
  return list;
}

}  // namespace tez::graph
