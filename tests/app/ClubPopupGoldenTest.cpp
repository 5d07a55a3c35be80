/*
 * Draws the club create and club search popups offscreen over a fresh start screen and compares
 * each with a stored picture. Both tests take the same path: open the popup with its
 * scale-and-fade effect, start it by hand, let game time pass, read the screen back and match it.
 * The search test also fills the list with made-up clubs, so its picture does not depend on a club
 * service.
 */
#include <gtest/gtest.h>

#include "clubs/ClubPopups.h"
#include "clubs/ServerTeamHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonRegistry.h"
#include "framework/backend/ApiHelper.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/ImageCompare.h"
#include "ui/ListView.h"

namespace kestova::app {
namespace {

// The club create popup over the start screen, as the entry popup's create button opens it.
TEST(ClubPopupGoldenTest, TheCreatePopupLooksLikeItsGoldenImage) {
    OnFreshStartScreen([](OffscreenStandIn& app) {
        auto* scene = MySceneManager::GetDefault().Popup<ClubCreateScene>(ClubCreateScene::kPrefab,
                                                                         SceneEffects::ScaleFadeInEffect);
        ASSERT_NE(scene, nullptr);
        scene->OnStart();
        // Game time has to pass before the picture is taken, or the popup would be caught in the
        // middle of its opening effect.
        app.hw.RunSeconds(1);
        engine::Image shot = app.render.ReadScreen();
        EXPECT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/club_create_popup.png"));
    });
}

// The search popup over the start screen with a long result list, scrolled part way down.
TEST(ClubPopupGoldenTest, TheSearchPopupLooksLikeItsGoldenImage) {
    OnFreshStartScreen([](OffscreenStandIn& app) {
        // Works on a copy of the current settings and replaces just the club server's address,
        // before the popup starts, so its requests do not reach a real service that could supply
        // other rows.
        LocalConfig offline = ApiHelper::Get().settings();
        offline.TeamServer = "http://127.0.0.1:9/club";
        ApiHelper::Get().UseSettings(offline);
        auto* scene = MySceneManager::GetDefault().Popup<ClubSearchScene>(ClubSearchScene::kPrefab,
                                                                          SceneEffects::ScaleFadeInEffect);
        ASSERT_NE(scene, nullptr);
        scene->OnStart({});
        app.hw.RunSeconds(1);
        std::vector<Zandrell::ProtoData::Club::Club> clubs;
        // The fields follow from the index, so each run draws the same rows with some variety.
        // Club 45 gets icon 1 + 45 % 12 = 10, 1 + 45 % 30 = 16 members, is private because 45
        // divides by 3, and has level 5000 - 37 * 45 = 3335. Member counts stay within 1 to 30,
        // the limit, and levels fall as the rank number rises.
        for (int i = 1; i <= 50; ++i) {
            Zandrell::ProtoData::Club::Club club;
            club.ClubId = "g" + std::to_string(i);
            club.ClubName = "Garden Club " + std::to_string(i);
            club.ClubIcon = "club_icon_" + std::to_string(1 + i % 12);
            club.Rank = i;
            club.MemberCount = 1 + i % 30;
            club.MemberLimit = 30;
            club.Private = i % 3 == 0;
            club.TotalLevel = 5000 - 37 * i;
            clubs.push_back(club);
        }
        // Raises the search event directly, so the popup receives the 50 clubs as a result without
        // a request having been answered.
        ServerTeamHelper::Get().onSearchChanged.Invoke(clubs);
        ASSERT_NE(scene->list(), nullptr);
        // The move comes after the event, because the list needs its rows before it can go to
        // index 44, and the second that follows lets it settle before the picture.
        scene->list()->MovePanelToItemIndex(44, 60);
        app.hw.RunSeconds(1);
        engine::Image shot = app.render.ReadScreen();
        EXPECT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/club_search_popup.png"));
    });
}

}  // namespace
}  // namespace kestova::app
