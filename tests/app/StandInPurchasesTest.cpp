/*
 * This test plays purchases across three runs of the game that share one folder on disk. Each run
 * builds a new world, clears the singletons and opens the same settings database, so only what was
 * saved carries over. Within a run the helpers open the store, press the first card's price and
 * answer the pay sheet by button name. Balances and the purchase records are then compared to show
 * that a paid pack arrives once, a cancelled one never, and an unfinished one at the next start.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/PurchasingData.h"
#include "economy/TamberPurchasingHelper.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Folders.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameDataHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformKeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/bench/StandInScreens.h"
#include "ui/MessageBoxScene.h"
#include "ui/PurchaseWidgets.h"

namespace kestova::app {
namespace {

// One run of the game on the same disk: the stand-in screens up, the store started.
class GameRun {
public:
    explicit GameRun(const std::string& folder)
        : render_(hw.world(), std::make_unique<engine::NullBackend>(engine::PixelSize{450, 800})),
          input_(hw.world()),
          tweens_(hw.world()) {
        // Singletons left from the previous run are dropped first, so this run reads its state
        // from the database and not from memory.
        SingletonRegistry::ResetAll();
        engine::Folders::Instance().SetPersistentDataPath(folder);
        // The file name is the same for each run on a folder, which is what makes a new GameRun
        // act as a restart.
        PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(folder + "/settings.sqlite"));
        auto& es = hw.Create("EventSystem");
        es.AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render_);
        es.AddComponent<engine::ui::EventSystem>();
        OpenStandInScreens(hw.world());
        hw.RunSeconds(1);
        // Closing the start popup leaves one screen on the stack, the count the test expects again
        // once the store has closed.
        Button("Close")->Click();
        hw.RunSeconds(1);
    }
    // The singletons go while the world is still alive, since members are destroyed after this
    // body.
    ~GameRun() { SingletonRegistry::ResetAll(); }

    engine::ui::Button* Button(const std::string& name) {
        for (auto* b : hw.world().FindAll<engine::ui::Button>())
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
    int64_t Money() { return BoosterHelper::Inventory()->GetBoosterNumber("booster_money"); }
    // Opens the store and presses the first card's price; the pay sheet then asks.
    void BuyFirstPack() {
        Button("Store")->Click();
        hw.RunSeconds(2);
        auto cards = hw.world().FindAll<PurchasingStoreUI>();
        // A failed ASSERT leaves only this helper, and the calling test goes on with its next
        // statement.
        ASSERT_FALSE(cards.empty());
        cards.front()->transform().Find("buy_btn")->gameObject().GetComponent<engine::ui::Button>()->Click();
        hw.RunSeconds(0.5);
    }
    void Answer(const std::string& answer) {
        // The answer is the caption-like object name of a pay sheet button, such as "Pay" or
        // "Cancel". A null here means the sheet did not open.
        ASSERT_NE(Button(answer), nullptr) << "the pay sheet is up";
        Button(answer)->Click();
        hw.RunSeconds(3);
    }

    testing::HeadlessWorld hw;

private:
    engine::RenderSystem render_;
    engine::InputSystem input_;
    engine::TweenRunner tweens_;
};

// Played as a new player would: buy, cancel, leave one unfinished and start again; it arrives once.
TEST(StandInPurchasesTest, PaidCancelledAndUnfinishedPurchasesEachArriveOnceAcrossRestarts) {
    // The folder is declared outside the blocks, so it outlives all three runs.
    TempFolder folder;
    int64_t money = 0;
    {
        // The block ends this run before the next one is built, so two worlds never share the
        // singletons.
        GameRun run(folder.path());
        money = run.Money();
        run.BuyFirstPack();
        run.Answer("Pay");
        // The first pack is worth 100 money, the step used in all the sums below.
        EXPECT_EQ(run.Money(), money + 100);
        EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 1) << "the store closed after the purchase";

        run.BuyFirstPack();
        run.Answer("Cancel");
        EXPECT_EQ(run.Money(), money + 100);
        EXPECT_NE(dynamic_cast<MessageBoxScene*>(MySceneManager::GetDefault().GetTopScene()), nullptr)
            << "the failure box tells of the cancellation";
        // The first call closes the failure box and the second the screen under it, so the next
        // purchase starts from the start screen again.
        MySceneManager::GetDefault().Close(MySceneManager::GetDefault().GetTopScene());
        MySceneManager::GetDefault().Close(MySceneManager::GetDefault().GetTopScene());
        run.hw.RunSeconds(1);

        run.BuyFirstPack();
        run.Answer("Leave unfinished");
        EXPECT_EQ(run.Money(), money + 100);
        // The open purchase is recorded on both sides, in the game's saved packages and in the
        // store's unfinished list. Both must be empty after it is delivered.
        EXPECT_EQ(PurchasingData::Get().packages.size(), 1u);
        EXPECT_EQ(TamberPurchasingHelper::Get().store()->unfinished().size(), 1u);
    }
    {
        GameRun run(folder.path());
        // Delivery happens during the constructor's start-up, with no button pressed. The sum is
        // 100 for the paid pack plus 100 for the unfinished one, and nothing for the cancelled
        // one.
        EXPECT_EQ(run.Money(), money + 200) << "the unfinished purchase arrives at the next start";
        EXPECT_TRUE(PurchasingData::Get().packages.empty());
        EXPECT_TRUE(TamberPurchasingHelper::Get().store()->unfinished().empty());
    }
    {
        GameRun run(folder.path());
        EXPECT_EQ(run.Money(), money + 200) << "and only once";
        // Two completed entries match the two packs delivered. The cancelled purchase leaves none.
        EXPECT_EQ(GameDataHelper::Get().GetValue("purchasing_completed", Json::array()).size(), 2u);
    }
}

}  // namespace
}  // namespace kestova::app
