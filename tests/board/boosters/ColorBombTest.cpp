/*
 * Fires a colour bomb effect on small boards written as rows of letters and checks what gets
 * cleared, when, and whether the board is handed back afterwards. ColourBomb is the rig: its
 * constructor swaps in LoopScene and, on request, a prefab source that puts ProbeBooster in place
 * of the other booster templates, and only then opens the level. Fire empties a cell and starts
 * the effect there, after which the headless engine is stepped until the handle to the bomb goes
 * dead. Results are read from board snapshots, the scene's sound and goal records, the marks on
 * the cells, and the start times that probes write through a global pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/boosters/BaseBooster.h"
#include "board/boosters/ColorBombBooster.h"
#include "board/boosters/MyBoosterHelper.h"
#include "board/model/BaseGrid.h"
#include "board/model/LayeredExtras.h"
#include "board/model/NormalElement.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/PrefabSource.h"
#include "tests/board/engine/PartsFixture.h"

namespace kestova::test {
namespace {

// A level screen whose looping sound is a real source, so that stopping it shows.
class LoopScene : public PartsScene {
public:
    explicit LoopScene(engine::World& world) : PartsScene(world), world_(world) {}
    std::vector<std::string> loops;
    // Holds the latest loop only. The source sits on an object of its own, so its loop flag can
    // still be read after the bomb has gone.
    engine::Handle<engine::AudioSource> source;

    engine::AudioSource* PlayLoop(std::string_view clip, int loopCount) override {
        // Clip and count are joined into one string, so a test can compare both at once, as in
        // "mf_loop.wav x30".
        loops.push_back(std::string(clip) + " x" + std::to_string(loopCount));
        auto& object = world_.CreateObject("loop");
        auto& made = object.AddComponent<engine::AudioSource>();
        made.SetLoop(true);
        source = &made;
        return &made;
    }

private:
    engine::World& world_;
};

// A candy that takes two hits to clear.
class ThickCandy : public NormalElement {
public:
    // With 2 layers the first hit leaves 1 and reports a match while the piece stays; the second
    // leaves 0 and goes on to the normal clearing.
    int layers = 2;
    bool Matched(const std::string& step_identifier, const std::string& style) override {
        if (--layers > 0) return true;
        return NormalElement::Matched(step_identifier, style);
    }
};

// Stands in for the booster templates: records when it is started and where.
struct ProbeRecord {
    std::string path;
    // Stays at -1 until the probe is started, so a test can tell a booster that was made but not
    // started from one started at time 0.
    double startedAt = -1;
};
// Points at the `made` list of the living ColourBomb and is null between rigs. Being a single
// pointer, it allows one rig at a time.
std::vector<ProbeRecord>* probes = nullptr;

class ProbeBooster : public BaseBooster {
public:
    // A position in the list rather than a pointer to the record, because a later push_back may
    // move the records in memory.
    std::size_t index = 0;
    void Running(LandingAction) override {
        if (probes) (*probes)[index].startedAt = world().time().time;
        // The probe has no effect to play, so it removes itself as soon as it has noted its start
        // time.
        DestroySelf(0);
    }
    std::string AnimationName() const override { return "ProbeBooster"; }
};

class ColourBomb {
public:
    // With `probe`, booster templates are stood in for by probes that only record their start.
    explicit ColourBomb(const std::vector<std::string>& rows, bool still = true, bool probe = true) {
        // The scene and the prefab source have to be in place before the level is opened below.
        // The fixture owns the scene; the typed pointer is just a view of it that gives access to
        // the loops.
        f.scene = std::make_unique<LoopScene>(f.world());
        scene = static_cast<LoopScene*>(f.scene.get());
        probes = &made;
        engine::World& world = f.world();
        BoardTemplates* templates = f.templates.get();
        if (probe)
            PrefabSource::Install(
                [this, &world, templates](const std::string& name,
                                          engine::Transform* parent) -> engine::GameObject* {
                    // The colour bomb itself must be the real one, as it is what is being tested,
                    // and pieces and other prefabs are needed to build the board. What remains are
                    // the boosters it creates, and those become probes.
                    if (!name.starts_with("Boosters/") || name == "Boosters/ColorBombBooster.prefab")
                        return templates->Instantiate(name, parent);
                    auto& object = world.CreateObject(name, parent);
                    auto& probe = object.AddComponent<ProbeBooster>();
                    // The index is taken before the push_back, so it equals the place the new
                    // record is about to get. The list therefore keeps the order of creation.
                    probe.index = made.size();
                    made.push_back({name, -1});
                    return &object;
                });
        // On a still board the holes stay where they were made, so snapshots can show exactly
        // which cells were cleared.
        if (still) {
            f.OpenStill(PartsFixture::Level(rows));
        } else {
            f.Open(PartsFixture::Level(rows));
        }
    }
    // The members are destroyed after this body, with `made` going before the fixture and its
    // world. Clearing the pointer first keeps a probe from writing into a list that is already
    // gone.
    ~ColourBomb() { probes = nullptr; }

    // As a fired colour bomb does it: its piece leaves the cell and the effect starts there.
    ColorBombBooster& Fire(int row, int col, BaseElement* partner = nullptr) {
        BaseGrid* cell = f.Cell(row, col);
        cell->UpdateElement(nullptr, true);
        ColorBombBooster* bomb = MyBoosterHelper::CreateColorBombBooster("step", *cell, partner);
        EXPECT_NE(bomb, nullptr);
        // Alive and RunToEnd depend on this handle, which turns false once the effect no longer
        // exists.
        handle = bomb;
        return *bomb;
    }
    void Place(int row, int col, const std::string& piece) {
        BaseGrid* cell = f.Cell(row, col);
        // Whatever the cell held is removed first, then the new piece is created from its prefab
        // path: "Bomb" becomes "Elements/Bomb.prefab".
        cell->UpdateElement(nullptr, true);
        cell->UpdateElement(cell->transform().position(), "Elements/" + piece + ".prefab", "");
    }
    BaseElement* Piece(int row, int col) { return f.Cell(row, col)->Element.get(); }
    bool Alive() const { return bool(handle); }
    void Run(float seconds) { f.headless.RunSeconds(seconds); }
    // Runs until the effect is gone; false when it outlives `seconds`.
    bool RunToEnd(float seconds = 10) {
        // Counts 60 steps to the second, so the default of 10 allows 600. The one extra step after
        // the loop lets the frame that follows the bomb's end run before anything is checked.
        for (int frame = 0; frame < int(seconds * 60) && Alive(); ++frame) f.headless.Step();
        f.headless.Step();
        return !Alive();
    }
    int Sounds(const std::string& clip) const { return f.Count(scene->sounds, clip); }

    PartsFixture f;
    LoopScene* scene = nullptr;
    std::vector<ProbeRecord> made;
    engine::Handle<ColorBombBooster> handle;
};

bool HasMark(const BaseGrid& cell, const std::string& name) {
    // The list may be null, which counts as having no mark.
    const std::vector<std::string>* marks = cell.Animations(AnimationStyle::ProhibitMatchable);
    return marks && std::find(marks->begin(), marks->end(), name) != marks->end();
}

// Looks for the marks the effect puts on cells while it works. The names must match the effect's
// own strings letter for letter, odd spelling included, or a leftover mark would go unnoticed.
// Positions without a cell are skipped.
bool AnyBusyMark(PartsFixture& f, int rows, int cols) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            BaseGrid* cell = f.Cell(r, c);
            if (!cell) continue;
            for (const char* name : {"ColorBombBooster", "ColorBombBooster_StartClear",
                                     "ColorBombBooster_StartChanged", "destory_element"}) {
                if (HasMark(*cell, name)) return true;
            }
        }
    }
    return false;
}

struct Spot {
    int row, col;
};

// In `board`, a letter is a piece and ^Spider an overlay on it; in `after`, _ is an empty cell.
// The bomb's own cell is empty in `after` too, since Fire takes its piece away.
struct TargetCase {
    const char* name;
    std::vector<std::string> board;
    Spot bomb;
    // The partner piece's cell, or none.
    std::vector<Spot> partner;
    std::vector<std::string> after;
    // Cells whose spider must have taken the hit, and cells whose spider must still be there.
    std::vector<Spot> spiderHit, spiderLeft;
};

TEST(ColourBomb, FiresAtTheRightPieces) {
    // In the first case, firing at (3, 0) removes a D and leaves five A, four B, four C and two D,
    // so A goes. In the tie, B, C and D have four each and B is met first, at (0, 0). In the
    // third, A ties with B and C at four only if the covered apple is counted; without it A would
    // have three and lose.
    const std::vector<TargetCase> cases = {
        {"alone: the commonest colour",
         {"A B A C", "C A D B", "B D A C", "D C B A"},
         {3, 0},
         {},
         {"_ B _ C", "C _ D B", "B D _ C", "_ C B _"}},
        {"alone: a tie goes to the colour seen first",
         {"B A C D", "A B D C", "C D A B", "D C B E"},
         {3, 3},
         {},
         {"_ A C D", "A _ D C", "C D A _", "D C _ _"}},
        {"alone: covered pieces of the colour are reached too",
         {"A A^Spider B C", "B C A D", "C D B A", "D B C E"},
         {3, 3},
         {},
         {"_ A B C", "B C _ D", "C D B _", "D B C _"},
         {{0, 1}},
         {}},
        {"plain partner: only matchable pieces of its name, the partner too",
         {"B A B^Spider C", "C B A D", "A D C B", "D C A E"},
         {3, 3},
         {{0, 0}},
         {"_ A B C", "C _ A D", "A D C _", "D C A _"},
         {},
         {{0, 2}}},
        {"plain partner that is alone of its colour",
         {"E A B C", "C B A D", "A D C B", "D C A F"},
         {3, 3},
         {{0, 0}},
         {"_ A B C", "C B A D", "A D C B", "D C A _"}},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ColourBomb t(c.board);
        BaseElement* partner = c.partner.empty() ? nullptr : t.Piece(c.partner[0].row, c.partner[0].col);
        t.Fire(c.bomb.row, c.bomb.col, partner);
        ASSERT_TRUE(t.RunToEnd());
        // A further second gives anything still under way time to show in the snapshot.
        t.Run(1);
        EXPECT_EQ(t.f.Snapshot(4, 4), c.after);
        for (Spot hit : c.spiderHit) EXPECT_FALSE(t.f.Cell(hit.row, hit.col)->HasExtra<Spider>());
        for (Spot left : c.spiderLeft) EXPECT_TRUE(t.f.Cell(left.row, left.col)->HasExtra<Spider>());
    }
}

TEST(ColourBomb, PlainFiringClearsAfterTheLinesHaveSettled) {
    // Every colour once, so the first seen is the one target: its line takes 0.5 s, the wait after it
    // 0.02 to 0.1 s, then 1.35 s until the clear.
    ColourBomb t({"B C D", "E A F"});
    t.Fire(0, 0);
    EXPECT_FALSE(t.f.board->enabled());
    EXPECT_TRUE(HasMark(*t.f.Cell(0, 0), "ColorBombBooster"));
    EXPECT_EQ(t.scene->loops, std::vector<std::string>{"mf_loop.wav x30"});

    // Stops just short of the 0.5 s the line needs, so the piece must not have moved yet.
    t.Run(0.45f);
    const engine::Vec3 rest = t.Piece(0, 1)->transform().localPosition();
    EXPECT_EQ(rest, (engine::Vec3{0, 0, 0})) << "still at rest before its line arrives";
    t.Run(0.3f);
    ASSERT_NE(t.Piece(0, 1), nullptr);
    EXPECT_TRUE(HasMark(*t.f.Cell(0, 1), "ColorBombBooster_StartClear"));
    EXPECT_NE(t.Piece(0, 1)->transform().localPosition(), rest) << "the reached piece shakes";

    // Brings the clock from 0.75 s to 1.36 s. The earliest clear is at 0.02 + 1.35 = 1.37 s and
    // the latest at 0.1 + 1.35 = 1.45 s, because the line's 0.5 s runs within that time. The next
    // step, to 1.51 s, is past both, yet before the bomb's earliest end at 1.57 s.
    t.Run(1.36f - 0.75f);
    EXPECT_NE(t.Piece(0, 1), nullptr) << "nothing clears before 1.37 s";
    EXPECT_EQ(t.Sounds("mf_end.wav"), 0);
    t.Run(0.15f);
    EXPECT_EQ(t.Piece(0, 1), nullptr);
    EXPECT_EQ(t.Sounds("mf_end.wav"), 1);
    EXPECT_TRUE(HasMark(*t.f.Cell(0, 1), "destory_element"));
    EXPECT_TRUE(t.Alive()) << "the bomb stays 0.2 s after the clear";
    EXPECT_FALSE(t.scene->source->loop) << "the loop stops with the clear";

    // Now at 1.86 s, past the latest end of 1.45 + 0.2 = 1.65 s.
    t.Run(0.35f);
    EXPECT_FALSE(t.Alive());
    EXPECT_TRUE(t.f.board->enabled());
    EXPECT_FALSE(AnyBusyMark(t.f, 2, 3));
    EXPECT_EQ(t.f.Snapshot(2, 3), (std::vector<std::string>{"_ _ D", "E A F"}));
}

TEST(ColourBomb, EndsCleanlyWithoutTargets) {
    struct Case {
        const char* name;
        bool special;
        float endsBy;
        int endSounds;
    };
    // Only boxes and the partner: no plain piece to aim at.
    const std::vector<Case> cases = {{"plain firing", false, 1.4f, 1}, {"conversion", true, 0.45f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourBomb t({"X X X", "X X X", "X X X"});
        BaseElement* partner = nullptr;
        if (c.special) {
            t.Place(0, 0, "Bomb");
            partner = t.Piece(0, 0);
        }
        t.Fire(1, 1, partner);
        // Brackets the end from both sides: plain firing must be alive at 1.3 s and gone by 1.65
        // s, the conversion alive at 0.35 s and gone by 0.7 s.
        t.Run(c.endsBy - 0.1f);
        EXPECT_TRUE(t.Alive());
        EXPECT_EQ(t.Sounds("mf_end.wav"), 0);
        t.Run(c.endsBy + 0.25f - (c.endsBy - 0.1f));
        EXPECT_FALSE(t.Alive());
        EXPECT_EQ(t.Sounds("mf_end.wav"), c.endSounds);
        // The special partner is used up without becoming a booster itself; only targets are
        // converted.
        EXPECT_TRUE(t.made.empty());
        EXPECT_TRUE(t.f.board->enabled());
        EXPECT_FALSE(AnyBusyMark(t.f, 3, 3));
        EXPECT_FALSE(t.scene->source->loop);
    }
}

TEST(ColourBomb, AThickPieceSurvivesAndPassesNoEdgeHit) {
    // The apple at (1, 1) sits beside the box at (1, 2); a cleared apple passes the box a hit.
    struct Case {
        const char* name;
        bool thick;
        const char* middle;
    };
    for (const Case& c : std::vector<Case>{{"plain apple", false, "_ _"}, {"thick apple", true, "A X"}}) {
        SCOPED_TRACE(c.name);
        ColourBomb t({"A B C", "D A X", "A E F"});
        if (c.thick) {
            BaseGrid* cell = t.f.Cell(1, 1);
            // The replacement carries an apple's object name, because it has to be aimed at along
            // with the other apples and appear as A in the snapshot.
            auto& object = t.f.world().CreateObject("Apple(Clone)", &cell->transform());
            cell->UpdateElement(&object.AddComponent<ThickCandy>(), true);
        }
        t.Fire(2, 2);
        ASSERT_TRUE(t.RunToEnd());
        t.Run(1);
        // The plain apple clears and takes the box with it, giving "D _ _". The thick one loses a
        // layer but stays, so the box gets no hit and the row remains "D A X".
        EXPECT_EQ(t.f.Snapshot(3, 3)[1], std::string("D ") + c.middle);
        EXPECT_EQ(t.f.Snapshot(3, 3)[0], "_ B C");
    }
}

struct ConversionCase {
    const char* name;
    std::string partner;
    // Boosters made per target, and the template paths one target may get.
    int perTarget;
    std::vector<std::string> paths;
};

TEST(ColourBomb, ASpecialPartnerTurnsEveryTargetIntoItsKind) {
    const std::vector<ConversionCase> cases = {
        {"big bomb", "Bomb", 1, {"Boosters/Bomb_Booster.prefab"}},
        {"line bomb",
         "VerticalBomb",
         1,
         {"Boosters/Horizontal_Booster.prefab", "Boosters/Vertical_Booster.prefab"}},
        {"fly bomb", "FlyBomb", 2, {"Boosters/CrossBooster.prefab", "Boosters/ButterflyBooster.prefab"}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Five apples; the partner is not a colour, so the commonest colour is taken.
        ColourBomb t({"A B A C A", "C A D B E", "B D A C D"});
        t.Place(2, 4, c.partner);
        t.Fire(2, 3, t.Piece(2, 4));
        EXPECT_EQ(t.Piece(2, 4), nullptr) << "the partner's piece goes at once";
        ASSERT_TRUE(t.RunToEnd());
        EXPECT_EQ(t.Sounds("mf_end.wav"), 0);

        // Stops the test on a wrong count, as the checks below rely on it: five apples give 5
        // records, or 10 for the fly bomb.
        ASSERT_EQ(int(t.made.size()), 5 * c.perTarget);
        std::vector<double> starts;
        std::vector<std::string> kinds;
        for (std::size_t i = 0; i < t.made.size(); ++i) {
            const ProbeRecord& probe = t.made[i];
            EXPECT_NE(std::find(c.paths.begin(), c.paths.end(), probe.path), c.paths.end()) << probe.path;
            ASSERT_GE(probe.startedAt, 0) << "every booster is started";
            kinds.push_back(probe.path);
            // Takes the first booster of each target, so for the fly bomb records 0, 2, 4, 6 and
            // 8. Successive targets should start 0.1 s apart; the tolerance of 0.02 s is slightly
            // more than one frame.
            if (i % std::size_t(c.perTarget) == 0) starts.push_back(probe.startedAt);
        }
        for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.1, 0.02);
        if (c.perTarget == 2) {
            for (std::size_t i = 0; i < kinds.size(); i += 2) {
                EXPECT_EQ(kinds[i], "Boosters/CrossBooster.prefab") << "the cross comes first";
                EXPECT_EQ(kinds[i + 1], "Boosters/ButterflyBooster.prefab");
            }
        }
        if (c.paths.size() == 2 && c.perTarget == 1) {
            // A single draw shared by all five targets would give 0 or 5 horizontal boosters, so a
            // count strictly between them shows separate draws.
            const auto horizontal = std::count(kinds.begin(), kinds.end(), c.paths[0]);
            EXPECT_GT(horizontal, 0);
            EXPECT_LT(horizontal, 5) << "each target draws its own direction";
        }
        for (const std::string& line : t.f.Snapshot(3, 5))
            EXPECT_EQ(line.find('A'), std::string::npos) << line;
        // Turning an apple into a booster still counts it towards the goals.
        EXPECT_EQ(t.f.Count(t.f.scene->goals.collected, "Apple"), 5);
        EXPECT_TRUE(t.f.board->enabled());
        EXPECT_FALSE(AnyBusyMark(t.f, 3, 5));
    }
}

TEST(ColourBomb, ConvertedBombsClearTheirOwnReach) {
    // Boxes all round, two apples; a big bomb partner turns each apple into a bomb effect.
    ColourBomb t({"X X X X X X X X X", "X A X X X X X X X", "X X X X X X X X X", "X X X X X X X X X",
                  "X X X X X X X X X", "X X X X X X X X X", "X X X X X X X X X", "X X X X X X X A X",
                  "X X X X X X X X X"},
                 true, false);
    // Real boosters run in this test, so the scene is told to ask the board whether any are still
    // alive.
    t.f.scene->effectsAlive = [](BoardSprite& board) { return BaseBooster::AnyAlive(board); };
    t.Place(4, 5, "Bomb");
    t.Fire(4, 4, t.Piece(4, 5));
    ASSERT_TRUE(t.RunToEnd());
    // RunToEnd waits for the colour bomb alone, while the boosters it started may play on. This
    // waits for those as well, for at most 600 steps.
    for (int frame = 0; frame < 600 && BaseBooster::AnyAlive(*t.f.board); ++frame) t.f.headless.Step();
    EXPECT_FALSE(BaseBooster::AnyAlive(*t.f.board));
    t.Run(1);
    // Each blast covers a 5 by 5 square without its corners, cut off at the board's edge. Around
    // (1, 1) that is rows 0 to 3 and columns 0 to 3 except (3, 3); around (7, 7) it is the mirror
    // image, sparing (5, 5). In row 4 only the cells of the bomb and its partner are empty, so the
    // partner sets off no blast of its own.
    EXPECT_EQ(t.f.Snapshot(9, 9),
              (std::vector<std::string>{"_ _ _ _ X X X X X", "_ _ _ _ X X X X X", "_ _ _ _ X X X X X",
                                        "_ _ _ X X X X X X", "X X X X _ _ X X X", "X X X X X X _ _ _",
                                        "X X X X X _ _ _ _", "X X X X X _ _ _ _", "X X X X X _ _ _ _"}));
    EXPECT_FALSE(AnyBusyMark(t.f, 9, 9));
}

TEST(ColourBomb, AConversionTargetThatCannotTurnYieldsNothing) {
    struct Case {
        const char* name;
        std::string apple;
        bool removeEarly;
        const char* left;
    };
    // Three apples are aimed at; the one at (0, 2) cannot turn.
    const std::vector<Case> cases = {{"its piece went away before the line arrived", "A", true, "_"},
                                     {"an overlay on its piece takes the hit", "A^Spider", false, "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourBomb t({"A B " + c.apple + " C", "C A D B", "B D C E"});
        t.Place(2, 3, "Bomb");
        t.Fire(2, 2, t.Piece(2, 3));
        // Must come after Fire: the targets are already chosen by then, so the line is on its way
        // to a cell that has become empty.
        if (c.removeEarly) t.f.Cell(0, 2)->UpdateElement(nullptr, true);
        ASSERT_TRUE(t.RunToEnd());
        // Three apples are targets, but only the two that turn yield a booster and count as
        // collected.
        EXPECT_EQ(t.made.size(), 2u);
        EXPECT_EQ(t.f.Count(t.f.scene->goals.collected, "Apple"), 2);
        EXPECT_EQ(t.f.Snapshot(1, 4)[0], std::string("_ B ") + c.left + " C");
    }
}

TEST(ColourBomb, DestroyedEarlyItGivesTheBoardBack) {
    for (const bool special : {false, true}) {
        SCOPED_TRACE(special ? "conversion" : "plain firing");
        ColourBomb t({"A B A C", "C A D B", "B D C E"});
        BaseElement* partner = nullptr;
        if (special) {
            t.Place(2, 3, "Bomb");
            partner = t.Piece(2, 3);
        }
        t.Fire(2, 2, partner);
        t.Run(0.45f);
        // Destroys the object from outside in the middle of its run, so the bomb does not reach
        // its normal end and the clean-up has to happen on destruction.
        t.f.world().Destroy(t.handle->gameObject());
        t.Run(0.1f);
        EXPECT_TRUE(t.f.board->enabled());
        EXPECT_FALSE(AnyBusyMark(t.f, 3, 4));
        EXPECT_FALSE(t.scene->source->loop);
        // Boosters that would never be started do not keep the board waiting.
        EXPECT_TRUE(t.f.world().FindAll<BaseBooster>(true).empty());
    }
}

TEST(ColourBomb, TheBoardSettlesAfterwards) {
    // Spawn cells on top refill what the bomb clears.
    ColourBomb t({"* * * *", "A B A C", "C A D B", "B D A C"}, false, false);
    // The board has to come to rest first, so that the bomb fires on a full and steady board.
    ASSERT_TRUE(t.f.Settle());
    t.Fire(3, 0);
    ASSERT_TRUE(t.RunToEnd());
    EXPECT_TRUE(t.f.Settle());
    EXPECT_TRUE(t.f.board->enabled());
    EXPECT_FALSE(AnyBusyMark(t.f, 4, 4));
    // No empty cell may remain, which shows that the refill works again once the bomb has released
    // the board.
    for (const std::string& line : t.f.Snapshot(4, 4)) EXPECT_EQ(line.find('_'), std::string::npos) << line;
}

}  // namespace
}  // namespace kestova::test
