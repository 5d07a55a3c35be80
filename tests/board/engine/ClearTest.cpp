#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/engine/BoardClearer.h"
#include "board/model/Box.h"
#include "board/model/SimpleExtras.h"
#include "tests/board/engine/PartsFixture.h"
#include "tests/support/JsonText.h"

namespace kestova::test {
namespace {

TEST(ClearGrid, OnAnEmptyCellOnlyTheCellsOverlaysAreHit) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"_+Lock _ A"}));
    BoardClearer clearer(*f.board);
    const std::string step = f.world().random().NewGuid();
    EXPECT_TRUE(clearer.ClearGrid(step, *f.Cell(0, 0)));
    EXPECT_FALSE(clearer.ClearGrid(step, *f.Cell(0, 1)));
    f.headless.RunSeconds(0.5);
    EXPECT_FALSE(f.Cell(0, 0)->HasExtra<Lock>());
}

TEST(ClearGrid, APieceLeavesAndTheFirstClearCountsAsTheFirstMove) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"A B^Lock"}));
    BoardClearer clearer(*f.board);
    ASSERT_FALSE(f.board->IsPlaying());
    const std::string step = f.world().random().NewGuid();
    EXPECT_FALSE(clearer.ClearGrid(step, *f.Cell(0, 0)));
    // The lock on the piece absorbs the hit and the piece stays.
    EXPECT_TRUE(clearer.ClearGrid2(step, *f.Cell(0, 1)));
    f.headless.RunSeconds(0.5);
    EXPECT_TRUE(f.board->IsPlaying());
    EXPECT_EQ(f.Snapshot(1, 2), (std::vector<std::string>{"_ B"}));
    EXPECT_FALSE(f.Cell(0, 0)->IsAnimation());
}

TEST(ClearGrid, AWantedPieceFliesToItsGoalAndArrives) {
    PartsFixture f;
    f.scene->goals.wanted["Apple"] = 1;
    f.OpenStill(PartsFixture::Level({"A"}));
    BoardClearer(*f.board).ClearGrid(f.world().random().NewGuid(), *f.Cell(0, 0));
    EXPECT_TRUE(f.Cell(0, 0)->IsAnimation());
    f.headless.RunSeconds(2);
    EXPECT_EQ(f.scene->goals.ui, (std::vector<std::string>{"Apple"}));
    EXPECT_FALSE(f.Cell(0, 0)->IsAnimation());
}

// One clearing pass is one hit, however many of a blocker's neighbours it clears: the swap forms an
// L of five Apples whose arms both touch the box in their inner corner.
TEST(ClearGrid, ABlockerBesideTwoCellsOfOneMatchLosesOneLife) {
    PartsFixture f;
    nlohmann::json level =
        testing::ParseJson(PartsFixture::Level({"D A E F", "C B A A", "E A F D", "F A C E"}));
    level["grids"][2 * 13 + 2]["elementConfig"]["prefabName"] = "Box_3";
    f.Open(level.dump());
    auto* box = dynamic_cast<Box*>(f.Cell(2, 2)->Element.get());
    ASSERT_NE(box, nullptr);
    f.Swap(0, 1, 1, 1);
    f.headless.RunSeconds(1);
    EXPECT_TRUE(f.Snapshot(2, 4)[1].starts_with("C _")) << "the L has cleared";
    ASSERT_EQ(f.Cell(2, 2)->Element.get(), box);
    EXPECT_EQ(box->Life(), 2);
}

}  // namespace
}  // namespace kestova::test
