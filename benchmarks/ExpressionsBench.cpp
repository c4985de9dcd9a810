#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "YaxWBFactory.h"

namespace {

// The default altitude law of a bend of thickness t: (t/2) sin x above pi/2, t (1 + sin(x)/2)
// below -pi/2, t/2 between. The solver evaluates it and its slope at every iteration.
YaxWBExpression* AltitudeLaw(YaxWBFactory& f, YaxWBVariable* x, double t) {
  YaxWBExpression* h = f.CreateQuotient(f.CreateConstantPi(), f.CreateIntegerConstant(2));
  YaxWBExpression* m = f.CreateProduct(f.CreateIntegerConstant(-1), h);
  YaxWBExpression* T = f.CreateConstant(YaxWBValue(t));
  YaxWBExpression* half = f.CreateQuotient(T, f.CreateIntegerConstant(2));
  YaxWBExpression* s = f.CreateSin(x);
  YaxWBExpression* lower = f.CreateProduct(
      T, f.CreateSum(f.CreateIntegerConstant(1), f.CreateQuotient(s, f.CreateIntegerConstant(2))));
  return f.CreateIfThenElse(f.CreateGreater(x, h), f.CreateProduct(half, s),
                            f.CreateIfThenElse(f.CreateLess(x, m), lower, half));
}

}  // namespace

static void BM_AltitudeLawWithSlope(benchmark::State& state) {
  YaxWBFactory factory;
  YaxWBVariable* x = factory.CreateVariable();
  const double t = 0.5;
  YaxWBExpression* law = AltitudeLaw(factory, x, t);
  YaxWBExpression* slope = law->Differentiate(x);
  constexpr int kSamples = 64;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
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
