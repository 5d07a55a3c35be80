// Making pieces: a shipped piece and an edge tile made from their templates and freed again, as the
// board does for every spawn and every grass spread.
#include <benchmark/benchmark.h>

#include <string>

#include "board/engine/host/BoardTemplates.h"
#include "board/model/ContentAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace kestova::test {
namespace {

const char* const kPieces[] = {"Apple", "Edges/left"};

void BM_MakeAndFreePiece(benchmark::State& state) {
    engine::World world;
    BoardTemplates content(ContentAssets::DefaultContentDir());
    content.SkipSpritePixels(true);
    const std::string name = kPieces[state.range(0)];
    if (!content.Instantiate(name, nullptr)) {
        state.SkipWithError("no such template");
        return;
    }
    for (auto _ : state) {
        engine::GameObject* piece = content.Instantiate(name, nullptr);
        world.Destroy(*piece);
        world.Step(1.0f / 60);
    }
    state.SetLabel(name);
    state.counters["pieces/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MakeAndFreePiece)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestova::test
