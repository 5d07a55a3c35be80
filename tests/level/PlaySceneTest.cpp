/*
 * Drives a level screen in a simulated world and checks what a player would meet: the opening
 * order, the board masks, how a level ends or is left, dropped pieces and boosters. Typically a
 * test opens a scene from a level config, steps the world until the scene's trail ends in
 * "tutorial done", then acts and lets time run before it checks. Outcomes arrive in the shared
 * results list, which a test that checks several levels in turn clears in between. BoosterUseTest
 * adds stocked boosters and helpers that press a booster's button and feed pointer events to the
 * open picker, so its steps run press, wait, pick, wait.
 */
#include <gtest/gtest.h>

#include "framework/PlatformHelper.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/boosters/BaseOverLogic.h"
#include "board/boosters/BoosterPickers.h"
#include "board/boosters/PuzzleOverLogic.h"
#include "board/boosters/StepOverLogic.h"
#include "board/boosters/TimeOverLogic.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/host/BoardHost.h"
#include "board/engine/host/BoardTemplates.h"
#include "board/model/LevelFiles.h"
#include "board/model/NormalElement.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerHandler.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMask.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/ConstHelper.h"
#include "framework/EscapeInputHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "level/LevelTargetScene.h"
#include "level/PlayHost.h"
#include "level/PlayScene.h"
#include "level/QuitGameConfirmScene.h"
#include "tests/level/LevelRoadFixture.h"

namespace kestova {
namespace {

using Strings = std::vector<std::string>;
using Json = nlohmann::json;

// Adds to the level fixture a way to skip the opening. The trail is the scene's log of finished
// opening steps, and the tests read their progress from it.
class PlaySceneTest : public testing::LevelScreensTest {
protected:
    // A level with neither a script nor a booster unlocking, so its tutorial is over at once.
    static constexpr int kNoTutorial = 6;

    // Runs until the goals banner has gone and the tutorial is over.
    void UntilPlaying(PlayScene& scene) {
        // The cap of 480 steps keeps a stuck opening from hanging the run. Reaching it raises no
        // failure, so the caller's own checks have to notice that play never started. The empty
        // test must come first, since back() on an empty vector is undefined.
        for (int i = 0; i < 60 * 8 && (scene.trail.empty() || scene.trail.back() != "tutorial done"); ++i)
            world_.Step();
    }
};

TEST_F(PlaySceneTest, OpensInOrderAndBlocksInputUntilTheBannerHasClosed) {
    PlayScene* scene = Open(File(1), kNoTutorial);
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->heldRaycasters().empty()) << "input is blocked while the board opens";
    // Stops as soon as the trail holds two entries, so the checks below see the moment when the
    // board is ready but the banner has not yet closed. After 180 steps it gives up, and the trail
    // comparison then fails.
    for (int i = 0; i < 60 * 3 && scene->trail.size() < 2; ++i) world_.Step();
    ASSERT_EQ(scene->trail, (Strings{"rules Step", "board ready"}));
    EXPECT_FALSE(scene->Host()->IsRunning()) << "the rules wait for the banner";
    EXPECT_FALSE(scene->heldRaycasters().empty());
    // Nobody taps: the banner leaves by itself after 3 seconds.
    UntilPlaying(*scene);
    EXPECT_EQ(scene->trail,
              (Strings{"rules Step", "board ready", "banner closing", "banner closed", "tutorial done"}));
    EXPECT_TRUE(scene->Host()->IsRunning());
    EXPECT_TRUE(scene->heldRaycasters().empty());
}

// The tap has to land while the banner is the top scene, so the test waits for "board ready", lets
// 0.9 seconds pass and only then looks the banner up.
TEST_F(PlaySceneTest, ATappedBannerStartsPlayAsItLeaves) {
    PlayScene* scene = Open(File(1), kNoTutorial);
    for (int i = 0; i < 60 * 3 && scene->trail.size() < 2; ++i) world_.Step();
    world_.RunSeconds(0.9);
    auto* banner = dynamic_cast<LevelTargetScene*>(MySceneManager::GetBack().GetTopScene());
    ASSERT_TRUE(banner);
    banner->Tap();
    world_.Step();
    // One step after the tap the trail has reached the closing but not the closed entry, which
    // shows that the tap, not the timer, started it.
    EXPECT_EQ(scene->trail.back(), "banner closing");
    world_.RunSeconds(1.0);
    EXPECT_EQ(scene->trail.back(), "tutorial done");
    // The trail's length is kept because a second close by the timer would append entries. Three
    // more seconds take the run past the moment the timer would fire.
    const auto steps = scene->trail.size();
    world_.RunSeconds(3);
    EXPECT_EQ(scene->trail.size(), steps) << "the 3-second timer finds the banner gone";
}

// The world rectangle a mask's sprite covers.
engine::Rect MaskArea(const engine::Transform& mask) {
    // Without a mask component or a sprite the result is an empty rectangle, which then fails the
    // edge checks of the caller rather than crashing it.
    const auto* shape = mask.gameObject().GetComponent<engine::SpriteMask>();
    if (!shape || !shape->sprite) return {};
    // The sprite's own bounds are scaled and then moved to the mask's position; rotation is not
    // considered. With min (-0.5, -0.5), size (1, 1), scale (4, 6) and position (0, 0) the area
    // starts at (-2, -3) and measures 4 by 6.
    const engine::Vec3 scale = mask.lossyScale(), at = mask.position();
    const engine::Vec2 min = shape->sprite->min(), size = shape->sprite->size();
    return {at.x + min.x * scale.x, at.y + min.y * scale.y, size.x * scale.x, size.y * scale.y};
}

// The pieces' mask and the frame's each hug the shown page, a little wider than its cells so that tips and
// the frame show whole; only a board one page high leaves the pieces' mask open far below.
TEST_F(PlaySceneTest, RulesFollowTheModeAndTheMasksHugThePage) {
    // Each row pairs a mode and a page count with the rules class expected for it. "Bounce" has no
    // rules class of its own in this table and is expected to run on the step rules. openBelow is
    // true just for the one-page rows.
    struct Case {
        const char* mode;
        int pages;
        const char* rules;
        bool openBelow;
    } const cases[] = {{"Step", 1, "Step", true},
                       {"Time", 2, "Time", false},
                       {"Puzzle", 1, "Puzzle", true},
                       {"Bounce", 2, "Step", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LevelConfig config = File(1);
        config.Mode = c.mode;
        config.VerticalNumber = c.pages;
        PlayScene* scene = Open(std::move(config));
        ASSERT_TRUE(scene);
        BaseOverLogic* rules = scene->OverLogic();
        // The first cast that succeeds names the kind, so a rules class that derived from another
        // in this chain would have to be tested before its base.
        const std::string kind = dynamic_cast<TimeOverLogic*>(rules)     ? "Time"
                                 : dynamic_cast<PuzzleOverLogic*>(rules) ? "Puzzle"
                                 : dynamic_cast<StepOverLogic*>(rules)   ? "Step"
                                                                         : "none";
        EXPECT_EQ(kind, c.rules);
        const engine::Rect page = scene->Board()->VisableArea();
        // Half a cell in world units, the most a mask may reach past the page. The board's scale
        // is included because the page and mask rectangles are in world space too.
        const float half = ConstHelper::GridWidth / 2 * scene->Board()->transform().lossyScale().y;
        ASSERT_GT(page.width, 0);
        for (const char* name : {"BoardSprites/Mask", "BoardSprites/FrameMask"}) {
            SCOPED_TRACE(name);
            const engine::Transform* mask = scene->transform().Find(name);
            ASSERT_TRUE(mask);
            const engine::Rect area = MaskArea(*mask);
            // The right and top edges are negated so that "further out" means "smaller" for all
            // three pairs, and one comparison serves them. With a page edge at 5, a mask edge at
            // 5.2 and half at 0.4, inner is -5 and outer is -5.2: below inner, yet above -5.4.
            for (auto [inner, outer] : {std::pair{page.x, area.x}, std::pair{-page.xMax(), -area.xMax()},
                                        std::pair{-page.yMax(), -area.yMax()}}) {
                EXPECT_LT(outer, inner) << "the mask cuts into the page";
                EXPECT_GT(outer, inner - half) << "the mask reaches half a cell past the page";
            }
            // The bottom edge is checked apart because it depends on the case. An open mask must
            // reach more than 100 halves, that is 50 cells, below the page; a closed one, and the
            // frame's mask in either case, stays within half a cell.
            if (c.openBelow && std::string(name) == "BoardSprites/Mask")
                EXPECT_LT(area.y, page.y - 100 * half) << "the pieces' mask stops below the board";
            else
                EXPECT_TRUE(area.y < page.y && area.y > page.y - half) << area.y << " for " << page.y;
        }
        world_.RunFrames(2);
    }
}

// The sizes give width to height ratios of about 0.56, 1.78 and 2.22, so only the third lies above
// two and matches height. A size of zero by zero has no ratio and must still yield 0.
TEST_F(PlaySceneTest, TheScalerMatchesWidthBelowAnAspectOfTwo) {
    EXPECT_EQ(PlayScene::MatchFor({1080, 1920}), 0);
    EXPECT_EQ(PlayScene::MatchFor({1920, 1080}), 0);
    EXPECT_EQ(PlayScene::MatchFor({2400, 1080}), 1);
    EXPECT_EQ(PlayScene::MatchFor({0, 0}), 0);
}

TEST_F(PlaySceneTest, TheLevelEndsOnceWhicheverEndComesFirst) {
    struct Case {
        const char* name;
        Strings ends;
        bool won;
    } const cases[] = {{"won then lost", {"won", "lost"}, true},
                       {"lost then won", {"lost", "won"}, false},
                       {"won twice", {"won", "won"}, true}};
    // The cases share one fixture object, so results are emptied before each level; otherwise the
    // size check of the second case would count the first case's outcome as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        PlayScene* scene = Open(File(1));
        UntilPlaying(*scene);
        // Both ends are reported back to back with no step in between, so the second arrives
        // before the level has had a frame in which to leave.
        for (const std::string& end : c.ends) {
            if (end == "won")
                scene->GameCompleted(0, 3, 4, 2);
            else
                scene->GameFaild(0, 7, 1, {{"Apple", 3}});
        }
        world_.RunSeconds(0.5);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].isCompleted, c.won);
        // Remaining targets are handed over only with a loss, and the reward number only with a
        // win: 2 is the last argument given to GameCompleted above.
        EXPECT_EQ(results[0].targets.has_value(), !c.won);
        EXPECT_EQ(results[0].reward_number, c.won ? 2 : 0);
        // A second outcome could also come late, so the count is checked again after another
        // second.
        world_.RunSeconds(1);
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST_F(PlaySceneTest, LeavingFromTheSettings) {
    // Before any move the level ends untouched; after one, the quit confirmation asks first.
    PlayScene* scene = Open(File(1), 5);
    UntilPlaying(*scene);
    scene->SettingsClick();
    world_.RunSeconds(0.5);
    ASSERT_EQ(results.size(), 1u);
    // isPlaying tells the two ways out apart: false when the level is left before a move, true
    // when a started level is given up.
    EXPECT_FALSE(results[0].isPlaying);
    EXPECT_EQ(settingsShown, 1);

    results.clear();
    scene = Open(File(1), 5);
    UntilPlaying(*scene);
    // Puts the board into play without making a real move, which is what turns the next settings
    // click into a question.
    scene->Board()->StartPlay();
    scene->SettingsClick();
    auto* confirm = dynamic_cast<QuitGameConfirmScene*>(MySceneManager::GetDefault().GetTopScene());
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(results.empty());
    // The second call repeats the answer before any frame has run; a single result must still come
    // out.
    confirm->Quit();
    confirm->Quit();
    world_.RunSeconds(0.5);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].isPlaying);
    EXPECT_FALSE(results[0].isCompleted);
}

TEST_F(PlaySceneTest, TheFirstLevelAsksToQuitTheGameInstead) {
    int quits = 0;
    PlatformServices services;
    // The quit service is replaced by a counter, so a quit that went ahead would show up as a
    // number instead of ending the test process.
    services.quit = [&] { ++quits; };
    PlatformHelper::SetServices(std::move(services));
    PlayScene* scene = Open(File(1), 1);
    UntilPlaying(*scene);
    scene->SettingsClick();
    // The question appears in the front scene manager, whereas the level's own quit confirmation
    // uses the default one. It is left unanswered, so neither a result nor a quit may follow.
    EXPECT_NE(MySceneManager::GetFront().GetTopScene(), nullptr) << "the quit-the-game question";
    world_.RunSeconds(0.5);
    EXPECT_TRUE(results.empty()) << "the first level cannot be given up";
    EXPECT_EQ(quits, 0);
}

TEST_F(PlaySceneTest, DroppedPiecesLandOnPlainIdleCellsAndTheRestAreSkipped) {
    PlayScene* scene = Open(File(1));
    UntilPlaying(*scene);
    BoardSprite* board = scene->Board();
    // Candidates are the visible cells that hold a normal element; empty cells and special pieces
    // are left out. Three are needed at least, so that one remains to be locked besides the two
    // free ones.
    std::vector<BaseGrid*> plain;
    for (BaseGrid* cell : board->GetVisableGrids2())
        if (cell->Element && dynamic_cast<NormalElement*>(cell->Element.get())) plain.push_back(cell);
    ASSERT_GE(plain.size(), 3u);
    // Every plain cell but two is busy, so only two take a piece.
    for (std::size_t i = 2; i < plain.size(); ++i) plain[i]->AppendLock(10);
    // Four names compete for two free cells. The first two land, and the other two must be listed
    // as skipped in the order they were given.
    scene->AppendBoosters({"Bomb.prefab", "FlyBomb.prefab", "Bomb.prefab", "../Scenes/PlayScene.prefab"});
    world_.RunSeconds(PlayHost::kAppendSeconds + 0.05);
    PlayHost* host = scene->Host();
    EXPECT_EQ(host->appended.size(), 2u);
    EXPECT_EQ(host->skipped, (Strings{"Bomb.prefab", "../Scenes/PlayScene.prefab"}));
}

}  // namespace
}  // namespace kestova

namespace kestova {
namespace {

TEST_F(PlaySceneTest, BoosterButtonsLockSpendAtThePickAndCountOnlyWhatWasSpent) {
    // The stored level must be low before the scene opens for the buttons to count as locked.
    data().SetGroupValue("player", "lastPlayLevel", Json(1.0));
    PlayScene* scene = Open(File(1));
    UntilPlaying(*scene);
    // Below their unlock levels the buttons do not react.
    for (const char* id : PlayScene::kBoosterButtons) {
        // The ids in kBoosterButtons double as object names under the right-hand panel, so
        // renaming one in the scene breaks this lookup.
        auto* button = scene->transform().Find(std::string("Canvas/Background/right/") + id);
        ASSERT_TRUE(button);
        auto* b = button->gameObject().GetComponent<engine::ui::Button>();
        ASSERT_TRUE(b);
        b->Click();
    }
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr)
        << "no exchange offer from a locked button";

    PlayHost* host = scene->Host();
    BoardSprite* board = scene->Board();
    BaseGrid* cell = board->GetVisableGrids2().front();
    // The raw pointer is only compared later, never followed, so the check stays valid even if the
    // piece had been destroyed.
    BaseElement* piece = cell->Element.get();
    // The free use ended (or the last one went) between the click and the pick: nothing happens.
    host->spendBooster = [](const std::string&) { return false; };
    // The pick is accepted although the spending is refused, so the return value does not say
    // whether a booster was used. The unchanged piece and the missing entry in boosters() do.
    EXPECT_TRUE(host->AcceptShovel(*cell));
    world_.RunSeconds(1);
    EXPECT_EQ(cell->Element.get(), piece);
    EXPECT_EQ(scene->boosters().count("booster_shovel"), 0u);
    // Spent at the pick: counted once.
    int spent = 0;
    // The comma operator counts the call first and then returns true, which lets the pick go
    // ahead.
    host->spendBooster = [&](const std::string&) { return ++spent, true; };
    EXPECT_TRUE(host->AcceptPaintRoll(*cell));
    EXPECT_EQ(spent, 1);
    EXPECT_EQ(scene->boosters().at("booster_paint_roll"), 1);
}

// A level in play whose boosters are used as a player does: the button, then a pick on the board.
class BoosterUseTest : public PlaySceneTest {
protected:
    // Returns null if the scene fails to open, so callers assert on the result before using it.
    // The level and the stock of three per booster are set before opening; a use is later seen as
    // the count falling from 3 to 2.
    PlayScene* Play() {
        data().SetGroupValue("player", "lastPlayLevel", Json(30.0));
        for (const char* id : PlayScene::kBoosterButtons) inventory()->SetBooser(id, 3);
        PlayScene* scene = Open(File(1), 30);
        if (!scene) return nullptr;
        UntilPlaying(*scene);
        // The board's camera, as the window's, does not see the screen's input surface.
        engine::Camera::main(world_.world())->cullingMask = ~(1u << BoardHost::kInputLayer);
        return scene;
    }
    // The assertion leaves just this helper, not the test that called it, so tests go on to assert
    // that a picker is open. The extra step gives the click a frame to take effect.
    void Press(PlayScene& scene, const std::string& booster) {
        engine::Transform* button = scene.transform().Find("Canvas/Background/right/" + booster);
        ASSERT_TRUE(button);
        button->gameObject().GetComponent<engine::ui::Button>()->Click();
        world_.Step();
    }
    // The surface that takes picks, or null when there is no picker or it is already closed. A
    // closed picker may still be found in the world, hence the IsClosed test.
    engine::PointerHandler* Picker() {
        BoosterPicker* picker = world_.world().FindFirst<BoosterPicker>();
        return picker && !picker->IsClosed()
                   ? picker->gameObject().GetComponentInChildren<engine::PointerHandler>()
                   : nullptr;
    }
    // Builds the event from the cell's centre as the main camera projects it. The press position
    // equals the current one, so the event describes a pointer that has not moved.
    engine::PointerEventData At(const BaseGrid& cell) {
        engine::PointerEventData data;
        const engine::Vec3 at =
            engine::Camera::main(world_.world())->WorldToScreenPoint(cell.transform().position());
        data.position = data.pressPosition = {at.x, at.y};
        return data;
    }
    // The picker is used without a null check, so a test must have seen it open first.
    void Pick(const BaseGrid& cell) { Picker()->onPointerClick.Invoke(At(cell)); }
    // Sends a press and a release for each cell, not a click. The picker is looked up anew for
    // each event and must therefore stay open until the second cell is released.
    void PickPair(const BaseGrid& a, const BaseGrid& b) {
        for (const BaseGrid* cell : {&a, &b}) {
            Picker()->onPointerDown.Invoke(At(*cell));
            Picker()->onPointerUp.Invoke(At(*cell));
        }
    }
    // Looks under the scene itself, while Figure searches the whole world. Both rely on the
    // "(Clone)" suffix that instantiated prefabs carry in their names.
    engine::Transform* Help(PlayScene& scene) { return scene.transform().Find("miranda_dialog_2(Clone)"); }
    engine::GameObject* Figure(const std::string& name) {
        return world_.world().FindByName(name + "(Clone)");
    }
    // A hint component may exist without showing anything; only a non-empty list of tipped cells
    // counts as hinting.
    bool Hinting(BoardSprite& board) {
        auto* hint = board.gameObject().GetComponent<BoardHint>();
        return hint && !hint->LastTipsGrids.empty();
    }
    // Two neighbours in a row that the gloves may swap.
    std::pair<BaseGrid*, BaseGrid*> SwappablePair(BoardSprite& board) {
        // Scans row by row and stops each row one column early so that c + 1 stays in range. Slots
        // without a cell or an element are passed over, and a pair of nulls means no swap is
        // possible.
        for (int r = 0; r < board.grids.rows(); ++r)
            for (int c = 0; c + 1 < board.grids.cols(); ++c) {
                BaseGrid* a = board.grids.At(r, c);
                BaseGrid* b = board.grids.At(r, c + 1);
                if (a && b && a->Element && b->Element && board.IsForceSwapEnable(a, b)) return {a, b};
            }
        return {nullptr, nullptr};
    }
};

// A rectangle's box on the screen, through its own root canvas.
engine::Rect OnScreen(const engine::ui::RectTransform& rect) {
    // A missing UI system or canvas gives an empty box instead of a crash.
    auto* ui = engine::ui::UiSystem::Find(rect.world());
    auto* canvas = rect.gameObject().GetComponentInParent<engine::ui::Canvas>();
    if (canvas) canvas = canvas->rootCanvas();
    if (!ui || !canvas) return {};
    engine::Vec3 corners[4];
    rect.GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal opposites, so two points are enough. Taking the minimum and the
    // absolute difference makes their order irrelevant: (110, 20) and (10, 80) give x 10, y 20,
    // width 100 and height 60.
    const engine::Vec2 a = ui->WorldToScreen(*canvas, corners[0]), b = ui->WorldToScreen(*canvas, corners[2]);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// In the game's window the picker's canvas and the button's scale apart; the copy lifted over the dimming
// still covers its button exactly.
TEST_F(BoosterUseTest, TheLiftedButtonCopySitsExactlyOverItsButton) {
    // The UI system and its screen size have to exist before the scene opens, and OnScreen needs
    // them to convert world corners into pixels.
    world_.world().CreateObject("UI").AddComponent<engine::ui::UiSystem>().SetScreenSize({1280, 720});
    PlayScene* scene = Play();
    ASSERT_TRUE(scene);
    Press(*scene, "booster_shovel");
    ASSERT_TRUE(Picker());
    world_.RunSeconds(0.3f);
    engine::Transform* copy =
        world_.world().FindFirst<BoosterPicker>()->transform().Find("booster_shovel(Clone)");
    ASSERT_TRUE(copy) << "no lifted copy";
    engine::Transform* button = scene->transform().Find("Canvas/Background/right/booster_shovel");
    const engine::Rect want = OnScreen(*button->gameObject().GetComponent<engine::ui::RectTransform>());
    const engine::Rect got = OnScreen(*copy->gameObject().GetComponent<engine::ui::RectTransform>());
    // The lower bound also rules out two empty boxes, which would otherwise match each other
    // exactly below.
    EXPECT_GT(want.width, 50.0f);
    EXPECT_LT(want.width, 170.0f) << "the button's canvas is scaled down to the window";
    EXPECT_NEAR(got.x, want.x, 0.5f);
    EXPECT_NEAR(got.y, want.y, 0.5f);
    EXPECT_NEAR(got.width, want.width, 0.5f);
    EXPECT_NEAR(got.height, want.height, 0.5f);
}

// Shown with the picker; cancelled or used, the pick ends it. Only a used booster brings the idle hint
// back.
TEST_F(BoosterUseTest, TheHelpTextStaysWhilePickingAndTheHintReturnsOnlyAfterAUse) {
    PlayScene* scene = Play();
    ASSERT_TRUE(scene);
    BoardSprite* board = scene->Board();
    Press(*scene, "booster_shovel");
    ASSERT_TRUE(Picker());
    engine::Transform* help = Help(*scene);
    ASSERT_TRUE(help);
    world_.RunSeconds(3);
    engine::ui::Text* text = help->gameObject().GetComponentInChildren<engine::ui::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), LocalizationHelper::Get("NormalRegions")->GetString("booster_shovel_message"));

    EscapeInputHelper::Get().EscapeKeyDown();
    world_.RunSeconds(1);
    EXPECT_FALSE(Picker());
    EXPECT_FALSE(Help(*scene));
    // Cancelling costs nothing: the stock is still the three that Play put in.
    EXPECT_EQ(Count("booster_shovel"), 3);
    // Waits well beyond the idle time, so that a missing hint means it is switched off and not
    // merely late.
    world_.RunSeconds(BoardHint::kIdleSeconds + 3);
    EXPECT_FALSE(Hinting(*board)) << "a cancelled pick leaves the hint off";

    Press(*scene, "booster_shovel");
    ASSERT_TRUE(Help(*scene));
    world_.RunSeconds(1);
    Pick(*board->GetVisableGrids2().front());
    world_.RunSeconds(1);
    EXPECT_FALSE(Help(*scene));
    EXPECT_EQ(Count("booster_shovel"), 2);
    world_.RunSeconds(BoardHint::kIdleSeconds + 4);
    EXPECT_TRUE(Hinting(*board));
}

TEST_F(BoosterUseTest, TheShovelsFigureDigsBeforeItsCellClears) {
    PlayScene* scene = Play();
    ASSERT_TRUE(scene);
    BoardSprite* board = scene->Board();
    BaseGrid* cell = board->GetVisableGrids2().front();
    // The handle turns false once the element is destroyed, which a raw pointer could not show;
    // the checks below use it to see when the cell clears.
    engine::Handle<BaseElement> piece(cell->Element.get());
    ASSERT_TRUE(piece);
    Press(*scene, "booster_shovel");
    world_.RunSeconds(1);
    Pick(*cell);
    world_.Step();
    engine::GameObject* figure = Figure("chanzi");
    ASSERT_TRUE(figure);
    // The figure stands a little down and left of the cell's centre: for a cell at (1, 2) it is
    // expected at (0.88, 1.88).
    EXPECT_EQ(figure->transform().position(), cell->transform().position() - engine::Vec3(0.12f, 0.12f, 0));
    EXPECT_EQ(scene->boosters().at("booster_shovel"), 1) << "spent at the pick";
    // The two waits of 0.4 seconds bracket the dig: figure and piece are both present after the
    // first, and both gone after the second.
    world_.RunSeconds(0.4);
    EXPECT_TRUE(piece) << "the cell waits for the figure";
    EXPECT_TRUE(Figure("chanzi"));
    world_.RunSeconds(0.4);
    EXPECT_FALSE(Figure("chanzi"));
    EXPECT_FALSE(piece);
    EXPECT_TRUE(scene->transform().Find("fx_sangexiaochu(Clone)")) << "the dig's burst on the level screen";
}

TEST_F(BoosterUseTest, TheGlovesFigureFollowsTheSwapToTheSecondCell) {
    PlayScene* scene = Play();
    ASSERT_TRUE(scene);
    BoardSprite* board = scene->Board();
    auto [first, second] = SwappablePair(*board);
    ASSERT_TRUE(first && second);
    engine::Handle<BaseElement> left(first->Element.get()), right(second->Element.get());
    const engine::Vec3 offset{-0.483f, 0, 0};
    Press(*scene, "booster_gloves");
    world_.RunSeconds(1);
    PickPair(*first, *second);
    world_.Step();
    engine::GameObject* glove = Figure("shoutao");
    ASSERT_TRUE(glove);
    EXPECT_EQ(glove->transform().position(), first->transform().position() + offset);
    // Stops just short of the swap, so the glove must still be at the first cell and that cell
    // must still hold its own piece.
    world_.RunSeconds(PlayHost::kGlovesSeconds - 0.1);
    EXPECT_EQ(glove->transform().position(), first->transform().position() + offset)
        << "still before the swap";
    EXPECT_EQ(first->Element.get(), left.get());
    // The first 0.1 makes up the time held back above, and 0.3 more lets the swap carry the glove
    // across.
    world_.RunSeconds(0.1 + 0.3);
    // Confirms that the figure still exists before the stored glove pointer is followed again.
    ASSERT_TRUE(Figure("shoutao"));
    EXPECT_EQ(glove->transform().position(), second->transform().position() + offset);
    world_.RunSeconds(0.5);
    EXPECT_FALSE(Figure("shoutao")) << "gone once its way out has played";
}

}  // namespace
}  // namespace kestova
