/*
 * Checks the tutorials shown over a level screen by opening a level, stepping the test world, and
 * firing board events and button clicks by hand instead of through a pointer. The scene's trail
 * tells how far it has come ("banner closed", later "tutorial done"), and object names in the
 * scene tree tell which overlays stand. The fixtures build on each other: the base one drives the
 * level scripts, a second reopens one booster's tutorial, and the last calls TutorialHelper
 * directly over a level that has no script. Overlays appear and go after delays, so the seconds
 * run between two checks are part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/boosters/BaseOverLogic.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/host/BoardHost.h"
#include "board/model/BaseGrid.h"
#include "board/model/CellTable.h"
#include "board/model/LayeredExtras.h"
#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/EscapeInputHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneCanvas.h"
#include "framework/TransformExtension.h"
#include "level/PlayScene.h"
#include "level/TutorialHelper.h"
#include "level/TutorialLevel.h"
#include "level/UITutorial.h"
#include "tests/level/LevelRoadFixture.h"

namespace kestova {
namespace {

using Json = nlohmann::json;

// Shared base of the fixtures here. It marks the booster tutorials as seen in the saved data, so a
// test that wants one has to overwrite that flag before it opens a level.
class TutorialLevelTest : public testing::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        // The booster tutorials are seen: these tests watch the level scripts.
        for (const char* id : TutorialLevel::kBoosters)
            GameDataHelper::Get().SetGroupValue("Tutorial", id, true);
    }

    // Opens a level and runs until the goals banner has closed and the tutorial has started.
    PlayScene* Play(int level) { return Play(File(level), level); }
    PlayScene* Play(LevelConfig file, int level) {
        // Open takes the config by value through the move, so a test can edit a level file first
        // and hand over the changed copy.
        PlayScene* scene = Open(std::move(file), level);
        if (!scene) return nullptr;
        // The emptiness check comes first because back() on an empty trail is undefined. The cap
        // of 60 * 8 = 480 steps keeps a banner that never closes from hanging the run; the scene
        // is returned either way, and the caller's own checks must notice.
        for (int i = 0; i < 60 * 8 && (scene->trail.empty() || scene->trail.back() != "banner closed"); ++i)
            world_.Step();
        // The tutorial starts after the banner has closed, so half a second more is run. For a
        // level with no script the trail already ends in "tutorial done" by the time Play returns.
        world_.RunSeconds(0.5);
        return scene;
    }

    // The cells the board's own pick finds under the pointer, through a board camera that does not see
    // the screen's input surface (as the window's does not).
    std::vector<std::string> InputCells(BoardSprite& board) {
        // The result is in row-major order, so expected lists must be written that way: "4,7"
        // before "5,7".
        std::vector<std::string> out;
        engine::Camera* camera = engine::Camera::main(world_.world());
        if (!camera) return out;
        // Clears the one bit of the input layer and leaves the other layers visible. The mask is
        // not restored, so the main camera keeps it after the call.
        camera->cullingMask = ~(1u << BoardHost::kInputLayer);
        for (int r = 0; r < board.grids.rows(); ++r)
            for (int c = 0; c < board.grids.cols(); ++c)
                if (BaseGrid* cell = board.grids.At(r, c)) {
                    const engine::Vec3 at = camera->WorldToScreenPoint(cell->transform().position());
                    // A cell counts only when the pick at its own centre returns that same cell. A
                    // pick that finds nothing or a different cell leaves it out, which is how the
                    // tutorial's mask shows up in the list.
                    if (board.FindRayGrid({at.x, at.y}) == cell)
                        out.push_back(std::to_string(r) + "," + std::to_string(c));
                }
        return out;
    }

    // Looks at the last trail entry only, so the trail must not be empty; Play has normally filled
    // it by then.
    bool Done(PlayScene& scene) const { return scene.trail.back() == "tutorial done"; }

    // Presses the full-screen button over the screen.
    bool TapFullButton(PlayScene& scene) {
        // The tap catcher is recognised by shape: a button named "background" whose parent's name
        // contains "full_button". The name alone would not do, since "background" is also used
        // elsewhere in the overlays.
        for (auto* button : scene.gameObject().GetComponentsInChildren<engine::ui::Button>()) {
            engine::Transform* parent = button->transform().parent();
            if (button->gameObject().name() != "background" || !parent ||
                parent->gameObject().name().find("full_button") == std::string::npos)
                continue;
            // Invoking the click event reaches the listeners directly. True therefore means that a
            // catcher was found and pressed, not that the tutorial accepted the tap.
            button->onClick().Invoke();
            world_.Step();
            return true;
        }
        return false;
    }
};

// Walks level 1's whole script: guided swap, spotlight on the goals, closing tap, then normal play
// with idle hints.
TEST_F(TutorialLevelTest, LevelOneGuidesTheSwapThenSpotlightsTheGoals) {
    PlayScene* scene = Play(1);
    ASSERT_TRUE(scene);
    BoardSprite* board = scene->Board();
    ASSERT_TRUE(board);
    ASSERT_FALSE(Done(*scene));
    EXPECT_TRUE(board->transform().Find("Tutorial")) << "the board mask is up";
    // Only the two cells of the guided swap, one above the other in column 7, may answer the
    // pointer while the mask is up.
    EXPECT_EQ(InputCells(*board), (std::vector<std::string>{"4,7", "5,7"}));
    EXPECT_TRUE(board->DoubleClickBan) << "a guided swap refuses double taps";
    EXPECT_FALSE(board->gameObject().GetComponent<BoardHint>()) << "no idle hints during the tutorial";
    // The back key does nothing while the tutorial runs.
    EXPECT_TRUE(board->gameObject().GetComponent<TutorialLevel>()->running());

    // The player's move starts and settles: the mask goes and the goals widget is spotlit.
    board->OnStepStart.Invoke();
    EXPECT_FALSE(board->DoubleClickBan);
    board->OnStepEnd.Invoke();
    world_.RunSeconds(1);
    EXPECT_FALSE(board->transform().Find("Tutorial"));
    // The expected count is the full rectangle minus its null cells, which InputCells skips as
    // well. A 3 x 3 board with 2 holes would have to give 9 - 2 = 7.
    EXPECT_EQ(
        InputCells(*board).size(), size_t(board->grids.rows() * board->grids.cols()) -
                                       [&] {
                                           size_t empty = 0;
                                           for (int r = 0; r < board->grids.rows(); ++r)
                                               for (int c = 0; c < board->grids.cols(); ++c)
                                                   empty += board->grids.At(r, c) == nullptr;
                                           // Each comparison with nullptr adds 1 for a hole and 0
                                           // for a cell.
                                           return empty;
                                       }())
        << "every cell takes input again";
    for (const auto& box : board->grid_box_colliders)
        EXPECT_FALSE(box.get()->enabled()) << "the booster-picking boxes stay off outside a picker";
    EXPECT_TRUE(scene->gameObject().GetComponentInChildren<UITutorial>()) << "the goals are spotlit";
    ASSERT_FALSE(Done(*scene));

    // Taps in the first 1.5 s do nothing; a later tap anywhere ends the tutorial and idle hints start.
    ASSERT_TRUE(TapFullButton(*scene));
    // About 1 s has passed since the step end, so the first tap lands near 1.0 s and is ignored.
    // The 0.1 s and 0.6 s runs bring the second tap to about 1.7 s, past the 1.5 s limit.
    world_.RunSeconds(0.1);
    EXPECT_FALSE(Done(*scene));
    world_.RunSeconds(0.6);
    ASSERT_TRUE(TapFullButton(*scene));
    // The tutorial is checked only after another second, which leaves time for the spotlight to
    // close.
    world_.RunSeconds(1);
    EXPECT_TRUE(Done(*scene));
    EXPECT_TRUE(board->gameObject().GetComponent<BoardHint>());
    EXPECT_FALSE(board->gameObject().GetComponent<TutorialLevel>()->running());
}

// The tutorial drops only its own board listeners: a spider hops at every step end, also while a
// guided swap waits and after it.
TEST_F(TutorialLevelTest, ASpiderKeepsHoppingThroughTheTutorialsStepEnds) {
    LevelConfig file = File(1);
    // A spider far from the guided cells.
    const size_t at = size_t(1 * 13 + 3);
    // Index 1 * 13 + 3 = 16 means row 1, column 3 in a row-major list 13 cells wide. The first
    // where() below confirms it as "1,3", so a level file of another width would fail there.
    ASSERT_LT(at, file.grids.size());
    ASSERT_TRUE(file.grids[at] && file.grids[at]->elementConfig);
    file.grids[at]->elementConfig->extras.push_back("Spider_1");
    PlayScene* scene = Play(std::move(file), 1);
    ASSERT_TRUE(scene);
    BoardSprite* board = scene->Board();
    ASSERT_TRUE(board);
    auto spiders = board->gameObject().GetComponentsInChildren<Spider>();
    ASSERT_EQ(spiders.size(), 1u);
    // The handle turns false once the spider is destroyed, so where() can answer "gone" instead of
    // reading a dead object.
    engine::Handle<Spider> spider(*spiders.front());
    auto where = [&] {
        BaseGrid* cell = spider ? spider->Grid() : nullptr;
        return cell ? std::to_string(cell->Point.row) + "," + std::to_string(cell->Point.col)
                    : std::string("gone");
    };
    std::vector<std::string> path{where()};
    EXPECT_EQ(path.back(), "1,3");
    // The guided swap's move starts and settles; then the spotlight; then play goes on.
    board->OnStepStart.Invoke();
    board->OnStepEnd.Invoke();
    world_.RunSeconds(1);
    path.push_back(where());
    EXPECT_NE(path.back(), path.front()) << "the spider did not hop at the guided move's end";
    board->OnStepEnd.Invoke();
    world_.RunSeconds(1);
    // Compared with the place just before it, not with the start: a spider may hop back to "1,3"
    // on its second move and still pass.
    path.push_back(where());
    EXPECT_NE(path.back(), path[1]) << "the spider did not hop at the next step end";
    // No tap was made on the goals spotlight, so the tutorial is still open and both hops happened
    // while it was running.
    EXPECT_FALSE(Done(*scene));
}

// Level 6 is not among the scripted levels, and the overlay tests further down rely on that to get
// a screen with no tutorial on it.
TEST_F(TutorialLevelTest, ALevelWithoutAScriptEndsAtOnce) {
    PlayScene* scene = Play(6);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(Done(*scene));
    EXPECT_FALSE(scene->Board()->transform().Find("Tutorial"));
}

// What the tutorials put on the level screen, by template: speech bubbles, hands, tap catchers, spotlights
// and arrows.
std::vector<std::string> Overlays(PlayScene& scene) {
    std::vector<std::string> out;
    // A lambda cannot name itself, so it receives itself as the first argument. The written return
    // type is needed because the recursive call comes before a return type could be deduced.
    auto walk = [&out](auto& self, engine::Transform& at) -> void {
        const std::string& name = at.gameObject().name();
        // Matching on part of the name also catches instances with a "(Clone)" suffix. An object
        // may be listed twice, by name and by its UITutorial component; the callers only ask
        // whether the list is empty.
        for (const char* overlay : {"miranda_dialog", "hand_tips", "full_button", "arrow_ui"})
            if (name.find(overlay) != std::string::npos) out.push_back(name);
        if (at.gameObject().GetComponent<UITutorial>()) out.push_back(name);
        for (engine::Transform* child : at.children()) self(self, *child);
    };
    walk(walk, scene.transform());
    return out;
}

// Left mid-tutorial, whatever step it shows, the level takes the tutorial's overlays with it: the replay
// popup after it stands over none of them.
TEST_F(TutorialLevelTest, LeavingMidTutorialTakesItsOverlaysAway) {
    struct Case {
        int level;
        // Moves settled before leaving: level 1's second step spotlights the goals.
        bool afterFirstMove;
    };
    // Level 1 appears twice because its two steps show different overlays: the guided swap before
    // a move, the goals spotlight after it.
    for (const Case c : {Case{1, false}, Case{1, true}, Case{2, false}, Case{5, false}, Case{11, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.afterFirstMove ? " after its first move" : ""));
        PlayScene* scene = Play(c.level);
        ASSERT_TRUE(scene && scene->Board());
        if (c.afterFirstMove) {
            scene->Board()->OnStepStart.Invoke();
            scene->Board()->OnStepEnd.Invoke();
            world_.RunSeconds(1);
        }
        // Without this check the later one could pass for a tutorial that never showed anything.
        ASSERT_FALSE(Overlays(*scene).empty()) << "the tutorial shows nothing";
        ASSERT_FALSE(Done(*scene));
        // The results pile up over the cases of the loop, so the check is for exactly one more
        // than before, not for a fixed total.
        const size_t ended = results.size();
        scene->OverLogic()->GiveUp();
        world_.RunSeconds(1);
        ASSERT_EQ(results.size(), ended + 1) << "the level does not end";
        // Comparing with an empty list rather than calling empty() makes a failure print the names
        // of the overlays left behind.
        EXPECT_EQ(Overlays(*scene), std::vector<std::string>{});
        // Removes this case's screens before the next one opens its own; the two frames let the
        // removal take effect.
        MySceneManager::GetBack().Clear();
        world_.RunFrames(2);
    }
}

TEST_F(TutorialLevelTest, ScriptedLevelsAreTheTwentyOneThatTeach) {
    const std::vector<int> scripted = {1,  2,  3,  4,  5,   7,   8,   11,  19,  24, 36,
                                       50, 66, 80, 88, 118, 131, 151, 181, 221, 261};
    // The range runs past both ends of the list, so 0 and the levels from 262 to 300 must answer
    // false, as must the gaps such as 6.
    for (int level = 0; level <= 300; ++level) {
        const bool expected = std::find(scripted.begin(), scripted.end(), level) != scripted.end();
        EXPECT_EQ(TutorialLevel::HasScript(level), expected) << level;
    }
}

}  // namespace
}  // namespace kestova

namespace kestova {
namespace {

class BoosterTutorialTest : public TutorialLevelTest {};

TEST_F(BoosterTutorialTest, TheUnlockLevelGuidesTheBoosterOnceAndKeepsItSeen) {
    // Overwrites the true stored by SetUp for this booster alone, so the other booster tutorials
    // stay out of the way. The string "yes" is a stored value that is not JSON true.
    GameDataHelper::Get().SetGroupValue("Tutorial", "booster_paint_roll", "yes");
    auto inventory = BoosterHelper::Inventory();
    const int level = inventory->GetLevel("booster_paint_roll");
    ASSERT_GT(level, 0);
    // Must be read before the level opens, because the tutorial may grant one at its start. Owning
    // 0 has to become 1, while owning 3 has to stay 3.
    const int64_t owned = inventory->GetBoosterNumber("booster_paint_roll");
    PlayScene* scene = Play(level);
    ASSERT_TRUE(scene);
    // Only JSON true counts as seen: the tutorial runs, is saved at its start and grants one when none is
    // owned.
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("Tutorial", "booster_paint_roll", false), Json(true));
    EXPECT_EQ(inventory->GetBoosterNumber("booster_paint_roll"), owned > 0 ? owned : 1);
    EXPECT_FALSE(Done(*scene));
    EXPECT_FALSE(scene->Board()->transform().Find("Tutorial")) << "no level script in the same attempt";
    ASSERT_TRUE(EscapeInputHelper::Exists());
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying()) << "the back key is dead during the guided tap";
    EXPECT_TRUE(scene->gameObject().GetComponentInChildren<UITutorial>());
    // The level is opened above the saved progress (level 1), as the window's --level does: the guided
    // button must still take a press, or the tutorial can never go on.
    engine::ui::Button* guided = nullptr;
    // FindType fills the pointer through its last argument, so the assertion has to hold before
    // the button is used.
    ASSERT_TRUE(TransformExtension::FindType(scene->transform(), "Canvas/Background/right/booster_paint_roll",
                                             guided));
    EXPECT_TRUE(guided->IsInteractable());

    // Leaving mid-way: the back key comes back with the screen, and the tutorial stays seen.
    MySceneManager::GetBack().Clear();
    world_.RunFrames(2);
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("Tutorial", "booster_paint_roll", false), Json(true));
}

}  // namespace
}  // namespace kestova

namespace kestova {
namespace {

// Tests the TutorialHelper overlays one at a time on plain buttons made here, so no level script
// or booster decides when they start or end.
class TutorialOverlayTest : public TutorialLevelTest {
protected:
    // Finds the dialog's text under the holder by its exact path. Null comes back when either the
    // object or its Text component is absent, so callers assert on it.
    engine::ui::Text* Message(engine::GameObject& holder) {
        engine::Transform* t =
            holder.transform().Find("miranda_dialog(Clone)/safe_area/background/background/message");
        return t ? t->gameObject().GetComponent<engine::ui::Text>() : nullptr;
    }

    // A level screen with nothing of its own running over it.
    PlayScene* Screen() {
        PlayScene* scene = Play(6);
        // An EXPECT does not stop the test, so the scene may still be returned as null; each
        // caller asserts on it.
        EXPECT_TRUE(scene && Done(*scene));
        return scene;
    }
    // Falls back to the scene's own transform when it holds no canvas, so the caller gets a parent
    // in either case.
    static engine::Transform& CanvasOf(PlayScene& scene) {
        SceneCanvas* canvas = scene.UICanvas.get();
        return canvas ? canvas->transform() : scene.transform();
    }
    // A 200 x 100 button on the screen's canvas recording its own clicks.
    engine::ui::Button& AddButton(engine::Transform& parent, const std::string& name,
                                  engine::Vec2 at = {0, 0}) {
        engine::GameObject& go = world_.world().CreateObject(name, &parent);
        auto& rect = go.AddComponent<engine::ui::RectTransform>();
        rect.SetAnchoredPosition(at);
        rect.SetSizeDelta({200, 100});
        go.AddComponent<engine::ui::Image>();
        auto& button = go.AddComponent<engine::ui::Button>();
        // The name is captured by value because the parameter is gone when a click comes. This
        // listener is added at creation, ahead of those a guide adds later, which the tests on
        // click order depend on.
        button.onClick().AddListener([this, name] { clicks.push_back(name); });
        return button;
    }
    // Counts exact names, including the root's own, and does not look at whether an object is
    // active. Instances therefore have to be asked for with their "(Clone)" suffix.
    static int CountNamed(engine::GameObject& root, const std::string& name) {
        int n = root.name() == name;
        for (int i = 0; i < root.transform().childCount(); ++i)
            n += CountNamed(root.transform().GetChild(i)->gameObject(), name);
        return n;
    }
    // Depth first, parent before children; the first match wins when several objects share the
    // name.
    static engine::GameObject* FindNamed(engine::GameObject& root, const std::string& name) {
        if (root.name() == name) return &root;
        for (int i = 0; i < root.transform().childCount(); ++i)
            if (auto* found = FindNamed(root.transform().GetChild(i)->gameObject(), name)) return found;
        return nullptr;
    }
    // When no EscapeInputHelper exists, nothing can hold the back key, so the answer is false.
    bool BackKeyDead() const { return EscapeInputHelper::Exists() && EscapeInputHelper::Get().IsBusying(); }

    // One log for the buttons' own clicks and the guides' end actions, so that their order can be
    // compared.
    std::vector<std::string> clicks;
};

TEST_F(TutorialOverlayTest, AGuidedButtonRunsItsOwnListenersFirstAndGivesTheBackKeyBackAfterTheClick) {
    PlayScene* scene = Screen();
    ASSERT_TRUE(scene);
    engine::ui::Button& button = AddButton(CanvasOf(*scene), "guided");
    ASSERT_FALSE(BackKeyDead());
    ASSERT_TRUE(TutorialHelper::ForceButton(
        button, "Tap it", {0, 0}, [&] { clicks.push_back("guide"); }, 0.78f, 1.0f, 1.0f, 0.5f));
    EXPECT_TRUE(BackKeyDead());
    EXPECT_EQ(CountNamed(scene->gameObject(), "arrow_ui(Clone)"), 0) << "the arrow waits for the delay";
    world_.RunSeconds(0.6);
    EXPECT_EQ(CountNamed(scene->gameObject(), "arrow_ui(Clone)"), 1);
    EXPECT_EQ(CountNamed(scene->gameObject(), "miranda_dialog(Clone)"), 1);

    // The button's own listener was added first and must run first: "guided", then "guide". The
    // lifted copy in a later test has the opposite order.
    button.onClick().Invoke();
    EXPECT_EQ(clicks, (std::vector<std::string>{"guided", "guide"}));
    world_.RunSeconds(1);
    EXPECT_FALSE(BackKeyDead());
    EXPECT_EQ(CountNamed(scene->gameObject(), "arrow_ui(Clone)"), 0);
    EXPECT_EQ(CountNamed(scene->gameObject(), "miranda_dialog(Clone)"), 0);
    EXPECT_FALSE(scene->gameObject().GetComponentInChildren<UITutorial>());
    // After the guide has gone, another press adds only the button's own entry, which takes the
    // log from 2 to 3.
    button.onClick().Invoke();
    EXPECT_EQ(clicks.back(), "guided") << "the guided listener is gone";
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(TutorialOverlayTest, AGuidedGroupClosesOnAnyOfItsButtonsOnceAndCanBeClosedByItsCaller) {
    PlayScene* scene = Screen();
    ASSERT_TRUE(scene);
    engine::GameObject& group = world_.world().CreateObject("group", &CanvasOf(*scene));
    auto& rect = group.AddComponent<engine::ui::RectTransform>();
    rect.SetSizeDelta({600, 200});
    engine::ui::Button& left = AddButton(group.transform(), "left", {-150, 0});
    engine::ui::Button& right = AddButton(group.transform(), "right", {150, 0});
    // An inactive third button shows that the arrows are counted by active buttons: 2 are
    // expected, not 3.
    AddButton(group.transform(), "hidden").gameObject().SetActive(false);

    // Both ways of closing run on the same group, so the second pass also proves that the first
    // left no listeners or arrows on the buttons.
    for (bool byCaller : {false, true}) {
        SCOPED_TRACE(byCaller ? "closed by its caller" : "closed by a click");
        clicks.clear();
        int ended = 0;
        auto close = TutorialHelper::ForceButtonsTransform(
            rect, "Pick one", "miranda_dialog", {0, 200}, [&] { ++ended; }, 0.78f, 1.0f, true);
        ASSERT_TRUE(close);
        EXPECT_TRUE(BackKeyDead());
        world_.RunSeconds(0.6);
        EXPECT_EQ(CountNamed(scene->gameObject(), "arrow_ui(Clone)"), 2) << "one arrow per active button";
        if (byCaller)
            close();
        else
            right.onClick().Invoke();
        // The end action and the back key are checked before any frame runs, so both must happen
        // inside the close itself. The spotlight's objects get one frame to go, and the dialog a
        // full second.
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(BackKeyDead());
        world_.RunFrames(1);
        EXPECT_FALSE(scene->gameObject().GetComponentInChildren<UITutorial>())
            << "the spotlight goes at once";
        EXPECT_EQ(CountNamed(scene->gameObject(), "arrow_ui(Clone)"), 0);
        // Neither a second close nor a later click runs the end again.
        close();
        left.onClick().Invoke();
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(left.onClick().listenerCount(), 1) << "only the button's own listener stays";
        world_.RunSeconds(1);
        EXPECT_EQ(CountNamed(scene->gameObject(), "miranda_dialog(Clone)"), 0);
    }
}

TEST_F(TutorialOverlayTest, AGuidedTapThatCannotStartLogsAndEnds) {
    PlayScene* scene = Screen();
    ASSERT_TRUE(scene);
    engine::GameObject& empty = world_.world().CreateObject("empty", &CanvasOf(*scene));
    // The group has a rect but no button, so there is nothing to guide a tap to.
    auto& rect = empty.AddComponent<engine::ui::RectTransform>();
    engine::ScopedLogCapture log;
    int ended = 0;
    // A start that fails returns an empty close function but still runs the end action, so a flow
    // waiting for it can go on. Both overloads, without and with a dialog, must do so and log one
    // error each.
    EXPECT_FALSE(TutorialHelper::ForceButtonsTransform(
        rect, [&] { ++ended; }, 0.78f, 1.0f, true));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(TutorialHelper::ForceButtonsTransform(
        rect, "Nothing", "miranda_dialog", {0, 0}, [&] { ++ended; }, 0.78f, 1.0f, false));
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
    EXPECT_FALSE(BackKeyDead());
    world_.RunFrames(2);
    EXPECT_FALSE(scene->gameObject().GetComponentInChildren<UITutorial>());
}

TEST_F(TutorialOverlayTest, ALiftedButtonCopyRunsTheEndThenTheButtonsOwnClick) {
    PlayScene* scene = Screen();
    ASSERT_TRUE(scene);
    // Placed away from {0, 0}, so a copy that merely kept a default position would fail the
    // comparison below.
    engine::ui::Button& button = AddButton(CanvasOf(*scene), "toggle", {120, -300});
    TutorialHelper::ForceDegreeButton(button, "Try it", {0, 300}, 0.78f, 1.0f, "fx_tanchuang.prefab",
                                      [&] { clicks.push_back("guide"); });
    EXPECT_TRUE(BackKeyDead());
    engine::GameObject* lifted = FindNamed(scene->gameObject(), "ui_canvas(Clone)");
    ASSERT_TRUE(lifted);
    // The lifted canvas is destroyed once the guide ends. The handle can be tested after that,
    // while the raw pointer must not be used any more.
    engine::Handle<engine::GameObject> heldLifted(*lifted);
    auto* order = lifted->GetComponent<SceneCanvas>();
    ASSERT_TRUE(order);
    // The lifted canvas sits 30 layers above the scene's own.
    EXPECT_EQ(order->GetLayer(), scene->GetLayer() + 30);
    world_.RunSeconds(0.2);
    engine::GameObject* copy = FindNamed(*lifted, "toggle(Clone)");
    ASSERT_TRUE(copy) << "the copy is made after 0.1 s";
    EXPECT_EQ(copy->transform().position(), button.transform().position());
    auto* grey = lifted->GetComponentInChildren<engine::ui::Image>();
    ASSERT_TRUE(grey);
    EXPECT_FLOAT_EQ(grey->color().a, 0.78f);
    EXPECT_EQ(CountNamed(*lifted, "arrow_ui(Clone)"), 1);
    EXPECT_EQ(CountNamed(scene->gameObject(), "miranda_dialog(Clone)"), 1);

    auto* copied = copy->GetComponent<engine::ui::Button>();
    ASSERT_TRUE(copied);
    // The copy is pressed, not the original. The end action runs first and the original's click
    // follows, so "toggle" in the log shows that the press was passed on.
    copied->onClick().Invoke();
    EXPECT_EQ(clicks, (std::vector<std::string>{"guide", "toggle"}));
    world_.RunSeconds(1);
    EXPECT_FALSE(BackKeyDead());
    EXPECT_FALSE(heldLifted);
    EXPECT_EQ(CountNamed(scene->gameObject(), "miranda_dialog(Clone)"), 0);
}

// Every overlay that holds the back key gives it back when its screen goes before the player acts.
TEST_F(TutorialOverlayTest, TheBackKeyComesBackWhenTheScreenDiesMidWay) {
    using Start = std::function<void(PlayScene&)>;
    // Each entry only starts an overlay; the loop supplies a new screen for it and then takes that
    // screen away. The end actions are null, so giving the key back cannot depend on one.
    const std::vector<std::pair<const char*, Start>> overlays = {
        {"guided button",
         [this](PlayScene& s) {
             TutorialHelper::ForceButton(AddButton(CanvasOf(s), "b"), "x", {0, 0}, nullptr, 0.78f, 1, 1,
                                         0.5f);
         }},
        {"guided group",
         [this](PlayScene& s) {
             auto& group = AddButton(CanvasOf(s), "g");
             // The button serves as its own group here, which exercises the overload without a
             // dialog.
             TutorialHelper::ForceButtonsTransform(
                 *group.gameObject().GetComponent<engine::ui::RectTransform>(), nullptr, 0.78f, 1, true);
         }},
        {"lifted button",
         [this](PlayScene& s) {
             TutorialHelper::ForceDegreeButton(AddButton(CanvasOf(s), "l"), "x", {0, 0}, 0.78f, 1, "",
                                               nullptr);
         }},
        {"paged dialog",
         [](PlayScene& s) {
             TutorialHelper::ShowDialog2(s.transform(), "a#b", {0, 0}, "miranda_dialog", 0.5f, true, nullptr);
         }},
    };
    for (const auto& [name, start] : overlays) {
        SCOPED_TRACE(name);
        PlayScene* scene = Screen();
        ASSERT_TRUE(scene);
        start(*scene);
        // Stops while the overlay is up and nothing has been pressed, so only the loss of the
        // screen can free the key.
        world_.RunSeconds(0.3);
        EXPECT_TRUE(BackKeyDead());
        MySceneManager::GetBack().Clear();
        world_.RunFrames(2);
        EXPECT_FALSE(BackKeyDead());
        // Runs on with the screen gone, so that delayed work left over from this overlay would
        // show up here and not in the next case.
        world_.RunSeconds(1);
    }
}

TEST_F(TutorialOverlayTest, AnArrowBobsAboveItsControlByTheControlsDrawnHeight) {
    PlayScene* scene = Screen();
    ASSERT_TRUE(scene);
    engine::Transform& canvas = CanvasOf(*scene);
    struct Case {
        const char* name;
        float ownScale, parentScale, lift;  // lift: above the control's centre, before the 25 of the bob
    };
    // 100 high, pivot in the middle: the lower edge is -50; the own scale counts twice; a shrunk parent
    // stops the product.
    const Case cases[] = {
        {"plain", 1.0f, 1.0f, -50 + 100},
        {"scaled", 1.5f, 1.0f, -50 + 1.5f * 1.5f * 100},
        {"scaled parent", 1.0f, 2.0f, -50 + 2.0f * 100},
        {"shrunk parent", 1.0f, 0.4f, -50 + 100},
    };
    // The lift is the lower edge plus the drawn height. For "scaled" that is -50 + 1.5 * 1.5 * 100
    // = 175, for "scaled parent" -50 + 200 = 150, and for "shrunk parent" 50, as if the parent had
    // no scale.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& parent = world_.world().CreateObject("parent", &canvas);
        parent.AddComponent<engine::ui::RectTransform>().SetSizeDelta({400, 400});
        parent.transform().SetLocalScale({c.parentScale, c.parentScale, 1});
        engine::ui::Button& button = AddButton(parent.transform(), "target");
        button.transform().SetLocalScale({c.ownScale, c.ownScale, 1});
        auto* rect = button.gameObject().GetComponent<engine::ui::RectTransform>();
        engine::GameObject* arrow = TutorialHelper::CreateArrow(*rect, canvas, 0.8f);
        ASSERT_TRUE(arrow);
        // Taken before any frame runs, because the bob moves the arrow and the expected heights
        // are measured from this first position.
        const engine::Vec3 start = arrow->transform().localPosition();
        EXPECT_EQ(arrow->transform().localScale().x, 0.0f) << "hidden until the delay";
        world_.RunSeconds(0.5);
        world_.RunFrames(1);
        EXPECT_FLOAT_EQ(arrow->transform().localScale().x, 0.8f);
        const float top = start.y + c.lift;
        // For "plain" the arrow is expected at start.y + 50 + 25 = start.y + 75 here, and at
        // start.y + 50 half a second later. The tolerance of 2 allows for positions taken on whole
        // frames.
        EXPECT_NEAR(arrow->transform().localPosition().y, top + 25, 2.0f);
        world_.RunSeconds(0.5);
        EXPECT_NEAR(arrow->transform().localPosition().y, top, 2.0f) << "it bobs down onto the control";
        world_.world().Destroy(parent);
        // The arrow was created on the canvas, not under this parent, so it has to be destroyed
        // separately.
        world_.world().Destroy(*arrow);
        world_.RunFrames(1);
    }
}

TEST_F(TutorialOverlayTest, TheAttentionEffectPulsesWithRingBurstsUntilItsTransformGoes) {
    PlayScene* scene = Screen();
    ASSERT_TRUE(scene);
    engine::GameObject& card = world_.world().CreateObject("card", &CanvasOf(*scene));
    card.AddComponent<engine::ui::RectTransform>();
    engine::SequenceHandle effect = TutorialHelper::SelectEffect(card.transform());
    ASSERT_TRUE(effect);
    ASSERT_EQ(CountNamed(card, "hand_tips_ui(Clone)"), 1);
    EXPECT_EQ(CountNamed(card, "select_background_ui(Clone)"), 0);
    // With the first ring at about 0.5 s, the others come near 0.8 s and 1.1 s. That gives 1 ring
    // at 0.55 s and 3 at 1.15 s; by 1.45 s the first has passed its 0.9 s, which leaves 2.
    world_.RunSeconds(0.55);
    EXPECT_EQ(CountNamed(card, "select_background_ui(Clone)"), 1)
        << "the burst starts as the hand is largest";
    world_.RunSeconds(0.6);
    EXPECT_EQ(CountNamed(card, "select_background_ui(Clone)"), 3) << "three rings 0.3 s apart";
    // Later siblings are drawn over earlier ones, so the hand must remain the last child although
    // rings are added after it.
    const int last = card.transform().childCount() - 1;
    EXPECT_EQ(card.transform().GetChild(last)->gameObject().name(), "hand_tips_ui(Clone)")
        << "the hand stays on top";
    world_.RunSeconds(0.3);
    EXPECT_EQ(CountNamed(card, "select_background_ui(Clone)"), 2)
        << "the first ring goes 0.9 s after it came";
    EXPECT_TRUE(effect) << "it loops";
    // The looping effect has no end of its own; destroying the card has to stop it, and its handle
    // then turns false.
    world_.world().Destroy(card);
    world_.RunFrames(2);
    EXPECT_FALSE(effect);
}

TEST_F(TutorialOverlayTest, APagedDialogFinishesTypingTurnsPagesAndEndsBeforeItCloses) {
    PlayScene* scene = Play(6);
    ASSERT_TRUE(scene);
    int ended = 0;
    // The "#" separates the pages, so this text makes two of them.
    engine::GameObject* holder = TutorialHelper::ShowDialog2(
        scene->transform(), "First page#Second page", {0, 0}, "miranda_dialog", 0.5f, true, [&] { ++ended; });
    ASSERT_TRUE(holder);
    engine::Handle<engine::GameObject> held(*holder);
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying()) << "the back key is dead while the dialog is open";
    engine::ui::Text* text = Message(*holder);
    ASSERT_TRUE(text);
    world_.RunSeconds(0.5);  // opened, typing the first page
    EXPECT_NE(text->text(), "First page");
    ASSERT_TRUE(TapFullButton(*scene));
    EXPECT_EQ(text->text(), "First page") << "a tap while typing shows the whole page";
    // The page is complete now, so the same kind of tap turns it. Two seconds are enough to type
    // the second page out, and the next tap then ends the dialog instead of finishing the text.
    ASSERT_TRUE(TapFullButton(*scene));
    world_.RunSeconds(2);
    EXPECT_EQ(text->text(), "Second page");
    EXPECT_EQ(ended, 0);
    // The end action must have run by the time this tap's single step is over, while the holder
    // lives on until its closing is done.
    ASSERT_TRUE(TapFullButton(*scene));
    EXPECT_EQ(ended, 1) << "the end action runs first";
    EXPECT_TRUE(held) << "the dialog is still closing";
    world_.RunSeconds(2);
    EXPECT_FALSE(held);
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());
}

}  // namespace
}  // namespace kestova
