// Folding cartons through the sheet-carton operator, from a new operator to the read results.

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

#include "CartonOperatorScene.h"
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

// One fold of a scene per iteration, on a new operator: the inputs, Run, and the results of every
// bend and wall, whose loops must close to kClosure.
template <class Inputs>
void FoldEachIteration(benchmark::State& ioState, torvane_test::FoldScene& ioScene, Inputs iGiveInputs,
                       const char* iFailure) {
  YaxTopData topData;
  for (auto _ : ioState) {
    ioScene.fold.reset(YaxCreateYaxVariationalSheetCartonOperator(&ioScene.factory, &topData));
    ioScene.fold->SetBody(ioScene.body);
    ioScene.fold->SetThickness(2.0);
    iGiveInputs(*ioScene.fold);
    if (ioScene.fold->Run() != 0 || ioScene.ClosureGap() > kClosure) {
      ioState.SkipWithError(iFailure);
      break;
    }
  }
}

// The webbed tray: the open tray with each corner filled by two triangles creased along its
// diagonal, flaps at -pi/3 and every diagonal oriented to fold inward (four vertices of five bends).
void BM_FoldWebbed(benchmark::State& state) {
  torvane_test::FoldScene tray(torvane_test::WebbedTrayBlank());
  const auto inputs = [&](YaxVariationalSheetCartonOperator& ioFold) {
    ioFold.SetReferenceWall(tray.WallFace(0));
    for (int flap = 1; flap <= 4; ++flap) ioFold.AddTargetAngle(tray.Crease(0, flap), -std::numbers::pi / 3);
    for (int corner = 0; corner < 4; ++corner)
      ioFold.AddOrientation(tray.Crease(5 + 2 * corner, 6 + 2 * corner), 1);
  };
  FoldEachIteration(state, tray, inputs, "the webbed tray did not close");
}
BENCHMARK(BM_FoldWebbed)->Name("fold_webbed")->Unit(benchmark::kMillisecond);

// The Miura sheet of N x N parallelograms driven by one target, pi/2 on its first zig-zag crease.
void BM_FoldMiura(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  torvane_test::FoldScene sheet(torvane_test::MiuraBlank(n));
  const auto inputs = [&](YaxVariationalSheetCartonOperator& ioFold) {
    ioFold.SetReferenceWall(sheet.WallFace(0));
    ioFold.AddTargetAngle(sheet.Crease(0, 1), std::numbers::pi / 2);
  };
  FoldEachIteration(state, sheet, inputs, "the Miura sheet did not close");
}
BENCHMARK(BM_FoldMiura)->Name("fold_miura")->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
