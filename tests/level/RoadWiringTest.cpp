/*
 * Plays whole stretches of the road with the real screens wired together, so that the joints
 * between room, level, rewards and saved data are tested and not each screen alone. A run goes
 * from JoinPlayLevel to the start popup, through its Play to the level screen, and ends with a win
 * or a loss called on that screen. A win leads on to the completed screen, whose Collect pays and
 * returns to the room; a loss leads to the replay or the lives popup. The start, lives and offer
 * popups are looked up in the default scene manager, the level and completed screens in the back
 * one, so a lookup in the wrong manager finds nothing.
 */
#include <gtest/gtest.h>

#include "app/EconomyWiring.h"
#include "app/LevelWiring.h"
#include "board/boosters/StepOverLogic.h"
#include "board/engine/BoardSprite.h"
#include "board/model/SimpleExtras.h"
#include "economy/ActivityCollectHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/SafeScene.h"
#include "economy/SaveUpload.h"
#include "engine/ui/Button.h"
#include "framework/EscapeInputHelper.h"
#include "level/LevelCompletedScene.h"
#include "level/LevelStartScene.h"
#include "level/LevelTargetScene.h"
#include "level/LevelWiring.h"
#include "level/OutOfMovesScene.h"
#include "level/PlayHost.h"
#include "level/SmallPopups.h"
#include "tests/level/LevelRoadFixture.h"
#include "ui/BoosterCounters.h"
#include "ui/InventoryHooks.h"

namespace kestova {
namespace {

using Json = nlohmann::json;

// The road as the window runs it: its own screens and the economy's code; the room is the fixture's.
class RoadWiringTest : public testing::LevelScreensTest {
protected:
    // The level is installed after the base set-up, whose world and templates it needs. The hook
    // is set last, so that this value is the one that stands.
    void SetUp() override {
        LevelScreensTest::SetUp();
        InstallLevel(world_.world(), templates_->assets());
        // Without the rooms' curtain the level screen opens straight away.
        LevelRoadHooks::Get().joinToPlay = &OpenPlayScreen;
    }
    // Needs the start popup on top, so JoinPlayLevel has to come first. Play opens the level
    // screen at once, and the six seconds afterwards let its opening run out. Returns null when
    // either screen is not there.
    PlayScene* PressPlay() {
        auto* start = dynamic_cast<LevelStartScene*>(MySceneManager::GetDefault().GetTopScene());
        EXPECT_TRUE(start);
        if (!start) return nullptr;
        start->Play();
        auto* screen = dynamic_cast<PlayScene*>(MySceneManager::GetBack().GetTopScene());
        EXPECT_TRUE(screen);
        world_.RunSeconds(6);
        return screen;
    }
    // Wins the level at once and collects on the completed screen; false when that screen did not open.
    bool WinAndCollect(PlayScene& screen) {
        // Reports the win straight to the screen, without the board's rules, so no goals need to
        // be reached.
        screen.GameCompleted(0, 3, 4, 0);
        world_.RunSeconds(2);
        auto* completed = dynamic_cast<LevelCompletedScene*>(MySceneManager::GetBack().GetTopScene());
        if (!completed) return false;
        completed->Collect();
        world_.RunSeconds(4);
        return true;
    }
    // Level 2 from the room, played past its opening with a first move made.
    PlayScene* PlayLevelTwo() {
        data().SetGroupValue("player", "lastPlayLevel", Json(2.0));
        KestovaHelper2::JoinPlayLevel();
        PlayScene* screen = PressPlay();
        if (screen) screen->Board()->StartPlay();
        return screen;
    }
};

TEST_F(RoadWiringTest, AWonLevelPaysOnTheCompletedScreenAndReturnsToTheRoomWithItsPopups) {
    data().SetGroupValue("player", "lastPlayLevel", Json(2.0));
    const int64_t coins = Count("booster_coins");
    // The counter may already stand above zero, so the test compares the difference.
    const int uploadsBefore = SaveUpload::Requests();
    KestovaHelper2::JoinPlayLevel();
    PlayScene* screen = PressPlay();
    ASSERT_TRUE(screen);
    screen->Board()->StartPlay();
    ASSERT_TRUE(WinAndCollect(*screen));
    // The level has moved from 2 to 3 by the time the room opens, and the win paid 100 coins and
    // 10 money.
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 3);
    EXPECT_EQ(Count("booster_coins"), coins + 100);
    EXPECT_EQ(Count("booster_money"), 10);
    ASSERT_FALSE(Opened().empty());
    EXPECT_EQ(Opened().back(), "room with popups");
    EXPECT_EQ(SaveUpload::Requests(), uploadsBefore + 1) << "the won level is sent once the room opens";
}

// Every goal of the running level reached at once; the rules win on the next settled frame.
void ReachGoals(StepOverLogic& rules) {
    // Pieces on the board carry the name of their prefab with "(Clone)" added, so the goal's name
    // is extended to match.
    for (const MissionTargetConfig& goal : rules.configs) {
        const std::string piece = goal.prefabName + "(Clone)";
        engine::Vec3 at;
        // Goes on until the rules take no more of this piece, and pairs each piece they accept
        // with its UICollect. The limit of 100 keeps the loop finite should they never refuse.
        for (int i = 0; i < 100 && rules.LogicCollect(piece, at); ++i) rules.UICollect(piece);
    }
}

TEST_F(RoadWiringTest, AWinWithMovesLeftTurnsThemIntoMoneyBehindTheGoalsBanner) {
    PlayScene* screen = PlayLevelTwo();
    ASSERT_TRUE(screen);
    auto* rules = dynamic_cast<StepOverLogic*>(screen->OverLogic());
    ASSERT_TRUE(rules);
    // Read before the goals are reached, because the bonus then turns these moves into money.
    const int movesLeft = rules->step_number;
    ASSERT_GT(movesLeft, 0);
    ReachGoals(*rules);
    LevelTargetScene* banner = nullptr;
    // Looks after every step, as the banner is on top for a limited time and a single long run
    // could miss it. The loop gives up after 120 steps.
    for (int i = 0; i < 60 * 2 && !banner; ++i) {
        world_.Step();
        banner = dynamic_cast<LevelTargetScene*>(MySceneManager::GetBack().GetTopScene());
    }
    EXPECT_TRUE(banner) << "the goals-reached banner opens over the won board";
    engine::Transform* catcher = screen->transform().Find("Canvas/Background/btn_background");
    ASSERT_TRUE(catcher);
    // The tap catcher becomes active only once the bonus is under way, so the test waits up to 600
    // steps before pressing it.
    for (int i = 0; i < 60 * 10 && !catcher->gameObject().activeSelf(); ++i) world_.Step();
    ASSERT_TRUE(catcher->gameObject().activeSelf()) << "the bonus offers a tap to continue";
    catcher->gameObject().GetComponent<engine::ui::Button>()->onClick().Invoke();
    LevelCompletedScene* completed = nullptr;
    for (int i = 0; i < 60 * 10 && !completed; ++i) {
        world_.Step();
        completed = dynamic_cast<LevelCompletedScene*>(MySceneManager::GetBack().GetTopScene());
    }
    ASSERT_TRUE(completed);
    completed->Collect();
    world_.RunSeconds(4);
    // The win itself pays 10. With 12 moves left, for example, the total must be at least 22; a
    // move may pay more, hence no exact number.
    EXPECT_GE(Count("booster_money"), 10 + movesLeft) << "each move left pays at least one";
}

TEST_F(RoadWiringTest, AMatchedBuildEventTokenIsGrantedOnTheCompletedScreen) {
    auto& hooks = LevelRoadHooks::Get();
    // Both hooks are replaced before the level opens, so that its board is set up with a token on
    // it; exactly one is expected below.
    hooks.buildActivityOdds = [](const std::string&) {
        return LevelRoadHooks::BuildTokenOdds{1, 1.0f, true};
    };
    hooks.buildActivityShowing = [] { return true; };
    const int64_t tokens = Count("booster_build_activity");
    PlayScene* screen = PlayLevelTwo();
    ASSERT_TRUE(screen);
    const std::vector<BuildActivity*> onBoard = world_.world().FindAll<BuildActivity>(false);
    ASSERT_EQ(onBoard.size(), 1u);
    // The match first raises only the count on the level screen. The inventory gets the token
    // later, when the completed screen is collected.
    onBoard[0]->Matched();
    EXPECT_EQ(screen->booster_build_activity, 1);
    ASSERT_TRUE(WinAndCollect(*screen));
    EXPECT_EQ(Count("booster_build_activity"), tokens + 1);
}

// The start popup's toggle of a booster unlocking on this level is lifted; a tap on the lifted copy
// chooses the booster as a tap on the toggle would.
TEST_F(RoadWiringTest, TheToggleOfABoosterUnlockingHereIsLiftedAndItsCopyChoosesIt) {
    // The economy's own code is needed here besides the level's, and it goes in before the start
    // popup opens.
    InstallEconomy();
    data().SetGroupValue("player", "lastPlayLevel", Json(1.0));
    // Only the colour bomb is new: the others were seen.
    data().SetGroupValue("Tutorial", "booster_bomb_fly", Json(true));
    data().SetGroupValue("Tutorial", "booster_line_fly", Json(true));
    KestovaHelper2::JoinPlayLevel();
    world_.RunSeconds(1.5);
    auto* start = dynamic_cast<LevelStartScene*>(MySceneManager::GetDefault().GetTopScene());
    ASSERT_TRUE(start);
    // The booster is marked as seen as soon as its toggle is lifted, before the player has tapped
    // anything.
    EXPECT_EQ(data().GetGroupValue("Tutorial", "booster_color", Json()), Json(true));
    engine::Transform* lifted = start->transform().Find("ui_canvas(Clone)");
    ASSERT_TRUE(lifted) << "the toggle is lifted over a grey layer";
    // Input through the escape helper is held back for as long as the grey layer is up, and must
    // be released after the tap.
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying());
    auto* toggle = lifted->gameObject().GetComponentInChildren<InnerBoosterUI>();
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->booster, "booster_color");
    auto* copy = toggle->gameObject().GetComponent<engine::ui::Button>();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(start->boosters().empty());
    // The tap lands on the copy, yet the choice has to arrive in the popup's own list, and the
    // layer has to be gone afterwards.
    copy->onClick().Invoke();
    world_.RunSeconds(1);
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());
    EXPECT_FALSE(start->transform().Find("ui_canvas(Clone)"));
    EXPECT_EQ(start->boosters(), (std::vector<std::string>{"booster_color"}));
}

TEST_F(RoadWiringTest, ALossOnTheLastLifeOpensTheLivesPopupInTheRoom) {
    data().SetGroupValue("player", "lastPlayLevel", Json(2.0));
    // Entering the level takes the only life, so the count is already 0 before the loss. The loss
    // then finds none left and opens the lives popup instead of the replay.
    inventory()->SetBooser("booster_life", 1);
    KestovaHelper2::JoinPlayLevel();
    PlayScene* screen = PressPlay();
    ASSERT_TRUE(screen);
    EXPECT_EQ(Count("booster_life"), 0);
    screen->Board()->StartPlay();
    screen->GameFaild(0, 7, 1, {{"Apple", 3}});
    world_.RunSeconds(1);
    EXPECT_TRUE(dynamic_cast<HeartTipScene*>(MySceneManager::GetDefault().GetTopScene()));
    // A loss does not advance the level.
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 2);
}

TEST_F(RoadWiringTest, ALossWithLivesLeftOpensTheReplayPopup) {
    PlayScene* screen = PlayLevelTwo();
    ASSERT_TRUE(screen);
    screen->GameFaild(0, 7, 1, {{"Apple", 3}});
    world_.RunSeconds(1);
    auto* replay = dynamic_cast<LevelStartScene*>(MySceneManager::GetDefault().GetTopScene());
    ASSERT_TRUE(replay);
    // One life of five went on entering, and the loss takes no second one.
    EXPECT_EQ(Count("booster_life"), 4);
}

// The road puts a win's money into the bank itself; the purchases code only plays the fill, so the
// money goes in once and never past the tier's capacity.
TEST_F(RoadWiringTest, AWonLevelFillsThePiggyBankOnceUpToItsCapacity) {
    // The bank holds at most 300, which sets the limit for the second case below.
    engine::AssetBundles::Instance().LoadFromMemory(
        testing::BundleBytes("bank.assetbundle", {{"safeconfig.asset", R"({"Configs": [{"MiddleCoins": 100, "FullCoins": 300, "id": "bank_1"}]})"}}),
        "bank.assetbundle");
    struct Case {
        int64_t before, after;
    };
    // The win brings 10 money: 100 + 10 = 110 fits, while 295 + 10 = 305 is cut to 300.
    for (const Case c : {Case{100, 110}, Case{295, 300}}) {
        SCOPED_TRACE(c.before);
        // Set again for each case, because the win of the case before moved the level on to 3.
        data().SetGroupValue("player", "lastPlayLevel", Json(2.0));
        data().SetGroupValue("Safe", "Enable", Json(true));
        data().SetGroupValue("Safe", "Number", Json(double(c.before)));
        KestovaHelper2::JoinPlayLevel();
        PlayScene* screen = PressPlay();
        ASSERT_TRUE(screen);
        screen->Board()->StartPlay();
        screen->GameCompleted(0, 3, 4, 0);
        world_.RunSeconds(1);
        // The fill animation comes between the level and the completed screen, so the bank is on
        // top after one second and the completed screen only later.
        EXPECT_TRUE(dynamic_cast<SafeAnimationScene*>(MySceneManager::GetBack().GetTopScene()));
        world_.RunSeconds(3);
        EXPECT_EQ(data().GetGroupValue("Safe", "Number", Json()).get<double>(), double(c.after));
        auto* completed = dynamic_cast<LevelCompletedScene*>(MySceneManager::GetBack().GetTopScene());
        ASSERT_TRUE(completed) << "the completed screen follows the fill";
        completed->Collect();
        world_.RunSeconds(4);
        // Both managers are emptied, as either may still hold a scene that the next case would
        // find on top.
        MySceneManager::GetBack().Clear();
        MySceneManager::GetDefault().Clear();
        world_.RunFrames(2);
    }
}

// The adverts code picks the form; the level's own offer screen answers, once.
TEST_F(RoadWiringTest, OutOfMovesOpensTheOfferScreenWhoseGiveUpEndsTheLevel) {
    // The second value tells whether an offer came with the answer; giving up must bring none.
    std::vector<std::pair<bool, bool>> answers;
    OutOfMovesScene::Offer(
        "ui_out_of_moves_message", {{"Apple", 3}}, 0, 1,
        [&](bool success, const RevivalConfig* offer) { answers.emplace_back(success, offer != nullptr); });
    world_.RunSeconds(0.5);
    auto* offer = dynamic_cast<OutOfMovesScene*>(MySceneManager::GetDefault().GetTopScene());
    ASSERT_TRUE(offer);
    // The second call must go unanswered, since the level may be ended only once.
    offer->GiveUp();
    offer->GiveUp();
    world_.RunSeconds(0.5);
    EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{false, false}}));
}

// Cleared pieces of the collect event's kind count on the level screen and reach disk with the won
// level that earned them.
TEST_F(RoadWiringTest, AWonLevelsCollectedPiecesAreSavedWithItsAdvance) {
    // The event collects the piece named by ActivityCollectPrefabName, here the apple, and is
    // enabled from level 2, the level played below.
    behaveAsset = R"({"IsActivityCollectEnable": true, "ActivityCollectLevel": 2, "ActivityCollectDuration": 7,
        "ActivityCollectInterval": 7, "ActivityCollectStartTime": "2019-10-30", "ActivityCollectNumber": 50,
        "ActivityCollectPrefabName": "Elements/Apple.prefab", "ActivityCollectScene": "Scenes/ActivityCollectScene.prefab"})";
    ReopenScreens();
    // Reopening sets the screens up anew, so the wiring from SetUp is repeated here.
    InstallLevel(world_.world(), templates_->assets());
    LevelRoadHooks::Get().joinToPlay = &OpenPlayScreen;
    // The clock is moved to a day on which the event runs; the IsRunning check below confirms it
    // before anything is played.
    world_.clock().SetUtcNow(engine::DateTime::FromParts(2019, 11, 14, 12, 0, 0, 0, engine::DateTimeKind::Utc));
    data().SetGroupValue("player", "lastPlayLevel", Json(2.0));
    ActivityCollectHelper::Open();
    MySceneManager::GetDefault().Clear();
    ASSERT_TRUE(ActivityCollectHelper::IsRunning());
    KestovaHelper2::JoinPlayLevel();
    PlayScene* screen = PressPlay();
    ASSERT_TRUE(screen);
    screen->Board()->StartPlay();
    screen->Host()->CollectNumber("Apple(Clone)", 3, {});
    // Cherries are not the event's piece, so the count must end at 3 and not at 5.
    screen->Host()->CollectNumber("Cherry(Clone)", 2, {});
    screen->GameCompleted(0, 3, 4, 0);
    world_.RunSeconds(2);

    // Reopening makes the values below come from disk and not from memory. The completed screen
    // was not collected, so the pieces and the new level must have been saved with the win itself.
    ReopenScreens();
    world_.clock().SetUtcNow(engine::DateTime::FromParts(2019, 11, 14, 12, 0, 0, 0, engine::DateTimeKind::Utc));
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 3);
    EXPECT_EQ(ActivityCollectHelper::GetCollectNumber(), 3);
}

}  // namespace
}  // namespace kestova
