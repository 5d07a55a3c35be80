#include <gtest/gtest.h>

#include <vector>

#include "engine/render/TriangleRuns.h"

namespace kestova::testing {
namespace {

using engine::PixelRect;
using engine::PixelRun;

// Two triangles that meet along a diagonal share no pixel, and together take every pixel of their square
// once: the top-left rule gives each pixel on the shared edge to one of them.
TEST(TriangleRuns, TrianglesMeetingAlongAnEdgeTakeEachPixelOnce) {
    const engine::Rgba8 white{255, 255, 255, 255};
    auto at = [&](float x, float y) { return engine::DrawVertex{x, y, 0, 0, white}; };
    struct Case {
        const char* name;
        engine::DrawVertex a, b, c, d;  // the square's corners; split along a to c
    };
    const Case cases[] = {
        {"clockwise", at(2, 1), at(9, 1), at(9, 8), at(2, 8)},
        {"anticlockwise", at(2, 1), at(2, 8), at(9, 8), at(9, 1)},
        {"the other diagonal", at(9, 1), at(9, 8), at(2, 8), at(2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRun> runs;
        const engine::DrawVertex first[] = {c.a, c.b, c.c}, second[] = {c.a, c.c, c.d};
        ASSERT_TRUE(engine::AppendTriangleRuns(first, {0, 0, 20, 20}, runs));
        ASSERT_TRUE(engine::AppendTriangleRuns(second, {0, 0, 20, 20}, runs));
        ASSERT_TRUE(engine::SortApartRuns(runs)) << "a pixel taken twice";
        EXPECT_EQ(engine::RunsAsRects(runs), (std::vector<PixelRect>{{2, 1, 7, 7}}));
    }
}

TEST(TriangleRuns, RowsAreJoinedOnlyWhereTheirRunsMatch) {
    struct Case {
        const char* name;
        std::vector<PixelRun> runs;
        bool apart;
        std::vector<PixelRect> rects;
    };
    const Case cases[] = {
        {"touching runs join", {{0, 5, 8}, {0, 2, 5}, {1, 2, 8}}, true, {{2, 0, 6, 2}}},
        {"a hole splits the rows",
         {{0, 0, 9}, {1, 0, 3}, {1, 6, 9}, {2, 0, 3}, {2, 6, 9}, {3, 0, 9}},
         true,
         {{0, 0, 9, 1}, {0, 1, 3, 2}, {6, 1, 3, 2}, {0, 3, 9, 1}}},
        {"a row left out starts again", {{0, 1, 4}, {2, 1, 4}}, true, {{1, 0, 3, 1}, {1, 2, 3, 1}}},
        {"overlapping runs", {{3, 0, 5}, {3, 4, 7}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRun> runs = c.runs;
        ASSERT_EQ(engine::SortApartRuns(runs), c.apart);
        if (c.apart) {
            EXPECT_EQ(engine::RunsAsRects(runs), c.rects);
        }
    }
}

// Corners so far out that SDL's own sums would overflow are refused rather than filled differently.
TEST(TriangleRuns, CornersFarOutAreRefused) {
    const engine::Rgba8 white{255, 255, 255, 255};
    const engine::DrawVertex far[] = {{0, 0, 0, 0, white}, {40000, 0, 0, 0, white}, {0, 9, 0, 0, white}};
    std::vector<PixelRun> runs;
    EXPECT_FALSE(engine::AppendTriangleRuns(far, {0, 0, 20, 20}, runs));
    EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace kestova::testing
