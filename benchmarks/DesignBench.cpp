// The design navigator is made per query by the constraint tools, so a navigator and one neighbour
// query on a large face must cost the size of the answer; and a declared body must cross a geometry
// block in time linear in its declarations.

#include <benchmark/benchmark.h>

#include "DesignShapes.h"
#include "YaxDRepNavigator.h"

namespace {

// The top face of a plate with N holes meets four sides and N hole walls.
void BM_TopFaceNeighbours(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  torvane_test::DesignScene plate(torvane_test::PlateWithHoles(holes));
  YaxCellManifold* top = plate.ManifoldOf(plate.FaceAt(2, 5));
  for (auto _ : state) {
    YaxDRepNavigator navigator(YaxTopData(), plate.live);
    navigator.SetCellManifold(top);
    navigator.ComputeAdjacentElements(false, false, false);
    YaxListPtrYaxCellManifold neighbours;
    navigator.GetCellManifolds(neighbours);
    if (neighbours.Size() != holes + 4) {
      state.SkipWithError("wrong neighbour count");
      break;
    }
  }
  state.SetComplexityN(holes);
}
BENCHMARK(BM_TopFaceNeighbours)->Name("design/top face neighbours")->Arg(100)->Arg(400)->Complexity();

// A rigid block per hole, written and read back.
void BM_DeclarationsThroughABlock(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  torvane_test::DesignScene plate(torvane_test::PlateWithHoles(holes));
  for (const auto& manifold : plate.live->GetManifolds())
    if (manifold->GetDimension() == 2 && manifold.get() != plate.ManifoldOf(plate.FaceAt(2, 5)))
      YaxDesignDeclarations::DeclareRigidBlock(plate.live, torvane_test::Faces({manifold.get()}));
  const int declared = YaxDesignDeclarations::GetNumberOfDeclarations(plate.live);
  for (auto _ : state) {
    const std::vector<std::uint8_t> bytes = plate.factory.WriteGeometryBlock(YaxListPtrYaxBody{plate.body});
    YaxListPtrYaxBody bodies;
    const auto read = YaxGeoFactory::ReadGeometryBlock(bytes, bodies);
    if (!read || bodies.Size() != 1 ||
        YaxDesignDeclarations::GetNumberOfDeclarations(YaxLiveBody::GetLiveBody(bodies[1])) != declared) {
      state.SkipWithError("declarations lost in the block");
      break;
    }
  }
  state.SetComplexityN(holes);
}
BENCHMARK(BM_DeclarationsThroughABlock)
    ->Name("design/declarations through a block")
    ->Arg(100)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
