/*
 * Checks how the store, the piggy bank, the special sale and the simulated pay sheet look by
 * comparing rendered frames with stored golden images. The fixture's tests each pass an opening
 * action to a shared helper, which builds an offscreen world, loads content, starts purchases,
 * runs the action, steps time and captures the frame. The pay sheet test instead goes through the
 * start screen's own buttons and also checks where the answers lie. Singletons outlive a single
 * world, so the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/EconomyWiring.h"
#include "app/PurchaseWiring.h"
#include "board/model/ContentAssets.h"
#include "economy/SafeScene.h"
#include "economy/SaleScene.h"
#include "economy/SpendingFlows.h"
#include "economy/StoreScene.h"
#include "economy/TamberPurchasingHelper.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Folders.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SaleConfigs.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonRegistry.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TempFolder.h"
#include "ui/MessageBoxScene.h"
#include "ui/PurchaseWidgets.h"
#include "ui/Toolkit.h"

namespace kestova::app {
namespace {

// The offer screens from the shipped content, with the store's prices in, once open.
class OfferGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonRegistry::ResetAll();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        engine::Folders::Instance().SetPersistentDataPath(data_.path());
    }
    void TearDown() override { SingletonRegistry::ResetAll(); }
    // Opens a screen with `open` on a fresh offscreen world and compares the frame `seconds` later.
    void Expect(const std::function<void()>& open, double seconds, const std::string& golden) {
        // A fatal assertion here returns only from this helper, not from the calling test, so
        // callers keep this call as their last statement.
        auto backend = kestova::testing::OffscreenBackend();
        ASSERT_NE(backend, nullptr);
        // Being local, the screen is destroyed when this helper returns, before TearDown resets
        // the singletons.
        kestova::testing::OffscreenScreen screen(std::move(backend));
        ASSERT_TRUE(screen.toolkit_ready);
        LoadEconomyContent(ContentAssets::DefaultContentDir());
        StartPurchases();
        // Purchasing must finish starting before the screen opens, because the golden images
        // include the store's prices. These steps give it time, and the check below stops the test
        // if it is not ready.
        screen.hw.RunSeconds(0.1);
        ASSERT_TRUE(TamberPurchasingHelper::Get().IsInited());
        open();
        screen.hw.RunSeconds(seconds);
        engine::Image shot = screen.render.ReadScreen();
        EXPECT_TRUE(kestova::testing::MatchesGolden(shot, golden));
    }
    // GoogleTest builds a new fixture object for each test, so each gets its own folder, and it
    // lasts until after TearDown.
    TempFolder data_;
};

TEST_F(OfferGoldenTest, StoreLooksLikeItsGoldenImageOnceOpen) {
    Expect([] { KestovaHelper::ShowStore("booster_money", {}); }, 2, "tests/app/golden/store.png");
}

TEST_F(OfferGoldenTest, PiggyBankLooksLikeItsGoldenImageOnceOpen) {
    Expect(
        [] {
            auto& data = GameDataHelper::Get();
            // Written before the popup opens, because the fresh memory store starts without these
            // values.
            data.SetGroupValue("Safe", "Enable", true);
            data.SetGroupValue("Safe", "Number", 640);
            if (auto* bank = MySceneManager::GetDefault().Popup<SafeScene>(SafeScene::kPrefab,
                                                                           &SceneEffects::ScaleFadeInEffect))
                bank->OnStart(false);
        },
        1, "tests/app/golden/piggy_bank.png");
}

TEST_F(OfferGoldenTest, SaleLooksLikeItsGoldenImageOnceOpen) {
    Expect(
        [] {
            SaleGroupConfig sale;
            sale.identifier = "special_sale_winter";
            sale.prefab = "sale_page_lives.prefab";
            // Counted from the world's clock, which must be the offscreen one already running. The
            // shot comes one simulated second later, so the time left does not depend on how fast
            // the machine is.
            sale.expired_time = engine::World::Current()->clock().Now() + engine::TimeSpan::FromMinutes(30);
            // Borrows the items of the first local sale; front() needs that list to be non-empty.
            sale.saleGroupItemConfigs =
                LocalSaleConfig::GetPlatformOrDefault()->localSaleItemConfigs.front().saleGroupItemConfigs;
            if (auto* screen = MySceneManager::GetDefault().Popup<SpecialSaleScene>(
                    SpecialSaleScene::kPrefab, &SceneEffects::ScaleFadeInEffect))
                screen->OnStart({sale}, {});
        },
        1, "tests/app/golden/sale.png");
}

// A purchase from the store on the start screen: the simulated pay sheet over the store, every answer on
// screen.
TEST(PaySheetGolden, TheStoresPaySheetOpensOnScreen) {
    OnFreshStartScreen([](OffscreenStandIn& app) {
        app.ButtonNamed("Store")->Click();
        app.hw.RunSeconds(2);
        auto cards = app.hw.world().FindAll<PurchasingStoreUI>();
        // Guards the front() below, which is undefined on an empty list.
        ASSERT_FALSE(cards.empty());
        cards.front()->transform().Find("buy_btn")->gameObject().GetComponent<engine::ui::Button>()->Click();
        app.hw.RunSeconds(1);
        auto* ui = engine::ui::UiSystem::Find(app.hw.world());
        const engine::Vec2 screen = ui->screenSize();
        for (const char* answer : {"Pay", "Cancel", "Fail", "Leave unfinished"}) {
            engine::ui::Button* button = app.ButtonNamed(answer);
            ASSERT_NE(button, nullptr) << answer;
            engine::Vec3 corners[4];
            // Testing all four corners rather than the centre catches a button that is only partly
            // cut off.
            button->gameObject().GetComponent<engine::ui::RectTransform>()->GetWorldCorners(corners);
            auto* canvas = button->gameObject().GetComponentInParent<engine::ui::Canvas>()->rootCanvas();
            for (const engine::Vec3& c : corners) {
                const engine::Vec2 p = ui->WorldToScreen(*canvas, c);
                // The edges count as inside: on a screen 1280 wide, x = 1280 passes and 1281
                // fails. The check is not fatal, so every stray corner is reported.
                EXPECT_TRUE(p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y)
                    << answer << " lies off the screen at " << p.x << ", " << p.y;
            }
        }
        // Drawn over the store that asked for it.
        EXPECT_TRUE(kestova::testing::MatchesGolden(app.render.ReadScreen(), "tests/app/golden/store_pay_sheet.png"));
    });
}

}  // namespace
}  // namespace kestova::app
