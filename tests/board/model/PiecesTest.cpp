/*
 * Hits pieces on a test board and checks what they do to their cell, the score and the goals.
 * PieceFixture supplies the board, and a test adds cells holding pieces named by template, calls
 * Matched for a direct hit or EdgeMatched for a neighbour's clear, then reads the lists the board
 * has recorded. The step string given with a hit identifies the clearing pass, which is how some
 * blockers avoid losing two lives to one pass. A destroyed blocker leaves its cell at once but its
 * object lives on until its exit motion ends, so tests run simulated time before checking that it
 * is gone. The remaining tests cover the yes/no answers of the piece kinds and the factory's
 * reading of names.
 */
#include <gtest/gtest.h>

#include "board/model/Bottle.h"
#include "board/model/Box.h"
#include "board/model/BoxGrassland.h"
#include "board/model/Bucket.h"
#include "board/model/CandyHelper.h"
#include "board/model/Cheese.h"
#include "board/model/ColaMachine.h"
#include "board/model/Collectibles.h"
#include "board/model/HotDogMachine.h"
#include "board/model/NormalElement.h"
#include "board/model/RattanFlower.h"
#include "board/model/Roadblock.h"
#include "board/model/BombPieces.h"
#include "tests/board/model/LogCapture.h"
#include "tests/board/model/PieceBoardFixture.h"

namespace kestova::test {
namespace {

// T, F, or M: true exactly while the life is above 1.
enum Answer { F, T, M };

// Rows are filled by position and the fourteen answers share one type, so two swapped columns
// still compile. A row that is cut short compiles too, and its missing answers become F, the
// enum's zero value.
struct KindAnswers {
    const char* name;
    Answer shuffleable, matchable, composite, dropable, moveable, grasslandable, bomb, colorBomb, byColorBomb,
        multilayer, obstacle, coverAvailable, eatMatch, blockMatch;
};

// Names carry no life, since the test appends it. M marks answers that change with life: a Box is
// multilayer at 2 lives and not at 1, while a Cherry is multilayer at both. A new column has to be
// added at the same place in the struct and in each row.
const KindAnswers kKinds[] = {
    {"Apple", T, T, T, T, T, T, F, F, T, F, F, T, F, F},
    {"Bomb", F, F, F, T, T, T, T, F, T, F, F, F, F, F},
    {"VerticalBomb", F, F, F, T, T, T, T, F, T, F, F, F, F, F},
    {"FlyBomb", F, F, F, T, T, T, T, F, T, F, F, F, F, F},
    {"ColorBomb2", F, F, F, T, T, T, T, T, T, F, F, F, F, F},
    {"Cola", F, F, F, T, T, T, F, F, F, F, F, F, F, F},
    {"Cherry", F, F, F, F, F, T, F, F, F, T, T, F, F, F},
    {"Box", F, F, F, F, F, F, F, F, F, M, T, F, T, F},
    {"BoxGrassland", F, F, F, T, F, F, F, F, F, M, T, F, T, F},
    {"Bottle", F, F, F, T, F, F, F, F, F, M, T, F, T, F},
    {"Cheese", F, F, F, F, F, F, F, F, F, M, T, F, F, F},
    {"Roadblock", F, F, F, T, T, F, F, F, F, M, T, F, T, T},
    {"Bucket", F, F, F, F, F, F, F, F, F, M, T, F, T, F},
    {"RattanFlower", F, F, F, F, F, F, F, F, F, T, T, F, T, F},
    {"ColaMachine", F, F, F, F, F, F, F, F, F, M, T, F, T, F},
    {"HotDogMachine", T, F, F, T, T, T, F, F, F, T, F, F, F, F},
};

// With M, life 1 gives false and life 2 gives true; T and F ignore the life.
bool Expect(Answer a, int life) {
    return a == T || (a == M && life > 1);
}

TEST(PiecePredicates, EveryKindAnswersAsItsRowAtOneAndTwoLives) {
    // One and two lie on either side of the point where M changes, so these two values exercise
    // both of its outcomes.
    for (int life : {1, 2}) {
        PieceFixture f;
        for (const auto& k : kKinds) {
            SCOPED_TRACE(std::string(k.name) + " life " + std::to_string(life));
            // Builds names such as "Box_2". The piece hangs directly under the board and is put in
            // no cell, so the answers are those of a piece outside a cell.
            auto* e = CandyHelper::Create<BaseElement>(std::string(k.name) + "_" + std::to_string(life),
                                                       &f.board->transform());
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->IsShuffleable(), Expect(k.shuffleable, life));
            EXPECT_EQ(e->IsMatchable(), Expect(k.matchable, life));
            EXPECT_EQ(e->IsComposite(), Expect(k.composite, life));
            EXPECT_EQ(e->IsDropable(), Expect(k.dropable, life));
            EXPECT_EQ(e->IsMoveable(), Expect(k.moveable, life));
            EXPECT_EQ(e->IsGrasslandable(), Expect(k.grasslandable, life));
            EXPECT_EQ(e->IsBomb(), Expect(k.bomb, life));
            EXPECT_EQ(e->IsColorBomb(), Expect(k.colorBomb, life));
            EXPECT_EQ(e->IsMatchByColorBomb(), Expect(k.byColorBomb, life));
            EXPECT_EQ(e->IsMultilayer(), Expect(k.multilayer, life));
            EXPECT_EQ(e->IsObstacle(), Expect(k.obstacle, life));
            EXPECT_EQ(e->IsCoverAvailable(), Expect(k.coverAvailable, life));
            EXPECT_EQ(e->EatMatch(), Expect(k.eatMatch, life));
            EXPECT_EQ(e->BlockMatch(), Expect(k.blockMatch, life));
        }
    }
}

// The file is the text before the first underscore and the life is the number after it, up to a
// second underscore: "Box_2_7" gives Box and 2. No underscore means life 1. A suffix that is
// empty, not a number or too large for an int gives 0, and a negative number is kept. Such lives
// don't stop creation, so a piece can start with life 0 or -1.
TEST(PieceFactory, ReadsTheLifeFromTheNameSuffix) {
    struct Case {
        const char* name;
        const char* file;
        int life;
    };
    const Case cases[] = {
        {"Box_3", "Box", 3}, {"Box", "Box", 1},     {"Box_lots", "Box", 0},        {"Box_2_7", "Box", 2},
        {"Box_", "Box", 0},  {"Box_-1", "Box", -1}, {"Box_99999999999", "Box", 0},
    };
    PieceFixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = CandyHelper::ParseName(c.name);
        EXPECT_EQ(parsed.file, c.file);
        EXPECT_EQ(parsed.life, c.life);
        auto* piece = CandyHelper::Create<Box>(c.name, &f.board->transform());
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->Life(), c.life);
        // The object is named after the file without the life. The goal lists in the tests below
        // use this same form, "Box(Clone)", so boxes of different lives count as one goal.
        EXPECT_EQ(piece->gameObject().name(), "Box(Clone)");
    }
}

TEST(PieceFactory, FailuresLogTheWholeNameAndMakeNothing) {
    PieceFixture f;
    // Has to be off before the unknown name is requested, because this test needs a name that no
    // template answers.
    f.templates.spriteForUnknown = false;
    LogCapture log;
    EXPECT_EQ(CandyHelper::Create<Box>("Crate_2", &f.board->transform(), "tag"), nullptr);
    // Stops the test if nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_NE(log.Errors().back().find("Crate_2"), std::string::npos);

    // A template of another kind is refused and its copy removed.
    EXPECT_EQ(CandyHelper::Create<Box>("Apple_2", &f.board->transform()), nullptr);
    // Reads the newest entry, so the refusal must have logged an error of its own after the one
    // for Crate_2.
    EXPECT_NE(log.Errors().back().find("Apple_2"), std::string::npos);
    // Gives the world a few frames to finish removing the refused copy before pieces are counted.
    f.Run(0.05);
    EXPECT_EQ(f.world().FindAll<NormalElement>().size(), 0u);
}

TEST(PieceFactory, PlacesPiecesAndHandsOverTheTag) {
    PieceFixture f;
    auto& cell = f.AddCell(2, 3);
    // Row comes first, then column: column 3 gives x = 3 * 1.1 = 3.3 and row 2 gives y = 2 * -1.1
    // = -2.2, so rows run downwards.
    EXPECT_FLOAT_EQ(cell.transform().localPosition().x, 3.3f);
    EXPECT_FLOAT_EQ(cell.transform().localPosition().y, -2.2f);
    auto* apple = CandyHelper::Create<NormalElement>("Apple", &cell.transform(), "green");
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->Tag(), "green");
    EXPECT_FLOAT_EQ(apple->transform().position().x, cell.transform().position().x);
    EXPECT_EQ(apple->transform().parent(), &cell.transform());
}

TEST(SimplePieces, CandyIsRemovedByTheBoardAndScoresOne) {
    PieceFixture f;
    auto& cell = f.AddCell(0, 0, "Apple");
    BaseElement* apple = cell.Element.get();
    // False tells the caller that the piece has not dealt with its own removal. The special pieces
    // and blockers below return true.
    EXPECT_FALSE(apple->Matched("s1", "Normal"));
    EXPECT_EQ(f.board->score, 1);
    EXPECT_EQ(cell.Element.get(), apple) << "the board, not the candy, empties the cell";
    EXPECT_EQ(f.board->matched, std::vector<Point>{Point(0, 0)});
}

TEST(SimplePieces, SpecialPiecesFireOncePerHitAndLeaveTheirCell) {
    for (const char* kind : {"Bomb", "VerticalBomb", "FlyBomb", "ColorBomb2"}) {
        SCOPED_TRACE(kind);
        PieceFixture f;
        auto& cell = f.AddCell(1, 1, kind);
        EXPECT_TRUE(cell.Element->Matched("s1", "LineBombBooster"));
        // Comparing the whole list means a second firing from the same hit would fail as well.
        EXPECT_EQ(f.board->boosters, std::vector<std::string>{std::string(kind) + "(Clone)"});
        EXPECT_EQ(cell.Element.get(), nullptr);
        EXPECT_EQ(f.board->score, 1);
        EXPECT_EQ(f.board->matched.size(), 1u);
    }
}

TEST(SimplePieces, CollectibleScoresButStays) {
    PieceFixture f;
    auto& cell = f.AddCell(0, 0, "Cola");
    // True here doesn't mean that the cell is empty: the collectible handles the hit, scores, and
    // stays in place.
    EXPECT_TRUE(cell.Element->Matched("s1", "BombBooster"));
    EXPECT_EQ(f.board->score, 1);
    EXPECT_NE(cell.Element.get(), nullptr);
}

TEST(SimplePieces, CherryLeavesOnlyWhenItsLastOverlayGoesAndItsCellHoldsIt) {
    PieceFixture f;
    auto& cell = f.AddCell(0, 0, "Cherry", false, {"Glass"});
    auto* cherry = f.ElementAt<Cherry>(0, 0);
    ASSERT_NE(cherry, nullptr);
    // Neither a direct hit nor a neighbour's clear moves the cherry; it still returns true, so the
    // caller leaves the cell alone.
    EXPECT_TRUE(cherry->Matched("s1", "Normal"));
    cherry->EdgeMatched("s1", false);
    EXPECT_EQ(cell.Element.get(), cherry);
    EXPECT_TRUE(f.board->matched.empty());

    // Set before the cherry is released, since whether a goal still wants the piece decides
    // between the flight and the pop.
    f.board->goals.wanted["Cherry(Clone)"] = 1;
    // Called directly in place of an overlay being cleared. The cell is emptied within the call
    // but stays marked as Bombing until the flight is over.
    cherry->UpperInBoard();
    EXPECT_EQ(cell.Element.get(), nullptr);
    EXPECT_TRUE(cell.IsAnimation(AnimationStyle::Bombing));
    EXPECT_EQ(f.board->matched, std::vector<Point>{Point(0, 0)});
    // Long enough for the 1.2 s flight to a goal counter to end.
    f.Run(1.3);
    EXPECT_EQ(f.board->goals.uiCollected, std::vector<std::string>{"Cherry(Clone)"});
    EXPECT_FALSE(cell.IsAnimation(AnimationStyle::Bombing));

    // An empty cell: nothing happens.
    auto& other = f.AddCell(0, 1, "Cherry");
    auto* second = f.ElementAt<Cherry>(0, 1);
    // Takes the second cherry out of its cell while the pointer to it is kept, so the next call
    // finds a cell that no longer holds it.
    other.UpdateElement(nullptr, false);
    second->UpperInBoard();
    // The one entry is from the first cherry; a second would mean that the call had cleared the
    // empty cell.
    EXPECT_EQ(f.board->matched.size(), 1u);
}

TEST(GoalExit, FliesToANeededGoalAndPopsOtherwise) {
    PieceFixture f;
    f.AddCell(0, 0, "Bottle_1");
    f.AddCell(0, 1, "Bottle_1");
    // One bottle is wanted and two are hit, so the first takes the flight and the second finds the
    // goal already met.
    f.board->goals.wanted["Bottle(Clone)"] = 1;
    // Handles are taken before the hits because the cells are emptied by them. A handle turns
    // false once its object is gone, which a raw pointer couldn't show.
    engine::Handle<BaseElement> first = f.Cell(0, 0)->Element;
    engine::Handle<BaseElement> second = f.Cell(0, 1)->Element;
    first->Matched("s1", "Clear");
    second->Matched("s2", "Clear");
    EXPECT_EQ(first->SortingOrder(), 380) << "a piece flying to its goal draws above the board";

    f.Run(0.3);
    EXPECT_FALSE(second) << "the pop takes 0.25 s";
    EXPECT_TRUE(first);
    // Brings the total to 1.3 s, past the 1.2 s flight; at 0.3 s just the 0.25 s pop had finished.
    f.Run(1.0);
    EXPECT_FALSE(first);
    EXPECT_EQ(f.board->goals.uiCollected, std::vector<std::string>{"Bottle(Clone)"});
}

// One hit on a blocker: a direct hit, or a neighbour's clear (from a match or a blast edge), by clearing
// pass.
struct Hit {
    // BlastEdge reaches the piece through EdgeMatched like Edge, with the second argument true.
    enum Kind { Direct, Edge, BlastEdge } kind;
    // Hits with equal strings belong to the same clearing pass.
    const char* step;
};

struct BlockerCase {
    const char* piece;
    std::vector<Hit> hits;
    int lifeAfter;  // -1: gone from its cell
    // Null means that the goal list isn't checked, not that it must be empty.
    const char* collected;
};

TEST(Blockers, LivesTakenByHitsNeighboursAndPasses) {
    using H = Hit;
    // For Box_3, edge hits "a" and "a" count once, 3 to 2, while "a" and "b" count twice, 3 to 1.
    // A direct hit uses up the pass as well: Box_2 hit directly and then from the side in pass "a"
    // ends at 1. An ignored blast edge does not use it up, so the edge hit that follows in the
    // same pass still takes a life.
    const BlockerCase cases[] = {
        // A box loses one life per clearing pass that reaches it, however many of its neighbours the
        // pass clears.
        {"Box_3", {{H::Edge, "a"}, {H::Edge, "a"}}, 2, nullptr},
        {"Box_3", {{H::Edge, "a"}, {H::Edge, "b"}}, 1, nullptr},
        {"Box_2", {{H::Edge, "a"}, {H::Edge, "b"}}, -1, "Box(Clone)"},
        {"Box_2", {{H::Direct, "a"}, {H::Edge, "a"}}, 1, nullptr},
        {"Box_2", {{H::BlastEdge, "a"}}, 2, nullptr},
        {"Box_2", {{H::BlastEdge, "a"}, {H::Edge, "a"}}, 1, nullptr},
        {"Box_2", {{H::Direct, "a"}}, 1, nullptr},
        // A grass box loses at most one life per pass.
        {"BoxGrassland_2", {{H::Edge, "a"}, {H::Edge, "a"}}, 1, nullptr},
        {"BoxGrassland_2", {{H::Edge, "a"}, {H::Direct, "b"}}, -1, "BoxGrassland(Clone)"},
        {"BoxGrassland_2", {{H::BlastEdge, "a"}}, 2, nullptr},
        // A bottle ignores its neighbours.
        {"Bottle_2", {{H::Edge, "a"}, {H::Edge, "b"}}, 2, nullptr},
        {"Bottle_2", {{H::Direct, "a"}}, 1, nullptr},
        {"Bottle_1", {{H::Direct, "a"}}, -1, nullptr},
        // Any cheese goes on the first hit that is no blast edge.
        {"Cheese_3", {{H::BlastEdge, "a"}}, 3, nullptr},
        {"Cheese_3", {{H::Edge, "a"}}, -1, nullptr},
        {"Roadblock_2", {{H::Edge, "a"}, {H::Edge, "a"}}, 1, nullptr},
        {"Roadblock_2", {{H::Edge, "a"}, {H::Edge, "b"}}, -1, "Roadblock(Clone)"},
        {"Roadblock_2", {{H::BlastEdge, "a"}}, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        // A new board for each case, because the checks compare its complete lists of matched
        // points and collected goals.
        PieceFixture f;
        auto& cell = f.AddCell(4, 4, c.piece);
        engine::Handle<BaseElement> piece = cell.Element;
        ASSERT_TRUE(piece);
        for (const auto& hit : c.hits) {
            // Guards the calls below against a piece destroyed by an earlier hit. No frames run
            // between the hits of a case.
            if (!piece) break;
            if (hit.kind == Hit::Direct) {
                EXPECT_TRUE(piece->Matched(hit.step, "Normal")) << "blockers handle their own hits";
            } else {
                piece->EdgeMatched(hit.step, hit.kind == Hit::BlastEdge);
            }
        }
        // The cell is empty and marked right after the hit, and the matched point is already
        // recorded. The mark and the object go when the pop ends, after 0.25 s, which the 0.3 s
        // run covers.
        if (c.lifeAfter < 0) {
            EXPECT_EQ(cell.Element.get(), nullptr);
            EXPECT_TRUE(cell.IsAnimation(AnimationStyle::Bombing));
            EXPECT_EQ(f.board->matched, std::vector<Point>{Point(4, 4)});
            f.Run(0.3);
            EXPECT_FALSE(cell.IsAnimation(AnimationStyle::Bombing));
            EXPECT_FALSE(piece);
        } else {
            ASSERT_TRUE(piece);
            // A damaged blocker must remain the same object in its cell, not be replaced by a new
            // piece with fewer lives.
            ASSERT_EQ(cell.Element.get(), piece.get());
            EXPECT_EQ(piece->Life(), c.lifeAfter);
        }
        if (c.collected) {
            // Read after the run above, so goals counted at the end of a pop are included.
            // Matching the whole list also catches a piece counted twice.
            EXPECT_EQ(f.board->goals.collected, std::vector<std::string>{c.collected});
        }
    }
}

TEST(Blockers, EachLifeShowsItsOwnLookAndEffect) {
    PieceFixture f;
    auto& cell = f.AddCell(0, 0, "Box_4");
    auto* box = f.ElementAt<Box>(0, 0);
    box->EdgeMatched("a", false);
    EXPECT_EQ(f.board->effects.back(), "gfx_jiaodai_shuxiang.prefab");
    ASSERT_TRUE(box->child);
    // The first hit takes the box from 4 to 3, and the child now comes from the look file for life
    // 3.
    EXPECT_EQ(box->child->name(), "Box_3.prefab(Clone)");
    EXPECT_EQ(f.board->sounds.back(), "box.wav");
    // Three different passes take the remaining lives, 3 to 2 to 1 to 0. Repeating a step string
    // here would leave the box standing.
    box->EdgeMatched("b", false);
    box->EdgeMatched("c", false);
    box->EdgeMatched("d", false);
    EXPECT_EQ(f.board->effects.back(), "gfx_xiangzi_hegai.prefab");
    EXPECT_EQ(cell.Element.get(), nullptr);

    f.AddCell(1, 0, "BoxGrassland_3");
    auto* grass = f.ElementAt<BoxGrassland>(1, 0);
    grass->EdgeMatched("a", false);
    // The plain name, with no direction in it, uses the Both family for its looks.
    EXPECT_EQ(grass->child->name(), "BoxGrasslandBoth_2.prefab(Clone)");
    EXPECT_EQ(f.board->effects.back(), "fx_box_grassland.prefab");
    // Counted after the first hit. Pass "b" goes from 2 to 1 and adds one effect, pass "c" takes
    // the last life and adds none, hence the plus one below.
    std::size_t effects = f.board->effects.size();
    grass->EdgeMatched("b", false);
    grass->EdgeMatched("c", false);
    EXPECT_EQ(f.board->effects.size(), effects + 1) << "the last hit shows no effect";
    ASSERT_EQ(f.board->grassBoxes.size(), 1u);
    // Recorded once, when the last life goes. The plain box reports false for both flags, and the
    // vertical one further down differs in the last.
    EXPECT_EQ(f.board->grassBoxes[0], std::make_tuple(Point(1, 0), false, false));

    f.AddCell(2, 0, "BoxGrasslandVertical_1");
    f.ElementAt<BoxGrassland>(2, 0)->EdgeMatched("a", false);
    EXPECT_EQ(f.board->grassBoxes.back(), std::make_tuple(Point(2, 0), false, true));
}

TEST(Blockers, CheeseStopsTheGrowthAndCountsAfterItsPop) {
    PieceFixture f;
    f.AddCell(3, 2, "Cheese");
    f.AddCell(3, 3, "Cheese");
    // A blast edge leaves both the cheese and the growth alone. It doesn't use up pass "a" either,
    // so the next call with the same step still removes the cheese.
    f.ElementAt<Cheese>(3, 2)->EdgeMatched("a", true);
    EXPECT_TRUE(f.board->Cheesing);
    f.ElementAt<Cheese>(3, 2)->EdgeMatched("a", false);
    EXPECT_FALSE(f.board->Cheesing);
    // The board hears of the removed cheese during the hit, while the goal count waits for the
    // pop.
    EXPECT_EQ(f.board->cheeseUpdates, std::vector<Point>{Point(3, 2)});
    EXPECT_TRUE(f.board->goals.collected.empty()) << "counted when the pop ends";
    f.Run(0.3);
    EXPECT_EQ(f.board->goals.collected, std::vector<std::string>{"Cheese(Clone)"});
    // One cheese was hit, so one point; its neighbour at (3, 3) adds nothing.
    EXPECT_EQ(f.board->score, 1);
}

TEST(Blockers, BottleShakesWhenMoved) {
    PieceFixture f;
    f.AddCell(0, 0, "Bottle_2");
    auto* bottle = f.ElementAt<Bottle>(0, 0);
    bottle->Error();
    f.Run(0.05);
    // The shake turns the child that carries the look, not the piece itself, so the child's angle
    // is the one to read. It is sampled early, while the shake is still running.
    EXPECT_NE(bottle->child->transform().localEulerAngles().z, 0.0f);
    f.Run(0.3);
    // By now 0.35 s have passed, and the child must be back at rest. The small tolerance allows
    // for float rounding at the end of the motion.
    EXPECT_NEAR(bottle->child->transform().localEulerAngles().z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace kestova::test
