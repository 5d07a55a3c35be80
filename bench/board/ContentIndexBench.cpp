// Indexing the shipped content folder, which every levelrun process and the game's start-up pay once.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "board/model/ContentAssets.h"

namespace kestova {
namespace {

void BM_IndexShippedContent(benchmark::State& state) {
    const auto dir = ContentAssets::DefaultContentDir();
    std::size_t names = 0;
    for (auto _ : state) {
        ContentAssets assets(dir);
        names = assets.NamesUnder("").size();
        benchmark::DoNotOptimize(names);
    }
    if (names == 0) state.SkipWithError("no shipped content found");
    state.counters["assets"] = double(names);
}
BENCHMARK(BM_IndexShippedContent)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestova
