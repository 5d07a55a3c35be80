// Reading outside JSON at its bounds: refusing a whole saved game's length of unterminated
// brackets, parsing the largest saved game that is accepted, and reading a template as the game
// writes them, beside the JSON library reading the same text.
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

// A piece template as the content tools write it: indented one space a level, a few objects with
// components, fields and an interface rect.
std::string PieceTemplate() {
    nlohmann::json root = {
        {"name", "Bomb"}, {"active", true}, {"layer", 0}, {"children", nlohmann::json::array()}};
    root["components"] = {
        {{"type", "SpriteRenderer"},
         {"fields", {{"sortingOrder", 4}, {"color", {1, 1, 1, 1}}, {"sprite", "Elements/bomb"}}}}};
    for (int i = 0; i < 6; ++i) {
        nlohmann::json child = {{"name", "glow_" + std::to_string(i)},
                                {"active", i % 2 == 0},
                                {"layer", 5},
                                {"transform", {{"position", {0.125 * i, -0.5, 0}}, {"scale", {1, 1, 1}}}},
                                {"children", nlohmann::json::array()}};
        child["components"] = {{{"type", "ParticleSystem"},
                                {"fields", {{"duration", 1.5}, {"looping", false}, {"startSize", {0.2, 0.4}},
                                            {"startColor", {1, 0.85, 0.3, 1}}, {"maxParticles", 32}}}}};
        child["rect"] = {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"pivot", {0.5, 0.5}},
                         {"anchoredPosition", {0, 0}}, {"sizeDelta", {160, 160}}};
        root["children"].push_back(child);
    }
    return root.dump(1);
}

void BM_ReadTemplateText(benchmark::State& state) {
    const std::string text = PieceTemplate();
    for (auto _ : state) {
        engine::JsonCheck check;
        auto value = engine::ParseBounded(JsonKind::Template, text, &check);
        benchmark::DoNotOptimize(value);
        if (!check.ok()) state.SkipWithError(check.reason.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTemplateText)->Unit(benchmark::kMicrosecond);

// The same text through the library's own parser, for scale.
void BM_ReadTemplateTextWithTheLibrary(benchmark::State& state) {
    const std::string text = PieceTemplate();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTemplateTextWithTheLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace
