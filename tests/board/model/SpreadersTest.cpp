/*
 * Drives bucket and vine pieces on a small fixture board and checks what hits do to them and to
 * the cells around. Each test adds cells, hits a piece through Matched and, where the effect takes
 * time, lets the board play on with Run before reading the outcome. Results come from the cells
 * and from what the board recorded: score, goals, sounds and cleared cells. The vine tests share a
 * flower pointer that is valid only after Build.
 */
#include <gtest/gtest.h>

#include "board/model/Bucket.h"
#include "board/model/NormalElement.h"
#include "board/model/RattanFlower.h"
#include "tests/board/model/PieceBoardFixture.h"

namespace kestova::test {
namespace {

// Gives 1 or 0 so that callers can sum it over cells; a null or empty cell counts 0.
int Droplets(BaseGrid* cell) {
    return cell && cell->Element && cell->Element->gameObject().name() == "Droplets(Clone)" ? 1 : 0;
}

TEST(Bucket, LivesTakenAndDropletsSpilledByTheKindOfHit) {
    struct Case {
        int life;
        const char* style;
        int lifeAfter, droplets;
    };
    // Lives lost equal droplets thrown: a line bomb or a normal match takes 1, the other boosters
    // 2, limited by the lives left. A bomb on life 1 therefore leaves 0 and throws one droplet.
    const Case cases[] = {
        {3, "LineBombBooster", 2, 1},  {3, "BombBooster", 1, 2}, {3, "MergaBombBooster", 1, 2},
        {3, "SuperBombBooster", 1, 2}, {1, "BombBooster", 0, 1}, {2, "Normal", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " on " + std::to_string(c.life));
        PieceFixture f;
        auto& bucketCell = f.AddCell(0, 0, "Bucket_" + std::to_string(c.life));
        for (int col = 1; col < 6; ++col) f.AddCell(1, col, col % 2 ? "Apple" : "Book");
        // A handle, because the piece may be destroyed during Run and is asked afterwards whether
        // it still exists.
        engine::Handle<BaseElement> bucket = bucketCell.Element;
        EXPECT_TRUE(bucket->Matched("s1", c.style));
        EXPECT_EQ(f.board->score, c.life - c.lifeAfter);
        f.Run(1.3);
        int landed = 0;
        for (int col = 1; col < 6; ++col) landed += Droplets(f.Cell(1, col));
        EXPECT_EQ(landed, c.droplets);
        EXPECT_EQ(f.board->detected.size(), std::size_t(c.droplets));
        if (c.lifeAfter == 0) {
            EXPECT_EQ(bucketCell.Element.get(), nullptr);
            EXPECT_FALSE(bucket);
        } else {
            EXPECT_EQ(bucket->Life(), c.lifeAfter);
        }
    }
}

TEST(Bucket, DropletsLandOnlyOnFreePlainCandiesThenOnEmptySquares) {
    PieceFixture f;
    auto& bucketCell = f.AddCell(0, 0, "Bucket_3");
    f.AddCell(0, 1, "Droplets");
    f.AddCell(0, 2, "Apple", false, {"Jelly"});
    auto& busy = f.AddCell(0, 3, "Book");
    busy.AppendAnimation(AnimationStyle::ProhibitMatchable, "Drop_Element");
    f.AddCell(0, 4, "Cake");
    f.AddCell(0, 5);
    auto* bucket = dynamic_cast<Bucket*>(bucketCell.Element.get());
    // Droplets, an apple with an extra and a book in mid-drop are passed over. Only the cake
    // qualifies, so the second target falls back to the empty square.
    auto cells = bucket->DropletCells(2);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->Point, Point(0, 4));
    EXPECT_EQ(cells[1]->Point, Point(0, 5));

    // While a droplet flies, its cell is busy.
    bucket->Matched("s1", "BombBooster");
    EXPECT_TRUE(f.Cell(0, 4)->IsAnimation(AnimationStyle::Bombing));
    f.Run(1.3);
    EXPECT_FALSE(f.Cell(0, 4)->IsAnimation(AnimationStyle::Bombing));
    EXPECT_EQ(Droplets(f.Cell(0, 4)) + Droplets(f.Cell(0, 5)), 2);
    EXPECT_EQ(f.board->cleared.size(), 2u) << "whatever the cell held is cleared as by a booster";
}

TEST(Bucket, DropletsWithNowhereToLandCountAtOnce) {
    PieceFixture f;
    auto& bucketCell = f.AddCell(0, 0, "Bucket_2");
    f.AddCell(0, 1, "Droplets");
    bucketCell.Element->Matched("s1", "BombBooster");
    // Both droplets are credited inside Matched, without a Run, since no flight is needed.
    EXPECT_EQ(f.board->goals.collected, (std::vector<std::string>{"Droplets(Clone)", "Droplets(Clone)"}));
    EXPECT_EQ(f.board->sounds, std::vector<std::string>{"bucket.mp3"});
}

class Vine : public ::testing::Test {
protected:
    PieceFixture f;
    RattanFlower* flower = nullptr;

    // The test flower has leaves at (-1,0), (0,1) and (1,1).
    void Build(bool withLowerRight) {
        f.AddCell(2, 2, "RattanFlower");
        f.AddCell(1, 2, "Apple");
        f.AddCell(2, 3, "Book");
        if (withLowerRight) f.AddCell(3, 3, "Cake");
        f.AddCell(2, 1, "Hat");
        flower = f.ElementAt<RattanFlower>(2, 2);
        // The flower settles its leaves when it starts, so childs is meaningful only after this
        // short run.
        f.Run(0.02);
    }
};

TEST_F(Vine, LeavesFallWithTheCandiesUnderThemAndTheFlowerLeavesLast) {
    Build(true);
    ASSERT_EQ(flower->childs.size(), 3u);
    EXPECT_EQ(flower->GetBaseGrids().size(), 3u);
    // The flower accepts the hit but keeps all three leaves; only matches under a leaf remove one.
    EXPECT_TRUE(flower->Matched("s", "BombBooster"));

    f.Cell(2, 1)->Element->Matched("s", "Normal");  // not under a leaf
    EXPECT_EQ(flower->childs.size(), 3u);
    f.Cell(1, 2)->Element->Matched("s", "Normal");
    f.Cell(2, 3)->Element->Matched("s", "Normal");
    EXPECT_EQ(flower->childs.size(), 1u);
    EXPECT_EQ(f.Cell(2, 2)->Element.get(), flower);

    f.board->goals.wanted["RattanFlower(Clone)"] = 1;
    engine::Handle<RattanFlower> handle(flower);
    f.Cell(3, 3)->Element->Matched("s", "Normal");
    // The cell is free at once, while the flower object itself lives on until the Run below.
    EXPECT_EQ(f.Cell(2, 2)->Element.get(), nullptr);
    f.Run(1.3);
    EXPECT_FALSE(handle);
    EXPECT_EQ(f.board->goals.uiCollected, std::vector<std::string>{"RattanFlower(Clone)"});
}

TEST_F(Vine, ALeafOverNoCellIsDroppedAtStartAndDoesNotHoldTheFlower) {
    Build(false);
    // The leaf at (1,1) belongs over (2+1, 2+1) = (3,3), which was not added, so two of three
    // remain.
    EXPECT_EQ(flower->childs.size(), 2u);
    EXPECT_EQ(flower->transform().Find("(1,1)"), nullptr);
    f.Cell(1, 2)->Element->Matched("s", "Normal");
    f.Cell(2, 3)->Element->Matched("s", "Normal");
    EXPECT_EQ(f.Cell(2, 2)->Element.get(), nullptr) << "the vine can be collected without the missing cell";
}

}  // namespace
}  // namespace kestova::test
