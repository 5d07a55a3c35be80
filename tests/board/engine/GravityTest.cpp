#include <gtest/gtest.h>

#include <optional>

#include "board/engine/BoardGravity.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "tests/board/engine/PartsFixture.h"

namespace kestova::test {
namespace {

// One move on a board that falls and refills: the board once everything has settled.
struct FallCase {
    const char* name;
    std::vector<std::string> rows;
    std::map<int, std::string> queues;
    int r1, c1, r2, c2;  // no swap when r1 < 0
    std::vector<std::string> after;
};

class FallTable : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallTable, BoardSettlesAsExpected) {
    const FallCase& c = GetParam();
    PartsFixture f;
    f.Open(PartsFixture::Level(c.rows, c.queues));
    if (c.r1 >= 0) f.Swap(c.r1, c.c1, c.r2, c.c2);
    ASSERT_TRUE(f.Settle(10));
    const int cols = int(std::count(c.after[0].begin(), c.after[0].end(), ' ') + 1);
    EXPECT_EQ(f.Snapshot(int(c.after.size()), cols), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Falls, FallTable,
    ::testing::Values(
        // The cleared row is refilled from the creator cells' scripted queues.
        FallCase{"RowOfThreeRefills",
                 {"* * * *", "D A E F", "A B A C"},
                 {{0, "BE"}, {1, "CF"}, {2, "DB"}, {3, "E"}},
                 1,
                 1,
                 2,
                 1,
                 {"E F B E", "B C D F", "D B E C"}},
        // The falling column lines up three E, which clear in turn and refill again.
        FallCase{"CascadeClearsWhatTheFallLinesUp",
                 {"* * * *", "E F E B", "E D B C", "A A C A", "E C D B"},
                 {{0, "DFABC"}, {1, "BC"}, {2, "AF"}, {3, "D"}},
                 3,
                 2,
                 3,
                 3,
                 {"C C F D", "B B A B", "A F E C", "F D B C", "D C D B"}},
        // A spawner fills an empty column one piece after another.
        FallCase{
            "SpawnerFillsAColumnInQueueOrder", {"*", "_", "_"}, {{0, "ABC"}}, -1, 0, 0, 0, {"C", "B", "A"}},
        // A piece passes a through cell and rests below it.
        FallCase{"PieceFallsThroughAThroughCell", {"A", "T", "_"}, {}, -1, 0, 0, 0, {"_", "_", "A"}},
        // Under a blocker, the upper-left piece slides down-right; the upper-right one gives way.
        FallCase{"DiagonalSlideFromTheUpperLeft", {"A X B", "C _ D"}, {}, -1, 0, 0, 0, {"_ X B", "C A D"}},
        // A piece on a portal entrance comes out at the exit and falls on; the next follows it.
        FallCase{"PortalCarriesPiecesToItsExit",
                 {"A . _+PortalOut@p1", "B+PortalIn@p1 . _", ". . _"},
                 {},
                 -1,
                 0,
                 0,
                 0,
                 {"_ . _", "_ . A", ". . B"}}),
    [](const ::testing::TestParamInfo<FallCase>& info) { return std::string(info.param.name); });

TEST(Gravity, APieceOutOfAPortalSlidesHomeAndFadesIn) {
    PartsFixture f;
    BoardSprite& board = f.OpenStill(PartsFixture::Level({"A . _+PortalOut@p1", "B+PortalIn@p1 . _"}));
    f.headless.RunFrames(1);
    BaseGrid* exit = f.Cell(0, 2);
    BaseElement* piece = f.Cell(1, 0)->Element.get();
    ASSERT_TRUE(piece);
    ASSERT_EQ(BoardGravity(board).UpdateDropGrid(1, 0, *board.GetDropGrids(), true), DropStyle::Droping);
    ASSERT_EQ(exit->Element.get(), piece);
    auto sprites = piece->gameObject().GetComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_FALSE(sprites.empty());
    for (auto* s : sprites) EXPECT_EQ(s->color, (engine::Color{1, 1, 1, 0}));
    EXPECT_NEAR(piece->transform().localPosition().y, 1.1f, 1e-5f) << "it comes out one cell above";
    // The slide is linear over 0.1 s, the fade eases over 0.3 s.
    for (int frame = 1; frame <= 18; ++frame) {
        f.headless.RunFrames(1);
        const float t = frame / 60.f;
        if (frame < 6) {
            ASSERT_NEAR(piece->transform().localPosition().y, 1.1f * (1 - t / 0.1f), 1e-4f) << frame;
        }
        const float alpha = engine::EaseValue(engine::Ease::OutQuad, std::min(1.f, t / 0.3f));
        for (auto* s : sprites) ASSERT_NEAR(s->color.a, alpha, 1e-4f) << frame;
    }
    f.headless.RunSeconds(0.5);
    EXPECT_NEAR(piece->transform().localPosition().y, 0, 1e-4f) << "home after the landing bounce";
}

TEST(Gravity, TheSettledTestWaitsForOpenMatchesOnlyWhenAsked) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"A A A", "B C D"}));
    BoardGravity gravity(*f.board);
    EXPECT_TRUE(gravity.IsStepCompleted(false));
    EXPECT_FALSE(gravity.IsStepCompleted(true));
}

// The settled test and the sweep keep their answers while nothing changes; each kind of change
// must be seen at once, or a board would wait or refill late.
TEST(Gravity, KeptAnswersFollowEveryKindOfChange) {
    PartsFixture f;
    f.Open(
        PartsFixture::Level({"* * *", "A B C", "B C A", "C A B"}, {{0, "DDDD"}, {1, "EEEE"}, {2, "FFFF"}}));
    ASSERT_TRUE(f.Settle(5));
    BoardGravity gravity(*f.board);
    ASSERT_TRUE(gravity.IsStepCompleted(false));
    ASSERT_TRUE(gravity.IsStepCompleted(false)) << "asked again on a still board";

    // A busy mark, and its leaving on its own after 0.25 s.
    f.Cell(2, 1)->AppendAnimation(AnimationStyle::ProhibitMatchable, 0.25f);
    EXPECT_FALSE(gravity.IsStepCompleted(false));
    int frames = 0;
    while (!gravity.IsStepCompleted(false) && frames < 60) {
        f.headless.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 15) << "settled as the mark leaves, not later";

    // A piece taken away: the column falls and its spawner refills it.
    f.Cell(3, 0)->UpdateElement(nullptr, true);
    EXPECT_FALSE(gravity.IsStepCompleted(false));
    ASSERT_TRUE(f.Settle(5));
    EXPECT_EQ(f.Snapshot(4, 3)[1], "D B C");

    // A piece made busy by the test's own hand, then freed by name.
    f.Cell(1, 2)->Element->AppendAnimation(AnimationStyle::Bombing, "held");
    EXPECT_FALSE(gravity.IsStepCompleted(false));
    f.Cell(1, 2)->Element->DeleteAnimation(AnimationStyle::Bombing, "held");
    EXPECT_TRUE(gravity.IsStepCompleted(false));
}

// Every way the board's state changes, made by hand on a still board whose kept answers are warm.
// The kept settled test and move list must then answer as a fresh look would, and the sweep must let
// the column fall: a change nobody counts leaves a stale hint or a hole that never fills.
struct BoardChange {
    const char* name;
    std::function<void(PartsFixture&, BaseGrid&)> make;
    const char* topRowAfter;  // once settled
};

std::vector<std::pair<Point, Point>> Moves(BoardSprite& board) {
    std::vector<std::pair<Point, Point>> out;
    for (const HintResult& r : BoardHint::FindHints(board))
        out.emplace_back(r.MainGrid->Point, r.ToGrid ? r.ToGrid->Point : Point{-1, -1});
    return out;
}

TEST(Gravity, KeptAnswersSeeEachKindOfBoardChange) {
    const BoardChange changes[] = {
        {"piece object destroyed",
         [](PartsFixture& f, BaseGrid& c) { f.world().Destroy(c.Element->gameObject()); }, "A _ A"},
        {"piece component destroyed", [](PartsFixture& f, BaseGrid& c) { f.world().Destroy(*c.Element); },
         "A _ A"},
        {"piece taken by its cell", [](PartsFixture&, BaseGrid& c) { c.UpdateElement(nullptr, true); },
         "A _ A"},
        {"piece of another kind made",
         [](PartsFixture&, BaseGrid& c) {
             c.UpdateElement(nullptr, true);
             c.UpdateElement(c.transform().position(), "Book", "");
         },
         "A B A"},
        {"cell marked busy",
         [](PartsFixture&, BaseGrid& c) { c.AppendAnimation(AnimationStyle::ProhibitMatchable, 0.2f); },
         "A B A"},
        {"a look only, on the cell",
         [](PartsFixture& f, BaseGrid& c) {
             f.world().CreateObject("spark", &c.transform()).AddComponent<engine::SpriteRenderer>();
         },
         "A B A"},
    };
    for (const BoardChange& change : changes) {
        SCOPED_TRACE(change.name);
        PartsFixture f;
        BoardSprite& board = f.Open(PartsFixture::Level({"A B A", "C A C", "B C B"}));
        ASSERT_TRUE(f.Settle(5));
        BoardGravity gravity(board);
        gravity.UpdateDrop();
        ASSERT_TRUE(gravity.IsStepCompleted(false));
        ASSERT_FALSE(Moves(board).empty());

        change.make(f, *f.Cell(1, 1));
        const bool keptStill = gravity.IsStepCompleted(false);
        const auto keptMoves = Moves(board);
        board.quietSettled[0] = {};
        board.quietHintsAt = {};
        EXPECT_EQ(keptStill, gravity.IsStepCompleted(false));
        EXPECT_EQ(keptMoves, Moves(board));

        ASSERT_TRUE(f.Settle(5));
        EXPECT_EQ(f.Snapshot(3, 3)[0], change.topRowAfter);
    }
}

// The sweep passes over rows with nothing empty in or below them; a hole anywhere must still be answered
// by the same sweep: the piece above starts to fall into it, or the spawner above an empty spawn cell fills.
TEST(Gravity, OneSweepAnswersAHoleInAnyRow) {
    const std::vector<std::string> rows = {"A B C", "B C A", "C A B", "A B C"};
    for (int r = 1; r < int(rows.size()); ++r) {
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE("hole at " + std::to_string(r) + "," + std::to_string(c));
            PartsFixture f;
            f.OpenStill(PartsFixture::Level(rows));
            BaseElement* above = f.Cell(r - 1, c)->Element.get();
            ASSERT_TRUE(above);
            f.Cell(r, c)->UpdateElement(nullptr, true);
            BoardGravity(*f.board).UpdateDrop();
            EXPECT_TRUE(above->IsAnimation(AnimationStyle::ProhibitMatchable));
            EXPECT_TRUE(f.Cell(r, c)->IsAnimation(AnimationStyle::ProhibitMatchable));
        }
    }
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE("spawn cell " + std::to_string(c));
        std::vector<std::string> spawn = rows;
        spawn[0] = std::string(spawn[0]).replace(std::size_t(2 * c), 1, "*");
        PartsFixture f;
        f.OpenStill(PartsFixture::Level(spawn, {{c, "D"}}));
        BaseGrid* spawner = f.Cell(0, c)->CreatorGrid.get();
        ASSERT_TRUE(spawner);
        ASSERT_FALSE(spawner->Element);
        BoardGravity(*f.board).UpdateDrop();
        EXPECT_TRUE(spawner->Element);
    }
}

// A sweep's first spawn is a cola when no goal piece was on the board as the sweep began. Without a
// clock, a piece the same sweep drops lands and is collected at once, before the spawn cell above is
// reached: the spawn must still go by the board as it was.
TEST(Gravity, TheColaSpawnGoesByTheBoardAsTheSweepBegan) {
    struct ColaCase {
        const char* name;
        bool colaOnBoard;
        std::vector<std::string> after;  // a cola is collected on the bottom cell
        int colasCollected;
    };
    const ColaCase cases[] = {
        {"a cola falls and is collected first", true, {"_ A", "_ B", "D C"}, 1},
        {"no cola on the board", false, {"_ A", "_ B", "_ C"}, 1},
    };
    for (const ColaCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartsFixture f;
        f.scene->targets = {"Cola"};
        f.tweens.reset();
        BoardSprite& board = f.OpenStill(PartsFixture::Level({"* A", "_ B", "_+CollectExtra C"}, {{0, "D"}}));
        BaseGrid& middle = *f.Cell(1, 0);
        if (c.colaOnBoard) middle.UpdateElement(middle.transform().position(), "Cola", "");
        ASSERT_EQ(bool(middle.Element), c.colaOnBoard);
        BoardGravity(board).UpdateDrop();
        EXPECT_EQ(f.Snapshot(3, 2), c.after);
        EXPECT_EQ(f.Count(f.scene->sounds, "cola.wav"), c.colasCollected);
    }
}

// A slide into an empty cell beside the one below starts in the same sweep, on either side and at
// the edges, and also when that cell was emptied at once by a fall earlier in the sweep (no clock).
TEST(Gravity, OneSweepStartsEachSlide) {
    struct SlideCase {
        const char* name;
        std::vector<std::string> rows, after;
    };
    const SlideCase cases[] = {
        {"down to the right", {"A X B", "C _ D"}, {"_ X B", "C A D"}},
        {"down to the left", {"X X B", "C _ D"}, {"X X _", "C B D"}},
        {"down to the left edge", {"X A B", "_ C D"}, {"X _ B", "A C D"}},
        {"into a cell the sweep emptied", {"A X B", "C E D", "F _ F"}, {"_ X B", "C A D", "F E F"}},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartsFixture f;
        f.tweens.reset();
        BoardSprite& board = f.OpenStill(PartsFixture::Level(c.rows));
        BoardGravity(board).UpdateDrop();
        EXPECT_EQ(f.Snapshot(int(c.after.size()), 3), c.after);
    }
}

// A piece whose ways down are all shut stays: the empty cells below it are busy (just cleared, or with a
// piece on its way in), or the piece beside falls into the one aslant. The first sweep after a busy cell is
// free moves it. A busy cell on one side does not hold it from a free one on the other, but a slide to the
// right that is open waits for its busy cell rather than going left; an empty cell beside feeds nothing
// unless a piece above it will fall into it.
TEST(Gravity, APieceWaitsWhileItsWaysDownAreShutAndThenMoves) {
    struct ShutCase {
        const char* name;
        std::vector<std::string> rows;
        std::optional<Point> busy;
        std::vector<std::string> whileBusy, after;
    };
    const ShutCase cases[] = {
        {"straight down", {"X A X", "X _ X"}, Point{1, 1}, {"X A X", "X _ X"}, {"X _ X", "X A X"}},
        {"down to the right", {"A X B", "C _ D"}, Point{1, 1}, {"A X B", "C _ D"}, {"_ X B", "C A D"}},
        {"down to the left", {"X X B", "C _ D"}, Point{1, 1}, {"X X B", "C _ D"}, {"X X _", "C B D"}},
        {"busy left, free right", {"X A X", "_ C _"}, Point{1, 0}, {"X _ X", "_ C A"}, {"X _ X", "_ C A"}},
        {"busy right, free left", {"X A X", "_ C _"}, Point{1, 2}, {"X A X", "_ C _"}, {"X _ X", "_ C A"}},
        {"the piece beside falls first",
         {"A B X", "C _ D"},
         std::nullopt,
         {"A _ X", "C B D"},
         {"A _ X", "C B D"}},
        {"nothing beside to fall", {"A _ X", "C _ D"}, std::nullopt, {"_ _ X", "C A D"}, {"_ _ X", "C A D"}},
        {"nothing beside to fall, on the left",
         {"X _ A", "C _ D"},
         std::nullopt,
         {"X _ _", "C A D"},
         {"X _ _", "C A D"}},
        {"an empty cell beside with a piece above it, on the left",
         {"X B X", "A _ X", "C _ D"},
         std::nullopt,
         {"X _ X", "A _ X", "C B D"},
         {"X _ X", "A _ X", "C B D"}},
        {"an empty cell beside with a piece above it, on the right",
         {"X B X", "X _ A", "C _ D"},
         std::nullopt,
         {"X _ X", "X _ A", "C B D"},
         {"X _ X", "X _ A", "C B D"}},
    };
    for (const ShutCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartsFixture f;
        f.tweens.reset();
        BoardSprite& board = f.OpenStill(PartsFixture::Level(c.rows));
        if (c.busy)
            f.Cell(c.busy->row, c.busy->col)->AppendAnimation(AnimationStyle::ProhibitMatchable, 0.2f);
        BoardGravity(board).UpdateDrop();
        EXPECT_EQ(f.Snapshot(int(c.rows.size()), 3), c.whileBusy);
        f.headless.RunSeconds(0.3);
        BoardGravity(board).UpdateDrop();
        EXPECT_EQ(f.Snapshot(int(c.rows.size()), 3), c.after);
    }
}

// A piece with an empty cell further down its own column waits for it, though a slide beside is open.
TEST(Gravity, APieceWithRoomBelowWaitsRatherThanSlides) {
    PartsFixture f;
    BoardSprite& board = f.OpenStill(PartsFixture::Level({"A X B", "C _ D", "_ E F"}));
    BoardGravity(board).UpdateDrop();
    EXPECT_TRUE(f.Cell(1, 0)->Element->IsAnimation(AnimationStyle::ProhibitMatchable)) << "C falls";
    EXPECT_FALSE(f.Cell(0, 0)->Element->IsAnimation(AnimationStyle::ProhibitMatchable)) << "A waits";
    EXPECT_FALSE(f.Cell(1, 1)->IsAnimation(AnimationStyle::ProhibitMatchable)) << "nothing slides in";
}

// The settled test must see every cell that can still fall or slide: a hole straight below, below
// on either side or at an edge, and a hole nothing can reach leaves the board still.
TEST(Gravity, TheSettledTestSeesEveryWayDown) {
    struct StillCase {
        const char* name;
        std::vector<std::string> rows;
        bool still;
    };
    std::vector<StillCase> cases = {
        {"a slide down to the right", {"A X B", "C _ D"}, false},
        {"a slide from the left edge", {"A X", "X _"}, false},
        {"a slide from the right edge", {"X A", "_ X"}, false},
        {"slides on both sides", {"X A X", "_ X _"}, false},
        {"a hole nothing reaches", {"X X X", "C _ D"}, true},
        {"an empty spawn cell, still to fill", {"* X", "A B"}, false},
        {"no hole", {"A B C", "B C A"}, true},
    };
    const std::vector<std::string> full = {"A B C", "B C A", "C A B", "A B C"};
    for (int r = 1; r < int(full.size()); ++r) {
        for (int c = 0; c < 3; ++c) {
            std::vector<std::string> rows = full;
            rows[std::size_t(r)].replace(std::size_t(2 * c), 1, "_");
            cases.push_back({"a hole below", rows, false});
        }
    }
    for (const StillCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rows));
        SCOPED_TRACE(c.name);
        PartsFixture f;
        BoardSprite& board = f.OpenStill(PartsFixture::Level(c.rows));
        EXPECT_EQ(BoardGravity(board).IsStepCompleted(false), c.still);
    }
}

TEST(Gravity, AMissingEffectDoesNotLeaveClearedCellsBusy) {
    PartsFixture f;
    f.scene->missingEffects = {"fx_sangexiaochu.prefab", "fx_hecheng.prefab"};
    f.Open(
        PartsFixture::Level({"* * * *", "D A E F", "A B A C"}, {{0, "BE"}, {1, "CF"}, {2, "DB"}, {3, "E"}}));
    f.Swap(1, 1, 2, 1);
    ASSERT_TRUE(f.Settle(10));
    EXPECT_EQ(f.Snapshot(3, 4), (std::vector<std::string>{"E F B E", "B C D F", "D B E C"}));
}

TEST(Gravity, GoalPiecesFlyStaggeredAndTheThirdFliesForNothing) {
    PartsFixture f;
    f.scene->goals.wanted["Apple"] = 2;
    f.OpenStill(PartsFixture::Level({"D A E F", "A B A C"}));
    f.Swap(0, 1, 1, 1);
    f.headless.RunSeconds(0.3);
    EXPECT_EQ(f.scene->goals.logic, (std::vector<std::string>{"Apple", "Apple"}));
    f.headless.RunSeconds(3);
    EXPECT_EQ(f.scene->goals.ui, (std::vector<std::string>{"Apple", "Apple", "Apple"}));
}

TEST(Gravity, ASwapAndItsCascadePlayOneComboClipPerDetection) {
    PartsFixture f;
    f.Open(PartsFixture::Level({"* * * *", "E F E B", "E D B C", "A A C A", "E C D B"},
                               {{0, "DFABC"}, {1, "BC"}, {2, "AF"}, {3, "D"}}));
    f.Swap(3, 2, 3, 3);
    ASSERT_TRUE(f.Settle(10));
    // Both swapped cells' shapes (one of them no match) and the cascade: 1, 2, 3 within a second each.
    EXPECT_EQ(f.Count(f.scene->sounds, "eliminate_1.wav"), 1);
    EXPECT_EQ(f.Count(f.scene->sounds, "eliminate_2.wav"), 1);
    EXPECT_EQ(f.Count(f.scene->sounds, "eliminate_3.wav"), 1);
    EXPECT_GE(f.Count(f.scene->sounds, "drop.wav"), 1);
}

}  // namespace
}  // namespace kestova::test
