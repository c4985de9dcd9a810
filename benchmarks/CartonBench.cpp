// Folding cartons through the sheet-carton operator, from a new operator to the read results.

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

#include "CartonScene.h"
#include "YaxTopData.h"
#include "YaxVariationalSheetCartonOperator.h"

namespace {

constexpr double kClosure = 1e-6;

// The open tray: base [0,100] x [0,60], four flaps 30 deep, every crease at -pi/2 with thickness
// 2, so each flap stands on a hinge at altitude 1: the +x flap takes (130,30,0) to (101,30,31).
void BM_FoldTray(benchmark::State& state) {
  using torvane_test::CartonPanel;
  const std::vector<CartonPanel> panels = {{{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}},
                                           {{100, 0, 0}, {130, 0, 0}, {130, 60, 0}, {100, 60, 0}},
                                           {{-30, 0, 0}, {0, 0, 0}, {0, 60, 0}, {-30, 60, 0}},
                                           {{0, 60, 0}, {100, 60, 0}, {100, 90, 0}, {0, 90, 0}},
                                           {{0, -30, 0}, {100, -30, 0}, {100, 0, 0}, {0, 0, 0}}};
  torvane_test::CartonScene tray(panels);
  YaxTopData topData;
  const YaxMathPoint expected(101, 30, 31);
  for (auto _ : state) {
    std::unique_ptr<YaxVariationalSheetCartonOperator> fold(
        YaxCreateYaxVariationalSheetCartonOperator(&tray.factory, &topData));
    fold->SetBody(tray.body);
    fold->SetThickness(2.0);
    fold->SetReferenceWall(tray.panels[0]);
    for (int flap = 1; flap <= 4; ++flap)
      fold->AddTargetAngle(tray.BendBetween(0, flap)->GetCell(), -std::numbers::pi / 2);
    const int status = fold->Run();
    double angle = 0.0, altitude = 0.0;
    YaxMathTransformation placement;
    const bool read = fold->GetBendAngle(tray.BendBetween(0, 1)->GetCell(), angle) == S_OK &&
                      fold->GetBendAltitude(tray.BendBetween(0, 1)->GetCell(), altitude) == S_OK &&
                      fold->GetWallTransformation(tray.panels[1], placement) == S_OK;
    if (status != 0 || !read || (placement * YaxMathPoint(130, 30, 0) - expected).Norm() > kClosure ||
        std::abs(angle + std::numbers::pi / 2) > kClosure || std::abs(altitude - 1.0) > kClosure) {
      state.SkipWithError("the tray did not fold onto its hinges");
      break;
    }
  }
}
BENCHMARK(BM_FoldTray)->Name("fold_tray")->Unit(benchmark::kMillisecond);

}  // namespace
