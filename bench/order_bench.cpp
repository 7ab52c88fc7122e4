// Ordering a list by its titles at 10k, 100k and 1M records (the order of
// the alphabet with numbers by their value, stable, and the records put in
// their new order), beside std::stable_sort of the same titles by plain
// byte comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>

#include "bench/list_gen.h"
#include "core/natural_order.h"

namespace tavrix::bench {
namespace {

// The sample list with its records shuffled, so that the order has work to do.
const RecordStore& Shuffled(size_t n) {
  static std::map<size_t, RecordStore> cache;
  auto it = cache.find(n);
  if (it == cache.end()) {
    const DocumentList list = MakeList(n);
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    it = cache.emplace(n, ReorderedRecords(list.Records(), order)).first;
  }
  return it->second;
}

size_t TitleBytes(const RecordStore& s) {
  size_t bytes = 0;
  for (size_t r = 0; r < s.Count(); ++r) bytes += s.Field(r, 0).size();
  return bytes;
}

// What the command does: the order, then the records in it.
void BM_OrderByTitle(benchmark::State& state) {
  const RecordStore& s = Shuffled(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    const std::vector<uint32_t> order = NaturalOrder(s, 0, false);
    RecordStore sorted = ReorderedRecords(s, order);
    benchmark::DoNotOptimize(sorted.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TitleBytes(s)));
}

// The baseline: the same titles stably sorted by their bytes.
void BM_BaselineStableSort(benchmark::State& state) {
  const RecordStore& s = Shuffled(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<uint32_t> order(s.Count());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&s](uint32_t a, uint32_t b) { return s.Field(a, 0) < s.Field(b, 0); });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TitleBytes(s)));
}

BENCHMARK(BM_OrderByTitle)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineStableSort)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavrix::bench
