#include <gtest/gtest.h>

#include "app/SettingsInstall.h"
#include "engine/platform/Device.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "meta/MetaHooks.h"
#include "social/network/MySocialHelper.h"
#include "social/settings/SettingScene.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/ImageCompare.h"

namespace kestova::app {
namespace {

// The room's settings button, as the hook hands it over, over the start screen.
TEST(SettingsGolden, TheSettingsPopupLooksLikeItsGoldenImage) {
    OnFreshStartScreen([](OffscreenStandIn& app) {
        InstallSettings(CommonAssets::DefaultContentDir());
        // A fixed id and version, so the labels draw the same on every machine and release.
        GameDataHelper::Get().UpdatePlayerId("1234-5678");
        engine::DeviceSettings device;
        device.applicationVersion = "1.0.0";
        engine::Device::ResetForTests(device);
        MetaHooks::OpenSettings();
        app.hw.RunSeconds(1);
        ASSERT_NE(dynamic_cast<SettingScene*>(MySceneManager::GetDefault().GetTopScene()), nullptr);
        engine::Image shot = app.render.ReadScreen();
        EXPECT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/settings_popup.png"));
    });
    engine::Device::ResetForTests();
}

}  // namespace
}  // namespace kestova::app
