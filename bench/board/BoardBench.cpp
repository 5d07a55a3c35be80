// Board speed: match detection on a full board, one swap resolved to a settled board, an idle settled
// frame, one level played.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/engine/BoardHint.h"
#include "board/engine/MatchFinder.h"
#include "board/engine/host/BoardTemplates.h"
#include "board/model/ContentAssets.h"
#include "tests/board/engine/PartsFixture.h"
#include "tools/levelrun/LevelRunner.h"

namespace kestova::test {
namespace {

// A whole page, 9 rows of 13 colour pieces, with no open match.
std::vector<std::string> FullBoard() {
    static const char* rows[] = {"A B C D A B C D A B C D A", "C D A B C D A B C D A B C",
                                 "B C D A B C D A B C D A B"};
    std::vector<std::string> out;
    for (int r = 0; r < 9; ++r) out.emplace_back(rows[r % 3]);
    return out;
}

void BM_MatchDetectionFullBoard(benchmark::State& state) {
    PartsFixture f;
    f.Open(PartsFixture::Level(FullBoard()));
    const GridTable& grids = *f.board->GetVisableGrids();
    std::vector<BaseGrid*> cells = f.board->GetVisableGrids2();
    for (auto _ : state) {
        for (BaseGrid* cell : cells) {
            benchmark::DoNotOptimize(
                MatchFinder(*f.board).CheckDetection(cell->Point.row, cell->Point.col, grids, true));
        }
    }
    state.counters["cells"] = double(cells.size());
    state.counters["boards/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchDetectionFullBoard);

// The best move of a shipped board swapped and resolved to a settled board, move after move.
void BM_SwapToSettled(benchmark::State& state) {
    auto f = std::make_unique<PartsFixture>(3);
    f->OpenShipped(1);
    int64_t moves = 0, frames = 0;
    for (auto _ : state) {
        std::optional<HintResult> move = BoardHint::FindBestHintResult(*f->board);
        if (!move || !move->ToGrid.get()) {
            state.PauseTiming();
            f = std::make_unique<PartsFixture>(unsigned(3 + moves));
            f->OpenShipped(1);
            state.ResumeTiming();
            continue;
        }
        f->board->SwapMatched(move->MainGrid.get(), move->ToGrid.get());
        const int64_t before = f->world().time().frameCount;
        f->Settle(20);
        frames += f->world().time().frameCount - before;
        ++moves;
    }
    state.counters["moves/s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
    state.counters["game_s/cpu_s"] = benchmark::Counter(double(frames) / 60, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SwapToSettled)->Unit(benchmark::kMicrosecond);

// One frame of a shipped level left alone once it has settled: what the board costs while the player thinks.
void BM_IdleSettledFrame(benchmark::State& state) {
    PartsFixture f(3);
    if (!f.OpenShipped(int(state.range(0)))) {
        state.SkipWithError("level cannot be read");
        return;
    }
    for (auto _ : state) f.headless.Step();
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IdleSettledFrame)->Arg(1)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_WholeLevelGreedy(benchmark::State& state) {
    int64_t moves = 0, frames = 0;
    uint64_t seed = 1;
    // Content and the level file are read once, as levelrun does for its runs.
    BoardTemplates content(ContentAssets::DefaultContentDir());
    content.SkipSpritePixels(true);
    LevelCache level;
    for (auto _ : state) {
        RunOptions options;
        options.level = int(state.range(0));
        options.seed = seed++;
        RunReport report = RunLevel(options, content, level);
        moves += report.movesUsed;
        frames += report.frames;
    }
    state.counters["moves/s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
    state.counters["game_s/cpu_s"] = benchmark::Counter(double(frames) / 60, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeLevelGreedy)->Arg(1)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestova::test
