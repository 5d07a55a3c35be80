// The in-level booster pickers: cancelling, the back key, refused cells, taps and drags of the pair picker.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/boosters/BoosterPickers.h"
#include "board/boosters/LineBombBooster.h"
#include "board/boosters/MyBoosterHelper.h"
#include "board/engine/host/BoardTemplates.h"
#include "board/model/BaseGrid.h"
#include "board/model/ContentAssets.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/EscapeInputHelper.h"
#include "tests/board/boosters/RulesFixture.h"

namespace kestova::test {
namespace {

// A level in play with a picker open over it; pointer events go to the picker canvas's relay.
class PickerFixture : public RulesFixture {
public:
    // Reads as false once the picker's canvas object has been destroyed, so it is tested before
    // use and also checked to show that the canvas went away.
    engine::Handle<engine::GameObject> canvas;
    int closed = 0;
    std::vector<std::pair<Point, Point>> tried;
    std::vector<Point> picked;
    // The answer both callbacks give the picker. They read it when called, so a test can change it
    // between gestures and have the same open picker refuse one choice and take the next.
    bool accepts = true;

    // Open stores the board in this fixture only, so base has to be given the same one before its
    // cell and pointer helpers are used.
    explicit PickerFixture(const std::vector<std::string>& rows = {"A B C", "B C A", "C A B"}) {
        Open("", 10, "Droplets:1", rows);
        base.board = board;
    }
    void OpenOne(bool isSpeacil, engine::GameObject* button = nullptr) {
        canvas = MyBoosterHelper::CreateSelectOneBaseGridBooster(
            isSpeacil, *scene, button, [this] { ++closed; },
            [this](BaseGrid& cell) {
                // Recorded before the answer is returned, so refused cells are listed in picked as
                // well as accepted ones.
                picked.push_back(cell.Point);
                return accepts;
            });
        // A failed ASSERT leaves this helper, not the calling test, and relay then stays null.
        ASSERT_TRUE(canvas);
        relay = canvas->GetComponentInChildren<engine::PointerHandler>();
    }
    void OpenTwo(bool isSpeacil) {
        canvas = MyBoosterHelper::CreateDoubleEdgeBooster(
            isSpeacil, *scene, nullptr, [this] { ++closed; },
            [this](BaseGrid& a, BaseGrid& b) {
                // The order is kept as the picker passes it: first the cell the gesture began on,
                // then its neighbour.
                tried.emplace_back(a.Point, b.Point);
                return accepts;
            });
        ASSERT_TRUE(canvas);
        relay = canvas->GetComponentInChildren<engine::PointerHandler>();
    }
    // Kept from the opening: a picker closed in this frame still has its canvas until the frame ends.
    engine::PointerHandler* relay = nullptr;
    engine::PointerHandler& Relay() { return *relay; }
    BoosterPicker& Picker() { return *canvas->GetComponent<BoosterPicker>(); }
    // The handle is checked first because Picker() dereferences the canvas. The result is false
    // both in the frame of closing, while the canvas still exists, and after it is gone.
    bool IsOpen() { return canvas && !Picker().IsClosed(); }
    // A screen point where no collider is: the dimmed area beside the board.
    engine::PointerEventData Beside() {
        engine::PointerEventData data;
        data.position = data.pressPosition = {2, 2};
        return data;
    }
    void Click(const engine::PointerEventData& data) { Relay().onPointerClick.Invoke(data); }
    // Sends a press and a release but no click event. The pair picker is driven this way, while
    // the one-cell picker is driven through Click.
    void Tap(int row, int col) {
        Relay().onPointerDown.Invoke(base.Pointer(row, col));
        Relay().onPointerUp.Invoke(base.Pointer(row, col));
    }
    // Presses on one cell and moves over the others in turn, then lets go on the last.
    void DragThrough(std::vector<Point> cells) {
        // The list needs at least one cell. With just one, the drag begins and ends there without
        // a move event.
        engine::PointerEventData data = base.Pointer(cells[0].row, cells[0].col);
        Relay().onPointerDown.Invoke(data);
        data.dragging = true;
        Relay().onBeginDrag.Invoke(data);
        for (std::size_t i = 1; i < cells.size(); ++i) {
            // Only the position moves on; pressPosition keeps the value from the first cell, as in
            // a real drag.
            data.position = base.ScreenOf(cells[i].row, cells[i].col);
            Relay().onDrag.Invoke(data);
        }
        Relay().onPointerUp.Invoke(data);
    }
    bool MarkerShown() const { return board->_SelectLastGrid && board->_SelectLastGrid->activeSelf(); }
};

// One picker mode with the values expected of it: the sorting order of its canvas, the alpha of
// its dimming, and whether a click beside the board closes it.
struct ModeCase {
    const char* name;
    bool isSpeacil;
    int canvasOrder;
    float dim;
    bool besideCloses;
};
const std::vector<ModeCase> kModes = {{"normal", true, 105, 0.78f, true},
                                      {"tutorial", false, 350, 0.0f, false}};

TEST(BoosterPickers, OneCellTapBesideTheBoardCancelsOnlyInNormalMode) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        PickerFixture f;
        // The point has to miss every cell, or the click below would count as a pick and not as a
        // cancel.
        ASSERT_EQ(BoosterPickers::FindRayGrid(f.base.world(), f.Beside().position), nullptr);
        f.OpenOne(c.isSpeacil);
        // While a picker is open the level's canvas is at 100, under both picker canvases (105 and
        // 350). Closing puts it at 300, as checked below.
        EXPECT_EQ(f.scene->sortingOrder, 100);
        EXPECT_EQ(f.canvas->GetComponent<engine::ui::Canvas>()->sortingOrder, c.canvasOrder);
        EXPECT_FLOAT_EQ(f.canvas->GetComponentInChildren<engine::ui::Image>()->color().a, c.dim);
        EXPECT_TRUE(f.board->grid_box_colliders.front()->enabled());

        f.Click(f.Beside());
        EXPECT_TRUE(f.picked.empty());
        // The same click closes the normal picker and leaves the tutorial one as it was, so order,
        // hit boxes and closed count change together or not at all.
        EXPECT_EQ(!f.IsOpen(), c.besideCloses);
        EXPECT_EQ(f.closed, c.besideCloses ? 1 : 0);
        EXPECT_EQ(f.scene->sortingOrder, c.besideCloses ? 300 : 100);
        EXPECT_EQ(f.board->grid_box_colliders.front()->enabled(), !c.besideCloses);
        // Closing does not destroy the canvas at once, so frames have to pass before the handle
        // can read as false.
        f.RunFrames(2);
        EXPECT_EQ(bool(f.canvas), !c.besideCloses);
    }
}

TEST(BoosterPickers, ARefusedCellKeepsThePickerOpenAndATakenOneClosesIt) {
    PickerFixture f;
    f.OpenOne(true);
    // The callback returns false for (1,2), which leaves the picker waiting for another cell. Only
    // the accepted (2,0) runs the close callback, so closed ends at 1 with two cells in picked.
    f.accepts = false;
    f.Click(f.base.Pointer(1, 2));
    EXPECT_TRUE(f.IsOpen());
    f.accepts = true;
    f.Click(f.base.Pointer(2, 0));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.picked, (std::vector<Point>{{1, 2}, {2, 0}}));
    EXPECT_EQ(f.closed, 1);
    // Whatever else reaches the closing canvas in this frame is ignored.
    f.Click(f.base.Pointer(0, 0));
    f.Click(f.Beside());
    EXPECT_EQ(f.picked.size(), 2u);
    EXPECT_EQ(f.closed, 1);
}

TEST(BoosterPickers, BackKeyClosesANormalPickerAndGoesNoFurther) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        PickerFixture f;
        int screenBacks = 0;
        int key = 0;
        // Stands in for the level screen's own back action. It is added before the picker opens,
        // and its counter shows which presses got past the picker.
        EscapeInputHelper::Get().Append(PressBackEventHandler::FromFunction(&key,
                                                                            [&] {
                                                                                ++screenBacks;
                                                                                return true;
                                                                            }),
                                        0);
        f.OpenTwo(c.isSpeacil);
        EscapeInputHelper::Get().EscapeKeyDown();
        // The first press is used up by the normal picker (count 0) but passes the tutorial one
        // (count 1). The second reaches the screen in both modes, giving 1 and 2.
        EXPECT_EQ(f.IsOpen(), !c.isSpeacil);
        EXPECT_EQ(screenBacks, c.isSpeacil ? 0 : 1);
        // Closed, the picker no longer takes the key.
        EscapeInputHelper::Get().EscapeKeyDown();
        EXPECT_EQ(screenBacks, c.isSpeacil ? 1 : 2);
        EXPECT_EQ(f.closed, c.isSpeacil ? 1 : 0);
    }
}

TEST(BoosterPickers, PairPickerTapsStartOverAfterANonNeighbour) {
    PickerFixture f;
    f.OpenTwo(true);
    f.Tap(0, 0);
    EXPECT_TRUE(f.MarkerShown());
    // (2,2) does not touch (0,0), so no pair is tried and both cells are dropped, which is why the
    // marker goes out.
    f.Tap(2, 2);
    EXPECT_TRUE(f.tried.empty());
    EXPECT_FALSE(f.MarkerShown());
    EXPECT_TRUE(f.IsOpen());
    // The cell first tapped is no longer the selection: tapping its neighbour now only selects.
    f.Tap(1, 0);
    EXPECT_TRUE(f.tried.empty());
    // (1,0) is now the first cell, so the pair arrives as (1,0), (0,0), in tapping order.
    f.Tap(0, 0);
    EXPECT_EQ(f.tried, (std::vector<std::pair<Point, Point>>{{{1, 0}, {0, 0}}}));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.closed, 1);
}

TEST(BoosterPickers, PairPickerDragTriesTheFirstNeighbourOnce) {
    PickerFixture f;
    f.accepts = false;
    f.OpenTwo(true);
    // The pair is tried on reaching (0,1). Although it is refused, moving on to (0,2) and (1,2)
    // tries nothing more until a new press.
    f.DragThrough({{0, 0}, {0, 1}, {0, 2}, {1, 2}});
    EXPECT_EQ(f.tried, (std::vector<std::pair<Point, Point>>{{{0, 0}, {0, 1}}}));
    EXPECT_FALSE(f.MarkerShown());
    EXPECT_TRUE(f.IsOpen());
    f.accepts = true;
    f.DragThrough({{1, 1}, {2, 1}});
    // A running total: the refused pair from the first drag plus this accepted one.
    EXPECT_EQ(f.tried.size(), 2u);
    EXPECT_FALSE(f.IsOpen());
}

TEST(BoosterPickers, DragOntoAnUnmovableBlockerRefusesAndSpendsNothing) {
    PickerFixture f({"A X C", "B C A", "C A B"});
    f.OpenTwo(true);
    f.DragThrough({{0, 0}, {0, 1}});
    TestPiece* blocker = f.base.Piece(0, 1);
    ASSERT_NE(blocker, nullptr);
    // The blocker itself shows the refusal, and the picker does so without asking the callback, so
    // tried stays empty.
    EXPECT_EQ(blocker->errors, 1);
    EXPECT_TRUE(f.tried.empty());
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.closed, 0);
}

TEST(BoosterPickers, ThePressedButtonIsCopiedOverTheDimmingWithoutInput) {
    PickerFixture f;
    engine::GameObject& button = f.base.world().CreateObject("booster_shovel", &f.scene->Root()->transform());
    button.transform().SetPosition({3, -2, 0});
    button.AddComponent<engine::ui::Image>();
    f.OpenOne(true, &button);
    // The effect starts with a short delay: nothing after 0.05 s, present by 0.15 s.
    f.RunSeconds(0.05f);
    EXPECT_TRUE(f.scene->interfaceEffects.empty());
    f.RunSeconds(0.1f);
    std::vector<engine::ui::Image*> images = f.canvas->GetComponentsInChildren<engine::ui::Image>(true);
    // The two images are the dimming and the button's copy. The copy comes last and must not be a
    // raycast target, or it would catch clicks meant for the picker.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_FALSE(images.back()->raycastTarget);
    EXPECT_EQ(images.back()->transform().position(), engine::Vec3(3, -2, 0));
    EXPECT_TRUE(button.GetComponent<engine::ui::Image>()->raycastTarget);
    EXPECT_EQ(f.scene->interfaceEffects, std::vector<std::string>{"fx_tanchuang.prefab"});
}

TEST(BoosterPickers, ShovelClearsTheCellAtOnce) {
    PickerFixture f;
    f.canvas = MyBoosterHelper::CreateSelectOneBaseGridBooster(
        true, *f.scene, nullptr, [&f] { ++f.closed; },
        [&f](BaseGrid& cell) { return f.scene->AcceptShovel(cell); });
    // This test opens the picker directly, without OpenOne, so relay has to be set here before
    // Click can use it.
    f.relay = f.canvas->GetComponentInChildren<engine::PointerHandler>();
    f.Click(f.base.Pointer(0, 1));
    EXPECT_FALSE(f.IsOpen());
    // No frame is run between the click and this check, so the piece must be gone within the click
    // itself.
    EXPECT_EQ(f.base.Cell(0, 1)->Element.get(), nullptr);
    EXPECT_EQ(f.scene->boostersUsed["booster_shovel"], 1);
}

TEST(BoosterPickers, GlovesSwapWithoutTheMatchTestAfterHalfASecond) {
    PickerFixture f({"A B C", "B X A", "C A B"});
    f.canvas = MyBoosterHelper::CreateDoubleEdgeBooster(
        true, *f.scene, nullptr, [&f] { ++f.closed; },
        [&f](BaseGrid& a, BaseGrid& b) { return f.scene->AcceptGloves(a, b); });
    f.relay = f.canvas->GetComponentInChildren<engine::PointerHandler>();
    // A box cannot be swapped at all: refused, nothing spent.
    f.DragThrough({{0, 1}, {1, 1}});
    EXPECT_TRUE(f.IsOpen());
    EXPECT_TRUE(f.scene->boostersUsed.empty());

    // The pieces are remembered by address, so the later checks prove that these two objects
    // changed places.
    TestPiece* left = f.base.Piece(0, 0);
    TestPiece* right = f.base.Piece(0, 1);
    f.Tap(0, 0);
    f.Tap(0, 1);
    EXPECT_FALSE(f.IsOpen());
    // The use is counted on acceptance, before the swap has begun.
    EXPECT_EQ(f.scene->boostersUsed["booster_gloves"], 1);
    f.RunSeconds(PlayHost::kGlovesSeconds - 0.05f);
    EXPECT_EQ(f.base.Piece(0, 0), left);
    EXPECT_FALSE(f.base.Cell(0, 0)->IsAnimation());
    // The swap makes no match, yet the pieces stay swapped.
    f.RunSeconds(0.45f);
    // The top row now reads B A C and the first column B B C, so no three equal pieces line up.
    EXPECT_EQ(f.base.Piece(0, 0), right);
    EXPECT_EQ(f.base.Piece(0, 1), left);
}

TEST(BoosterPickers, PaintRollerClearsAndStartsTheLineAfterItsBrush) {
    PickerFixture f;
    std::vector<Point> lines;
    // Replaces the real line effect with a recorder, which leaves the cleared cell as the roller's
    // own work.
    f.scene->paintRollLine = [&lines](BoardSprite&, const std::string&, BaseGrid& cell) {
        lines.push_back(cell.Point);
    };
    f.canvas = MyBoosterHelper::CreateSelectOneBaseGridBooster(
        true, *f.scene, nullptr, [&f] { ++f.closed; },
        [&f](BaseGrid& cell) { return f.scene->AcceptPaintRoll(cell); });
    f.relay = f.canvas->GetComponentInChildren<engine::PointerHandler>();
    f.Click(f.base.Pointer(0, 2));
    EXPECT_FALSE(f.IsOpen());
    // Just before the delay ends the piece is still there and no line has started; 0.05 s after
    // it, both have happened.
    f.RunSeconds(PlayHost::kPaintRollSeconds - 0.05f);
    EXPECT_TRUE(lines.empty());
    EXPECT_NE(f.base.Cell(0, 2)->Element.get(), nullptr);
    f.RunSeconds(0.1f);
    EXPECT_EQ(lines, (std::vector<Point>{{0, 2}}));
    EXPECT_EQ(f.base.Cell(0, 2)->Element.get(), nullptr);
}

TEST(BoosterPickers, PaintRollerStartsTheRollersOwnBothWaysLine) {
    PickerFixture f({"A B C D", "B C D A", "C D A B"});
    // The effect comes from the shipped templates.
    BoardTemplates templates(ContentAssets::DefaultContentDir());
    // Handles turn false when their piece is destroyed, which still works after refilling puts new
    // pieces in the cells. The list holds the four pieces of row 1 and the two others of column 1.
    std::vector<engine::Handle<BaseElement>> reached;
    for (int col = 0; col < 4; ++col) reached.emplace_back(f.base.Cell(1, col)->Element.get());
    for (int row : {0, 2}) reached.emplace_back(f.base.Cell(row, 1)->Element.get());
    ASSERT_TRUE(f.scene->AcceptPaintRoll(*f.base.Cell(1, 1)));
    // Stops just after the line starts, while its object can still be found; two seconds later it
    // has finished and is gone.
    f.RunSeconds(PlayHost::kPaintRollSeconds + 0.02f);
    auto* line = f.base.world().FindFirst<LineBombBooster>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isHorizontal && line->isVertical);
    EXPECT_EQ(line->fx_skill_h_fileName, "fx_skill_h_2.prefab");
    EXPECT_EQ(line->MainGrid.get(), f.base.Cell(1, 1));
    f.RunSeconds(2);
    EXPECT_EQ(f.base.world().FindFirst<LineBombBooster>(), nullptr);
    // Its row and its column are cleared (the board refills them afterwards).
    for (const auto& piece : reached) EXPECT_FALSE(piece);
}

}  // namespace
}  // namespace kestova::test
