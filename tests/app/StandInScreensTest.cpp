#include <gtest/gtest.h>

#include "economy/BoosterHelper.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/NormalExtensions.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/bench/StandInScreens.h"
#include "ui/AmbientMovers.h"
#include "ui/Emoji.h"
#include "ui/LoopEffects.h"
#include "ui/NumberUI.h"
#include "ui/RichText.h"

namespace kestova::app {
namespace {

class StandInScreensTest : public ::testing::Test {
protected:
    StandInScreensTest()
        : render_(hw_.world(), std::make_unique<engine::NullBackend>(engine::PixelSize{450, 800})),
          input_(hw_.world()),
          tweens_(hw_.world()) {
        // The scene stacks and the inventory are reached through static accessors, so leftovers of
        // an earlier test are cleared before the screens open.
        SingletonRegistry::ResetAll();
        // As the window has them: the touch lock switches the event system off, never the drawing.
        hw_.Create("UiSystem").AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render_);
        // The event system gets an object of its own, apart from the drawing, so that deactivating
        // it leaves the UiSystem's object active.
        hw_.Create("EventSystem").AddComponent<engine::ui::EventSystem>();
    }
    ~StandInScreensTest() override { SingletonRegistry::ResetAll(); }

    // Gives the first button whose object has this name, or null. Tests also use the null to show
    // that a screen is gone.
    engine::ui::Button* ButtonNamed(const std::string& name) {
        for (auto* b : hw_.world().FindAll<engine::ui::Button>())
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }

    // The world is declared first because the other three are built on it, and it is destroyed
    // after them.
    testing::HeadlessWorld hw_;
    engine::RenderSystem render_;
    engine::InputSystem input_;
    engine::TweenRunner tweens_;
};

TEST_F(StandInScreensTest, PopupOverBackdropClosesByBackKeyAndByItsButton) {
    OpenStandInScreens(hw_.world());
    auto& stack = MySceneManager::GetDefault();
    hw_.RunSeconds(1);
    ASSERT_EQ(stack.SceneCount(), 2);
    EXPECT_EQ(stack.GetTopScene()->gameObject().name(), "Popup");
    // The popup must have the higher layer, or it would not be drawn over the backdrop.
    EXPECT_GT(stack.GetTopScene()->GetLayer(), stack.GetDownScene()->GetLayer());

    input_.Enqueue({engine::RawInput::Kind::BackKey});
    hw_.RunSeconds(1);
    EXPECT_EQ(stack.SceneCount(), 1) << "the back key closed the popup";
    // With the popup gone this second key press reaches the backdrop, which has to stay.
    input_.Enqueue({engine::RawInput::Kind::BackKey});
    hw_.RunSeconds(0.5);
    EXPECT_EQ(stack.SceneCount(), 1) << "the backdrop has no back action";

    ButtonNamed("Open")->Click();
    hw_.RunSeconds(1);
    ASSERT_EQ(stack.SceneCount(), 2);
    ButtonNamed("Close")->Click();
    hw_.RunSeconds(1);
    EXPECT_EQ(stack.SceneCount(), 1);
    EXPECT_EQ(ButtonNamed("Close"), nullptr) << "the closed popup was destroyed";
}

TEST_F(StandInScreensTest, TheStartScreenMovesAsANewUserSeesIt) {
    OpenStandInScreens(hw_.world());
    hw_.RunSeconds(1);
    RichText* price = hw_.world().FindFirst<RichText>();
    ASSERT_NE(price, nullptr);
    // The quad tag stays in the displayed text as the place where the coin icon is laid over it.
    EXPECT_EQ(price->displayedText(), "Gold pack 120 <quad />");
    auto* coin = price->gameObject().GetComponent<Emoji>();
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(coin->icon(), nullptr);
    EXPECT_TRUE(coin->icon()->gameObject().activeInHierarchy());
    // Only the sprite's address is kept. The animation swaps one sprite for another, so a changed
    // address shows a new frame.
    const engine::Sprite* before = coin->icon()->sprite().get();
    hw_.RunSeconds(0.15);
    EXPECT_NE(coin->icon()->sprite().get(), before) << "the coin turns";

    auto* count = hw_.world().FindFirst<ShortNumberUI>();
    ASSERT_NE(count, nullptr);
    // The number is shown in short form with one decimal and a "k" for thousands.
    EXPECT_EQ(count->gameObject().GetComponent<engine::ui::Text>()->text(), "12.3k");

    engine::ui::Button* open = ButtonNamed("Open");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->gameObject().GetComponent<Breathe>(), nullptr);
    // The scale is sampled after the coin check, and a quarter of a second later it must have
    // moved on.
    const float scaleX = open->transform().localScale().x;
    hw_.RunSeconds(0.25);
    EXPECT_NE(open->transform().localScale().x, scaleX) << "the button breathes";

    auto* car = hw_.world().FindFirst<LoopCarUI>();
    ASSERT_NE(car, nullptr);
    // The position on the canvas is compared, so the car has to move by its RectTransform.
    const float x = car->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition().x;
    hw_.RunSeconds(0.1);
    EXPECT_NE(car->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition().x, x);
}

TEST_F(StandInScreensTest, BenchButtonsFillTheCountersAndTheExchangeBuysABooster) {
    // The store is replaced before the screens open, so the balances they read start from empty
    // memory and the purchases stay out of other tests.
    PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    OpenStandInScreens(hw_.world());
    hw_.RunSeconds(1);
    ButtonNamed("Close")->Click();
    hw_.RunSeconds(1);
    // Reads the text on the screen, not the inventory, so it also proves that the display caught
    // up. It looks in the top screen of the default stack, so no popup may cover the start screen
    // there when it is called.
    auto counter = [&](const std::string& name) {
        auto* screen = MySceneManager::GetDefault().GetTopScene();
        return screen->transform()
            .Find("FrontCanvas/Background/LeftTop_Static/" + name + "/bg_number/count")
            ->gameObject()
            .GetComponent<engine::ui::Text>()
            ->text();
    };
    const auto inventory = BoosterHelper::Inventory();
    const int64_t coins = inventory->GetBoosterNumber("booster_coins");
    // The starting balance is expected in plain digits, while the larger total further down is
    // expected in short form.
    EXPECT_EQ(counter("Coins"), std::to_string(coins));
    // A grant shows what was received; its button sends the items flying to their counters.
    auto collect = [&] {
        hw_.RunSeconds(1);
        // The received-items box opens on the front stack, not on the default one that holds the
        // start screen.
        BaseScene* box = MySceneManager::GetFront().GetTopScene();
        ASSERT_NE(box, nullptr) << "the received-items box";
        auto* ok = box->transform().Find("Canvas/CommonPopup/bg/buttons");
        ASSERT_NE(ok, nullptr);
        auto* button = ok->gameObject().GetComponentInChildren<engine::ui::Button>();
        ASSERT_NE(button, nullptr);
        button->Click();
    };
    ButtonNamed("+500 coins")->Click();
    // After 0.3 seconds the coins are still in flight, which is when the touch lock has to be on.
    hw_.RunSeconds(0.3);
    // Input waits for the flight; the interface goes on drawing meanwhile.
    auto* drawing = engine::ui::UiSystem::Find(hw_.world());
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(drawing->gameObject().activeInHierarchy());
    // The lock counts as on in either case: the event system is not found at all, or it is found
    // but its object is inactive.
    EXPECT_FALSE(engine::ui::EventSystem::Find(hw_.world()) &&
                 engine::ui::EventSystem::Find(hw_.world())->gameObject().activeInHierarchy());
    // Together with the 0.3 seconds above this gives the flight three seconds to land and the
    // counter time to roll.
    hw_.RunSeconds(2.7);
    EXPECT_EQ(inventory->GetBoosterNumber("booster_coins"), coins + 500);
    EXPECT_EQ(counter("Coins"), NormalExtensions::ToShortString(coins + 500)) << "the counter rolled up";

    ButtonNamed("+100 money, +1 life")->Click();
    collect();
    // The flight to the far corner takes longer than the one to the coins.
    hw_.RunSeconds(4);
    // Read after the grant, so the extra 100 money is already in the base for the price check.
    const int64_t money = inventory->GetBoosterNumber("booster_money");
    EXPECT_EQ(counter("Money"), std::to_string(money));

    // Using gloves until none are left opens the offer to buy them.
    while (inventory->GetBoosterNumber("booster_gloves") > 0) ButtonNamed("Use gloves")->Click();
    // The balance is now 0, so this press cannot spend a glove and has to bring up the offer.
    ButtonNamed("Use gloves")->Click();
    hw_.RunSeconds(1);
    auto* offer = MySceneManager::GetDefault().GetTopScene();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->gameObject().name(), "ExchangeBoosterScene(Clone)");
    ButtonNamed("exchange_btn")->Click();
    hw_.RunSeconds(2);
    // The exchange costs 50 money. The glove count goes from 0 to 1 and back to 0, because the
    // waiting action uses the glove at once.
    EXPECT_EQ(inventory->GetBoosterNumber("booster_money"), money - 50);
    EXPECT_EQ(inventory->GetBoosterNumber("booster_gloves"), 0) << "bought one, and the action used it";
    EXPECT_EQ(counter("Money"), std::to_string(money - 50));
}

}  // namespace
}  // namespace kestova::app
