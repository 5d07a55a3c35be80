#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/BundlePacker.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SingletonRegistry.h"
#include "meta/DecorationHelper.h"
#include "meta/LobbyScene.h"
#include "meta/MaterialSprite.h"
#include "meta/MetaContent.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/ImageCompare.h"
#include "ui/Toolkit.h"

namespace kestova {
namespace {

// The shipped screens drawn offscreen at 960 x 540 on a saved game given as text.
class RoomGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
        RoomScene::ResetForTests();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        engine::SdlBackendOptions options;
        options.size = {960, 540};
        options.offscreen = true;
        auto backend = engine::SdlBackend::Create(options);
        ASSERT_NE(backend, nullptr);
        hw = std::make_unique<testing::HeadlessWorld>();
        render = std::make_unique<engine::RenderSystem>(hw->world(), std::move(backend));
        input = std::make_unique<engine::InputSystem>(hw->world());
        tweens = std::make_unique<engine::TweenRunner>(hw->world());
        auto& es = hw->Create("EventSystem");
        es.AddComponent<engine::ui::UiSystem>().AttachRenderSystem(*render);
        es.AddComponent<engine::ui::EventSystem>();
        const std::filesystem::path content = std::filesystem::path(std::getenv("KESTOVA_SOURCE_DIR")) / "content";
        ASSERT_TRUE(SetUpToolkit(hw->world(), content));
        ASSERT_TRUE(LoadRoomContent(content));
        // The inventory, for the anchors' pulse.
        auto entries = engine::CollectBundleEntries(content / "bundles" / "config.assetbundle");
        ASSERT_TRUE(entries);
        engine::AssetBundles::Instance().LoadFromMemory(*engine::WriteBundle("config.assetbundle", std::move(*entries)),
                                                        "config.assetbundle");
    }
    void TearDown() override {
        tweens.reset();
        input.reset();
        render.reset();
        hw.reset();
        RoomScene::ResetForTests();
        // The toolkit's resolver and template source go with the singletons below.
        engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
        PrefabSource::Install(nullptr);
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
    }
    std::unique_ptr<testing::HeadlessWorld> hw;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::TweenRunner> tweens;
};

TEST_F(RoomGoldenTest, TheCoffeeShopWithThreeLooksPlaced) {
    auto& data = GameDataHelper::Get();
    data.SetGroup2Value("theme", "coffee_shop", "10", "1");
    data.SetGroup2Value("theme", "coffee_shop", "11", "2");
    data.SetGroup2Value("theme", "coffee_shop", "12", "3");
    DecorationHelper::SetLastPlayRoomId("coffee_shop");
    RoomScene* scene = KestovaHelper::JoinToRoom(nullptr);
    ASSERT_TRUE(scene);
    hw->RunSeconds(1);
    ASSERT_TRUE(scene->roomDetails());
    // The three looks and the locked look of 13, whose prerequisites 11 and 12 are decorated.
    EXPECT_EQ(CommoditySprite::All().size(), 4u);
    EXPECT_TRUE(testing::MatchesGolden(render->ReadScreen(), "tests/meta/golden/room_coffee_shop.png"));
}

TEST_F(RoomGoldenTest, TheTownMapOfANewPlayer) {
    LobbyScene* lobby = KestovaHelper::JoinToLobby(nullptr);
    ASSERT_TRUE(lobby);
    hw->RunSeconds(2);
    EXPECT_TRUE(lobby->opened());
    EXPECT_EQ(lobby->shownRooms(), 2);
    EXPECT_TRUE(testing::MatchesGolden(render->ReadScreen(), "tests/meta/golden/town_map.png"));
}

}  // namespace
}  // namespace kestova
