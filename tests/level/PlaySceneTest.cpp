#include <gtest/gtest.h>

#include "framework/PlatformHelper.h"

#include <memory>
#include <string>
#include <vector>

#include "board/boosters/BaseOverLogic.h"
#include "board/boosters/PuzzleOverLogic.h"
#include "board/boosters/StepOverLogic.h"
#include "board/boosters/TimeOverLogic.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/host/BoardTemplates.h"
#include "board/model/LevelFiles.h"
#include "board/model/NormalElement.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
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

class PlaySceneTest : public testing::LevelScreensTest {
protected:
    // Runs until the goals banner has gone and the tutorial is over.
    void UntilPlaying(PlayScene& scene) {
        for (int i = 0; i < 60 * 8 && (scene.trail.empty() || scene.trail.back() != "tutorial done"); ++i)
            world_.Step();
    }
};

TEST_F(PlaySceneTest, OpensInOrderAndBlocksInputUntilTheBannerHasClosed) {
    PlayScene* scene = Open(File(1));
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->heldRaycasters().empty()) << "input is blocked while the board opens";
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

TEST_F(PlaySceneTest, ATappedBannerStartsPlayAsItLeaves) {
    PlayScene* scene = Open(File(1));
    for (int i = 0; i < 60 * 3 && scene->trail.size() < 2; ++i) world_.Step();
    world_.RunSeconds(0.9);
    auto* banner = dynamic_cast<LevelTargetScene*>(MySceneManager::GetBack().GetTopScene());
    ASSERT_TRUE(banner);
    banner->Tap();
    world_.Step();
    EXPECT_EQ(scene->trail.back(), "banner closing");
    world_.RunSeconds(1.0);
    EXPECT_EQ(scene->trail.back(), "tutorial done");
    const auto steps = scene->trail.size();
    world_.RunSeconds(3);
    EXPECT_EQ(scene->trail.size(), steps) << "the 3-second timer finds the banner gone";
}

TEST_F(PlaySceneTest, RulesFollowTheModeAndTheMaskTheBoardHeight) {
    struct Case {
        const char* mode;
        int pages;
        const char* rules;
        float maskHeight;
    } const cases[] = {{"Step", 1, "Step", 1000},
                       {"Time", 2, "Time", 10},
                       {"Puzzle", 1, "Puzzle", 1000},
                       {"Bounce", 2, "Step", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LevelConfig config = File(1);
        config.Mode = c.mode;
        config.VerticalNumber = c.pages;
        PlayScene* scene = Open(std::move(config));
        ASSERT_TRUE(scene);
        BaseOverLogic* rules = scene->OverLogic();
        const std::string kind = dynamic_cast<TimeOverLogic*>(rules)     ? "Time"
                                 : dynamic_cast<PuzzleOverLogic*>(rules) ? "Puzzle"
                                 : dynamic_cast<StepOverLogic*>(rules)   ? "Step"
                                                                         : "none";
        EXPECT_EQ(kind, c.rules);
        EXPECT_EQ(scene->transform().Find("BoardSprites/Mask")->localScale().y, c.maskHeight);
        world_.RunFrames(2);
    }
}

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        PlayScene* scene = Open(File(1));
        UntilPlaying(*scene);
        for (const std::string& end : c.ends) {
            if (end == "won")
                scene->GameCompleted(0, 3, 4, 2);
            else
                scene->GameFaild(0, 7, 1, {{"Apple", 3}});
        }
        world_.RunSeconds(0.5);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].isCompleted, c.won);
        EXPECT_EQ(results[0].targets.has_value(), !c.won);
        EXPECT_EQ(results[0].reward_number, c.won ? 2 : 0);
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
    EXPECT_FALSE(results[0].isPlaying);
    EXPECT_EQ(settingsShown, 1);

    results.clear();
    scene = Open(File(1), 5);
    UntilPlaying(*scene);
    scene->Board()->StartPlay();
    scene->SettingsClick();
    auto* confirm = dynamic_cast<QuitGameConfirmScene*>(MySceneManager::GetDefault().GetTopScene());
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(results.empty());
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
    services.quit = [&] { ++quits; };
    PlatformHelper::SetServices(std::move(services));
    PlayScene* scene = Open(File(1), 1);
    UntilPlaying(*scene);
    scene->SettingsClick();
    EXPECT_NE(MySceneManager::GetFront().GetTopScene(), nullptr) << "the quit-the-game question";
    world_.RunSeconds(0.5);
    EXPECT_TRUE(results.empty()) << "the first level cannot be given up";
    EXPECT_EQ(quits, 0);
}

TEST_F(PlaySceneTest, DroppedPiecesLandOnPlainIdleCellsAndTheRestAreSkipped) {
    PlayScene* scene = Open(File(1));
    UntilPlaying(*scene);
    BoardSprite* board = scene->Board();
    std::vector<BaseGrid*> plain;
    for (BaseGrid* cell : board->GetVisableGrids2())
        if (cell->Element && dynamic_cast<NormalElement*>(cell->Element.get())) plain.push_back(cell);
    ASSERT_GE(plain.size(), 3u);
    // Every plain cell but two is busy, so only two take a piece.
    for (std::size_t i = 2; i < plain.size(); ++i) plain[i]->AppendLock(10);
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
    data().SetGroupValue("player", "lastPlayLevel", Json(1.0));
    PlayScene* scene = Open(File(1));
    UntilPlaying(*scene);
    // Below their unlock levels the buttons do not react.
    for (const char* id : PlayScene::kBoosterButtons) {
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
    BaseElement* piece = cell->Element.get();
    // The free use ended (or the last one went) between the click and the pick: nothing happens.
    host->spendBooster = [](const std::string&) { return false; };
    EXPECT_TRUE(host->AcceptShovel(*cell));
    world_.RunSeconds(1);
    EXPECT_EQ(cell->Element.get(), piece);
    EXPECT_EQ(scene->boosters().count("booster_shovel"), 0u);
    // Spent at the pick: counted once.
    int spent = 0;
    host->spendBooster = [&](const std::string&) { return ++spent, true; };
    EXPECT_TRUE(host->AcceptPaintRoll(*cell));
    EXPECT_EQ(spent, 1);
    EXPECT_EQ(scene->boosters().at("booster_paint_roll"), 1);
}

}  // namespace
}  // namespace kestova
