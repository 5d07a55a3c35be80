#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "board/engine/BoardSprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/board/engine/PartsFixture.h"

namespace kestova::test {
namespace {

using Look = std::multimap<std::string, std::tuple<float, float>>;

// The live tiles under an outline, by name and place.
Look LookOf(const BaseEdge& edge) {
    Look look;
    for (int i = 0; i < edge.transform().childCount(); ++i) {
        const engine::Transform& tile = *edge.transform().GetChild(i);
        if (!tile.gameObject().IsAlive()) continue;
        const engine::Vec3 at = tile.localPosition();
        look.emplace(tile.gameObject().name(), std::make_tuple(at.x, at.y));
    }
    return look;
}

// What a new outline over the same cells lays: a redraw that kept stale tiles or skipped a change differs.
Look FreshLookOf(engine::World& world, const GrasslandEdge& edge) {
    auto& probe = world.CreateObject("probe");
    auto& fresh = probe.AddComponent<GrasslandEdge>();
    fresh.OnStart(edge.grids);
    Look look = LookOf(fresh);
    world.Destroy(probe);
    return look;
}

struct Spreads {
    const char* name;
    std::vector<std::vector<Point>> frames;  // cells that turn to grass, frame by frame
};

void PrintTo(const Spreads& spreads, std::ostream* out) {
    *out << spreads.name;
}

class GrassOutlines : public ::testing::TestWithParam<Spreads> {};

TEST_P(GrassOutlines, EveryOutlineShowsItsCellsAsTheyAreNow) {
    PartsFixture f;
    f.OpenStill(
        PartsFixture::Level({"A B C D E", "B C D E A", "C D+Grassland E A B", "D E A B C", "E A B C D"}));
    BoardSprite& board = *f.board;
    for (const auto& spreads : GetParam().frames) {
        for (Point p : spreads) f.Cell(p.row, p.col)->GrasslandGrid(true);
        f.headless.Step();
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 5; ++col) {
                const GrasslandEdge& edge = *board.grasslandEdges[std::size_t(row)][std::size_t(col)];
                EXPECT_EQ(LookOf(edge), FreshLookOf(f.world(), edge))
                    << GetParam().name << " at " << row << "," << col;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spreads, GrassOutlines,
    ::testing::Values(
        // Neighbours in one clear share outlines, each of which sees several of them change and keeps
        // the tiles that its new look lays again.
        Spreads{"one clear", {{{2, 2}, {2, 3}, {1, 2}, {3, 3}}}},
        // An outline redrawn once must be redrawn again when a later clear changes its cells.
        Spreads{"clear after clear", {{{2, 2}}, {{2, 3}}, {}, {{1, 3}, {3, 1}}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

}  // namespace
}  // namespace kestova::test
