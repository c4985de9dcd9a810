/*
 * Times 64 evaluations per pass of an altitude law and its derivative, both built once before the
 * loop, while the variable they share sweeps its range; one value of each is then checked against
 * the closed form.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "WBAltitudeLaw.h"
#include "YaxWBFactory.h"

static void BM_AltitudeLawWithSlope(benchmark::State& state) {
  YaxWBFactory factory;
  YaxWBVariable* x = factory.CreateVariable();
  const double t = 0.5;
  // The solver evaluates the law and its slope at every iteration.
  YaxWBExpression* law = BuildAltitudeLaw(factory, x, t);
  YaxWBExpression* slope = law->Differentiate(x);
  constexpr int kSamples = 64;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
      // Dividing by kSamples - 1 puts both ends in the sweep: i = 0 gives -3 and i = 63 gives 3.
      x->SetValue(-3.0 + 6.0 * i / (kSamples - 1));
      sum += law->Eval() + slope->Eval();
    }
    benchmark::DoNotOptimize(sum);
  }
  x->SetValue(2.5);
  if (std::fabs(law->Eval() - t / 2 * std::sin(2.5)) > 1e-15 ||
      std::fabs(slope->Eval() - t / 2 * std::cos(2.5)) > 1e-15)
    state.SkipWithError("altitude law or slope is wrong");
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_AltitudeLawWithSlope);
