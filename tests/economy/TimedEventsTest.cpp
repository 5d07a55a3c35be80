/*
 * Drives three timed events, the collect event, the win streak and the pass-level reward, against
 * a clock the tests set by hand. A calendar event repeats in cycles of window plus pause days, and
 * its progress is kept in a saved group named after the cycle's start date. Moving the clock into
 * another cycle therefore makes the helpers read another group. The helpers are called without an
 * instance, so what they share with the tests is the saved game, the loaded configuration and the
 * clock. SetNow and SetLevel have to come before the calls whose gate they decide.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "economy/ActivityCollectHelper.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/EventCalendar.h"
#include "economy/PassLevelRewardLevelHelper.h"
#include "engine/core/Log.h"
#include "framework/MySceneManager.h"
#include "framework/SaleConfigs.h"
#include "tests/economy/EconomyFixture.h"

namespace kestova {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// The win streak steps by 3 + 4 = 7 days and has three rungs, so a fourth win shows the cap. The
// collect event steps by 7 + 7 = 14 days and has an empty start date on purpose, because one test
// checks the date that gets filled in. Changing the dates, lengths or the goal of 50 shifts the
// literal group names and counts expected below.
inline const char* kBehaveAsset = R"({
  "IsContinueWinEnable": true, "ContinueWinOpenLevel": 20, "ContinueWinDuration": 3, "ContinueWinInterval": 4,
  "ContinueWinStartTime": "2019-10-28",
  "ContinueWinBoosters": [{"icon": "s1.png", "boosters": ["LineBomb.prefab"]},
                          {"icon": "s2.png", "boosters": ["LineBomb.prefab", "Bomb.prefab"]},
                          {"icon": "s3.png", "boosters": ["Bomb.prefab", "Bomb.prefab", "ColorBombBooster.prefab"]}],
  "PassLevelRewardLevel": 5,
  "PassLevelRewardBooster": [{"booster": "booster_coins", "number": 40, "minute": 0}],
  "IsActivityCollectEnable": true, "ActivityCollectLevel": 25, "ActivityCollectDuration": 7,
  "ActivityCollectInterval": 7, "ActivityCollectStartTime": "",
  "ActivityCollectPackage": {"title": "t", "icon": "icon_collect_reward.png",
                             "boosters": [{"booster": "booster_coins", "number": 500, "minute": 0}]},
  "ActivityCollectPrefabName": "Elements/Cherry.prefab", "ActivityCollectNumber": 50,
  "ActivityCollectScene": "Scenes/ActivityCollectScene.prefab"})";

// Seconds stay zero here; a case that needs finer time adds them with AddSeconds.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, 0, 0, engine::DateTimeKind::Utc);
}

class TimedEventsTest : public testing::EconomyScreensTest {
protected:
    // The base fixture is set up first because the bundle, the builders and the save belong to it.
    // Level 30 lies above both level gates, 20 for the streak and 25 for collecting, so a test
    // that never sets a level is not stopped by them.
    void SetUp() override {
        EconomyScreensTest::SetUp();
        LoadBundle("events.assetbundle", {{"behaveconfig.asset", kBehaveAsset}});
        builders["Scenes/ActivityCollectScene.prefab"] = {};
        builders[ContinueWinRunningHelper::kScene] = {};
        builders[PassLevelRewardLevelHelper::kScene] = {};
        SetLevel(30);
    }
    BehaveConfig& behave() { return *BehaveConfig::GetDefault(); }
    void SetLevel(int level) { data().SetGroupValue("player", "lastPlayLevel", level); }
    void SetNow(DateTime utc) { world_->clock().SetUtcNow(utc); }
    // Counts the objects built so far whose name begins with "Scenes/"; rfind with position 0
    // matches only at the very start. Other prefabs, such as the flying text, are left out.
    int Opened() {
        int n = 0;
        for (const auto& name : made) n += name.rfind("Scenes/", 0) == 0 ? 1 : 0;
        return n;
    }
};

// A cycle start is the start date plus a whole number of steps, where a step is window plus pause.
// The current cycle is the last one that began strictly before now, and the time left is counted
// to the end of its window, so it turns negative during the pause.
TEST_F(TimedEventsTest, CalendarFindsTheCycleOfNow) {
    struct Case {
        const char* what;
        std::string start;
        int window, pause;
        DateTime now;
        std::optional<DateTime> cycle;
        double daysLeft;
    };
    // Worked example for the first row: 2019-10-30 plus one step of 14 days is 11-13, its window
    // ends on 11-20, and from 11-14 12:00 that leaves 5.5 days. Exactly at 11-13 00:00 the cycle
    // of 10-30 still counts; its window ended on 11-06, hence -7. The pause of -1 with a window of
    // 1 makes a step of zero, just like 0 and 0.
    const std::vector<Case> cases = {
        {"in the third cycle's window", "2019-10-30", 7, 7, At(2019, 11, 14, 12), At(2019, 11, 13), 5.5},
        {"exactly at a cycle start the previous cycle is current, in its pause", "2019-10-30", 7, 7,
         At(2019, 11, 13), At(2019, 10, 30), -7},
        {"a moment after the cycle start", "2019-10-30", 7, 7, At(2019, 11, 13).AddSeconds(1), At(2019, 11, 13),
         7 - 1.0 / 86400},
        {"a start three days ahead: one step before it", "2019-11-17", 7, 7, At(2019, 11, 14),
         At(2019, 11, 3), -4},
        {"a start exactly now", "2019-11-14", 7, 7, At(2019, 11, 14), At(2019, 10, 31), -7},
        {"a date and time", "2019-10-30 06:00:00", 2, 5, At(2019, 11, 7, 7), At(2019, 11, 6, 6), 1 - 1.0 / 24},
        {"a one-day step always runs", "2020-01-01", 1, 0, At(2024, 3, 1, 12), At(2024, 3, 1), 0.5},
        {"a zero step has no running event", "2019-10-30", 0, 0, At(2019, 11, 14), std::nullopt, 0},
        {"a negative pause below one day", "2019-10-30", 1, -1, At(2019, 11, 14), std::nullopt, 0},
        {"an unreadable date", "30/10/2019", 7, 7, At(2019, 11, 14), std::nullopt, 0},
        {"an impossible date", "2019-02-30", 7, 7, At(2019, 11, 14), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the error count below from including earlier cases.
        engine::ScopedLogCapture logs;
        SetNow(c.now);
        const EventCalendar calendar(c.start, c.window, c.pause);
        const DateTime now = world_->world().clock().Now();
        const auto cycle = calendar.CycleStart(now);
        // A mismatch has to end the test here, since the branch below dereferences both optionals.
        ASSERT_EQ(cycle.has_value(), c.cycle.has_value()) << c.what;
        EXPECT_NEAR(calendar.TimeLeft(now).TotalDays(), c.daysLeft, 1e-6) << c.what;
        if (c.cycle) {
            EXPECT_EQ(*cycle, *c.cycle) << c.what << ": " << cycle->ToString();
        } else {
            // Building the calendar, asking for the cycle and asking for the time left together
            // log a single error. GroupName comes after the count, so its own logging is not
            // measured.
            EXPECT_EQ(logs.Count(engine::LogType::Error), 1) << c.what;
            EXPECT_EQ(calendar.GroupName("_x_", now), "") << c.what;
        }
    }
}

TEST_F(TimedEventsTest, GroupsAreNamedByTheCycleStartAndAnEmptyStartDateIsWrittenBack) {
    SetNow(At(2019, 11, 14, 12));
    // Guards the premise: the date must still be empty, because GetId is what fills it in.
    ASSERT_EQ(behave().ActivityCollectStartTime, "");
    EXPECT_EQ(ActivityCollectHelper::GetId(), "_ActivityCollect_2019_11_13");
    // The date written back is one 14-day step before the current cycle, so 10-30 + 14 gives the
    // 11-13 in the group name.
    EXPECT_EQ(behave().ActivityCollectStartTime, "2019-10-30");
    // Win streak from 2019-10-28, window 3 + pause 4: cycles start every week on Mondays.
    EXPECT_EQ(ContinueWinRunningHelper::GetId(), "_ContinueWinRunning_2019_11_11");
    // The window from 11-11 ends at 11-14 00:00 and now is 12:00 that day, so the result is 72 -
    // 84 = -12 hours.
    EXPECT_NEAR(ContinueWinRunningHelper::TimeSpan().TotalHours(), 3 * 24 - 3.5 * 24, 1e-6);
}

// Walks one cycle in order: not opened, below the gate, opened, goal reached, rewarded, closed,
// and then the next cycle. Each step relies on what the previous one saved, so the calls can't be
// reordered.
TEST_F(TimedEventsTest, CollectEventOpensOncePerCycleCountsWonLevelsAndRewardsOnce) {
    SetNow(At(2019, 11, 14, 12));
    EXPECT_FALSE(ActivityCollectHelper::HasCollect("Cherry(Clone)")) << "not introduced yet";
    SetLevel(24);
    EXPECT_FALSE(ActivityCollectHelper::Open()) << "below the level gate";
    SetLevel(25);
    EXPECT_TRUE(ActivityCollectHelper::Open());
    // Only the successful Open built a scene; the refused call at level 24 left nothing behind.
    EXPECT_EQ(Opened(), 1);
    EXPECT_TRUE(OnDisk()["_ActivityCollect_2019_11_13"]["_Showing"].get<bool>()) << "saved at once";
    EXPECT_FALSE(ActivityCollectHelper::Open()) << "once per cycle";
    EXPECT_FALSE(ActivityCollectHelper::Reward()) << "goal not reached";

    struct Piece {
        const char* name;
        bool counts;
    };
    // The prefab path "Elements/Cherry.prefab" matches an object name of "Cherry" with exactly one
    // "(Clone)" after it.
    for (const Piece& p : {Piece{"Cherry(Clone)", true}, Piece{"Cherry", false}, Piece{"Apple(Clone)", false},
                           Piece{"Cherry(Clone)(Clone)", false}})
        EXPECT_EQ(ActivityCollectHelper::HasCollect(p.name), p.counts) << p.name;

    ActivityCollectHelper::CollectAll(20);
    EXPECT_EQ(ActivityCollectHelper::fillAmountString(), "20/50");
    EXPECT_EQ(ActivityCollectHelper::fillAmountString2(), "40%");
    ActivityCollectHelper::CollectAll(35);
    EXPECT_TRUE(ActivityCollectHelper::IsReward());
    EXPECT_EQ(ActivityCollectHelper::fillAmountString2(), "ui_full");
    // 20 + 35 = 55 pieces against a goal of 50 gives 1.1, so a progress bar using this value has
    // to cope with more than 1.
    EXPECT_NEAR(ActivityCollectHelper::fillAmount(), 1.1f, 1e-6) << "not clamped";
    EXPECT_TRUE(ActivityCollectHelper::Reward());
    ActivityCollectHelper::Close();
    EXPECT_FALSE(ActivityCollectHelper::IsRunning());
    EXPECT_FALSE(ActivityCollectHelper::Reward());
    EXPECT_FALSE(ActivityCollectHelper::Open()) << "collected: nothing more this cycle";
    ActivityCollectHelper::CollectAll(5);
    EXPECT_EQ(ActivityCollectHelper::GetCollectNumber(), 55) << "a closed event counts nothing";

    // The next cycle starts again from nothing.
    SetNow(At(2019, 11, 28, 1));
    // 10-30 plus two steps is 11-27, so at 11-28 the helper reads a new group. The old count of 55
    // stays under the name of 11-13.
    EXPECT_EQ(ActivityCollectHelper::GetCollectNumber(), 0);
    EXPECT_TRUE(ActivityCollectHelper::Open());
}

// A level gathers pieces in its own ActivityCollectLogic, and CollectAll moves that number into
// the saved count.
TEST_F(TimedEventsTest, ALevelsCountIsHandedOverOnceOnAWinAndNotAfterTheWindow) {
    SetNow(At(2019, 11, 14, 12));
    SetLevel(25);
    ASSERT_TRUE(ActivityCollectHelper::Open());
    builders["fly_text_ui.prefab"] = {};
    auto& logic = world_->Create("level").AddComponent<ActivityCollectLogic>();
    logic.CollectNumber("Cherry(Clone)", 1, {});
    logic.CollectNumber("Apple(Clone)", 1, {});
    logic.CollectNumber("Cherry(Clone)", 1, {});
    EXPECT_EQ(logic.collecteNumber, 2);
    // The second call must add nothing, otherwise the saved count would be 4 instead of 2.
    logic.CollectAll();
    logic.CollectAll();
    EXPECT_EQ(ActivityCollectHelper::GetCollectNumber(), 2);

    // The goal reached in the last level of the window; the room entry after it shows nothing.
    ActivityCollectHelper::CollectAll(48);
    // One minute past the end of the window, 11-13 + 7 days = 11-20 00:00. The count is 2 + 48 =
    // 50, so the refusals below come from the time and not from a missed goal.
    SetNow(At(2019, 11, 20, 0, 1));
    EXPECT_FALSE(ActivityCollectHelper::IsRunning());
    EXPECT_FALSE(ActivityCollectHelper::Reward());
    auto& late = world_->Create("late level").AddComponent<ActivityCollectLogic>();
    late.CollectNumber("Cherry(Clone)", 1, {});
    late.CollectAll();
    EXPECT_EQ(ActivityCollectHelper::GetCollectNumber(), 50);
}

// This event has no calendar in these checks: it runs from the _Enable, _EndTicks and _Level
// values in a fixed group of the save.
TEST_F(TimedEventsTest, PassLevelRewardIsDormantUnlessTheSaveCarriesIt) {
    SetNow(At(2019, 11, 14, 12));
    const nlohmann::json before = data().jsonValue();
    EXPECT_FALSE(PassLevelRewardLevelHelper::IsRunning());
    EXPECT_FALSE(PassLevelRewardLevelHelper::Reward());
    EXPECT_FALSE(PassLevelRewardLevelHelper::Open(true));
    EXPECT_FALSE(PassLevelRewardLevelHelper::Open(false));
    // Compares the whole save, so a refused call may not leave even an empty group behind.
    EXPECT_EQ(data().jsonValue(), before);

    // A saved game that carries the event holds the collect event back.
    data().SetGroupValue("_PassLevelRewardLevel", "_Enable", true);
    data().SetGroupValue("_PassLevelRewardLevel", "_EndTicks",
                         SavedValue::Date(world_->world().clock().Now().AddDays(2), world_->world().clock()));
    // The reward needs the current level to exceed this one by more than PassLevelRewardLevel,
    // which is 5: 15 - 10 = 5 is refused and 16 - 10 = 6 is granted.
    data().SetGroupValue("_PassLevelRewardLevel", "_Level", 10);
    SetLevel(15);
    EXPECT_TRUE(PassLevelRewardLevelHelper::IsRunning());
    EXPECT_FALSE(PassLevelRewardLevelHelper::Reward()) << "15 - 10 is not more than 5";
    // Level 25 meets the collect event's own gate, so the running pass-level event is what blocks
    // Open. The same call succeeds at the same level once that event is closed.
    SetLevel(25);
    EXPECT_FALSE(ActivityCollectHelper::Open());
    SetLevel(16);
    EXPECT_TRUE(PassLevelRewardLevelHelper::Reward());
    PassLevelRewardLevelHelper::Close();
    EXPECT_FALSE(OnDisk()["_PassLevelRewardLevel"]["_Enable"].get<bool>());
    SetLevel(25);
    EXPECT_TRUE(ActivityCollectHelper::Open());
}

// In LevelEnd the first flag tells whether a move was made and the second whether the level was
// won. LevelStart returns the boosters of the rung that the current number of wins has reached.
TEST_F(TimedEventsTest, WinStreakClimbsTheLadderAndLosesItOnALossOrAnInterruptedLevel) {
    SetNow(At(2019, 11, 11, 12));
    namespace streak = ContinueWinRunningHelper;
    EXPECT_TRUE(streak::LevelStart("Normals").empty());
    streak::LevelEnd(true, true);
    EXPECT_EQ(streak::GetWinNumber(), 1) << "counted while not opened";
    SetLevel(19);
    EXPECT_FALSE(streak::Open());
    SetLevel(20);
    ASSERT_TRUE(streak::Open());
    EXPECT_EQ(streak::GetWinNumber(), 0) << "the cycle's event starts from no streak";
    EXPECT_FALSE(streak::Open());

    std::vector<int> values;
    std::vector<std::vector<std::string>> starts;
    // The win comes before LevelStart because the boosters belong to the level after it. Wins 1, 2
    // and 3 select rungs 0, 1 and 2, and the fourth win stays at 3, the length of the ladder.
    for (int i = 0; i < 4; ++i) {
        streak::LevelEnd(true, true);
        values.push_back(streak::GetWinNumber());
        starts.push_back(streak::LevelStart("Normals"));
    }
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 3}));
    const auto& rungs = behave().ContinueWinBoosters;
    EXPECT_EQ(starts, (std::vector<std::vector<std::string>>{rungs[0].boosters, rungs[1].boosters,
                                                             rungs[2].boosters, rungs[2].boosters}));
    EXPECT_TRUE(streak::LevelStart("Hard").empty()) << "only normal levels get a rung";

    streak::LevelEnd(false, true);
    EXPECT_EQ(streak::GetWinNumber(), 3) << "left before the first move";
    streak::LevelEnd(true, false);
    EXPECT_EQ(streak::GetWinNumber(), 0) << "a loss";
    EXPECT_TRUE(streak::LevelStart("Normals").empty());

    streak::LevelEnd(true, true);
    streak::LevelEnd(true, true);
    (void)streak::LevelStart("Normals");
    // The game ends during the level; on the next start the events strip is created again.
    Restart();
    // A restart alone keeps the saved streak of 2. It is UpdateWinNumber that takes the level
    // started but never ended as lost.
    EXPECT_EQ(streak::GetWinNumber(), 2);
    streak::UpdateWinNumber();
    EXPECT_EQ(streak::GetWinNumber(), 0);
    EXPECT_EQ(OnDisk()["_ContinueWinRunning_2019_11_11"]["_Number"], 0);

    // In the pause the event hides and gives no rung, while results still write the finished cycle.
    streak::LevelEnd(true, true);
    // The window of 11-11 closed on 11-14 and the next cycle starts on 11-18, so this is the
    // pause. The win just before made the streak 1, and the one below makes it 2 in the same
    // group.
    SetNow(At(2019, 11, 15, 12));
    EXPECT_FALSE(streak::IsRunning());
    EXPECT_TRUE(streak::IsRunningWithLogic());
    EXPECT_TRUE(streak::LevelStart("Normals").empty());
    streak::LevelEnd(true, true);
    EXPECT_EQ(streak::GetId(), "_ContinueWinRunning_2019_11_11");
    EXPECT_EQ(streak::GetWinNumber(), 2);
}

}  // namespace
}  // namespace kestova
