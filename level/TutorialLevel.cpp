/*
 * Walks the player through a level's tutorial on the live board. Start puts the component on the
 * board, and NormalLevel picks either a booster's two-part guide or the rows of a static script.
 * RunScript shows one row and hands it a callback that calls RunScript again with the next index,
 * so control returns through a finished step, a tap or a change of the visible window. The
 * listeners of a waiting step sit in a shared Waits object that their callbacks hold weakly. Runs
 * finish in TutorialEnd, which removes the back-key handler, restores the screen and calls the
 * caller's callback once.
 */
#include "level/TutorialLevel.h"

#include <nlohmann/json.hpp>

#include "board/boosters/BaseOverLogic.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "board/model/Box.h"
#include "board/model/BoxGrassland.h"
#include "board/model/Bucket.h"
#include "board/model/CandySprite.h"
#include "board/model/CellTable.h"
#include "board/model/Cheese.h"
#include "board/model/ColaMachine.h"
#include "board/model/Collectibles.h"
#include "board/model/Grids.h"
#include "board/model/SimpleExtras.h"
#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/ConstHelper.h"
#include "framework/EscapeInputHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/TransformExtension.h"
#include "level/BoardScreen.h"
#include "level/TutorialHelper.h"

namespace kestova {
namespace {

// Ten above TutorialHelper::kMaskOrder (330), so a hand sorts over whatever is drawn at that
// order.
constexpr int kHandOrder = 340;
constexpr int kRaisedOrder = 395;
constexpr int kFullButtonOrder = 95;
// Used as the opacity of the tap catchers that darken the board themselves, and as the grey level
// of the spotlights.
constexpr float kGray = 0.78f;
// Marks "no cell": the code tests for a row of 0 or more before using a second cell, and
// GetBaseGrids skips negative coordinates.
const Point kNone{-1, -1};

// The form decides what a row waits for: Swap and Tap wait for a step on the board, Kind, Raised,
// Speech and Spotlight for a tap, and WaitPage for the visible window to change.
enum class Form { Swap, Tap, Kind, Raised, Speech, Spotlight, WaitPage };

// One step of a level's script.
struct Row {
    int level;
    Form form;
    Point main = kNone;
    Point to = kNone;
    // Extra cells to light besides main and to, which Guided adds itself; they can be seen but are
    // not part of the move asked for.
    std::vector<Point> lights;
    const char* key = "";
    engine::Vec2 position;
    // The piece, cell or overlay kind of a selection, or the control of a spotlight.
    const char* what = "";
    // Read for spotlights alone, where it is passed on as the tutorial scale.
    float scale = 1;
};

const std::vector<Row>& Script() {
    using F = Form;
    // Rows of one level must stay together and in playing order, because FirstRow finds the first
    // and RunScript stops at the first row of another level. Level 2 takes indices 2 to 6, so its
    // run ends on reaching index 7, which belongs to level 3. The static table also keeps
    // references to rows valid between calls.
    static const std::vector<Row> rows = {
        {1, F::Swap, {4, 7}, {5, 7}, {{5, 5}, {5, 6}}, "tutorial_three_match", {0, 300}},
        {1,
         F::Spotlight,
         kNone,
         kNone,
         {},
         "tutorial_level_target",
         {0, 300},
         "Canvas/Background/left/targets/ui_mission_target(Clone)",
         1},
        {2, F::Swap, {3, 4}, {4, 4}, {{4, 2}, {4, 3}, {4, 5}}, "tutorial_line_bomb_create_1", {0, 350}},
        {2, F::Swap, {4, 4}, {4, 5}, {}, "tutorial_line_bomb_swap", {0, 350}},
        {2, F::Swap, {4, 10}, {4, 9}, {{3, 9}, {5, 9}, {6, 9}}, "tutorial_line_bomb_create_2", {0, 350}},
        {2, F::Tap, {6, 9}, kNone, {}, "tutorial_line_bomb_double", {0, 350}},
        {2, F::Speech, kNone, kNone, {}, "tutorial_line_bomb_end", {0, 350}},
        {3,
         F::Swap,
         {2, 3},
         {3, 3},
         {{3, 1}, {3, 2}, {4, 3}, {5, 3}},
         "tutorial_super_bomb_create_1",
         {0, -300}},
        {3, F::Swap, {5, 3}, {4, 3}, {}, "tutorial_super_bomb_swap", {0, -300}},
        {3,
         F::Swap,
         {5, 10},
         {5, 9},
         {{5, 7}, {5, 8}, {6, 9}, {4, 9}},
         "tutorial_super_bomb_create_2",
         {0, -350}},
        {3, F::Tap, {6, 9}, kNone, {}, "tutorial_super_bomb_double", {0, 350}},
        {4, F::Swap, {4, 5}, {3, 5}, {{2, 4}, {2, 5}, {3, 4}}, "tutorial_fly_bomb_create_1", {0, -300}},
        {4, F::Swap, {3, 5}, {2, 5}, {}, "tutorial_fly_bomb_swap", {0, -300}},
        {4, F::Swap, {6, 7}, {6, 8}, {{6, 9}, {5, 9}, {5, 8}}, "tutorial_fly_bomb_create_2", {0, 300}},
        {4, F::Tap, {6, 8}, kNone, {}, "tutorial_fly_bomb_double", {0, 300}},
        {5,
         F::Spotlight,
         kNone,
         kNone,
         {},
         "tutorial_level_step",
         {0, 350},
         "Canvas/Background/left/steps",
         0.6f},
        {5, F::Swap, {3, 6}, {4, 6}, {{4, 4}, {4, 5}, {4, 7}, {4, 8}}, "tutorial_colo_bomb_create", {0, 350}},
        {5, F::Swap, {4, 6}, {3, 6}, {}, "tutorial_color_bomb_swap", {0, 350}},
        {7, F::Swap, {2, 4}, {2, 3}, {{3, 3}, {4, 3}}, "tutorial_grassland_swap_1", {0, -300}},
        {7, F::Swap, {3, 9}, {3, 10}, {{4, 10}, {5, 10}}, "tutorial_grassland_swap_2", {-340, -350}},
        {7, F::Kind, kNone, kNone, {}, "tutorial_grassland_level_3", {0, 350}, "NotGrassland"},
        {7, F::WaitPage},
        {7,
         F::Swap,
         {3, 18},
         {4, 18},
         {{4, 17}, {4, 19}, {5, 18}, {6, 18}},
         "tutorial_grassland_level_4",
         {0, 350}},
        {8, F::Swap, {2, 7}, {2, 6}, {{3, 6}, {4, 6}}, "tutorial_rope_level", {0, -300}},
        {11, F::Kind, kNone, kNone, {}, "tutorial_box", {0, 300}, "Box"},
        {19, F::Kind, kNone, kNone, {}, "tutorial_cola", {0, -300}, "CollectElement"},
        {24, F::Swap, {2, 6}, {3, 6}, {{3, 5}, {3, 7}}, "tutorial_ice", {0, -300}},
        {36, F::Raised, kNone, kNone, {}, "tutorial_portal_1", {0, 0}, "Portal"},
        {36, F::Swap, {2, 11}, {3, 11}, {{2, 10}, {2, 9}}, "tutorial_portal_2", {0, -300}},
        {50, F::Swap, {5, 4}, {4, 4}, {{4, 3}, {4, 5}}, "tutorial_roadblock_1", {0, 300}},
        {50, F::Speech, kNone, kNone, {}, "tutorial_roadblock_2", {0, 300}},
        {50, F::Swap, {5, 8}, {6, 8}, {{6, 6}}, "tutorial_roadblock_3", {0, 300}},
        {66, F::Kind, kNone, kNone, {}, "tutorial_kaochangji", {0, 0}, "VirtualGrid"},
        {80, F::Raised, kNone, kNone, {}, "tutorial_trup_wall_1", {0, 350}, "TrumpWall"},
        {88, F::Swap, {6, 7}, {6, 6}, {{5, 6}, {7, 6}}, "tutorial_mingxingpian_1", {0, 300}},
        {88, F::Speech, kNone, kNone, {}, "tutorial_mingxingpian_2", {0, 300}},
        {118, F::Tap, {2, 4}, kNone, {{4, 4}}, "tutorial_bottle", {0, -300}},
        {131, F::Kind, kNone, kNone, {}, "tutorial_cheese", {0, 300}, "Cheese"},
        {151, F::Swap, {3, 5}, {2, 5}, {{2, 6}, {2, 7}}, "tutorial_addMoves", {0, -300}},
        {181, F::Kind, kNone, kNone, {}, "tutorial_bucket", {0, 300}, "Bucket"},
        {221, F::Kind, kNone, kNone, {}, "tutorial_cola_machine", {0, 350}, "ColaMachine"},
        {261, F::Kind, kNone, kNone, {}, "tutorial_box_grassland", {0, 350}, "BoxGrassland"},
    };
    return rows;
}

// Where a level's rows start in the table; the table's size when it has none.
size_t FirstRow(int level) {
    const auto& rows = Script();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].level == level) return i;
    return rows.size();
}

// Fly bombs of level 4 never aim at the cells the tutorial keeps for itself.
std::vector<Point> Level4Exclusions() {
    std::vector<Point> out;
    // Row 3 has no entry, so none of its cells are excluded; the others add 6 + 4 + 2 + 2 + 4 + 6
    // = 24 points.
    const std::vector<std::pair<int, std::vector<int>>> rows = {
        {0, {1, 2, 3, 7, 8, 9}}, {1, {1, 2, 8, 9}},       {2, {1, 9}}, {4, {1, 9}},
        {5, {1, 2, 8, 9}},       {6, {1, 2, 3, 7, 8, 9}},
    };
    for (const auto& [row, cols] : rows)
        for (int col : cols) out.emplace_back(row, col);
    return out;
}

bool Selected(const BaseGrid& cell, std::string_view kind) {
    const BaseElement* piece = cell.Element.get();
    // These two kinds describe the cell rather than its piece, so they are tested before the null
    // check and can match an empty cell. An unknown kind matches nothing.
    if (kind == "NotGrassland") return !cell.IsGrasslandGrid;
    if (kind == "VirtualGrid") return dynamic_cast<const VirtualGrid*>(&cell) != nullptr;
    if (!piece) return false;
    if (kind == "Box") return dynamic_cast<const Box*>(piece) != nullptr;
    if (kind == "CollectElement") return dynamic_cast<const CollectElement*>(piece) != nullptr;
    if (kind == "Cheese") return dynamic_cast<const Cheese*>(piece) != nullptr;
    if (kind == "Bucket") return dynamic_cast<const Bucket*>(piece) != nullptr;
    if (kind == "ColaMachine") return dynamic_cast<const ColaMachine*>(piece) != nullptr;
    if (kind == "BoxGrassland") return dynamic_cast<const BoxGrassland*>(piece) != nullptr;
    return false;
}

// Gives an empty string when the text table is not available, so the tutorial still runs, without
// words.
std::string Text(const std::string& key) {
    auto table = LocalizationHelper::Get("NormalRegions");
    return table ? table->GetString(key) : std::string();
}

// Where the given cells stand, for a dialog to keep clear of while hiding as little of the board as it can.
// The level screen's own controls beside the board: the goals and moves, the boosters and the gear.
constexpr const char* kScreenControls[] = {"Canvas/Background/left", "Canvas/Background/right",
                                           "Canvas/Background/setting_btn"};

void KeepDialogClear(engine::GameObject* dialog, const std::vector<BaseGrid*>& cells,
                     const BoardSprite& board, BoardScreen* scene) {
    auto centres = [](const std::vector<BaseGrid*>& of) {
        std::vector<engine::Vec3> at;
        for (BaseGrid* cell : of)
            if (cell) at.push_back(cell->transform().position());
        return at;
    };
    // Stays empty without a level screen; the dialog is then placed by the cells alone.
    std::vector<const engine::ui::RectTransform*> controls;
    for (const char* path : kScreenControls)
        if (engine::Transform* control = scene ? scene->transform().Find(path) : nullptr)
            controls.push_back(control->gameObject().GetComponent<engine::ui::RectTransform>());
    // The centres are world positions, so half a cell's width is multiplied by the board's world
    // scale to be in the same units.
    TutorialHelper::KeepClearOf(dialog, centres(cells), centres(board.VisableList()),
                                ConstHelper::GridWidth / 2 * board.transform().lossyScale().y, controls);
}

}  // namespace

// The board event listeners of the step waiting now: only the tutorial's own, so others (a spider's hop)
// keep theirs.
struct TutorialLevel::Waits {
    engine::Subscription stepStart;
    engine::Subscription stepEnd;
    engine::Subscription visable;
    // Key of the raycaster entry taken when a step starts; non-empty means it must still be given
    // back, by the step's end or by OnDestroy.
    std::string raycaster;
};

bool TutorialLevel::HasScript(int level) {
    // FirstRow answers the table's size for a level without rows, so a smaller index means the
    // level has a script.
    return FirstRow(level) < Script().size();
}

// The goals reached or the moves spent: the win or the offer of more moves comes next, never a step.
bool TutorialLevel::LevelOver() const {
    BoardScreen* scene = Scene();
    if (!scene) return false;
    BaseOverLogic* rules = scene->OverLogic();
    // Without a rules object only a completed game counts as over.
    return scene->IsGameCompleted() || (rules && !rules->IsStepable());
}

bool TutorialLevel::DestoryEsc() {
    // The settings and the quit confirmation open over the level on the stacks in front of it.
    if (MySceneManager::GetFront().SceneCount() > 0 || MySceneManager::GetDefault().SceneCount() > 0)
        return false;
    // True only when the level's screen is on top of the back stack and, by the check above,
    // nothing is open on the other two.
    return MySceneManager::GetBack().GetTopScene() == TutorialHelper::ScreenOf(transform());
}

BoardSprite* TutorialLevel::board() const {
    return m_boardSprite.get();
}

BoardScreen* TutorialLevel::Scene() const {
    auto* scene = dynamic_cast<BoardScreen*>(TutorialHelper::ScreenOf(transform()));
    // A level screen that shows a different board counts as none, so callers have to handle null
    // even while some level is on screen.
    return scene && scene->Board() == board() ? scene : nullptr;
}

void TutorialLevel::Start(engine::GameObject& board, const std::string& type, int level, Callback done) {
    auto* sprite = board.GetComponent<BoardSprite>();
    if (!sprite) {
        // The caller waits for done to go on with the level, so it is called even when there is no
        // board to teach on.
        if (done) done();
        return;
    }
    // A component left from an earlier run is reused, which keeps one tutorial per board.
    auto* tutorial = board.GetComponent<TutorialLevel>();
    if (!tutorial) tutorial = &board.AddComponent<TutorialLevel>();
    tutorial->OnStart(*sprite, type, level, std::move(done));
}

void TutorialLevel::OnStart(BoardSprite& boardSprite, const std::string& type, int level, Callback done) {
    m_boardSprite = boardSprite;
    done_ = std::move(done);
    // A fresh object replaces the one from an earlier run, so weak pointers held by that run's
    // listeners expire and those listeners do nothing.
    waits_ = std::make_shared<Waits>();
    // Must be set before any path to TutorialEnd, which returns without calling done when the
    // tutorial is not running.
    running_ = true;
    if (type != "Normals") {
        TutorialEnd();
        return;
    }
    NormalLevel(level);
}

void TutorialLevel::NormalLevel(int level) {
    if (EscapeInputHelper::Exists()) {
        EscapeInputHelper::Get().Append(PressBackEventHandler::Bind(this, &TutorialLevel::DestoryEsc), -1);
        // Remembered so that TutorialEnd and OnDestroy remove the handler once between them, and
        // not at all if it was never added.
        escAppended_ = true;
    }
    auto inventory = BoosterHelper::Inventory();
    // The first booster that unlocks at this level and is not yet marked as seen takes the place
    // of the level's script. A stored value other than true counts as not seen.
    for (const char* id : kBoosters) {
        const bool seen = GameDataHelper::Get().GetGroupValue(kGroup, id, false) == nlohmann::json(true);
        if (!seen && inventory && inventory->GetLevel(id) == level) {
            BoosterTutorial(id);
            return;
        }
    }
    // Moves the board's handler to the end of its siblings for the length of the script;
    // TutorialEnd moves it back to the front of the list.
    UpdateBoardSpriteHandlerLayer(false);
    if (level == 4)
        if (BoardSprite* b = board()) b->excludePoints = Level4Exclusions();
    RunScript(level, FirstRow(level));
}

void TutorialLevel::RunScript(int level, size_t index) {
    const auto& rows = Script();
    BoardSprite* b = board();
    // Checked again before each row, since the step just played may have won the level or used up
    // the moves. The bounds test has to come before the row's level is read.
    if (!b || index >= rows.size() || rows[index].level != level || LevelOver()) {
        TutorialEnd();
        return;
    }
    const Row& row = rows[index];
    // The callback may be held by overlays or board events that outlive this component, so it
    // keeps a handle and does nothing once the component is gone.
    engine::Handle<TutorialLevel> self(*this);
    Callback next = [self, level, index] {
        if (TutorialLevel* t = self.get()) t->RunScript(level, index + 1);
    };
    switch (row.form) {
        case Form::Swap:
            // A swap row without a second cell is played as a tap.
            if (row.to.row >= 0)
                return StartTips(row.main, row.to, row.lights, Text(row.key), row.position, next);
            return StartTapTips(row.main, row.lights, Text(row.key), row.position, next);
        case Form::Tap:
            return StartTapTips(row.main, row.lights, Text(row.key), row.position, next);
        case Form::Speech:
            return ShowDialog(Text(row.key), row.position, next);
        case Form::Kind: {
            std::vector<Point> lit;
            // Cells are picked when the row is reached, so the lit set follows the board as
            // earlier steps left it. With no match the dialog still shows and a tap still leads
            // on.
            for (BaseGrid* cell : b->GetVisableGrids2())
                if (cell && Selected(*cell, row.what)) lit.push_back(cell->Point);
            return StartTips(lit, Text(row.key), row.position, next);
        }
        case Form::Raised: {
            std::vector<engine::GameObject*> objects;
            const std::string kind = row.what;
            for (OpenExtra* extra : b->gameObject().GetComponentsInChildren<OpenExtra>()) {
                // Any kind other than "Portal" is looked up as a TrumpWall, so a new raised kind
                // needs its own case here.
                const bool match = kind == "Portal" ? dynamic_cast<Portal*>(extra) != nullptr
                                                    : dynamic_cast<TrumpWall*>(extra) != nullptr;
                if (match && extra->isActiveAndEnabled()) objects.push_back(&extra->gameObject());
            }
            return StartTips(objects, Text(row.key), row.position, next);
        }
        case Form::Spotlight: {
            BoardScreen* scene = Scene();
            engine::Transform* control = scene ? scene->transform().Find(row.what) : nullptr;
            auto* rect = control ? control->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
            std::string message = Text(row.key);
            // The level 5 text has a placeholder, filled with the level's ModeVaule.
            if (level == 5)
                message = LocalizationHelper::Format(message, {std::to_string(b->Level().ModeVaule)});
            if (!rect ||
                !TutorialHelper::ForceTransform(*rect, message, row.position, next, row.scale, kGray)) {
                engine::LogError(std::string("Tutorial: the spotlight's control \"") + row.what +
                                 "\" is missing");
                // The spotlight would have run next, so without it the tutorial is ended here;
                // otherwise the level's caller would wait for a tap that cannot come. Later rows
                // of the level are skipped.
                TutorialEnd();
            }
            return;
        }
        case Form::WaitPage:
            // Shows nothing: level 7 uses it between its third dialog and a swap at column 18, so
            // that swap is set up only after the visible window has changed.
            return AddVisableListener(next);
    }
}

void TutorialLevel::BoosterTutorial(const std::string& id) {
    auto inventory = BoosterHelper::Inventory();
    // A player with none left gets one, since the guide asks for the booster to be used.
    if (inventory && inventory->GetBoosterNumber(id) <= 0) {
        inventory->AppendBooser(id, 1);
        BoosterHelper::onChanged.Invoke(id, true);
    }
    // Seen from its start: leaving mid-way never brings it back.
    GameDataHelper::Get().SetGroupValue(kGroup, id, true);
    GameDataHelper::Get().Save();

    BoardScreen* scene = Scene();
    engine::ui::Button* button = nullptr;
    if (!scene ||
        !TransformExtension::FindType(scene->transform(), "Canvas/Background/right/" + id, button)) {
        engine::LogError("Tutorial: the booster button \"" + id + "\" is missing");
        TutorialEnd();
        return;
    }
    // Held off during the spotlight on the button and turned on again once the cell guide is up.
    scene->AppendBoosterListener(false);
    struct Target {
        Point main;
        Point to;
    };
    // The paint roll is guided with a tap on (4, 6) and the shovel with a tap on (1, 6); other
    // boosters get a swap of (0, 7) with (0, 6). A target without a second cell leads guideCell to
    // the tap form.
    const Target target = id == "booster_paint_roll" ? Target{{4, 6}, kNone}
                          : id == "booster_shovel"   ? Target{{1, 6}, kNone}
                                                     : Target{{0, 7}, {0, 6}};
    engine::Handle<TutorialLevel> self(*this);
    // A booster guide ends the tutorial after its one use; the level's script rows are not played
    // after it.
    auto afterUse = [self] {
        if (TutorialLevel* t = self.get()) t->TutorialEnd();
    };
    // The second half of the guide, run as the end callback of the button's spotlight. It looks
    // the component up again because the level may have been left in the meantime.
    auto guideCell = [self, id, target, afterUse] {
        TutorialLevel* t = self.get();
        if (!t) return;
        const std::string message = Text("tutorial_" + id + "_2");
        if (target.to.row >= 0)
            t->StartTips(target.main, target.to, {}, message, {0, -350}, afterUse);
        else
            t->StartTapTips(target.main, {}, message, {0, -350}, afterUse);
        if (BoardScreen* s = t->Scene()) s->AppendBoosterListener(true);
    };
    if (!TutorialHelper::ForceButton(*button, Text("tutorial_" + id + "_1"), {0, 0}, guideCell, kGray, 1,
                                     0.7f, 0)) {
        TutorialEnd();
    }
}

std::unique_ptr<GridTable> TutorialLevel::GetBaseGrids(const std::vector<Point>& points) const {
    BoardSprite* b = board();
    auto window = b ? b->GetVisableGrids() : nullptr;
    // Without a board or window the table is 0 by 0, and the range check then skips every point
    // before the board pointer is used.
    const int rows = window ? window->rows() : 0, cols = window ? window->cols() : 0;
    auto table = std::make_unique<GridTable>(rows, cols);
    for (const Point& p : points) {
        // Points outside the window are dropped silently, so a table may hold fewer cells than
        // were asked for.
        if (p.row < 0 || p.row >= rows || p.col < 0 || p.col >= cols) continue;
        if (BaseGrid* cell = b->GetVisableGrid(p)) table->Set(p.row, p.col, cell);
    }
    return table;
}

void TutorialLevel::StartTips(Point main, Point to, const std::vector<Point>& points,
                              const std::string& message, engine::Vec2 position, Callback next) {
    Guided(main, &to, points, message, position, std::move(next));
}

void TutorialLevel::StartTapTips(Point main, const std::vector<Point>& points, const std::string& message,
                                 engine::Vec2 position, Callback next) {
    Guided(main, nullptr, points, message, position, std::move(next));
}

void TutorialLevel::Guided(Point main, const Point* to, const std::vector<Point>& points,
                           const std::string& message, engine::Vec2 position, Callback next) {
    BoardSprite* b = board();
    if (!b) return TutorialEnd();
    BaseGrid* mainCell = b->GetVisableGrid(main.row, main.col);
    BaseGrid* toCell = to ? b->GetVisableGrid(to->row, to->col) : nullptr;
    // Checked before anything is drawn, so a bad script row ends the tutorial instead of leaving a
    // mask that no move can close.
    if (!mainCell || (to && !toCell)) {
        engine::LogError("Tutorial: a guided cell lies outside the board's window");
        return TutorialEnd();
    }
    std::vector<BaseGrid*> others = b->GetVisableGrids(points);
    BoardHint::StartHintResult(*b, mainCell, toCell, &others);
    // For level 1's first row the lit list becomes (5, 5), (5, 6), (4, 7), (5, 7), while the input
    // list holds just (4, 7) and (5, 7): the player sees the whole match but is asked to move two
    // cells.
    std::vector<Point> lit = points;
    lit.push_back(main);
    std::vector<Point> input{main};
    if (to) {
        lit.push_back(*to);
        input.push_back(*to);
    }
    auto lights = GetBaseGrids(lit);
    auto inputs = GetBaseGrids(input);
    TutorialHelper::StartTutorial(b->transform(), lights.get(), *inputs, b->grids);
    engine::GameObject* dialog =
        TutorialHelper::ShowDialog(b->transform(), message, position, TutorialHelper::kDialogTemplate, false);
    // Has to follow the dialog's creation, as it moves the finished dialog away from the lit
    // cells.
    KeepDialogClear(dialog, b->GetVisableGrids(lit), *b, Scene());
    engine::GameObject* hand =
        toCell ? TutorialHelper::CreateHand(b->transform(), mainCell->transform(), toCell->transform(),
                                            kHandOrder)
               : TutorialHelper::CreateHand(b->transform(), mainCell->transform(), kHandOrder);
    const bool swap = to != nullptr;
    // Double clicks are barred for a swap only, as a tap step may need them; the ban is lifted
    // when the step starts.
    if (swap) b->DoubleClickBan = true;
    engine::Handle<BoardSprite> heldBoard(*b);
    // The dialog and hand can be destroyed before the player moves, so the listener holds handles
    // and tests them.
    engine::Handle<engine::GameObject> heldDialog(dialog), heldHand(hand);
    // The overlay goes as soon as the step starts, while next waits for its end, so the following
    // row finds a settled board.
    AddBoardSpriteListener(
        [heldBoard, heldDialog, heldHand, swap] {
            BoardSprite* board = heldBoard.get();
            if (!board) return;
            if (swap) board->DoubleClickBan = false;
            TutorialHelper::StopTutorial(board->transform(), board->grids);
            TutorialHelper::DestoryDialog(heldDialog.get(), nullptr);
            if (engine::GameObject* h = heldHand.get()) h->world().Destroy(*h);
        },
        std::move(next));
}

void TutorialLevel::StartTips(const std::vector<Point>& points, const std::string& message,
                              engine::Vec2 position, Callback next) {
    BoardSprite* b = board();
    if (!b) return TutorialEnd();
    auto lights = GetBaseGrids(points);
    // No input cells: this form only explains, and a tap anywhere closes it through
    // AddButtonListener.
    auto inputs = GetBaseGrids({});
    TutorialHelper::StartTutorial(b->transform(), lights.get(), *inputs, b->grids);
    engine::Handle<engine::GameObject> dialog(
        TutorialHelper::ShowDialog(b->transform(), message, position, TutorialHelper::kDialogTemplate, true));
    KeepDialogClear(dialog.get(), b->GetVisableGrids(points), *b, Scene());
    AddButtonListener([dialog, next] {
        TutorialHelper::DestoryDialog(dialog.get(), nullptr);
        if (next) next();
    });
}

void TutorialLevel::StartTips(const std::vector<engine::GameObject*>& gameObjects, const std::string& message,
                              engine::Vec2 position, Callback next) {
    BoardSprite* b = board();
    if (!b) return TutorialEnd();
    engine::Handle<engine::GameObject> dialog(
        TutorialHelper::ShowDialog(b->transform(), message, position, TutorialHelper::kDialogTemplate, true));
    // Shared so that copies of the tap callback use one list. It records each sprite's sorting
    // order for the tap to put back, and handles let it skip sprites destroyed meanwhile.
    auto raised = std::make_shared<std::vector<std::pair<engine::Handle<CandySprite>, int>>>();
    for (engine::GameObject* go : gameObjects) {
        auto* sprite = go ? go->GetComponentInChildren<CandySprite>() : nullptr;
        if (!sprite) continue;
        raised->emplace_back(engine::Handle<CandySprite>(*sprite), sprite->SortingOrder());
        sprite->UpdateLayer(kRaisedOrder);
        // With mask interaction off, the raised sprites show in full wherever the board's sprite
        // mask lies.
        TransformExtension::SetSpriteMaskInteraction(go->transform(), engine::SpriteMaskInteraction::None);
    }
    engine::Handle<BoardSprite> heldBoard(*b);
    TutorialHelper::AddFullButton(
        b->transform(), {0, 0, 0, kGray},
        [dialog, raised, heldBoard, next] {
            TutorialHelper::DestoryDialog(dialog.get(), nullptr);
            if (BoardSprite* board = heldBoard.get())
                TutorialHelper::StopTutorial(board->transform(), board->grids);
            for (auto& [sprite, order] : *raised) {
                CandySprite* s = sprite.get();
                if (!s) continue;
                s->UpdateLayer(order);
                TransformExtension::SetSpriteMaskInteraction(
                    s->transform(), engine::SpriteMaskInteraction::VisibleInsideMask);
            }
            // Comes last, after orders and mask settings are restored, because the next row may
            // raise sprites or build a mask of its own.
            if (next) next();
        },
        kFullButtonOrder);
}

void TutorialLevel::ShowDialog(const std::string& message, engine::Vec2 position, Callback next) {
    BoardSprite* b = board();
    if (!b) return TutorialEnd();
    engine::Handle<engine::GameObject> dialog(
        TutorialHelper::ShowDialog(b->transform(), message, position, TutorialHelper::kDialogTemplate, true));
    // No cells are lit for plain speech, so no mask is built and the tap catcher itself does the
    // darkening.
    TutorialHelper::AddFullButton(
        b->transform(), {0, 0, 0, kGray},
        [dialog, next] {
            TutorialHelper::DestoryDialog(dialog.get(), nullptr);
            if (next) next();
        },
        kFullButtonOrder);
}

void TutorialLevel::AddBoardSpriteListener(Callback handCallback, Callback completedCallback) {
    BoardSprite* b = board();
    if (!b) return;
    engine::Handle<TutorialLevel> self(*this);
    // The subscriptions live inside Waits, so a strong pointer in their callbacks would make a
    // cycle that is never freed.
    std::weak_ptr<Waits> waits = waits_;
    waits_->stepStart = b->OnStepStart.Subscribe([self, waits, handCallback] {
        TutorialLevel* t = self.get();
        auto w = waits.lock();
        if (!t || !w) return;
        if (BoardScreen* scene = t->Scene()) scene->AppendGraphicRaycaster(w->raycaster);
        // One shot: a later step must not take down an overlay that is already gone.
        w->stepStart.Reset();
        if (handCallback) handCallback();
        BoardSprite* board = t->board();
        if (!board) return;
        engine::TweenManager* tweens = engine::TweenRunner::For(board->world());
        // Goes over the whole board, not just the visible window. Pieces return to their local
        // origin, lose their "tip" and have the tweens under their instance id killed, so hint
        // motion does not carry on into the step.
        for (int r = 0; r < board->grids.rows(); ++r) {
            for (int c = 0; c < board->grids.cols(); ++c) {
                BaseGrid* cell = board->grids.At(r, c);
                BaseElement* piece = cell ? cell->Element.get() : nullptr;
                if (!piece) continue;
                piece->transform().SetLocalPosition({0, 0, 0});
                if (engine::Transform* tip = piece->transform().Find("tip"))
                    tip->gameObject().SetActive(false);
                if (tweens) tweens->Kill(engine::TweenId(int64_t(piece->gameObject().instanceId())));
            }
        }
    });
    waits_->stepEnd = b->OnStepEnd.Subscribe([self, waits, completedCallback] {
        TutorialLevel* t = self.get();
        auto w = waits.lock();
        if (!t || !w) return;
        // The key is empty if no start was seen, and there is then nothing to give back.
        if (BoardScreen* scene = t->Scene(); scene && !w->raycaster.empty())
            scene->DeleteGraphicRaycaster(w->raycaster);
        w->raycaster.clear();
        // Must come before the completed callback. That callback runs the next row, which may
        // store a new subscription in this same field; a reset afterwards would drop it and the
        // tutorial would stall.
        w->stepEnd.Reset();
        if (BoardSprite* board = t->board()) {
            TutorialHelper::StopTutorial(board->transform(), board->grids);
            board->DragBan = false;
        }
        if (completedCallback) completedCallback();
    });
}

void TutorialLevel::AddButtonListener(Callback callback) {
    BoardSprite* b = board();
    if (!b) return;
    engine::Handle<BoardSprite> heldBoard(*b);
    TutorialHelper::AddFullButton(
        b->transform(), {0, 0, 0, 0},
        [heldBoard, callback] {
            if (BoardSprite* board = heldBoard.get())
                TutorialHelper::StopTutorial(board->transform(), board->grids);
            if (callback) callback();
        },
        kFullButtonOrder);
}

void TutorialLevel::AddVisableListener(Callback callback) {
    BoardSprite* b = board();
    if (!b) return;
    std::weak_ptr<Waits> waits = waits_;
    // Lets level 7 go on once the visible window has moved. Moving the subscription into a local
    // ends it after one call, yet keeps it alive until the callback returns.
    waits_->visable = b->OnVisableChanged.Subscribe([waits, callback] {
        auto w = waits.lock();
        if (!w) return;
        // Dropped before the next step subscribes anew.
        auto keep = std::move(w->visable);
        if (callback) callback();
    });
}

void TutorialLevel::UpdateBoardSpriteHandlerLayer(bool first) {
    BoardScreen* scene = Scene();
    engine::Transform* handler =
        scene ? scene->transform().Find("Canvas/Background/BoardSpriteHandler") : nullptr;
    if (!handler) return;
    if (first)
        handler->SetAsFirstSibling();
    else
        handler->SetAsLastSibling();
}

void TutorialLevel::TutorialEnd() {
    // Several failure paths can reach this for the same run; the flag lets the first through, so
    // done is not called twice.
    if (!running_) return;
    running_ = false;
    if (escAppended_ && EscapeInputHelper::Exists())
        EscapeInputHelper::Get().Remove(PressBackEventHandler::Bind(this, &TutorialLevel::DestoryEsc));
    escAppended_ = false;
    if (BoardSprite* b = board())
        if (!b->gameObject().GetComponent<BoardHint>()) b->gameObject().AddComponent<BoardHint>();
    UpdateBoardSpriteHandlerLayer(true);
    // Moved out and cleared before the call, so that done may start a new tutorial on this
    // component without its callback being overwritten.
    Callback done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

void TutorialLevel::OnDestroy() {
    if (escAppended_ && EscapeInputHelper::Exists())
        EscapeInputHelper::Get().Remove(PressBackEventHandler::Bind(this, &TutorialLevel::DestoryEsc));
    escAppended_ = false;
    // Leaving in the middle of a step skips the step's end, so the raycaster entry is given back
    // here. This must precede the reset, which discards the key.
    if (waits_ && !waits_->raycaster.empty())
        if (BoardScreen* scene = Scene()) scene->DeleteGraphicRaycaster(waits_->raycaster);
    // From here on, listeners fail to lock their weak pointer and return. The done callback is not
    // run when the board is destroyed mid-tutorial.
    waits_.reset();
    DelayBehaviour::OnDestroy();
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(TutorialLevel);

}  // namespace kestova
