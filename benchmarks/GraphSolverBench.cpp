/*
 * Builds a square grid graph once, then times loading it into a fresh solver and extracting its
 * chordless cycles, whose number must equal that of the grid's faces.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "YaxTezGraphSolver.h"

// The rings of an n x n grid of walls: each of its (n - 1)^2 faces once, however many chordless
// cycles the grid has.
static void BM_GraphRingsOfGrid(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<YaxTezGraphVertex>> vertices;
  std::vector<std::unique_ptr<YaxTezGraphEdge>> edges;
  for (int i = 0; i < side * side; ++i) vertices.push_back(std::make_unique<YaxTezGraphVertex>(""));
  auto join = [&](int iU, int iV) {
    edges.push_back(std::make_unique<YaxTezGraphEdge>("", vertices[iU].get(), vertices[iV].get(), 1));
  };
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column) {
      // Joining only to the right and downwards makes each edge once: a side of 30 gives 2 * 30 *
      // 29 = 1740 edges.
      if (column + 1 < side) join(row * side + column, row * side + column + 1);
      if (row + 1 < side) join(row * side + column, (row + 1) * side + column);
    }
  for (auto _ : state) {
    YaxTezGraphSolver solver(0);
    for (const auto& vertex : vertices) solver.AddVertex(vertex.get());
    for (const auto& edge : edges) solver.AddEdge(edge.get());
    solver.Run();
    // A side of 30 must give 29 * 29 = 841 rings; only the count is checked, not which vertices a
    // ring has.
    if (solver.GetChordlessCycles().size() != static_cast<std::size_t>((side - 1) * (side - 1)))
      state.SkipWithError("wrong number of rings");
  }
}
BENCHMARK(BM_GraphRingsOfGrid)->Name("graph")->Arg(30)->Unit(benchmark::kMillisecond);
