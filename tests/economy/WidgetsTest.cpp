/*
 * Builds small widget trees in code and checks what the inventory, lives and mission widgets show
 * as the data behind them changes. The usual path is to set up data, build a widget with its named
 * children, change the inventory, raise onChanged, and then read the text or active state of a
 * child. Requested sounds are noted in sounds and created prefabs in made, so the tests can count
 * effects. Where a test sets a widget's booster field, it does so before OnStart or the first
 * message, and a roll needs frames to run before its end value shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/EconomyWiring.h"
#include "economy/EconomyHooks.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "tests/economy/EconomyFixture.h"
#include "ui/BoosterCounters.h"
#include "ui/BoosterNumberUI.h"
#include "ui/InventoryHooks.h"
#include "ui/NumberUI.h"
#include "ui/UIRemainLabel.h"

namespace kestova {
namespace {

using testing::EconomyScreensTest;

class WidgetsTest : public EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        audio_ = std::make_unique<engine::AudioSystem>(world_->world(), std::make_unique<engine::NullAudioBackend>());
        // Tests count sounds through this loader, so they rely on it being asked for a clip at
        // each play; the 0.1 s clip it returns needs no file.
        AudioHelper::SetClipLoader([this](const std::string& name) {
            sounds.push_back(name);
            return std::make_shared<engine::AudioClip>(name, 0.1);
        });
        LocalizationCache::Get()._instances["NormalRegions"] = std::make_shared<LocalizationHelper>(
            R"({"ui_full": "FULL", "numbers_minute": "{0} min", "numbers_hours": "{0} h",
                "booster_shovel_free_title": "Unlimited shovel", "booster_shovel_title": "Shovel"})");
        builders["number_particle.prefab"] = {};
        InstallEconomy();
    }
    void TearDown() override {
        // The audio system was built on the world, so it goes before the base class tears its part
        // down.
        audio_.reset();
        EconomyScreensTest::TearDown();
    }
    // A counter of `booster`: "bg_number/count" and "icon".
    DynamicBoosterUI& Counter(const std::string& booster, bool active = true) {
        engine::GameObject& go = world_->world().CreateObject("counter_" + booster);
        engine::GameObject& count = Child(go, "bg_number/count");
        count.AddComponent<engine::ui::Text>();
        count.AddComponent<UIRemainLabel>();
        Child(go, "icon").AddComponent<engine::ui::Image>();
        auto& ui = go.AddComponent<DynamicBoosterUI>();
        // Templates set the field before creation; in code it is set, then the creation step is redone.
        ui.booster = booster;
        ui.UpdateUI(false);
        go.SetActive(active);  // hidden after creation, as a closed panel is
        return ui;
    }
    static std::string Shown(engine::Component& ui, const std::string& path) {
        return ui.transform().Find(path)->gameObject().GetComponent<engine::ui::Text>()->text();
    }
    int Count(const std::vector<std::string>& list, const std::string& v) {
        return int(std::count(list.begin(), list.end(), v));
    }

    std::vector<std::string> sounds;
    std::unique_ptr<engine::AudioSystem> audio_;
};

// Raising onChanged takes the first step at once, so the list of seen values opens with 1 before a
// frame has run. The other four values follow about 0.15 s apart, and each of the five steps has
// its own sound and particle.
TEST_F(WidgetsTest, BoostersRollUpStepByStepWithSoundAndCurrenciesRollSilently) {
    inventory()->SetBooser("booster_shovel", 0);
    auto& shovel = Counter("booster_shovel");
    EXPECT_EQ(Shown(shovel, "bg_number/count"), "0");
    inventory()->AppendBooser("booster_shovel", 5);
    BoosterHelper::onChanged.Invoke("booster_shovel", true);
    std::vector<std::string> seen{Shown(shovel, "bg_number/count")};
    std::vector<double> at{world_->time().time};
    for (int frame = 0; frame < 60; ++frame) {
        world_->Step(kDt);
        if (Shown(shovel, "bg_number/count") != seen.back()) {
            seen.push_back(Shown(shovel, "bg_number/count"));
            at.push_back(world_->time().time);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.15, kDt + 1e-6);
    EXPECT_EQ(Count(sounds, "buy_steps.wav"), 5);
    EXPECT_EQ(Count(made, "number_particle.prefab"), 5);

    sounds.clear();
    made.clear();
    auto& coins = Counter("booster_coins");
    inventory()->AppendBooser("booster_coins", 250);  // 100 -> 350
    BoosterHelper::onChanged.Invoke("booster_coins", true);
    // Integer division gives 250 / 100 + 1 = 3 a step, hence 100 to 103. At 3 a step the 250 coins
    // take 84 steps, and the last one must stop at 350, not 352. They finish within the 2 s below,
    // so coins cannot use the 0.15 s spacing of the boosters, which would take over 12 s.
    EXPECT_EQ(Shown(coins, "bg_number/count"), "103") << "steps of 250 / 100 + 1";
    Run(2);
    EXPECT_EQ(Shown(coins, "bg_number/count"), "350");
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(made.empty());

    // A spend shows at once.
    ASSERT_TRUE(inventory()->UseBooser("booster_coins", 300));
    EXPECT_EQ(Shown(coins, "bg_number/count"), "50");
    EXPECT_EQ(coins._lastNumber, 50);
}

TEST_F(WidgetsTest, ACutRollRestartsFromWhatIsShownAndAnInactiveCounterJumps) {
    inventory()->SetBooser("booster_gloves", 0);
    auto& gloves = Counter("booster_gloves");
    inventory()->AppendBooser("booster_gloves", 10);
    BoosterHelper::onChanged.Invoke("booster_gloves", true);
    Run(0.2);
    // After 0.2 s the roll has taken its first step at once and a second at about 0.15 s, so it
    // stands at 2, well short of 10.
    const int64_t cut = gloves._lastNumber;
    EXPECT_GT(cut, 1);
    EXPECT_LT(cut, 10);
    inventory()->AppendBooser("booster_gloves", 2);
    BoosterHelper::onChanged.Invoke("booster_gloves", true);
    // The target is now 12, and the new roll goes on from the value shown: one step at once gives
    // cut + 1. Restarting from the old target would jump to 11.
    EXPECT_EQ(gloves._lastNumber, cut + 1);
    Run(2);
    EXPECT_EQ(Shown(gloves, "bg_number/count"), "12");

    auto& hidden = Counter("booster_shovel", false);
    inventory()->AppendBooser("booster_shovel", 7);
    BoosterHelper::onChanged.Invoke("booster_shovel", true);
    // The fixture owns 2 shovels, so 2 + 7 = 9 shows with no frame run. The sound count stays at
    // 12, one for each glove value from 1 to 12, which also shows that the cut roll neither
    // skipped nor repeated a value.
    EXPECT_EQ(Shown(hidden, "bg_number/count"), "9");
    EXPECT_EQ(Count(sounds, "buy_steps.wav"), 12) << "the hidden one was silent";
}

TEST_F(WidgetsTest, FreeUseShowsItsCountdownUntilItEnds) {
    ASSERT_TRUE(inventory()->AppendFreeBooser("booster_shovel", 1));
    auto& shovel = Counter("booster_shovel");
    EXPECT_EQ(Shown(shovel, "bg_number/count"), "01:00");
    // The label counts on the device clock, the free period on game time: both move together here.
    auto run = [&](double seconds) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient just below a whole number
        // does not lose a frame.
        for (int frame = 0; frame < int(seconds / kDt + 0.5); ++frame) {
            world_->clock().Advance(engine::TimeSpan::FromSeconds(kDt));
            world_->Step(kDt);
        }
    };
    run(30);
    EXPECT_EQ(Shown(shovel, "bg_number/count"), "00:30");
    run(31);
    EXPECT_EQ(Shown(shovel, "bg_number/count"), "2") << "the count again";
}

TEST_F(WidgetsTest, LivesCounterHidesItsCountWhileUnlimitedAndReadsFullWhenFull) {
    engine::GameObject& go = world_->world().CreateObject("Life");
    Child(go, "remianLabel").AddComponent<engine::ui::Text>();
    Child(go, "remianLabel").AddComponent<UIRemainLabel>();
    Child(go, "bg_number/count").AddComponent<engine::ui::Text>();
    Child(go, "icon").AddComponent<engine::ui::Image>();
    auto& life = go.AddComponent<DynamicLifeUI>();
    EXPECT_EQ(Shown(life, "remianLabel"), "FULL");
    EXPECT_EQ(Shown(life, "bg_number/count"), "5");

    ASSERT_TRUE(ServerHeartHelper::Get().Use());
    BoosterHelper::onChanged.Invoke("booster_life", false);
    EXPECT_EQ(Shown(life, "remianLabel"), "30:00");
    EXPECT_EQ(Shown(life, "bg_number/count"), "4");

    // 90 free minutes read with an hour part. The free time takes over the label although a refill
    // is still due, and the count text is switched off, not emptied.
    ASSERT_TRUE(ServerHeartHelper::Get().AppendFree(90));
    BoosterHelper::onChanged.Invoke("booster_life", true);
    EXPECT_EQ(Shown(life, "remianLabel"), "01:30:00");
    EXPECT_FALSE(go.transform().Find("bg_number/count")->gameObject().activeSelf());
}

TEST_F(WidgetsTest, RewardItemsAndBoundSlots) {
    // The number starts as "template", so a message that changes nothing can be told from one that
    // writes a text.
    auto item = [&] {
        engine::GameObject& go = world_->world().CreateObject("receive_booster_ui");
        Child(go, "number").AddComponent<XLongNumberUI>().UpdateLabel("template");
        Child(go, "icon").AddComponent<engine::ui::Image>();
        Child(go, "title").AddComponent<engine::ui::Text>();
        return &go.AddComponent<BoosterNumberUI>();
    };
    auto* timed = item();
    // The fields are booster, count and free minutes: 0 and 30 choose the unlimited title and a
    // time, while 1500 and 0 below choose the plain title and a grouped count.
    timed->ReceiveMessage(std::any(BoosterConfig{"booster_shovel", 0, 30}));
    EXPECT_EQ(Shown(*timed, "number"), "30 min");
    EXPECT_EQ(Shown(*timed, "title"), "Unlimited shovel");
    auto* counted = item();
    counted->ReceiveMessage(BoosterConfig{"booster_shovel", 1500, 0});
    EXPECT_EQ(Shown(*counted, "number"), "x1,500");
    EXPECT_EQ(Shown(*counted, "title"), "Shovel");
    auto* empty = item();
    // With neither count nor minutes there is nothing to show, and a message of another type must
    // be passed over without throwing; both leave the text as it was.
    empty->ReceiveMessage(BoosterConfig{"booster_shovel", 0, 0});
    empty->ReceiveMessage(std::any(std::string("not a grant")));
    EXPECT_EQ(Shown(*empty, "number"), "template");

    engine::GameObject& slot = world_->world().CreateObject("slot");
    Child(slot, "number").AddComponent<XLongNumberUI>().UpdateLabel("x1");
    auto& bound = slot.AddComponent<BangdingBoosterNumberUI>();
    bound.booster = "booster_gloves";
    // The bound slot ignores a grant of another booster. For its own, minutes win over the count
    // of 3, and 120 minutes turn into hours.
    bound.ReceiveMessage(BoosterConfig{"booster_shovel", 9, 0});
    EXPECT_EQ(Shown(bound, "number"), "x1");
    bound.ReceiveMessage(BoosterConfig{"booster_gloves", 3, 120});
    EXPECT_EQ(Shown(bound, "number"), "2 h");
}

TEST_F(WidgetsTest, PreLevelTogglesChooseOwnedBoostersAndBuyMissingOnes) {
    LoadBundle("shop.assetbundle", {{"exchangeboosterconfig.asset",
                                     R"({"Exchanges": [{"booster": "booster_gloves", "number": 3, "moneys": 50}]})"}});
    builders["Scenes/ExchangeBoosterScene.prefab"] = {};
    // Level 9 is past the unlock levels of both boosters, 8 for the shovel and 3 for the gloves,
    // so neither toggle is locked.
    GameDataHelper::Get().SetGroupValue("player", "lastPlayLevel", 9);
    // One list shared by the toggles: OnStart takes the pointer, and a click adds or removes the
    // toggle's booster in it.
    auto chosen = std::make_shared<std::vector<std::string>>();
    auto toggle = [&](const std::string& booster) {
        engine::GameObject& go = world_->world().CreateObject(booster);
        go.AddComponent<engine::ui::Image>();
        auto& button = go.AddComponent<engine::ui::Button>();
        for (const char* c : {"bg_number", "choose", "add"}) Child(go, c);
        auto& ui = go.AddComponent<InnerBoosterUI>();
        ui.booster = booster;
        ui.OnStart(chosen);
        return &button;
    };
    auto active = [](engine::ui::Button* b, const char* c) { return b->transform().Find(c)->gameObject().activeSelf(); };
    auto* shovel = toggle("booster_shovel");  // 2 owned
    auto* gloves = toggle("booster_gloves");  // none
    EXPECT_TRUE(active(shovel, "bg_number"));
    EXPECT_FALSE(active(shovel, "add"));
    EXPECT_TRUE(active(gloves, "add"));

    shovel->onClick().Invoke();
    EXPECT_EQ(*chosen, std::vector<std::string>{"booster_shovel"});
    EXPECT_TRUE(active(shovel, "choose"));
    EXPECT_FALSE(active(shovel, "bg_number"));
    shovel->onClick().Invoke();
    EXPECT_TRUE(chosen->empty()) << "unchosen without any purchase";
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_shovel"), 2);

    // With none owned, a click does not choose; it opens the exchange scene, which the empty
    // builder above makes available.
    gloves->onClick().Invoke();
    EXPECT_TRUE(chosen->empty());
    BaseScene* top = MySceneManager::GetDefault().GetTopScene();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->gameObject().name(), "Scenes/ExchangeBoosterScene.prefab");
    EXPECT_EQ(Count(sounds, "out_booster_select.wav"), 3);
}

TEST_F(WidgetsTest, ALockedToggleOutlivesItsFacesWhenItsCountChanges) {
    builders["booster_lock_ui.prefab"] = [this](engine::GameObject& go) {
        Child(go, "label").AddComponent<engine::ui::Text>();
    };
    GameDataHelper::Get().SetGroupValue("player", "lastPlayLevel", 5);  // the shovel unlocks at 8
    engine::GameObject& go = world_->world().CreateObject("booster_shovel");
    go.AddComponent<engine::ui::Image>();
    auto& button = go.AddComponent<engine::ui::Button>();
    for (const char* c : {"bg_number", "choose", "add"}) Child(go, c);
    auto& ui = go.AddComponent<InnerBoosterUI>();
    ui.booster = "booster_shovel";
    ui.OnStart(std::make_shared<std::vector<std::string>>());
    world_->Step();  // the lock's destroyed faces are freed
    ASSERT_FALSE(button.interactable());

    // Given on a level where it is locked: the toggle hears the change and keeps only its lock.
    inventory()->AppendBooser("booster_shovel", 1);
    inventory()->onChanged.Invoke("booster_shovel", true);
    ui.Refresh();
    // A refresh that still used bg_number, choose or add would touch freed objects here. The one
    // child left is the lock, known by the label its builder adds; checking the size first keeps
    // children()[0] valid.
    ASSERT_EQ(go.transform().children().size(), 1u);
    EXPECT_NE(go.transform().children()[0]->Find("label"), nullptr);
    EXPECT_FALSE(button.interactable());
}

TEST_F(WidgetsTest, FirstUnlockGrantsOneBoosterOnceOnItsLevel) {
    std::vector<std::string> guided;
    InventoryHooks::Get().guidedTap = [&](engine::ui::Button&, const std::string& text) {
        guided.push_back(text);
    };
    inventory()->SetBooser("booster_gloves", 0);
    GameDataHelper::Get().SetGroupValue("player", "lastPlayLevel", 3);  // gloves unlock at 3
    auto open = [&] {
        auto& screen = BareScreen("LevelStart");
        engine::GameObject& go = world_->world().CreateObject("booster_gloves", &screen.transform());
        go.AddComponent<engine::ui::Image>();
        go.AddComponent<engine::ui::Button>();
        for (const char* c : {"bg_number", "choose", "add"}) Child(go, c);
        auto& ui = go.AddComponent<InnerBoosterUI>();
        ui.booster = "booster_gloves";
        ui.OnStart(std::make_shared<std::vector<std::string>>());
        screen.SetSceneState(BaseScene::_Opened);
    };
    open();
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_gloves"), 1);
    EXPECT_EQ(guided.size(), 1u);
    EXPECT_EQ(OnDisk()["Tutorial"]["booster_gloves"], true);
    // The level is unchanged, so nothing but what the first opening left behind can stop a second
    // grant.
    open();
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_gloves"), 1);
    EXPECT_EQ(guided.size(), 1u) << "once per booster";
}

TEST_F(WidgetsTest, GoalCounterHidesAtZeroAndPlaysItsTick) {
    engine::GameObject& go = world_->world().CreateObject("ui_mission_target");
    Child(go, "number").AddComponent<engine::ui::Text>();
    Child(go, "target").AddComponent<engine::ui::Image>();
    auto& tick = Child(go, "right_ok_ui").AddComponent<engine::SkeletonAnimation>();
    tick.clips.push_back({});
    tick.clips.back().name = "play";
    tick.clips.back().length = 1;
    tick.gameObject().SetActive(false);
    auto& goal = go.AddComponent<MissionTargetUI>();
    goal.OnStart(ElementConfig{"Apple", 12});
    EXPECT_EQ(Shown(goal, "number"), "12");
    // An overshoot below zero counts as done, just like 0: the number hides and the tick plays.
    // Going back to 3 shows the number again but leaves the tick active.
    for (int n : {0, -4}) {
        goal.UpdateNumberUI(n);
        EXPECT_FALSE(go.transform().Find("number")->gameObject().activeSelf());
        EXPECT_TRUE(tick.gameObject().activeSelf());
        EXPECT_EQ(tick.currentClip(), "play");
    }
    goal.UpdateNumberUI(3);
    EXPECT_EQ(Shown(goal, "number"), "3");
    EXPECT_TRUE(go.transform().Find("number")->gameObject().activeSelf());
    EXPECT_TRUE(tick.gameObject().activeSelf());
}

}  // namespace
}  // namespace kestova
