// Indexing the shipped content folder, which every levelrun process and the game's start-up pay once,
// and what a levelrun process pays once more for the templates and sprites its first board reads.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "board/engine/host/BoardTemplates.h"
#include "board/model/ContentAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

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

// The shipped edge and piece templates, as a board's first build reads them.
std::vector<std::string> BoardTemplateNames(const ContentAssets& assets) {
    std::vector<std::string> names;
    for (const char* folder : {"edges/", "elements/", "grids/"}) {
        for (std::string& name : assets.NamesUnder(folder))
            if (name.ends_with(".prefab")) names.push_back(std::move(name));
    }
    return names;
}

// Parsing each template's text into its tree: JSON and all, once per template per process.
void BM_ParseShippedTemplates(benchmark::State& state) {
    engine::World world;
    BoardTemplates content(ContentAssets::DefaultContentDir());
    std::vector<std::pair<std::string, std::string>> texts;
    for (const std::string& name : BoardTemplateNames(content.assets()))
        if (auto text = content.assets().FindText(name)) texts.emplace_back(name, std::move(*text));
    if (texts.empty()) {
        state.SkipWithError("no shipped templates found");
        return;
    }
    std::size_t bytes = 0;
    for (const auto& [name, text] : texts) bytes += text.size();
    for (auto _ : state) {
        for (const auto& [name, text] : texts) {
            auto parsed = engine::Template::Parse(text, name);
            benchmark::DoNotOptimize(parsed);
        }
    }
    state.counters["templates"] = double(texts.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_ParseShippedTemplates)->Unit(benchmark::kMicrosecond);

// A levelrun process's content from nothing: the index, then the first copy of every edge and piece
// template with its sprites read headless.
void BM_FirstCopyOfEveryBoardTemplate(benchmark::State& state) {
    const auto dir = ContentAssets::DefaultContentDir();
    std::size_t made = 0;
    for (auto _ : state) {
        engine::World world;
        BoardTemplates content(dir);
        content.SkipSpritePixels(true);
        made = 0;
        for (const std::string& name : BoardTemplateNames(content.assets())) {
            if (engine::GameObject* copy = content.Instantiate(name, nullptr)) {
                world.Destroy(*copy);
                ++made;
            }
        }
        world.Step(1.0f / 60);
    }
    if (made == 0) state.SkipWithError("no shipped templates found");
    state.counters["templates"] = double(made);
}
BENCHMARK(BM_FirstCopyOfEveryBoardTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestova
