// Relation services with N distances and N/2 equations between them, recorded as the library's
// snapshot, read back, and asked for every distance by name: all of it must stay linear in N.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "TopologyShapes.h"
#include "YaxNoxBaseServices.h"
#include "YaxNoxStream.h"
#include "YaxRuxLiveServices.h"
#include "YaxVariationalUtilities.h"

namespace {

// The order of the members matters: box and relations are both initialised from factory, so it has
// to be declared before them, and it is then also destroyed after them.
struct EquationNetwork {
  YaxGeoFactory factory;
  YaxBody* box = YaxCreateBodyFromShape(factory, torvane_test::Box());
  YaxRuxLiveServices relations{&factory};

  explicit EquationNetwork(int iCount) {
    YaxListPtrYaxFace faces;
    box->GetFaces(faces);
    // The face list counts from 1, and the pairs run round the six faces: i = 5 joins faces[6] to
    // faces[1] with value 5 and name "d5".
    for (int i = 0; i < iCount; ++i)
      relations.AddDistance(faces[1 + i % 6], faces[1 + (i + 1) % 6], i, "d" + std::to_string(i));
    // Steps of two keep the equations apart, each name being used at most once: "d0=2*d1", then
    // "d2=2*d3". An odd last distance gets none.
    for (int i = 0; i + 1 < iCount; i += 2)
      relations.AddEquation(YaxUnicodeString("d" + std::to_string(i) + "=2*d" + std::to_string(i + 1)));
  }
};

void BM_SnapshotRoundTrip(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  EquationNetwork scene(count);
  for (auto _ : state) {
    YaxNoxStream stream;
    YaxVariationalUtilities::StreamNoxBaseServices(&scene.relations, stream);
    YaxNoxBaseServices* read = nullptr;
    YaxVariationalUtilities::UnStreamNoxBaseServices(stream, &scene.factory, read, nullptr);
    // Takes ownership at once, so that a break below frees the services too. If nothing was read,
    // the loop is skipped and found stays 0.
    const std::unique_ptr<YaxNoxBaseServices> owned(read);
    int found = 0;
    for (int i = 0; owned && i < count; ++i) {
      YaxGMRelation* named = nullptr;
      owned->GetConstraintFromName(YaxUnicodeString("d" + std::to_string(i)), named);
      found += named != nullptr;
    }
    if (found != count) {
      state.SkipWithError("the snapshot lost a relation or a name");
      break;
    }
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_SnapshotRoundTrip)
    ->Name("relations/snapshot")
    ->Arg(1000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
