#include <benchmark/benchmark.h>

#include <cmath>

#include "YaxMath.h"
#include "YaxMathStream.h"

// Records carry one transformation per moved object; this is the cost of writing and reading them.
static void StreamTransformationsRoundTrip(benchmark::State& state) {
  const YaxMathTransformation map(0.7, YaxMathLine(YaxMathPoint(1, 2, 3), YaxMathVector(1, 1, 0)));
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    YaxMathStream stream;
    for (int i = 0; i < count; ++i) stream.WriteTransformation(map, "");
    YaxMathStream loaded;
    loaded.Load(stream.Save());
    YaxMathTransformation read;
    for (int i = 0; i < count; ++i) loaded.ReadTransformation(read, "");
    if (loaded.IsFailed() || !(read == map)) state.SkipWithError("transformation read back differs");
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(StreamTransformationsRoundTrip)->Arg(1000);

// The pattern and rotation-axis code asks this of every computed move.
static void RotationTest(benchmark::State& state) {
  const YaxMathTransformation map(2.9, YaxMathLine(YaxMathPoint(1, 2, 3), YaxMathVector(1, -2, 2)));
  for (auto _ : state) {
    double angle = 0.0;
    YaxMathLine axis;
    if (!map.IsRotation(angle, axis, 0.0) || std::fabs(angle - 2.9) > 1e-12)
      state.SkipWithError("rotation not recognised");
    benchmark::DoNotOptimize(axis);
  }
}
BENCHMARK(RotationTest);
