#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "economy/CurrentLevel.h"
#include "economy/EconomyHooks.h"
#include "economy/ExchangeBoosterScene.h"
#include "economy/SpendingFlows.h"
#include "economy/StoreScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "tests/economy/EconomyFixture.h"

namespace kestova {
namespace {

using Json = nlohmann::json;
using testing::EconomyScreensTest;

class SpendingFlowsTest : public EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        // Only booster_gloves has an exchange here, three for 50 money. Tests rely on the other
        // boosters having none.
        LoadBundle("shop.assetbundle",
                   {{"exchangeboosterconfig.asset",
                     R"({"Exchanges": [{"booster": "booster_gloves", "number": 3, "moneys": 50}]})"},
                    {"normalregions/english.json", R"({"ui_booster_lock": "Level {0}"})"}});
        AddStoreTemplate();
        // Tests recognise these two screens by name only, so they are registered without any
        // parts.
        for (const char* name : {"Scenes/PlayLevelTipsScene.prefab", "Scenes/HeartTipScene"}) builders[name] = {};
        // Building the popup sets buy, so the pointer is null until an exchange has opened and
        // then refers to the popup built last.
        builders["Scenes/ExchangeBoosterScene.prefab"] = [this](engine::GameObject& go) {
            go.AddComponent<SceneCanvas>();
            Child(go, "Root");
            for (const char* path : {"Canvas/CommonPopup/bg/number", "Canvas/CommonPopup/bg/exchange_btn/number",
                                     "Canvas/CommonPopup/bg/message"})
                Child(go, path).AddComponent<engine::ui::Text>();
            buy = &Child(go, "Canvas/CommonPopup/bg/exchange_btn").AddComponent<engine::ui::Button>();
        };
        // Each entry reads as booster, plus or minus, then the time in hundredths of a second.
        // Adding 0.5 before the cast rounds to the nearest one, so a loss of money at 0.6 s is
        // recorded as booster_money-@60.
        sub_ = BoosterHelper::onChanged.Subscribe([this](const std::string& b, bool add) {
            changes.push_back(b + (add ? "+" : "-") + "@" + std::to_string(int(world_->time().time * 100 + 0.5)));
            changeTimes.push_back(world_->time().time);
        });
        MySceneManager::GetDefault();
    }
    // Gives an empty string when no scene is open, so a comparison fails cleanly instead of
    // following a null pointer.
    std::string TopOfDefault() {
        BaseScene* top = MySceneManager::GetDefault().GetTopScene();
        return top ? top->gameObject().name() : "";
    }
    engine::ui::Button& CallerButton() { return world_->world().CreateObject("gloves").AddComponent<engine::ui::Button>(); }

    // Stores opened so far.
    long Stores() const { return std::count(made.begin(), made.end(), StoreScene::kPrefab); }
    engine::ui::Button* buy = nullptr;
    std::vector<std::string> changes;
    // Unrounded times with the same indexes as changes, for checks that need a tolerance.
    std::vector<double> changeTimes;
    engine::Subscription sub_;
};

TEST_F(SpendingFlowsTest, ShortagesOpenTheirOffersAndRunNoAction) {
    inventory()->SetBooser("booster_coins", 5);
    inventory()->SetBooser("booster_money", 0);
    int actions = 0;
    // Six are asked for with five in stock, so the call is refused and the tip for playing levels
    // opens.
    EXPECT_FALSE(KestovaHelper::UseBooster("booster_coins", [&] { ++actions; }, 6));
    EXPECT_EQ(TopOfDefault(), "Scenes/PlayLevelTipsScene.prefab");
    EXPECT_FALSE(KestovaHelper::UseBooster("booster_money", [&] { ++actions; }, 1));
    ASSERT_NE(TopStore(), nullptr);
    // The store's close button ignores clicks until it has popped in, so the test waits before
    // using it.
    Run(1.4);
    ASSERT_TRUE(TopStore() && TopStore()->closeReady());
    storeClose->Click();
    // A shortage of shovels, or merely trying to use too many coins, must not open another store,
    // so the count below stays at one.
    EXPECT_FALSE(KestovaHelper::UseBooster("booster_shovel", [&] { ++actions; }, 9));
    KestovaHelper::TryUseBooster("booster_coins", [&] { ++actions; }, 6);
    EXPECT_EQ(Stores(), 1);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 5);

    // Asking for exactly the stock is enough. The try runs the action and leaves all five coins,
    // so the real spend after it can still take them and bring the stock to zero.
    KestovaHelper::TryUseBooster("booster_coins", [&] { ++actions; }, 5);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 5) << "trying spends nothing";
    EXPECT_TRUE(KestovaHelper::UseBooster("booster_coins", [&] { ++actions; }, 5));
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 0);
}

TEST_F(SpendingFlowsTest, SpendingWithAPositionFliesTheIconUnderTheInputLock) {
    builders["booster_fly_mini_ui"] = {};
    int actions = 0;
    // The coins are taken at once, but the action waits for the icon to land, and input stays
    // locked until then.
    EXPECT_TRUE(KestovaHelper::UseBooster("booster_coins", engine::Vec3{1, 2, 0}, [&] { ++actions; }, 30));
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 70);
    EXPECT_EQ(InputLocks(), 1u);
    // The flight lasts one second. The first run stops two frames short of that and the next ends
    // one frame past it, which brackets the moment of landing.
    Run(1 - 2 * kDt);
    EXPECT_EQ(actions, 0);
    Run(3 * kDt);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(InputLocks(), 0u);

    // With the switch off the action runs inside the call itself, so no time needs to pass before
    // the check.
    KestovaHelper::flyBooster() = false;
    EXPECT_TRUE(KestovaHelper::UseBooster("booster_coins", engine::Vec3{}, [&] { ++actions; }, 30));
    EXPECT_EQ(actions, 2) << "no flight while the switch is off";
}

TEST_F(SpendingFlowsTest, AMissingBoosterOpensItsExchangeAndAnUnconfiguredOneOpensNothing) {
    int actions = 0;
    KestovaHelper::TryUseInnerBooster("booster_shovel", nullptr, [&] { ++actions; }, 1);
    EXPECT_EQ(actions, 1) << "in stock";
    // With no gloves in stock the action is held back until the exchange has been paid for.
    KestovaHelper::TryUseInnerBooster("booster_gloves", nullptr, [&] { ++actions; }, 1);
    EXPECT_EQ(TopOfDefault(), "Scenes/ExchangeBoosterScene.prefab");
    EXPECT_EQ(actions, 1);

    engine::ScopedLogCapture logs;
    // Paint rolls are out of stock and missing from the exchange config, so an error text is
    // logged and the gloves popup remains the only scene.
    inventory()->SetBooser("booster_paint_roll", 0);
    KestovaHelper::TryUseInnerBooster("booster_paint_roll", nullptr, [&] { ++actions; }, 1);
    EXPECT_TRUE(logs.Contains("No exchange is configured"));
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 1);
    EXPECT_EQ(actions, 1);
}

// Traces one purchase: 60 money less 50 leaves 10, and three gloves are added. Payment and stock
// change with the tap, the gain is announced 0.5 s later, and the action runs 0.65 s after that,
// 1.15 s from the tap.
TEST_F(SpendingFlowsTest, ExchangingThreeForFiftyWithSixtyMoney) {
    inventory()->SetBooser("booster_money", 60);
    auto& caller = CallerButton();
    int actions = 0;
    double actionAt = -1;
    KestovaHelper::TryUseInnerBooster("booster_gloves", &caller, [&] {
        ++actions;
        actionAt = world_->time().time;
    }, 1);
    ASSERT_NE(buy, nullptr);
    Run(0.6);  // the popup has opened
    // Drops whatever was recorded before the tap, so that entry 0 is the payment and entry 1 the
    // gloves.
    changes.clear();
    changeTimes.clear();
    const double paidAt = world_->time().time;
    buy->onClick().Invoke();
    buy->onClick().Invoke();  // a second tap in the same frame buys nothing more
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_money"), 10);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_gloves"), 3);
    // The gloves are already in the save file before their gain is announced, so the delay is for
    // show only.
    EXPECT_EQ(OnDisk()["pack"]["booster_gloves"]["index"], Json(3.0));
    // The calling button stays disabled until the action has run, which keeps it from being
    // pressed again during the wait.
    EXPECT_FALSE(caller.interactable());
    EXPECT_EQ(changes, std::vector<std::string>{"booster_money-@60"});
    Run(0.5 + kDt);
    ASSERT_EQ(changes.size(), 2u);
    // The first 15 characters are the booster name and the plus sign. The time is left out because
    // the next check compares it with a tolerance.
    EXPECT_EQ(changes[1].substr(0, 15), "booster_gloves+");
    EXPECT_NEAR(changeTimes[1] - paidAt, 0.5, 2 * kDt);
    EXPECT_EQ(actions, 0);
    Run(0.65 + kDt);
    EXPECT_EQ(actions, 1);
    EXPECT_NEAR(actionAt - paidAt, 1.15, 2 * kDt);
    EXPECT_TRUE(caller.interactable());
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 0) << "the popup closed at once";
}

TEST_F(SpendingFlowsTest, ExchangingShortOfMoneyOpensTheStoreAndKeepsThePopup) {
    // Ten short of the price of 50, so the tap must lead to the store without handing over any
    // gloves.
    inventory()->SetBooser("booster_money", 40);
    int actions = 0;
    KestovaHelper::TryUseInnerBooster("booster_gloves", nullptr, [&] { ++actions; }, 1);
    Run(0.6);
    buy->onClick().Invoke();
    EXPECT_NE(TopStore(), nullptr);
    EXPECT_EQ(Stores(), 1);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_gloves"), 0);
    const auto screens = MySceneManager::GetDefault().GetScenes();
    EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [](BaseScene* s) {
        return dynamic_cast<ExchangeBoosterScene*>(s) != nullptr;
    })) << "the exchange stays under the store";
    // Money bought in the store: the same popup now sells.
    inventory()->SetBooser("booster_money", 50);
    // The popup was never rebuilt, so buy still points at its button. The 1.3 s run below passes
    // the 1.15 s at which the action is due.
    buy->onClick().Invoke();
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_gloves"), 3);
    Run(1.3);
    EXPECT_EQ(actions, 1);
}

TEST_F(SpendingFlowsTest, ACallerButtonGoneBeforeTheTimedStepsTakesItsActionWithIt) {
    inventory()->SetBooser("booster_money", 60);
    auto& caller = CallerButton();
    int actions = 0;
    KestovaHelper::TryUseInnerBooster("booster_gloves", &caller, [&] { ++actions; }, 1);
    Run(0.6);
    buy->onClick().Invoke();
    // The caller goes after the payment but before the delayed steps. Running 1.5 s passes the
    // moment the action would have run, which shows it was dropped and not just late.
    world_->world().Destroy(caller.gameObject());
    Run(1.5);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_gloves"), 3) << "the purchase itself stands";
}

TEST_F(SpendingFlowsTest, UsingALifeOrBuyingOneInTheLivesPopup) {
    std::function<void()> bought;
    // Keeps the callback instead of filling the lives popup, so the test can decide when a life
    // counts as bought.
    EconomyHooks::Get().startHeartTip = [&](BaseScene&, std::function<void()> b) { bought = std::move(b); };
    int actions = 0;
    KestovaHelper::UseLife([&] { ++actions; }, 1);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_life"), 4);

    inventory()->SetBooser("booster_life", 0);
    KestovaHelper::UseLife([&] { ++actions; }, 1);
    EXPECT_EQ(TopOfDefault(), "Scenes/HeartTipScene");
    ASSERT_TRUE(bought);
    EXPECT_EQ(actions, 1);
    // Five lives bought with the anchor long stale: the spend brings the anchor up to date.
    Store("booster_life", "ticks", SavedValue::Date(Now().AddMinutes(-29), world_->clock()));
    inventory()->SetBooser("booster_life", 5);
    // The callback repeats the spend that failed, so the held action runs and one of the five
    // lives goes.
    bought();
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_life"), 4);
    // A life takes 30 minutes to return. Counted from the stale anchor 29 minutes back, only one
    // minute would be left.
    EXPECT_NEAR(ServerHeartHelper::Get().GetNextHeart().TotalMinutes(), 30, 1e-6)
        << "the next life is a full wait away, not one minute";
}

TEST_F(SpendingFlowsTest, BoosterButtonsLockBelowTheirLevel) {
    builders["booster_lock_ui.prefab"] = [this](engine::GameObject& go) {
        Child(go, "label").AddComponent<engine::ui::Text>();
    };
    // Level 5 is below the shovel's unlock level of 8. The second half uses exactly 8, which shows
    // that the limit itself counts as unlocked.
    GameDataHelper::Get().SetGroupValue("player", "lastPlayLevel", 5);
    auto& button = CallerButton();
    auto& face = button.gameObject().AddComponent<engine::ui::Image>();
    Child(button.gameObject(), "count");
    KestovaHelper2::AppendBoosterLock(button, "booster_shovel");  // unlocked at 8
    // After one step the count child has gone and the lock view is the button's only child.
    world_->Step();
    EXPECT_FALSE(button.interactable());
    EXPECT_NE(face.material(), nullptr) << "greyed";
    ASSERT_EQ(button.transform().children().size(), 1u);
    auto* label = button.transform().children()[0]->Find("label")->gameObject().GetComponent<engine::ui::Text>();
    EXPECT_EQ(label->text(), "Level 8");

    GameDataHelper::Get().SetGroupValue("player", "lastPlayLevel", 8);
    auto& open = CallerButton();
    auto& openFace = open.gameObject().AddComponent<engine::ui::Image>();
    KestovaHelper2::AppendBoosterLock(open, "booster_shovel");
    EXPECT_TRUE(open.interactable());
    EXPECT_EQ(openFace.material(), nullptr);
}

}  // namespace
}  // namespace kestova
