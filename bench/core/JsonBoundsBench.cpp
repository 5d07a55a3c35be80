// Reading outside JSON at its bounds: refusing a whole saved game's length of unterminated
// brackets, and parsing the largest saved game that is accepted.
#include <sys/resource.h>

#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"

namespace {

using engine::JsonKind;

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The length the saved game may have, all of it "[".
void BM_RefuseUnterminatedBrackets(benchmark::State& state) {
    const std::string text(engine::LimitOf(JsonKind::SavedGame).maxBytes, '[');
    for (auto _ : state) {
        engine::JsonCheck check;
        auto value = engine::ParseBounded(JsonKind::SavedGame, text, &check);
        benchmark::DoNotOptimize(value);
        if (check.refusal != engine::JsonRefusal::TooDeep) state.SkipWithError("not refused as too deep");
    }
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_RefuseUnterminatedBrackets)->Unit(benchmark::kMicrosecond);

// A chat cache filling the saved game's whole length: many small objects, the costliest shape.
std::string LargestSavedGame() {
    const std::size_t max = engine::LimitOf(JsonKind::SavedGame).maxBytes;
    const std::string entry = R"({"id":"m-000000","text":"hello","ticks":638000000000000000},)";
    std::string text = R"({"player":{"lastPlayLevel":40},"chat":[)";
    while (text.size() + entry.size() + 2 <= max) text += entry;
    text.back() = ']';
    text += '}';
    return text;
}

void BM_ParseLargestSavedGame(benchmark::State& state) {
    const std::string text = LargestSavedGame();
    for (auto _ : state) {
        engine::JsonCheck check;
        auto value = engine::ParseBounded(JsonKind::SavedGame, text, &check);
        benchmark::DoNotOptimize(value);
        if (!check.ok()) state.SkipWithError(check.reason.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_ParseLargestSavedGame)->Unit(benchmark::kMillisecond);

}  // namespace
