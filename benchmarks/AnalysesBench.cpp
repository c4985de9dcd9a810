// The analyses: diagnosing a plate with N holes held by their distances to the left face and one
// conflicting distance, which the analyzer must name; and the plane rule of automatic constraining
// over N boxes on one floor, which must propose the N - 1 coincidences of each shared plane.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "MoveScene.h"
#include "TopologyShapes.h"
#include "YaxNoxDiagnosis.h"
#include "YaxRuxAutoConstrDescriptor.h"
#include "YaxVarConstraintsAnalyzer.h"
#include "YaxVariationalAutomaticConstraining.h"

namespace {

using move_test::SceneBase;

constexpr double kCell = 10.0;
constexpr double kHoleRadius = 2.0;
constexpr double kThickness = 5.0;
// Boxes of this size stand along x with this gap: their bottoms, tops, fronts and backs are shared.
constexpr double kBoxSize = 10.0;
constexpr double kBoxGap = 5.0;
constexpr int kSharedPlanes = 4;

// The plate of N holes, each at its distance from the left face, and a second distance to the first
// hole that contradicts the first.
class ConflictPlate : public SceneBase {
 public:
  YaxRuxLiveConstraint* conflict = nullptr;

  explicit ConflictPlate(int iHoles) {
    YaxBody* plate = AddBody(torvane_test::PlateWithHoles(iHoles, kThickness));
    const int perRow = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(iHoles)))));
    YaxCellManifold* left = Face(plate, {0, kCell / 2, kThickness / 2}, {-1, 0, 0});
    for (int k = 0; k < iHoles; ++k) {
      const double x = (k % perRow + 0.5) * kCell, y = (k / perRow + 0.5) * kCell;
      YaxCellManifold* hole = plate->FaceAt({x + kHoleRadius, y, kThickness / 2});
      relations.AddDistance(left, YaxRuxAxisOf(hole), x);
      if (k == 0) conflict = relations.AddDistance(left, YaxRuxAxisOf(hole), x + 1.0);
    }
  }
};

bool NamesOnly(YaxError* iError, YaxULONG32 iId) {
  auto* located = dynamic_cast<YaxTopOpInError*>(iError);
  if (!located) return false;
  std::vector<YaxULONG32> ids;
  for (YaxNoxDiagnosis* diagnosis : located->GetDiagnosisList())
    if (auto* relations = dynamic_cast<YaxVariationalDiagnosis*>(diagnosis))
      for (YaxULONG32 id : relations->GetRuxObjects()) ids.push_back(id);
  return ids == std::vector<YaxULONG32>{iId};
}

std::unique_ptr<YaxVarConstraintsAnalyzer> Diagnosed(ConflictPlate& ioPlate, YaxTopData& ioTopData) {
  std::unique_ptr<YaxVarConstraintsAnalyzer> analyzer(
      YaxCreateVarConstraintsAnalyzer(&ioPlate.factory, &ioTopData, &ioPlate.relations));
  analyzer->SetMode(YaxVarAnalyzerMode_Diagnostic);
  analyzer->ForceDeactivationOfNotConsistentCstMode();
  analyzer->Run();
  return analyzer;
}

// One untimed diagnosis first: the plate then knows its faces' centres (integrated once per body),
// so every iteration is alike whatever the iteration count.
void BM_Diagnose(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  ConflictPlate plate(holes);
  YaxTopData topData;
  Diagnosed(plate, topData);
  for (auto _ : state) {
    const std::unique_ptr<YaxVarConstraintsAnalyzer> analyzer = Diagnosed(plate, topData);
    state.PauseTiming();
    YaxError* error = nullptr;
    analyzer->GetError(error);
    const bool named = NamesOnly(error, plate.conflict->GetId());
    if (error) error->Release();
    if (!named) {
      state.SkipWithError("the conflicting distance was not named alone");
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(holes);
}
BENCHMARK(BM_Diagnose)->Name("diagnose")->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

class BoxRow : public SceneBase {
 public:
  std::vector<YaxBody*> boxes;
  explicit BoxRow(int iBoxes) {
    for (int k = 0; k < iBoxes; ++k) {
      const double x = k * (kBoxSize + kBoxGap);
      boxes.push_back(AddBody(move_test::BoxShape(x, 0, 0, x + kBoxSize, kBoxSize, kBoxSize)));
    }
  }
};

void BM_AutoConstrain(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BoxRow row(count);
  YaxTopData topData;
  for (auto _ : state) {
    std::unique_ptr<YaxVariationalAutomaticConstraining> proposer(
        YaxCreateVariationalAutomaticConstraining(&row.factory, &topData, &row.relations));
    proposer->SetPlaneCoincidenceRule(row.boxes.data(), count);
    proposer->Run();
    state.PauseTiming();
    YaxRuxAutoConstrDescriptor* proposals = nullptr;
    int found = 0;
    proposer->GetResults(proposals, found);
    delete[] proposals;
    if (found != kSharedPlanes * (count - 1)) {
      state.SkipWithError("the shared planes were not proposed once per neighbour");
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_AutoConstrain)->Name("autoconstrain")->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
