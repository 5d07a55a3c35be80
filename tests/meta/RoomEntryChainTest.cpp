/*
 * Checks which screen, if any, opens when the player enters a room: the story first, then tips,
 * the rating request, the apartment and the build event. Hooks replace the club, rating and
 * sign-in screens and record their names, so Enter can set a level, run the chain and return what
 * opened. An entry that shows ends the chain and saves its mark, which is why repeated entries at
 * one level give different results. Most tests call Connect first, because without the server
 * clock little more than the story runs.
 */
#include <gtest/gtest.h>

#include "framework/EscapeInputHelper.h"
#include "framework/GeneralConfigs.h"
#include "meta/BuildActivityScene.h"
#include "meta/DecorationHelper.h"
#include "meta/MyStoryHelper.h"
#include "meta/RoomEntryChain.h"
#include "tests/meta/BuildEventFixture.h"

namespace kestova {
namespace {

// The coffee shop's screen with the chain's screens counted: each hook opens nothing but says it did.
class RoomEntryChainTest : public testing::BuildEventTest {
protected:
    void SetUp() override {
        BuildEventTest::SetUp();
        // The default configs are shared objects, so the values a test writes through these
        // pointers are the ones the chain reads.
        normal = NormalConfig::GetDefault();
        platform = PlatformNormalConfig::GetDefault();
        // Entries of other screens stay out of the way unless a test lets them in.
        normal->DailyBonusLevel = 1000;
        normal->SafeLevel = 1000;
        // Entered only after the levels above are raised. The hooks need a live room, as they
        // return it in place of a real screen.
        room = KestovaHelper::EnterLastRoom(nullptr);
        ASSERT_NE(room, nullptr);
        auto& seams = RoomEntryHooks::Get();
        seams.openClubTip = [this]() -> BaseScene* { return Opened("club"); };
        seams.openRateScene = [this]() -> BaseScene* { return Opened("rate"); };
        seams.openFacebookTip = [this]() -> BaseScene* { return Opened("facebook"); };
        seams.facebookTipAllowed = [this] { return !signedIn; };
        // Leaves no plot due; otherwise the story would stop the chain before the entry under
        // test.
        Tell(true);
    }
    // The room's story told to the end, or forgotten so that its entry plot is due again.
    void Tell(bool told) {
        auto config = DecorationHelper::GetLastPlayRoomConfig();
        ASSERT_TRUE(config);
        // The story has to be loaded before its config and items can be read below.
        MyStoryHelper::LoadStory(DecorationHelper::GetLastPlayRoomId(), config->details_v2());
        auto& story = MyStoryHelper::Get();
        ASSERT_TRUE(story.storyConfig);
        if (!told) {
            // Replaces the whole saved group with an empty object, so every item counts as
            // unplayed.
            GameDataHelper::Get().SetValue(MyStoryHelper::group_name, Json::object());
            return;
        }
        for (const auto& item : story.storyConfig->storyItemConfigs) MyStoryHelper::SetPlayed(story.identifier, item.identifier);
    }
    BaseScene* Opened(const std::string& what) {
        opened.push_back(what);
        // A scene that is not null tells the chain that something was shown, which makes it stop
        // and save the mark.
        return room;
    }
    // One entry into the room at `level`; what opened.
    std::vector<std::string> Enter(int level) {
        opened.clear();
        KestovaHelper2::SetLastPlayLevel(level);
        // The story has no hook, so a plot is noticed by comparing the count of started plots
        // before and after the run.
        const int plots = MyStoryHelper::Get().startedPlots;
        KestovaHelper3::RunTransitionPopup(false);
        if (MyStoryHelper::Get().startedPlots > plots) opened.insert(opened.begin(), "story");
        return opened;
    }
    // A group or key that was never saved comes back as null, which is how the tests see that no
    // mark was written.
    Json Saved(const char* group, const char* key) { return OnDisk()[group][key]; }

    std::shared_ptr<NormalConfig> normal;
    std::shared_ptr<PlatformNormalConfig> platform;
    RoomScene* room = nullptr;
    std::vector<std::string> opened;
    bool signedIn = false;
};

using Seen = std::vector<std::string>;

TEST_F(RoomEntryChainTest, TheClubTipOpensAtItsLevelOnce) {
    Connect();
    platform->RatingEnable = false;
    EXPECT_EQ(Enter(11), Seen{});
    // Level 11 is one too early. At 12 the tip opens and its mark is saved, so the second entry at
    // 12 shows nothing.
    EXPECT_EQ(Enter(12), Seen{"club"});
    EXPECT_EQ(Saved("Club", "ClubLeveled"), true);
    EXPECT_EQ(Enter(12), Seen{});
}

TEST_F(RoomEntryChainTest, TheRatingRequestOpensForTheFirstListedLevelReachedSinceTheLastOne) {
    Connect();
    platform->Ratings = {10, 30};
    struct Case {
        int last;
        int level;
        bool opens;
    };
    // The request opens when a listed level lies above the last one asked at and not above the
    // current one. From 0 to 35 passes 10; from 35 to 60 passes none; from 12 to 29 stops short of
    // 30, while 12 to 30 just reaches it.
    for (const Case& c : {Case{0, 35, true}, Case{35, 60, false}, Case{12, 29, false}, Case{12, 30, true}}) {
        SCOPED_TRACE(std::to_string(c.last) + " -> " + std::to_string(c.level));
        GameDataHelper::Get().SetGroupValue("Rating", "Level", c.last);
        EXPECT_EQ(Enter(c.level), c.opens ? Seen{"rate"} : Seen{});
        // The mark holds the player's level, not the listed one: 35 is saved, not 10. When nothing
        // opens it stays as it was.
        EXPECT_EQ(Saved("Rating", "Level"), c.opens ? c.level : c.last);
    }
    GameDataHelper::Get().SetGroupValue("Rating", "Level", 0);
    GameDataHelper::Get().SetGroupValue("Rating", "Rated", true);
    EXPECT_EQ(Enter(35), Seen{}) << "a player who rated is not asked again";
    // A saved mark of another type reads as its default.
    GameDataHelper::Get().SetGroupValue("Rating", "Rated", "yes");
    // The text "yes" reads as not rated and the text "35" as level 0, so the request is due again
    // at 35.
    GameDataHelper::Get().SetGroupValue("Rating", "Level", "35");
    EXPECT_EQ(Enter(35), Seen{"rate"});
}

TEST_F(RoomEntryChainTest, TheSignInTipOpensOnlyOnListedLevelsOnceAndNeverWhenSignedIn) {
    Connect();
    platform->RatingEnable = false;
    platform->Facebooks = {5, 20};
    // Level 6 is past the listed 5 but not itself listed. The rating request counts levels passed;
    // this tip needs an exact match.
    EXPECT_EQ(Enter(6), Seen{});
    signedIn = true;
    // Nothing is shown while signed in and no mark is written, so the same level can still open
    // the tip after signing out.
    EXPECT_EQ(Enter(5), Seen{});
    signedIn = false;
    EXPECT_EQ(Enter(5), Seen{"facebook"});
    EXPECT_EQ(Saved("FacebookTips", "Level"), 5);
    EXPECT_EQ(Enter(5), Seen{});
    GameDataHelper::Get().SetGroupValue("FacebookTips", "DontTips", true);
    // Level 20 is listed and not yet used, so only the player's wish to see no more tips holds it
    // back.
    EXPECT_EQ(Enter(20), Seen{});
}

TEST_F(RoomEntryChainTest, AnEntryWhoseScreenIsMissingGoesOnAndWritesNoMark) {
    Connect();
    // With no hook the club entry, due at 12, cannot show. Its mark stays unwritten, so the tip is
    // not used up.
    RoomEntryHooks::Get().openClubTip = nullptr;
    platform->Ratings = {10};
    EXPECT_EQ(Enter(12), Seen{"rate"}) << "the chain goes on to the next entry";
    EXPECT_TRUE(Saved("Club", "ClubLeveled").is_null());
}

TEST_F(RoomEntryChainTest, TheChainStopsAtTheFirstEntryThatShowsAndTheStoryComesFirst) {
    Connect();
    platform->Ratings = {10};
    platform->Facebooks = {12};
    // Three entries are due at level 12. Each run shows one and marks it, so the next run moves on
    // to the following entry.
    EXPECT_EQ(Enter(12), Seen{"club"});
    EXPECT_TRUE(Saved("Rating", "Level").is_null()) << "later entries are not asked";
    EXPECT_EQ(Enter(12), Seen{"rate"});
    EXPECT_EQ(Enter(12), Seen{"facebook"});
    GameDataHelper::Get().SetGroupValue("Rating", "Level", 0);
    Tell(false);
    EXPECT_EQ(Enter(12), Seen{"story"});
    EXPECT_EQ(Saved("Rating", "Level"), 0) << "a plot stops the chain before any entry";
}

TEST_F(RoomEntryChainTest, OfflineOnlyTheStoryAndTheApartmentRun) {
    platform->Ratings = {10};
    // The club tip and the rating request would both be due at 12 with a connection, so the empty
    // result comes from being offline.
    EXPECT_EQ(Enter(12), Seen{}) << "no tip, request or event without the server clock";
    Tell(false);
    EXPECT_EQ(Enter(12), Seen{"story"});
    Tell(true);
    Enter(16);
    EXPECT_EQ(Saved("room_apartment", "available"), Json()) << "not saved by the introduction itself";
    // The loaded game data already says the apartment is available, although the store has no such
    // value yet.
    EXPECT_TRUE(
        SavedValue::ToBool(GameDataHelper::Get().GetGroupValue("room_apartment", "available", Json())));
}

TEST_F(RoomEntryChainTest, TheApartmentAtSixteenComesWithItsGuidedTapAndNoBuildEventAfter) {
    Connect();
    platform->RatingEnable = false;
    EXPECT_EQ(Enter(15), Seen{});
    EXPECT_FALSE(BuildActivityHelper::IsShowing());
    auto* button = TransformExtension::FindPath(room->transform(), KestovaHelper3::kApartmentButton);
    ASSERT_NE(button, nullptr);
    // The apartment's introduction takes this entry, which ends the chain before the build event
    // gets its turn.
    Enter(16);
    Run(0.5);
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_TRUE(
        SavedValue::ToBool(GameDataHelper::Get().GetGroupValue("room_apartment", "available", Json())));
    EXPECT_FALSE(BuildActivityHelper::IsShowing()) << "the build event waits for the next entry";
    EXPECT_EQ(Top<BuildActivityScene>(), nullptr);
    // With the apartment already introduced, the same level now gets as far as the build event.
    Enter(16);
    EXPECT_TRUE(BuildActivityHelper::IsShowing()) << "and shows itself then";
    Run(1);
    EXPECT_NE(Top<BuildActivityScene>(), nullptr);
}

TEST_F(RoomEntryChainTest, EnteringTheRoomWaitsAHundredthOfASecondUnderAnInputLock) {
    Connect();
    platform->RatingEnable = false;
    KestovaHelper2::SetLastPlayLevel(12);
    // Lets any lock from opening the room run out, so the busy check further down can only see the
    // lock set by the delayed popup.
    Run(1);
    ASSERT_FALSE(EscapeInputHelper::Get().IsBusying());
    KestovaHelper3::ShowTransitionPopup(false);
    EXPECT_EQ(opened, Seen{});
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying());
    // 0.05 seconds is well past the hundredth the popup waits, so the chain has run and the lock
    // must be released again.
    Run(0.05);
    EXPECT_EQ(opened, Seen{"club"});
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());
}

}  // namespace
}  // namespace kestova
