/*
 * Tests a build event in which the player exchanges tokens for decorations and earns rewards at
 * progress marks, the rungs. Progress is the price of the built items divided by the price of all
 * of them. Build moves the saved progress on and answers with the old value, the new value and the
 * rung paid, counted from 1, or 0 for none; a paid rung stays pending in the save until its reward
 * is collected. The tests reshape the configuration through config, let game time pass with Run,
 * and use Reopen to show what survives a restart.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/TransformExtension.h"
#include "level/SmallPopups.h"
#include "meta/BuildActivityScene.h"
#include "meta/ContextMenuUnlock.h"
#include "meta/RoomEntryChain.h"
#include "tests/meta/BuildEventFixture.h"
#include "tests/support/ImageCompare.h"

namespace kestova {
namespace {

using testing::BuildEventTest;

// Each case breaks one rule of the configuration: exactly three rungs, ascending, above 0 and at
// most 1, two readable dates, and a total price above zero. One broken rule must shut the event
// everywhere, with neutral answers instead of errors.
TEST_F(BuildEventTest, AConfigurationThatCannotDriveTheEventKeepsItShut) {
    KestovaHelper2::SetLastPlayLevel(20);
    ASSERT_TRUE(BuildActivityHelper::IsRunning()) << "the shipped event runs in mid-December";
    // A copy by value, since the cases write into the same object that BuildActivityHelper reads.
    const BuildActivityConfig shipped = *config;
    struct Case {
        const char* why;
        std::function<void(BuildActivityConfig&)> spoil;
    };
    const Case cases[] = {
        {"two rungs", [](auto& c) { c.build_rewards.pop_back(); }},
        {"four rungs", [](auto& c) { c.build_rewards.push_back(c.build_rewards.back()); }},
        {"not ascending", [](auto& c) { std::swap(c.build_rewards[0], c.build_rewards[1]); }},
        {"a rung at 0", [](auto& c) { c.build_rewards[0].reward_progress = 0; }},
        {"a rung above 1", [](auto& c) { c.build_rewards[2].reward_progress = 1.5f; }},
        {"a start that is no date", [](auto& c) { c.startTime = "soon"; }},
        {"an end that is no date", [](auto& c) { c.endTime = "2026-13-01 00:00:00"; }},
        {"nothing to pay for",
         [](auto& c) {
             for (auto& item : c.buildItemConfigs) item.number = 0;
         }},
    };
    for (const Case& c : cases) {
        // Names the case in every failure message of this round.
        SCOPED_TRACE(c.why);
        *config = shipped;
        // Runs on a freshly restored configuration, so that faults do not add up from one case to
        // the next.
        c.spoil(*config);
        EXPECT_FALSE(BuildActivityHelper::Config());
        EXPECT_FALSE(BuildActivityHelper::IsRunning());
        EXPECT_FALSE(BuildActivityHelper::TryShowing());
        EXPECT_EQ(BuildActivityHelper::GetProgress(), 0.0f) << "no division by a zero total";
        EXPECT_EQ(BuildActivityHelper::Odds("Hard").total, 0);
    }
}

// Between the rungs the fill does not follow the straight line from one rung's point to the next:
// halfway to the first rung gives 0.09, not half of 0.25, and 0.75 gives 0.74, not 0.8. Progress
// beyond 1 stays at a full bar.
TEST_F(BuildEventTest, TheBarPutsTheRungsAtFixedPointsOfThePicture) {
    Rungs({0.2f, 0.5f, 1.0f});
    const std::pair<float, float> cases[] = {{0, 0},       {0.1f, 0.09f},  {0.2f, 0.25f}, {0.35f, 0.39f},
                                             {0.5f, 0.6f}, {0.75f, 0.74f}, {1.0f, 1.0f},  {1.2f, 1.0f}};
    for (auto [progress, fill] : cases)
        EXPECT_NEAR(BuildActivityHelper::Bar(progress, *config), fill, 1e-5) << progress;
}

TEST_F(BuildEventTest, EachExchangePaysTheFirstRungItPassesAndTheLastClosesTheEvent) {
    KestovaHelper2::SetLastPlayLevel(20);
    Items({10, 20, 30});
    Rungs({0.2f, 0.5f, 1.0f});
    const auto& items = config->buildItemConfigs;
    struct Step {
        size_t item;
        float progress;
        int rung;
    };
    // The prices add up to 60. Item 1 brings 20/60, past the rung at 0.2; item 0 brings 30/60, and
    // landing exactly on 0.5 is enough for the second rung; item 2 completes the total.
    for (const Step& s : {Step{1, 1.0f / 3, 1}, Step{0, 0.5f, 2}, Step{2, 1.0f, 3}}) {
        EXPECT_TRUE(BuildActivityHelper::IsRunning());
        const auto change = BuildActivityHelper::Build(items[s.item]);
        EXPECT_NEAR(change.now, s.progress, 1e-6);
        EXPECT_EQ(change.rung, s.rung);
        EXPECT_EQ(BuildActivityHelper::PendingRung(), s.rung) << "waiting for its popup, on disk";
        // Empties the pending list as a collected popup would, so that the next PendingRung can
        // only report the rung of the next exchange.
        GameDataHelper::Get().SetGroup2Value(BuildActivityHelper::kGroup, config->startTime, "pending",
                                             Json::array());
    }
    BuildActivityHelper::Close();
    EXPECT_FALSE(BuildActivityHelper::IsRunning());

    // Rungs at 0.2, 0.3 and 1: one exchange from 0.1 to 0.4 pays the first only, and the second never.
    Reopen();
    // Reopen has fetched config anew, so from here on the items are read through config and not
    // through the reference taken above.
    KestovaHelper2::SetLastPlayLevel(20);
    // Other placements: the first half's items stay built in the file.
    Items({10, 30, 60}, 4);
    Rungs({0.2f, 0.3f, 1.0f});
    // Build measures from the saved progress, not from the items built before the call. With
    // prices adding up to 100, the first item makes 10/100, equal to this value, so nothing is
    // passed.
    BuildActivityHelper::SetProgressInData(0.1f);
    EXPECT_EQ(BuildActivityHelper::Build(config->buildItemConfigs[0]).rung, 0) << "0.1 to 0.1";
    EXPECT_EQ(BuildActivityHelper::Build(config->buildItemConfigs[1]).rung, 1) << "0.1 to 0.4";
    const auto last = BuildActivityHelper::Build(config->buildItemConfigs[2]);
    EXPECT_EQ(last.rung, 3) << "0.4 to 1: the rung at 0.3 is behind";
}

// An exchange can complete every item without paying a rung. The overlay then still plays its bar,
// but it must neither open a reward nor end the event.
TEST_F(BuildEventTest, TheOverlayClosesTheEventOnlyWhenItPaysARung) {
    KestovaHelper2::SetLastPlayLevel(20);
    RoomScene* room = EnterApartment();
    ASSERT_NE(room, nullptr);
    Items({50, 50});
    Rungs({0.2f, 0.4f, 0.5f});
    // Half of the total price takes progress from 0 to 0.5 and passes all three rungs at once;
    // only the first is paid. The next exchange starts at 0.5, so even the last rung no longer
    // lies ahead of it.
    const auto first = BuildActivityHelper::Build(config->buildItemConfigs[0]);
    EXPECT_EQ(first.rung, 1);
    // The last item passes no rung: the rung at 0.5 is behind, and nothing closes the event.
    const auto last = BuildActivityHelper::Build(config->buildItemConfigs[1]);
    EXPECT_EQ(last.rung, 0);
    BuildActivityScene::ShowReward(*room, last.old, last.now, last.rung);
    Run(0.2);
    // The overlay hangs under the room's canvas and is not a scene of its own, so it is looked up
    // by its instance name and not through Top.
    auto* overlay = TransformExtension::FindPath(room->UICanvas->transform(), "build_activity_reward(Clone)");
    ASSERT_NE(overlay, nullptr);
    engine::ui::Image* fill = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(*overlay, "progress", fill));
    // After 0.2 seconds the bar has not started to move and still shows the progress before the
    // exchange.
    EXPECT_NEAR(fill->fillAmount(), BuildActivityHelper::Bar(last.old, *config), 1e-6);
    Run(1.0);
    EXPECT_NEAR(fill->fillAmount(), 1.0f, 1e-6) << "the bar ends full";
    Run(2);
    EXPECT_EQ(TransformExtension::FindPath(room->UICanvas->transform(), "build_activity_reward(Clone)"), nullptr);
    EXPECT_TRUE(BuildActivityHelper::IsRunning());
    EXPECT_EQ(Top<RewardScene>(), nullptr);
    EXPECT_NEAR(BuildActivityHelper::GetProgressInData(), 1.0f, 1e-6);
}

// The gates are tried one at a time, connection first and level second, and a refused call must
// leave the tokens as they were. The accepted call sets the count to 50 rather than adding to it.
TEST_F(BuildEventTest, TheIntroductionGivesFiftyTokensOnceAndOnlyOnline) {
    KestovaHelper2::SetLastPlayLevel(20);
    SetTokens(70);
    EXPECT_FALSE(BuildActivityHelper::TryShowing()) << "offline";
    EXPECT_EQ(Tokens(), 70);
    Connect();
    KestovaHelper2::SetLastPlayLevel(15);
    EXPECT_FALSE(BuildActivityHelper::TryShowing()) << "below the event's level";
    KestovaHelper2::SetLastPlayLevel(20);
    EXPECT_TRUE(BuildActivityHelper::TryShowing());
    EXPECT_EQ(Tokens(), 50) << "70 left from an earlier event become 50";
    EXPECT_NE(Top<BuildActivityScene>(), nullptr);
    EXPECT_TRUE(BuildActivityHelper::IsShowing());
    EXPECT_TRUE(BuildActivityHelper::Odds("SuperHard").running);
    EXPECT_EQ(BuildActivityHelper::Odds("SuperHard").total, config->super_hard_booster_build_activity_total);
    // OnDisk opens the file with a reader of its own, so this holds only if the flag was written
    // out and not merely kept in memory. The entry is keyed by the event's start time.
    EXPECT_EQ(OnDisk()["build_activity"][config->startTime]["showing"], true);
    SetTokens(0);
    EXPECT_FALSE(BuildActivityHelper::TryShowing()) << "a second time, even with the tokens spent";
    EXPECT_EQ(Tokens(), 0);
}

// An item counts as affordable only if its placement is decorated, it is not yet built and its
// price is covered. The list on the screen is narrower than the badge, as it leaves out items of
// another style.
TEST_F(BuildEventTest, TheScreenListsItsStyleInThreeRunsAndTheBadgeCountsEveryStyle) {
    KestovaHelper2::SetLastPlayLevel(20);
    Items({10, 20, 30});
    config->buildItemConfigs.push_back(
        {"Rooms/Prefabs/christmas_rug.prefab", "winter", "6", "title_christmas_rug", 5});
    const auto& items = config->buildItemConfigs;
    DecorationHelper::SetTheme(DecorationHelper::ApartmentRoomId, "2", "1");
    DecorationHelper::SetTheme(DecorationHelper::ApartmentRoomId, "3", "1");
    GameDataHelper::Get().SetGroupValue(BuildActivityHelper::kBuilds, items[2].id(), true);
    // Exactly the price of the rug, which still does not count because placement 6 has no theme
    // yet.
    SetTokens(5);
    EXPECT_FALSE(BuildActivityHelper::HasExchange()) << "the one themed and unbuilt item costs 20";
    DecorationHelper::SetTheme(DecorationHelper::ApartmentRoomId, "6", "1");
    EXPECT_TRUE(BuildActivityHelper::HasExchange()) << "the other style's item is affordable";

    BuildActivityHelper::ShowExchange();
    Run(1);
    auto* screen = Top<BuildActivityScene>();
    ASSERT_NE(screen, nullptr);
    auto* content =
        TransformExtension::FindPath(screen->transform(), "Canvas/CommonPopup/Scroll View/Viewport/Content");
    ASSERT_NE(content, nullptr);
    std::vector<std::string> shown;
    for (auto* child : TransformExtension::GetChilds(*content)) {
        engine::ui::Text* price = nullptr;
        TransformExtension::FindType(*child, "booster_number", price);
        // A row without a price label is listed with a question mark, so it shows up as a
        // difference in the comparison below.
        shown.push_back(child->gameObject().name() + " " + (price ? price->text() : "?"));
    }
    // The order is decorated but unbuilt, then undecorated, then built. The rug at 5 is missing
    // because its style is not the event's.
    EXPECT_EQ(shown, (std::vector<std::string>{"build_activity_gray(Clone) 20", "build_activity_waiting(Clone) 10",
                                               "build_activity_light(Clone) 30"}));
    // A waiting item only tells the player to decorate its placement first.
    TransformExtension::GetChilds(*content)[1]
        ->gameObject()
        .GetComponent<engine::ui::Button>()
        ->onClick()
        .Invoke();
    EXPECT_TRUE(MemoryStringExtensions::isShowing());
    // The tip leaves the list open, with no unlock popup or other scene on top.
    EXPECT_EQ(Top<BuildActivityScene>(), screen);
}

// The unlock popup over the apartment, started on an item; returns it with the answers it gave.
struct Unlock {
    ContextMenuUnlock* popup = nullptr;
    // A list rather than a single flag, so that a second answer from the same popup would be
    // noticed.
    std::vector<bool> answers;
};

TEST_F(BuildEventTest, TheUnlockPopupPaysTheExactPriceAndAnswersOnce) {
    KestovaHelper2::SetLastPlayLevel(20);
    RoomScene* room = EnterApartment();
    ASSERT_NE(room, nullptr);
    const BuildThemeConfig item = config->buildItemConfigs[1];
    DecorationHelper::SetTheme(DecorationHelper::ApartmentRoomId, item.object_id, "2");
    auto open = [&](Unlock& u) {
        auto* made = PrefabSource::Create(BuildActivityScene::kUnlock, &room->UICanvas->transform());
        ASSERT_NE(made, nullptr);
        u.popup = made->GetComponent<ContextMenuUnlock>();
        ASSERT_NE(u.popup, nullptr);
        // The callback holds a reference to u, so each Unlock has to outlive its popup; the test
        // keeps all three until it ends.
        u.popup->OnStart(*room, item, [&u](bool paid) { u.answers.push_back(paid); });
        Run(0.6);
    };
    auto tap = [&](Unlock& u, const std::string& path) {
        engine::ui::Button* button = nullptr;
        ASSERT_TRUE(TransformExtension::FindType(u.popup->transform(), path, button)) << path;
        button->onClick().Invoke();
    };

    Unlock cancel;
    open(cancel);
    engine::ui::Text* price = nullptr;
    ASSERT_TRUE(
        TransformExtension::FindType(cancel.popup->transform(), "background/Items/booster_number", price));
    EXPECT_EQ(price->text(), "x" + std::to_string(item.number));
    tap(cancel, "background/Cancel");
    Run(1);
    EXPECT_EQ(cancel.answers, std::vector<bool>{false});
    // Cancelling leaves the theme chosen earlier in place.
    EXPECT_EQ(DecorationHelper::SavedTheme(DecorationHelper::ApartmentRoomId, item.object_id), "2");

    // One token short: the popup answers false at once, takes nothing, and the tip scene follows.
    SetTokens(item.number - 1);
    Unlock shortOf;
    open(shortOf);
    tap(shortOf, "background/Save");
    EXPECT_EQ(shortOf.answers, std::vector<bool>{false});
    EXPECT_EQ(Tokens(), item.number - 1);
    Run(1);
    EXPECT_NE(Top<PlayLevelTipsScene>(), nullptr) << "the tip tells how to earn tokens";
    MySceneManager::GetDefault().Close(Top<PlayLevelTipsScene>());
    Run(1);

    // The exact price is enough and leaves zero tokens.
    SetTokens(item.number);
    Unlock paid;
    open(paid);
    tap(paid, "background/Save");
    // Tapped again with no time in between, while the popup is still there to receive it.
    tap(paid, "background/Save");
    Run(0.1);
    EXPECT_EQ(paid.answers, std::vector<bool>{true}) << "a second tap during the pop-out does nothing";
    EXPECT_EQ(Tokens(), 0);
}

TEST_F(BuildEventTest, ARungPassedBeforeTheRunEndedIsPaidOnceAfterTheNextStart) {
    KestovaHelper2::SetLastPlayLevel(20);
    // Used only before the first Reopen, which fetches the configuration again.
    const auto& items = config->buildItemConfigs;
    // Every placement is decorated, since an item on an undecorated one cannot be exchanged.
    for (const auto& item : items)
        DecorationHelper::SetTheme(DecorationHelper::ApartmentRoomId, item.object_id, "1");
    Connect();
    // The introduction also supplies the 50 tokens that pay for the exchange below.
    ASSERT_TRUE(BuildActivityHelper::TryShowing());
    Run(1);
    MySceneManager::GetDefault().Close(Top<BuildActivityScene>());
    RoomScene* room = EnterApartment();
    ASSERT_NE(room, nullptr);
    // Taken before the exchange; the reward is measured against it across both restarts.
    const int64_t coins = Coins();
    // The 50 item is a fifth of the whole: it reaches the first rung.
    BuildActivityScene::Exchange(*room, items[1]);
    Run(0.5);
    auto* unlock = room->gameObject().GetComponentInChildren<ContextMenuUnlock>();
    ASSERT_NE(unlock, nullptr);
    engine::ui::Button* save = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(unlock->transform(), "background/Save", save));
    save->onClick().Invoke();
    Run(8);
    ASSERT_NE(Top<RewardScene>(), nullptr) << "the rung's popup waits for its collection";
    EXPECT_EQ(OnDisk()["apartment_builds"][items[1].id()], true);

    // The run ends with the popup still uncollected, so the rung exists only as a pending entry in
    // the file.
    Reopen();
    KestovaHelper2::SetLastPlayLevel(20);
    EXPECT_EQ(Coins(), coins) << "nothing granted yet";
    GameDataHelper::Get().SetGroupValue("room_apartment", "available", true);
    ASSERT_NE(EnterApartment(), nullptr);
    // Runs the room-entry chain, which finds the pending rung and opens its reward.
    KestovaHelper3::RunTransitionPopup(false);
    ASSERT_TRUE(CollectReward());
    const int64_t paid = config->build_rewards[0].reward_progress_package.boosters[0].number;
    EXPECT_EQ(Coins(), coins + paid);

    Reopen();
    KestovaHelper2::SetLastPlayLevel(20);
    EXPECT_EQ(Coins(), coins + paid) << "the grant and its mark reached the disk together";
    EXPECT_EQ(BuildActivityHelper::PendingRung(), 0);
    ASSERT_NE(EnterApartment(), nullptr);
    KestovaHelper3::RunTransitionPopup(false);
    // Long enough for a second popup to appear if the rung were still pending.
    Run(6);
    EXPECT_EQ(Top<RewardScene>(), nullptr) << "paid once";
    // The next exchange does not pass the same rung again.
    EXPECT_EQ(BuildActivityHelper::Build(config->buildItemConfigs[2]).rung, 0);
}

}  // namespace
}  // namespace kestova

namespace kestova {
namespace {

// The event's screen drawn upright, as a phone holds it.
class BuildEventGoldenTest : public testing::BuildEventTest {
protected:
    // The picture is read back from the screen, so this fixture needs real drawing.
    bool DrawsOffscreen() const override { return true; }
    engine::PixelSize ScreenSize() const override { return {450, 800}; }
};

TEST_F(BuildEventGoldenTest, TheEventScreenWithItsThreeRuns) {
    KestovaHelper2::SetLastPlayLevel(20);
    const auto& items = config->buildItemConfigs;
    for (size_t i = 0; i < 4; ++i)
        DecorationHelper::SetTheme(DecorationHelper::ApartmentRoomId, items[i].object_id, "1");
    // One built item, three decorated ones and the remaining undecorated ones give each of the
    // three runs something to show.
    GameDataHelper::Get().SetGroupValue(BuildActivityHelper::kBuilds, items[0].id(), true);
    // Setting the flag directly bypasses Build, so the saved progress is brought into line by
    // hand.
    BuildActivityHelper::SetProgressInData(BuildActivityHelper::GetProgress());
    ASSERT_NE(EnterApartment(), nullptr);
    BuildActivityHelper::ShowExchange();
    Run(0.6);
    ASSERT_NE(Top<BuildActivityScene>(), nullptr);
    EXPECT_TRUE(testing::MatchesGolden(render->ReadScreen(), "tests/meta/golden/build_event.png"));
}

}  // namespace
}  // namespace kestova
