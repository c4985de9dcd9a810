// Adoption of a plate with N round holes: indexing cells, neighbours, patches and manifolds must
// stay linear in the size of the body.

#include <benchmark/benchmark.h>

#include "TopologyShapes.h"

static void BM_Adopt(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  const TopoDS_Shape plate = torvane_test::PlateWithHoles(holes);
  // Two planar faces, four outer sides and one lateral face per hole.
  const int expectedFaces = holes + 6;
  for (auto _ : state) {
    state.PauseTiming();
    auto factory = std::make_unique<YaxGeoFactory>();
    state.ResumeTiming();
    YaxBody* body = YaxCreateBodyFromShape(*factory, plate);
    benchmark::DoNotOptimize(body);
    state.PauseTiming();
    if (!body || body->GetNumberOfCells(2) != expectedFaces ||
        static_cast<int>(body->GetLiveBody()->GetManifolds().size()) != expectedFaces) {
      state.SkipWithError("wrong face or manifold count");
      break;
    }
    factory.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(holes);
}
BENCHMARK(BM_Adopt)->Name("adopt")->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
