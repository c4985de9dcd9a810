#include <benchmark/benchmark.h>

#include "YaxList.h"

// Removing duplicates must stay linear: a list of n items with every item twice.
static void BM_ListRemoveDuplicates(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    YaxListVal<int> list;
    list.Reserve(2 * n);
    for (int i = 0; i < 2 * n; ++i) list.Append(i % n);
    list.RemoveDuplicates();
    if (list.Size() != n) state.SkipWithError("wrong number of distinct items");
    benchmark::DoNotOptimize(list);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ListRemoveDuplicates)->Arg(1000)->Arg(100000)->Complexity(benchmark::oN);
