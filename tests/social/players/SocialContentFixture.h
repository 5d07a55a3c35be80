// Test fixture of the social screens: the real local back-end, the shipped simulated users, the shipped
// templates and texts, and tweens on the fixed-step clock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundlePacker.h"
#include "engine/tween/TweenRunner.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "protocol/PlayerBase.h"
#include "protocol/ProtoDataUtility.h"
#include "social/players/SocialBundle.h"
#include "ui/CommonAssets.h"
#include "tests/social/network/SocialTestSupport.h"

namespace kestova {

class SocialContentFixture : public SocialBackendFixture {
protected:
    void SetUp() override {
        SocialBackendFixture::SetUp();
        engine::AssetBundles::ResetForTests();
        LocalizationHelper::Clear();
        const auto dir = ContentAssets::DefaultContentDir();
        assets_ = std::make_unique<ContentAssets>(dir);
        // Sprites by name from the loaded bundles, templates from the content folder.
        ASSERT_TRUE(CommonAssets::Load(dir));
        ASSERT_TRUE(SocialBundle::Load(dir));
        templates_ = std::make_unique<ContentTemplates>(*assets_);
        templates_->Install();
        for (const char* bundle : {"config.assetbundle", "local.assetbundle"}) {
            auto entries = engine::CollectBundleEntries(dir / "bundles" / bundle);
            ASSERT_TRUE(entries);
            auto bytes = engine::WriteBundle(bundle, std::move(*entries));
            ASSERT_TRUE(bytes);
            engine::AssetBundles::Instance().LoadFromMemory(std::move(*bytes), bundle);
        }
        tweens_ = std::make_unique<engine::TweenRunner>(World());
        UseShippedUsers();
    }
    void TearDown() override {
        SocialBackendFixture::TearDown();
        tweens_.reset();
        LocalizationHelper::Clear();
        engine::AssetBundles::ResetForTests();
    }
    // The users the local back-end knows, with the tokens it checks.
    void UseShippedUsers() {
        auto users = engine::SimulatedSocialNetwork::LoadUsers(ContentAssets::DefaultContentDir() / "simulated" /
                                                                "social_users.json");
        auto network = std::make_unique<engine::SimulatedSocialNetwork>(std::move(users));
        net_ = network.get();
        FacebookMananger::Get().UseClient(std::move(network));
    }

    template <class T>
    std::vector<T> Sent(int command) const {
        std::vector<T> out;
        for (const auto& r : server_.ReceivedOn("/container/playerbase/" + std::to_string(command))) {
            const std::vector<std::uint8_t> bytes(r.args.begin(), r.args.end());
            if (auto decoded = Zandrell::ProtoData::ProtoDataUtility::Deserialize<T>(bytes)) out.push_back(*decoded);
        }
        return out;
    }
    size_t Count(int command) const { return Arrived("/container/playerbase/" + std::to_string(command)); }
    bool Idle() {
        const std::string server = ApiHelper::Get().settings().PlayerBaseServer;
        for (int c : {105, 106, 107, 108, 110})
            if (ApiHelper::Get().IsRunning(ApiHelper::CallIdentity(true, server, c)) ||
                ApiHelper::Get().IsRunning(ApiHelper::CallIdentity(false, server, c)))
                return false;
        return true;
    }
    // Every request in flight has been answered, and a few frames have run since.
    void Settle() {
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
        world_.RunFrames(3);
    }
    // Fixed-step seconds, letting replies that arrive meanwhile in.
    void Seconds(double seconds) {
        const int frames = static_cast<int>(seconds / engine::kDefaultFixedStep + 0.5);
        for (int i = 0; i < frames; ++i) world_.Step();
    }

    std::unique_ptr<ContentAssets> assets_;
    std::unique_ptr<ContentTemplates> templates_;
    std::unique_ptr<engine::TweenRunner> tweens_;
};

}  // namespace kestova
