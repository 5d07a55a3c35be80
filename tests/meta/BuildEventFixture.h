// Fixture of the build event and the room-entry chain: the shipped content, the room screen of the last
// room, the saved game in a file the next start reads again, and the server clock over real HTTP.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/RewardScene.h"
#include "engine/platform/Folders.h"
#include "engine/ui/Button.h"
#include "framework/GameDataHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformKeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SaleConfigs.h"
#include "framework/TransformExtension.h"
#include "framework/backend/ApiHelper.h"
#include "framework/backend/ServerHelper.h"
#include "meta/BuildActivityHelper.h"
#include "meta/DecorationHelper.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "tests/meta/ShippedContentFixture.h"
#include "tests/support/JsonText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/backend/BackendTestServer.h"

namespace kestova::testing {

class BuildEventTest : public ShippedContentTest {
protected:
    void SetUp() override {
        ShippedContentTest::SetUp();
        Start();
    }
    void TearDown() override {
        ShippedContentTest::TearDown();
        engine::Folders::ResetForTests();
    }
    // What every start does after the shared set-up: the saved game from the file, the event's bundles,
    // the device clock inside the event.
    void Start() {
        engine::Folders::Instance().SetPersistentDataPath(folder_.path());
        PlayerPrefsHelper::SetStore(
            std::make_unique<PlatformKeyValueStore>(std::filesystem::path(folder_.path()) / "store.db"));
        GameDataHelper::Dispose();
        LoadFolder("events");
        LoadFolder("level");
        hw->clock().SetUtcNow(kInside);
        config = BuildActivityConfig::GetDefault();
    }
    // The next start of the game: every object and singleton gone, the file read again.
    void Reopen() {
        ShippedContentTest::TearDown();
        ShippedContentTest::SetUp();
        Start();
    }
    // The server clock synchronised with the back-end, which tells the device's own time.
    void Connect() {
        LocalConfig addresses;
        addresses.SyncTimeServer = server_.Service("synctime");
        addresses.GameConfigServer = server_.Service("gameconfig");
        ApiHelper::Get().UseSettings(addresses);
        server_.SetServerTicks(hw->clock().UtcNow().ticks);
        ServerHelper::Get().SyncServerTime();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (!ServerHelper::Get().IsConnect() && std::chrono::steady_clock::now() < end) {
            hw->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        ASSERT_TRUE(ServerHelper::Get().IsConnect());
    }
    // The saved game as a second reader of the file sees it.
    nlohmann::json OnDisk() {
        PlatformKeyValueStore reader(std::filesystem::path(folder_.path()) / "store.db");
        const std::string text = reader.GetString(GameDataHelper::_playData);
        return text.empty() ? nlohmann::json::object() : testing::ParseJson(text);
    }
    static int64_t Tokens() {
        return BoosterHelper::Inventory()->GetBoosterNumber(BuildActivityHelper::kToken);
    }
    static void SetTokens(int64_t n) {
        BoosterHelper::Inventory()->SetBooser(BuildActivityHelper::kToken, n);
    }
    static int64_t Coins() { return BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"); }
    // The items replaced by ones of these prices, all of the event's style, on placements 1, 2, 3 ...
    void Items(std::initializer_list<int> prices, int placement = 1) {
        config->buildItemConfigs.clear();
        for (int price : prices)
            config->buildItemConfigs.push_back({"Rooms/Prefabs/christmas_tree.prefab", config->style,
                                                std::to_string(placement++), "title_christmas_tree", price});
    }
    void Rungs(std::initializer_list<float> at) {
        auto rung = config->build_rewards.front();
        config->build_rewards.clear();
        for (float p : at) {
            rung.reward_progress = p;
            config->build_rewards.push_back(rung);
        }
    }
    // The apartment entered as the last room, its screen open.
    RoomScene* EnterApartment() {
        DecorationHelper::SetLastPlayRoomId(DecorationHelper::ApartmentRoomId);
        RoomScene* room = KestovaHelper::EnterLastRoom(nullptr);
        Run(0.5);
        return room;
    }
    template <class T>
    static T* Top() {
        return dynamic_cast<T*>(MySceneManager::GetDefault().GetTopScene());
    }
    // Waits for the reward popup and collects it.
    bool CollectReward() {
        for (int i = 0; i < 600; ++i) {
            if (auto* reward = Top<RewardScene>(); reward && reward->ready()) {
                engine::ui::Button* button = nullptr;
                if (!TransformExtension::FindType(reward->transform(), "Canvas/background/reward_button",
                                                  button))
                    return false;
                button->onClick().Invoke();
                Run(3);
                return true;
            }
            Run(0.05);
        }
        return false;
    }

    static inline const engine::DateTime kInside =
        engine::DateTime::FromParts(2026, 12, 15, 12, 0, 0, 0, engine::DateTimeKind::Utc);
    std::shared_ptr<BuildActivityConfig> config;
    TempFolder folder_;
    BackendTestServer server_;
};

}  // namespace kestova::testing
