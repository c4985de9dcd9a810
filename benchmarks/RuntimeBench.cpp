#include <benchmark/benchmark.h>

#include <vector>

#include "YaxNoxHashTable.h"

// Walking a set by position while removing every other entry met, the way the propagation thins its
// work sets. Removals and accesses must stay near linear together.
static void BM_HashSetWalkWhileRemoving(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<int> items(n);
  for (auto _ : state) {
    YaxNoxHashSet<int> set;
    for (int& item : items) set.Insert(&item);
    bool remove = true;
    for (int p = 0; p < set.Size(); ++p) {
      if (remove) set.Remove(set.Get(p--));
      remove = !remove;
    }
    if (set.Size() != n / 2) state.SkipWithError("wrong number of entries left");
    if (n > 1 && set.Get(0) != &items[1]) state.SkipWithError("insertion order lost");
    benchmark::DoNotOptimize(set);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_HashSetWalkWhileRemoving)->Arg(1000)->Arg(100000)->Complexity(benchmark::oNLogN);

// Removing the entries of a set from the front, one at a time.
static void BM_HashSetRemoveFromTheFront(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<int> items(n);
  for (auto _ : state) {
    YaxNoxHashSet<int> set;
    for (int& item : items) set.Insert(&item);
    while (!set.IsEmpty()) set.Remove(set.Get(0));
    benchmark::DoNotOptimize(set);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_HashSetRemoveFromTheFront)->Arg(1000)->Arg(100000)->Complexity(benchmark::oNLogN);
