/*
 * Covers the cells of the board: what each kind allows, how overlays and pieces change that, and
 * how a cell is built from its record, hit, layered and given a new piece. Records go in through
 * AddCell or AddPiece, the cell builds its overlays, piece and spawner from them, and the tests
 * then ask the cell or the fake board. The fake board also notes collected goals and grass
 * updates, so side effects can be compared as lists. Some rules belong to the cell, some to the
 * board that combines cell, piece and overlays.
 */
#include <gtest/gtest.h>

#include "tests/board/model/FakeBoard.h"
#include "tests/board/model/LogCapture.h"

namespace kestova {
namespace {

using test::BoardFixture;
using test::TestElement;

// Builds the record a cell is made from. An empty piece name leaves elementConfig unset, which
// gives a cell without a piece; overlays for the piece are then dropped as well.
std::shared_ptr<GridConfig> Record(const std::string& piece, std::vector<std::string> cellExtras = {},
                                   std::vector<std::string> pieceExtras = {}) {
    auto config = std::make_shared<GridConfig>();
    config->prefabName = "NormalGrid";
    config->extras = std::move(cellExtras);
    if (!piece.empty()) config->elementConfig = BaseConfig{piece, std::move(pieceExtras)};
    return config;
}

TEST(Cells, KindsAnswerTheirOwnPredicates) {
    BoardFixture f;
    struct Row {
        const char* kind;
        BaseGrid* cell;
        bool storageable, through, oblique, creator, empty, matchable, grass, drop;
    };
    // All three cells share this record with isCreator set, so the different answers to IsCreator
    // come from the kind of cell alone.
    auto creator = Record("");
    creator->isCreator = true;
    BaseGrid& normal = f.AddCell<NormalGrid>(0, 0, creator);
    BaseGrid& through = f.AddCell<ThroughGrid>(0, 1, creator);
    BaseGrid& placeholder = f.AddCell<VirtualGrid>(0, 2, creator);
    const Row rows[] = {
        {"NormalGrid", &normal, true, false, true, true, true, true, true, true},
        {"ThroughGrid", &through, false, true, false, false, true, false, false, true},
        {"VirtualGrid", &placeholder, false, false, true, false, true, false, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(r.cell->IsStorageable(), r.storageable);
        EXPECT_EQ(r.cell->IsThrough(), r.through);
        EXPECT_EQ(r.cell->IsObliqueDrop(), r.oblique);
        EXPECT_EQ(r.cell->IsCreator(), r.creator);
        EXPECT_EQ(r.cell->IsEmpty(), r.empty);
        EXPECT_EQ(r.cell->IsMatchable(), r.matchable);
        EXPECT_EQ(r.cell->IsGrasslandable(), r.grass);
        EXPECT_EQ(r.cell->IsDropable(), r.drop);
        EXPECT_FALSE(r.cell->IsShuffleable()) << "no element";
        EXPECT_EQ(r.cell->IsDragable(), r.cell == &normal);
        EXPECT_EQ(r.cell->IsCoverAvailable(), r.cell == &normal);
        EXPECT_FALSE(r.cell->IsBomb());
        EXPECT_FALSE(r.cell->IsComposite());
        EXPECT_FALSE(r.cell->HasCollectElement());
    }
    // A placeholder under a machine still counts as empty; a forming special piece does not.
    BaseGrid& apple = f.AddPiece(1, 0, "Apple");
    // The element is stored, but a VirtualGrid goes on reporting itself empty.
    placeholder.UpdateElement(apple.Element.get(), false);
    EXPECT_TRUE(placeholder.IsEmpty());
    // The normal cell still has no element here; the flag alone makes it count as filled.
    normal.IsCompositing = true;
    EXPECT_FALSE(normal.IsEmpty());
}

TEST(Cells, BoardCombinesCellOverlaysElementAndElementOverlays) {
    BoardFixture f;
    // The six flags are the expected answers for one combination of piece, cell overlays and piece
    // overlays. The first three are asked of the cell, the last three of the board.
    struct Case {
        const char* what;
        std::string piece;
        std::vector<std::string> cellExtras, pieceExtras;
        bool shuffle, drag, drop, cover, multilayer, obstacle;
    };
    // The plain piece is the baseline. Ice on the cell stops shuffling, dragging and covering but
    // still lets the piece drop, while a chain on the piece stops dropping too. Glass makes the
    // cell multilayer without making it an obstacle, and portals and walls change none of the
    // answers.
    const Case cases[] = {
        {"plain piece", "Apple", {}, {}, true, true, true, true, false, false},
        {"no piece", "", {}, {}, false, true, true, true, false, false},
        {"ice on the cell", "Apple", {"Jelly_1"}, {}, false, false, true, false, true, true},
        {"chain on the piece", "Apple", {}, {"Lock"}, false, false, false, false, true, true},
        {"glass on an empty cell", "", {"Glass"}, {}, false, true, true, true, true, false},
        {"portal and wall",
         "Apple",
         {"PortalIn", "TrumpWallRight"},
         {},
         true,
         true,
         true,
         true,
         false,
         false},
        {"blocker", "Box", {}, {}, true, true, true, true, false, false},
    };
    int col = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own column in row 0, so no case disturbs another.
        BaseGrid& cell = f.AddPiece(0, col++, c.piece, c.pieceExtras, c.cellExtras);
        EXPECT_EQ(cell.IsShuffleable(), c.shuffle);
        EXPECT_EQ(cell.IsDragable(), c.drag);
        EXPECT_EQ(cell.IsDropable(), c.drop);
        EXPECT_EQ(f.board->IsCoverAvailable(cell), c.cover);
        EXPECT_EQ(f.board->IsMultilayer(cell), c.multilayer);
        EXPECT_EQ(f.board->IsObstacle(cell), c.obstacle);
    }
    BaseGrid& vined = f.AddPiece(1, 0, "Apple");
    // Vines are recorded on the board by point, not on the cell, so adding the point is enough to
    // pin the piece.
    f.board->vines.push_back({1, 0});
    EXPECT_FALSE(vined.IsShuffleable());
    EXPECT_FALSE(vined.IsDragable());
    EXPECT_FALSE(vined.IsDropable());
}

TEST(Cells, MatchNeedsMatchablePiecesOfOneTemplate) {
    BoardFixture f;
    BaseGrid& a = f.AddPiece(0, 0, "Apple");
    BaseGrid& b = f.AddPiece(0, 1, "Apple");
    BaseGrid& c = f.AddPiece(0, 2, "Book");
    // The place of an overlay matters: the spider rides on the piece and prevents a match from
    // either side, while the ice lies on the cell and does not. Ice does prevent compositing, so a
    // cell can match and still not be composite.
    BaseGrid& spider = f.AddPiece(0, 3, "Apple", {"Spider_1"});
    BaseGrid& iced = f.AddPiece(0, 4, "Apple", {}, {"Jelly_1"});
    BaseGrid& box1 = f.AddPiece(0, 5, "Box");
    BaseGrid& box2 = f.AddPiece(0, 6, "Box");
    BaseGrid& empty = f.AddPiece(0, 7, "");
    // Carries the same piece as the first cell, but a ThroughGrid is not matchable, so the kind of
    // cell decides.
    BaseGrid& through = f.AddCell<ThroughGrid>(0, 8, Record("Apple"));
    EXPECT_TRUE(a.IsMatch(b));
    EXPECT_FALSE(a.IsMatch(c));
    EXPECT_FALSE(a.IsMatch(spider));
    EXPECT_FALSE(spider.IsMatch(a));
    EXPECT_TRUE(a.IsMatch(iced)) << "overlays of the cell are not consulted";
    // Sharing a template is not enough: the boxes are not matchable pieces.
    EXPECT_FALSE(box1.IsMatch(box2));
    EXPECT_FALSE(a.IsMatch(empty));
    EXPECT_FALSE(through.IsMatch(a));
    EXPECT_TRUE(a.IsComposite());
    EXPECT_FALSE(iced.IsComposite());
    EXPECT_FALSE(spider.IsComposite());
}

TEST(Cells, InitBuildsOverlaysPieceTagsPortalsAndSpawner) {
    BoardFixture f;
    // The overlays are listed out of order on purpose of the check below: they end up as portal,
    // ice, glass whatever the order in the record. The number after Jelly becomes its life, here
    // 2.
    auto config = Record("Apple", {"Grassland", "Glass", "PortalOut", "Jelly_2"}, {"Lock"});
    config->isCreator = true;
    // Tags are found by template name, whether it belongs to the cell, an overlay or the piece.
    // PortalOut appears twice and the first entry, p1, is the one used.
    config->tags = {
        {"NormalGrid", "cell-tag"}, {"PortalOut", "p1"}, {"Apple", "piece-tag"}, {"PortalOut", "p2"}};
    BaseGrid& cell = f.AddCell<NormalGrid>(0, 4, config);
    f.Settle();
    EXPECT_EQ(cell.Tag(), "cell-tag");
    EXPECT_TRUE(cell.IsGrasslandGrid);
    ASSERT_EQ(cell.Extras.size(), 3u) << "Grassland is a mark, not an overlay";
    EXPECT_NE(dynamic_cast<Portal*>(cell.Extras[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<Jelly*>(cell.Extras[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<Glass*>(cell.Extras[2].get()), nullptr);
    EXPECT_EQ(cell.Extras[0]->Tag(), "p1");
    EXPECT_EQ(cell.Extras[1]->Life(), 2);
    EXPECT_TRUE(cell.IsPortalOut);
    EXPECT_FALSE(cell.IsPortalIn);
    ASSERT_TRUE(cell.Element);
    EXPECT_EQ(cell.Element->Tag(), "piece-tag");
    // The links back must agree: a piece knows its cell through _Grid, and an overlay knows its
    // holder through _Slot, be it cell or piece. An overlay on a piece reaches the cell by way of
    // that piece.
    EXPECT_EQ(cell.Element->_Grid.get(), &cell);
    ASSERT_EQ(cell.Element->Extras.size(), 1u);
    EXPECT_EQ(cell.Element->Extras[0]->_Slot.get(), cell.Element.get());
    EXPECT_EQ(cell.Extras[1]->_Slot.get(), &cell);
    EXPECT_EQ(cell.Element->Extras[0]->Grid(), &cell);

    ASSERT_TRUE(cell.CreatorGrid);
    // A creator cell gets a helper cell one row above it, here (-1,4), placed at x = 4 * 1.1 = 4.4
    // and y = 1.1. It shares the very same record, yet starts without piece or overlays although
    // the record names some.
    BaseGrid& spawner = *cell.CreatorGrid;
    EXPECT_EQ(spawner.gameObject().name(), "CreatorGrid(0,4)");
    EXPECT_EQ(spawner.Point, (Point{-1, 4}));
    EXPECT_EQ(spawner.Config, cell.Config);
    EXPECT_EQ(spawner.BoardSprite.get(), f.board);
    EXPECT_EQ(spawner.transform().parent(), &f.board->transform());
    EXPECT_FLOAT_EQ(spawner.transform().localPosition().y, 1.1f);
    EXPECT_FLOAT_EQ(spawner.transform().localPosition().x, 4.4f);
    EXPECT_FALSE(spawner.Element);
    EXPECT_TRUE(spawner.Extras.empty());
}

TEST(Cells, PiecesThatCannotBeMadeLeaveTheCellEmpty) {
    BoardFixture f;
    f.templates.spriteForUnknown = false;
    test::LogCapture log;
    BaseGrid& missing = f.AddCell<NormalGrid>(0, 0, Record("Moon", {"Fog"}));
    EXPECT_FALSE(missing.Element);
    EXPECT_TRUE(missing.Extras.empty());
    // A template of the wrong kind is logged and left out.
    f.templates.builders["Plain"] = [](engine::GameObject&) {};
    BaseGrid& wrong = f.AddCell<NormalGrid>(0, 1, Record("Plain", {"Plain"}));
    EXPECT_FALSE(wrong.Element);
    EXPECT_TRUE(wrong.Extras.empty());
    EXPECT_TRUE(log.Contains("\"Plain\" is not an element"));
    EXPECT_TRUE(log.Contains("\"Plain\" is not an overlay"));
}

TEST(Cells, LayerOrdersSpreadToOverlaysAndElement) {
    BoardFixture f;
    BaseGrid& cell = f.AddPiece(0, 0, "Apple", {"Jelly_1"}, {"Glass", "PortalIn"});
    f.Settle();
    // One call reorders the whole stack relative to the base of 115: the piece stays at 115, glass
    // gets 1 more, ice on the piece 15 more and the portal 25 more.
    cell.UpdateLayer(115);
    EXPECT_EQ(cell.SortingOrder(), 115);
    EXPECT_EQ(cell.GetExtra<Glass>()->SortingOrder(), 116);
    EXPECT_EQ(cell.GetExtra<Portal>()->SortingOrder(), 140);
    EXPECT_EQ(cell.Element->SortingOrder(), 115);
    EXPECT_EQ(cell.Element->Extras[0]->SortingOrder(), 130);
}

TEST(Cells, HitsGoTopmostFirstAndStopAtAnAbsorbingOverlay) {
    BoardFixture f;
    BaseGrid& cell = f.AddPiece(0, 0, "Apple", {}, {"Jelly_1", "PortalIn"});
    f.Settle();
    // The return value tells whether something absorbed the hit. Ice of life 1 is used up by it,
    // leaves the cell and is reported to the goals, while the portal stays.
    EXPECT_TRUE(cell.DestoryExtra()) << "the portal lets the hit through, the ice eats it";
    EXPECT_EQ(f.board->goals.collected, std::vector<std::string>{"Jelly(Clone)"});
    EXPECT_TRUE(cell.HasExtra<Portal>());
    EXPECT_FALSE(cell.HasExtra<Jelly>());

    BaseGrid& chained = f.AddPiece(0, 1, "Apple", {"Lock"});
    f.Settle();
    EXPECT_TRUE(chained.DestoryElementExtra());
    // With the chain gone nothing is left to absorb the hit, so the answer is false, as it is for
    // a cell without a piece.
    EXPECT_FALSE(chained.DestoryElementExtra()) << "the chain has gone";
    EXPECT_FALSE(f.AddPiece(0, 2, "").DestoryElementExtra());

    // A neighbour's clearing stops at an absorbing overlay of the element, then at the element itself.
    BaseGrid& spidered = f.AddPiece(1, 0, "Apple", {"Spider_1"}, {"Jelly_1"});
    f.Settle();
    EXPECT_TRUE(spidered.EdgeMatched("step", false));
    auto* blocker = dynamic_cast<TestElement*>(f.AddPiece(1, 1, "Box").Element.get());
    // With this flag the test piece itself absorbs a neighbour's clearing. The plain apple further
    // down has neither overlay nor flag and answers false.
    blocker->eats = true;
    EXPECT_TRUE(blocker->_Grid->EdgeMatched("step", true));
    EXPECT_FALSE(f.AddPiece(1, 2, "Apple").EdgeMatched("step", false));
}

TEST(Cells, GrassSpreadsOnlyWhereEverythingAllowsIt) {
    BoardFixture f;
    BaseGrid& through = f.AddCell<ThroughGrid>(0, 0);
    BaseGrid& already = f.AddPiece(0, 1, "Apple", {}, {"Grassland"});
    BaseGrid& iced = f.AddPiece(0, 2, "Apple", {}, {"Jelly_1"});
    BaseGrid& box = f.AddPiece(0, 3, "Box");
    dynamic_cast<TestElement&>(*box.Element).grasslandable = false;
    BaseGrid& open = f.AddPiece(0, 4, "Apple", {}, {"PortalIn"});
    // Each of these four refuses for a different reason: the kind of cell, grass already there,
    // ice on top, and a piece that does not allow grass.
    for (BaseGrid* cell : {&through, &already, &iced, &box}) cell->GrasslandGrid(true);
    // Passing false must leave the cell without grass and without any report. The lists are
    // checked before the call with true, which fills them.
    open.GrasslandGrid(false);
    EXPECT_TRUE(f.board->goals.collected.empty());
    EXPECT_TRUE(f.board->grassUpdates.empty());
    EXPECT_FALSE(open.IsGrasslandGrid);
    // Successful spreading does three things at once: it sets the mark, reports one Grassland to
    // the goals and tells the board which point changed.
    open.GrasslandGrid(true);
    EXPECT_TRUE(open.IsGrasslandGrid);
    EXPECT_EQ(f.board->goals.collected, std::vector<std::string>{"Grassland(Clone)"});
    EXPECT_EQ(f.board->grassUpdates, std::vector<Point>{Point(0, 4)});
}

TEST(Cells, LookupsWallsNeighboursAndCollectibles) {
    BoardFixture f;
    // One portal lies on the cell and the other on the piece, and the cell reports itself as both
    // entry and exit.
    BaseGrid& cell = f.AddPiece(1, 1, "Apple", {"PortalOut"}, {"PortalIn", "TrumpWallDown"});
    f.AddPiece(0, 1, "Apple");
    f.AddPiece(1, 2, "Apple");
    f.AddPiece(2, 1, "Apple");
    f.Settle();
    auto portals = cell.GetExtras<Portal>();
    ASSERT_EQ(portals.size(), 2u);
    EXPECT_TRUE(portals[0]->IsCollectPortal) << "cell portals come before the element's";
    EXPECT_FALSE(portals[1]->IsCollectPortal);
    EXPECT_TRUE(cell.IsPortalIn);
    EXPECT_TRUE(cell.IsPortalOut);
    EXPECT_TRUE(cell.IsDirectionLock(LockDirection::Down));
    EXPECT_FALSE(cell.IsDirectionLock(LockDirection::Right));
    // Nothing was added at (1,0), so that neighbour is left out instead of appearing as null. The
    // order is fixed: next row, previous row, then next column.
    auto edges = cell.GetEdgeGrids();
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[0]->Point, Point(2, 1));
    EXPECT_EQ(edges[1]->Point, Point(0, 1));
    EXPECT_EQ(edges[2]->Point, Point(1, 2));

    auto config = Record("Cola");
    config->isCreator = true;
    BaseGrid& collect = f.AddCell<NormalGrid>(3, 0, config);
    EXPECT_TRUE(collect.HasCollectElement());
    BaseGrid& spawnCell = f.AddCell<NormalGrid>(3, 1, [] {
        auto c = std::make_shared<GridConfig>();
        c->isCreator = true;
        return c;
    }());
    EXPECT_FALSE(spawnCell.HasCollectElement());
    // Only the spawner receives the collectible; the cell below it holds no piece of its own.
    spawnCell.CreatorGrid->UpdateElement(collect.Element.get(), false);
    EXPECT_TRUE(spawnCell.HasCollectElement()) << "a collectible waiting in the spawner counts";
}

TEST(Cells, UpdateElementStoresAndUnloads) {
    BoardFixture f;
    BaseGrid& cell = f.AddPiece(0, 0, "Apple");
    engine::Handle<BaseElement> old = cell.Element;
    // The second argument decides whether the piece being replaced is destroyed. With false it
    // survives and can be put back later, as happens at the end of this test.
    cell.UpdateElement(nullptr, false);
    EXPECT_TRUE(old) << "letting go does not destroy";
    EXPECT_EQ(old->_Grid.get(), &cell) << "the element still reaches its former cell";
    // This overload builds the new piece from template names, sets it at the given position with
    // its overlay, and leaves the cell at layer order 115.
    cell.UpdateElement({1, 2, 0}, "Book", "Lock");
    ASSERT_TRUE(cell.Element);
    EXPECT_EQ(cell.Element->gameObject().name(), "Book(Clone)");
    EXPECT_FLOAT_EQ(cell.Element->transform().position().x, 1.f);
    EXPECT_EQ(cell.Element->Extras.size(), 1u);
    EXPECT_EQ(cell.SortingOrder(), 115);
    engine::Handle<BaseElement> book = cell.Element;
    // With true the current piece is destroyed, so its handle turns false, and the apple released
    // earlier takes its place.
    cell.UpdateElement(old.get(), true);
    EXPECT_FALSE(book);
    EXPECT_EQ(cell.Element.get(), old.get());
}

}  // namespace
}  // namespace kestova
