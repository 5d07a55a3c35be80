// Building the board from a level file: cells, placeholders, multi-cell objects, hit boxes, outlines,
// portals.
#include <gtest/gtest.h>

#include <map>

#include "board/model/Frame.h"
#include "board/model/Grids.h"
#include "board/model/SimpleExtras.h"
#include "board/model/TextAssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "tests/board/engine/BoardFixture.h"

namespace kestova::test {
namespace {

class MapAssets : public TextAssetSource {
public:
    std::map<std::string, std::string, std::less<>> files;
    std::optional<std::string> FindText(std::string_view name) const override {
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

TEST(BoardBuild, CellsFromTheLevelFile) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A T _", ". B V"});
    EXPECT_EQ(board.grids.rows(), 9);
    EXPECT_EQ(board.grids.cols(), 13);
    EXPECT_EQ(board.grids_List.size(), 5u);
    EXPECT_EQ(f.Cell(1, 0), nullptr);
    BaseGrid& cell = *f.Cell(1, 1);
    EXPECT_EQ(cell.gameObject().name(), "(1,1)");
    EXPECT_EQ(cell.transform().parent(), &board.transform());
    EXPECT_EQ(cell.transform().localPosition(), engine::Vec3(1.1f, -1.1f, 0));
    EXPECT_EQ(cell.SortingOrder(), 115);
    EXPECT_EQ(cell.Element->SortingOrder(), 115);
    EXPECT_EQ(f.NameAt(1, 1), "Book");
    EXPECT_TRUE(f.Cell(0, 1)->IsThrough());
    EXPECT_TRUE(f.Cell(1, 2)->IsEmpty());

    // The large hit boxes are off until a booster picker asks for them.
    ASSERT_EQ(board.grid_box_colliders.size(), 5u);
    for (const auto& box : board.grid_box_colliders) EXPECT_FALSE(box->enabled());
    board.UpdateGridBigBox(true);
    for (const auto& box : board.grid_box_colliders) EXPECT_TRUE(box->enabled());

    // One outline object of each kind for every board position, with or without a cell.
    ASSERT_EQ(board.normalEdges.size(), 9u);
    EXPECT_TRUE(board.normalEdges[8][12]);
    EXPECT_EQ(board.cheeseEdges[8][12]->gameObject().name(), "Cheese Edge (8,12)");
    EXPECT_EQ(board.grasslandEdges[0][0]->transform().parent()->gameObject().name(), "Edges");
}

TEST(BoardBuild, MultiCellObjectsAndPlaceholders) {
    BoardFixture f;
    engine::ScopedLogCapture log;
    BoardSprite& board = f.Open({". A _", ". _ _", "_ _ _"}, 1, 1,
                                R"({"additionals": [
                                     {"fileName": "Frame", "row": 0, "col": 0, "width": 2, "height": 2},
                                     {"fileName": "ColaMachine_5", "row": 1, "col": 1, "width": 2, "height": 2},
                                     {"fileName": "ColaMachine_x", "row": 4, "col": 4, "width": 2, "height": 2},
                                     {"fileName": "Mystery", "row": 6, "col": 6, "width": 1, "height": 1}]})");
    // The frame's missing cells become placeholders that carry it.
    Frame* frame = f.Cell(0, 1)->GetExtra<Frame>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Rect.x, 0);
    EXPECT_EQ(frame->Rect.width, 2);
    for (Point p : {Point(0, 0), Point(1, 0)}) {
        ASSERT_NE(f.Cell(p.row, p.col), nullptr);
        EXPECT_NE(dynamic_cast<VirtualGrid*>(f.Cell(p.row, p.col)), nullptr);
        EXPECT_EQ(f.Cell(p.row, p.col)->GetExtra<Frame>(), frame);
    }
    // The cola machine takes its life from its name and covers four cells, replacing what was there.
    BaseElement* cola = f.Cell(1, 1)->Element.get();
    ASSERT_NE(cola, nullptr);
    EXPECT_EQ(cola->Life(), 5);
    for (Point p : {Point(1, 2), Point(2, 1), Point(2, 2)})
        EXPECT_EQ(f.Cell(p.row, p.col)->Element.get(), cola);
    // A life that is no number keeps the template's; the placeholders there are ordinary cells.
    ASSERT_NE(f.Cell(4, 4), nullptr);
    EXPECT_EQ(f.Cell(4, 4)->Element->Life(), 9);
    EXPECT_NE(dynamic_cast<NormalGrid*>(f.Cell(5, 5)), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "ColaMachine_x"));
    // Any other record still makes its anchor cell.
    EXPECT_NE(dynamic_cast<VirtualGrid*>(f.Cell(6, 6)), nullptr);
    EXPECT_EQ(board.grids_List.size(), 3u + 6u + 4u + 1u);
}

TEST(BoardBuild, BrokenPartsAreLoggedAndLeftOut) {
    BoardFixture f;
    engine::ScopedLogCapture log;
    std::string text = BoardFixture::LevelText({"A B _+PortalIn@9"});
    const std::string normal = "\"NormalGrid\"";
    text.replace(text.find(normal), normal.size(), "\"NoSuchGrid\"");
    BoardSprite& board = f.OpenOnly(text);
    f.headless.RunSeconds(1.2);
    EXPECT_EQ(f.Cell(0, 0), nullptr);
    EXPECT_NE(f.Cell(0, 1), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "NoSuchGrid"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "has no exit"));
    EXPECT_TRUE(f.ready);
    (void)board;
}

TEST(BoardBuild, GridPositionNeedsNoCells) {
    BoardFixture f;
    BoardSprite& empty = f.Open({});
    // A board without cells still knows where any point lies: centred page (0, 0) puts (0,0) at the origin.
    EXPECT_EQ(empty.GetGridPosition({0, 0}), empty.transform().position());
    EXPECT_NEAR(empty.GetGridPosition({2, 3}).x - empty.GetGridPosition({0, 0}).x, 3.3f, 1e-4);

    BoardFixture g;
    BoardSprite& board = g.Open({"A B", "C D"});
    EXPECT_NEAR(board.GetGridPosition({1, 1}).y, g.Cell(1, 1)->transform().position().y, 1e-4);
    EXPECT_NEAR(board.GetGridPosition({5, 7}).x, board.transform().position().x + 7 * 1.1f, 1e-4);
}

TEST(BoardBuild, LevelsByNumberThroughTheLevelScreen) {
    BoardFixture f;
    MapAssets assets;
    assets.files["Normals/3.json"] = BoardFixture::LevelText({"A B C"});
    assets.files["Normals/4.json"] = "{ not json";
    engine::ScopedLogCapture log;
    EXPECT_EQ(f.scene->OpenLevel(assets, 4), nullptr);
    EXPECT_EQ(f.scene->OpenLevel(assets, 5), nullptr);
    EXPECT_GE(log.Count(engine::LogType::Error), 2);
    BoardSprite* board = f.scene->OpenLevel(assets, 3);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->grids_List.size(), 3u);
    EXPECT_EQ(board->transform().parent()->gameObject().name(), "BoardSprites");
    EXPECT_EQ(board->gameObject().name(), "Board");
}

}  // namespace
}  // namespace kestova::test
