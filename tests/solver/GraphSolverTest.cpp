/*
 * Small hand-built graphs go through the solver, and the rings and triangles it reports are
 * compared with counts and shapes worked out by hand. The Graph helper owns vertices and edges,
 * hands the solver their raw pointers, and turns pointers in the results back into indices, so
 * that expectations can be written as numbers. Vertices are added before the edges that join them,
 * and results are read after Run. The last tests leave that helper aside: one ends the objects'
 * lives before the solver's, and the others call FindCycles on plain edge records, where the
 * answer is one group number per edge.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "YaxTezEdge.h"
#include "YaxTezGraphSolver.h"

namespace {

// A graph whose vertices and edges the test owns, as the carton code owns its walls and bends.
class Graph {
 public:
  // Vertex i gets index i and is added at once. The unique_ptr keeps its address fixed while the
  // vector grows, which matters because the solver and the edges hold that address.
  explicit Graph(int iVertexCount) {
    for (int i = 0; i < iVertexCount; ++i) {
      _vertices.push_back(std::make_unique<YaxTezGraphVertex>(YaxTezString(static_cast<unsigned>(i))));
      _solver.AddVertex(_vertices.back().get());
    }
  }
  // An edge's index is the number of Join calls before it, and the ordering tests count on that.
  // The vertex indices are not checked, and AddEdge's result is dropped, so loops and repeated
  // pairs can be joined as well.
  YaxTezGraphEdge* Join(int iU, int iV) {
    _edges.push_back(std::make_unique<YaxTezGraphEdge>("", _vertices[iU].get(), _vertices[iV].get(), 1));
    _solver.AddEdge(_edges.back().get());
    return _edges.back().get();
  }
  // Compares addresses, not names or ends, so two edges between the same vertices stay apart. An
  // object that this graph does not own gives -1.
  int IndexOf(const YaxTezGraphEdge* iEdge) const {
    for (std::size_t i = 0; i < _edges.size(); ++i)
      if (_edges[i].get() == iEdge) return static_cast<int>(i);
    return -1;
  }
  int IndexOf(const YaxTezGraphVertex* iVertex) const {
    for (std::size_t i = 0; i < _vertices.size(); ++i)
      if (_vertices[i].get() == iVertex) return static_cast<int>(i);
    return -1;
  }
  // Scans every edge and searches the vertices twice for each, so it suits the small graphs only;
  // the grid test checks its squares by their corner numbers instead.
  bool Adjacent(int iU, int iV) const {
    for (const auto& edge : _edges) {
      const int a = IndexOf(edge->GetFirstVertex()), b = IndexOf(edge->GetSecondVertex());
      if ((a == iU && b == iV) || (a == iV && b == iU)) return true;
    }
    return false;
  }
  // The vertices of a closed path in order, or empty when the edges do not form one.
  std::vector<int> PathVertices(const YaxTezGraphCycle& iCycle) const {
    const auto ends = [&](const YaxTezGraphEdge* iEdge) {
      return std::pair(IndexOf(iEdge->GetFirstVertex()), IndexOf(iEdge->GetSecondVertex()));
    };
    // The walk must start at the end of the first edge that the last edge shares. For 0-1, 1-2,
    // 2-0 that is 0. If neither end is shared, b is taken and the checks below reject the path.
    // The cycle must not be empty, since front and back are read.
    const auto [a, b] = ends(iCycle.front());
    const auto [c, d] = ends(iCycle.back());
    int at = (a == c || a == d) ? a : b;
    std::vector<int> vertices;
    for (const YaxTezGraphEdge* edge : iCycle) {
      const auto [u, v] = ends(edge);
      // An edge that does not touch the vertex reached so far breaks the path, so edges given out
      // of order fail too.
      if (at != u && at != v) return {};
      vertices.push_back(at);
      at = at == u ? v : u;
    }
    return at == vertices.front() ? vertices : std::vector<int>{};
  }
  // Holds when every cycle is a simple closed path without chord, and none is listed twice.
  ::testing::AssertionResult AllChordlessAndDistinct(const std::vector<YaxTezGraphCycle>& iCycles) const {
    // Keyed by the set of edge indices, so one ring listed from another start or in the other
    // direction still counts as a repeat.
    std::set<std::set<int>> seen;
    for (const auto& cycle : iCycles) {
      const std::vector<int> path = PathVertices(cycle);
      const std::set<int> distinct(path.begin(), path.end());
      // Fewer distinct vertices than steps means the path passes a vertex twice, as a figure of
      // eight does.
      if (path.empty() || distinct.size() != path.size())
        return ::testing::AssertionFailure() << "not a ring";
      const int n = static_cast<int>(path.size());
      // Starting j at i + 2 skips neighbours along the path, and the pair 0 and n - 1 is skipped
      // because the closing edge joins it. With n = 4 that leaves 0-2 and 1-3; with n = 3 nothing
      // is left to test.
      for (int i = 0; i < n; ++i)
        for (int j = i + 2; j < n; ++j)
          if (!(i == 0 && j == n - 1) && Adjacent(path[i], path[j]))
            return ::testing::AssertionFailure() << "chord " << path[i] << "-" << path[j];
      std::set<int> edges;
      for (const auto* edge : cycle) edges.insert(IndexOf(edge));
      if (!seen.insert(edges).second) return ::testing::AssertionFailure() << "listed twice";
    }
    return ::testing::AssertionSuccess();
  }
  // Keeps the order of the cycle, so a test can check where a path starts and which way it runs.
  std::vector<int> EdgeIndices(const YaxTezGraphCycle& iCycle) const {
    std::vector<int> indices;
    for (const auto* edge : iCycle) indices.push_back(IndexOf(edge));
    return indices;
  }

  YaxTezGraphSolver& Solver() { return _solver; }
  const std::vector<std::unique_ptr<YaxTezGraphVertex>>& Vertices() const { return _vertices; }
  const std::vector<std::unique_ptr<YaxTezGraphEdge>>& Edges() const { return _edges; }

 private:
  // Members are destroyed in reverse order: edges, then the vertices they point to, then the
  // solver. The solver's destructor must therefore not follow the pointers it was given.
  YaxTezGraphSolver _solver{0};
  std::vector<std::unique_ptr<YaxTezGraphVertex>> _vertices;
  std::vector<std::unique_ptr<YaxTezGraphEdge>> _edges;
};

// rings is the expected size of GetChordlessCycles and triangles that of GetNotFeasibleTriplets; a
// three-edge ring counts only in the second.
struct GraphCase {
  const char* name;
  int vertexCount;
  std::vector<std::pair<int, int>> edges;
  std::size_t rings;
  std::size_t triangles;
};

// The modulo closes the ring: Ring(4, 4) gives 4-5, 5-6, 6-7, 7-4.
std::vector<std::pair<int, int>> Ring(int iFirst, int iCount) {
  std::vector<std::pair<int, int>> edges;
  for (int i = 0; i < iCount; ++i) edges.emplace_back(iFirst + i, iFirst + (i + 1) % iCount);
  return edges;
}

// Outer ring 0 to 4, a spoke from each i to 5 + i, and an inner star that steps by two: 5-7, 6-8,
// 7-9, 8-5, 9-6. This graph has no cycle shorter than 5 and twelve of length 5, the count its case
// expects.
std::vector<std::pair<int, int>> Petersen() {
  auto edges = Ring(0, 5);
  for (int i = 0; i < 5; ++i) {
    edges.emplace_back(i, 5 + i);
    edges.emplace_back(5 + i, 5 + (i + 2) % 5);
  }
  return edges;
}

// Three diamonds in a ring: joints 0, 1, 2, and two middles between consecutive joints.
std::vector<std::pair<int, int>> DiamondRing() {
  std::vector<std::pair<int, int>> edges;
  for (int d = 0; d < 3; ++d)
    for (int m = 0; m < 2; ++m) {
      // Middles are numbered from 3, two per diamond: d = 2, m = 1 gives 8, joined to joint 2 and,
      // by the modulo, to joint 0.
      edges.emplace_back(d, 3 + 2 * d + m);
      edges.emplace_back(3 + 2 * d + m, (d + 1) % 3);
    }
  return edges;
}

class RingsOf : public ::testing::TestWithParam<GraphCase> {};

// Rings add up by their edges, where an edge used twice cancels. The counts alone would accept a
// wrong ring in place of a right one, so the shape, the distinctness and the order by length are
// checked as well.
TEST_P(RingsOf, ListsEveryRingThatNoShorterRingsAddUpTo) {
  const GraphCase& c = GetParam();
  Graph graph(c.vertexCount);
  for (const auto& [u, v] : c.edges) graph.Join(u, v);
  ASSERT_EQ(graph.Solver().Run(), S_OK);
  const auto& rings = graph.Solver().GetChordlessCycles();
  const auto& triangles = graph.Solver().GetNotFeasibleTriplets();
  EXPECT_EQ(rings.size(), c.rings);
  EXPECT_EQ(triangles.size(), c.triangles);
  EXPECT_TRUE(graph.AllChordlessAndDistinct(rings));
  EXPECT_TRUE(graph.AllChordlessAndDistinct(triangles));
  for (const auto& ring : rings) EXPECT_GE(ring.size(), 4u);
  for (const auto& triangle : triangles) EXPECT_EQ(triangle.size(), 3u);
  for (std::size_t i = 1; i < rings.size(); ++i) EXPECT_LE(rings[i - 1].size(), rings[i].size());
}

// In TwoJointsThreePaths each pair of paths closes a ring of four; any one is the sum of the other
// two, but none is shorter, so all three are expected. SquareWithDiagonal expects no ring, because
// its square has a chord and is the sum of two triangles. The case names become test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Graphs, RingsOf,
    ::testing::Values(GraphCase{"Empty", 0, {}, 0, 0}, GraphCase{"Tree", 4, {{0, 1}, {1, 2}, {1, 3}}, 0, 0},
                      GraphCase{"Triangle", 3, Ring(0, 3), 0, 1},
                      GraphCase{"SquareWithDiagonal", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}}, 0, 2},
                      GraphCase{"CompleteOnFour", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, 0, 4},
                      // A tube of six walls with a flap on one of them: its ring is there.
                      GraphCase{"Tube", 7,
                                [] {
                                  auto e = Ring(0, 6);
                                  e.emplace_back(0, 6);
                                  return e;
                                }(),
                                1, 0},
                      // Each face of a cube is the sum of the five others, none of them shorter.
                      GraphCase{"Cube", 8,
                                [] {
                                  auto e = Ring(0, 4);
                                  for (auto [u, v] : Ring(4, 4)) e.emplace_back(u, v);
                                  for (int i = 0; i < 4; ++i) e.emplace_back(i, 4 + i);
                                  return e;
                                }(),
                                6, 0},
                      GraphCase{
                          "TwoJointsThreePaths", 5, {{0, 2}, {2, 1}, {0, 3}, {3, 1}, {0, 4}, {4, 1}}, 3, 0},
                      GraphCase{"Petersen", 10, Petersen(), 12, 0},
                      // Three diamonds and the eight rings through them, two choices at each diamond.
                      GraphCase{"DiamondRing", 9, DiamondRing(), 11, 0},
                      // The ring round four walls that all meet a fifth is the sum of four triangles.
                      GraphCase{"Wheel", 5,
                                [] {
                                  auto e = Ring(0, 4);
                                  for (int i = 0; i < 4; ++i) e.emplace_back(4, i);
                                  return e;
                                }(),
                                0, 4}),
    [](const auto& iInfo) { return std::string(iInfo.param.name); });

// Longer cycles of the grid are sums of its unit squares, so only those may be listed.
TEST(GraphSolver, ListsEachFaceRingOfAGridOnce) {
  constexpr int kSide = 30;
  Graph graph(kSide * kSide);
  auto at = [](int iRow, int iColumn) { return iRow * kSide + iColumn; };
  for (int row = 0; row < kSide; ++row)
    for (int column = 0; column < kSide; ++column) {
      if (column + 1 < kSide) graph.Join(at(row, column), at(row, column + 1));
      if (row + 1 < kSide) graph.Join(at(row, column), at(row + 1, column));
    }
  ASSERT_EQ(graph.Solver().Run(), S_OK);
  EXPECT_TRUE(graph.Solver().IsComplete());
  const auto& rings = graph.Solver().GetChordlessCycles();
  std::set<int> corners;
  for (const auto& ring : rings) {
    ASSERT_EQ(ring.size(), 4u);
    const std::vector<int> path = graph.PathVertices(ring);
    ASSERT_EQ(path.size(), 4u);
    // Indices run row by row, so the smallest is the corner with the lowest row and column: the
    // first square is 0, 1, 30, 31.
    const int corner = *std::ranges::min_element(path);
    EXPECT_THAT(path,
                ::testing::UnorderedElementsAre(corner, corner + 1, corner + kSide, corner + kSide + 1));
    corners.insert(corner);
  }
  // 29 * 29 = 841 squares. As many distinct corners as rings means no square is repeated, and with
  // the right total none is missing.
  EXPECT_EQ(rings.size(), static_cast<std::size_t>((kSide - 1) * (kSide - 1)));
  EXPECT_EQ(corners.size(), rings.size());
  EXPECT_TRUE(graph.Solver().GetNotFeasibleTriplets().empty());
}

// Two chains of m diamonds from one last-added vertex, their far ends joined: 4^m rings of one
// length, all of one family. Past 1024 of them the list is cut, and Run says so.
TEST(GraphSolver, SaysWhenAFamilyOfEquallyShortRingsIsCut) {
  for (const auto& [m, complete] : {std::pair{5, true}, std::pair{6, false}}) {
    // Each diamond adds three vertices, one far joint and two middles, so two chains of m use
    // indices 0 to 6m - 1 and the root takes the last one.
    const int root = 6 * m;
    Graph graph(root + 1);
    int next = 0;
    int ends[2];
    for (int& end : ends) {
      int joint = root;
      for (int d = 0; d < m; ++d) {
        const int far = next++;
        for (int k = 0; k < 2; ++k) {
          const int middle = next++;
          graph.Join(joint, middle);
          graph.Join(middle, far);
        }
        joint = far;
      }
      end = joint;
    }
    // This edge closes the long rings: two edges per diamond over 2m diamonds, plus this one, make
    // 4m + 1, or 21 for m = 5.
    graph.Join(ends[0], ends[1]);
    EXPECT_EQ(graph.Solver().Run(), complete ? S_OK : S_FALSE) << m;
    EXPECT_EQ(graph.Solver().IsComplete(), complete) << m;
    // The 2m diamonds are rings themselves, and each long ring picks one of two middles in each of
    // them: 10 + 1024 = 1034 for m = 5, which just fits, and 12 + 4096 = 4108 for m = 6.
    const std::size_t all = static_cast<std::size_t>(2 * m) + (std::size_t{1} << (2 * m));
    const std::size_t listed = graph.Solver().GetChordlessCycles().size();
    if (complete) {
      EXPECT_EQ(listed, all) << m;
    } else {
      EXPECT_LT(listed, all) << m;
    }
  }
}

TEST(GraphSolver, OrdersRingsByLengthThenByTheirEdges) {
  // A pentagon added first, then two squares on its vertex 0: the squares come first, the one that
  // holds the earliest edge before the other.
  Graph graph(9);
  for (const auto& [u, v] : Ring(0, 5)) graph.Join(u, v);
  graph.Join(7, 8), graph.Join(8, 5), graph.Join(5, 0);
  // This square closes through edge 0 of the pentagon, so it is listed before the square joined
  // ahead of it.
  graph.Join(1, 6), graph.Join(6, 7), graph.Join(7, 0);
  graph.Solver().Run();
  const auto& rings = graph.Solver().GetChordlessCycles();
  ASSERT_EQ(rings.size(), 3u);
  // Paths start at their earliest edge and go on through the earlier of its two neighbours.
  EXPECT_THAT(graph.EdgeIndices(rings[0]), ::testing::ElementsAre(0, 8, 9, 10));
  // Edge 5 (7-8) has neighbours 6 at vertex 8 and 10 at vertex 7. The path leaves through 6,
  // giving 5, 6, 7, 10 and not 5, 10, 7, 6.
  EXPECT_THAT(graph.EdgeIndices(rings[1]), ::testing::ElementsAre(5, 6, 7, 10));
  EXPECT_EQ(rings[2].size(), 5u);
}

TEST(GraphSolver, KeepsTheObjectsGivenAndIgnoresLoopsAndRepeatedAdjacencies) {
  Graph graph(5);
  YaxTezGraphEdge* first = graph.Join(0, 1);
  graph.Join(1, 2), graph.Join(2, 3), graph.Join(3, 0);
  YaxTezGraphEdge* twin = graph.Join(1, 0);
  graph.Join(2, 2);
  YaxTezGraphVertex stranger("stranger");
  // One end was never added to the solver. The edge is still accepted and listed, but its unknown
  // vertex does not join the vertex list.
  YaxTezGraphEdge dangling("", graph.Vertices()[4].get(), &stranger, 1);
  EXPECT_EQ(graph.Solver().AddEdge(&dangling), S_OK);
  EXPECT_EQ(graph.Solver().AddEdge(nullptr), E_FAIL);
  EXPECT_EQ(graph.Solver().AddVertex(nullptr), E_FAIL);
  EXPECT_EQ(graph.Solver().AddVertex(graph.Vertices()[0].get()), S_FALSE);
  graph.Solver().Run();

  const auto& rings = graph.Solver().GetChordlessCycles();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_THAT(rings[0], ::testing::Contains(first));
  EXPECT_THAT(rings[0], ::testing::Not(::testing::Contains(twin)));
  // Four sides, the twin, the loop and the dangling edge: those that play no part in the ring keep
  // their place in the list.
  ASSERT_EQ(graph.Solver().GetEdges().size(), 7u);
  EXPECT_EQ(graph.Solver().GetEdges()[4], twin);
  EXPECT_EQ(graph.Solver().GetEdges()[6], &dangling);
  ASSERT_EQ(graph.Solver().GetVertices().size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(graph.Solver().GetVertices()[i], graph.Vertices()[i].get());

  // A second Run must replace the earlier result, not append to it.
  graph.Solver().Run();
  EXPECT_EQ(graph.Solver().GetChordlessCycles().size(), 1u);
}

TEST(GraphSolver, OutlivesTheObjectsItWasGiven) {
  YaxTezGraphSolver solver(0);
  {
    YaxTezGraphVertex a(""), b("");
    YaxTezGraphEdge edge("bend", &a, &b, 1);
    solver.AddVertex(&a), solver.AddVertex(&b), solver.AddEdge(&edge);
    solver.Run();
    EXPECT_EQ(edge.GetName(), YaxTezString("bend"));
  }
  // By now the stored pointer refers to a destroyed edge, so only the count may be read.
  EXPECT_EQ(solver.GetEdges().size(), 1u);
}

// answers has one entry per edge, in the order of edges.
struct FindCase {
  const char* name;
  int vertexCount;
  std::vector<std::pair<int, int>> edges;
  std::vector<int> answers;  // -1 off every cycle, otherwise the group
  bool found;
};

class FindCyclesOf : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindCyclesOf, MarksTheEdgesOnCycles) {
  const FindCase& c = GetParam();
  std::vector<YaxTezEdge> records;
  for (std::size_t i = 0; i < c.edges.size(); ++i)
    records.push_back({c.edges[i].first, c.edges[i].second, 0, static_cast<int>(i), -1, 1});
  // 7 appears in no expected answer, so an entry that FindCycles leaves unwritten shows up as a
  // mismatch.
  std::vector<int> answers(records.size(), 7);
  EXPECT_EQ(
      FindCycles(c.vertexCount, static_cast<int>(records.size()), records.data(), answers.data(), nullptr),
      c.found);
  EXPECT_EQ(answers, c.answers);
  // The caller's records must come back in their order, with their index unchanged.
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].index, static_cast<int>(i));
}

// Unlike the graph solver, FindCycles counts two records between the same vertices, or one
// self-loop, as a cycle. A bridge between two rings gets -1 and keeps their groups apart. An edge
// with an end outside 0 to vertexCount - 1 gets -1 without spoiling the other answers.
INSTANTIATE_TEST_SUITE_P(
    Bodies, FindCyclesOf,
    ::testing::Values(FindCase{"Chain", 4, {{0, 1}, {1, 2}, {2, 3}}, {-1, -1, -1}, false},
                      FindCase{"RingWithTail", 5, {{3, 4}, {0, 1}, {1, 2}, {2, 0}}, {-1, 0, 0, 0}, true},
                      FindCase{"ParallelMatches", 3, {{0, 1}, {1, 0}, {1, 2}}, {0, 0, -1}, true},
                      FindCase{"SelfLoop", 2, {{0, 1}, {1, 1}}, {-1, 0}, true},
                      FindCase{"TwoRingsJoinedByABridge",
                               6,
                               {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 3}},
                               {0, 0, 0, -1, 1, 1, 1},
                               true},
                      FindCase{
                          "VertexOutOfRange", 2, {{0, 1}, {1, 0}, {0, 5}, {-1, 0}}, {0, 0, -1, -1}, true}),
    [](const auto& iInfo) { return std::string(iInfo.param.name); });

// A search that recursed once per vertex would go 200000 calls deep here and could exhaust the
// stack.
TEST(FindCycles, HandlesALongRingWithoutRecursion) {
  constexpr int kCount = 200000;
  std::vector<YaxTezEdge> records(kCount);
  for (int i = 0; i < kCount; ++i) records[i] = {i, (i + 1) % kCount, 0, i, -1, 0};
  // Starts at -1 so that each 0 counted below must have been written by the call.
  std::vector<int> answers(kCount, -1);
  EXPECT_TRUE(FindCycles(kCount, kCount, records.data(), answers.data(), nullptr));
  EXPECT_EQ(std::ranges::count(answers, 0), kCount);
  // With no vertices and no edges, null arrays are accepted and no cycle is found.
  EXPECT_FALSE(FindCycles(0, 0, nullptr, nullptr, nullptr));
}

}  // namespace
