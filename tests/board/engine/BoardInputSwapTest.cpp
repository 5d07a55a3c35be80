// Taps, drags and the swap outcomes, driven through the level screen's pointer relay.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/physics/Physics2DRaycaster.h"
#include "tests/board/engine/BoardFixture.h"

namespace kestova::test {
namespace {

// Moving the Apple at (2,1) left lines up three Apples in column 0.
const std::vector<std::string> kBoard = {
    "A B C D",
    "A B A D",
    "C A B E",
    "D E F C",
};

// Checks three moments: right after the second tap the cells have already exchanged pieces and the
// step is counted, by 0.26 seconds the slide is over and the match reported, and by 0.56 seconds
// the cell's mark is gone.
TEST(BoardInput, TapThenTapSwapsNeighboursThatMatch) {
    BoardFixture f;
    BoardSprite& board = f.Open(kBoard);
    int starts = 0;
    board.OnStepStart.Subscribe(board, [&] { ++starts; });

    f.Tap(2, 1);
    EXPECT_EQ(board._lastSelectBaseGrid.get(), f.Cell(2, 1));
    EXPECT_TRUE(board._SelectLastGrid->activeSelf());
    f.Tap(2, 0);
    EXPECT_FALSE(board._lastSelectBaseGrid);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(f.scene->UsedSteps(), 1);
    EXPECT_TRUE(board.IsPlaying());
    EXPECT_EQ(f.NameAt(2, 0), "Apple");
    EXPECT_TRUE(f.Cell(2, 0)->IsAnimation(AnimationStyle::ProhibitMatchable));

    f.headless.RunSeconds(0.26);
    // A zero local position proves arrival only together with the parent check on the next line,
    // as it is measured from the new cell.
    EXPECT_EQ(f.Piece(2, 0)->transform().localPosition(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(f.Piece(2, 0)->transform().parent(), &f.Cell(2, 0)->transform());
    EXPECT_EQ(f.NameAt(2, 1), "Cake");
    // The three are the Apples at (0,0), (1,0) and (2,0). The list also holds sounds and other
    // host calls, so the entry is searched for rather than expected at a fixed place.
    EXPECT_NE(std::find(f.scene->calls.begin(), f.scene->calls.end(), "UpdateDetection(match of 3)"),
              f.scene->calls.end());
    f.headless.RunSeconds(0.3);
    EXPECT_FALSE(f.Cell(2, 0)->IsAnimation());
}

// The drag event alone makes the swap; the release over (2,0) must neither swap back nor spend a
// second step.
TEST(BoardInput, DragSwapsOnceAndTheReleaseMakesNoSecondMove) {
    BoardFixture f;
    BoardSprite& board = f.Open(kBoard);
    f.DragFrom(2, 1, 2, 0);
    EXPECT_EQ(f.NameAt(2, 0), "Apple");
    EXPECT_EQ(f.scene->UsedSteps(), 1);
    EXPECT_TRUE(board.isMouseUp);
    // Lets the first swap finish, so its marks cannot be what stops the next drag.
    f.headless.RunSeconds(1.0);
    // A fresh drag that skips a cell is used up without a swap.
    f.DragFrom(0, 2, 0, 0);
    f.headless.RunSeconds(0.5);
    // The second drag ran from column 2 to column 0, which are not neighbours, so the Cake stays
    // and the count remains at the first drag's one step.
    EXPECT_EQ(f.NameAt(0, 2), "Cake");
    EXPECT_EQ(f.scene->UsedSteps(), 1);
}

// Exchanging Coffee and Hat makes row 3 read E D F C, and columns 0 and 1 gain no line of three
// either, so both pieces travel 0.2 seconds out and 0.2 seconds back.
TEST(BoardInput, RefusedSwapSlidesThereAndBack) {
    BoardFixture f;
    BoardSprite& board = f.Open(kBoard);
    TestPiece* first = f.Piece(3, 0);
    TestPiece* second = f.Piece(3, 1);
    int starts = 0;
    board.OnStepStart.Subscribe(board, [&] { ++starts; });

    f.Tap(3, 0);
    f.Tap(3, 1);
    // The mark sits on the piece here, whereas the matching swap above is checked for it on the
    // cell.
    EXPECT_TRUE(first->IsAnimation(AnimationStyle::ProhibitMatchable));
    f.headless.RunSeconds(0.2);
    // At the turning point each piece stands over the other cell.
    EXPECT_NEAR(first->transform().position().x, f.Cell(3, 1)->transform().position().x, 1e-3);
    EXPECT_EQ(first->SortingOrder(), 220);
    f.headless.RunSeconds(0.2);
    EXPECT_EQ(f.Piece(3, 0), first);
    EXPECT_EQ(f.Piece(3, 1), second);
    EXPECT_EQ(first->transform().localPosition(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(second->transform().localPosition(), engine::Vec3(0, 0, 0));
    EXPECT_FALSE(first->IsAnimation());
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(f.scene->UsedSteps(), 0);
    EXPECT_FALSE(board.IsPlaying());
    // The whole run takes 0.4 seconds, short of the two-second backstop scan, which would add
    // detection entries of its own and upset this exact count.
    EXPECT_EQ(std::count(f.scene->calls.begin(), f.scene->calls.end(), "UpdateDetection(stay)"), 2);
    EXPECT_EQ(std::count(f.scene->calls.begin(), f.scene->calls.end(), "swap_faild.wav"), 1);
}

// Asks for the verdict only, with the cell in column 1 moving onto column 0, and makes no swap
// through the pointer.
TEST(BoardInput, SwapOutcomes) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        BoardSprite::SwapStyle style;
    };
    // Worked cases: "A B A A" turns into "B A A A" and matches. A wall on the right of column 0
    // lies between the two cells and gives Error even though the same match would form. In "wall
    // between" the wall is on the far side of column 1, so the verdict is Faild for want of a
    // match. The special piece succeeds without any match.
    const Case cases[] = {
        {"match", {"A B A A"}, BoardSprite::SwapStyle::Success},
        {"no match", {"A B C D"}, BoardSprite::SwapStyle::Faild},
        {"wall between", {"A B+TrumpWallRight C", "_ A A"}, BoardSprite::SwapStyle::Faild},
        {"right wall on the first", {"A+TrumpWallRight B A A"}, BoardSprite::SwapStyle::Error},
        {"special piece", {"S B C D"}, BoardSprite::SwapStyle::Success},
        {"box does not move", {"X B C D"}, BoardSprite::SwapStyle::None},
        {"both empty", {"_ _ A"}, BoardSprite::SwapStyle::None},
        {"into an empty cell that matches", {"_ A", "A", "A"}, BoardSprite::SwapStyle::Success},
        {"into an empty cell, no match", {"_ A C"}, BoardSprite::SwapStyle::Faild},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps boards and marks from carrying over.
        BoardFixture f;
        BoardSprite& board = f.Open(c.rows);
        EXPECT_EQ(board.GetSwapStyle(f.Cell(0, 1), f.Cell(0, 0)), c.style) << c.what;
    }
}

// The swap would give "A A A B", but the marked Apple at (0,0) may not be matched, which leaves
// two, one short of a line.
TEST(BoardInput, BusyTrialMatchDoesNotCount) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A A B A"});
    f.Cell(0, 0)->AppendAnimation(AnimationStyle::ProhibitMatchable, "test");
    EXPECT_EQ(board.GetSwapStyle(f.Cell(0, 3), f.Cell(0, 2)), BoardSprite::SwapStyle::Faild);
}

// The wall below the Apple lies between the two tapped cells. The Apple dips towards the Book and
// returns, the cell is never marked busy, and no step is spent.
TEST(BoardInput, BlockedSwapShakesTheFirstPieceOnly) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A+TrumpWallDown", "B"});
    f.Tap(0, 0);
    f.Tap(1, 0);
    // Read before any frame runs, so the sound belongs to the second tap itself; despite its name
    // it plays here for a swap that is not made.
    EXPECT_EQ(f.scene->calls.back(), "swap_success.wav");
    f.headless.RunSeconds(0.1);
    EXPECT_LT(f.Piece(0, 0)->transform().localPosition().y, 0);
    EXPECT_FALSE(f.Cell(0, 0)->IsAnimation());
    f.headless.RunSeconds(0.3);
    EXPECT_EQ(f.Piece(0, 0)->transform().localPosition(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(f.NameAt(1, 0), "Book");
    EXPECT_EQ(f.scene->UsedSteps(), 0);
    (void)board;
}

TEST(BoardInput, SelectionRules) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A B C X", "S B A D"});

    // Two columns away: the selection goes, nothing swaps.
    f.Tap(0, 0);
    // The row would read "C B A X" if this swapped, so the Apple still at (0,0) shows that only
    // the selection was dropped.
    f.Tap(0, 2);
    EXPECT_FALSE(board._lastSelectBaseGrid);
    EXPECT_EQ(f.NameAt(0, 0), "Apple");

    // The selected plain piece tapped again stays selected.
    f.Tap(0, 1);
    f.Tap(0, 1);
    EXPECT_EQ(board._lastSelectBaseGrid.get(), f.Cell(0, 1));

    // A piece that may not move refuses and clears the selection.
    f.Tap(0, 3);
    // The counter is raised by TestPiece's Error override, which is how the refusal becomes
    // visible.
    EXPECT_EQ(f.Piece(0, 3)->errors, 1);
    EXPECT_FALSE(board._lastSelectBaseGrid);
    EXPECT_FALSE(board._SelectLastGrid->activeSelf());

    // A selected special piece fires on the second tap, unless double taps are banned.
    board.DoubleClickBan = true;
    f.Tap(1, 0);
    f.Tap(1, 0);
    // Both taps under the ban leave the piece selected, so the one tap after the ban is lifted
    // already counts as the second.
    EXPECT_EQ(board._lastSelectBaseGrid.get(), f.Cell(1, 0));
    EXPECT_EQ(f.scene->UsedSteps(), 0);
    board.DoubleClickBan = false;
    f.Tap(1, 0);
    EXPECT_EQ(f.scene->UsedSteps(), 1);
    EXPECT_TRUE(board.IsPlaying());
    EXPECT_TRUE(board.isSteping);
    // Compares the full string, so a "CreateBooster(pair)" entry would not be counted.
    EXPECT_EQ(std::count(f.scene->calls.begin(), f.scene->calls.end(), "CreateBooster"), 1);
    EXPECT_FALSE(board._lastSelectBaseGrid);
}

// Moving the Apple from column 3 to column 2 would line up three, so the lack of a match cannot
// explain why nothing happens in either half.
TEST(BoardInput, NoInputWhileThePageMovesOrNoMoveIsLeft) {
    BoardFixture f;
    BoardSprite& board = f.OpenOnly(BoardFixture::LevelText({"A A B A"}));
    f.headless.RunFrames(1);
    ASSERT_TRUE(board.IsMovingCamera());
    // Puts the flag in the state a finished release leaves, so the moving page is what must hold
    // the taps back.
    board.isMouseUp = true;
    f.Tap(0, 3);
    f.Tap(0, 2);
    EXPECT_FALSE(board._lastSelectBaseGrid);
    // The marker object does not exist yet, as no tap has selected anything.
    EXPECT_FALSE(board._SelectLastGrid);
    f.headless.RunSeconds(1.1);
    ASSERT_FALSE(board.IsMovingCamera());

    // The page is at rest now, so the empty move count alone has to stop the same two taps.
    f.scene->remainSteps = 0;
    f.Tap(0, 3);
    f.Tap(0, 2);
    EXPECT_EQ(f.NameAt(0, 2), "Book");
    EXPECT_FALSE(board._lastSelectBaseGrid);
}

// A forced exchange skips the match test and costs no step, yet still leaves the board playing. A
// null cell is refused with false.
TEST(BoardInput, ForceSwapExchangesWithoutAMatch) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A B C"});
    EXPECT_TRUE(board.ForceSwap(f.Cell(0, 0), f.Cell(0, 1)));
    f.headless.RunSeconds(0.3);
    EXPECT_EQ(f.NameAt(0, 0), "Book");
    EXPECT_EQ(f.NameAt(0, 1), "Apple");
    EXPECT_EQ(f.scene->UsedSteps(), 0);
    EXPECT_TRUE(board.IsPlaying());
    EXPECT_FALSE(board.ForceSwap(f.Cell(0, 0), nullptr));
}

// Sends raw pointer input through the raycaster instead of calling the handler, so cameras, layers
// and drag detection take part.
TEST(BoardInput, MouseDragThroughTheInputSystem) {
    BoardFixture f;
    engine::InputSystem input(f.world());
    auto& uiObject = f.world().CreateObject("UI Camera");
    uiObject.transform().SetPosition({0, 0, -10});
    auto& ui = uiObject.AddComponent<engine::Camera>();
    // This camera needs the main camera's position and size: ScreenOf computes points through the
    // main camera, and they must hit the same board spot when cast through this one.
    ui.orthographicSize = f.camera->orthographicSize;
    ui.cullingMask = 1u << BoardHost::kInputLayer;
    uiObject.AddComponent<engine::Physics2DRaycaster>().order = 0;
    BoardSprite& board = f.Open(kBoard);

    using Kind = engine::RawInput::Kind;
    // Taken after Open has finished the intro pan, because the board moves on screen until then.
    const engine::Vec2 from = f.ScreenOf(2, 1), to = f.ScreenOf(2, 0);
    input.Enqueue({Kind::PointerDown, 0, from});
    f.headless.Step();
    // Moves a quarter of the way each frame, at 0.25, 0.5, 0.75 and 1, so the drag builds up
    // gradually, unlike DragFrom's single jump.
    for (int i = 1; i <= 4; ++i) {
        input.Enqueue({Kind::PointerMove, 0, from + (to - from) * (float(i) / 4)});
        f.headless.Step();
    }
    input.Enqueue({Kind::PointerUp, 0, to});
    f.headless.RunSeconds(0.5);
    EXPECT_EQ(f.NameAt(2, 0), "Apple");
    EXPECT_EQ(f.scene->UsedSteps(), 1);
    EXPECT_TRUE(board.IsPlaying());
}

}  // namespace
}  // namespace kestova::test
