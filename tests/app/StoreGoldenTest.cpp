#include <gtest/gtest.h>

#include <memory>

#include "app/EconomyBench.h"
#include "board/model/ContentAssets.h"
#include "economy/PurchaseWiring.h"
#include "economy/SpendingFlows.h"
#include "economy/StoreScene.h"
#include "economy/TamberPurchasingHelper.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Folders.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "tests/framework/TempFolder.h"
#include "ui/Toolkit.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/ImageCompare.h"

namespace kestova::app {
namespace {

// The store from the shipped catalogue with the store's prices in, once its cards have appeared.
TEST(StoreGoldenTest, LooksLikeItsGoldenImageOnceOpen) {
    SingletonRegistry::ResetAll();
    PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    TempFolder data;
    engine::Folders::Instance().SetPersistentDataPath(data.path());
    auto backend = kestova::testing::OffscreenBackend();
    ASSERT_NE(backend, nullptr);
    {
        kestova::testing::OffscreenScreen screen(std::move(backend));
        auto& hw = screen.hw;
        auto& render = screen.render;

        SetUpToolkit(hw.world(), ContentAssets::DefaultContentDir());
        LoadEconomyContent(ContentAssets::DefaultContentDir());
        StartPurchases();
        hw.RunSeconds(0.1);
        ASSERT_TRUE(TamberPurchasingHelper::Get().IsInited());
        KestovaHelper::ShowStore("booster_money", {});
        hw.RunSeconds(2);
        auto* store = dynamic_cast<StoreScene*>(MySceneManager::GetDefault().GetTopScene());
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->closeReady());
        engine::Image shot = render.ReadScreen();
        ASSERT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/store.png"));
    }
    SingletonRegistry::ResetAll();
}

}  // namespace
}  // namespace kestova::app
