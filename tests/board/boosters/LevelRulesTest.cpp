// The level rules of the three modes, played through the stand-in level screen on the fixed-step clock.
#include <gtest/gtest.h>

#include "board/boosters/PuzzleOverLogic.h"
#include "board/boosters/StepOverLogic.h"
#include "board/boosters/TimeOverLogic.h"
#include "board/engine/BoardHint.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/board/boosters/RulesFixture.h"

namespace kestova::test {
namespace {

// The reference form of dynamic_cast throws std::bad_cast when the level was opened in another
// mode, so a wrong setup fails here and not later through a null pointer.
StepOverLogic& Steps(RulesFixture& f) {
    return dynamic_cast<StepOverLogic&>(f.Rules());
}

// Clears the board behind the back of the rules: no match, no goal count, no move spent. The piece
// pointer is taken before the cell drops its element, because the game object still has to be
// destroyed afterwards.
void EmptyBoard(RulesFixture& f) {
    for (BaseGrid* cell : f.board->grids.ToList()) {
        if (BaseElement* piece = cell->Element.get()) {
            cell->UpdateElement(nullptr, false);
            f.base.world().Destroy(piece->gameObject());
        }
    }
}

// Three modes have a name of their own; the made-up "Other" shows that an unlisted mode falls back
// to the step rules.
TEST(LevelRules, ModeChoosesTheRules) {
    for (auto [mode, expect] : std::vector<std::pair<std::string, std::string>>{
             {"Step", "step"}, {"Time", "time"}, {"Puzzle", "puzzle"}, {"Other", "step"}}) {
        RulesFixture f;
        f.Open(mode, 10, "Apple:1");
        BaseOverLogic& rules = f.Rules();
        // There is no cast to StepOverLogic here: "step" just means that the rules are neither the
        // time nor the puzzle kind.
        std::string got = dynamic_cast<TimeOverLogic*>(&rules)     ? "time"
                          : dynamic_cast<PuzzleOverLogic*>(&rules) ? "puzzle"
                                                                   : "step";
        EXPECT_EQ(got, expect) << mode;
        EXPECT_EQ(&rules.gameObject(), f.scene->Root());
    }
}

// The board asks for its idle hint while it is built, before the level screen adds the hint; the hint
// still shows once the player has been idle for its wait after the opening.
TEST(LevelRules, AnIdleBoardShowsItsHint) {
    RulesFixture f;
    // Swapping the last two pieces of the first row gives A A A B, so there is a move to hint at.
    // Thirty apples and ten moves keep the level from ending while the board idles.
    f.Open("Step", 10, "Apple:30", {"A A B A", "C D C D", "D C D C"});
    auto* hint = f.board->gameObject().GetComponent<BoardHint>();
    ASSERT_NE(hint, nullptr);
    // The two runs bracket the wait: half a second short of kIdleSeconds the hint must be off, and
    // half a second past it the hint must be on.
    f.RunSeconds(BoardHint::kIdleSeconds - 0.5f);
    EXPECT_FALSE(hint->isHinting);
    f.RunSeconds(1);
    EXPECT_TRUE(hint->isHinting);
}

TEST(StepRules, GoalsCollectedWithinTheMovesWin) {
    RulesFixture f;
    f.Open("Step", 5, "Apple:2,Book:0,Cake:1");
    StepOverLogic& rules = Steps(f);
    ASSERT_EQ(rules.configs.size(), 2u);  // a goal of weight 0 is no goal
    EXPECT_EQ(f.scene->shownSteps, 5);
    f.Move();
    EXPECT_TRUE(f.Collect("Apple", 0.5f));
    EXPECT_TRUE(f.Collect("Cake"));
    f.Move();
    f.RunFrames(2);
    // Two moves are spent and one Apple and the Cake are in, but one of the two Apples is still
    // open, so the rules must go on.
    EXPECT_FALSE(f.scene->LevelResult());
    EXPECT_TRUE(f.Collect("Apple"));
    f.RunFrames(2);
    ASSERT_TRUE(f.scene->LevelResult());
    const auto& result = *f.scene->LevelResult();
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.useStep, 2);
    EXPECT_EQ(result.remainStep, 3);
    EXPECT_EQ(result.faildNumber, 0);
    EXPECT_TRUE(rules.isCompleted);
    EXPECT_FALSE(rules.enabled());  // the screen paused the rules
    EXPECT_EQ(f.scene->offersShown, 0);
}

// Tells the two halves of a collection apart: LogicCollect reserves the goal when a piece is
// taken, UICollect counts it when the piece lands. The win needs the second half.
TEST(StepRules, LastMoveWinsOnceTheLastPieceHasLanded) {
    RulesFixture f;
    f.Open("Step", 1, "Apple:1");
    f.Move();
    engine::Vec3 position;
    ASSERT_TRUE(f.scene->OverLogic()->LogicCollect("Apple(Clone)", position));
    EXPECT_FALSE(Steps(f).IsStepable());  // reserved is enough to stop further moves
    f.RunSeconds(1);
    // No moves are left, yet there is neither an offer nor a result: a piece that is reserved but
    // has not landed holds back both the loss and the win.
    EXPECT_EQ(f.scene->offersShown, 0);
    EXPECT_FALSE(f.scene->LevelResult());
    f.scene->OverLogic()->UICollect("Apple(Clone)");
    f.RunFrames(1);
    ASSERT_TRUE(f.scene->LevelResult());
    EXPECT_TRUE(f.scene->LevelResult()->completed);
    EXPECT_EQ(f.scene->LevelResult()->remainStep, 0);
}

TEST(StepRules, OpenMatchHoldsTheEndUntilItHasCleared) {
    RulesFixture f;
    bool openMatch = false;
    // The board counts as unsettled only when the caller asks about open matches too. The flag is
    // captured by reference, so the test can switch it while the level runs.
    f.scene->settled = [&](bool withMatches) { return !(withMatches && openMatch); };
    f.Open("Step", 1, "Apple:1");
    f.Move();
    // Out of moves, but a match is still open on the board: its clearing completes the goal.
    openMatch = true;
    f.RunSeconds(2);
    EXPECT_EQ(f.scene->offersShown, 0);
    // The goal is collected while the match still holds the end. Closing the match first and
    // letting a frame pass would show the rules a settled board with no moves and an open goal,
    // which brings the offer.
    EXPECT_TRUE(f.Collect("Apple"));
    openMatch = false;
    f.RunFrames(1);
    ASSERT_TRUE(f.scene->LevelResult());
    EXPECT_TRUE(f.scene->LevelResult()->completed);
}

TEST(StepRules, OutOfMovesRefusedIsALossWithTheOpenGoals) {
    RulesFixture f;
    f.Open("Step", 2, "Apple:3,Hat:1");
    f.Move();
    f.Collect("Apple");
    f.Move();
    f.RunFrames(2);
    ASSERT_EQ(f.scene->offersShown, 1);
    EXPECT_FALSE(f.scene->LevelResult());
    // Refusing the offer sets the result within the call, with no frame in between. No revival is
    // passed, since no moves are added.
    f.scene->offer(false, nullptr);
    ASSERT_TRUE(f.scene->LevelResult());
    const auto& result = *f.scene->LevelResult();
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.remainStep, 0);
    EXPECT_EQ(result.useStep, 2);
    EXPECT_EQ(result.faildNumber, 1);
    // The result lists what is still missing, not the original goals: 3 - 1 = 2 apples and the
    // untouched hat, under their plain names without "(Clone)".
    EXPECT_EQ(result.targets, (std::map<std::string, int>{{"Apple", 2}, {"Hat", 1}}));
}

// An offer of 0 moves falls back to 5, while 3 is taken as given. The revivals of five moves raise
// append_step_number to 1; the one of three leaves it at 0.
TEST(StepRules, RevivalAddsMovesAndResumesTheRules) {
    struct Case {
        int offered, added, paid;
    };
    for (Case c : {Case{0, 5, 1}, Case{5, 5, 1}, Case{3, 3, 0}}) {
        RulesFixture f;
        f.Open("Step", 1, "Apple:1");
        StepOverLogic& rules = Steps(f);
        f.Move();
        f.RunFrames(2);
        ASSERT_EQ(f.scene->offersShown, 1);
        RevivalConfig revival;
        revival.step_number = c.offered;
        f.scene->offer(true, &revival);
        EXPECT_EQ(rules.step_number, c.added) << c.offered;
        EXPECT_EQ(rules.append_step_number, c.paid) << c.offered;
        // The label counts up towards the new number, which the rules already hold. The wait
        // allows 0.2 s for each added move plus a margin: 1.1 s for five moves, 0.7 s for three.
        f.RunSeconds(0.2f * float(c.added) + 0.1f);
        EXPECT_EQ(f.scene->shownSteps, c.added);
        EXPECT_TRUE(rules.IsStepable());
        // The rules run again: spending the new moves opens the offer a second time.
        for (int i = 0; i < c.added; ++i) f.Move();
        f.RunFrames(2);
        EXPECT_EQ(f.scene->offersShown, 2) << c.offered;
        // The first offer has been answered and counts; the second is open but unanswered, so the
        // number is still 1.
        EXPECT_EQ(rules.faildNumber, 1);
    }
}

// The pulse starts between 4 and 3 moves: the first move takes 4 to 3 and starts it, and adding
// five moves (3 + 5 = 8) stops it.
TEST(StepRules, LowMovesPulseAndCountUpCutShort) {
    RulesFixture f;
    f.Open("Step", 4, "Apple:9");
    StepOverLogic& rules = Steps(f);
    f.Move();
    EXPECT_EQ(f.scene->shownSteps, 3);
    EXPECT_TRUE(f.scene->stepsPulsing);
    rules.AppendVaule(5, false, 0);
    EXPECT_FALSE(f.scene->stepsPulsing);
    f.RunSeconds(0.3f);
    // Caught in the middle of the count-up: the label is still short of the 8 moves that the rules
    // already hold.
    EXPECT_LT(f.scene->shownSteps, 8);
    // A move during the count-up ends it at once and is taken from the full number.
    f.Move();
    EXPECT_EQ(rules.step_number, 7);
    EXPECT_EQ(f.scene->shownSteps, 7);
    // Long enough for the old count-up to have finished. Had the move not cancelled it, it would
    // go on writing to the label and replace the 7.
    f.RunSeconds(2);
    EXPECT_EQ(f.scene->shownSteps, 7);
    // Three moves take 7 to 4, which does not pulse yet; the next one reaches 3 and does.
    for (int i = 0; i < 3; ++i) f.Move();
    EXPECT_FALSE(f.scene->stepsPulsing);
    f.Move();
    EXPECT_TRUE(f.scene->stepsPulsing);
}

// Each goal keeps two counts: number_for_logic falls when a piece is reserved, number_for_ui when
// it lands. Between the two the piece is in flight, which IsFly reports.
TEST(StepRules, GoalCounting) {
    RulesFixture f;
    f.Open("Step", 9, "Apple:2,Box:1");
    StepOverLogic& rules = Steps(f);
    GoalLogic& goals = *f.scene->OverLogic();
    engine::Vec3 position;
    // Names with "(Clone)" count; HasTarget compares the name as given.
    EXPECT_TRUE(rules.HasTarget("Apple"));
    EXPECT_FALSE(rules.HasTarget("Apple(Clone)"));
    EXPECT_FALSE(goals.LogicCollect("Hat(Clone)", position));
    goals.Collect("Hat(Clone)");
    EXPECT_TRUE(goals.LogicCollect("Apple(Clone)", position));
    // A copy of a copy carries the suffix twice and must still count as an Apple.
    EXPECT_TRUE(goals.LogicCollect("Apple(Clone)(Clone)", position));
    EXPECT_FALSE(goals.LogicCollect("Apple(Clone)", position));  // both already reserved
    EXPECT_EQ(rules.configs[0].number_for_logic, 0);
    EXPECT_EQ(rules.configs[0].number_for_ui, 2);
    EXPECT_TRUE(rules.configs[0].IsFly());
    // HasTarget goes by the reserved count, so the goal is already closed to further pieces
    // although both apples are still in flight.
    EXPECT_FALSE(rules.HasTarget("Apple"));
    goals.UICollect("Apple(Clone)");
    goals.UICollect("Apple(Clone)");
    goals.UICollect("Apple(Clone)");  // never below zero
    EXPECT_EQ(rules.configs[0].number_for_ui, 0);
    EXPECT_FALSE(rules.configs[0].IsFly());
    EXPECT_FALSE(rules.IsCollected());
    // Collect does both halves in one call, so both counts of the Box drop from 1 to 0 together.
    goals.Collect("Box(Clone)");
    EXPECT_EQ(rules.configs[1].number_for_logic, 0);
    EXPECT_EQ(rules.configs[1].number_for_ui, 0);
    EXPECT_TRUE(rules.IsCollected());
    // Three sounds match the three pieces that counted, two Apples and one Box.
    EXPECT_EQ(f.scene->sounds, (std::vector<std::string>{"collect.wav", "collect.wav", "collect.wav"}));
}

// A weight of 0 drops the goal, and an empty goal list counts as collected. The level is therefore
// won on the first frame, before any move, with all 5 moves left.
TEST(StepRules, LevelWithoutGoalsIsCollectedAtOnce) {
    RulesFixture f;
    f.Open("Step", 5, "Apple:0");
    EXPECT_TRUE(f.Rules().IsCollected());
    EXPECT_FALSE(f.Rules().HasTarget("Apple"));
    f.RunFrames(1);
    ASSERT_TRUE(f.scene->LevelResult());
    EXPECT_TRUE(f.scene->LevelResult()->completed);
    EXPECT_EQ(f.scene->LevelResult()->remainStep, 5);
}

// The number written in the level does not matter for this goal: 7 is replaced by the three K
// cells on the board, in both counts.
TEST(StepRules, CheeseGoalFollowsTheBoard) {
    RulesFixture f;
    f.Open("Step", 5, "Cheese:7", {"K K A", "B K C"});
    StepOverLogic& rules = Steps(f);
    EXPECT_EQ(rules.configs[0].number_for_logic, 3);
    EXPECT_EQ(rules.configs[0].number_for_ui, 3);
    // Updating again on an unchanged board must neither add to the count nor bring back the 7.
    f.scene->UpdateUI();
    EXPECT_EQ(rules.configs[0].number_for_logic, 3);
}

TEST(StepRules, GiveUpEndsTheLevelOnce) {
    RulesFixture f;
    f.Open("Step", 5, "Apple:1");
    f.Move();
    f.Rules().GiveUp();
    // The second call must leave the first result standing: one move of five used, so 4 remain,
    // and the Apple is still open.
    f.Rules().GiveUp();
    ASSERT_TRUE(f.scene->LevelResult());
    EXPECT_FALSE(f.scene->LevelResult()->completed);
    EXPECT_EQ(f.scene->LevelResult()->remainStep, 4);
    EXPECT_EQ(f.scene->LevelResult()->targets, (std::map<std::string, int>{{"Apple", 1}}));
}

// A player giving up as the last move is used, before the rules' own check: no offer for a level that is over.
TEST(StepRules, GivenUpAsTheMovesRunOutOffersNoMoreMoves) {
    RulesFixture f;
    f.Open("Step", 1, "Apple:3");
    f.Move();
    f.Rules().GiveUp();
    // Gives the rules ample time for their own check, which would find no moves and an open goal
    // and show the offer if the level were not already over.
    f.RunSeconds(2);
    EXPECT_EQ(f.scene->offersShown, 0);
    ASSERT_TRUE(f.scene->LevelResult());
    EXPECT_FALSE(f.scene->LevelResult()->completed);
    EXPECT_EQ(f.scene->LevelResult()->remainStep, 0);
}

// A single Apple is a yes with three moves and a no with four; needing two pieces or having a
// second goal also makes it a no. The kind matters as well: Cola is a yes though the board holds
// none, while Hat, Grassland and Jelly are a no.
TEST(StepRules, ShovelQuestion) {
    struct Case {
        const char* goals;
        int moves;
        bool shovel;
    };
    // The board holds plain apples and hats, each gone with one hit.
    for (Case c : {Case{"Apple:1", 3, true}, Case{"Apple:1", 4, false}, Case{"Apple:2", 3, false},
                   Case{"Hat:1", 3, false}, Case{"Apple:1,Book:1", 3, false}, Case{"Cola:1", 3, true},
                   Case{"Grassland:1", 3, false}, Case{"Jelly:1", 3, false}}) {
        RulesFixture f;
        f.Open("Step", c.moves, c.goals, {"A E A", "E A E"});
        EXPECT_EQ(f.Rules().UsingShovel(), c.shovel) << c.goals << " with " << c.moves;
    }
}

TEST(TimeRules, ClockRunsOutAndTheLevelEndsCompleted) {
    RulesFixture f;
    bool calm = true;
    f.scene->settled = [&](bool) { return calm; };
    f.Open("Time", 60, "Apple:1");
    TimeOverLogic& rules = dynamic_cast<TimeOverLogic&>(f.Rules());
    // The clock ran during the intro pan as well.
    EXPECT_LT(rules.gameTime, 60.f);
    f.Move();
    rules.AppendVaule(10, false, 3.f);
    EXPECT_FALSE(rules.HasTarget("Apple"));
    // Starts away from zero so that the reset of the position by a refused LogicCollect can be
    // seen.
    engine::Vec3 position{1, 1, 1};
    EXPECT_FALSE(rules.LogicCollect("Apple(Clone)", position));
    EXPECT_EQ(position, engine::Vec3{});
    // A stuck board gives up; the time level waits for its clock.
    rules.GiveUp();
    EXPECT_FALSE(f.scene->LevelResult());
    // Reads the clock instead of using a fixed time, because the opening has used some of it and
    // the added value changes it. The run stops half a second before zero.
    f.RunSeconds(rules.gameTime - 0.5f);
    EXPECT_FALSE(f.scene->LevelResult());
    EXPECT_TRUE(rules.IsStepable());
    calm = false;  // a cascade still running at zero delays the end
    f.RunSeconds(2);
    // Moves stop when the clock reaches zero, even though the unsettled board still holds back the
    // result.
    EXPECT_FALSE(rules.IsStepable());
    EXPECT_FALSE(f.scene->LevelResult());
    calm = true;
    f.RunFrames(1);
    ASSERT_TRUE(f.scene->LevelResult());
    const auto& result = *f.scene->LevelResult();
    // Running out of time is the normal end of this mode, so the level counts as completed
    // although no goal was collected.
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.useStep, 1);
    EXPECT_EQ(result.remainStep, 0);
    EXPECT_EQ(result.reward, 0);
}

TEST(TimeRules, ClockMeasuresGameTimeFromAttach) {
    RulesFixture f;
    f.Open("Time", 60, "");
    // The time already gone when Open returns belongs to the 60 seconds. If the opening took 3 s,
    // the next run lasts 56.9 s and stops at 59.9; the last one ends at 60.1.
    const double attachedFor = f.base.world().time().time;
    f.RunSeconds(60 - attachedFor - 0.1);
    EXPECT_FALSE(f.scene->LevelResult());
    f.RunSeconds(0.2);
    EXPECT_TRUE(f.scene->LevelResult());
}

TEST(PuzzleRules, EmptiedBoardWinsAndLeftoversLose) {
    struct Case {
        const char* name;
        int moves;
        bool empty;
        bool ends;
        bool completed;
    };
    for (Case c :
         {Case{"emptied with the last move", 1, true, true, true},
          Case{"one piece left", 1, false, true, false}, Case{"emptied with moves left", 3, true, true, true},
          Case{"moves and pieces left", 3, false, false, false}}) {
        RulesFixture f;
        f.Open("Puzzle", c.moves, "");
        PuzzleOverLogic& rules = dynamic_cast<PuzzleOverLogic&>(f.Rules());
        EXPECT_TRUE(rules.IsStepable()) << c.name;
        f.Move();
        // This mode keeps its remaining moves in the ModeVaule of its own config, so a move lowers
        // that number directly.
        EXPECT_EQ(rules.Config.ModeVaule, c.moves - 1);
        if (c.empty) EmptyBoard(f);
        f.RunFrames(2);
        // Stops the test on a mismatch, so the lines below read the result only when there is one.
        // The case that plays on has none and is skipped.
        ASSERT_EQ(bool(f.scene->LevelResult()), c.ends) << c.name;
        if (!c.ends) continue;
        EXPECT_EQ(f.scene->LevelResult()->completed, c.completed) << c.name;
        EXPECT_EQ(f.scene->LevelResult()->useStep, 1) << c.name;
        EXPECT_TRUE(f.scene->LevelResult()->targets.empty());
    }
}

TEST(PuzzleRules, StuckBoardGivesUpAsLost) {
    RulesFixture f;
    f.Open("Puzzle", 4, "");
    PuzzleOverLogic& rules = dynamic_cast<PuzzleOverLogic&>(f.Rules());
    rules.AppendVaule(10, false, 1.f);
    // The added moves count at once, whatever the label shows: 4 + 10 = 14, and the move below
    // leaves 13.
    EXPECT_EQ(rules.Config.ModeVaule, 14);
    f.Move();
    // Unlike in the time mode, giving up ends the level within the call.
    rules.GiveUp();
    ASSERT_TRUE(f.scene->LevelResult());
    EXPECT_FALSE(f.scene->LevelResult()->completed);
    EXPECT_EQ(f.scene->LevelResult()->remainStep, 13);
}

TEST(PuzzleRules, EndWaitsForTheBoardToSettle) {
    RulesFixture f;
    bool calm = false;
    f.scene->settled = [&](bool) { return calm; };
    f.Open("Puzzle", 1, "");
    f.Move();
    // The single move is used and pieces remain, which is already a loss, but it must not be
    // declared while the board is unsettled. One settled frame is then enough.
    f.RunSeconds(1);
    EXPECT_FALSE(f.scene->LevelResult());
    calm = true;
    f.RunFrames(1);
    ASSERT_TRUE(f.scene->LevelResult());
    EXPECT_FALSE(f.scene->LevelResult()->completed);
}

}  // namespace
}  // namespace kestova::test

namespace kestova::test {
namespace {

// Real swaps on the board, with its matching, clearing and gravity.
struct Played {
    bool ends;
    // Also false when the level has not ended, so read it together with `ends`.
    bool completed;
};

// Plays one swap, lets the board run for the given time and refuses an offer of more moves if one
// is open. Without the refusal a step level that ran out of moves would wait for an answer and
// never report its loss.
Played PlaySwap(RulesFixture& f, Point a, Point b, float seconds = 6) {
    f.board->SwapMatched(f.board->grids.At(a.row, a.col), f.board->grids.At(b.row, b.col));
    f.RunSeconds(seconds);
    if (f.scene->offersShown > 0 && !f.scene->LevelResult()) f.scene->offer(false, nullptr);
    // Read after the refusal, since that is what sets the result of a lost step level.
    const auto& result = f.scene->LevelResult();
    return {bool(result), result && result->completed};
}

TEST(PlayedLevels, SwapsWinAndLoseTheMoveAndPuzzleModes) {
    struct Case {
        const char* name;
        const char* mode;
        int budget;
        const char* goals;
        std::vector<std::string> rows;
        bool completed;
    };
    const std::vector<Case> cases = {
        {"three apples make the goal", "Step", 1, "Apple:3", {"A B A", "C A C", "B C B"}, true},
        {"three apples of four needed", "Step", 1, "Apple:4", {"A B A", "C A C", "B C B"}, false},
        {"a book left over", "Puzzle", 1, "", {"A B A", "C A C"}, false},
    };
    for (const Case& c : cases) {
        RulesFixture f;
        f.Open(c.mode, c.budget, c.goals, c.rows);
        // Trades the A in the middle of the second row for the B in the first, which makes the
        // first row A A A. Three apples meet a goal of 3 and miss a goal of 4 by one; in the
        // puzzle case C B C stays behind and loses.
        Played played = PlaySwap(f, {1, 1}, {0, 1});
        ASSERT_TRUE(played.ends) << c.name;
        EXPECT_EQ(played.completed, c.completed) << c.name;
        EXPECT_EQ(f.scene->LevelResult()->useStep, 1) << c.name;
    }
}

TEST(PlayedLevels, TimeLevelPlaysOnUntilTheClockEnds) {
    RulesFixture f;
    f.Open("Time", 10, "", {"A B A", "C A C", "B C B"});
    // A run of 2 s instead of the usual 6 leaves plenty of the ten seconds, part of which the
    // opening has already used. The 9 s that follow take the clock past its end.
    PlaySwap(f, {1, 1}, {0, 1}, 2);
    EXPECT_FALSE(f.scene->LevelResult());
    f.RunSeconds(9);
    ASSERT_TRUE(f.scene->LevelResult());
    EXPECT_TRUE(f.scene->LevelResult()->completed);
    EXPECT_EQ(f.scene->LevelResult()->useStep, 1);
}

}  // namespace
}  // namespace kestova::test
