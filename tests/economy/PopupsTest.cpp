/*
 * Covers the reward, coins tip and booster exchange popups: how their pieces appear, when their
 * buttons start to work, what they grant and which sounds they play. The fixture builds each
 * prefab in code and has switches for leaving parts out, which must be set before the popup opens.
 * Tests then advance the simulated clock and read scales, inventory, saved data and callbacks at
 * chosen moments. The reward popup is opened both directly and through the toolkit's reward
 * display, and must grant once on either way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/EconomyWiring.h"
#include "economy/ExchangeBoosterScene.h"
#include "economy/RewardScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "tests/economy/EconomyFixture.h"
#include "ui/BoosterNumberUI.h"
#include "ui/KestovaHelper2.h"
#include "ui/SoundScene.h"

namespace kestova {
namespace {

using Json = nlohmann::json;
using testing::EconomyScreensTest;

class PopupsTest : public EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        // Built on the fixture's world, so TearDown releases it before the base class takes that
        // world down.
        audio_ = std::make_unique<engine::AudioSystem>(world_->world(), std::make_unique<engine::NullAudioBackend>());
        // Records the name of each clip asked for and returns a short one, so a test can count
        // sounds without playing them.
        AudioHelper::SetClipLoader([this](const std::string& name) {
            sounds.push_back(name);
            return std::make_shared<engine::AudioClip>(name, 0.1);
        });
        // An empty builder registers a prefab that adds nothing to its object.
        builders["booster_fly_ui"] = {};
        builders["booster_fly_ui.prefab"] = [](engine::GameObject& go) { go.AddComponent<BoosterNumberUI>(); };
        builders["fx_tanchuang.prefab"] = {};
        builders["Scenes/RewardScene.prefab"] = [this](engine::GameObject& go) {
            // The shipped template names its screen, so a stack opening it as a plain screen still finds it.
            if (namesItsScreen) go.AddComponent<RewardScene>();
            go.AddComponent<SceneCanvas>();
            Child(go, "Root");
            // The value of skip selects the parts: empty builds them all, "title_label" leaves out
            // only the title, and another value leaves just the title. In the complete template
            // the title is added after the content and the button.
            if (!skip.empty() && skip != "title_label") Child(go, "Canvas/background/title_label").AddComponent<engine::ui::Text>();
            if (skip.empty() || skip == "title_label") {
                Child(go, "Canvas/background/content");
                collect = &Child(go, "Canvas/background/reward_button").AddComponent<engine::ui::Button>();
                Child(go, "Canvas/background/reward_button/label").AddComponent<engine::ui::Text>();
            }
            if (skip.empty()) Child(go, "Canvas/background/title_label").AddComponent<engine::ui::Text>();
        };
        builders["Scenes/ExchangeBoosterScene.prefab"] = [](engine::GameObject& go) { go.AddComponent<SceneCanvas>(); };
        builders["Scenes/CoinsTipScene.prefab"] = [this](engine::GameObject& go) {
            go.AddComponent<SceneCanvas>();
            Child(go, "Root");
            // A negative count leaves out the background itself, which differs from 0, a
            // background without parts.
            if (tipParts < 0) return;
            auto& background = Child(go, "Canvas/background");
            background.AddComponent<engine::ui::Button>();
            for (int i = 0; i < tipParts; ++i) Child(background, "part" + std::to_string(i));
        };
    }
    RewardScene* OpenReward(const BoosterPackageConfig& package, std::function<void()> action) {
        auto* scene = MySceneManager::GetDefault().Popup<RewardScene>(
            "Scenes/RewardScene.prefab", &SceneEffects::ColorFadeInEffect, &SceneEffects::ScaleFadeOutEffect);
        // Popup only creates the scene; OnStart hands it the texts, the package and the action. A
        // null scene is returned as it is, for the caller to check.
        if (scene) scene->OnStart("Room done!", "Collect", package, std::move(action));
        return scene;
    }
    std::vector<engine::Transform*> Items(RewardScene& scene) {
        return scene.transform().Find("Canvas/background/content")->children();
    }

    void TearDown() override {
        audio_.reset();
        EconomyScreensTest::TearDown();
    }

    // These three switches are read when a prefab is built, so changing them has no effect on a
    // popup already open.
    std::string skip;
    bool namesItsScreen = false;
    int tipParts = 4;
    std::vector<std::string> sounds;
    std::unique_ptr<engine::AudioSystem> audio_;
    // Points into the reward popup built last and is set only when the template includes the
    // button.
    engine::ui::Button* collect = nullptr;
};

TEST_F(PopupsTest, RewardItemsAppearOneByOneAfterTheTitleAndTheButtonLast) {
    // Sets a known starting amount, so the counts below show the grant alone.
    inventory()->SetBooser("booster_coins", 0);
    int actions = 0;
    // Two entries give an amount and the third gives minutes, so the one package covers both a
    // count and a free period.
    const BoosterPackageConfig package{"", "", {{"booster_coins", 100, 0}, {"booster_money", 20, 0}, {"booster_shovel", 0, 30}}};
    RewardScene* scene = OpenReward(package, [&] { ++actions; });
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(Items(*scene).size(), 3u);
    auto scaleOf = [](engine::Transform* t) { return t->localScale().x; };
    engine::Transform* title = scene->transform().Find("Canvas/background/title_label");
    EXPECT_EQ(title->gameObject().GetComponent<engine::ui::Text>()->text(), "Room done!");
    // Each piece is whole at the end of its own 0.2 s slot, and has not grown before it starts.
    const double start = world_->time().time;
    // Steps whole frames up to the first one at or after t. The small tolerance stops a rounding
    // error in the summed time from adding a frame.
    auto runTo = [&](double t) {
        while (world_->time().time - start < t - 1e-9) world_->Step(kDt);
    };
    // At the end of slot k (the title's is slot 0) piece k is whole and the next ones have barely begun.
    std::vector<engine::Transform*> pieces = Items(*scene);
    // The button takes the slot after the last item: with the title and three items before it, it
    // starts at 0.8 s and is whole at 1.0 s.
    pieces.push_back(&collect->transform());
    for (size_t k = 0; k < pieces.size(); ++k) {
        SCOPED_TRACE(k);
        // For k = 0 this is 0.2 s, when the title's slot has ended and the first item's begins.
        // The half frame puts the target just beyond the boundary.
        runTo(0.2 * double(k + 1) + kDt / 2);
        if (k > 0) {
            EXPECT_NEAR(scaleOf(pieces[k - 1]), 1.0f, 0.01f);
        }
        // The next piece may have grown a little within the frame that crossed the boundary, so it
        // gets a margin, while the later ones must be at exactly zero.
        EXPECT_LT(scaleOf(pieces[k]), 0.2f);
        for (size_t later = k + 1; later < pieces.size(); ++later) EXPECT_FLOAT_EQ(scaleOf(pieces[later]), 0.0f);
    }
    EXPECT_NEAR(title->localPosition().y, 280, 1e-3);
    // Invokes the click event directly instead of calling Click, so the popup itself has to refuse
    // a press that comes too early.
    collect->onClick().Invoke();
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 0) << "the button waits for the sequence";
    runTo(1.0 + 2 * kDt);
    EXPECT_TRUE(scene->ready());
    // Two presses with no frame between them: the second must be ignored at once, not only after
    // the popup has closed.
    collect->onClick().Invoke();
    collect->onClick().Invoke();
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 100) << "granted exactly once";
    EXPECT_EQ(OnDisk()["pack"]["booster_money"]["index"], Json(20.0));
    // The shovel entry has 30 minutes and no amount, so it shows up as a free period.
    EXPECT_TRUE(inventory()->IsFreeing("booster_shovel"));
    Run(4);
    // The action is checked only after time for the popup to close, and the second look at the
    // coins rules out a late grant.
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 100);
}

// The toolkit's reward display opens the popup as a plain screen and starts it through its start interface.
TEST_F(PopupsTest, TheToolkitsRewardDisplayStartsTheRewardPopup) {
    // With this set the template carries its own RewardScene component, which the display needs
    // because it does not ask for the type by name.
    namesItsScreen = true;
    builders["gift_box"] = {};
    inventory()->SetBooser("booster_coins", 0);
    int actions = 0;
    KestovaHelper2::ShowRewardScene("Gift!", "Take it", {"", "", {{"booster_coins", 70, 0}}}, [&] { ++actions; },
                                    "gift_box");
    // The gift box comes first; the reward popup is looked for only after its time has passed.
    Run(4.1);
    auto* scene = dynamic_cast<RewardScene*>(MySceneManager::GetDefault().GetTopScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->transform().Find("Canvas/background/title_label")->gameObject().GetComponent<engine::ui::Text>()->text(),
              "Gift!");
    // One item means three slots of 0.2 s, title, item and button, so two seconds are more than
    // enough for the button to work.
    Run(2);
    ASSERT_TRUE(scene->ready());
    collect->onClick().Invoke();
    Run(4);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 70);
}

// A reward whose popup cannot open is still granted, with its record, and the caller's action still runs.
TEST_F(PopupsTest, ARewardWhosePopupCannotOpenIsGrantedAndItsActionRuns) {
    InstallEconomy();
    // Without a builder the prefab cannot be made, so opening the popup fails, while the gift box
    // before it still works.
    builders.erase("Scenes/RewardScene.prefab");
    builders["gift_box"] = {};
    inventory()->SetBooser("booster_coins", 0);
    int actions = 0;
    int records = 0;
    engine::ScopedLogCapture logs;
    KestovaHelper2::ShowRewardScene(
        "Gift!", "Take it", {"", "", {{"booster_coins", 70, 0}}}, [&] { ++actions; }, "gift_box",
        [&] { ++records; });
    Run(4.1);
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr);
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "Scenes/RewardScene.prefab"));
    // No button can be pressed here, so the record and the grant must happen without the player,
    // and each only once.
    EXPECT_EQ(records, 1);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 70);
    EXPECT_EQ(OnDisk()["pack"]["booster_coins"]["index"], Json(70.0)) << "saved with the grant";
    Run(4);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 70);
}

// Each of the three popups sounds as every toolkit popup does when it opens and when it closes.
TEST_F(PopupsTest, PopupsPlayTheToolkitsOpenAndCloseSounds) {
    const std::vector<std::function<BaseScene*()>> opens = {
        [] { return MySceneManager::GetDefault().Popup<RewardScene>("Scenes/RewardScene.prefab"); },
        [] { return MySceneManager::GetDefault().Popup<CoinsTipScene>("Scenes/CoinsTipScene.prefab"); },
        [] { return MySceneManager::GetDefault().Popup<ExchangeBoosterScene>("Scenes/ExchangeBoosterScene.prefab"); },
    };
    for (size_t i = 0; i < opens.size(); ++i) {
        SCOPED_TRACE(i);
        // Cleared for each popup, so the counts of one do not include the sounds of the one
        // before.
        sounds.clear();
        BaseScene* popup = opens[i]();
        ASSERT_NE(popup, nullptr);
        EXPECT_NE(dynamic_cast<SoundScene*>(popup), nullptr);
        // The opening sound is counted after a full second, so a second one during the opening
        // effect would be noticed too.
        Run(1);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundScene::kOpenSound), 1);
        MySceneManager::GetDefault().Close(popup);
        Run(1);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundScene::kCloseSound), 1);
    }
}

TEST_F(PopupsTest, ARewardTemplateWithoutAPartShowsWithoutAWorkingButton) {
    // The popup needs the title as well as the button: with the title gone the button exists but
    // never becomes ready.
    skip = "title_label";
    engine::ScopedLogCapture logs;
    RewardScene* scene = OpenReward({"", "", {{"booster_coins", 100, 0}}}, {});
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(logs.Contains("lacks a part"));
    Run(2);
    collect->onClick().Invoke();
    EXPECT_FALSE(scene->ready());
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 100);
}

TEST_F(PopupsTest, CoinsTipPartsPopInTurnAndATapOnTheBackgroundClosesIt) {
    std::vector<std::string> states;
    auto* tip = MySceneManager::GetDefault().Popup<CoinsTipScene>("Scenes/CoinsTipScene.prefab",
                                                                   &SceneEffects::CustomizeOpenEffect);
    ASSERT_NE(tip, nullptr);
    double openedAt = -1;
    tip->AddListener([&](const std::string& state, BaseScene*) {
        if (state == BaseScene::_Opened) openedAt = world_->time().time;
    });
    const double start = world_->time().time;
    Run(1.2);
    // Four parts at 0.2 s each finish at 0.8 s, and two frames are allowed for steps that do not
    // land on the exact moment.
    EXPECT_NEAR(openedAt - start, 0.8, 2 * kDt);
    // The background is itself a button, so a tap on it closes the popup.
    tip->transform().Find("Canvas/background")->gameObject().GetComponent<engine::ui::Button>()->onClick().Invoke();
    Run(1);
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 0);
}

TEST_F(PopupsTest, ACoinsTipWithoutItsBackgroundNeverFinishesOpening) {
    // Builds the tip without its background, and so without parts to bring in.
    tipParts = -1;
    auto* tip = MySceneManager::GetDefault().Popup<CoinsTipScene>("Scenes/CoinsTipScene.prefab",
                                                                   &SceneEffects::CustomizeOpenEffect);
    ASSERT_NE(tip, nullptr);
    bool opened = false;
    // Once set, the flag stays set, so later states cannot hide that the popup had opened.
    tip->AddListener([&](const std::string& state, BaseScene*) { opened |= state == BaseScene::_Opened; });
    Run(3);
    EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace kestova
