/*
 * Exercises the piggy bank from its button to its sale, against a simulated store and hand-built
 * scene objects. Tests put an amount and a tier index into the "Safe" group of the saved game,
 * open a scene or update the button, and then read the labels, sprites and saved values that
 * result. A purchase runs from the buy button through the store to the inventory, and the received
 * box's callback then reopens the bank. Frames must be run after a click or a close before the
 * outcome can be read.
 */
#include <gtest/gtest.h>

#include "app/PurchaseWiring.h"
#include "economy/EconomyHooks.h"
#include "economy/PackageString.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SafeScene.h"
#include "economy/TamberPurchasingHelper.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "tests/economy/EconomyFixture.h"
#include "ui/PurchaseWidgets.h"
#include "ui/SafeRules.h"
#include "ui/UIRemainLabel.h"

namespace kestova {
namespace {

// Every sprite asked for exists and carries its name, so tests read which one a widget took.
class NamedSprites : public engine::AssetResolver {
public:
    std::shared_ptr<void> Resolve(std::string_view name, std::type_index type) const override {
        // Only sprites are answered; a request for another asset type gets null.
        if (type != std::type_index(typeid(engine::Sprite))) return nullptr;
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = std::string(name);
        return sprite;
    }
};

// For bank_1, amounts below 1000 cannot be bought, 1000 to 2999 can, and 3000 is full and caps the
// content. The tests take their boundary values from these two numbers.
const char* kSafe = R"({"Configs": [{"MiddleCoins": 1000, "FullCoins": 3000, "id": "bank_1"},
                                    {"MiddleCoins": 2000, "FullCoins": 5000, "id": "bank_2"}]})";
const char* kCatalogue = R"({"Stores": [0], "infos": [{"id": "bank_1", "localizedPrice": 2.99},
    {"id": "bank_2", "localizedPrice": 4.99}, {"id": "cash", "localizedPrice": 0.99}]})";

class PiggyBankTest : public testing::EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        LoadBundle("bank.assetbundle", {{"safeconfig.asset", kSafe}, {"tamberpurchasingconfig.asset", kCatalogue}});
        // The registry is shared by the whole process and gets a bare pointer to a fixture member,
        // so TearDown has to reset it before the fixture is destroyed.
        engine::ComponentRegistry::Default().SetAssetResolver(&sprites_);
        // Stands in for the prefab: the object paths here must match the ones the scene looks up
        // and the ones TextAt and BuyButton use below.
        builders[SafeScene::kPrefab] = [this](engine::GameObject& go) {
            go.AddComponent<SceneCanvas>();
            Child(go, "Root");
            const std::string bg = "Canvas/CommonPopup/bg/";
            Child(go, bg + "bg_time/time").AddComponent<engine::ui::Text>();
            Child(go, bg + "bg_time/time").AddComponent<UIRemainLabel>();
            for (const char* label : {"Cash/count", "progress/point_2/Text", "progress/point_3/Text", "desc", "buy_btn/Text"})
                Child(go, bg + label).AddComponent<engine::ui::Text>();
            Child(go, bg + "progress/on").AddComponent<engine::ui::Image>();
            Child(go, bg + "icon").AddComponent<engine::ui::Image>();
            Child(go, bg + "buy_btn").AddComponent<engine::ui::Button>();
            Child(go, bg + "Close").AddComponent<engine::ui::Button>();
        };
        builders[SafeAnimationScene::kPrefab] = [this](engine::GameObject& go) {
            go.AddComponent<SceneCanvas>();
            Child(go, "Root");
            Child(go, "Canvas/Background/safe_background").AddComponent<engine::ui::Canvas>();
            Child(go, "Canvas/Background/safe_background/label").AddComponent<engine::ui::Text>();
        };
    }
    void TearDown() override {
        engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
        TamberPurchasingHelper::Dispose();
        EconomyScreensTest::TearDown();
    }
    // Writes the saved values directly, with no cap applied, so a test can store 5000 in a bank
    // that holds 3000 and see how readers treat it.
    void Bank(int64_t number, int64_t index = 0) {
        data().SetGroupValue("Safe", "Enable", true);
        data().SetGroupValue("Safe", "Number", number);
        data().SetGroupValue("Safe", "Index", index);
    }
    // Wires the purchases and starts a store that sells both tiers and one ordinary product. The
    // closing Run gives the store time to answer, so tests can buy as soon as this returns.
    void StartStore() {
        InstallPurchases();
        auto& helper = TamberPurchasingHelper::Get();
        helper.SetStore(std::make_unique<engine::SimulatedStore>(dataFolder() / "tx.json"));
        helper.store()->prices = {{"bank_1", {"$2.99", "USD"}}, {"bank_2", {"$4.99", "USD"}}, {"cash", {"$0.99", "USD"}}};
        helper.Initialize();
        // Replaces the received box with one that only keeps its callback, which lets a test
        // decide when the player dismisses it.
        EconomyHooks::Get().showReceivedBox = [this](const BoosterPackageConfig&, float,
                                                     std::function<void()> pressed) {
            dismiss = std::move(pressed);
        };
        Run(0.1);
    }
    // Null when no scene is open and also when the top scene is of another type, because of the
    // dynamic_cast.
    SafeScene* Top() { return dynamic_cast<SafeScene*>(MySceneManager::GetDefault().GetTopScene()); }
    // The path must exist and carry a text component; neither pointer is checked, so a wrong path
    // crashes the test instead of failing it.
    std::string TextAt(engine::Component& root, const std::string& path) {
        return root.transform().Find(path)->gameObject().GetComponent<engine::ui::Text>()->text();
    }
    engine::ui::Button* BuyButton(SafeScene& s) {
        return s.transform().Find("Canvas/CommonPopup/bg/buy_btn")->gameObject().GetComponent<engine::ui::Button>();
    }

    NamedSprites sprites_;
    // Stays empty until a received box has been shown, so check it before calling.
    std::function<void()> dismiss;
};

TEST_F(PiggyBankTest, ButtonShowsTheAmountAndIconOfItsThreshold) {
    auto& button = world_->Create("SafeButtonUI");
    button.AddComponent<engine::ui::Button>();
    auto& label = world_->Create("label", world_->Create("background", button)).AddComponent<engine::ui::Text>();
    auto& icon = world_->Create("icon", button).AddComponent<engine::ui::Image>();
    auto& fx = world_->Create("fx_tanchuang", button);
    auto& ui = button.AddComponent<SafeButtonUI>();
    struct Case {
        int64_t number;
        int64_t index;
        std::string label;
        std::string icon;
        bool fx;
    };
    // The first three rows sit on either side of the 1000 and 3000 limits. In the last, index 7 is
    // beyond the two tiers and bank_2 applies: 4000 lies between its 2000 and 5000, so the icon is
    // "collect", whereas bank_1 would show it as full.
    const Case cases[] = {
        {999, 0, "999", "safe_button_empty.png", false},
        {1000, 0, "1000", "safe_button_collect.png", true},
        {2999, 0, "2999", "safe_button_collect.png", true},
        {5000, 0, "ui_full", "safe_button_full.png", true},  // capped at 3000: full
        {4000, 7, "4000", "safe_button_collect.png", true},  // past the last tier: the last one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Bank(c.number, c.index);
        ui.UpdateUI();
        EXPECT_TRUE(button.activeSelf());
        EXPECT_EQ(label.text(), c.label);
        ASSERT_NE(icon.sprite(), nullptr);
        EXPECT_EQ(icon.sprite()->name, c.icon);
        EXPECT_EQ(fx.activeSelf(), c.fx);
    }
    InstallPurchases();
    button.GetComponent<engine::ui::Button>()->Click();
    EXPECT_NE(Top(), nullptr) << "its click opens the bank";
    // A disabled bank hides the whole button, not just its label.
    data().SetGroupValue("Safe", "Enable", false);
    ui.UpdateUI();
    EXPECT_FALSE(button.activeSelf());
}

TEST_F(PiggyBankTest, ProgressBarFillsInTwoStretchesThenWhole) {
    struct Case {
        int64_t amount;
        float fill;
    };
    // Below 1000 the fill is 0.15 + 0.277 * amount / 1000, so 500 gives 0.2885. From 1000 it is
    // 0.57 + 0.28 * (amount - 1000) / 2000, so 2000 gives 0.71. The bar jumps at both limits: 999
    // stops near 0.427 and 2999 near 0.85, while 3000 is exactly 1.
    const Case cases[] = {{0, 0.15f}, {500, 0.2885f}, {999, 0.42672f}, {1000, 0.57f}, {2000, 0.71f}, {2999, 0.84986f}, {3000, 1.0f}};
    for (const auto& c : cases) EXPECT_NEAR(SafeScene::Progress(c.amount, 1000, 3000), c.fill, 1e-4) << c.amount;
}

TEST_F(PiggyBankTest, BuyingTheBankGrantsItsContentEmptiesItAndMovesToTheNextTier) {
    StartStore();
    // 5000 is more than bank_1 holds, so the test also proves that the surplus is neither shown
    // nor granted.
    Bank(5000);
    auto* scene = MySceneManager::GetDefault().Popup<SafeScene>(SafeScene::kPrefab);
    ASSERT_NE(scene, nullptr);
    scene->OnStart(false);
    EXPECT_EQ(TextAt(*scene, "Canvas/CommonPopup/bg/Cash/count"), "3000") << "shown and sold at the capacity";
    EXPECT_EQ(TextAt(*scene, "Canvas/CommonPopup/bg/bg_time/time"), UIRemainLabel::Format(engine::TimeSpan::FromDays(7)));
    ASSERT_TRUE(BuyButton(*scene)->interactable());
    BuyButton(*scene)->Click();
    Run(0.1);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_money"), 3000);
    // The grant, the emptied bank and the step to the next tier belong together; saving only some
    // of them could sell the same content twice.
    EXPECT_EQ(KestovaHelper2::SafeSaved("Index"), 1);
    EXPECT_EQ(KestovaHelper2::SafeSaved("Number"), 0);
    EXPECT_EQ(OnDisk()["Safe"]["Index"], 1) << "the next tier is saved with the grant";
    EXPECT_EQ(OnDisk()["purchasing_completed"].size(), 1u);
    // The bank scene is closed by now, and a new one appears only after the received box is
    // dismissed.
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 0);
    ASSERT_TRUE(dismiss);
    dismiss();
    Run(2.0);
    SafeScene* again = Top();
    ASSERT_NE(again, nullptr) << "the bank opens again, new";
    // The missing Close object marks the form that introduces a new bank.
    EXPECT_EQ(again->transform().Find("Canvas/CommonPopup/bg/Close"), nullptr);
    EXPECT_EQ(KestovaHelper2::SafeTier().id, "bank_2");
    EXPECT_EQ(TextAt(*again, "Canvas/CommonPopup/bg/Cash/count"), "0");
}

TEST_F(PiggyBankTest, BelowTheBreakOpenAmountTheBankCannotBeBought) {
    StartStore();
    // One below the 1000 of bank_1, the largest amount that still cannot be bought.
    Bank(999);
    auto* scene = MySceneManager::GetDefault().Popup<SafeScene>(SafeScene::kPrefab);
    scene->OnStart(false);
    EXPECT_FALSE(BuyButton(*scene)->interactable());
    // Click is called on a button that is not interactable, and must start no purchase.
    BuyButton(*scene)->Click();
    Run(0.1);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_money"), 0);
}

TEST_F(PiggyBankTest, StorePurchaseWithTheBankOpenGoesToTheGeneralDelivery) {
    StartStore();
    // 1500 makes the open bank buyable, so its own sale could go through; the purchase below is
    // for another product and must not be taken for it.
    Bank(1500);
    auto* scene = MySceneManager::GetDefault().Popup<SafeScene>(SafeScene::kPrefab);
    scene->OnStart(false);
    TamberPurchasingHelper::Get().OnPurchaseClicked(
        {"cash", KestovaHelper::PackageConfigToString({"title_cash", "", {{"booster_money", 50, 0}}})});
    Run(0.1);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_money"), 50);
    EXPECT_EQ(KestovaHelper2::SafeSaved("Number"), 1500) << "the bank is untouched";
    EXPECT_EQ(KestovaHelper2::SafeSaved("Index"), 0);
}

TEST_F(PiggyBankTest, RoomEntryIntroducesTheBankOnceAndShowsAFullOneOnceADay) {
    StartStore();
    // The saved game has no bank yet: this first call enables it and opens its introduction.
    ASSERT_TRUE(KestovaHelper3::ShowSafeScene(true));
    EXPECT_TRUE(KestovaHelper2::SafeEnabled());
    ASSERT_NE(Top(), nullptr);
    EXPECT_EQ(Top()->transform().Find("Canvas/CommonPopup/bg/Close"), nullptr) << "the new-bank form";
    MySceneManager::GetDefault().Close(Top());
    Run(0.1);
    // The bank has been introduced and is not full, so there is nothing to show.
    EXPECT_FALSE(KestovaHelper3::ShowSafeScene(true));
    data().SetGroupValue("Safe", "Number", 3000);
    // The refused call must not use up the day's showing, since the next call still succeeds.
    EXPECT_FALSE(KestovaHelper3::ShowSafeScene(false)) << "the full bank pops up only on a transition";
    EXPECT_TRUE(KestovaHelper3::ShowSafeScene(true));
    MySceneManager::GetDefault().Close(Top());
    Run(0.1);
    EXPECT_FALSE(KestovaHelper3::ShowSafeScene(true)) << "once a day";
}

TEST_F(PiggyBankTest, FillCountsUpInStepsOverOneAndAHalfSeconds) {
    struct Case {
        int64_t from;
        int64_t won;
        int steps;
        std::string last;
    };
    // With 1000/3000: 50 counts by 1; 1000 counts in 91 steps of 11, the last one shorter.
    const Case cases[] = {{100, 50, 50, "150"}, {1000, 1000, 91, "2,000"}, {3000, 40, 0, ""}};
    // For 1000 won, 90 steps of 11 make 990 and the 91st adds the last 10. The full bank has no
    // steps, but its label still shows one text, hence the max with 1 below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.won);
        Bank(c.from);
        bool then = false;
        KestovaHelper3::FillSafe(c.won, [&] { then = true; });
        auto* scene = dynamic_cast<SafeAnimationScene*>(MySceneManager::GetBack().GetTopScene());
        ASSERT_NE(scene, nullptr);
        // The scene can close while the loop is stepping, so the label is held through a handle
        // that can be tested before each use, not through a plain pointer.
        engine::Handle<engine::ui::Text> label(scene->transform().Find("Canvas/Background/safe_background/label")
                                                   ->gameObject().GetComponent<engine::ui::Text>());
        std::vector<std::string> shown{label->text()};
        for (int frame = 0; frame < 200 && label; ++frame) {
            world_->Step(kDt);
            // Records changes only, so frames that leave the text alone do not count as steps. The
            // handle is tested again because Step may have destroyed the label.
            if (label && label->text() != shown.back()) shown.push_back(label->text());
        }
        // The routine shows its first step at once.
        EXPECT_EQ(int(shown.size()), std::max(c.steps, 1));
        if (c.steps) {
            EXPECT_EQ(shown.back(), c.last);
        } else {
            EXPECT_EQ(shown.front(), "ui_full") << "a full bank does not count";
        }
        // The saved amount stops at the capacity: 3000 plus 40 stays 3000.
        EXPECT_EQ(KestovaHelper2::SafeSaved("Number"), std::min<int64_t>(3000, c.from + c.won));
        // The continuation may come after the count has ended, so further time passes before it is
        // checked; it must also run for the full bank.
        Run(2.0);
        EXPECT_TRUE(then);
    }
}

}  // namespace
}  // namespace kestova
