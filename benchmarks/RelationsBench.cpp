// Live relation services with N constraints: a walk with a look-up by identifier and by name at
// each step, and the record written and read back, must both stay linear in N.

#include <benchmark/benchmark.h>

#include <string>

#include "TopologyShapes.h"
#include "YaxMathStream.h"
#include "YaxRuxBaseServicesStreamUtilities.h"
#include "YaxRuxLiveServices.h"

namespace {

// Keep factory first: the initialisers of box and relations use it, and members are built in the
// order of their declaration and destroyed in reverse.
struct Constrained {
  YaxGeoFactory factory;
  YaxBody* box = YaxCreateBodyFromShape(factory, torvane_test::Box());
  YaxRuxLiveServices relations{&factory};

  explicit Constrained(int iCount) {
    YaxListPtrYaxFace faces;
    box->GetFaces(faces);
    for (int i = 0; i < iCount; ++i)
      relations.AddDistance(faces[1 + i % 6], faces[1 + (i + 1) % 6], i, "d" + std::to_string(i));
  }
};

void BM_WalkAndLookUp(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Constrained scene(count);
  for (auto _ : state) {
    int found = 0;
    // A null relation starts the walk, and each call replaces it by the next one until the result
    // is no longer S_OK.
    for (YaxGMRelation* relation = nullptr; scene.relations.GetNextRelation(relation) == S_OK;) {
      YaxGMRelation* byId = nullptr;
      YaxGMRelation* byName = nullptr;
      scene.relations.GetRelationFromID(relation->GetId(), byId);
      // The name is made from found, not from a separate index, so the walk has to return
      // relations in the order they were added. After one miss found stops growing, the later
      // names no longer match their relations, and the count below comes out short.
      scene.relations.GetConstraintFromName(YaxUnicodeString("d" + std::to_string(found)), byName);
      found += byId == relation && byName == relation;
    }
    if (found != count) {
      state.SkipWithError("a walk or a look-up missed a relation");
      break;
    }
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_WalkAndLookUp)
    ->Name("relations/walk")
    ->Arg(1000)
    ->Arg(8000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

void BM_RecordRoundTrip(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Constrained scene(count);
  for (auto _ : state) {
    YaxMathStream stream;
    scene.relations.StreamBaseServices(stream);
    YaxRuxBaseServices* read = nullptr;
    YaxRuxBaseServicesStreamUtilities::UnstreamRuxWithoutGN(stream, read, &scene.factory, nullptr);
    // A count of -1 marks a read that gave no services, which can't be confused with a record of
    // zero relations.
    const int readCount = read ? static_cast<YaxRuxLiveServices*>(read)->GetRelationCount() : -1;
    // Deleted before the check so that the break can't leak it; deleting null does nothing.
    delete read;
    if (readCount != count) {
      state.SkipWithError("the record lost relations");
      break;
    }
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_RecordRoundTrip)
    ->Name("relations/record")
    ->Arg(1000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
