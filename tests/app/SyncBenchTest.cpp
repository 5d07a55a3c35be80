#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "economy/CurrentLevel.h"

#include "engine/ui/Button.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonRegistry.h"
#include "framework/backend/AnalyticsHelper.h"
#include "framework/backend/ApiHelper.h"
#include "social/network/MySocialHelper.h"
#include "social/players/AvatarScene.h"
#include "social/sync/SynchronizeHelper.h"
#include "social/sync/SynchronizeScene.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/backend/BackendTestServer.h"

namespace kestova::app {
namespace {

// Fresh singletons and store, then the start screen in an offscreen window with its opening popup closed.
std::unique_ptr<OffscreenStandIn> OpenStartScreen() {
    SingletonRegistry::ResetAll();
    MySocialHelper::ResetForTests();
    PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    auto backend = OffscreenStandIn::Backend();
    if (!backend) return nullptr;
    auto app = std::make_unique<OffscreenStandIn>(std::move(backend));
    app->hw.RunSeconds(1);
    app->ButtonNamed("Close")->Click();
    app->hw.RunSeconds(1);
    return app;
}

void CloseStartScreen(std::unique_ptr<OffscreenStandIn>& app) {
    app.reset();
    SingletonRegistry::ResetAll();
    MySocialHelper::ResetForTests();
}

class SyncBench : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = OpenStartScreen();
        ASSERT_NE(app_, nullptr);
    }
    void TearDown() override { CloseStartScreen(app_); }
    std::unique_ptr<OffscreenStandIn> app_;
};

// A local game at level 1 against a cloud game further on.
TEST_F(SyncBench, TheSaveChooserLooksLikeItsGoldenImage) {
    auto* chooser = MySceneManager::GetFront().Popup<SynchronizeScene>(SynchronizeHelper::kChooserTemplate,
                                                                      &SceneEffects::ScaleFadeInEffect);
    ASSERT_NE(chooser, nullptr);
    chooser->OnStart(GameDataHelper::Get(R"({"player":{"lastPlayLevel":27},
        "pack":{"booster_coins":{"index":1234567},"booster_money":{"index":250}}})"),
                     nullptr);
    app_->hw.RunSeconds(1);
    engine::Image shot = app_->render.ReadScreen();
    EXPECT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/save_chooser.png"));
}

// As a new player tries it: the profile button opens the editor, a picked avatar is kept, done closes it.
TEST_F(SyncBench, TheProfileButtonOpensTheEditorWhosePicksAreKept) {
    app_->ButtonNamed("PlayerProfile")->Click();
    app_->hw.RunSeconds(1);
    auto* editor = app_->hw.world().FindFirst<AvatarScene>();
    ASSERT_NE(editor, nullptr);
    auto* list = editor->transform().Find(AvatarScene::kList);
    ASSERT_EQ(list->childCount(), 17) << "signed out: no social item";
    list->GetChild(3)->gameObject().GetComponent<engine::ui::Button>()->Click();
    EXPECT_EQ(GameDataHelper(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData))
                  .GetGroupValue("player", "avatar", Json()),
              "Avatars/4.png");
    editor->transform().Find(AvatarScene::kDone)->gameObject().GetComponent<engine::ui::Button>()->Click();
    app_->hw.RunSeconds(1);
    EXPECT_EQ(app_->hw.world().FindFirst<AvatarScene>(), nullptr);
}

// Two players' folders on one local back-end: the first signs in, plays on and uploads; the second signs in
// as the same user, meets the chooser and takes the cloud copy, and the start screen opens again.
TEST(SyncTwoFoldersTest, ASecondFolderSigningInAsTheSameUserGetsTheFirstFoldersGame) {
    testing::BackendTestServer server;
    auto session = [&](auto&& play) {
        auto app = OpenStartScreen();
        ASSERT_NE(app, nullptr);
        ApiHelper::Get().UseSettings(ApiHelper::SettingsFor(server.Root(), ApiHelper::Get().settings()));
        // The network is real: step the fixed clock until the answer is in, bounded in real time.
        auto pump = [&](const std::function<bool()>& done) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
            while (!done() && std::chrono::steady_clock::now() < end) {
                app->hw.Step();
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            return done();
        };
        app->ButtonNamed("SocialSignIn")->Click();
        app->hw.RunSeconds(0.5);
        engine::ui::Button* mira = nullptr;
        for (auto* b : app->hw.world().FindAll<engine::ui::Button>())
            if (b->gameObject().name().starts_with("simulated_social_user_ui") && !mira) mira = b;
        ASSERT_NE(mira, nullptr);
        mira->Click();
        play(*app, pump);
        CloseStartScreen(app);
    };
    std::string firstId, firstInstall;
    session([&](OffscreenStandIn& app, auto& pump) {
        firstInstall = AnalyticsHelper::GetDataHashCode();
        ASSERT_TRUE(pump([] { return SynchronizeHelper::Get().isUploadable; }));
        KestovaHelper2::SetLastPlayLevel(9);
        firstId = GameDataHelper::Get().GetPlayerId();
        const size_t before = server.ReceivedOn("/container/playerbase/105").size();
        app.ButtonNamed("SyncUpload")->Click();
        ASSERT_TRUE(pump([&] { return server.ReceivedOn("/container/playerbase/105").size() > before; }));
        app.hw.RunSeconds(1);
    });
    session([&](OffscreenStandIn& app, auto& pump) {
        // Both windows run on seed 1, so they would make the same ids; two real installs never do.
        GameDataHelper::Get().UpdatePlayerId("5b0c7e1a-3f2d-4c6b-9a8e-1d2f3a4b5c6d");
        PlayerPrefsHelper::Store().SetString(AnalyticsHelper::DeviceIdOnceInstall, "9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b");
        ASSERT_NE(AnalyticsHelper::GetDataHashCode(), firstInstall);
        ASSERT_TRUE(pump([&] { return app.hw.world().FindFirst<SynchronizeScene>() != nullptr; }));
        app.hw.RunSeconds(1);
        auto* chooser = app.hw.world().FindFirst<SynchronizeScene>();
        auto* choose = chooser->transform()
                           .Find(std::string(SynchronizeScene::kCloudCard) + "/choose_btn")
                           ->gameObject()
                           .GetComponent<engine::ui::Button>();
        choose->Click();
        app.hw.RunSeconds(0.5);
        choose->Click();
        app.hw.RunSeconds(1);
        EXPECT_EQ(app.hw.world().FindFirst<SynchronizeScene>(), nullptr);
        EXPECT_EQ(GameDataHelper::Get().GetPlayerId(), firstId);
        EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 9);
        EXPECT_NE(app.ButtonNamed("SocialSignIn"), nullptr) << "the start screen is back";
        EXPECT_NE(app.ButtonNamed("Open"), nullptr);
    });
}

}  // namespace
}  // namespace kestova::app
