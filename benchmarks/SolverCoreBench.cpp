// The solver's numerical core on large scenes, timed on the solve alone (the scene is built untimed).
#include <benchmark/benchmark.h>

#include "SolverCoreScenes.h"

#include <algorithm>
#include <memory>

namespace {

using namespace tvs;

// A truss of N points from a disturbed start; positions must be exact to 1e-8.
void BM_CoreTruss(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<Problem>();
    const scenes::Truss truss = scenes::MakeTruss(*p, n);
    state.ResumeTiming();
    const SolveReport report = p->Solve();
    state.PauseTiming();
    if (report.code != 0 || scenes::TrussError(*p, truss) > 1e-8) {
      state.SkipWithError("truss not solved to 1e-8");
      break;
    }
    p.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CoreTruss)->Name("core/truss")->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A zig-zag chain of N unit links whose middle link becomes 1.2.
void BM_CoreChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<Problem>();
    const scenes::Chain chain = scenes::MakeChain(*p, n);
    state.ResumeTiming();
    const SolveReport report = p->Solve();
    state.PauseTiming();
    if (report.code != 0 || scenes::ChainError(*p, chain) > 1e-8) {
      state.SkipWithError("chain not solved");
      break;
    }
    p.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CoreChain)->Name("core/chain")->Arg(2048)->Unit(benchmark::kMillisecond);

// An n^3 grid with edges and face diagonals (consistently redundant), disturbed.
void BM_CoreLattice(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<Problem>();
    const scenes::Lattice lattice = scenes::MakeLattice(*p, n);
    state.ResumeTiming();
    const SolveReport report = p->Solve();
    state.PauseTiming();
    if (report.code != 0 || scenes::LatticeError(*p, lattice) > 1e-8) {
      state.SkipWithError("lattice not solved");
      break;
    }
    p.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CoreLattice)->Name("core/lattice")->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);

// A truss with one distance too long between points N/2 and N/2 + 4: the run fails and names exactly
// the ten distances among those five points.
void BM_CoreConflict(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<Problem>();
    const scenes::Truss truss = scenes::MakeTruss(*p, n);
    const int m = n / 2;
    const double length = scenes::Distance(scenes::TrussPoint(m), scenes::TrussPoint(m + 4));
    const ConstraintId extra = scenes::AddDistance(*p, truss.points[m], truss.points[m + 4], 1.1 * length);
    state.ResumeTiming();
    const SolveReport report = p->Solve();
    state.PauseTiming();
    std::vector<ConstraintId> expected{extra}, named;
    for (int i = m + 1; i <= m + 4; ++i)
      for (int k = 1; k <= 3; ++k)
        if (i - k >= m) expected.push_back(truss.distances[3 * (i - 3) + (k - 1)]);
    std::sort(expected.begin(), expected.end());
    for (int c = 0; c < p->ConstraintCount(); ++c)
      if (p->VerdictOf(c) == Verdict::Conflict) named.push_back(c);
    if (report.code != 1 || named != expected) {
      state.SkipWithError("conflict not named exactly");
      break;
    }
    p.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CoreConflict)->Name("core/conflict")->Arg(400)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
