/*
 * Checks the outlines that lay tiles around and over cells: the plain border, grass, cheese and
 * the highlight masks. An outline works from a window of three by three cells around its position
 * and lays its tiles as child objects, which the tests read back by name, place, drawing order and
 * masking. Cells are put on a fake board first, then a window is taken and handed to the outline.
 * After cells change, a test stores a fresh window in grids and calls UpdateGrid. The redraw tests
 * compare an outline that lived through many changes with a new one over the same cells.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>
#include <type_traits>
#include <vector>

#include "board/model/BaseEdge.h"
#include "tests/board/model/FakeBoard.h"

namespace kestova {
namespace {

using test::BoardFixture;

class Outlines : public ::testing::Test {
protected:
    BoardFixture f;

    // Entry [r][c] is the cell at (row - 1 + r, col - 1 + c), so [1][1] is the position itself
    // and, for (5, 5), [0][2] is (4, 6). Positions without a cell keep the default entry. The
    // window is a snapshot: a cell that replaces another on the board later shows only in a new
    // window.
    BaseEdge::Window WindowAt(int row, int col) {
        BaseEdge::Window window;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                auto it = f.board->cells.find({row - 1 + r, col - 1 + c});
                if (it != f.board->cells.end()) window[std::size_t(r)][std::size_t(c)] = it->second;
            }
        }
        return window;
    }
    // Calls OnStart by hand, so the tiles are there on return without running a frame. Each call
    // makes a separate object, so one test can hold several outlines, even at the same position.
    template <class T>
    T& Outline(int row, int col) {
        auto& go = f.world().CreateObject("Edge (" + std::to_string(row) + "," + std::to_string(col) + ")");
        T& edge = go.AddComponent<T>();
        edge.OnStart(WindowAt(row, col));
        return edge;
    }
    // Names of the live tiles under an outline, with the drawing order of their renderers.
    static std::map<std::string, int> Tiles(const BaseEdge& edge) {
        std::map<std::string, int> out;
        for (int i = 0; i < edge.transform().childCount(); ++i) {
            auto& tile = edge.transform().GetChild(i)->gameObject();
            // A removed tile can still be listed as a child, and it must not count as shown.
            if (!tile.IsAlive()) continue;
            auto* renderer = tile.GetComponentInChildren<engine::SpriteRenderer>(true);
            // -1 stands for a tile without a renderer and matches none of the orders the tests
            // expect.
            out[tile.name()] = renderer ? renderer->sortingOrder : -1;
        }
        return out;
    }
    static std::set<std::string> Names(const BaseEdge& edge) {
        std::set<std::string> names;
        for (auto& [name, order] : Tiles(edge)) names.insert(name);
        return names;
    }
};

// A lone cell has nothing around it, so all nine places of the window get a tile.
TEST_F(Outlines, SingleCellGetsCentreSidesAndOuterCorners) {
    f.AddPiece(5, 5, "");
    auto& edge = Outline<NormalEdge>(5, 5);
    EXPECT_EQ(Names(edge), (std::set<std::string>{
                               "Edges/center.prefab", "Edges/left.prefab", "Edges/right.prefab",
                               "Edges/up.prefab", "Edges/down.prefab", "Edges/corner_out_down_left.prefab",
                               "Edges/corner_out_down_right.prefab", "Edges/corner_out_up_left.prefab",
                               "Edges/corner_out_up_right.prefab"}));
    for (auto& [name, order] : Tiles(edge)) EXPECT_EQ(order, 110) << name;
    // Each of these empty positions sees the cell on one side only, and a single side makes no
    // corner.
    for (Point p : {Point(4, 5), Point(6, 5), Point(5, 4), Point(5, 6)}) {
        EXPECT_TRUE(Names(Outline<NormalEdge>(p.row, p.col)).empty());
    }
}

TEST_F(Outlines, EmptyPositionsDrawInnerCornersAndHoles) {
    // A ring around (5, 5): the empty centre sees cells on all four sides.
    for (Point p : {Point(4, 5), Point(6, 5), Point(5, 4), Point(5, 6)}) f.AddPiece(p.row, p.col, "");
    EXPECT_EQ(Names(Outline<NormalEdge>(5, 5)), std::set<std::string>{"Edges/o.prefab"});
    // Empty (4, 4) has cells below and to the right: an inner corner.
    EXPECT_EQ(Names(Outline<NormalEdge>(4, 4)), std::set<std::string>{"Edges/corner_in_down_right.prefab"});

    // A hole pieces fall through, surrounded by cells.
    for (Point p : {Point(1, 2), Point(3, 2), Point(2, 1), Point(2, 3)}) f.AddPiece(p.row, p.col, "");
    f.AddCell<ThroughGrid>(2, 2);
    // The hole is a cell on the board, yet it gets the same "o" tile as a position without one.
    // Its own center_2 tile lies one order higher, so it draws over that.
    auto tiles = Tiles(Outline<NormalEdge>(2, 2));
    EXPECT_EQ(tiles, (std::map<std::string, int>{{"Edges/o.prefab", 110}, {"Edges/center_2.prefab", 111}}));
    // The cells around the hole draw no edge towards it: their diagonal neighbours count.
    auto above = Names(Outline<NormalEdge>(1, 2));
    EXPECT_FALSE(above.count("Edges/down.prefab"));
    EXPECT_FALSE(above.count("Edges/corner_out_down_left.prefab"));
    // Nothing stands at (0, 2), so the upper side is still drawn.
    EXPECT_TRUE(above.count("Edges/up.prefab"));
}

// The numbers in the tile names are places in the window. Seen from (0, 0), the places (1,2),
// (2,1) and (2,2) hold grass and get plain fill. The upper and left places lie outside the block
// and get line tiles, which run on horizontally at (0,2) and vertically at (2,0) to meet the
// neighbours' lines.
TEST_F(Outlines, GrassBlockPicksItsFillTiles) {
    for (Point p : {Point(0, 0), Point(0, 1), Point(1, 0), Point(1, 1)})
        f.AddPiece(p.row, p.col, "", {}, {"Grassland"});
    auto& edge = Outline<GrasslandEdge>(0, 0);
    EXPECT_EQ(
        Names(edge),
        (std::set<std::string>{
            "Grasslands/(0,0)_in.prefab", "Grasslands/(0,1)_line.prefab", "Grasslands/(0,2)_line_h.prefab",
            "Grasslands/(1,0)_line.prefab", "Grasslands/(1,1).prefab", "Grasslands/(1,2).prefab",
            "Grasslands/(2,0)_line_v.prefab", "Grasslands/(2,1).prefab", "Grasslands/(2,2).prefab"}));
    for (auto& [name, order] : Tiles(edge)) EXPECT_EQ(order, 111) << name;
    // These positions lie outside the block and touch it at a corner or along one side, which is
    // not enough for an outer corner.
    for (Point p : {Point(-1, -1), Point(-1, 2), Point(2, -1), Point(2, 2), Point(0, 2), Point(2, 0)}) {
        EXPECT_TRUE(Names(Outline<GrasslandEdge>(p.row, p.col)).empty()) << p.row << "," << p.col;
    }
}

// Position (5, 5) does have a cell, but one without grass, and that is what counts as empty here.
// Grass to the left and below gives the one corner tile between those two sides.
TEST_F(Outlines, EmptyPositionBesideGrassMakesAnOuterCorner) {
    f.AddPiece(5, 4, "", {}, {"Grassland"});
    f.AddPiece(6, 5, "", {}, {"Grassland"});
    f.AddPiece(5, 5, "");
    auto& edge = Outline<GrasslandEdge>(5, 5);
    ASSERT_EQ(Names(edge), std::set<std::string>{"Grasslands/out_1.prefab"});
    auto* tile = edge.transform().GetChild(0);
    // Both offsets are negative because the corner sits to the left and below, and y grows upwards
    // while rows grow downwards.
    EXPECT_FLOAT_EQ(tile->localPosition().x, -0.39f);
    EXPECT_FLOAT_EQ(tile->localPosition().y, -0.39f);
    EXPECT_EQ(Tiles(edge)["Grasslands/out_1.prefab"], 112);
}

TEST_F(Outlines, RedrawKeepsItsTilesUntilTheCellsAroundCountDifferently) {
    f.AddPiece(5, 4, "", {}, {"Grassland"});
    f.AddPiece(6, 5, "", {}, {"Grassland"});
    f.AddPiece(5, 5, "");
    auto& edge = Outline<GrasslandEdge>(5, 5);
    ASSERT_EQ(edge.childs.size(), 1u);
    // The address is kept to tell a tile that stayed from a new one with the same name.
    engine::GameObject* corner = edge.childs[0].get();
    edge.UpdateGrid();
    ASSERT_EQ(edge.childs.size(), 1u);
    EXPECT_EQ(edge.childs[0].get(), corner) << "the same cells lay the same tile, so it stays";

    f.AddPiece(4, 5, "", {}, {"Grassland"});
    // The grass at (4, 5) reaches the outline through a new window. Now left, below and above
    // count, so there are two corners: out_1 between left and below as before, and out_4 between
    // left and above.
    edge.grids = WindowAt(5, 5);
    edge.UpdateGrid();
    EXPECT_EQ(Names(edge), (std::set<std::string>{"Grasslands/out_1.prefab", "Grasslands/out_4.prefab"}));
    EXPECT_EQ(edge.childs.size(), 2u);
}

// A rebuild moves some tiles into place and makes others: all of them draw at their side's order and
// with the masking the outline was given.
TEST_F(Outlines, RebuiltTilesTakeTheirSidesOrderAndTheMasking) {
    f.AddPiece(0, 0, "", {}, {"Grassland"});
    auto& edge = Outline<GrasslandEdge>(0, 0);
    // Set once and not repeated after the changes below, so tiles made by a later rebuild have to
    // take it from the outline.
    edge.SetMasking(engine::SpriteMaskInteraction::VisibleInsideMask);
    auto expectAll = [&](int order, const char* when) {
        auto renderers = edge.gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true);
        // An empty list would pass the loop without checking anything. A failed ASSERT leaves only
        // this lambda, not the whole test.
        ASSERT_FALSE(renderers.empty()) << when;
        for (auto* renderer : renderers) {
            EXPECT_EQ(renderer->sortingOrder, order) << when << ": " << renderer->gameObject().name();
            EXPECT_EQ(renderer->maskInteraction, engine::SpriteMaskInteraction::VisibleInsideMask)
                << when << ": " << renderer->gameObject().name();
        }
    };
    f.AddPiece(0, 1, "", {}, {"Grassland"});
    edge.grids = WindowAt(0, 0);
    edge.UpdateGrid();
    EXPECT_TRUE(Names(edge).count("Grasslands/(1,1).prefab"));
    EXPECT_TRUE(Names(edge).count("Grasslands/(1,2).prefab")) << "the side towards the neighbour is new";
    expectAll(111, "a neighbour joined");

    // The centre stops counting while two sides do: an outer corner.
    f.AddPiece(1, 0, "", {}, {"Grassland"});
    // Replaces the grass cell at (0, 0) with one without grass. Grass to the right and below
    // remains, so the whole fill gives way to the single corner out_3, at the corner order 112
    // instead of 111.
    f.AddPiece(0, 0, "");
    edge.grids = WindowAt(0, 0);
    edge.UpdateGrid();
    EXPECT_EQ(Names(edge), std::set<std::string>{"Grasslands/out_3.prefab"});
    expectAll(112, "the centre left");
}

TEST_F(Outlines, LayerReachesRenderersOfEveryKindUnderTheOutline) {
    // The board has no cells here, so the outline lays no tiles and the renderers added below are
    // the only ones under it.
    auto& edge = Outline<GrasslandEdge>(0, 0);
    // Derived from the plain renderer, so a search that compares exact types would pass it over.
    struct Glow : engine::SpriteRenderer {};
    struct Marker : engine::Component {};
    // A plain sprite, and one object mixing a plain sprite, a renderer of its own type and something else.
    auto& plain = f.world().CreateObject("plain", &edge.transform());
    auto& plainSprite = plain.AddComponent<engine::SpriteRenderer>();
    auto& mixed = f.world().CreateObject("mixed", &edge.transform());
    auto& mixedSprite = mixed.AddComponent<engine::SpriteRenderer>();
    mixed.AddComponent<Marker>();
    auto& glow = mixed.AddComponent<Glow>();
    // A switched-off object has to be reached as well, or it would come back with an old order and
    // masking.
    mixed.SetActive(false);

    edge.SetMasking(engine::SpriteMaskInteraction::VisibleOutsideMask);
    edge.UpdateLayer(150);
    for (engine::SpriteRenderer* renderer :
         {&plainSprite, &mixedSprite, static_cast<engine::SpriteRenderer*>(&glow)}) {
        EXPECT_EQ(renderer->sortingOrder, 150) << renderer->gameObject().name();
        EXPECT_EQ(renderer->maskInteraction, engine::SpriteMaskInteraction::VisibleOutsideMask)
            << renderer->gameObject().name();
    }
}

TEST_F(Outlines, CheeseRebuildKeepsOnlyTheLastTilesAndItsOrnament) {
    f.AddPiece(0, 0, "Cheese");
    auto& edge = Outline<CheeseEdge>(0, 0);
    const std::string ornament = "Cheese/" + edge.ornament_prefab + ".prefab";
    // The outline picks one of three ornaments and a quarter turn itself, so the test accepts each
    // choice and uses the picked name from here on.
    EXPECT_TRUE(edge.ornament_prefab == "ornament_1" || edge.ornament_prefab == "ornament_2" ||
                edge.ornament_prefab == "ornament_3");
    EXPECT_EQ(std::fmod(edge.ornament_angle, 90.0f), 0.0f);
    // Nine places of the window and the ornament on top.
    EXPECT_EQ(Names(edge).size(), 10u);
    EXPECT_EQ(Tiles(edge)[ornament], 232);
    EXPECT_EQ(Tiles(edge)["Cheese/(1,1).prefab"], 230);
    auto ornamentTile = [&]() -> engine::GameObject* {
        for (auto& tile : edge.childs) {
            if (tile && tile->name() == ornament) return tile.get();
        }
        return nullptr;
    };
    engine::GameObject* first = ornamentTile();
    ASSERT_NE(first, nullptr);
    const float angle = first->transform().localEulerAngles().z;
    f.AddPiece(0, 1, "Cheese");
    edge.grids = WindowAt(0, 0);
    edge.UpdateGrid();
    // The second redraw has an unchanged window and must add nothing, which is why the count of
    // childs is still 10 below.
    edge.UpdateGrid();
    auto names = Names(edge);
    EXPECT_EQ(names.size(), 10u);
    EXPECT_TRUE(names.count("Cheese/(1,2).prefab")) << "the new neighbour shows";
    EXPECT_TRUE(names.count(ornament)) << "the ornament stays the same";
    EXPECT_EQ(edge.childs.size(), 10u);
    EXPECT_EQ(ornamentTile(), first) << "a rebuild keeps the ornament it laid";
    EXPECT_EQ(Tiles(edge)[ornament], 232) << "over the fill, though the fill's order was set after it";
    EXPECT_FLOAT_EQ(first->transform().localEulerAngles().z, angle);

    // The cell stops counting: its fill and its ornament go.
    f.AddPiece(0, 0, "");
    // Cheese is left only at (0, 1), so the centre place no longer counts, and the ornament
    // belongs to the centre.
    edge.grids = WindowAt(0, 0);
    edge.UpdateGrid();
    EXPECT_EQ(ornamentTile(), nullptr);
    EXPECT_FALSE(Names(edge).count(ornament));
}

TEST_F(Outlines, LastCountingCellsLeavingTakeTheTilesAlong) {
    f.AddPiece(1, 0, "Cheese");
    f.AddPiece(2, 1, "Cheese");
    f.AddPiece(1, 1, "");
    auto& edge = Outline<CheeseEdge>(1, 1);
    ASSERT_EQ(Names(edge), std::set<std::string>{"Cheese/out_1.prefab"});
    // Both cells stay on the board but hold no cheese any more, so the window is still filled
    // while nothing in it counts.
    f.AddPiece(1, 0, "");
    f.AddPiece(2, 1, "");
    edge.grids = WindowAt(1, 1);
    edge.UpdateGrid();
    EXPECT_TRUE(Names(edge).empty()) << "no cell around counts now, so the corner goes";
    // The tiles must leave the list too, not merely stop being shown.
    EXPECT_TRUE(edge.childs.empty());
}

// What an outline shows: each live tile's name, place, turn, drawing order and masking.
using Look = std::multiset<std::tuple<std::string, float, float, float, int, engine::SpriteMaskInteraction>>;

// Being a multiset, the result does not depend on the order of the children, which a redraw may
// change, but a tile laid twice still shows as a difference. Places and turns are compared
// exactly, so a tile that was moved must end where a new one would be laid.
Look LookOf(const BaseEdge& edge) {
    Look look;
    for (int i = 0; i < edge.transform().childCount(); ++i) {
        const engine::Transform& tile = *edge.transform().GetChild(i);
        if (!tile.gameObject().IsAlive()) continue;
        auto* renderer = tile.gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
        look.emplace(tile.gameObject().name(), tile.localPosition().x, tile.localPosition().y,
                     tile.localEulerAngles().z, renderer ? renderer->sortingOrder : -1,
                     renderer ? renderer->maskInteraction : engine::SpriteMaskInteraction::None);
    }
    return look;
}

// One outline is redrawn as the nine cells under it change, one or several at a time, through every
// pattern and then random jumps; after each redraw it must look as a new outline over the same cells
// does, which lays every tile afresh.
class RedrawnOutlines : public Outlines {
protected:
    // Runs one outline through 712 patterns of counting cells. The callback sets a single cell of
    // the window to counting or not, and it must replace what the board holds there. For each
    // pattern the old outline is redrawn from a new window, and a fresh one is started from that
    // same window for comparison.
    template <class T>
    void Walk(const std::function<void(int row, int col, bool counts)>& place) {
        std::vector<int> masks;
        // Gray code: 0, 1, 3, 2, 6 and so on. Each of the 512 patterns comes up once, and
        // neighbours in the list differ in one cell.
        for (int i = 0; i < 512; ++i) masks.push_back(i ^ (i >> 1));
        // A fixed sequence, the same on every run: 7 leads to 360, then 109. Such steps change
        // several cells at once.
        for (int i = 0, m = 7; i < 200; ++i) masks.push_back(m = (m * 37 + 101) % 512);
        // All nine cells exist before the outline starts, so it begins with a full window in which
        // nothing counts.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) place(r, c, false);
        }
        T& edge = Outline<T>(1, 1);
        edge.SetMasking(engine::SpriteMaskInteraction::VisibleInsideMask);
        for (int mask : masks) {
            // The highest bit is the upper left cell: mask 256 is (0, 0), mask 16 the centre (1,
            // 1) and mask 1 is (2, 2).
            for (int bit = 0; bit < 9; ++bit) place(bit / 3, bit % 3, (mask >> (8 - bit)) & 1);
            edge.grids = WindowAt(1, 1);
            edge.UpdateGrid();
            auto& probe = f.world().CreateObject("probe");
            T& fresh = probe.template AddComponent<T>();
            // A fresh cheese outline would choose its own ornament and turn. They are copied
            // before OnStart lays the tiles, or the two looks could differ by chance.
            if constexpr (std::is_same_v<T, CheeseEdge>) {
                fresh.ornament_prefab = edge.ornament_prefab;
                fresh.ornament_angle = edge.ornament_angle;
            }
            fresh.SetMasking(engine::SpriteMaskInteraction::VisibleInsideMask);
            fresh.OnStart(edge.grids);
            EXPECT_EQ(LookOf(edge), LookOf(fresh)) << "cells " << mask;
            f.world().Destroy(probe);
            // The outline carries its state from one pattern to the next, so one fault could
            // repeat in all later ones. Stopping keeps the first failing pattern in view.
            if (HasFailure()) return;
        }
    }
};

// Grass is an extra of the cell, not of the piece, so it goes in the last argument with an empty
// list before it. Each call puts a new cell on the board in place of the old one, which is why
// Walk takes a new window every time.
TEST_F(RedrawnOutlines, GrassLooksAsIfLaidAfresh) {
    Walk<GrasslandEdge>([&](int row, int col, bool counts) {
        if (counts) {
            f.AddPiece(row, col, "", {}, {"Grassland"});
        } else {
            f.AddPiece(row, col, "");
        }
    });
}

TEST_F(RedrawnOutlines, CheeseAndItsOrnamentLookAsIfLaidAfresh) {
    Walk<CheeseEdge>([&](int row, int col, bool counts) { f.AddPiece(row, col, counts ? "Cheese" : ""); });
}

// The fake templates turn names that begin with "Masks/" into sprite masks, so the nine places of
// a lone cell give nine of them. The range from 320 to 340 lies above the orders of the other
// outlines tested here, 110 to 232.
TEST_F(Outlines, MaskTilesCutTheHighlightOut) {
    f.AddPiece(3, 3, "");
    auto& edge = Outline<MaskEdge>(3, 3);
    auto masks = edge.gameObject().GetComponentsInChildren<engine::SpriteMask>(true);
    ASSERT_EQ(masks.size(), 9u);
    for (auto* mask : masks) {
        EXPECT_TRUE(mask->isCustomRangeActive);
        EXPECT_EQ(mask->frontSortingOrder, 340);
        EXPECT_EQ(mask->backSortingOrder, 320);
    }
}

}  // namespace
}  // namespace kestova
