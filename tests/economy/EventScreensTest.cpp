/*
 * Opens the screens of three events, the collect event, the win streak and the pass-level reward,
 * and checks what they show and pay. The event settings come from one config bundle loaded in
 * SetUp; each test then writes the progress into the saved game and opens the screen after that.
 * Two of the screens pay through a button. There the tests tap twice and compare the save count,
 * the coins and the saved text, to show that the reward and the event's end are written together
 * and once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ActivityCollectHelper.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/EconomyHooks.h"
#include "economy/EventScenes.h"
#include "economy/PassLevelRewardLevelHelper.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "framework/SaleConfigs.h"
#include "tests/economy/EconomyFixture.h"
#include "ui/BoosterNumberUI.h"
#include "ui/UIRemainLabel.h"

namespace kestova {
namespace {

// Ends with a slash, so the part names are appended as they are.
const std::string kBg = "Canvas/CommonPopup/bg/";

class EventScreensTest : public testing::EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        // The tests count on these numbers: three streak rungs, 20 collected items for 500 coins,
        // and 5 passed levels for 40 coins and a shovel.
        LoadBundle("events.assetbundle", {{"behaveconfig.asset", R"({
          "IsContinueWinEnable": true, "ContinueWinDuration": 3, "ContinueWinInterval": 4,
          "ContinueWinStartTime": "2024-02-26",
          "ContinueWinBoosters": [{"icon": "a.png", "boosters": []}, {"icon": "", "boosters": []},
                                  {"icon": "c.png", "boosters": []}],
          "PassLevelRewardLevel": 5,
          "PassLevelRewardBooster": [{"booster": "booster_coins", "number": 40, "minute": 0},
                                     {"booster": "booster_shovel", "number": 1, "minute": 0}],
          "IsActivityCollectEnable": true, "ActivityCollectDuration": 7, "ActivityCollectInterval": 7,
          "ActivityCollectStartTime": "2024-02-25", "ActivityCollectNumber": 20,
          "ActivityCollectPrefabName": "Cherry.prefab", "ActivityCollectScene": "Scenes/ActivityCollectScene.prefab",
          "ActivityCollectPackage": {"icon": "chest.png", "boosters": [{"booster": "booster_coins", "number": 500}]}})"}});
        // Only counts the boxes. The callback is dropped, so nothing that waits for a box to close
        // runs here.
        EconomyHooks::Get().showReceivedBox = [this](const BoosterPackageConfig&, float,
                                                     std::function<void()>) { ++boxes; };
        builders["Scenes/ActivityCollectScene.prefab"] = [this](engine::GameObject& go) {
            Child(go, kBg + "buy_btn").AddComponent<engine::ui::Button>();
            Child(go, kBg + "buy_btn/Text").AddComponent<engine::ui::Text>();
            Child(go, kBg + "fillAmount").AddComponent<engine::ui::Image>();
            Child(go, kBg + "fillAmount/label").AddComponent<engine::ui::Text>();
            // Four pictures make 3 the last index, which the expected stages in the collect test
            // depend on.
            for (int i = 0; i < 4; ++i) Child(go, kBg + "icons/stage" + std::to_string(i));
            Child(go, kBg + "bg_time/time").AddComponent<UIRemainLabel>();
        };
        builders[ContinueWinRunningHelper::kScene] = [this](engine::GameObject& go) {
            Child(go, kBg + "win_count").AddComponent<engine::ui::Text>();
            Child(go, kBg + "bg3/Viewport/rewards");
        };
        // Both rung templates are built alike, so the test tells them apart by the names recorded
        // in made.
        for (const char* item : {"ui_continueWin_item_special.prefab", "ui_continueWin_item_normal.prefab"})
            builders[item] = [this](engine::GameObject& go) { Child(go, "icon").AddComponent<engine::ui::Image>(); };
        builders[PassLevelRewardLevelHelper::kScene] = [this](engine::GameObject& go) {
            Child(go, kBg + "buy_btn").AddComponent<engine::ui::Button>();
            Child(go, kBg + "buy_btn/Text").AddComponent<engine::ui::Text>();
            Child(go, kBg + "tips").AddComponent<engine::ui::Text>();
            // Three slots for a reward of two boosters, so the screen also has a slot with nothing
            // to fill it.
            for (int i = 0; i < 3; ++i) Child(go, kBg + "items/item" + std::to_string(i)).AddComponent<BoosterNumberUI>();
        };
        SetLevel(30);
    }
    void SetLevel(int level) { data().SetGroupValue("player", "lastPlayLevel", level); }
    // The part of the top screen; null (a failure) without one.
    engine::GameObject* PartOfTop(const std::string& path) {
        BaseScene* top = MySceneManager::GetDefault().GetTopScene();
        engine::Transform* at = top ? top->transform().Find(kBg + path) : nullptr;
        // A fatal assertion can only be used in a function that returns void. This one records the
        // failure and returns null, so that Tap and DoubleTap can simply do nothing.
        if (!at) ADD_FAILURE() << "no " << path << " on a screen";
        return at ? &at->gameObject() : nullptr;
    }
    std::string TextAt(const std::string& path) {
        engine::GameObject* at = PartOfTop(path);
        return at ? at->GetComponent<engine::ui::Text>()->displayedText() : std::string();
    }
    void Tap(const std::string& path) {
        if (engine::GameObject* at = PartOfTop(path)) at->GetComponent<engine::ui::Button>()->Click();
    }
    // Two taps in one frame, as a quick finger gives them.
    void DoubleTap(const std::string& path) {
        engine::GameObject* at = PartOfTop(path);
        if (!at) return;
        // The first click may bring down the screen and the button with it. The handle is then
        // empty and the second click is skipped, where a plain pointer would be left dangling.
        engine::Handle<engine::ui::Button> button(at->GetComponent<engine::ui::Button>());
        button->Click();
        if (button) button->Click();
    }
    int boxes = 0;
};

TEST_F(EventScreensTest, CollectScreenShowsTheStageOfTheFillAndCollectsOnce) {
    ASSERT_TRUE(ActivityCollectHelper::Open());
    // Clears whatever opening the event put on the screens, so that ShowScene starts from an empty
    // stack.
    MySceneManager::GetDefault().Clear();
    Run(0.5);
    struct Stage {
        int count;
        int shown;
    };
    // With 4 pictures: fill 0 shows the first, 0.35 the second, 1.2 the last.
    for (Stage s : {Stage{0, 0}, Stage{7, 1}, Stage{19, 3}, Stage{24, 3}}) {
        // Progress is written straight into the event's group, whose name is the event's id. The
        // count of 19 already shows the last picture though the goal is not reached, and 24 lies
        // past the goal and stays on that picture.
        data().SetGroupValue(ActivityCollectHelper::GetId(), "_Number", s.count);
        ASSERT_NE(ActivityCollectHelper::ShowScene(), nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(PartOfTop("icons/stage" + std::to_string(i))->activeSelf(), i == s.shown)
                << s.count << " stage " << i;
        EXPECT_EQ(TextAt("buy_btn/Text"), s.count >= 20 ? "btn_collect" : "btn_continue");
        // The fill stops at 1: 7 of 20 gives 0.35, while 24 of 20 would give 1.2.
        EXPECT_NEAR(PartOfTop("fillAmount")->GetComponent<engine::ui::Image>()->fillAmount(),
                    std::min(1.0f, s.count / 20.0f), 1e-5);
        // The last screen, with 24 collected, stays open because the taps below go to its collect
        // button.
        if (s.count >= 20) continue;
        MySceneManager::GetDefault().Clear();
        Run(0.5);
    }
    const int64_t coins = inventory()->GetBoosterNumber("booster_coins");
    const int saves = store_->saves();
    // Two taps must give one save, 500 coins and one box, so a second tap that gets through shows
    // in each of these counts.
    DoubleTap("buy_btn");
    EXPECT_EQ(store_->saves(), saves + 1) << "the event's end and the reward in one save";
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), coins + 500);
    EXPECT_EQ(boxes, 1);
    const auto disk = OnDisk();
    EXPECT_FALSE(disk[ActivityCollectHelper::GetId()]["_Enable"].get<bool>()) << "closed in the grant's save";
    EXPECT_EQ(disk["pack"]["booster_coins"]["index"], double(coins + 500));
    // The event is closed by now, so asking for the reward directly, without the screen, pays
    // nothing either.
    EXPECT_FALSE(ActivityCollectHelper::Reward());
}

TEST_F(EventScreensTest, WinStreakScreenMarksTheNextLevelsRung) {
    for (int streak : {0, 2}) {
        data().SetGroupValue(ContinueWinRunningHelper::GetId(), "_Number", streak);
        // Emptied before the popup, so that its first entry is the screen's own template.
        made.clear();
        ASSERT_NE(MySceneManager::GetDefault().Popup<ContinueWinScene>(ContinueWinRunningHelper::kScene), nullptr);
        Run(0.1);
        EXPECT_EQ(TextAt("win_count"), "ContinueWin_Number_Label");
        // Skips that first entry; what remains are the rungs in the order they were made.
        std::vector<std::string> items(made.begin() + 1, made.end());
        const std::string n = "ui_continueWin_item_normal.prefab", sp = "ui_continueWin_item_special.prefab";
        // Without a streak all three rungs use the normal template. With a streak of 2 the middle
        // one, at index 1, is the special one.
        const std::vector<std::string> expected =
            streak == 0 ? std::vector<std::string>{n, n, n} : std::vector<std::string>{n, sp, n};
        EXPECT_EQ(items, expected) << streak;
        // Closes the screen and gives it time to go, so that the second streak is read by a newly
        // built one.
        MySceneManager::GetDefault().Clear();
        Run(0.5);
    }
}

TEST_F(EventScreensTest, PassLevelScreenOffersTheRewardFromTheGoalOnAndEndsTheEventWithTheGrant) {
    // The event is set up by hand: running, ending two days from now, and begun at level 10. With
    // 5 levels to pass, the goal is level 15.
    data().SetGroupValue("_PassLevelRewardLevel", "_Enable", true);
    data().SetGroupValue("_PassLevelRewardLevel", "_EndTicks",
                         SavedValue::Date(world_->world().clock().Now().AddDays(2), world_->world().clock()));
    data().SetGroupValue("_PassLevelRewardLevel", "_Level", 10);
    // Two levels past the start, three short of the goal.
    SetLevel(12);
    ASSERT_NE(MySceneManager::GetDefault().Popup<PassLevelRewardScene>(PassLevelRewardLevelHelper::kScene), nullptr);
    EXPECT_EQ(TextAt("buy_btn/Text"), "btn_continue");
    EXPECT_EQ(TextAt("tips"), "message_pass_level_reward_message");
    const int64_t coins = inventory()->GetBoosterNumber("booster_coins");
    // Below the goal the same button only continues, so a tap must leave the coins alone.
    Tap("buy_btn");
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), coins);
    MySceneManager::GetDefault().Clear();
    Run(0.5);

    SetLevel(15);  // passed 5 of 5: the screen pays, though the room entry would wait for a sixth
    // The refusal must also leave the event running, since the screen opened next still has to
    // offer the reward.
    EXPECT_FALSE(PassLevelRewardLevelHelper::Reward());
    ASSERT_NE(MySceneManager::GetDefault().Popup<PassLevelRewardScene>(PassLevelRewardLevelHelper::kScene), nullptr);
    EXPECT_EQ(TextAt("buy_btn/Text"), "btn_collect");
    const int saves = store_->saves();
    // The second tap must neither pay another 40 coins nor cause a save or a box of its own.
    DoubleTap("buy_btn");
    EXPECT_EQ(store_->saves(), saves + 1) << "the event's end and the reward in one save";
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), coins + 40);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(OnDisk()["_PassLevelRewardLevel"]["_Enable"].get<bool>()) << "ended in the grant's save";
    // The check above reads the saved text and this one asks the live event, so memory and disk
    // have to agree that it is over.
    EXPECT_FALSE(PassLevelRewardLevelHelper::IsRunning());
}

}  // namespace
}  // namespace kestova
