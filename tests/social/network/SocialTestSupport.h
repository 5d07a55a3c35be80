// Test fixture: a headless world, fresh singletons and a scripted simulated network behind the game's
// social client.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/SimulatedSocialNetwork.h"
#include "social/network/FacebookMananger.h"
#include "social/network/MySocialHelper.h"
#include "tests/framework/backend/BackendFixture.h"

namespace kestova {

// User 100001 lists 555, a friend who is not in the table. User 200000 has 120 friends, 300000 to
// 300119, each listing it back.
inline std::vector<engine::SimulatedSocialUser> TestSocialUsers() {
    std::vector<engine::SimulatedSocialUser> users{
        {"100001", "Mira Holt", "tok-100001", "", {"100002", "555"}},
        {"100002", "Tobin Reyes", "tok-100002", "", {"100001"}},
        {"200000", "Many Friends", "tok-200000", "", {}},
    };
    for (int i = 0; i < 120; ++i) {
        const std::string id = std::to_string(300000 + i);
        // Indexed anew on each pass, because the push_back below may move the users.
        users[2].friends.push_back(id);
        users.push_back({id, "Friend " + std::to_string(i), "tok-" + id, "", {"200000"}});
    }
    return users;
}

// Base must provide world_; as it is a dependent base, its members are reached through this.
template <class Base>
class SocialFixtureOf : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        MySocialHelper::ResetForTests();
        InstallNetwork();
    }
    void TearDown() override {
        MySocialHelper::ResetForTests();
        Base::TearDown();
    }
    void InstallNetwork(std::filesystem::path sessionFile = {}) {
        auto network = std::make_unique<engine::SimulatedSocialNetwork>(TestSocialUsers(), std::move(sessionFile));
        // Taken before ownership moves to the client. net_ does not own the network and goes stale
        // once another is installed or the singletons are reset.
        net_ = network.get();
        FacebookMananger::Get().UseClient(std::move(network));
    }
    engine::World& World() { return this->world_.world(); }
    void Frames(int n = 2) { this->world_.RunFrames(n); }
    // A failed assertion here ends only this helper, not the test that called it.
    void InitNetwork() {
        bool done = false;
        MySocialHelper::Initialize([&] { done = true; });
        Frames();
        ASSERT_TRUE(done);
        ASSERT_TRUE(MySocialHelper::IsLogin() || FacebookMananger::Get().IsInitialized());
    }
    // Needs InitNetwork first, since a login before initialisation does nothing. The id must
    // belong to a test user.
    void SignIn(const std::string& id) {
        net_->ScriptLogin({engine::SimulatedSocialNetwork::LoginScript::Kind::SignIn, id, ""});
        MySocialHelper::Login(SocialPlatform::Facebook);
        Frames();
        ASSERT_EQ(MySocialHelper::GetSocailId(), id);
    }

    engine::SimulatedSocialNetwork* net_ = nullptr;
};

// Without a back-end: the world and a memory store.
class LocalBase : public FreshStateFixture {
protected:
    testing::HeadlessWorld world_;
};

using SocialFixture = SocialFixtureOf<LocalBase>;
using SocialBackendFixture = SocialFixtureOf<BackendFixture>;

}  // namespace kestova
