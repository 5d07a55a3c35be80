/*
 * Draws the Club tab for a made-up club and compares it with a stored picture. The test builds the
 * club and its members as records, wraps them in a reply and hands that to ServerTeamHelper, then
 * opens the screen, which shows the helper's club. The reply must be in place before the screen
 * opens, and the values are fixed so that the picture comes out the same each time.
 */
#include <gtest/gtest.h>

#include "clubs/ClubHooks.h"
#include "clubs/ClubRecords.h"
#include "clubs/ClubScene.h"
#include "clubs/ServerTeamHelper.h"
#include "framework/ConstHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/MySceneManager.h"
#include "framework/backend/ApiHelper.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/ImageCompare.h"

namespace kestova::app {
namespace {

namespace CL = Zandrell::ProtoData::Club;

// Builds one member record from plain values. Role, rank, level and given are four ints in a row,
// so swapping two of them compiles without complaint and shows up just in the picture.
CL::Member Member(const std::string& id, const std::string& name, int role, int rank, int level, int given) {
    CL::Member m;
    m.PlayerId = id;
    m.PlayerName = name;
    m.Role = role;
    m.Rank = rank;
    m.Level = level;
    m.GiveHelperCount = given;
    return m;
}

// The Club tab of a fixed club of three; the club service is out of reach, so nothing replaces the club.
TEST(ClubScreenGoldenTest, TheClubTabLooksLikeItsGoldenImage) {
    OnFreshStartScreen([](OffscreenStandIn& app) {
        LocalConfig offline = ApiHelper::Get().settings();
        offline.TeamServer = "http://127.0.0.1:9/club";
        ApiHelper::Get().UseSettings(offline);
        // The first member carries the local player's own id, so the player at hand belongs to the
        // club, as its chairman.
        const std::string me = GameDataHelper::Get().GetPlayerId();
        CL::Club club;
        club.ClubId = "golden";
        club.ClubName = "Sunny Tiles";
        club.ClubIcon = "club_icon_3";
        club.ClubDescription = "Friendly club, we help each other every day!";
        club.MinLevel = 8;
        // These totals are written by hand and have to be kept in step with the member list below:
        // three members, whose levels 210 + 150 + 52 make the total of 412.
        club.MemberCount = 3;
        club.MemberLimit = 30;
        club.TotalLevel = 412;
        club.Rank = 17;
        // Members is filled through Put from a typed vector, so it must happen before the club is
        // copied into the reply.
        club_records::Put(club.Members, std::vector<CL::Member>{Member(me, "Robin", ConstHelper::Chairman, 1, 210, 14),
                                                                Member("p2", "Ada", 3, 2, 150, 6),
                                                                Member("p3", "Milo", 3, 3, 52, 0)});
        CL::MyClubResponse reply;
        reply.ErrorCode = 1;
        reply.Club = club;
        // Goes in by the helper's own entry for replies, so the screen finds the club as if the
        // service had sent it.
        ServerTeamHelper::Get().SetClubResponse(reply);
        ASSERT_NE(ClubHooks::Get().OpenScreen(ClubScreen::ClubScene), nullptr);
        app.hw.RunSeconds(1);
        engine::Image shot = app.render.ReadScreen();
        EXPECT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/club_screen.png"));
    });
}

}  // namespace
}  // namespace kestova::app
