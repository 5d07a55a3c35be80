#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonRegistry.h"
#include "social/network/MySocialHelper.h"
#include "social/players/AvatarScene.h"
#include "social/sync/SynchronizeHelper.h"
#include "social/sync/SynchronizeScene.h"
#include "tests/app/OffscreenStandIn.h"
#include "tests/support/ImageCompare.h"

namespace kestova::app {
namespace {

// The start screen in an offscreen window with fresh singletons, its opening popup closed.
class SyncBench : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonRegistry::ResetAll();
        MySocialHelper::ResetForTests();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        auto backend = OffscreenStandIn::Backend();
        ASSERT_NE(backend, nullptr);
        app_ = std::make_unique<OffscreenStandIn>(std::move(backend));
        app_->hw.RunSeconds(1);
        app_->ButtonNamed("Close")->Click();
        app_->hw.RunSeconds(1);
    }
    void TearDown() override {
        app_.reset();
        SingletonRegistry::ResetAll();
        MySocialHelper::ResetForTests();
    }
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

}  // namespace
}  // namespace kestova::app
