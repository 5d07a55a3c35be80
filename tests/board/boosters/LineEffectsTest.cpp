/*
 * Plays the line-clearing effects on small boards and checks which cells they clear or turn to
 * grass, the sounds and errors they cause, the pace of their hits and whether the board comes to
 * rest afterwards. Apart from the template test, each test opens a fresh PartsFixture board,
 * starts one effect on a cell with Launch and steps frames until that effect has removed itself.
 * The effect is watched through an engine::Handle taken before the first step, because the handle
 * turns false once the object is gone, where a plain reference would dangle. The board, its goals
 * and the recorded sounds are then read back from the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/boosters/GrasslandBooster.h"
#include "board/boosters/LineBombBooster.h"
#include "board/boosters/SuperLineBooster.h"
#include "board/model/BaseGrid.h"
#include "board/model/LayeredExtras.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "tests/board/engine/PartsFixture.h"
#include "tests/board/model/LogCapture.h"

namespace kestova::test {
namespace {

// A 5 x 5 board with no three in a row, so that only the effect clears.
const std::vector<std::string> kLineBoard = {"A B C D E", "B C D E A", "C D E A B", "D E A B C", "E A B C D"};

// The numeric order matters only to the trace number in TheBoardSettlesAfterEachEffect: Line is 0,
// SuperLine 1 and Grass 2.
enum class Kind { Line, SuperLine, Grass };

// The case tables fill this by position, so {false, true, true} means a horizontal effect that
// lays grass. Reordering the fields would silently change the cases.
struct Flags {
    bool vertical = false;
    bool horizontal = false;
    bool grass = false;  // the effect was made to lay grass
};

// Puts an effect on the board the way the factory does: under the board at the cell, then started.
BaseBooster& Launch(PartsFixture& f, Kind kind, int row, int col, Flags flags = {}) {
    // The cell is dereferenced without a check, so row and col must name a cell that exists on the
    // board.
    BaseGrid* cell = f.Cell(row, col);
    engine::GameObject& object = f.world().CreateObject("effect", &f.board->transform());
    object.transform().SetLocalPosition(cell->transform().localPosition());
    BaseBooster* effect = nullptr;
    if (kind == Kind::Grass) {
        auto& sweep = object.AddComponent<GrasslandBooster>();
        sweep.isVertical = flags.vertical;
        sweep.isHorizontal = flags.horizontal;
        effect = &sweep;
    } else {
        // Both arms yield a LineBombBooster reference, which works because SuperLineBooster
        // derives from it; the direction flags are then set in one place. The grass sweep has its
        // own branch for its own type.
        LineBombBooster& line = kind == Kind::Line ? object.AddComponent<LineBombBooster>()
                                                   : object.AddComponent<SuperLineBooster>();
        line.isVertical = flags.vertical;
        line.isHorizontal = flags.horizontal;
        effect = &line;
    }
    effect->Initialized("step", *cell);
    effect->StartRunning();
    // Set after StartRunning and still in time, since the rockets only start at the end of the
    // first frame. A false here does not rule out grass: a line fired from a grass cell lays it
    // all the same, as the "column line fired on grass" case shows.
    effect->IsGrasslandGrid = flags.grass;
    effect->UpdateLayer();
    return *effect;
}

// Runs frames until the effect object is gone; false when it outlives `seconds`.
bool RunUntilGone(PartsFixture& f, engine::Handle<BaseBooster> effect, float seconds = 5) {
    // Counts 60 frames to the second, so the default of 5 seconds allows 300 steps. The handle is
    // tested before each step, so no frame runs after the one in which the effect ended.
    for (int frame = 0; frame < int(seconds * 60) && effect; ++frame) f.headless.Step();
    return !effect;
}

// "g" where the cell is grass, "." elsewhere.
std::vector<std::string> GrassMap(PartsFixture& f, int rows, int cols) {
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < cols; ++c) {
            // The blank goes between columns and not before the first, so a row reads "g . ." and
            // compares directly with the strings in the cases.
            if (c) line += ' ';
            BaseGrid* cell = f.Cell(r, c);
            // A missing cell also gives ".", so the map alone does not tell a gap from a cell
            // without grass.
            line += cell && cell->IsGrasslandGrid ? 'g' : '.';
        }
        out.push_back(line);
    }
    return out;
}

// Missing cells are skipped. A true result once an effect has left means that some cell is still
// marked as animating.
bool AnyBusy(PartsFixture& f, int rows, int cols) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (BaseGrid* cell = f.Cell(r, c); cell && cell->IsAnimation()) return true;
    return false;
}

struct ClearCase {
    const char* name;
    std::vector<std::string> board;
    Kind kind;
    int row, col;
    Flags flags;
    // The expected board, with "_" for a cell that exists but has lost its piece. The holes stay
    // visible because the board is opened still and nothing falls into them.
    std::vector<std::string> after;
    // The expected grass in the format of GrassMap. It is separate from the cleared cells: a row
    // line from column 1 with grass at column 2 clears all five cells but gives ". . g g g", since
    // the rocket going left never met grass.
    std::vector<std::string> grass;
};

TEST(LineEffects, EachEffectClearsAndGrassesItsLinesAndThenLeaves) {
    const std::vector<std::string> noGrass(5, ". . . . .");
    // The super line clears a band three lines wide each way. From (2, 2) that is rows 1 to 3 and
    // columns 1 to 3, which leaves only the four corner pieces. From (0, 0) one line of each band
    // lies off the board, so rows 0 and 1 and columns 0 and 1 are cleared.
    const std::vector<ClearCase> cases = {
        {"column line",
         kLineBoard,
         Kind::Line,
         2,
         1,
         {true, false},
         {"A _ C D E", "B _ D E A", "C _ E A B", "D _ A B C", "E _ B C D"},
         noGrass},
        {"row line at the right edge",
         kLineBoard,
         Kind::Line,
         3,
         4,
         {false, true},
         {"A B C D E", "B C D E A", "C D E A B", "_ _ _ _ _", "E A B C D"},
         noGrass},
        {"line both ways",
         kLineBoard,
         Kind::Line,
         2,
         2,
         {true, true},
         {"A B _ D E", "B C _ E A", "_ _ _ _ _", "D E _ B C", "E A _ C D"},
         noGrass},
        {"line without a direction clears nothing", kLineBoard, Kind::Line, 2, 2, {}, kLineBoard, noGrass},
        {"line made to lay grass",
         kLineBoard,
         Kind::Line,
         1,
         3,
         {false, true, true},
         {"A B C D E", "_ _ _ _ _", "C D E A B", "D E A B C", "E A B C D"},
         {". . . . .", "g g g g g", ". . . . .", ". . . . .", ". . . . ."}},
        {"row line starting off grass lays grass from the first grass cell on",
         {"A B C D E", "B C D+Grassland E A", "C D E A B", "D E A B C", "E A B C D"},
         Kind::Line,
         1,
         1,
         {false, true},
         {"A B C D E", "_ _ _ _ _", "C D E A B", "D E A B C", "E A B C D"},
         {". . . . .", ". . g g g", ". . . . .", ". . . . .", ". . . . ."}},
        {"column line fired on grass",
         {"A B C D E", "B C+Grassland D E A", "C D E A B", "D E A B C", "E A B C D"},
         Kind::Line,
         1,
         1,
         {true, false},
         {"A _ C D E", "B _ D E A", "C _ E A B", "D _ A B C", "E _ B C D"},
         {". g . . .", ". g . . .", ". g . . .", ". g . . .", ". g . . ."}},
        {"super line in the middle",
         kLineBoard,
         Kind::SuperLine,
         2,
         2,
         {},
         {"A _ _ _ E", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _", "E _ _ _ D"},
         noGrass},
        {"super line in a corner still runs its rockets off the board",
         kLineBoard,
         Kind::SuperLine,
         0,
         0,
         {},
         {"_ _ _ _ _", "_ _ _ _ _", "_ _ E A B", "_ _ A B C", "_ _ B C D"},
         noGrass},
        {"grass sweep down a column",
         kLineBoard,
         Kind::Grass,
         2,
         1,
         {true, false},
         {"A _ C D E", "B _ D E A", "C _ E A B", "D _ A B C", "E _ B C D"},
         {". g . . .", ". g . . .", ". g . . .", ". g . . .", ". g . . ."}},
        {"grass sweep both ways",
         kLineBoard,
         Kind::Grass,
         0,
         4,
         {true, true},
         {"_ _ _ _ _", "B C D E _", "C D E A _", "D E A B _", "E A B C _"},
         {"g g g g g", ". . . . g", ". . . . g", ". . . . g", ". . . . g"}},
        {"grass sweep without a direction does nothing", kLineBoard, Kind::Grass, 2, 2, {}, kLineBoard, noGrass},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartsFixture f;
        f.OpenStill(PartsFixture::Level(c.board));
        engine::Handle<BaseBooster> effect(&Launch(f, c.kind, c.row, c.col, c.flags));
        ASSERT_TRUE(RunUntilGone(f, effect));
        // Gives the cells a second beyond the effect's own life, so that AnyBusy reports a state
        // left behind and not an animation still finishing.
        f.headless.RunSeconds(1);
        EXPECT_EQ(f.Snapshot(5, 5), c.after);
        EXPECT_EQ(GrassMap(f, 5, 5), c.grass);
        EXPECT_FALSE(AnyBusy(f, 5, 5));
    }
}

struct SoundCase {
    Kind kind;
    Flags flags;
    const char* sound;
    // Counted per effect and not per direction: a line bomb firing both ways plays its sound once.
    // The super line's six equals the three rows and three columns it clears.
    int times;
};

TEST(LineEffects, EachEffectPlaysItsStartSound) {
    const std::vector<SoundCase> cases = {
        {Kind::Line, {true, true}, "rocket_bomb.wav", 1},
        {Kind::SuperLine, {}, "rocket_bomb.wav", 6},
        {Kind::Grass, {true, false}, "box_grassland.mp3", 1},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.sound);
        PartsFixture f;
        f.OpenStill(PartsFixture::Level(kLineBoard));
        engine::Handle<BaseBooster> effect(&Launch(f, c.kind, 2, 2, c.flags));
        ASSERT_TRUE(RunUntilGone(f, effect));
        EXPECT_EQ(f.Count(f.scene->sounds, c.sound), c.times);
    }
}

// Checks both sides of template loading: a field named in the template replaces the default, and
// one left out keeps it. The line's own file name must therefore not show up on the super line,
// which still has "fx_skill_h.prefab".
TEST(LineEffects, TemplatesSetTheEffectsFields) {
    const auto t = engine::Template::Parse(R"({"name": "Effects", "children": [
        {"name": "line", "components": [{"type": "LineBombBooster", "fields":
            {"isVertical": true, "fx_skill_h_fileName": "fx_skill_h_2.prefab"}}]},
        {"name": "super", "components": [{"type": "SuperLineBooster", "fields": {"isHorizontal": true}}]},
        {"name": "grass", "components": [{"type": "GrasslandBooster", "fields": {"isHorizontal": true}}]}]})",
                                           "Effects.prefab");
    ASSERT_TRUE(t);
    kestova::testing::HeadlessWorld headless;
    engine::GameObject& root = engine::Instantiate(headless.world(), *t);
    auto* line = root.transform().Find("line")->gameObject().GetComponent<LineBombBooster>();
    auto* super = root.transform().Find("super")->gameObject().GetComponent<SuperLineBooster>();
    auto* grass = root.transform().Find("grass")->gameObject().GetComponent<GrasslandBooster>();
    ASSERT_TRUE(line && super && grass);
    EXPECT_TRUE(line->isVertical && !line->isHorizontal);
    EXPECT_EQ(line->fx_skill_h_fileName, "fx_skill_h_2.prefab");
    EXPECT_TRUE(super->isHorizontal && !super->isVertical);
    EXPECT_EQ(super->fx_skill_h_fileName, "fx_skill_h.prefab");
    EXPECT_TRUE(grass->isHorizontal && !grass->isVertical);
}

TEST(LineEffects, TheGrassSweepCountsEveryCellItTurns) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"A B C+Grassland D E", "B C D E A", "C D E A B"}));
    // The sweep starts at column 1, so the cell that is grass already lies in the path of the
    // rocket going right. Columns 0, 1, 3 and 4 turn, the start cell included.
    engine::Handle<BaseBooster> effect(&Launch(f, Kind::Grass, 0, 1, {false, true}));
    ASSERT_TRUE(RunUntilGone(f, effect));
    // Four new grass cells: the one that was grass already is not counted again.
    EXPECT_EQ(f.Count(f.scene->goals.collected, "Grassland"), 4);
}

TEST(LineEffects, RocketsReadTheirLookAfterTheFirstFrameAndRunWithoutIt) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level(kLineBoard));
    LogCapture log;
    // The cast holds because Kind::Line makes Launch add a LineBombBooster; a grass sweep could
    // not be cast this way.
    auto& line = static_cast<LineBombBooster&>(Launch(f, Kind::Line, 2, 2, {true, true}));
    // StartRunning has already been called here. The new name can only show up in the errors if
    // the rockets read it later.
    line.fx_skill_h_fileName = "fx_skill_h_unshipped.prefab";
    engine::Handle<BaseBooster> effect(&line);
    ASSERT_TRUE(RunUntilGone(f, effect));
    const std::vector<std::string> errors = log.Errors();
    // Firing both ways sends four rockets, up, down, left and right, and each reports the missing
    // asset once. No error for the default name shows that it was not looked up first.
    EXPECT_EQ(f.Count(errors, "asset fx_skill_h_unshipped.prefab no find!"), 4);
    EXPECT_EQ(f.Count(errors, "asset fx_skill_h.prefab no find!"), 0);
    EXPECT_EQ(f.Snapshot(5, 5),
              (std::vector<std::string>{"A B _ D E", "B C _ E A", "_ _ _ _ _", "D E _ B C", "E A _ C D"}));
}

struct PaceCase {
    const char* name;
    Kind kind;
    // Seconds from one row to the next. Missing cells take their share of time too.
    float perCell;
    // From the last hit to the object's end.
    float tail;
};

TEST(LineEffects, RocketsHitOneCellAfterAnotherOnTheirOwnPace) {
    // One column with a gap of two missing cells; the effect sits at the top.
    const std::vector<std::string> column = {"A", "B", "A", "B", ".", ".", "A", "B", "A"};
    // Rows 4 and 5 are the gap. They must stay out of this list, because the loop below
    // dereferences the cell of each row named here.
    const std::vector<int> rows = {0, 1, 2, 3, 6, 7, 8};
    const std::vector<PaceCase> cases = {
        {"line bomb", Kind::Line, 0.055f, 0.2f},
        {"grass sweep", Kind::Grass, 0.08f, 0.08f + 0.2f},
    };
    const float dt = engine::kDefaultFixedStep;
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartsFixture f;
        f.OpenStill(PartsFixture::Level(column));
        // Taken before the launch, so the times below include the first frame, which passes before
        // the rockets start.
        const double start = f.world().time().time;
        engine::Handle<BaseBooster> effect(&Launch(f, c.kind, 0, 0, {true, false}));
        // A value of -1 means not hit yet. A piece that is never cleared keeps it and fails the
        // lower bound below, and the same goes for an effect that never ends.
        std::vector<double> hit(rows.size(), -1);
        double gone = -1;
        for (int frame = 0; frame < 300 && gone < 0; ++frame) {
            f.headless.Step();
            const double now = f.world().time().time - start;
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (hit[i] < 0 && !f.Cell(rows[i], 0)->Element) hit[i] = now;
            if (!effect) gone = now;
        }
        // The rockets start at the end of the first frame; a hit lands on the first frame at or after
        // its time, and the time of a cell counts from the start, so no cell falls behind.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The row number is used and not the index in the list, so the gap costs time. For the
            // line bomb, row 6 is due at dt + 0.2 + 6 * 0.055 = dt + 0.53 seconds, although it
            // holds only the fifth piece.
            const double due = dt + 0.2 + rows[i] * c.perCell;
            EXPECT_GE(hit[i], due - 1e-4) << "row " << rows[i];
            EXPECT_LT(hit[i], due + dt) << "row " << rows[i];
        }
        // For the line bomb this is dt + 0.2 + 0.44 + 0.2 = dt + 0.84 seconds, and for the grass
        // sweep dt + 0.2 + 0.64 + 0.28 = dt + 1.12. Both lie well inside the 300 frames of the
        // loop.
        const double end = dt + 0.2 + rows.back() * c.perCell + c.tail;
        EXPECT_GE(gone, end - 1e-4);
        // The end gets one frame more of slack than the hits do.
        EXPECT_LT(gone, end + 2 * dt);
    }
}

TEST(LineEffects, ABlockingPieceStopsTheRocketThere) {
    for (Kind kind : {Kind::Line, Kind::Grass}) {
        SCOPED_TRACE(kind == Kind::Line ? "line bomb" : "grass sweep");
        PartsFixture f;
        // Walls: before the blocker, right of it and further on.
        f.OpenStill(PartsFixture::Level({"A B+TrumpWallRight C+TrumpWallRight D+TrumpWallRight E"}));
        // Puts the blocker in place of the C piece. The assertion after it makes sure that the
        // piece really blocks, or the checks below would prove nothing.
        f.Cell(0, 2)->UpdateElement({0, 0, 0}, "Roadblock.prefab", "");
        ASSERT_TRUE(f.Cell(0, 2)->Element && f.Cell(0, 2)->Element->BlockMatch());
        engine::Handle<BaseBooster> effect(&Launch(f, kind, 0, 0, {false, true}));
        ASSERT_TRUE(RunUntilGone(f, effect));
        f.headless.RunSeconds(1);
        // Cells sit at every second character, so the first three cover columns 0 and 1, and the
        // text from character 6 on covers columns 3 and 4. The blocker's own column is left
        // unchecked.
        EXPECT_EQ(f.Snapshot(1, 5)[0].substr(0, 3), "_ _");
        EXPECT_EQ(f.Snapshot(1, 5)[0].substr(6), "D E");
        // The wall before the blocker breaks as the rocket passes. The blocker's own right wall
        // and the one after it must hold, as the rocket goes no further.
        EXPECT_FALSE(f.Cell(0, 1)->IsDirectionLock(LockDirection::Right));
        EXPECT_TRUE(f.Cell(0, 2)->IsDirectionLock(LockDirection::Right));
        EXPECT_TRUE(f.Cell(0, 3)->IsDirectionLock(LockDirection::Right));
        // These two checks matter for the grass sweep; the line bomb starts off grass here and
        // lays none anyway.
        EXPECT_FALSE(f.Cell(0, 3)->IsGrasslandGrid);
        EXPECT_FALSE(f.Cell(0, 4)->IsGrasslandGrid);
    }
}

struct OwnCellCase {
    const char* name;
    Flags flags;
    int row, col;
    // Layers of ice left on the effect's empty cell.
    int iceLeft;
};

TEST(LineEffects, TheOwnCellIsHitOncePerRocketThatStartsOnIt) {
    const std::vector<OwnCellCase> cases = {
        {"column line in the bottom row", {true, false}, 2, 1, 1},
        {"column line in the top row", {true, false}, 0, 1, 1},
        {"row line", {false, true}, 1, 1, 1},
        {"both ways", {true, true}, 1, 1, 0},
    };
    for (const OwnCellCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = {"A B C", "B C A", "C A B"};
        std::string& line = rows[std::size_t(c.row)];
        // Each cell is one letter and a blank, so column c starts at character 2 * c. The cell
        // gets two layers of ice and no piece, so the life of the ice records the hits.
        line.replace(std::size_t(c.col) * 2, 1, "_+Jelly_2");
        PartsFixture f;
        f.OpenStill(PartsFixture::Level(rows));
        BaseGrid* own = f.Cell(c.row, c.col);
        // The two layers are one Jelly with a life of 2 and not two objects, which is why the
        // checks below read Life().
        ASSERT_EQ(own->GetExtras<Jelly>().size(), 1u);
        engine::Handle<BaseBooster> effect(&Launch(f, Kind::Line, c.row, c.col, c.flags));
        ASSERT_TRUE(RunUntilGone(f, effect));
        f.headless.RunSeconds(1);
        const std::vector<Jelly*> ice = own->GetExtras<Jelly>();
        // Each direction pair hits its own cell once, even in an edge row: 2 - 1 leaves one layer.
        // Both ways gives two hits, 2 - 2 = 0, and the Jelly is gone altogether.
        if (c.iceLeft == 0) {
            EXPECT_TRUE(ice.empty());
        } else {
            ASSERT_EQ(ice.size(), 1u);
            EXPECT_EQ(ice[0]->Life(), c.iceLeft);
        }
    }
}

TEST(LineEffects, TheBoardSettlesAfterEachEffect) {
    // Effects without a direction are included on purpose: they clear nothing, yet must still
    // leave and let the board come to rest.
    const std::vector<std::pair<Kind, Flags>> effects = {
        {Kind::Line, {true, false}}, {Kind::Line, {true, true}},  {Kind::Line, {}},
        {Kind::SuperLine, {}},       {Kind::Grass, {true, true}}, {Kind::Grass, {}},
    };
    for (const auto& [kind, flags] : effects) {
        // Makes one number of the case for a failure message: a grass sweep both ways gives 2 * 10
        // + 2 + 1 = 23, a column line bomb 2.
        SCOPED_TRACE(int(kind) * 10 + int(flags.vertical) * 2 + int(flags.horizontal));
        PartsFixture f;
        f.Open(
            PartsFixture::Level({"* * * * *", "A B C D E", "B C D E A", "C D E A B"},
                                {{0, "ABCDEF"}, {1, "BCDEFA"}, {2, "CDEFAB"}, {3, "DEFABC"}, {4, "EFABCD"}}));
        // Lets the scene ask whether effects are still alive on the board. It is set before the
        // launch so that it covers the effect's whole life.
        f.scene->effectsAlive = [](BoardSprite& board) { return BaseBooster::AnyAlive(board); };
        engine::Handle<BaseBooster> effect(&Launch(f, kind, 2, 2, flags));
        ASSERT_TRUE(RunUntilGone(f, effect));
        // Asks for the fall once the effect is gone, so that the cleared cells can fill before the
        // board has to settle.
        f.scene->UpdateDrop(*f.board);
        EXPECT_TRUE(f.Settle(10));
    }
}

}  // namespace
}  // namespace kestova::test
