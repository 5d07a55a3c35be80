#include <gtest/gtest.h>

#include "clubs/ClubPopups.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonRegistry.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/ImageCompare.h"

namespace kestova::app {
namespace {

// The club create popup over the start screen, as the entry popup's create button opens it.
TEST(ClubPopupGoldenTest, TheCreatePopupLooksLikeItsGoldenImage) {
    OnFreshStartScreen([](OffscreenStandIn& app) {
        auto* scene = MySceneManager::GetDefault().Popup<ClubCreateScene>(ClubCreateScene::kPrefab,
                                                                         SceneEffects::ScaleFadeInEffect);
        ASSERT_NE(scene, nullptr);
        scene->OnStart();
        app.hw.RunSeconds(1);
        engine::Image shot = app.render.ReadScreen();
        EXPECT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/club_create_popup.png"));
    });
}

}  // namespace
}  // namespace kestova::app
