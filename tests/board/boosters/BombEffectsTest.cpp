/*
 * Runs the special pieces' effects on headless boards and checks what they clear, when they do it
 * and what they report to goals, log and money. EffectBoard connects the scene's fire callbacks to
 * MyBoosterHelper, so a piece caught by one effect can start another, and RunOut steps frames
 * until effects and cell animations are over. During those frames Seen samples the live effect
 * objects, because they are destroyed when done. Pieces have to be placed before firing, and the
 * emptied cells are read after RunOut. The money test and the swap on a playing board use their
 * own fixtures, as they need level rules or falling pieces.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/boosters/BaseBooster.h"
#include "board/boosters/BombBooster.h"
#include "board/boosters/ColorBombBooster.h"
#include "board/boosters/MyBoosterHelper.h"
#include "board/boosters/StepOverLogic.h"
#include "board/engine/host/BoardTemplates.h"
#include "board/model/BaseGrid.h"
#include "board/model/BombPieces.h"
#include "board/model/ContentAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/LoaderHelper.h"
#include "framework/PrefabSource.h"
#include "framework/ScriptConfig.h"
#include "tests/board/boosters/RulesFixture.h"
#include "tests/board/engine/PartsFixture.h"

namespace kestova::test {
namespace {

// 7 x 7 with no three in a row or column, so that only the effects clear.
const std::vector<std::string> kBoard = {"A B C D E A B", "B C D E A B C", "C D E A B C D", "D E A B C D E",
                                         "E A B C D E A", "A B C D E A B", "B C D E A B C"};
// Has to match the rows and columns of kBoard, since the loops that read the whole board run to
// this bound without a check.
constexpr int kSide = 7;
// The cells of the commonest colour (Book) once (0, 3) holds a special piece, and (0, 3) itself.
const std::vector<std::string> kBookCells = {"#_#_##_", "_####_#", "####_##", "###_###",
                                             "##_####", "#_####_", "_####_#"};

using Cell = std::pair<int, int>;

// `piece` is the bare prefab name, such as "Bomb"; Place adds the folder and the extension.
struct Placed {
    int row, col;
    std::string piece;
};

// Every effect object seen while a case runs, once each.
struct Seen {
    std::map<int, std::pair<std::string, std::string>> effects;  // instance id -> (kind, step)

    // Has to run after each frame, since an effect that is created and destroyed between two looks
    // goes unrecorded. emplace leaves a known id alone, so an effect alive for twenty frames still
    // counts once, with the kind and step it had when first seen.
    void Look(engine::World& world) {
        for (BaseBooster* effect : world.FindAll<BaseBooster>(true))
            effects.emplace(effect->instanceId(),
                            std::make_pair(effect->AnimationName(), effect->step_identifier));
    }
    // Counts objects, not sightings: two bombs with different ids give {"BombBooster", 2}.
    std::map<std::string, int> Kinds() const {
        std::map<std::string, int> kinds;
        for (const auto& [id, effect] : effects) ++kinds[effect.first];
        return kinds;
    }
    // Duplicates collapse, so a chain whose effects share one step gives a set of size 1, and a
    // run without effects gives size 0.
    std::set<std::string> Steps() const {
        std::set<std::string> steps;
        for (const auto& [id, effect] : effects) steps.insert(effect.second);
        return steps;
    }
};

// A still board (no gravity, no matching) whose fired pieces and pairs run the real effects.
class EffectBoard {
public:
    PartsFixture f;

    explicit EffectBoard(const std::vector<std::string>& rows = kBoard) {
        // This is the single-piece path: the helper gets the step of whatever fired the piece,
        // which is how a chained effect comes to carry the same step as the first.
        f.scene->fire = [](BoardSprite& board, const std::string& step, BaseGrid& cell) {
            MyBoosterHelper::CreateBooster(board, step, cell);
        };
        f.scene->firePair = [](BoardSprite& board, BaseGrid& a, BaseGrid& b) {
            MyBoosterHelper::CreateBooster(board, a, b);
        };
        // Colour bombs are asked for separately, because AnyAlive on BaseBooster does not stand
        // for them here.
        f.scene->effectsAlive = [](BoardSprite& board) {
            return BaseBooster::AnyAlive(board) || ColorBombBooster::AnyAlive(board);
        };
        f.OpenStill(PartsFixture::Level(rows));
    }

    // Swaps the piece in an existing cell for a special one. The cell is dereferenced unchecked,
    // so positions must lie on the board.
    void Place(const std::vector<Placed>& pieces) {
        for (const Placed& p : pieces)
            f.Cell(p.row, p.col)->UpdateElement({0, 0, 0}, "Elements/" + p.piece + ".prefab", "");
    }
    bool Alive() const { return BaseBooster::AnyAlive(*f.board) || ColorBombBooster::AnyAlive(*f.board); }
    // Covers the time when no effect object exists but cells are still animating, for example
    // while two swapped pieces move together. Without it RunOut could stop before the pair's
    // effect has been created.
    bool Busy() const {
        for (BaseGrid* cell : f.board->GetVisableGrids2())
            if (cell->IsAnimation()) return true;
        return false;
    }
    // Frames until no effect object is alive and no cell is busy; false when that takes over 10 s.
    bool RunOut(Seen* seen = nullptr) {
        // 600 frames at 60 a second are the 10 s limit. The step comes before the check, so at
        // least one frame runs even on a quiet board.
        for (int frame = 0; frame < 600; ++frame) {
            f.headless.Step();
            // Looks before the exit test, so that the last frame is sampled too.
            if (seen) seen->Look(f.world());
            if (!Alive() && !Busy()) return true;
        }
        return false;
    }
    // The mask of the board: '_' for an empty cell, '#' for one holding a piece.
    std::vector<std::string> Emptied() const {
        std::vector<std::string> out;
        for (int r = 0; r < kSide; ++r) {
            std::string line;
            for (int c = 0; c < kSide; ++c) line += f.Cell(r, c)->Element ? '#' : '_';
            out.push_back(line);
        }
        return out;
    }
};

// Expects names already passed through Strip. Special pieces are not reported as collected, so the
// expected counts leave them out.
bool IsSpecialName(const std::string& name) {
    return name == "Bomb" || name == "FlyBomb" || name == "VerticalBomb" || name == "HorizontalBomb" ||
           name == "ColorBomb2";
}

// Counts mismatches in both directions: a piece left standing weighs as much as one wrongly
// removed. "###" against "#_#" gives 1. The bounds come from `a`, so `b` must be at least as
// large.
int Differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    int n = 0;
    for (std::size_t r = 0; r < a.size(); ++r)
        for (std::size_t c = 0; c < a[r].size(); ++c) n += a[r][c] != b[r][c];
    return n;
}

// Filled by position in the table, so the order of the fields matters; the trailing ones can be
// left off and keep their defaults.
struct EffectCase {
    const char* name;
    std::vector<Placed> pieces;
    Point fire;
    // A swap of `fire` onto this cell instead of a single fired piece.
    std::optional<Point> onto;
    // '_' must end empty, '#' keep its piece.
    std::vector<std::string> emptied;
    // Expected number of effect objects by AnimationName. Colour bombs do not show up in Seen, so
    // their plain cases list nothing here.
    std::map<std::string, int> effects;
    // Cells a butterfly empties outside the mask; -1 when its landing starts a blast of its own.
    int landed = 0;
    // The effects are a lower bound: converted pieces set off further effects of their own. The converted
    // pieces are turned into boosters, not removed, so the collect event does not hear of them.
    bool atLeast = false;
    // Name as stored in `before`; emptied cells that held this piece are left out of the expected
    // collect counts.
    std::string converted;
};

TEST(SpecialEffects, FiredPiecesAndPairsClearTheirReachThroughTheirEffects) {
    // The bomb's reach is two cells each way without the four corners of that square: 21 cells
    // around (3, 3), but 8 at (0, 0), where the rest falls off the board. kBookCells has 12
    // blanks; one is (0, 3) itself, so 11 Book pieces are converted, which is where the 11 in the
    // colour bomb pairs comes from. Book is the commonest colour by a single piece, so editing
    // kBoard can change which colour these cases clear.
    const std::vector<EffectCase> cases = {
        {"bomb in the middle",
         {{3, 3, "Bomb"}},
         {3, 3},
         {},
         {"#######", "##___##", "#_____#", "#_____#", "#_____#", "##___##", "#######"},
         {{"BombBooster", 1}}},
        {"bomb in a corner keeps to the board",
         {{0, 0, "Bomb"}},
         {0, 0},
         {},
         {"___####", "___####", "__#####", "#######", "#######", "#######", "#######"},
         {{"BombBooster", 1}}},
        {"bomb reaching another bomb sets it off",
         {{3, 2, "Bomb"}, {3, 4, "Bomb"}},
         {3, 2},
         {},
         {"#######", "#_____#", "_______", "_______", "_______", "#_____#", "#######"},
         {{"BombBooster", 2}}},
        {"fly bomb clears its cross and its butterfly one more cell",
         {{3, 3, "FlyBomb"}},
         {3, 3},
         {},
         {"#######", "#######", "###_###", "##___##", "###_###", "#######", "#######"},
         {{"CrossBooster", 1}, {"ButterflyBooster", 1}},
         1},
        {"column line",
         {{3, 3, "VerticalBomb"}},
         {3, 3},
         {},
         {"###_###", "###_###", "###_###", "###_###", "###_###", "###_###", "###_###"},
         {{"LineBombBooster", 1}}},
        {"bomb reaching a row line sets it off",
         {{3, 3, "Bomb"}, {1, 3, "HorizontalBomb"}},
         {3, 3},
         {},
         {"#######", "_______", "#_____#", "#_____#", "#_____#", "##___##", "#######"},
         {{"BombBooster", 1}, {"LineBombBooster", 1}}},
        {"line swapped with a plain piece fires only the line, at its cell",
         {{3, 2, "VerticalBomb"}},
         {3, 2},
         Point(3, 3),
         {"##_####", "##_####", "##_####", "##_####", "##_####", "##_####", "##_####"},
         {{"LineBombBooster", 1}}},
        {"line onto a bomb gives only the super line",
         {{3, 2, "VerticalBomb"}, {3, 3, "Bomb"}},
         {3, 2},
         Point(3, 3),
         {"##___##", "##___##", "_______", "_______", "_______", "##___##", "##___##"},
         {{"SuperLineBooster", 1}}},
        {"bomb onto a line gives the same super line",
         {{3, 2, "Bomb"}, {3, 3, "HorizontalBomb"}},
         {3, 2},
         Point(3, 3),
         {"##___##", "##___##", "_______", "_______", "_______", "##___##", "##___##"},
         {{"SuperLineBooster", 1}}},
        {"two lines fire a row and a column",
         {{3, 2, "VerticalBomb"}, {3, 3, "VerticalBomb"}},
         {3, 2},
         Point(3, 3),
         {"###_###", "###_###", "###_###", "_______", "###_###", "###_###", "###_###"},
         {{"LineBombBooster", 1}}},
        {"fly bomb onto a line: the butterfly carries the line",
         {{3, 2, "FlyBomb"}, {3, 3, "VerticalBomb"}},
         {3, 2},
         Point(3, 3),
         {"#######", "#######", "###_###", "##___##", "###_###", "#######", "#######"},
         {{"CrossBooster", 1}, {"ButterflyBooster", 1}, {"LineBombBooster", 1}},
         -1},
        {"colour bomb alone clears the commonest colour", {{0, 3, "ColorBomb2"}}, {0, 3}, {}, kBookCells, {}},
        {"colour bomb swapped with a plain piece clears that piece's colour; the piece stays",
         {{0, 2, "ColorBomb2"}},
         {0, 2},
         Point(0, 3),
         {"##__###", "##_####", "#_####_", "_####_#", "####_##", "###_###", "##_####"},
         {}},
        {"two colour bombs wipe the board",
         {{0, 2, "ColorBomb2"}, {0, 3, "ColorBomb2"}},
         {0, 2},
         Point(0, 3),
         {"_______", "_______", "_______", "_______", "_______", "_______", "_______"},
         {{"MergaBombBooster", 1}}},
        {"colour bomb onto a bomb turns the commonest colour into bombs",
         {{0, 2, "ColorBomb2"}, {0, 3, "Bomb"}},
         {0, 2},
         Point(0, 3),
         kBookCells,
         {{"BombBooster", 11}},
         -1,
         true,
         "Book"},
        {"bomb onto a colour bomb does the same",
         {{0, 2, "Bomb"}, {0, 3, "ColorBomb2"}},
         {0, 2},
         Point(0, 3),
         kBookCells,
         {{"BombBooster", 11}},
         -1,
         true,
         "Book"},
        {"colour bomb onto a fly bomb turns the commonest colour into fly bombs",
         {{0, 2, "ColorBomb2"}, {0, 3, "FlyBomb"}},
         {0, 2},
         Point(0, 3),
         kBookCells,
         {{"CrossBooster", 11}, {"ButterflyBooster", 11}},
         -1,
         true,
         "Book"},
        {"colour bomb onto a line turns the commonest colour into lines",
         {{0, 2, "ColorBomb2"}, {0, 3, "VerticalBomb"}},
         {0, 2},
         Point(0, 3),
         kBookCells,
         {{"LineBombBooster", 11}},
         -1,
         true,
         "Book"},
        {"bomb swapped with a plain piece fires only the bomb, at its cell",
         {{3, 2, "Bomb"}},
         {3, 2},
         Point(3, 3),
         {"#######", "#___###", "_____##", "_____##", "_____##", "#___###", "#######"},
         {{"BombBooster", 1}}},
        {"two bombs make the super bomb on the second cell",
         {{3, 2, "Bomb"}, {3, 3, "Bomb"}},
         {3, 2},
         Point(3, 3),
         {"##___##", "#_____#", "_______", "_______", "_______", "#_____#", "##___##"},
         {{"SuperBombBooster", 1}}},
        {"two fly bombs make the big cross and three butterflies",
         {{3, 2, "FlyBomb"}, {3, 3, "FlyBomb"}},
         {3, 2},
         Point(3, 3),
         {"#######", "#######", "##___##", "##___##", "##___##", "#######", "#######"},
         {{"CrossBooster", 1}, {"ButterflyBooster", 3}},
         3},
        {"fly bomb onto a bomb: the butterfly carries the bomb",
         {{3, 2, "FlyBomb"}, {3, 3, "Bomb"}},
         {3, 2},
         Point(3, 3),
         {"#######", "#######", "###_###", "##___##", "###_###", "#######", "#######"},
         {{"CrossBooster", 1}, {"ButterflyBooster", 1}, {"BombBooster", 1}},
         -1},
        {"bomb onto a fly bomb: the same the other way round",
         {{3, 2, "Bomb"}, {3, 3, "FlyBomb"}},
         {3, 2},
         Point(3, 3),
         {"#######", "#######", "###_###", "##___##", "###_###", "#######", "#######"},
         {{"CrossBooster", 1}, {"ButterflyBooster", 1}, {"BombBooster", 1}},
         -1},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh board for each case, so neither pieces nor goal counts carry over.
        EffectBoard b;
        // 100 is more than the 49 cells can supply, so the goal stays open and every removed Apple
        // is still wanted.
        b.f.scene->goals.wanted = {{"Apple", 100}};
        b.Place(c.pieces);
        // The snapshot has to come after Place and before firing: it names the special pieces as
        // well, and it reads Element unchecked while all cells are still full.
        std::map<Cell, std::string> before;
        for (int r = 0; r < kSide; ++r)
            for (int col = 0; col < kSide; ++col)
                before[{r, col}] = PartsGoals::Strip(b.f.Cell(r, col)->Element->gameObject().name());

        // With `onto` the two-cell overload plays a swap; otherwise the piece is fired alone under
        // the step "step".
        if (c.onto)
            MyBoosterHelper::CreateBooster(*b.f.board, *b.f.Cell(c.fire.row, c.fire.col),
                                           *b.f.Cell(c.onto->row, c.onto->col));
        else
            MyBoosterHelper::CreateBooster(*b.f.board, "step", *b.f.Cell(c.fire.row, c.fire.col));
        Seen seen;
        ASSERT_TRUE(b.RunOut(&seen));

        const std::vector<std::string> after = b.Emptied();
        // A carried blast or converted pieces make the final extent depend on where things land,
        // so here only the blanks of the mask are checked and further empty cells are accepted.
        if (c.landed < 0) {
            for (std::size_t r = 0; r < after.size(); ++r)
                for (std::size_t col = 0; col < after[r].size(); ++col)
                    if (c.emptied[r][col] == '_') {
                        EXPECT_EQ(after[r][col], '_') << r << "," << col;
                    }
        } else {
            // A butterfly's target is not fixed, so the test checks how many cells differ from the
            // mask, not which. With `landed` 0 the board must match the mask exactly.
            EXPECT_EQ(Differences(after, c.emptied), c.landed) << ::testing::PrintToString(after);
        }
        if (c.atLeast) {
            // A kind that never appeared reads as 0 through operator[] and so fails the lower
            // bound.
            for (const auto& [kind, n] : c.effects) EXPECT_GE(seen.Kinds()[kind], n) << kind;
        } else {
            EXPECT_EQ(seen.Kinds(), c.effects);
        }
        // Everything a pass sets off shares the pass's step.
        EXPECT_EQ(seen.Steps().size(), seen.effects.empty() ? 0u : 1u);

        // Every removed plain piece is counted once; the wanted ones fly and arrive.
        std::map<std::string, int> removed;
        // Derives the expected counts from the board itself: a cell that held a plain piece before
        // and is empty now is one removal. This keeps the check valid wherever a butterfly landed.
        for (int r = 0; r < kSide; ++r)
            for (int col = 0; col < kSide; ++col)
                if (after[r][col] == '_' && before[{r, col}].size() > 0 && !IsSpecialName(before[{r, col}]) &&
                    before[{r, col}] != c.converted)
                    ++removed[before[{r, col}]];
        std::map<std::string, int> counted;
        for (const std::string& name : b.f.scene->collectEvent) ++counted[name];
        // Has to stay ahead of the next check, whose removed["Apple"] inserts a zero entry when no
        // Apple was removed; the maps would then differ although the counts agree.
        EXPECT_EQ(counted, removed);
        EXPECT_EQ(b.f.Count(b.f.scene->goals.logic, "Apple"), removed["Apple"]);
        // The logical goal count is taken when a piece is removed, the displayed one when it
        // arrives. Three seconds let the flights finish before the two are compared.
        b.f.headless.RunSeconds(3);
        EXPECT_EQ(b.f.scene->goals.ui, b.f.scene->goals.logic);
        // Nothing outlives its work.
        EXPECT_FALSE(BaseBooster::AnyAlive(*b.f.board));
        EXPECT_FALSE(b.Busy());
    }
}

TEST(SpecialEffects, BombRippleHitsRingByRingAndEndsAfterItsLastCell) {
    EffectBoard b;
    b.Place({{3, 3, "Bomb"}});
    MyBoosterHelper::CreateBooster(*b.f.board, "step", *b.f.Cell(3, 3));
    auto* bomb = b.f.world().FindFirst<BombBooster>();
    ASSERT_NE(bomb, nullptr);
    // The effect destroys itself when done, so its end is read from the handle; the raw pointer
    // must not be used after that.
    engine::Handle<BombBooster> alive(bomb);

    // Taken after firing and before the first step, so all times below count from the creation of
    // the bomb.
    const double start = b.f.world().time().time;
    std::map<Cell, double> hit;
    double gone = -1;
    // Stops in the frame in which the effect disappears, or after 60 frames, in which case `gone`
    // stays -1 and the last check fails.
    for (int frame = 0; frame < 60 && gone < 0; ++frame) {
        b.f.headless.Step();
        const double now = b.f.world().time().time - start;
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 5; ++c)
                if (!b.f.Cell(r, c)->Element && !hit.count({r, c})) hit[{r, c}] = now;
        if (!alive) gone = now;
    }
    // Each hit comes in the first frame at or after its delay from the start.
    const double frame = 1.0 / 60;
    // Table: (cell, delay); the bomb is on (3, 3).
    const std::vector<std::pair<Cell, double>> delays = {
        {{3, 3}, 0},     {{3, 4}, 0},     {{2, 3}, 0},     {{4, 3}, 0},     {{3, 2}, 0},     {{2, 2}, 0.046},
        {{4, 4}, 0.046}, {{3, 5}, 0.110}, {{1, 3}, 0.110}, {{2, 5}, 0.136}, {{5, 4}, 0.136}, {{1, 2}, 0.136}};
    // Frames fall on multiples of 1/60 s, so a delay of 0.046 is seen at the third frame, 0.050,
    // and 0.136 at the ninth, 0.150. The window is therefore one frame wide, with a little slack
    // for rounding.
    for (const auto& [cell, delay] : delays) {
        SCOPED_TRACE(::testing::PrintToString(cell));
        // Stops here for a cell that was never hit; hit[cell] would otherwise insert 0 and pass
        // for the cells with delay 0.
        ASSERT_TRUE(hit.count(cell));
        EXPECT_GE(hit[cell], delay - 1e-6);
        EXPECT_LT(hit[cell], delay + frame + 1e-6);
    }
    // The last cells go at 0.136 s and the effect stays 0.2 s longer, which makes 0.336.
    EXPECT_NEAR(gone, 0.336, frame + 1e-6);
}

// Fires two equal pieces at each other and records when the sound first plays and when the first
// BaseBooster exists, both measured from the call.
TEST(SpecialEffects, PairsStartTheirEffectWhenThePiecesHaveMet) {
    struct PairTiming {
        const char* piece;
        const char* sound;
        double soundAt;
        double effectAt;
    };
    // The bombs sound at the moment their effect starts, while the colour bombs sound early, at
    // 0.2 s, and their effect follows 0.9 s later.
    const std::vector<PairTiming> cases = {{"Bomb", "bomb&bomb.mp3", 0.9, 0.9},
                                           {"ColorBomb2", "cube_cube.wav", 0.2, 1.1}};
    for (const PairTiming& c : cases) {
        SCOPED_TRACE(c.piece);
        EffectBoard b;
        b.Place({{3, 2, c.piece}, {3, 3, c.piece}});
        MyBoosterHelper::CreateBooster(*b.f.board, *b.f.Cell(3, 2), *b.f.Cell(3, 3));
        const double start = b.f.world().time().time;
        double started = -1, sounded = -1;
        // Two seconds at most. The loop ends with the effect's first frame, so a sound that came
        // later would leave `sounded` at -1 and fail.
        for (int frame = 0; frame < 120 && started < 0; ++frame) {
            // Until the effect exists the pair keeps the board busy, so the move cannot end early.
            EXPECT_TRUE(b.Busy() || b.Alive());
            b.f.headless.Step();
            const double now = b.f.world().time().time - start;
            if (sounded < 0 && b.f.Count(b.f.scene->sounds, c.sound) > 0) sounded = now;
            // Asks for BaseBooster alone: the moment wanted is the start of the merged effect, not
            // the presence of a colour bomb object.
            if (BaseBooster::AnyAlive(*b.f.board)) started = now;
        }
        EXPECT_NEAR(sounded, c.soundAt, 1.0 / 60 + 1e-6);
        EXPECT_NEAR(started, c.effectAt, 1.0 / 60 + 1e-6);
        EXPECT_TRUE(b.RunOut());
    }
}

TEST(SpecialEffects, OverlappingEffectsEachKeepTheirOwnMark) {
    EffectBoard b;
    // Counts entries instead of asking for a yes or no, because two bombs put the same name on a
    // shared cell. A cell without a list for this style counts as 0.
    auto marks = [&](int row, int col) {
        const auto* names = b.f.Cell(row, col)->Animations(AnimationStyle::Bombing);
        return names ? int(std::count(names->begin(), names->end(), "BombBooster")) : 0;
    };
    auto* first =
        MyBoosterHelper::CreateBooster<BombBooster>("one", "Boosters/Bomb_Booster.prefab", *b.f.Cell(3, 2));
    // The head start makes the first bomb end about 0.1 s before the second, which leaves a few
    // frames with just one of them alive.
    b.f.headless.RunSeconds(0.1);
    auto* second =
        MyBoosterHelper::CreateBooster<BombBooster>("two", "Boosters/Bomb_Booster.prefab", *b.f.Cell(3, 4));
    ASSERT_TRUE(first && second);
    engine::Handle<BombBooster> one(first), two(second);
    // With reach 2 the bomb at column 2 covers columns 0 to 4 and the one at column 4 covers 2 to
    // 6. Column 3 is shared, column 0 belongs to the first and column 6 to the second. The marks
    // are there on creation, before another frame runs.
    EXPECT_EQ(marks(3, 3), 2);
    EXPECT_EQ(marks(3, 0), 1);
    EXPECT_EQ(marks(3, 6), 1);
    while (one) b.f.headless.Step();
    b.f.headless.Step();
    ASSERT_TRUE(two);
    // The end of the first bomb takes away one entry, not the whole list; clearing by name would
    // free a cell the second bomb is still working on.
    EXPECT_EQ(marks(3, 3), 1);
    EXPECT_EQ(marks(3, 0), 0);
    EXPECT_TRUE(b.f.Cell(3, 3)->IsAnimation(AnimationStyle::Bombing));
    EXPECT_TRUE(b.RunOut());
    EXPECT_EQ(marks(3, 3), 0);
    EXPECT_EQ(marks(3, 6), 0);
}

TEST(SpecialEffects, AWaitingEffectShakesInPlaceUntilStarted) {
    EffectBoard b;
    // Created without being started: it marks its cell and plays its waiting animation, but clears
    // nothing until StartRunning.
    auto* bomb = MyBoosterHelper::CreateShakeBooster<BombBooster>("step", "Boosters/Bomb_Booster.prefab",
                                                                  *b.f.Cell(3, 3));
    ASSERT_NE(bomb, nullptr);
    engine::Handle<BombBooster> alive(bomb);
    EXPECT_EQ(bomb->transform().localScale().x, 0);
    // A running bomb would be over after about a third of a second, so still being alive after a
    // full second shows that it is waiting. By then it has grown from scale 0 to 1.
    b.f.headless.RunSeconds(1);
    ASSERT_TRUE(alive);
    EXPECT_NEAR(bomb->transform().localScale().x, 1, 1e-4);
    EXPECT_NE(bomb->transform().Find("background"), nullptr);
    EXPECT_TRUE(b.f.Cell(3, 3)->Element);
    EXPECT_TRUE(b.f.Cell(3, 3)->IsAnimation(AnimationStyle::Bombing));

    // The background belongs to the waiting state and is gone as soon as this returns, before any
    // frame is stepped.
    bomb->StartRunning();
    EXPECT_EQ(bomb->transform().Find("background"), nullptr);
    EXPECT_TRUE(b.RunOut());
    EXPECT_FALSE(b.f.Cell(3, 3)->Element);
    EXPECT_FALSE(b.f.Cell(3, 3)->IsAnimation(AnimationStyle::Bombing));
}

// An effect with nothing in its reach and a wall to break.
class ReachlessBooster : public BaseBooster {
public:
    // Set by the test before StartRunning and handed out unchanged by GetDestoryWalls.
    std::vector<Point> walls;
    int pushes = 0;
    // Passes on the base class's own GetGrids, which is not overridden here, so the ending and the
    // wall breaking under test are those of DestoryGrids. The landing action is not used.
    void Running(LandingAction) override {
        // Counts the calls instead of pushing anything; with no cells reached the count must stay
        // at 0.
        _ForceMethod = [this](engine::Vec3, const std::vector<BaseGrid*>&) { ++pushes; };
        DestoryGrids(GetGrids());
    }
    std::vector<Point> GetDestoryWalls() override { return walls; }
    std::string AnimationName() const override { return "ReachlessBooster"; }
};

// Guards the case where no cell's hit can trigger the end of the effect: it has to finish by
// itself and still deal with the walls.
TEST(SpecialEffects, AnEmptyReachEndsAtOnceButStillBreaksItsWalls) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"A+TrumpWallDown B", "C D"}));
    auto& object = f.world().CreateObject("reachless", &f.board->transform());
    auto& effect = object.AddComponent<ReachlessBooster>();
    engine::Handle<ReachlessBooster> alive(&effect);
    // The two cells on either side of the wall: (0, 0) carries it on its lower edge and (1, 0)
    // lies below.
    effect.walls = {{0, 0}, {1, 0}};
    // Initialized ties the effect to its step and cell, so it comes before StartRunning.
    effect.Initialized("step", *f.Cell(0, 0));
    effect.StartRunning();
    // No frame has been stepped since StartRunning, so the effect must have ended within that
    // call.
    EXPECT_FALSE(alive);
    EXPECT_FALSE(BaseBooster::AnyAlive(*f.board));
    EXPECT_EQ(effect.pushes, 0);
    // The wall breaks over some frames, so the lock is read after half a second and not at once.
    f.headless.RunSeconds(0.5);
    EXPECT_FALSE(f.Cell(0, 0)->IsDirectionLock(LockDirection::Down));
}

TEST(SpecialEffects, ButterflyWithNowhereToLandStillEnds) {
    EffectBoard b;
    // The empty last argument means that the butterfly carries no further effect.
    auto* butterfly = MyBoosterHelper::CreateButterflyBooster("step", *b.f.Cell(3, 3), {});
    ASSERT_NE(butterfly, nullptr);
    // The board goes before the butterfly takes off.
    b.f.world().Destroy(b.f.Cell(3, 3)->gameObject());
    b.f.headless.RunSeconds(0.5);
    // Searches the whole world, not just the board, so a butterfly left over elsewhere would be
    // found too.
    EXPECT_TRUE(b.f.world().FindAll<BaseBooster>(true).empty());
}

TEST(SpecialEffects, MissingEffectArtIsLoggedAndTheEffectStillEnds) {
    // Opened before the board is built and kept to the end, so it catches messages from set-up and
    // play alike.
    engine::ScopedLogCapture log;
    EffectBoard b;
    // The particle effects are left out of the content.
    BoardTemplates* templates = b.f.templates.get();
    // Returns null for names starting with "fx_" and passes the others to the board's own
    // templates, so pieces and effects still load while their particles do not. It has to be
    // installed after EffectBoard is built and before the bomb is fired.
    PrefabSource::Install([templates](const std::string& name, engine::Transform* parent) {
        return name.starts_with("fx_") ? nullptr : templates->Instantiate(name, parent);
    });
    b.Place({{3, 3, "Bomb"}});
    MyBoosterHelper::CreateBooster(*b.f.board, "step", *b.f.Cell(3, 3));
    EXPECT_TRUE(b.RunOut());
    // The missing prefab is reported by name, and the effect carries on: the board still comes to
    // rest and the bomb sound plays once.
    EXPECT_TRUE(log.Contains("asset fx_zd_bloom.prefab no find!"));
    EXPECT_EQ(b.f.Count(b.f.scene->sounds, "bomb.wav"), 1);
}

TEST(SpecialEffects, AfterTheWinRemovedPiecesAreNoLongerCountedButStillFly) {
    EffectBoard b;
    // Set before firing, since the check concerns removals that happen when the level is already
    // won.
    b.f.scene->completed = true;
    b.f.scene->goals.wanted = {{"Apple", 100}};
    b.Place({{3, 3, "Bomb"}});
    MyBoosterHelper::CreateBooster(*b.f.board, "step", *b.f.Cell(3, 3));
    EXPECT_TRUE(b.RunOut());
    EXPECT_TRUE(b.f.scene->collectEvent.empty());
    // The bomb's reach on kBoard takes in several A cells, so some Apples must enter the goal
    // count even though no collect event is sent.
    EXPECT_GT(b.f.Count(b.f.scene->goals.logic, "Apple"), 0);
}

// Unlike the EffectBoard tests this one lets pieces fall and match, and it goes through the
// board's own swap. The effect therefore appears only if the board calls the callbacks set here.
TEST(SpecialEffects, ASwappedBombOnAPlayingBoardFiresItsEffectAndTheBoardSettles) {
    PartsFixture f;
    f.scene->fire = [](BoardSprite& board, const std::string& step, BaseGrid& cell) {
        MyBoosterHelper::CreateBooster(board, step, cell);
    };
    f.scene->firePair = [](BoardSprite& board, BaseGrid& a, BaseGrid& c) {
        MyBoosterHelper::CreateBooster(board, a, c);
    };
    // The board has to know that an effect is running; colour bombs are left out because this test
    // places none.
    f.scene->effectsAlive = [](BoardSprite& board) { return BaseBooster::AnyAlive(board); };
    f.Open(PartsFixture::Level({"* * * * *", "A B C D E", "B C D E A", "C D E A B", "D E A B C"},
                               {{0, "ABCDEFABCDEF"},
                                {1, "BCDEFABCDEFA"},
                                {2, "CDEFABCDEFAB"},
                                {3, "DEFABCDEFABC"},
                                {4, "EFABCDEFABCD"}}));
    f.Cell(3, 2)->UpdateElement({0, 0, 0}, "Elements/Bomb.prefab", "");
    f.Swap(3, 2, 3, 3);
    bool seen = false;
    // Polls frame by frame because the effect is short and would be gone if looked for only after
    // settling. Two seconds at most.
    for (int frame = 0; frame < 120 && !seen; ++frame) {
        f.headless.Step();
        seen = f.world().FindFirst<BombBooster>() != nullptr;
    }
    EXPECT_TRUE(seen);
    // Up to 10 s for the blast, the falling pieces and any matches that follow.
    EXPECT_TRUE(f.Settle(10));
    EXPECT_FALSE(BaseBooster::AnyAlive(*f.board));
}

TEST(SpecialEffects, ABrokenGrassBoxSweepsItsLine) {
    EffectBoard b;
    // With these flags the sweep takes the row of the given cell: row 3 ends empty and the other
    // rows stay full.
    MyBoosterHelper::GrasslanBox("step", *b.f.Cell(3, 3), true, false);
    // Looked up by its base type, so the object name in the next check is what tells it apart from
    // other effects.
    auto* sweep = b.f.world().FindFirst<BaseBooster>();
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->gameObject().name(), "grasslanbox_booster");
    EXPECT_EQ(sweep->transform().localPosition().x, b.f.Cell(3, 3)->transform().localPosition().x);
    EXPECT_TRUE(b.RunOut());
    EXPECT_EQ(b.Emptied(), (std::vector<std::string>{"#######", "#######", "#######", "_______", "#######",
                                                     "#######", "#######"}));
}

// A level screen whose level caps the money it pays.
class CappedScene : public RulesScene {
public:
    using RulesScene::RulesScene;
    // Upper bound for the money paid in the level; the test sets it for each case before the scene
    // is handed over.
    int limit = 0;
    int LevelMoneysLimit() override { return limit; }
};

TEST(SpecialEffects, ABigBombEarnsMoneyOnlyAfterTheGoalsUpToTheLevelsCap) {
    // The tunable numbers come from the settings asset; this one pays 7 a big bomb.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kestova_bomb_moneys_" + std::to_string(getpid()));
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // loader is pointed at the folder.
    std::ofstream(dir / "NormalConfig.asset") << R"({"BombMoneys": 7})";
    LoaderHelper::Get().SetResourceFolder(dir);

    struct MoneyCase {
        const char* name;
        bool goalsReached;
        int bombs;
        int limit;
        int earned;
    };
    // In the last case two bombs would earn 14, and the limit of 10 cuts the second payment to 3.
    const std::vector<MoneyCase> cases = {{"before the goals", false, 1, 100, 0},
                                          {"after the goals", true, 1, 100, 7},
                                          {"after the goals, capped", true, 2, 10, 10}};
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(c.name);
        RulesFixture f;
        // Built through its concrete type so that `limit` can be set, then moved into the fixture.
        // This must happen before Open, so that the level runs with this scene.
        auto scene = std::make_unique<CappedScene>(f.base.world());
        scene->limit = c.limit;
        f.scene = std::move(scene);
        BoardTemplates templates(ContentAssets::DefaultContentDir());
        f.Open("Step", 20, "Apple:30", kBoard);
        // The cast to a reference throws if the level was given other rules, so a wrong set-up
        // cannot pass unnoticed.
        auto& rules = dynamic_cast<StepOverLogic&>(f.Rules());
        // Sets the flag directly instead of collecting the 30 Apples, which keeps other effects
        // and scores out of the sums.
        rules.isCompleted = c.goalsReached;
        // The baseline, so that whatever opening the board scored does not matter.
        const int score = f.board->AnalyticsScore();
        for (int i = 0; i < c.bombs; ++i) {
            // Rows 1 and 5 of the same column. With a reach of two rows the areas meet in row 3,
            // but neither bomb reaches the other's cell, so each is fired exactly once and by this
            // loop.
            BaseGrid* cell = f.board->grids.At(1 + 4 * i, 3);
            cell->UpdateElement({0, 0, 0}, "Elements/Bomb.prefab", "");
            MyBoosterHelper::CreateBooster(*f.board, "step", *cell);
            EXPECT_FALSE(cell->Element);
        }
        // One point for each bomb. Score and money are both checked before a frame is stepped, so
        // they are booked when the effect is created and not when it ends.
        EXPECT_EQ(f.board->AnalyticsScore() - score, c.bombs);
        EXPECT_TRUE(BaseBooster::AnyAlive(*f.board));
        EXPECT_EQ(rules.number_moneys, c.earned);
        // Lets the effects finish, so that none is left when the fixture goes.
        f.RunSeconds(1);
        EXPECT_FALSE(BaseBooster::AnyAlive(*f.board));
    }
    // Loader and settings cache outlive a test. Both are dropped so that later tests do not read
    // the value 7, and this happens before the folder is deleted.
    LoaderHelper::Dispose();
    ScriptConfigCache::Dispose();
    std::filesystem::remove_all(dir);
}

TEST(SpecialEffects, EveryEffectTemplateParsesWithItsEffectOnTheRoot) {
    engine::ScopedLogCapture log;
    PartsFixture f;
    int count = 0;
    // Goes through the content names instead of a fixed list, so a newly added template is covered
    // as soon as its name ends in "booster.prefab".
    for (const std::string& name : f.assets->NamesUnder("")) {
        // The out-of-moves offer's reward widget is interface, not a board effect.
        if (!name.ends_with("booster.prefab") || name.starts_with("out_of_moves")) continue;
        SCOPED_TRACE(name);
        ++count;
        engine::GameObject* made = f.templates->Instantiate(name, nullptr);
        ASSERT_NE(made, nullptr);
        // GetComponent is asked on the instantiated root itself. Either type will do, as colour
        // bombs have a class of their own.
        EXPECT_TRUE(made->GetComponent<BaseBooster>() || made->GetComponent<ColorBombBooster>());
        f.world().Destroy(*made);
    }
    // Without this the test would pass on empty content or after a change of naming, having
    // checked nothing.
    EXPECT_GT(count, 0);
    // Catches problems that leave the object usable but are logged as errors while a template is
    // being built.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace kestova::test
