/*
 * Checks which device notifications are scheduled when the game is paused or quit, with what text
 * and for what time. Leaving the game saves it and posts day reminders plus a notice about lives;
 * returning cancels them. The helper draws on configured values, the player's level and two
 * optional durations, which the fixture supplies through callbacks over its own fields. The clock
 * is fixed by hand and local time is two hours ahead of UTC, so due times can be compared exactly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/LocalizationHelper.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "framework/backend/DeviceNotification.h"
#include "framework/backend/NotificationHelper.h"
#include "tests/framework/backend/BackendFixture.h"

namespace kestova {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// Turns name and amount pairs into a reward package; the number of pairs matters, because a
// package with several boosters is worded differently.
BoosterPackageConfig Package(std::vector<std::pair<std::string, int64_t>> items) {
    BoosterPackageConfig package;
    for (auto& [booster, number] : items) package.boosters.push_back({booster, number, 0});
    return package;
}

class NotificationHelperTest : public FreshStateFixture {
protected:
    void SetUp() override {
        FreshStateFixture::SetUp();
        // Installed after the base setup, which resets the singletons and would discard both these
        // texts and the helper's configuration.
        LocalizationCache::Get()._instances["NormalRegions"] = std::make_shared<LocalizationHelper>(R"({
            "title_notification_daily": "Daily", "message_notification_daily": "Come back",
            "title_notification_daily_reward": "Bonus", "message_notification_daily_reward": "Claim {0}",
            "notification_bonus_big_package": "a big package", "booster_coins": "coins", "booster_hammer": "hammer",
            "title_notification_free_life": "Free", "message_notification_free_life": "Unlimited lives",
            "title_notification_limit_life": "Full", "message_notification_limit_life": "Lives are full"})");
        config_.NotificationDays = 3;
        config_.NotificationHours = 20;
        config_.NotificationMinutes = 30;
        config_.DailyBonusLevel = 10;
        // Day n gives n thousand coins, so the amount in a text tells which day's package was
        // chosen.
        for (int day = 1; day <= 7; ++day)
            config_.DailyRewardsConfigs.push_back(Package({{"booster_coins", day * 1000}}));
        helper().UseConfig(config_);
        helper().UseSources(sources_);
    }

    NotificationHelper& helper() { return NotificationHelper::Get(); }
    const std::vector<engine::ScheduledNotification>& posted() {
        return DeviceNotification::Get().provider().scheduled();
    }
    // Local time 10:00 on 2024-03-01, two hours ahead of UTC.
    testing::HeadlessWorld world_{1, DateTime::FromParts(2024, 3, 1, 8, 0, 0, 0, engine::DateTimeKind::Utc),
                                  TimeSpan::FromHours(2)};
    NormalConfig config_;
    int level_ = 1;
    std::optional<TimeSpan> free_, untilFull_;
    // The callbacks read the fields when asked, so a test can simply assign level_, free_ or
    // untilFull_. Edits to config_ are different: the tests pass it to UseConfig again each time.
    NotificationSources sources_{[this] { return level_; }, [this] { return free_; },
                                 [this] { return untilFull_; }};
};

TEST_F(NotificationHelperTest, DayRemindersAtTheConfiguredLocalTime) {
    world_.world().RaisePause(true);
    // Three configured days give two reminders, for tomorrow and the day after; 20:30 today is
    // skipped although it is only 10:00. Level 1 is below the bonus level of 10, so the plain
    // daily text is used, and with both durations unset there is no lives notice.
    ASSERT_EQ(posted().size(), 2u);
    const TimeSpan offset = TimeSpan::FromHours(2);
    EXPECT_EQ(posted()[0].fireTimeUtc + offset, DateTime::FromParts(2024, 3, 2, 20, 30));
    EXPECT_EQ(posted()[1].fireTimeUtc + offset, DateTime::FromParts(2024, 3, 3, 20, 30));
    EXPECT_EQ(posted()[0].title, "Daily");
    EXPECT_EQ(posted()[0].text, "Come back");
    EXPECT_EQ(posted()[0].smallIcon, "anp_small_icon");
    // The game was saved first.
    EXPECT_EQ(store_->saves(), 1);
}

TEST_F(NotificationHelperTest, BonusRemindersShowTomorrowsPackageThenDayOne) {
    struct Case {
        int rowday;
        std::string first;
    };
    // The stored row count picks tomorrow's package: 0 gives the first, 2 the third, and 9 is held
    // at the seventh and last.
    const Case cases[] = {{0, "Claim x1,000 coins"}, {2, "Claim x3,000 coins"}, {9, "Claim x7,000 coins"}};
    // Exactly the configured bonus level, which is already enough for the bonus wording.
    level_ = 10;
    config_.NotificationDays = 4;
    helper().UseConfig(config_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowday);
        GameDataHelper::Get().SetGroupValue("RowdayReward", "Rowday", c.rowday);
        helper().AppendNotification();
        // Four days give three reminders, and the number stays at three in each round, so
        // appending replaces the earlier posts instead of adding to them.
        ASSERT_EQ(posted().size(), 3u);
        EXPECT_EQ(posted()[0].title, "Bonus");
        EXPECT_EQ(posted()[0].text, c.first);
        EXPECT_EQ(posted()[1].text, "Claim x1,000 coins");
        EXPECT_EQ(posted()[2].text, "Claim x1,000 coins");
    }
    // Two boosters do not fit the "x5 coins" form, so the general phrase stands in for them.
    EXPECT_EQ(NotificationHelper::RewardText(Package({{"booster_coins", 5}, {"booster_hammer", 1}})),
              "a big package");
}

TEST_F(NotificationHelperTest, AShortRewardListNeverReadsPastItsEnd) {
    level_ = 10;
    GameDataHelper::Get().SetGroupValue("RowdayReward", "Rowday", 6);
    // With two packages left, a row count of 6 falls back to the last one, 2,000 coins. With an
    // empty list the placeholder is filled with nothing, leaving "Claim " and its trailing space.
    config_.DailyRewardsConfigs.resize(2);
    helper().UseConfig(config_);
    helper().AppendNotification();
    EXPECT_EQ(posted()[0].text, "Claim x2,000 coins");
    config_.DailyRewardsConfigs.clear();
    helper().UseConfig(config_);
    helper().AppendNotification();
    EXPECT_EQ(posted()[0].text, "Claim ");
}

TEST_F(NotificationHelperTest, LivesNotice) {
    struct Case {
        const char* name;
        std::optional<double> freeMinutes, untilFullMinutes;
        std::optional<double> dueMinutes;
        std::string title;
    };
    // A notice is due no sooner than 30 minutes ahead: lives full in 10 minutes are announced at
    // 30, those full in 120 at 120. Free lives lasting 45 minutes give a notice at 30; lasting 35
    // they give none, and also suppress the notice that lives will be full.
    const Case cases[] = {
        {"free 45 min", 45, std::nullopt, 30, "Free"},
        {"free 35 min", 35, 10, std::nullopt, ""},
        {"full in 10 min", std::nullopt, 10, 30, "Full"},
        {"full in 2 h", std::nullopt, 120, 120, "Full"},
        {"full", std::nullopt, std::nullopt, std::nullopt, ""},
    };
    config_.NotificationDays = 1;  // no day reminders
    helper().UseConfig(config_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        free_ = c.freeMinutes ? std::optional(TimeSpan::FromMinutes(*c.freeMinutes)) : std::nullopt;
        untilFull_ =
            c.untilFullMinutes ? std::optional(TimeSpan::FromMinutes(*c.untilFullMinutes)) : std::nullopt;
        helper().AppendNotification();
        if (!c.dueMinutes) {
            EXPECT_TRUE(posted().empty());
            continue;
        }
        ASSERT_EQ(posted().size(), 1u);
        EXPECT_EQ(posted()[0].title, c.title);
        // No frame is stepped in this test, so the clock still shows the moment of posting.
        EXPECT_EQ(posted()[0].fireTimeUtc, world_.clock().UtcNow() + TimeSpan::FromMinutes(*c.dueMinutes));
    }
}

TEST_F(NotificationHelperTest, PauseThenQuitPostsOnceAndReturningCancelsAll) {
    untilFull_ = TimeSpan::FromHours(1);
    world_.world().RaisePause(true);
    world_.world().onQuit.Invoke();
    // Two day reminders and one lives notice. Quitting after a pause must leave 3 posts, not 6.
    EXPECT_EQ(posted().size(), 3u);
    world_.world().RaisePause(false);
    EXPECT_TRUE(posted().empty());
    // A delay below zero lies in the past, so nothing is posted.
    DeviceNotification::NotificationMessage("t", "m", TimeSpan::FromSeconds(-1));
    EXPECT_TRUE(posted().empty());
}

}  // namespace
}  // namespace kestova
