// The no-move shuffle on small boards: when it starts, the sure move it builds, the redeal, the give-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/engine/BoardHint.h"
#include "board/engine/BoardShuffle.h"
#include "board/engine/LevelRulesSeams.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/board/engine/BoardFixture.h"

namespace kestova::test {
namespace {

// Six colours on alternate rows: no swap lines up three.
const std::vector<std::string> kStuck = {"A B C D E F", "D E F A B C", "A B C D E F", "D E F A B C"};

class ShuffleScene : public TestScene, public LevelRulesSeams {
public:
    using TestScene::TestScene;
    int giveUps = 0;
    std::vector<std::string> toasts;
    void GiveUp() override { ++giveUps; }
    void ShowToast(const std::string& key) override { toasts.push_back(key); }
};

struct ShuffleFixture {
    ShuffleFixture() {
        f.scene = std::make_unique<ShuffleScene>(f.world());
        scene = static_cast<ShuffleScene*>(f.scene.get());
    }
    BoardFixture f;
    ShuffleScene* scene = nullptr;

    BoardShuffle& Open(const std::vector<std::string>& rows) {
        BoardSprite& board = f.Open(rows);
        return board.gameObject().AddComponent<BoardShuffle>();
    }
    std::vector<std::string> Names(int rows, int cols) const {
        std::vector<std::string> names;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) names.push_back(f.NameAt(r, c));
        return names;
    }
    // A run of three or a 2 x 2 square of one piece anywhere.
    bool HasReadyMatch(int rows, int cols) const {
        auto same = [&](int r1, int c1, int r2, int c2) {
            return r2 < rows && c2 < cols && !f.NameAt(r1, c1).empty() &&
                   f.NameAt(r1, c1) == f.NameAt(r2, c2);
        };
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (same(r, c, r, c + 1) && same(r, c, r, c + 2)) return true;
                if (same(r, c, r + 1, c) && same(r, c, r + 2, c)) return true;
                if (same(r, c, r, c + 1) && same(r, c, r + 1, c) && same(r, c, r + 1, c + 1)) return true;
            }
        }
        return false;
    }
};

TEST(Shuffle, StuckBoardIsDealtAgainWithAMoveAndNoMatch) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        ShuffleFixture s;
        s.f.world().random().Seed(seed);
        BoardShuffle& shuffle = s.Open(kStuck);
        BoardSprite& board = *s.f.board;
        ASSERT_FALSE(BoardShuffle::HasResults(board));
        int changed = 0;
        board.OnShuffleChanged.Subscribe(board, [&] { ++changed; });
        std::vector<std::string> before = s.Names(4, 6);

        shuffle.StartShuffle();
        EXPECT_TRUE(board.isShuffling);
        EXPECT_EQ(s.scene->toasts, std::vector<std::string>{"message_yuansu_shuffle"});
        s.f.headless.RunSeconds(1.05);
        // The search has run: the pieces are on their new cells while they jump.
        EXPECT_TRUE(board.isShuffling);
        EXPECT_TRUE(BoardShuffle::HasResults(board)) << "seed " << seed;
        s.f.headless.RunSeconds(2.0);
        // One detection per filled cell, one frame each, then the shuffle is over.
        s.f.headless.RunFrames(25);
        EXPECT_FALSE(board.isShuffling);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(s.scene->detections.size(), 24u);
        EXPECT_EQ(s.scene->giveUps, 0);

        std::vector<std::string> after = s.Names(4, 6);
        EXPECT_NE(after, before);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "the same pieces, dealt anew";
        const std::vector<std::string> dealt = s.Names(4, 6);
        EXPECT_TRUE(BoardShuffle::HasResults(board)) << "seed " << seed;
        EXPECT_EQ(s.Names(4, 6), dealt) << "the search for a move puts every piece back";
        EXPECT_FALSE(s.HasReadyMatch(4, 6)) << "seed " << seed;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c) {
                EXPECT_EQ(s.f.Cell(r, c)->Element->transform().parent(), &s.f.Cell(r, c)->transform());
                EXPECT_EQ(s.f.Cell(r, c)->Element->transform().localPosition(), (engine::Vec3{0, 0, 0}));
            }
    }
}

TEST(Shuffle, BoardWithAMoveOrABombIsLeftAlone) {
    for (const auto& rows : std::vector<std::vector<std::string>>{{"A B A", "C A C", "B C B"},
                                                                  {"A B C D", "C D A B", "A B C S"}}) {
        ShuffleFixture s;
        BoardShuffle& shuffle = s.Open(rows);
        std::vector<std::string> before = s.Names(3, 4);
        shuffle.StartShuffle();
        EXPECT_FALSE(s.f.board->isShuffling);
        s.f.headless.RunSeconds(4);
        EXPECT_EQ(s.Names(3, 4), before);
        EXPECT_TRUE(s.scene->toasts.empty());
    }
}

TEST(Shuffle, WaitsForASettledBoardAndMovesAllowed) {
    ShuffleFixture s;
    bool calm = false;
    s.f.scene->settled = [&] { return calm; };
    BoardShuffle& shuffle = s.Open(kStuck);
    shuffle.StartShuffle();
    EXPECT_FALSE(s.f.board->isShuffling);
    calm = true;
    s.f.scene->remainSteps = 0;
    shuffle.StartShuffle();
    EXPECT_FALSE(s.f.board->isShuffling);
    s.f.scene->remainSteps = -1;
    shuffle.StartShuffle();
    shuffle.StartShuffle();  // a second start while one runs ends at once
    EXPECT_TRUE(s.f.board->isShuffling);
    EXPECT_EQ(s.scene->toasts.size(), 1u);
}

TEST(Shuffle, NoBuildableMoveGivesTheLevelUp) {
    ShuffleFixture s;
    // Two of each piece at most: no three can ever line up.
    BoardShuffle& shuffle = s.Open({"A B C", "D E F", "B C A"});
    std::vector<std::string> before = s.Names(3, 3);
    shuffle.StartShuffle();
    s.f.headless.RunSeconds(2.9);
    EXPECT_EQ(s.scene->giveUps, 0);
    s.f.headless.RunSeconds(0.2);
    EXPECT_EQ(s.scene->giveUps, 1);
    EXPECT_TRUE(s.f.board->isShuffling);  // the board takes no more input
    EXPECT_EQ(s.Names(3, 3), before);
    s.f.headless.RunSeconds(5);
    EXPECT_EQ(s.scene->giveUps, 1);
}

TEST(Shuffle, MostCommonPieces) {
    ShuffleFixture s;
    s.Open({"A B B", "C A B", "A D ."});
    BoardSprite& board = *s.f.board;
    std::vector<Point> cells;
    for (BaseGrid* cell : BoardShuffle::GetMaxGrids(board)) cells.push_back(cell->Point);
    // Apple and Book both occur three times; Apple is met first.
    EXPECT_EQ(cells, (std::vector<Point>{{0, 0}, {1, 1}, {2, 0}}));
    std::vector<BaseElement*> pieces;
    for (int c = 0; c < 3; ++c) pieces.push_back(s.f.Cell(0, c)->Element.get());
    BaseElement* chosen = BoardShuffle::GetMaxElement(pieces, s.f.world().random());
    EXPECT_TRUE(chosen == pieces[1] || chosen == pieces[2]);
    EXPECT_EQ(BoardShuffle::GetMaxElement({}, s.f.world().random()), nullptr);
}

}  // namespace
}  // namespace kestova::test
