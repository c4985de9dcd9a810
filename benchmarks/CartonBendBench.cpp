// Folding a strip of creases in one solver update, the way the sheet-carton operator updates a
// carton without analytic cycles: cost per crease of loading walls, bends and laws, solving and
// reading back.

#include <benchmark/benchmark.h>

#include <vector>

#include "CartonScene.h"

namespace {

constexpr double kPanelWidth = 20.0;
constexpr double kTurn = 0.3;  // radians at each crease: below pi/2 the standard law holds T/2
constexpr double kThickness = 2.0;

// Where the last panel's far corner goes: each panel turns about its crease's hinge, half the
// thickness above the sheet, from where the panel before it went.
YaxMathPoint ExpectedCorner(int iCreases) {
  YaxMathTransformation placement;
  for (int k = 1; k <= iCreases; ++k)
    placement =
        placement * YaxMathTransformation(kTurn, YaxMathLine(YaxMathPoint(k * kPanelWidth, 0, kThickness / 2),
                                                             YaxMathVector(0, 1, 0)));
  return placement * YaxMathPoint((iCreases + 1) * kPanelWidth, 10, 0);
}

void BM_StripFold(benchmark::State& state) {
  const int creases = static_cast<int>(state.range(0));
  std::vector<double> xs;
  for (int k = 0; k <= creases + 1; ++k) xs.push_back(k * kPanelWidth);
  const YaxMathPoint expected = ExpectedCorner(creases);
  for (auto _ : state) {
    state.PauseTiming();
    torvane_test::CartonScene strip(xs, 10, kThickness);
    strip.Reference(0);
    for (int k = 0; k < creases; ++k) strip.Bend(k)->SetTargetAngle(kTurn);
    state.ResumeTiming();
    const int result = strip.Fold(YaxVarBendAltitude_Law);
    state.PauseTiming();
    const YaxMathPoint corner = strip.Image(creases, YaxMathPoint((creases + 1) * kPanelWidth, 10, 0));
    if (result != 0 || (corner - expected).Norm() > 1e-6) {
      state.SkipWithError("the strip did not fold onto its hinges");
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(creases);
}
BENCHMARK(BM_StripFold)
    ->Name("carton/strip fold")
    ->Arg(10)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
