/*
 * Sends hits to the cola and hot dog machines and checks how they charge, shoot, leave the board
 * and feed its goals. The tests build their boards in a PieceFixture, hit a machine through
 * EdgeMatched with a step name, then let Run advance time so flights and animations can finish.
 * The step name tells one clearing pass from the next: repeats of a name count as one hit, so a
 * test that needs four charges has to send four names.
 */
#include <gtest/gtest.h>

#include "board/model/ColaMachine.h"
#include "board/model/Collectibles.h"
#include "board/model/HotDogMachine.h"
#include "board/model/BombPieces.h"
#include "engine/render/ArmatureAnimation.h"
#include "tests/board/model/PieceBoardFixture.h"

namespace kestova::test {
namespace {

class Cola : public ::testing::Test {
protected:
    PieceFixture f;
    // Null until Build or the test itself sets it. It dangles once the machine has left the board,
    // so the leaving test watches a Handle instead.
    ColaMachine* machine = nullptr;

    void Build(const std::string& name, bool spawnCell = true) {
        machine = &f.AddMachine<ColaMachine>(name, {{2, 2}, {2, 3}, {3, 2}, {3, 3}});
        if (spawnCell) f.AddCell(0, 5, "Apple", true);
    }
    // One clearing pass touching the machine on `cells` of its cells.
    void Pass(const std::string& step, int cells = 1) {
        for (int i = 0; i < cells; ++i) machine->EdgeMatched(step, false);
    }
};

// Traces one full charge of a machine that starts with three lives: three hits named a give 1, two
// named b give 2, the booster on c gives 3, and d is the fourth, which shoots, resets the count to
// 0 and leaves two lives.
TEST_F(Cola, ChargesOncePerPassAndShootsAColaEveryFourth) {
    Build("ColaMachine_3");
    Pass("a", 3);
    EXPECT_EQ(machine->logic_number, 1);
    Pass("b");
    Pass("b");
    // Step c must stay unused here, because the booster hit with the same name has to count as the
    // third charge.
    machine->EdgeMatched("c", true);  // blast edges never charge
    EXPECT_EQ(machine->logic_number, 2);
    EXPECT_TRUE(machine->Matched("c", "BombBooster"));  // a booster on one of its own cells does
    Pass("d");
    EXPECT_EQ(machine->logic_number, 0);
    EXPECT_EQ(machine->Life(), 2);
    EXPECT_EQ(f.board->score, 1);

    // The target cell carries both marks from the shot until the cola lands in it.
    BaseGrid* target = f.Cell(0, 5);
    EXPECT_TRUE(target->IsCompositing);
    EXPECT_TRUE(target->IsAnimation(AnimationStyle::Bombing));
    f.Run(2.0);
    EXPECT_FALSE(target->IsCompositing);
    EXPECT_FALSE(target->IsAnimation(AnimationStyle::Bombing));
    ASSERT_NE(dynamic_cast<CollectElement*>(target->Element.get()), nullptr);
    EXPECT_EQ(f.board->detected, std::vector<Point>{Point(0, 5)});
}

TEST_F(Cola, PrefersIdlePlainSpawnCellsAndFiresASpecialPieceItLandsOn) {
    machine = &f.AddMachine<ColaMachine>("ColaMachine_3", {{2, 2}, {2, 3}, {3, 2}, {3, 3}});
    f.AddCell(0, 1, "Bomb", true);
    auto& busy = f.AddCell(0, 2, "Apple", true);
    busy.AppendAnimation(AnimationStyle::ProhibitMatchable, "Drop_Element");
    f.AddCell(0, 3, "Book", true, {"Jelly"});
    EXPECT_EQ(machine->ChooseTarget()->Point, Point(0, 2)) << "a busy plain candy before a special piece";
    f.AddCell(0, 4, "Cake", true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(machine->ChooseTarget()->Point, Point(0, 4));

    // A second board whose sole spawn cell holds a bomb: the cola has no better target, so landing
    // there fires the bomb and then takes its cell.
    PieceFixture g;
    auto& onlyBomb = g.AddCell(0, 0, "Bomb", true);
    auto& other = g.AddMachine<ColaMachine>("ColaMachine_2", {{2, 2}, {2, 3}, {3, 2}, {3, 3}});
    for (const char* step : {"a", "b", "c", "d"}) other.EdgeMatched(step, false);
    g.Run(2.0);
    EXPECT_EQ(g.board->boosters, std::vector<std::string>{"Bomb(Clone)"});
    EXPECT_NE(dynamic_cast<CollectElement*>(onlyBomb.Element.get()), nullptr);
}

// No Run is needed: with nowhere to fly, the cola reaches the goals at the fourth hit and the life
// drops from 2 to 1.
TEST_F(Cola, WithNoSpawnCellTheColaStillCountsAndCostsALife) {
    Build("ColaMachine_2", false);
    for (const char* step : {"a", "b", "c", "d"}) Pass(step);
    EXPECT_EQ(machine->Life(), 1);
    EXPECT_EQ(f.board->goals.collected, std::vector<std::string>{"Cola(Clone)"});
}

TEST_F(Cola, LeavesAfterItsLastColaAndFreesItsCells) {
    Build("ColaMachine");
    engine::Handle<ColaMachine> handle(machine);
    for (const char* step : {"a", "b", "c", "d"}) Pass(step);
    EXPECT_TRUE(machine->isCollecting);
    EXPECT_TRUE(f.Cell(2, 2)->IsAnimation(AnimationStyle::Bombing));
    Pass("e");
    EXPECT_EQ(machine->logic_number, 0) << "a leaving machine ignores hits";
    f.Run(1.0);
    EXPECT_TRUE(handle) << "with no goal it waits a second, then flies off";
    f.Run(1.5);
    EXPECT_FALSE(handle);
    for (auto p : {Point(2, 2), Point(2, 3), Point(3, 2), Point(3, 3)}) {
        EXPECT_EQ(f.Cell(p.row, p.col)->Element.get(), nullptr);
        EXPECT_FALSE(f.Cell(p.row, p.col)->IsAnimation(AnimationStyle::Bombing));
    }
}

TEST_F(Cola, ALeavingMachineAGoalNeedsFliesToIt) {
    Build("ColaMachine");
    f.board->goals.wanted["ColaMachine(Clone)"] = 1;
    for (const char* step : {"a", "b", "c", "d"}) Pass(step);
    EXPECT_EQ(machine->SortingOrder(), 380);
    f.Run(1.3);
    EXPECT_EQ(f.board->goals.uiCollected, std::vector<std::string>{"ColaMachine(Clone)"});
    EXPECT_EQ(f.Cell(3, 3)->Element.get(), nullptr);
}

TEST(HotDog, EveryHitAnimatesAndSendsAHotDogOnlyWhileOneIsNeeded) {
    PieceFixture f;
    auto& machine = f.AddMachine<HotDogMachine>("HotDogMachine", {{1, 1}, {2, 1}});
    // One column by two rows gives this type, two columns by one row the other. The type is also
    // the prefix of the clip names below.
    machine.Initialized(1, 1, 1, 2);
    EXPECT_EQ(machine.type, "zongxiang");
    machine.EdgeMatched("a", true);
    EXPECT_EQ(f.board->score, 0) << "no hot dog goal";
    EXPECT_EQ(f.board->sounds, std::vector<std::string>{"hotdog.wav"});
    EXPECT_EQ(machine.dragonSpriteUI->currentClip(), "zongxiang_xiaoshi");
    f.Run(0.6);
    EXPECT_EQ(machine.dragonSpriteUI->currentClip(), "zongxiang_chuxian");
    f.Run(0.5);
    EXPECT_EQ(machine.dragonSpriteUI->currentClip(), "zongxiang_daiji");

    f.board->goals.wanted["HotDog"] = 2;
    machine.EdgeMatched("b", false);
    machine.EdgeMatched("b", false);
    EXPECT_EQ(machine.logic_number, 1) << "one pass that reaches both cells is one hit";
    machine.EdgeMatched("c", false);
    EXPECT_EQ(machine.logic_number, 2);
    EXPECT_EQ(f.board->score, 2);
    machine.EdgeMatched("d", false);
    EXPECT_EQ(f.board->score, 2) << "the goal is met";
    // Five calls make four entries: the repeated b adds none, while a and d are recorded though
    // they send no hot dog.
    EXPECT_EQ(f.board->matched.size(), 4u);
    f.Run(1.5);
    EXPECT_EQ(f.board->goals.uiCollected, (std::vector<std::string>{"HotDog", "HotDog"}));
    // The count covers hot dogs still in flight, so it falls back to 0 once both have arrived.
    EXPECT_EQ(machine.logic_number, 0);

    auto& lying = f.AddMachine<HotDogMachine>("HotDogMachine", {{5, 1}, {5, 2}});
    lying.Initialized(5, 1, 2, 1);
    EXPECT_EQ(lying.type, "hengxiang");
}

}  // namespace
}  // namespace kestova::test
