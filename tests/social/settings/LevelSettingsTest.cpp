/*
 * Drives a level screen from its settings button through the small popup's quit button and checks
 * what leaving does. On level 5, before a move, quitting records one result that is no longer
 * playing and asks nothing. On level 1 a two-button box opens in the front scene manager, and its
 * second button keeps the player in the level. Playing has to come first, because it waits for the
 * tutorial to end.
 */
#include <gtest/gtest.h>

#include "framework/PlatformHelper.h"

#include "app/SettingsInstall.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "social/players/SocialBundle.h"
#include "social/settings/MiniSettingScene.h"
#include "tests/level/LevelRoadFixture.h"
#include "ui/MessageBoxScene.h"

namespace kestova {
namespace {

// The level screen's settings button with the real small popup in front of it.
class LevelSettingsTest : public testing::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        InstallSettings(ContentAssets::DefaultContentDir());
        PlatformServices services;
        // Quitting the game becomes a counter, so a test can show that it was not requested.
        services.quit = [this] { ++quits; };
        PlatformHelper::SetServices(std::move(services));
    }
    PlayScene* Playing(int level) {
        PlayScene* scene = Open(File(1), level);
        if (!scene) return nullptr;
        // Runs at most 60 * 8 = 480 steps and stops early once the last trail entry is "tutorial
        // done".
        for (int i = 0; i < 60 * 8 && (scene->trail.empty() || scene->trail.back() != "tutorial done"); ++i)
            world_.Step();
        return scene;
    }
    void QuitFromThePopup() {
        // The popup is looked up in the default scene manager, the question box in the front one.
        auto* mini = dynamic_cast<MiniSettingScene*>(MySceneManager::GetDefault().GetTopScene());
        ASSERT_NE(mini, nullptr) << "the small settings popup";
        engine::Transform* quit = mini->transform().Find("Canvas/CommonPopup/bg/btn_quit");
        ASSERT_NE(quit, nullptr);
        quit->gameObject().GetComponent<engine::ui::Button>()->Click();
        world_.RunSeconds(0.5);
    }
    int quits = 0;
};

TEST_F(LevelSettingsTest, BeforeTheFirstMoveQuitGivesTheLevelUpWithoutAsking) {
    PlayScene* scene = Playing(5);
    ASSERT_NE(scene, nullptr);
    scene->SettingsClick();
    world_.RunSeconds(0.5);
    QuitFromThePopup();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].isPlaying);
    EXPECT_EQ(MySceneManager::GetFront().GetTopScene(), nullptr);
}

TEST_F(LevelSettingsTest, OnTheFirstLevelQuitAsksAboutTheGameAndNoStays) {
    PlayScene* scene = Playing(1);
    ASSERT_NE(scene, nullptr);
    scene->SettingsClick();
    world_.RunSeconds(0.5);
    QuitFromThePopup();
    auto* box = dynamic_cast<MessageBoxScene*>(MySceneManager::GetFront().GetTopScene());
    ASSERT_NE(box, nullptr);
    engine::Transform* buttons = box->transform().Find(MessageBoxScene::kButtons);
    ASSERT_TRUE(buttons && buttons->childCount() == 2);
    buttons->GetChild(1)->gameObject().GetComponent<engine::ui::Button>()->Click();
    world_.RunSeconds(0.5);
    EXPECT_EQ(MySceneManager::GetFront().GetTopScene(), nullptr);
    EXPECT_TRUE(results.empty()) << "still in the level";
    EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace kestova
