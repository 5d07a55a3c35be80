/*
 * Plays the daily bonus through its screen on a manual clock: an entry offers a day, a click on
 * the claim button grants that day's package, and moving the clock brings the next day. The state
 * lives in the saved game's RowdayReward group, where Rowday holds the last claimed day, back at 0
 * after the seventh, and LastPlayTicks the date of that claim. The tests seed these values or
 * reach them by claiming, then compare the offered day, the coins and the saved text. One test
 * claims in a forked process that ends abruptly, to see what is left on disk.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "economy/DailyBonus.h"
#include "economy/DailyBonusScene.h"
#include "economy/EconomyHooks.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/GeneralConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformKeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/support/TempFolder.h"

namespace kestova {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// Day d pays 10 * d coins, so a coin total tells which days were paid. Day 3, at index 2, breaks
// the pattern with 100 coins and 30 minutes of shovel, which gives the tests one package with both
// a number and a time.
std::vector<BoosterPackageConfig> Week() {
    std::vector<BoosterPackageConfig> week;
    for (int d = 1; d <= 7; ++d) week.push_back({"", "", {{"booster_coins", 10 * d, 0}}});
    week[2] = {"", "", {{"booster_coins", 100, 0}, {"booster_shovel", 0, 30}}};
    return week;
}

class DailyBonusTest : public testing::EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        // The base SetUp has to run first, as it loads the normalconfig.asset bundle. That asset
        // sets only the life values, so the level gate and the packages are filled in here.
        auto normal = NormalConfig::GetDefault();
        normal->DailyBonusLevel = 8;
        normal->DailyRewardsConfigs = Week();
        data().SetGroupValue("player", "lastPlayLevel", 10);
        builders["toast_message_ui.prefab"] = [this](engine::GameObject& go) {
            world_->Create("label", go).AddComponent<engine::ui::Text>();
        };
        builders[KestovaHelper3::kDailyBonusScene] = [this](engine::GameObject& go) {
            Child(go, "Canvas/CommonPopup/bg/buy_btn").AddComponent<engine::ui::Button>();
            for (int d = 1; d <= 7; ++d) {
                // Days 1 to 6 share one parent and are named by their number, while day 7 sits
                // under a parent of its own: day 3 gives "day 1-6/3", day 7 gives "day 7/7".
                const std::string slot = d < 7 ? "Canvas/CommonPopup/bg/bonus/day 1-6/" + std::to_string(d)
                                               : std::string("Canvas/CommonPopup/bg/bonus/day 7/7");
                Child(go, slot + "/day").AddComponent<engine::ui::Text>();
                Child(go, slot + "/getted");
                Child(go, slot + "/number");
            }
        };
        // Drops the callback it is given, so nothing that waits for the box to close runs in these
        // tests.
        EconomyHooks::Get().showReceivedBox = [](const BoosterPackageConfig&, float, std::function<void()>) {
        };
    }

    // The room entry of the day: the day offered, 0 for none.
    int Enter() {
        made.clear();
        if (!KestovaHelper3::ShowDailyBonus()) return 0;
        auto* scene = dynamic_cast<DailyBonusScene*>(MySceneManager::GetDefault().GetTopScene());
        // A -1 means that the bonus reported itself shown but its screen is not on top, which no
        // expected day matches and which stays distinct from 0, no bonus.
        return scene ? scene->daily() : -1;
    }
    DailyBonusScene* Screen() { return dynamic_cast<DailyBonusScene*>(MySceneManager::GetDefault().GetTopScene()); }
    // Uses the top screen unchecked, so call it only after an entry that offered a day.
    engine::ui::Button* ClaimButton() {
        engine::Transform* at = Screen()->transform().Find("Canvas/CommonPopup/bg/buy_btn");
        return at ? at->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    }
    // The grant happens within the click. The three seconds let whatever the screen does over time
    // play out before the next entry.
    void Claim() {
        ClaimButton()->Click();
        Run(3);
    }
    void NextDay(double days = 1) { world_->clock().Advance(TimeSpan::FromDays(days)); }
    int Rowday() { return SavedValue::ToInt(data().GetGroupValue("RowdayReward", "Rowday", Json())); }
    int64_t Coins() { return inventory()->GetBoosterNumber("booster_coins"); }
};

TEST_F(DailyBonusTest, ConsecutiveDaysClimbTheLadderAndStartAgainAfterDaySeven) {
    std::vector<int> offered;
    std::vector<int> rowdays;
    for (int day = 0; day < 8; ++day) {
        offered.push_back(Enter());
        Claim();
        rowdays.push_back(Rowday());
        EXPECT_EQ(Enter(), 0) << "a second entry on the day of a claim offers nothing";
        NextDay();
    }
    EXPECT_EQ(offered, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
    // Each claim stores the day just claimed, except that the seventh stores 0. The next offer is
    // the stored day plus one, so the eighth entry is day 1 again.
    EXPECT_EQ(rowdays, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));
    // The first 100 is the stock a fresh game starts with, the next seven terms are the ladder
    // with its 100 on day 3, and the last 10 is day 1 of the second round: 460 in all.
    EXPECT_EQ(Coins(), 100 + 10 + 20 + 100 + 40 + 50 + 60 + 70 + 10);
    // The loop ends with one more NextDay, so the last claim is dated yesterday, and only its
    // calendar date is kept, without the time.
    const Json last = OnDisk()["RowdayReward"]["LastPlayTicks"];
    EXPECT_EQ(SavedValue::ToDate(last, world_->world().clock()),
              world_->world().clock().Now().AddDays(-1).Date());
}

TEST_F(DailyBonusTest, AGapStartsAgainAtDayOneAndAClockSetBackOffersNothing) {
    for (int day = 0; day < 3; ++day) {
        Enter();
        Claim();
        NextDay();
    }
    ASSERT_EQ(Rowday(), 3);
    NextDay();  // two days after the day-3 claim
    // A difference of 1 would go on to day 4. At 2 the offer falls back to day 1, although the
    // stored day was 3.
    EXPECT_EQ(KestovaHelper3::RowdayRewardDays(), 2);
    EXPECT_EQ(Enter(), 1);
    MySceneManager::GetDefault().Clear();
    // Five days back from two days after the claim is three days before it, hence the negative
    // count.
    NextDay(-5);
    EXPECT_LT(KestovaHelper3::RowdayRewardDays(), 0);
    EXPECT_EQ(Enter(), 0);
}

TEST_F(DailyBonusTest, TheDoublingVideoDoublesOneClaimOnly) {
    NextDay();
    // Day 2 claimed yesterday makes day 3 the offer, the one package with coins and free time, so
    // a single claim shows both being doubled.
    data().SetGroupValue("RowdayReward", "Rowday", 2);
    data().SetGroupValue("RowdayReward", "LastPlayTicks",
                         SavedValue::Date(world_->world().clock().Now().AddDays(-1).Date(), world_->world().clock()));
    data().SetValue("daily_bonus_reward", true);
    ASSERT_EQ(Enter(), 3);
    const int64_t coins = Coins();
    ClaimButton()->Click();
    // The search covers the texts of the whole world, because the toast comes from a template of
    // its own and not from the bonus screen.
    bool toasted = false;
    for (auto* t : world_->world().FindAll<engine::ui::Text>())
        toasted |= t->displayedText() == "watch_video_double_reward_message";
    EXPECT_TRUE(toasted);
    // Day 3 holds 100 coins and 30 minutes, so the doubled claim adds 200 and 60.
    EXPECT_EQ(Coins(), coins + 200);
    EXPECT_NEAR(FreeMinutes("booster_shovel"), 60, 0.01);
    Run(3);
    EXPECT_FALSE(OnDisk()["daily_bonus_reward"].get<bool>()) << "cleared in the claim's save";
    EXPECT_EQ(NormalConfig::GetDefault()->DailyRewardsConfigs[2].boosters[0].number, 100)
        << "the configured package stays as it is";
    NextDay();
    ASSERT_EQ(Enter(), 4);
    const int64_t before = Coins();
    Claim();
    // Day 4 pays its plain 40; a flag that outlived the first claim would make it 80.
    EXPECT_EQ(Coins(), before + 40);
}

TEST_F(DailyBonusTest, TheClaimButtonActsOnceAndSavesItsMarkWithTheGrant) {
    ASSERT_EQ(Enter(), 1);
    engine::ui::Button* button = ClaimButton();
    const int64_t coins = Coins();
    const int saves = store_->saves();
    // No frame runs between the two clicks, so the claim itself has to refuse the second one
    // rather than rely on the screen being gone.
    button->Click();
    button->Click();
    // One save holds the grant and the claim's mark: no kill can fall between them.
    EXPECT_EQ(store_->saves(), saves + 1);
    const auto disk = OnDisk();
    EXPECT_EQ(disk["pack"]["booster_coins"]["index"], double(coins + 10));
    EXPECT_EQ(disk["RowdayReward"]["Rowday"], 1);
    // The amounts are checked again after three seconds, to catch a second grant that comes late.
    Run(3);
    EXPECT_EQ(Coins(), coins + 10);
    EXPECT_EQ(Rowday(), 1);
}

TEST_F(DailyBonusTest, SlotsMarkTheClaimedDaysAndTheOfferedOne) {
    // No claim date is seeded here, and day 4 is still offered: a missing date does not count as a
    // gap.
    data().SetGroupValue("RowdayReward", "Rowday", 3);
    ASSERT_EQ(Enter(), 4);
    for (int d = 1; d <= 7; ++d) {
        const std::string slot = d < 7 ? "Canvas/CommonPopup/bg/bonus/day 1-6/" + std::to_string(d)
                                       : std::string("Canvas/CommonPopup/bg/bonus/day 7/7");
        engine::Transform* at = Screen()->transform().Find(slot);
        ASSERT_NE(at, nullptr);
        // The claimed days 1 to 3 show "getted", day 4 alone shows "number", and days 5 to 7 show
        // neither.
        EXPECT_EQ(at->Find("getted")->gameObject().activeSelf(), d < 4) << d;
        EXPECT_EQ(at->Find("number")->gameObject().activeSelf(), d == 4) << d;
        EXPECT_EQ(at->Find("day")->gameObject().GetComponent<engine::ui::Text>()->displayedText(), "ui_day");
    }
}

TEST_F(DailyBonusTest, BadSavedDaysAndShortPackageListsStayWithinThePackages) {
    struct Case {
        const char* what;
        Json rowday;
        size_t packages;
        int offered;  // 0: the bonus is off
        int64_t next;  // coins of NextDailyBonusBooster
    };
    // The offer is the stored day plus one if a package exists for it, otherwise day 1. A stored 5
    // of seven gives day 6 with 60 coins, a stored 4 of three gives day 1 with 10, and text in
    // place of a number also leads to day 1.
    const std::vector<Case> cases = {
        {"a stored day past the packages", 9, 7, 1, 10},
        {"a negative stored day", -1, 7, 1, 10},
        {"a stored day that is not a number", "three", 7, 1, 10},
        {"day six of seven", 5, 7, 6, 60},
        {"three packages: day five is clamped", 4, 3, 1, 10},
        {"three packages: the last one", 2, 3, 3, 100},
        {"no packages: the bonus is off", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto week = Week();
        week.resize(c.packages);
        NormalConfig::GetDefault()->DailyRewardsConfigs = week;
        data().SetGroupValue("RowdayReward", "Rowday", c.rowday);
        const auto next = KestovaHelper3::NextDailyBonusBooster();
        EXPECT_EQ(next.boosters.empty() ? 0 : next.boosters[0].number, c.next) << c.what;
        EXPECT_EQ(Enter(), c.offered) << c.what;
        // Without packages no screen opens, so there is no button to click.
        if (Screen()) {
            ClaimButton()->Click();
            EXPECT_GE(Rowday(), 0) << c.what;
            // The stored day must stay below the number of packages after a claim too: claiming
            // day 3 of three may not leave a 3 behind.
            EXPECT_LT(Rowday(), int(c.packages)) << c.what;
        }
        MySceneManager::GetDefault().Clear();
        // Without this the claim of this round would be dated today, and the next case would be
        // offered nothing.
        data().ClearValue("RowdayReward");
    }
}

TEST_F(DailyBonusTest, BelowTheLevelGateThereIsNoBonus) {
    data().SetGroupValue("player", "lastPlayLevel", 7);
    EXPECT_EQ(Enter(), 0);
    // The gate includes its own level: 8 passes, 7 does not.
    data().SetGroupValue("player", "lastPlayLevel", 8);
    EXPECT_EQ(Enter(), 1);
}

// Days are counted between calendar dates, whatever the offset the last claim was written with.
TEST(DailyBonusClockTest, AClaimAcrossADaylightSavingChangeCountsOneDay) {
    for (int hours : {+1, -1}) {
        // There is no fixture here, so each round clears the singletons and installs a store of
        // its own before the world is made.
        SingletonRegistry::ResetAll();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        // 22:30 local on the evening before the change.
        testing::HeadlessWorld world(1, DateTime::FromParts(2024, 3, 30, 21, 30, 0, 0, engine::DateTimeKind::Utc),
                                     TimeSpan::FromHours(1));
        auto& data = GameDataHelper::Get();
        data.SetGroupValue("RowdayReward", "LastPlayTicks",
                           SavedValue::Date(world.clock().Now().Date(), world.clock()));
        world.clock().SetLocalOffset(TimeSpan::FromHours(1 + hours));
        // Four hours after 21:30 UTC it is 03:30 local time at offset +2, or 01:30 at offset 0, on
        // March 31 either way. The claim is dated March 30 at offset +1, so the two midnights lie
        // 23 or 25 hours apart, and dividing elapsed hours by 24 would not give exactly one day.
        world.clock().Advance(TimeSpan::FromHours(4));
        EXPECT_EQ(KestovaHelper3::RowdayRewardDays(), 1) << hours;
    }
    SingletonRegistry::ResetAll();
}

// The run is killed right after a claim: the grant and the claim's mark are on disk together.
TEST_F(DailyBonusTest, AKillRightAfterAClaimLeavesNoSecondClaimAndKeepsTheGrant) {
    TempFolder tmp;
    const std::string file = tmp.path() + "/prefs.sqlite";
    // Acts as a new start on the same file: the store is replaced first, then the cached game data
    // is dropped so that its next use reads from that store. From here on store_ no longer sees
    // the saves, so OnDisk is of no use in this test.
    auto reopen = [&] {
        PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(file));
        GameDataHelper::Dispose();
        data().SetGroupValue("player", "lastPlayLevel", 10);
    };
    reopen();
    const int64_t coins = Coins();
    // Puts the starting state into the file before the fork, so that the claim is the only
    // difference found later.
    ASSERT_TRUE(data().Save());
    // The child claims in its own copy of memory, so the parent can learn of the claim only
    // through the file.
    const pid_t pid = fork();
    if (pid == 0) {
        const bool opened = Enter() == 1;
        ClaimButton()->Click();
        // Set after the claim and never saved. Its absence after reopening shows that no later
        // save helped the claim onto the disk.
        data().SetValue("unsaved", 1);
        _exit(opened ? 0 : 3);  // no flush, no save on the way out
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The parent's memory still holds the state from before the fork and has to be dropped before
    // anything is checked.
    reopen();
    EXPECT_FALSE(data().HasValue({"unsaved"}));
    EXPECT_EQ(Coins(), coins + 10);
    EXPECT_EQ(Rowday(), 1);
    EXPECT_EQ(Enter(), 0) << "no second claim today";
    NextDay();
    EXPECT_EQ(Enter(), 2);
}

}  // namespace
}  // namespace kestova
