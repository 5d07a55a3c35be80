/*
 * Schedules notifications against a hand-set clock, so the stored fire time can be compared
 * exactly, then checks cancelling and the settings counter.
 */
#include "engine/platform/LocalNotifications.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(LocalNotifications, RecordsScheduleOnTheClockAndDropsNegativeDelays) {
    ManualClock clock;
    clock.SetUtcNow(DateTime{638400000000000000});
    LocalNotifications notifications(clock);
    EXPECT_TRUE(notifications.Schedule("title", "text", TimeSpan::FromMinutes(30)));
    EXPECT_TRUE(notifications.Schedule("now", "", TimeSpan{0}));
    // One tick below zero is refused while zero itself is accepted, so two entries remain.
    EXPECT_FALSE(notifications.Schedule("past", "", TimeSpan{-1}));
    ASSERT_EQ(notifications.scheduled().size(), 2u);
    const auto& first = notifications.scheduled()[0];
    EXPECT_EQ(first.title, "title");
    EXPECT_EQ(first.text, "text");
    // Thirty minutes is 18,000,000,000 ticks, too many for 32 bits, hence the LL.
    EXPECT_EQ(first.fireTimeUtc.ticks, 638400000000000000 + 30LL * 60 * 10'000'000);
    EXPECT_EQ(first.smallIcon, "anp_small_icon");
    EXPECT_FLOAT_EQ(first.smallIconTint.g, 0.6f);
    notifications.CancelAll();
    EXPECT_TRUE(notifications.scheduled().empty());
    EXPECT_TRUE(notifications.AreEnabled());
    notifications.OpenSettings();
    EXPECT_EQ(notifications.settingsOpenedCount(), 1);
}
