// Outline speed: grass spreading over a settled 8 x 8 board cell by cell and leaving it again, each
// change redrawing the outlines around the cell as a conversion in play does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "board/engine/BoardSprite.h"
#include "tests/board/engine/PartsFixture.h"

namespace kestova::test {
namespace {

// Kind (r * 3 + c) % 6: neighbours across differ by 1 and down by 3, so nothing lines up.
std::vector<std::string> SettledRows() {
    std::vector<std::string> rows;
    for (int r = 0; r < 8; ++r) {
        std::string row;
        for (int c = 0; c < 8; ++c) {
            row += c ? " " : "";
            row += char('A' + (r * 3 + c) % 6);
        }
        rows.push_back(row);
    }
    return rows;
}

void BM_GrassSpreadAndLeave(benchmark::State& state) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level(SettledRows()));
    BoardSprite& board = *f.board;
    const std::vector<BaseGrid*> cells = board.GetVisableGrids2();
    for (auto _ : state) {
        for (bool grass : {true, false}) {
            for (BaseGrid* cell : cells) {
                cell->IsGrasslandGrid = grass;
                board.UpdateGrasslands(cell->Point);
            }
            // The tiles that went are freed at the end of the frame, as in play.
            f.headless.Step();
        }
    }
    state.counters["changes/s"] =
        benchmark::Counter(double(2 * cells.size() * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GrassSpreadAndLeave)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestova::test
