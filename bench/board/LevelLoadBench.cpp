// Reading the largest level file the loader accepts: time, and the peak and kept heap of one read.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "board/model/LevelConfig.h"
#include "framework/ConstHelper.h"

namespace {

// Heap bytes in use and their peak, counted by the replaced global allocator below.
std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

void Count(long long bytes) {
    const long long now = inUse += bytes;
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    Count((long long)malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    Count(-(long long)malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace kestova {
namespace {

// An 8 x 8 page board with every cell spelled out in full, then cells past the board's end until the
// file reaches the size limit: the most a level file can make the loader read.
std::string LargestAcceptedFile() {
    const int cells = LevelConfig::kMaxCells;
    std::string text = R"({"Hard": "", "Mode": "Step", "ModeVaule": 30, "HorizontalNumber": 8,
"VerticalNumber": 8, "version": "1", "elements": [{"prefabName": "Apple", "weight": 10},
{"prefabName": "Book", "weight": 10}, {"prefabName": "Cake", "weight": 10}], "targets": [],
"additionals": [], "grids": [
)";
    const std::string cell =
        R"(  {"prefabName": "NormalGrid", "extras": ["Jelly_2"], "isCreator": true, "elementConfig":)"
        R"( {"prefabName": "random", "extras": ["Lock"]}, "elements": [{"prefabName": "Apple", "weight": 10},)"
        R"( {"prefabName": "Book", "weight": 10}], "tags": [{"prefabName": "prefabs", "tag": "Apple,Book"}],)"
        R"( "prefabs": ["Cake"]},)"
        "\n";
    for (int i = 0; i < cells; ++i) text += cell;
    const std::string past = "  {\"prefabName\": \"NormalGrid\"},\n";
    const std::string end = "  {\"prefabName\": \"\"}]}\n";
    while (text.size() + past.size() + end.size() <= LevelConfig::kMaxFileBytes) text += past;
    return text + end;
}

void BM_LoadLargestAcceptedLevel(benchmark::State& state) {
    const std::string text = LargestAcceptedFile();
    long long peakBytes = 0, keptBytes = 0;
    std::size_t cells = 0;
    for (auto _ : state) {
        const long long before = inUse.load();
        peak = before;
        std::optional<LevelConfig> level = LevelConfig::FromJson(text, "largest");
        if (!level) {
            state.SkipWithError("the largest accepted file was refused");
            return;
        }
        peakBytes = peak.load() - before;
        keptBytes = inUse.load() - before;
        cells = level->grids.size();
        benchmark::DoNotOptimize(level);
    }
    state.counters["file_MiB"] = double(text.size()) / (1 << 20);
    state.counters["cells_kept"] = double(cells);
    state.counters["peak_heap_MiB"] = double(peakBytes) / (1 << 20);
    state.counters["kept_heap_MiB"] = double(keptBytes) / (1 << 20);
}
BENCHMARK(BM_LoadLargestAcceptedLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestova
