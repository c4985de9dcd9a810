// The rings of a simple undirected graph that are not sums modulo 2 of strictly shorter rings (the
// relevant cycles), and its triangles.
#pragma once

#include <array>
#include <vector>

namespace tez::graph {

// Vertices 0 .. vertexCount - 1; edges by index, without self-loops or parallel edges.
struct SimpleGraph {
  int vertexCount = 0;
  std::vector<std::array<int, 2>> edges;
};

// A ring as edge indices in path order, starting with its lowest edge and going on to the lower of
// that edge's two neighbours on the ring.
using EdgeRing = std::vector<int>;

struct RingList {
  std::vector<EdgeRing> rings;      // four or more edges, by length then by their sorted edge indices
  std::vector<EdgeRing> triangles;  // in the same order
  bool complete = true;             // false when a family of equally short rings was cut at its bound
};

RingList FindRelevantRings(const SimpleGraph& iGraph);

}  // namespace tez::graph
