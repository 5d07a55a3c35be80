/*
 * Drives overlays on a fixture board through creation, hits, departure and movement, then compares
 * what the board recorded: goals, score, sounds, flown labels and detected cells. Overlays sit in
 * two places, on the cell itself or on the piece in it, and the fourth and fifth arguments of
 * AddPiece fill the piece's list and the cell's list in that order. Settle has to come between
 * setup and the first hit, because an overlay whose start hook has not run has no carrier to
 * leave. Departure has two stages: the overlay drops out of its list and is counted at once, while
 * its object lives on until the delay has run out.
 */
#include <gtest/gtest.h>

#include "tests/board/model/FakeBoard.h"

namespace kestova {
namespace {

using test::BoardFixture;
using test::TestElement;

TEST(Overlays, EveryKindAnswersItsRulePredicates) {
    struct Row {
        const char* name;
        bool shuffle, matchable, composite, drop, move, grass;
        int order;
        bool real, multilayer, obstacle, cover, eats;
    };
    // The values are positional and follow the fields of Row, so two swapped bools would still
    // compile. The Glass row, for example, reads: order 1, real, multilayer, not an obstacle,
    // leaves the cover available, does not eat the match. Other tests here lean on those last
    // columns.
    const Row rows[] = {
        {"Glass", true, true, true, true, true, false, 1, true, true, false, true, false},
        {"Jelly", false, true, false, true, false, false, 15, true, true, true, false, true},
        {"Lock", false, true, false, false, false, false, 18, true, true, true, false, true},
        {"PortalIn", true, true, true, true, true, true, 25, false, false, false, true, false},
        {"Spider", false, false, false, true, false, false, 15, true, true, true, false, true},
        {"TrumpWallDown", true, true, true, true, true, true, 25, false, false, false, true, false},
        {"BuildActivity", false, true, true, true, true, false, 12, true, true, false, false, false},
        {"CollectExtra", true, true, true, true, true, true, 5, false, false, false, true, false},
        {"ExtraSteps", false, true, true, true, true, false, 12, true, true, true, false, false},
        {"Frame(2,2)", true, true, true, true, true, true, 0, false, false, false, true, true},
    };
    BoardFixture f;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Made without a parent and asked without running a frame, so the answers must not depend
        // on a carrier or on the start hook.
        engine::GameObject* made = f.templates.Instantiate(r.name, nullptr);
        ASSERT_NE(made, nullptr);
        auto* extra = made->GetComponent<BaseExtra>();
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(extra->IsShuffleable(), r.shuffle);
        EXPECT_EQ(extra->IsMatchable(), r.matchable);
        EXPECT_EQ(extra->IsComposite(), r.composite);
        EXPECT_EQ(extra->IsDropable(), r.drop);
        EXPECT_EQ(extra->IsMoveable(), r.move);
        EXPECT_EQ(extra->IsGrasslandable(), r.grass);
        EXPECT_EQ(extra->OrderIndex(), r.order);
        EXPECT_EQ(extra->IsRealExtra(), r.real);
        EXPECT_EQ(extra->IsMultilayer(), r.multilayer);
        EXPECT_EQ(extra->IsObstacle(), r.obstacle);
        EXPECT_EQ(extra->IsCoverAvailable(), r.cover);
        EXPECT_EQ(extra->EatMatch(), r.eats);
        EXPECT_FALSE(extra->BlockMatch());
        // The wall blocks one direction only: Down is locked for that row alone, and Right stays
        // open for every row.
        bool wall = std::string(r.name) == "TrumpWallDown";
        EXPECT_EQ(extra->IsDirectionLock(LockDirection::Down), wall);
        EXPECT_FALSE(extra->IsDirectionLock(LockDirection::Right));
    }
}

TEST(Overlays, OverlayRenderersStartAtTwiceTheOrderIndexAboveTheCarrier) {
    BoardFixture f;
    BaseGrid& cell = f.AddPiece(0, 0, "Apple", {}, {"Lock", "Glass"});
    f.Settle();
    std::vector<int> received;
    // Records the sorting value each receiver is sent. All probes write to one vector, so the
    // order of delivery is checked along with the numbers.
    struct Probe : engine::Component {
        std::vector<int>* out = nullptr;
        void OnMessage(std::string_view name, const std::any& arg) override {
            if (name == "UpdateSortingLayer") out->push_back(std::any_cast<int>(arg));
        }
    };
    for (BaseExtra* extra : cell.LiveExtras()) extra->gameObject().AddComponent<Probe>().out = &received;
    cell.Element->gameObject().AddComponent<Probe>().out = &received;
    cell.UpdateLayer(115);
    // Starting from 115, Lock with order 18 gets 115 + 2 * 18 = 151 and Glass with order 1 gets
    // 115 + 2 * 1 = 117. The piece comes last, at 115 + 10 = 125, which puts it between the two.
    EXPECT_EQ(received, (std::vector<int>{151, 117, 125}));
}

TEST(Overlays, LeavingCountsTheGoalKeepsTheCellBusyAndUncoversTheCarrier) {
    BoardFixture f;
    // The orders from the table above are 18, 12 and 25. The list is kept highest first, so
    // PortalIn takes index 0 although it was named last.
    BaseGrid& cell = f.AddPiece(0, 0, "Apple", {"Lock", "ExtraSteps", "PortalIn"});
    f.Settle();
    auto& apple = dynamic_cast<TestElement&>(*cell.Element);
    BaseExtra* lock = cell.GetExtra<Lock>();
    ASSERT_NE(lock, nullptr);
    EXPECT_NE(dynamic_cast<Portal*>(cell.Element->Extras[0].get()), nullptr) << "topmost first";
    // The goal count and the removal from the list happen inside this call. The 0.25 s only delays
    // the destruction of the object and the end of the Bombing state, which keeps the cell busy
    // meanwhile.
    lock->DODestroy(0.25f);
    EXPECT_EQ(f.board->goals.collected, std::vector<std::string>{"Lock(Clone)"});
    EXPECT_EQ(cell.Element->Extras.size(), 2u);
    EXPECT_TRUE(cell.IsAnimation(AnimationStyle::Bombing));
    // The piece is told it is uncovered once every overlay left on it answers true to
    // IsCoverAvailable. ExtraSteps answers false, so the count stays 0 here; when only PortalIn is
    // left, it rises to 1.
    EXPECT_EQ(apple.upperInBoard, 0) << "the move token still covers the piece";
    lock->DODestroy(0.25f);
    EXPECT_EQ(f.board->goals.collected.size(), 1u) << "a second leave does nothing";
    // The handle must be taken while the object still exists. After the frames below, the raw
    // pointer may no longer be used and only the handle can tell that the object is gone.
    engine::Handle<BaseExtra> gone(lock);
    f.headless.RunFrames(16);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(cell.IsAnimation(AnimationStyle::Bombing));
    cell.GetExtra<ExtraSteps>()->DODestroy(0);
    EXPECT_EQ(apple.upperInBoard, 1) << "only a portal is left, which covers nothing";
}

// Settle is left out on purpose. With no carrier known yet, the request is dropped whole: the
// glass stays in the cell and no goal is counted, so the two never disagree.
TEST(Overlays, OverlayWithoutCarrierCannotLeave) {
    BoardFixture f;
    BaseGrid& cell = f.AddPiece(0, 0, "Apple", {}, {"Glass"});
    auto* glass = cell.GetExtra<Glass>();
    glass->DODestroy(0);  // the start hook has not run yet
    EXPECT_TRUE(cell.HasExtra<Glass>());
    EXPECT_TRUE(f.board->goals.collected.empty());
}

TEST(Overlays, IceInTwoLayersTakesTwoHits) {
    BoardFixture f;
    BaseGrid& cell = f.AddPiece(0, 0, "Apple", {}, {"Jelly_2"});
    f.Settle();
    auto* jelly = cell.GetExtra<Jelly>();
    ASSERT_TRUE(jelly->child);
    EXPECT_EQ(jelly->child->name(), "Jelly_2.prefab(Clone)");
    // The first hit takes the life from 2 to 1 and swaps the child picture for the one of the
    // lower layer. It scores and sounds like a full hit, but the goal is counted only when the
    // last layer goes.
    EXPECT_TRUE(cell.DestoryExtra());
    EXPECT_EQ(jelly->Life(), 1);
    EXPECT_EQ(jelly->child->name(), "Jelly_1.prefab(Clone)");
    EXPECT_TRUE(jelly->IsAnimation(AnimationStyle::Bombing));
    EXPECT_EQ(f.board->score, 1);
    EXPECT_TRUE(f.board->goals.collected.empty());
    // Lets the Bombing state of the first hit run out, so that the second hit meets an idle
    // overlay.
    f.headless.RunFrames(15);
    EXPECT_FALSE(jelly->IsAnimation());
    EXPECT_TRUE(cell.DestoryExtra());
    EXPECT_EQ(f.board->goals.collected, std::vector<std::string>{"Jelly(Clone)"});
    EXPECT_FALSE(cell.HasExtra<Jelly>());
    EXPECT_EQ(f.board->score, 2);
    EXPECT_EQ(f.board->sounds, (std::vector<std::string>{"ice.wav", "ice.wav"}));
    // The jelly has already left the cell's list, but its object lasts for the delay, so the
    // pointer is still good for making a handle.
    engine::Handle<Jelly> left(jelly);
    f.headless.RunFrames(15);
    EXPECT_FALSE(left);
}

TEST(Overlays, GlassBreaksThenTheFrameLeavesOnceNoGlassRemains) {
    BoardFixture f;
    std::vector<BaseGrid*> cells;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) cells.push_back(&f.AddPiece(r, c, "Apple", {}, {"Glass"}));
    }
    // The frame is one object parented to the first cell but entered in the lists of all four, so
    // a hit on any of them can reach it. When it leaves, it must disappear from all four lists.
    engine::GameObject* made = f.templates.Instantiate("Frame(2,2)", &cells[0]->transform());
    auto* frame = made->GetComponent<Frame>();
    frame->Initialized(0, 0, 2, 2);
    for (BaseGrid* cell : cells) {
        cell->Extras.emplace_back(frame);
        cell->UpdateExtra();
    }
    f.Settle();
    // Decides how the frame leaves. A wanted frame flies to the goal and is counted on arrival; an
    // unwanted one just vanishes. The key must equal the object's name, which is "Frame" without
    // the size.
    f.board->goals.wanted["Frame"] = 1;
    EXPECT_EQ(made->name(), "Frame");
    EXPECT_FLOAT_EQ(frame->collected_scale, 1.0f);
    // GetGrids is empty both before the first glass breaks and after the last one has gone, with 3
    // cells after the first hit. Emptiness alone therefore does not mean finished; isCollected
    // tells the two apart.
    EXPECT_TRUE(frame->GetGrids().empty()) << "all four still have glass";

    // One hit does two things here. Glass does not eat the match, so the same hit goes on to the
    // frame, which does eat it and makes the call return true.
    EXPECT_TRUE(cells[0]->DestoryExtra()) << "the glass lets the hit through to the frame, which eats it";
    EXPECT_FALSE(cells[0]->HasExtra<Glass>());
    EXPECT_FALSE(frame->isCollected);
    EXPECT_EQ(frame->GetGrids().size(), 3u);
    for (int i = 1; i < 4; ++i) cells[std::size_t(i)]->DestoryExtra();
    EXPECT_TRUE(frame->isCollected);
    EXPECT_TRUE(frame->GetGrids().empty());
    for (BaseGrid* cell : cells) EXPECT_FALSE(cell->HasExtra<Frame>());
    EXPECT_TRUE(f.board->goals.uiCollected.empty()) << "counted when it reaches the goal";
    // Long enough for the whole departure: 0.3 s of waiting, then one and a half flights of about
    // 0.92 s, roughly 1.7 s in all.
    f.headless.RunSeconds(3);
    EXPECT_EQ(f.board->goals.uiCollected, std::vector<std::string>{"Frame"});
    EXPECT_EQ(std::count(f.board->goals.collected.begin(), f.board->goals.collected.end(), "Glass(Clone)"),
              4);

    struct Size {
        int w, h;
        float scale;
    };
    // The scale is set by Initialized alone, without running a frame. Swapping width and height
    // makes no difference (2x1 and 1x2 both give 0.6), and the square sizes keep 1.
    for (Size s :
         {Size{3, 2, 0.4f}, Size{2, 1, 0.6f}, Size{1, 2, 0.6f}, Size{2, 2, 1.0f}, Size{3, 3, 1.0f}}) {
        auto& go = f.world().CreateObject("frame");
        auto& other = go.AddComponent<Frame>();
        other.Initialized(0, 0, s.w, s.h);
        EXPECT_FLOAT_EQ(other.collected_scale, s.scale) << s.w << "x" << s.h;
    }
}

TEST(Overlays, FrameNobodyWaitsForStillLeaves) {
    BoardFixture f;
    BaseGrid& cell = f.AddPiece(0, 0, "Apple");
    engine::GameObject* made = f.templates.Instantiate("Frame(2,2)", &cell.transform());
    auto* frame = made->GetComponent<Frame>();
    // The size given here overrides the one in the template's name: a 1x1 frame covers just this
    // cell. As there is no glass on it, the first hit collects the frame.
    frame->Initialized(0, 0, 1, 1);
    cell.Extras.emplace_back(frame);
    f.Settle();
    engine::Handle<Frame> handle(frame);
    cell.DestoryExtra();
    EXPECT_TRUE(frame->isCollected);
    EXPECT_TRUE(f.board->goals.uiCollected.empty());
    f.headless.RunSeconds(0.3);
    EXPECT_FALSE(handle);
}

TEST(Overlays, ExtraMovesFlyToTheMoveCounter) {
    BoardFixture f;
    BaseGrid& cell = f.AddPiece(0, 0, "Apple", {"ExtraSteps"});
    auto& label = f.world().CreateObject("steps");
    // The point (3, 4) is 5 units from the origin, where cell (0, 0) lies, so at 0.13 s per unit
    // the moves are added after 0.65 s.
    label.transform().SetPosition({3, 4, 0});
    f.Settle();
    f.board->label = &label.transform();
    cell.DestoryElementExtra();
    ASSERT_EQ(f.board->goals.appended.size(), 1u);
    auto [steps, isOver, delay] = f.board->goals.appended[0];
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(isOver);
    EXPECT_NEAR(delay, 0.13f * 5.0f, 1e-5);
    EXPECT_EQ(f.board->flown, std::vector<std::string>{"+3"});
    EXPECT_TRUE(cell.IsAnimation(AnimationStyle::Bombing));
    EXPECT_EQ(f.board->score, 1);

    BaseGrid& second = f.AddPiece(0, 1, "Apple", {"ExtraSteps"});
    f.Settle();
    // Without a label there is nowhere to fly to. No moves are appended, so the size stays at 1
    // from the first half, yet the token must still leave or it would hold the piece for good.
    f.board->label = nullptr;
    second.DestoryElementExtra();
    EXPECT_EQ(f.board->goals.appended.size(), 1u) << "no label, no moves";
    EXPECT_TRUE(second.Element->Extras.empty()) << "the token still leaves";
}

TEST(Overlays, SpiderHopsOntoAPlainNeighbourAfterEachMove) {
    BoardFixture f;
    // Three neighbours are unfit, each for its own reason: a Box is not a plain piece, the apple
    // at (2, 1) already carries a Lock, and the through cell holds no piece. That leaves (1, 2) as
    // the only choice, so the result is certain.
    BaseGrid& home = f.AddPiece(1, 1, "Apple", {"Spider_1"});
    f.AddPiece(0, 1, "Box");
    f.AddPiece(2, 1, "Apple", {"Lock"});
    f.AddCell<ThroughGrid>(1, 0);
    BaseGrid& target = f.AddPiece(1, 2, "Book");
    f.Settle();
    auto* spider = home.Element->Extras[0].get();
    f.board->OnStepEnd.Invoke();
    // No frame has run since the step ended. The lists, the slot and the transform parent all
    // change within the event, and the same object is moved instead of a new one being made.
    EXPECT_TRUE(home.Element->Extras.empty());
    ASSERT_EQ(target.Element->Extras.size(), 1u);
    EXPECT_EQ(target.Element->Extras[0].get(), spider);
    EXPECT_EQ(spider->_Slot.get(), target.Element.get());
    EXPECT_EQ(spider->transform().parent(), &target.Element->transform());
    EXPECT_EQ(f.board->detected, std::vector<BaseGrid*>{&home});
    EXPECT_FALSE(target.IsMatch(home)) << "the spider makes its piece unmatchable";

    // Now only the home cell's apple is plain and free; it hops back.
    f.board->OnStepEnd.Invoke();
    EXPECT_EQ(home.Element->Extras.size(), 1u);
}

TEST(Overlays, SpiderWithNowhereToGoStaysAndDiesWithItsSubscription) {
    BoardFixture f;
    BaseGrid& home = f.AddPiece(1, 1, "Apple", {"Spider_1"});
    f.AddPiece(1, 2, "Box");
    f.AddPiece(0, 1, "Apple", {"Jelly_1"});
    f.Settle();
    f.board->OnStepEnd.Invoke();
    EXPECT_EQ(home.Element->Extras.size(), 1u);
    // A spider that has gone must never be called again.
    f.world().Destroy(home.Element->Extras[0]->gameObject());
    f.Settle();
    f.board->OnStepEnd.Invoke();
    f.AddPiece(1, 0, "Apple");
    // The event fires twice after the spider has gone, the second time with a plain apple next to
    // home. A spider still subscribed would now have somewhere to hop and would leave an entry in
    // detected.
    f.board->OnStepEnd.Invoke();
    EXPECT_TRUE(f.board->detected.empty());
}

}  // namespace
}  // namespace kestova
