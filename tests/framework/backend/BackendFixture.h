// Test fixture: a headless world on a manual clock and the client pointed at a real local test server.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/Folders.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "framework/backend/ApiHelper.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/support/backend/BackendTestServer.h"

namespace kestova {

// Fresh singletons and an empty key-value store in memory.
class FreshStateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonRegistry::ResetAll();
        auto store = std::make_unique<MemoryKeyValueStore>();
        store_ = store.get();
        PlayerPrefsHelper::SetStore(std::move(store));
    }
    void TearDown() override { SingletonRegistry::ResetAll(); }

    MemoryKeyValueStore* store_ = nullptr;
};

class BackendFixture : public FreshStateFixture {
protected:
    void SetUp() override {
        FreshStateFixture::SetUp();
        engine::Folders::Instance().SetPersistentDataPath(folder_.path());
        SetUpClient();
    }
    // Points a fresh client at the test server.
    void SetUpClient() {
        LocalConfig addresses;
        addresses.SyncTimeServer = server_.Service("synctime");
        addresses.GameConfigServer = server_.Service("gameconfig");
        addresses.TeamServer = server_.Service("club");
        addresses.MessageServer = server_.Service("message");
        addresses.PlayerBaseServer = server_.Service("playerbase");
        addresses.StorageServer = server_.Service("storage");
        addresses.DownloadServerPath = server_.Root() + "/gateway/";
        ApiHelper::Get().UseSettings(addresses);
        ApiHelper::Get().Configure({std::chrono::milliseconds(2000), std::chrono::seconds(5)},
                                   std::chrono::milliseconds(3000));
    }
    void TearDown() override {
        FreshStateFixture::TearDown();
        engine::Folders::ResetForTests();
    }

    // Runs fixed-step frames until `done` holds; the network is real, so the bound is in real time.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(8)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world_.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // The player's token, as the first reply of its services hands it over; analytics rows wait for it.
    static void GiveOwnToken() {
        ApiHelper::Get().KeepTokens("tokens:" + GameDataHelper::Get().GetPlayerId() + "=tok");
    }
    size_t Arrived(const std::string& path) const { return server_.ReceivedOn(path).size(); }

    TempFolder folder_;
    testing::HeadlessWorld world_;
    testing::BackendTestServer server_;
};

}  // namespace kestova
