/*
 * Tests when the rewarded-video placements are offered and what happens when they are used. An
 * offer depends on daily counters, level gates, the kind of player and a loaded video; the first
 * three come from the save and the configuration, the last from the simulated provider. Level
 * results move the failure counters, which in turn open the save-me and replay offers. Tests that
 * use up the loaded video call Show and then CloseByViewer, after which nothing is offered until
 * another one loads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "economy/KestovaVideoHelper.h"
#include "engine/core/Log.h"
#include "framework/MySceneManager.h"
#include "framework/backend/MySystemHelper.h"
#include "tests/economy/VideoFixture.h"

namespace kestova {
namespace {

namespace video = KestovaVideoHelper;

// The fields are in the order of the expected values in the table below, so a new placement has to
// be added in the same position in Offered().
struct Offers {
    bool saveMe, replay, life, inbox;
    bool operator==(const Offers&) const = default;
};

Offers Offered() {
    return {video::IsSavemeAvailable(), video::IsStartVideoAvailable(), video::IsDailyLifeVideoAvailable(),
            video::IsInboxVideoAvailable()};
}

class VideoPlacementsTest : public testing::VideoTest {};

// Each case starts from the fixture's player and changes only what its text names. The four
// answers are compared together, so a limit that wrongly affects another placement shows up as
// well.
TEST_F(VideoPlacementsTest, PlacementsAreOfferedByCapsGatesCountersAndPlayerKind) {
    struct Case {
        const char* what;
        std::function<void()> set;
        Offers expected;
    };
    const std::vector<Case> cases = {
        {"a not-paying player at level 12 after a close loss", [] {}, {true, true, true, true}},
        {"ten videos today reach the total cap", [this] { SetDaily("WatchAdNumber", 10); },
         {false, false, false, false}},
        {"three reward videos reach the reward cap; the inbox still offers",
         [this] { SetDaily("RewardWatchAdNumber", 3); }, {false, false, false, true}},
        {"no video loaded",
         [this] {
             (void)video().Show();
             // Ends the video just shown, which leaves none loaded although the counters still
             // allow one.
             video().CloseByViewer();
         },
         {false, false, false, false}},
        {"save me waits for a failure of the day", [this] { SetDaily("save_me_level_failed_number", 0); },
         {false, true, true, true}},
        {"replay waits for two failures of the day",
         [this] { SetDaily("start_video_level_failed_number", 1); }, {true, false, true, true}},
        {"save-me daily limit", [this] { SetDaily("WatchAdAppendStep", 3); }, {false, true, true, true}},
        {"replay daily limit", [this] { SetDaily("daily_start_video_number", 3); }, {true, false, true, true}},
        {"life daily limit", [this] { SetDaily("daily_life_watch_video_number", 3); },
         {true, true, false, true}},
        {"level 10: save me from it, replay and life only above it", [this] { SetLevel(10); },
         {true, false, false, true}},
        {"inbox video finished ten minutes ago",
         [this] {
             // Ten minutes is less than the interval_minute of 30, so only the inbox offer is
             // withheld.
             SetDaily("WatchAdTicks", SavedValue::Date(MySystemHelper::Now().AddMinutes(-10),
                                                         world_->world().clock()));
         },
         {true, true, true, false}},
        {"an unreadable inbox time offers the inbox video", [this] { SetDaily("WatchAdTicks", "soon"); },
         {true, true, true, true}},
        // PlayDaily 2 is below FreePlayerDaily 3: the none-player limits whatever the level; they give
        // no replay booster set, so no replay video.
        {"a new player uses the none-player limits",
         [this] {
             // Two days played selects the NonePlayer limits even at level 30. Their
             // RewardVideoMax is 1, so the single reward video set here withdraws the save-me and
             // life offers; the inbox does not count against that cap.
             data().SetValue("PlayDaily", 2);
             SetLevel(30);
             SetDaily("RewardWatchAdNumber", 1);
         },
         {false, false, false, true}},
        {"a new player below the reward cap of one", [this] { data().SetValue("PlayDaily", 2); },
         {true, false, true, true}},
        {"one purchase: the paying limits (reward cap 5)",
         [this] {
             // A purchase outweighs the low number of days: the paying cap of 5 lets a fifth
             // reward video through, where the other two kinds of player would stop at 3 or 1.
             data().SetValue("PlayDaily", 2);
             data().SetValue("purchasing_completed", nlohmann::json::array({"p1"}));
             SetDaily("RewardWatchAdNumber", 4);
         },
         {true, true, true, true}},
        {"paying: the replay limit is 2", [this] {
             data().SetValue("purchasing_completed", nlohmann::json::array({"p1"}));
             SetDaily("daily_start_video_number", 2);
         },
         {true, false, true, true}},
    };
    const nlohmann::json fresh = data().jsonValue();
    for (const auto& c : cases) {
        // Puts back the whole save, because the cases write different keys and would otherwise add
        // up.
        data().jsonValue() = fresh;
        // The loaded video is not part of the save, so the case that used it up needs a new load
        // before the next one runs.
        if (!video().IsLoaded()) {
            video().LoadAd("unit");
            Run(1);
        }
        c.set();
        EXPECT_EQ(Offered(), c.expected) << c.what;
    }
}

// LevelResult takes whether the level was won and how many moves were left. A loss with 2 or 0
// moves left adds one to each counter, a loss with 5 leaves them alone and a win clears them.
TEST_F(VideoPlacementsTest, LevelResultsMoveTheThreeFailureCounters) {
    const std::vector<std::string> prefixes = {"save_me_", "start_video_", "local_sale_"};
    auto counters = [&] {
        std::vector<int> out;
        for (const auto& p : prefixes) out.push_back(video::FailedNumber(p));
        return out;
    };
    // Gives the third counter a value of its own; with 1, 2 and 4 a mixed-up prefix can't go
    // unnoticed.
    video::SetFaildNumber("local_sale_", 4);
    ASSERT_EQ(counters(), (std::vector<int>{1, 2, 4}));
    video::LevelResult(false, 5);
    EXPECT_EQ(counters(), (std::vector<int>{1, 2, 4})) << "a loss with moves to spare";
    video::LevelResult(false, 2);
    EXPECT_EQ(counters(), (std::vector<int>{2, 3, 5})) << "a close loss";
    video::LevelResult(false, 0);
    EXPECT_EQ(counters(), (std::vector<int>{3, 4, 6}));
    video::LevelResult(true, 7);
    EXPECT_EQ(counters(), (std::vector<int>{0, 0, 0})) << "a win";
}

// The wait of 30 minutes begins when the video finishes and is measured in time the game has run.
TEST_F(VideoPlacementsTest, InboxIntervalRunsOnTheRunClock) {
    ASSERT_TRUE(video::IsInboxVideoAvailable());
    bool heard = false;
    ASSERT_TRUE(video::ShowInboxVideoAd([&](bool watched) { heard = watched; }));
    Run(6);
    ASSERT_TRUE(heard);
    EXPECT_EQ(Daily("WatchAdNumber"), 1);
    EXPECT_EQ(Daily("RewardWatchAdNumber"), 0) << "the inbox video is not a reward placement";
    EXPECT_FALSE(video::IsInboxVideoAvailable());
    // The device clock jumping ahead does not shorten the wait.
    world_->clock().Advance(engine::TimeSpan::FromHours(2));
    EXPECT_FALSE(video::IsInboxVideoAvailable());
    // 29 minutes plus the little time run since the video ended is still under 30; the next minute
    // takes it past.
    world_->RunSeconds(29 * 60, 1.0f);
    EXPECT_FALSE(video::IsInboxVideoAvailable());
    world_->RunSeconds(60, 1.0f);
    EXPECT_TRUE(video::IsInboxVideoAvailable());
}

// A refused button explains itself by toast and does not call back. A reached daily cap gives the
// limit message, while a video that isn't loaded gives the waiting one.
TEST_F(VideoPlacementsTest, InboxButtonToastsTheLimitOrTheWait) {
    SetDaily("WatchAdNumber", 10);
    bool ran = false;
    EXPECT_FALSE(video::ShowInboxVideoAd([&](bool) { ran = true; }));
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"message_video_limit"}));
    Run(1);
    // Lifts the cap again so that the missing video is the only reason left to refuse.
    SetDaily("WatchAdNumber", 0);
    (void)video().Show();  // the loaded video went elsewhere
    video().CloseByViewer();
    EXPECT_FALSE(video::ShowInboxVideoAd([&](bool) { ran = true; }));
    EXPECT_FALSE(video::ShowDailyBonusVideo([&](bool) { ran = true; }));
    Run(1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(Toasts().back(), "message_video_waiting");
}

// The fourth argument is the number of earlier failures in this attempt. Zero leads to the screen
// with the video if save me is available; otherwise the plain screen opens.
TEST_F(VideoPlacementsTest, SaveMeOnlyAtTheFirstOutOfMovesOfAnAttempt) {
    // Stands in for both screens and records the title and the failure number it was started with.
    // It is a scene and an OutOfMovesStart at once, so the opened object can be started through
    // that interface.
    struct OutOfMovesScreen : BaseScene, OutOfMovesStart {
        void OnStart(const std::string& title, const std::vector<ElementConfig>&, int, int faild,
                     OutOfMovesAction) override {
            started = title + "/" + std::to_string(faild);
        }
        std::string started;
    };
    for (const char* name : {video::kOutOfMovesScene, video::kOutOfMovesForVideoScene})
        builders[name] = [](engine::GameObject& go) { go.AddComponent<OutOfMovesScreen>(); };
    auto& stack = MySceneManager::GetDefault();
    auto top = [&] {
        auto* scene = dynamic_cast<OutOfMovesScreen*>(stack.GetTopScene());
        return scene ? scene->gameObject().name() + " " + scene->started : std::string("none");
    };
    video::ShowOutOfMoves("Level 12", {{"Cherry", 10}}, 0, 0, nullptr);
    EXPECT_EQ(top(), std::string(video::kOutOfMovesForVideoScene) + " Level 12/0");
    stack.Clear();
    video::ShowOutOfMoves("Level 12", {}, 0, 1, nullptr);
    EXPECT_EQ(top(), std::string(video::kOutOfMovesScene) + " Level 12/1");
    stack.Clear();
    SetDaily("save_me_level_failed_number", 0);
    video::ShowOutOfMoves("Level 12", {}, 0, 0, nullptr);
    EXPECT_EQ(top(), std::string(video::kOutOfMovesScene) + " Level 12/0") << "save me not available";
    // One event for three calls: the button is reported only when the screen that carries it is
    // shown.
    EXPECT_EQ(ads().usageAnalytics().events(), (std::vector<std::string>{"save_me_video_btn_showing"}));
}

// No builder is registered for the screen here, so it can't be opened. The callback must still
// come, exactly once, or the level would wait for an answer that no screen can give.
TEST_F(VideoPlacementsTest, AMissingOutOfMovesScreenGivesUpRatherThanWaitingForEver) {
    engine::ScopedLogCapture logs;
    int answers = 0;
    // Starts as true so that the false checked below can only come from the callback.
    bool taken = true;
    video::ShowOutOfMoves("Level 12", {}, 0, 1, [&](bool t, const RevivalConfig&) {
        ++answers;
        taken = t;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "OutOfMovesScene"));
}

// The fixture's player gets the two NoPayingPlayer sets; "a.png" belongs to paying players and
// must not appear. If both sets are equally likely, the chance that 40 draws miss one is 2 in
// 2^40.
TEST_F(VideoPlacementsTest, ReplayVideoGivesOneOfTheConfiguredSets) {
    std::set<std::string> icons;
    for (int i = 0; i < 40; ++i) icons.insert(video::RandomStartBooster().icon);
    EXPECT_EQ(icons, (std::set<std::string>{"b.png", "c.png"}));
}

}  // namespace
}  // namespace kestova
