/*
 * Exercises the booster inventory: counts, spending, free-use periods and how odd stored values
 * are read. Many tests write raw entries under the pack group, call the inventory, then look at
 * both the returned value and the entry left in the data. Counting and granting leave saving to
 * the caller, whereas a free-use check that corrects or ends a period saves by itself. Asking
 * about free use can therefore change the data, so the order of calls in a test matters.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/economy/EconomyFixture.h"

namespace kestova {
namespace {

using Json = nlohmann::json;
using testing::EconomyTest;

class InventoryTest : public EconomyTest {};

TEST_F(InventoryTest, FreshGameReadsStartingCountsWithoutWritingAndFirstAppendStoresTheTotal) {
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 100);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_not_configured"), 0);
    EXPECT_EQ(data().TOString(), "{}");
    // The first write stores the whole total, 100 + 5, since no entry exists yet to add to.
    inventory()->AppendBooser("booster_coins", 5);
    EXPECT_EQ(Saved("booster_coins", "index"), Json(105.0));
    EXPECT_EQ(store_->saves(), 0) << "inventory operations never save";
}

TEST_F(InventoryTest, SpendingTable) {
    struct Case {
        const char* name;
        int64_t have;
        int64_t spend;
        bool spent;
        int64_t left;
        int64_t use;
    };
    const std::vector<Case> cases = {
        {"part", 5, 2, true, 3, 2},        {"exactly all", 5, 5, true, 0, 5}, {"too few", 1, 2, false, 1, 0},
        {"negative refused", 5, -3, false, 5, 0}, {"nothing", 0, 0, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The use total adds up across spends, so it is cleared for each case.
        data().ClearValue("pack");
        inventory()->SetBooser("booster_shovel", c.have);
        std::vector<std::pair<std::string, bool>> events;
        auto sub = BoosterHelper::onChanged.Subscribe(
            [&](const std::string& b, bool add) { events.emplace_back(b, add); });
        // Asks without spending: were it to take the 2 as well, the first case would leave 1
        // instead of 3.
        EXPECT_EQ(inventory()->TryUseBooser("booster_shovel", c.spend), c.spent);
        EXPECT_EQ(inventory()->UseBooser("booster_shovel", c.spend), c.spent);
        EXPECT_EQ(inventory()->GetBoosterNumber("booster_shovel"), c.left);
        EXPECT_EQ(inventory()->GetUseBoosterNumber("booster_shovel"), c.use);
        // Exactly one change per accepted spend, even a spend of 0; a refused one takes nothing,
        // not even the part that is there.
        EXPECT_EQ(events.size(), c.spent ? 1u : 0u);
        if (c.spent) {
            EXPECT_EQ(events[0], std::make_pair(std::string("booster_shovel"), false));
        }
    }
}

TEST_F(InventoryTest, SpendingDuringFreeUseCostsNothingAndRaisesNothing) {
    inventory()->SetBooser("booster_shovel", 1);
    ASSERT_TRUE(inventory()->AppendFreeBooser("booster_shovel", 10));
    int events = 0;
    auto sub = BoosterHelper::onChanged.Subscribe([&](const std::string&, bool) { ++events; });
    // Seven from a count of 1 is accepted, as a running free period bypasses the count, the use
    // total and the change event.
    EXPECT_TRUE(inventory()->UseBooser("booster_shovel", 7));
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_shovel"), 1);
    EXPECT_EQ(inventory()->GetUseBoosterNumber("booster_shovel"), 0);
    EXPECT_EQ(events, 0);
}

TEST_F(InventoryTest, LargeBalancesSurviveSaveReloadAndGrantAndSaturateAtTheCap) {
    inventory()->SetBooser("booster_coins", 3'000'000'000);
    ASSERT_TRUE(data().Save());
    Restart();
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 3'000'000'000);
    inventory()->AppendBooser("booster_coins", 500);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 3'000'000'500);
    EXPECT_TRUE(inventory()->UseBooser("booster_coins", 3'000'000'000));
    EXPECT_EQ(inventory()->GetUseBoosterNumber("booster_coins"), 3'000'000'000);

    inventory()->SetBooser("booster_coins", BoosterHelper::kMaxCount - 10);
    // 10 below the cap plus 100 stops at the cap; the other 90 are lost.
    inventory()->AppendBooser("booster_coins", 100);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), BoosterHelper::kMaxCount);
    // The cap plus the largest int64_t would overflow, which is undefined for signed numbers, so
    // the limit has to be applied before adding.
    inventory()->AppendBooser("booster_coins", std::numeric_limits<int64_t>::max());
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), BoosterHelper::kMaxCount);
    inventory()->AppendBooser("booster_coins", std::numeric_limits<int64_t>::min());
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 0) << "never negative";
    ASSERT_TRUE(data().Save());
    inventory()->SetBooser("booster_coins", BoosterHelper::kMaxCount);
    ASSERT_TRUE(data().Save());
    Restart();
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), BoosterHelper::kMaxCount)
        << "the cap keeps its digits through the saved number form";
}

TEST_F(InventoryTest, StoredCountsThatAreNotWholeNonNegativeNumbersReadZeroOrTheCap) {
    struct Case {
        Json stored;
        int64_t reads;
        bool logged;
    };
    // Null counts as absent, so the count falls back to the starting 100 and the use total to 0.
    // Fractions, negatives, texts and booleans read 0 with a warning instead of being rounded or
    // converted, while 1e18 is a valid whole number and is cut to the cap silently.
    const std::vector<Case> cases = {
        {Json(7.0), 7, false},       {Json(2.5), 0, true},       {Json(-4.0), 0, true},
        {Json("12"), 0, true},       {Json(true), 0, true},      {Json(1e18), BoosterHelper::kMaxCount, false},
        {Json(nullptr), 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        engine::ScopedLogCapture logs;
        Store("booster_coins", "index", c.stored);
        Store("booster_coins", "Use", c.stored);
        EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), c.reads);
        EXPECT_EQ(inventory()->GetUseBoosterNumber("booster_coins"), c.stored.is_null() ? 0 : c.reads);
        EXPECT_EQ(logs.Count(engine::LogType::Warning) > 0, c.logged);
    }
}

TEST_F(InventoryTest, FreeTimeGrantsExtendRunningPeriodsAndStartExpiredOnesFromNow) {
    EXPECT_FALSE(inventory()->AppendFreeBooser("booster_life", 0));
    EXPECT_FALSE(inventory()->AppendFreeBooser("booster_life", -5));
    EXPECT_EQ(data().TOString(), "{}");

    ASSERT_TRUE(inventory()->AppendFreeBooser("booster_life", 10));
    // A second passes so that the extension is measured from what is left, about 9 min 59 s,
    // giving roughly 39 min 59 s.
    world_->RunSeconds(1);
    EXPECT_TRUE(inventory()->IsFreeing("booster_life"));
    const double before = FreeMinutes("booster_life");
    ASSERT_TRUE(inventory()->AppendFreeBooser("booster_life", 30));
    EXPECT_NEAR(FreeMinutes("booster_life"), before + 30, 1e-6);
    // The length left after a grant is recorded as well; it is the limit that the guard against a
    // clock moved back falls back on.
    EXPECT_NEAR(Saved("booster_life", "_max_free").get<double>(), before + 30, 1e-6);
    EXPECT_EQ(store_->saves(), 0);

    // Ends: the mark is the number 0, and a new grant counts from now.
    Store("booster_life", "freeTicks", SavedValue::Date(Now().AddMinutes(-1), world_->clock()));
    // This check has side effects: on finding the end passed it writes 0 and saves.
    EXPECT_FALSE(inventory()->IsFreeing("booster_life"));
    EXPECT_EQ(Saved("booster_life", "freeTicks"), Json(0.0));
    EXPECT_EQ(store_->saves(), 1) << "the expiry is saved";
    ASSERT_TRUE(inventory()->AppendFreeBooser("booster_life", 15));
    // A grant added to the old end would leave 14 minutes, not 15.
    EXPECT_NEAR(FreeMinutes("booster_life"), 15, 1e-6);
}

TEST_F(InventoryTest, ClockMovedBackAcrossARestartKeepsOnlyTheGrantedTime) {
    ASSERT_TRUE(inventory()->AppendFreeBooser("booster_shovel", 60));
    ASSERT_TRUE(data().Save());
    Restart(engine::TimeSpan::FromHours(-1));
    EXPECT_NEAR(FreeMinutes("booster_shovel"), 120, 1e-6) << "unguarded, the clock gives an extra hour";
    const int saves = store_->saves();
    // The check compares the time left, 120 minutes, with the recorded length of 60, pulls the end
    // back and saves once.
    EXPECT_TRUE(inventory()->IsFreeing("booster_shovel"));
    EXPECT_NEAR(FreeMinutes("booster_shovel"), 60, 1e-6);
    EXPECT_EQ(store_->saves(), saves + 1);
    EXPECT_NEAR(inventory()->GetBoosterFreeTime("booster_shovel").TotalMinutes(), 60, 1e-6);
    // Moving forward is not a fault: time simply passes.
    Restart(engine::TimeSpan::FromMinutes(20));
    // No Save was called since the correction, so 60 - 20 = 40 also shows that the check stored
    // it.
    EXPECT_NEAR(inventory()->RefreshBoosterFreeTime("booster_shovel").TotalMinutes(), 40, 1e-6);
}

TEST_F(InventoryTest, BrokenFreeUseEntriesFallBackSafely) {
    // A non-finite cap cannot be stored as a number; whatever is there that is not a finite number
    // leaves the guard unarmed.
    for (const Json& cap : {Json(nullptr), Json("inf"), Json(true)}) {
        SCOPED_TRACE(cap.dump());
        Store("booster_shovel", "freeTicks", SavedValue::Date(Now().AddMinutes(90), world_->clock()));
        Store("booster_shovel", "_max_free", cap);
        // Without a usable limit the 90 minutes stand as they are, neither cut nor ended.
        EXPECT_NEAR(inventory()->RefreshBoosterFreeTime("booster_shovel").TotalMinutes(), 90, 1e-6);
    }
    // An unreadable end reads as the earliest date: expired.
    Store("booster_shovel", "freeTicks", "not a date");
    EXPECT_FALSE(inventory()->IsFreeing("booster_shovel"));
    EXPECT_EQ(Saved("booster_shovel", "freeTicks"), Json(0.0));
    // Minutes that would run past the latest date stop there.
    engine::ScopedLogCapture logs;
    // The largest int64_t of minutes is far beyond the calendar; the end is held at the last date
    // and the grant still succeeds.
    ASSERT_TRUE(inventory()->AppendFreeBooser("booster_shovel", std::numeric_limits<int64_t>::max()));
    EXPECT_TRUE(inventory()->IsFreeing("booster_shovel"));
    EXPECT_TRUE(logs.Contains("latest date"));
    ASSERT_TRUE(inventory()->AppendFreeBooser("booster_shovel", 5));
    EXPECT_TRUE(inventory()->IsFreeing("booster_shovel"));
    EXPECT_GT(inventory()->GetBoosterFreeTime("booster_shovel"), engine::TimeSpan::FromDays(365.0 * 7000));
}

TEST_F(InventoryTest, ReportListsCountsThenUseOfEveryConfiguredBooster) {
    inventory()->SetBooser("booster_money", 70);
    ASSERT_TRUE(inventory()->UseBooser("booster_money", 20));
    const auto report = inventory()->GetBoosters();
    EXPECT_EQ(report.size(), 12u);
    EXPECT_EQ(report.at("booster_money_number"), 50);
    EXPECT_EQ(report.at("booster_money_use"), 20);
    EXPECT_EQ(report.at("booster_coins_number"), 100);
    EXPECT_EQ(inventory()->GetLevel("booster_shovel"), 8);
}

TEST_F(InventoryTest, ReadsAnotherStoreForThePreviewOfACloudCopy) {
    GameDataHelper cloud(R"({"pack":{"booster_coins":{"index":4000000000}}})");
    EXPECT_EQ(inventory()->GetBoosterNumber(cloud, "booster_coins"), 4'000'000'000);
    // The copy has no life entry, so the starting count of 5 applies, while coins in the game's
    // own store stay at 100.
    EXPECT_EQ(inventory()->GetBoosterNumber(cloud, "booster_life"), 5);
    EXPECT_EQ(inventory()->GetBoosterNumber("booster_coins"), 100);
}

}  // namespace
}  // namespace kestova
