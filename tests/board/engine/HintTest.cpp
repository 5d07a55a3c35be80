// Move finding, move ranking and the idle hint on small boards.
#include <gtest/gtest.h>

#include <limits>

#include "board/engine/BoardHint.h"
#include "board/model/BombPieces.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/board/engine/BoardFixture.h"
#include "tests/board/engine/PartsFixture.h"

namespace kestova::test {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();

struct Found {
    Point main;
    std::optional<Point> to;
    std::vector<Point> others;
    bool operator==(const Found&) const = default;
};

std::vector<Found> Describe(const std::vector<HintResult>& results) {
    std::vector<Found> out;
    for (const HintResult& r : results) {
        Found f{r.MainGrid->Point, std::nullopt, {}};
        if (r.ToGrid) f.to = r.ToGrid->Point;
        if (r.otherGrids)
            for (const auto& cell : *r.otherGrids) f.others.push_back(cell->Point);
        std::sort(f.others.begin(), f.others.end(),
                  [](Point a, Point b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
        out.push_back(f);
    }
    return out;
}

template <class Piece>
void Replace(BoardFixture& f, int row, int col, const std::string& name) {
    BaseGrid* cell = f.Cell(row, col);
    auto& object = f.world().CreateObject(name + "(Clone)", &cell->transform());
    cell->UpdateElement(&object.AddComponent<Piece>(), true);
}

TEST(Hint, FindsEveryMoveOfAKnownBoardInSearchOrder) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A B A", "C A C", "B C B"});
    const std::vector<Found> expected = {
        {{1, 1}, Point{0, 1}, {{0, 0}, {0, 2}}},  // the apple moves up into the top row
        {{2, 1}, Point{1, 1}, {{1, 0}, {1, 2}}},  // the cake moves up into the middle row
    };
    EXPECT_EQ(Describe(BoardHint::FindHints(board)), expected);
    auto best = BoardHint::FindBestHintResult(board);
    ASSERT_TRUE(best);
    EXPECT_EQ(Describe({*best}).front(), expected.front());  // equal scores keep the search order
    // The trial swaps leave every piece where it was.
    EXPECT_EQ(f.NameAt(0, 1), "Book");
    EXPECT_EQ(f.NameAt(1, 1), "Apple");
}

TEST(Hint, BoardWithoutAMoveHasNoHint) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A B C", "D E F", "B C A"});
    EXPECT_TRUE(BoardHint::FindHints(board).empty());
    EXPECT_FALSE(BoardHint::FindBestHintResult(board));
}

TEST(Hint, BombsAreMovesToSwapOrTapTwice) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A B S", "C D ."});
    // The bomb beside the book swaps with it; with no cell right of it nor below it, it is tapped twice,
    // once for each missing neighbour.
    const std::vector<Found> expected = {
        {{0, 2}, Point{0, 1}, {}},
        {{0, 2}, std::nullopt, {}},
        {{0, 2}, std::nullopt, {}},
    };
    EXPECT_EQ(Describe(BoardHint::FindHints(board)), expected);
}

TEST(Hint, ABombOffersNoSwapThroughAWall) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"A+TrumpWallRight B C", "D E F"}));
    BaseGrid* bomb = f.Cell(0, 0);
    bomb->UpdateElement(nullptr, true);
    bomb->UpdateElement(bomb->transform().position(), "Elements/Bomb.prefab", "");
    ASSERT_FALSE(f.board->IsForceSwapEnable(bomb, f.Cell(0, 1)));
    // Through the wall it can only be tapped twice; downwards it still swaps.
    const std::vector<Found> expected = {{{0, 0}, std::nullopt, {}}, {{0, 0}, Point{1, 0}, {}}};
    EXPECT_EQ(Describe(BoardHint::FindHints(*f.board)), expected);
}

// A plain move is offered only where the board lets the pair swap: a wall between the two cells takes
// away that move, and only that one.
TEST(Hint, APlainMoveThroughAWallIsNotOffered) {
    struct WallCase {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::pair<Point, Point>> moves;  // moving cell, the cell it moves into
    };
    const WallCase cases[] = {
        {"no wall", {"A B A", "C A C", "B C B"}, {{{1, 1}, {0, 1}}, {{2, 1}, {1, 1}}}},
        {"wall under the top row's middle", {"A B+TrumpWallDown A", "C A C", "B C B"}, {{{2, 1}, {1, 1}}}},
        {"wall under the middle cell", {"A B A", "C A+TrumpWallDown C", "B C B"}, {{{1, 1}, {0, 1}}}},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartsFixture f;
        f.OpenStill(PartsFixture::Level(c.rows));
        std::vector<std::pair<Point, Point>> found;
        for (const HintResult& r : BoardHint::FindHints(*f.board)) {
            ASSERT_TRUE(r.ToGrid);
            found.emplace_back(r.MainGrid->Point, r.ToGrid->Point);
        }
        EXPECT_EQ(found, c.moves);
    }
}

TEST(Hint, ScoresRankSpecialPairsAboveSidesAboveShapes) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A B C D", "B C D A"});
    struct Case {
        std::string name;
        std::function<void()> place;
        int low, high;
    };
    auto pair = [&](auto first, auto second) {
        return [&f, first, second] {
            using First = decltype(first);
            using Second = decltype(second);
            Replace<typename First::type>(f, 0, 0, "First");
            Replace<typename Second::type>(f, 0, 1, "Second");
        };
    };
    auto plainWith = [&](auto kind) {
        return [&f, kind] {
            Replace<TestPiece>(f, 0, 0, "Apple");
            Replace<typename decltype(kind)::type>(f, 0, 1, "Second");
        };
    };
    using C = std::type_identity<ColorBomb>;
    using G = std::type_identity<BigBomb>;
    using L = std::type_identity<LineBomb>;
    using Y = std::type_identity<FlyBomb>;
    const std::vector<Case> cases = {
        {"colour + colour", pair(C{}, C{}), kMax, kMax},
        {"colour + big", pair(C{}, G{}), kMax - 1, kMax - 1},
        {"fly + colour", pair(Y{}, C{}), kMax - 1, kMax - 1},
        {"big + big", pair(G{}, G{}), kMax - 2, kMax - 2},
        {"line + big", pair(L{}, G{}), kMax - 3, kMax - 3},
        {"line + line", pair(L{}, L{}), kMax - 4, kMax - 4},
        {"fly + line", pair(Y{}, L{}), kMax - 5, kMax - 5},
        {"fly + fly", pair(Y{}, Y{}), kMax - 6, kMax - 6},
        {"plain + colour", plainWith(C{}), kMax - 54, kMax - 51},
        {"plain + big", plainWith(G{}), kMax - 64, kMax - 61},
        {"plain + line", plainWith(L{}), kMax - 74, kMax - 71},
        {"plain + fly", plainWith(Y{}), kMax - 84, kMax - 81},
    };
    for (const Case& c : cases) {
        c.place();
        HintResult result;
        result.MainGrid = f.Cell(0, 0);
        result.ToGrid = f.Cell(0, 1);
        const int score = BoardHint::Score(board, result, f.world().random());
        EXPECT_GE(score, c.low) << c.name;
        EXPECT_LE(score, c.high) << c.name;
    }
    // Without a partner: one for the main cell and one per cleared cell.
    HintResult tap;
    tap.MainGrid = f.Cell(1, 0);
    EXPECT_EQ(BoardHint::Score(board, tap, f.world().random()), 1);
    tap.ToGrid = f.Cell(1, 1);
    tap.otherGrids = std::vector<engine::Handle<BaseGrid>>{f.Cell(1, 2), f.Cell(1, 3)};
    EXPECT_EQ(BoardHint::Score(board, tap, f.world().random()), 3);
    // A shape that forms a special piece ranks above plain matches.
    MatchPoint four(f.Cell(1, 1));
    four.Lefts = {f.Cell(1, 0)};
    four.Rights = {f.Cell(1, 2), f.Cell(1, 3)};
    tap.MatchPoint = four;
    EXPECT_EQ(BoardHint::Score(board, tap, f.world().random()), kMax - 102);
}

TEST(Hint, IdleHintShowsTheBestMoveAfterFiveSettledSeconds) {
    BoardFixture f;
    bool calm = false;
    f.scene->settled = [&] { return calm; };
    BoardSprite& board = f.Open({"A B A", "C A C", "B C B"});
    BoardHint& hint = board.gameObject().AddComponent<BoardHint>();
    ASSERT_EQ(hint.board.get(), &board);
    hint.StartSubscriptionHint();
    f.headless.RunSeconds(5.1);
    EXPECT_FALSE(hint.isHinting);  // not settled: the wait starts again
    calm = true;
    f.headless.RunSeconds(4.8);
    EXPECT_FALSE(hint.isHinting);
    f.headless.RunSeconds(0.3);
    ASSERT_TRUE(hint.isHinting);
    std::vector<Point> cells;
    for (const auto& cell : hint.LastTipsGrids) cells.push_back(cell->Point);
    EXPECT_EQ(cells, (std::vector<Point>{{1, 1}, {0, 0}, {0, 2}}));
    // The moving piece wiggles towards its partner above it.
    f.headless.RunSeconds(0.2);
    engine::Transform& moving = f.Cell(1, 1)->Element->transform();
    EXPECT_GT(moving.localPosition().y, 0.f);
    EXPECT_EQ(f.Cell(1, 1)->Element->SortingOrder(), BoardHint::kHintOrder);

    hint.StopSubscriptionHint();
    EXPECT_FALSE(hint.isHinting);
    EXPECT_EQ(moving.localPosition(), (engine::Vec3{0, 0, 0}));
    f.headless.RunSeconds(1);
    EXPECT_EQ(moving.localPosition(), (engine::Vec3{0, 0, 0}));  // its tweens were stopped
}

TEST(Hint, NoHintWhileTheRulesRefuseMoves) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A B A", "C A C", "B C B"});
    f.scene->remainSteps = 0;
    BoardHint& hint = board.gameObject().AddComponent<BoardHint>();
    hint.StartSubscriptionHint();
    f.headless.RunSeconds(11);
    EXPECT_FALSE(hint.isHinting);
    EXPECT_TRUE(BoardHint::StartHintResult(board, nullptr, nullptr, nullptr).empty());
}

}  // namespace
}  // namespace kestova::test
