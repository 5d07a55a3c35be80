// Board speed: match detection on a full board, the full-board match check and the hint search of a
// settled 8 x 8 board of 7 colours against a plain array of kinds, one swap resolved to a settled board,
// an idle settled frame, one level played.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// Kind (r * 3 + c) % 7: neighbours across differ by 1 and down by 3, so nothing lines up.
constexpr int kSide = 8, kColours = 7;
int SettledKind(int r, int c) {
    return (r * 3 + c) % kColours;
}

// The settled 8 x 8 board; the six fixture letters and a seventh colour put in by hand.
std::string SettledLevel() {
    std::vector<std::string> rows;
    for (int r = 0; r < kSide; ++r) {
        std::string row;
        for (int c = 0; c < kSide; ++c) {
            row += c ? " " : "";
            row += char('A' + SettledKind(r, c));  // 'G' leaves the cell without a piece
        }
        rows.push_back(row);
    }
    nlohmann::json level = nlohmann::json::parse(PartsFixture::Level(rows));
    for (auto& cell : level["grids"]) {
        if (cell.value("prefabName", "") == "NormalGrid" && !cell.contains("elementConfig"))
            cell["elementConfig"] = {{"prefabName", "Droplets"}, {"extras", nlohmann::json::array()}};
    }
    return level.dump();
}

// What the settled test asks of every cell once nothing moves.
void BM_SettledMatchCheck(benchmark::State& state) {
    PartsFixture f;
    f.Open(SettledLevel());
    const GridTable& grids = *f.board->GetVisableGrids();
    MatchFinder finder(*f.board);
    std::vector<size_t> keys;
    bool any = false;
    for (auto _ : state) {
        any |= finder.AnyMatch(grids, keys);
        benchmark::DoNotOptimize(any);
    }
    if (any) state.SkipWithError("the settled board holds a match");
}
BENCHMARK(BM_SettledMatchCheck);

// The match shape computed on every piece of the same board in one pass: the kind keys read once, then
// the shapes of the slots that hold a piece (64 of the window's 117).
void BM_SettledMatchShapeEveryCell(benchmark::State& state) {
    PartsFixture f;
    f.Open(SettledLevel());
    const GridTable& grids = *f.board->GetVisableGrids();
    MatchFinder finder(*f.board);
    std::vector<size_t> keys;
    for (auto _ : state) {
        MatchFinder::ReadKindKeys(grids, keys);
        for (int r = 0; r < grids.rows(); ++r) {
            for (int c = 0; c < grids.cols(); ++c) {
                if (MatchFinder::KindKeyAt(keys, grids.cols(), r, c))
                    benchmark::DoNotOptimize(finder.CheckDetection(r, c, grids, false, keys));
            }
        }
    }
}
BENCHMARK(BM_SettledMatchShapeEveryCell);

// The same shapes asked one cell at a time, each reading its neighbours through the cells: what a single
// swap's check costs per cell.
void BM_SettledMatchShapeEveryCellAlone(benchmark::State& state) {
    PartsFixture f;
    f.Open(SettledLevel());
    const GridTable& grids = *f.board->GetVisableGrids();
    MatchFinder finder(*f.board);
    for (auto _ : state) {
        for (int r = 0; r < grids.rows(); ++r) {
            for (int c = 0; c < grids.cols(); ++c)
                benchmark::DoNotOptimize(finder.CheckDetection(r, c, grids, false));
        }
    }
}
BENCHMARK(BM_SettledMatchShapeEveryCellAlone);

// Every possible move of the same board, searched anew each time as after a change.
void BM_SettledHintSearch(benchmark::State& state) {
    PartsFixture f;
    f.Open(SettledLevel());
    size_t moves = 0;
    for (auto _ : state) {
        f.world().NoteChange();
        moves = BoardHint::FindHints(*f.board).size();
        benchmark::DoNotOptimize(moves);
    }
    state.counters["moves"] = double(moves);
}
BENCHMARK(BM_SettledHintSearch)->Unit(benchmark::kMicrosecond);

// The same check on a plain array of kinds: the floor the two above are measured against.
void BM_SettledMatchCheckPlainArray(benchmark::State& state) {
    std::array<std::array<int, kSide>, kSide> kinds{};
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) kinds[r][c] = SettledKind(r, c);
    }
    auto same = [&](int r, int c, int kind) {
        return r >= 0 && r < kSide && c >= 0 && c < kSide && kinds[r][c] == kind;
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(kinds);
        bool any = false;
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                const int k = kinds[r][c];
                const int across = (same(r, c - 1, k) ? 1 + same(r, c - 2, k) : 0) +
                                   (same(r, c + 1, k) ? 1 + same(r, c + 2, k) : 0);
                const int down = (same(r - 1, c, k) ? 1 + same(r - 2, c, k) : 0) +
                                 (same(r + 1, c, k) ? 1 + same(r + 2, c, k) : 0);
                any |= across >= 2 || down >= 2;
            }
        }
        benchmark::DoNotOptimize(any);
    }
}
BENCHMARK(BM_SettledMatchCheckPlainArray);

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
