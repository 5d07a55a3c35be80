/*
 * Draws two of the friends screens offscreen over a fresh start screen, the picker and the sign-in
 * invitation, and compares each with a stored picture. Settings are installed before either screen
 * opens. The picker test first puts made-up friends into CityPlayerHelper, then changes the
 * selection by hand and refreshes the view before the picture is taken.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/SettingsInstall.h"
#include "framework/MySceneManager.h"
#include "social/friends/FacebookTipScene.h"
#include "social/friends/FriendsScene.h"
#include "social/players/CityPlayerHelper.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/ImageCompare.h"
#include "ui/ListView.h"

namespace kestova::app {
namespace {

// Three friends: the second waiting, the third picked.
TEST(FriendsGolden, TheFriendsPickerLooksLikeItsGoldenImage) {
    OnFreshStartScreen([](OffscreenStandIn& app) {
        InstallSettings(CommonAssets::DefaultContentDir());
        auto& helper = CityPlayerHelper::Get();
        const char* names[] = {"Mira Holt", "Tobin Reyes", "Ana Kowal"};
        // Gives ids 100001 to 100003 and, from 12 - 3 * i, the values 12, 9 and 6. The helper's
        // list holds pointers to the players it created.
        for (int i = 0; i < 3; ++i)
            helper.Players.push_back(&helper.CreateDetailPlayer(std::to_string(100001 + i), 1, "p" + std::to_string(i),
                                                                names[i], "", 12 - 3 * i));
        // The id passed here must match the second friend made above, as that is what marks the
        // friend as waiting.
        FriendsScene* picker = FriendsScene::Open("Ask your friends for lives", {"100002"}, {});
        ASSERT_NE(picker, nullptr);
        app.hw.RunSeconds(1);
        // Picks the third friend by adding to the picker's list directly, with no row clicked. The
        // button and the rows are therefore updated explicitly, or the picture could still show
        // the state from before the pick.
        picker->Players.push_back(helper.Players[2]);
        picker->UpdateSelectBtn();
        if (auto* view = picker->PlayerView.get()) view->RefreshAllShownItem();
        app.hw.RunSeconds(0.2);
        engine::Image shot = app.render.ReadScreen();
        EXPECT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/friends_picker.png"));
    });
}

TEST(FriendsGolden, TheSignInInvitationLooksLikeItsGoldenImage) {
    OnFreshStartScreen([](OffscreenStandIn& app) {
        InstallSettings(CommonAssets::DefaultContentDir());
        ASSERT_NE(OpenFacebookTipScene(), nullptr);
        app.hw.RunSeconds(1);
        engine::Image shot = app.render.ReadScreen();
        EXPECT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/facebook_tip.png"));
    });
}

}  // namespace
}  // namespace kestova::app
