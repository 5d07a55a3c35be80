/*
 * Tests how lives regenerate and are granted, spent, shown and announced. One stored time, the
 * anchor, drives regeneration: a life is due for every 30 minutes since it, and UpdateNumber turns
 * whole steps into lives and moves the anchor on by the steps used, or to now once lives are full.
 * No timer does this, so time queries give stale answers until UpdateNumber is called. Most tests
 * place the anchor in the past instead of waiting, and a free period overrides the counting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/backend/DeviceNotification.h"
#include "framework/backend/NotificationHelper.h"
#include "tests/economy/EconomyFixture.h"

namespace kestova {
namespace {

using Json = nlohmann::json;
using testing::EconomyTest;

class LivesTest : public EconomyTest {
protected:
    ServerHeartHelper& lives() { return ServerHeartHelper::Get(); }
    int64_t count() { return inventory()->GetBoosterNumber("booster_life"); }
    void Lives(int64_t n) { inventory()->SetBooser("booster_life", n); }
    void AnchorMinutesAgo(double minutes) {
        Store("booster_life", "ticks", SavedValue::Date(Now().AddMinutes(-minutes), world_->clock()));
    }
    double AnchorAgeMinutes() {
        return (Now() - SavedValue::ToDate(Saved("booster_life", "ticks"), world_->clock())).TotalMinutes();
    }
};

TEST_F(LivesTest, RegenerationTable) {
    struct Case {
        int64_t have;
        double anchorAgo;
        int64_t after;
        double anchorAgeAfter;  // minutes
    };
    // 65 minutes hold two steps of 30 and leave 5, which stay in the anchor so that partial
    // progress is kept. Once the cap of 5 is reached the remainder is dropped: 95 minutes from 2
    // lives leave an age of 0.
    const std::vector<Case> cases = {
        {2, 95, 5, 0},   // full: the anchor follows the clock
        {2, 65, 4, 5},   // two lives back, five minutes towards the next
        {4, 29, 4, 29},  // not yet
        {0, 30, 1, 0},   // exactly one step
        {3, 1e7, 5, 0},  // long away: only up to the cap
        {5, 300, 5, 0},  // already full
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.have) + " lives, anchor " + std::to_string(c.anchorAgo) + " min ago");
        Lives(c.have);
        AnchorMinutesAgo(c.anchorAgo);
        lives().UpdateNumber();
        EXPECT_EQ(count(), c.after);
        EXPECT_NEAR(AnchorAgeMinutes(), c.anchorAgeAfter, 1e-6);
    }
    EXPECT_EQ(store_->saves(), 0) << "regeneration alone does not save";
    Lives(2);
    AnchorMinutesAgo(65);
    // 30 - 65: the next life is overdue until the update turns the 65 minutes into lives.
    EXPECT_NEAR(lives().GetNextHeart().TotalMinutes(), -35, 1e-6) << "not updated first";
    lives().UpdateNumber();
    EXPECT_NEAR(lives().GetNextHeart().TotalMinutes(), 25, 1e-6);
    EXPECT_NEAR(lives().GetFullHeart().TotalMinutes(), 25, 1e-6);
    Lives(1);
    // With 1 life four are missing: 25 minutes for the next, then three whole steps, 115 in all.
    EXPECT_NEAR(lives().GetFullHeart().TotalMinutes(), 25 + 3 * 30, 1e-6);
}

TEST_F(LivesTest, RegenerationRunsOnTheRunClockAsFramesPass) {
    Lives(5);
    ASSERT_TRUE(lives().Use());
    world_->RunSeconds(30 * 60 + 1, 1.0f);
    EXPECT_EQ(count(), 4) << "nothing on a timer";
    lives().UpdateNumber();
    EXPECT_EQ(count(), 5);
    ASSERT_TRUE(lives().Use());
    ASSERT_TRUE(lives().Use());
    world_->RunSeconds(30 * 60 + 1, 1.0f);
    lives().UpdateNumber();
    EXPECT_EQ(count(), 4);
    // Of the second wait of 1801 s, 1800 paid for a life and one second counts towards the next.
    EXPECT_NEAR(lives().GetNextHeart().TotalMinutes(), 30 - 1.0 / 60, 1e-3);
}

TEST_F(LivesTest, AnchorInTheFutureRestartsFromNowAndSaves) {
    Lives(2);
    Store("booster_life", "ticks", SavedValue::Date(Now().AddMinutes(120), world_->clock()));
    // Left alone, an anchor 120 minutes ahead would put the next life 150 minutes away; it
    // restarts at now and, unlike plain regeneration, is saved.
    lives().UpdateNumber();
    EXPECT_EQ(count(), 2);
    EXPECT_NEAR(AnchorAgeMinutes(), 0, 1e-6);
    EXPECT_EQ(store_->saves(), 1);
    EXPECT_NEAR(lives().GetNextHeart().TotalMinutes(), 30, 1e-6);
}

TEST_F(LivesTest, BrokenAnchorReadsAsNowAndTooShortRegenerationMeansNone) {
    Lives(1);
    for (const Json& ticks : {Json("yesterday"), Json(12.0)}) {
        engine::ScopedLogCapture logs;
        Store("booster_life", "ticks", ticks);
        lives().UpdateNumber();
        EXPECT_EQ(count(), 1);
        EXPECT_TRUE(logs.Contains("read as now"));
    }
    // A step of zero or less cannot measure the elapsed time, so the million minutes bring nothing
    // but a log entry.
    for (int64_t minutes : {0, -5}) {
        NormalConfig config;
        config.Life_Max = 5;
        config.Life_Minutes = minutes;
        lives().UseConfig(config);
        AnchorMinutesAgo(1e6);
        engine::ScopedLogCapture logs;
        lives().UpdateNumber();
        EXPECT_EQ(count(), 1);
        EXPECT_TRUE(logs.Contains("no life comes back"));
    }
}

TEST_F(LivesTest, GrantsStopAtTheCapAndAreLostDuringUnlimitedLives) {
    Lives(3);
    lives().Append(10);
    EXPECT_EQ(count(), 5);
    // Without an argument one life is offered, and the result tells whether it was taken; at the
    // cap it is not.
    EXPECT_FALSE(lives().Append());
    Lives(3);
    lives().Append(-2);
    lives().Append(0);
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(lives().Append());
    EXPECT_EQ(count(), 4);

    Lives(2);
    ASSERT_TRUE(lives().AppendFree(60));
    EXPECT_EQ(count(), 5) << "unlimited lives fill the count";
    Lives(2);
    lives().Append(10);
    EXPECT_FALSE(lives().Append());
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(lives().AppendFree(0));
}

TEST_F(LivesTest, UsingALife) {
    Lives(0);
    AnchorMinutesAgo(10);
    EXPECT_FALSE(lives().Use());
    EXPECT_EQ(count(), 0);

    // From full, the regeneration starts with the spend.
    Lives(5);
    AnchorMinutesAgo(500);
    // The anchor is 500 minutes old here; unless spending from full moves it to now, the spent
    // life would be back at the next update.
    EXPECT_TRUE(lives().Use());
    EXPECT_EQ(count(), 4);
    EXPECT_NEAR(lives().GetNextHeart().TotalMinutes(), 30, 1e-6);

    ASSERT_TRUE(inventory()->AppendFreeBooser("booster_life", 30));
    Lives(1);
    EXPECT_TRUE(lives().Use());
    EXPECT_EQ(count(), 1) << "unlimited lives cost nothing";
}

TEST_F(LivesTest, LabelShowsFreeTimeFullTextOrTheNextLife) {
    LoadBundle("local.assetbundle", {{"normalregions/english.json", R"({"ui_full": "FULL"})"}});
    std::vector<std::string> shown;
    RemainLabelTarget label;
    label.countDown = [&](engine::TimeSpan left, std::function<void()>) {
        shown.push_back("count " + std::to_string(int(left.TotalMinutes() + 0.5)));
    };
    label.fixed = [&](const std::string& text) { shown.push_back(text); };

    Lives(5);
    lives().UpdateLabel(label, {});
    EXPECT_LE(lives().GetFullHeart().ticks, 0);
    Lives(3);
    AnchorMinutesAgo(10);
    // Counts to the next life, 30 - 10 = 20, not to full lives, which would be 50.
    lives().UpdateLabel(label, {});
    ASSERT_TRUE(inventory()->AppendFreeBooser("booster_life", 45));
    // A running free period takes priority over the count, which is still 3.
    lives().UpdateLabel(label, {});
    EXPECT_EQ(shown, (std::vector<std::string>{"FULL", "count 20", "count 45"}));
}

TEST_F(LivesTest, LivesNoticeFiresWhenLivesWillBeFull) {
    NormalConfig notices;
    notices.NotificationDays = 0;
    NotificationHelper::Get().UseConfig(notices);
    ServerHeartHelper::InstallNotificationSources();
    const auto posted = [] { return DeviceNotification::Get().provider().scheduled(); };

    Lives(1);
    AnchorMinutesAgo(70);  // two back, ten minutes towards the fourth
    NotificationHelper::Get().AppendNotification();
    ASSERT_EQ(posted().size(), 1u);
    // 70 minutes make 3 lives with 10 to spare; the two missing come after 20 and a further 30.
    EXPECT_NEAR((posted()[0].fireTimeUtc - world_->clock().UtcNow()).TotalMinutes(), 20 + 30, 1e-3);

    ASSERT_TRUE(lives().AppendFree(90));
    NotificationHelper::Get().AppendNotification();
    // Still one: posting again replaces the earlier notice instead of adding to it.
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_NEAR((posted()[0].fireTimeUtc - world_->clock().UtcNow()).TotalMinutes(), 30, 1e-3)
        << "the unlimited-lives notice";

    // Clears the free period too, which would otherwise still bring a notice.
    data().ClearValue("pack");
    Lives(5);
    NotificationHelper::Get().AppendNotification();
    EXPECT_TRUE(posted().empty()) << "nothing while lives are full";
}

}  // namespace
}  // namespace kestova
