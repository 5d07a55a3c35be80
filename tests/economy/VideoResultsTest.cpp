/*
 * Drives rewarded videos through a scripted player and checks that a showing hands its action one
 * result, and that a watched one raises the counters and analytics once. A test sets
 * video().script, starts a showing through ads() or a KestovaVideoHelper placement with Listen()
 * as the action, then runs simulated time so that the notices, the close and the next load can
 * happen. Results gather in heard, while counts are read back through Daily() and Total(). The
 * script has to be set before the showing starts, and time has to run before a result is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "economy/KestovaVideoHelper.h"
#include "engine/core/Log.h"
#include "tests/economy/VideoFixture.h"

namespace kestova {
namespace {

namespace video = KestovaVideoHelper;
using Show = engine::AdScript::Show;

class VideoResultsTest : public testing::VideoTest {
protected:
    // Each result the action heard.
    std::vector<bool> heard;
    // The returned action keeps a pointer to the fixture, so it must not be called after the test
    // ends. Results append to heard until a test clears it, so a duplicate shows up as a second
    // element.
    std::function<void(bool)> Listen() {
        return [this](bool watched) { heard.push_back(watched); };
    }
};

TEST_F(VideoResultsTest, EachShowingEndsInOneResultThatCountsOnce) {
    struct Case {
        const char* what;
        Show show;
        int duplicates;
        bool watched;
    };
    const std::vector<Case> cases = {
        {"watched to the end", Show::Watched, 0, true},
        {"closed before the reward", Show::ClosedEarly, 0, false},
        {"reward and close in one frame", Show::RewardAndClose, 0, true},
        {"every notice twice", Show::Watched, 1, true},
        {"every notice three times, in one frame", Show::RewardAndClose, 2, true},
        {"a repeated close of an early close", Show::ClosedEarly, 1, false},
    };
    int total = 0;
    for (const auto& c : cases) {
        heard.clear();
        video().script.show = c.show;
        video().script.duplicateNotices = c.duplicates;
        ASSERT_TRUE(video::IsDailyLifeVideoAvailable()) << c.what;
        const int before = Daily("daily_life_watch_video_number");
        video::ShowDailyLifeVideo(Listen());
        Run(7);
        // A one-element list checks the number of results as well as the value: a duplicated
        // notice that got through would make heard longer.
        EXPECT_EQ(heard, std::vector<bool>{c.watched}) << c.what;
        // Total() is not reset between rows, so it is compared with a running sum: 1, 1, 2, 3, 4,
        // 4 over the six rows.
        total += c.watched ? 1 : 0;
        EXPECT_EQ(Daily("daily_life_watch_video_number"), before + (c.watched ? 1 : 0)) << c.what;
        EXPECT_EQ(Total(), total) << c.what;
        EXPECT_EQ(Daily("RewardWatchAdNumber"), c.watched ? 1 : 0) << c.what;
        EXPECT_FALSE(ads().IsShowing()) << c.what;
        EXPECT_TRUE(video().IsLoaded()) << c.what << ": the next video is requested after the close";
        SetDaily("daily_life_watch_video_number", 0);
        SetDaily("RewardWatchAdNumber", 0);
        SetDaily("WatchAdNumber", 0);
    }
    const auto& rows = ads().usageAnalytics().events();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "life_video_btn_onclick"), long(cases.size()));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "life_video_btn_watch"), long(total));
}

TEST_F(VideoResultsTest, TheResultArrivesAtTheEndOfTheClosingFrame) {
    video().script.show = Show::RewardAndClose;
    ASSERT_TRUE(ads().ShowVideoAd(Listen()));
    // The result must not be there before a step, so it can only come within the step that ends
    // the showing. The limit of 1000 frames makes a showing that never closes end in a failure,
    // not a hang.
    for (int frames = 0; video().IsShowing() && frames < 1000; ++frames) {
        EXPECT_TRUE(heard.empty());
        world_->Step(kDt);
    }
    EXPECT_EQ(heard, std::vector<bool>{true}) << "in the frame of the close";
    EXPECT_FALSE(ads().completed) << "reset for the next showing";
}

TEST_F(VideoResultsTest, NoticesWithNoShowingAreIgnored) {
    engine::ScopedLogCapture logs;
    video().SendStrayClosed();
    video().SendStrayRewarded();
    video().script.show = Show::ByViewer;
    ASSERT_TRUE(ads().ShowVideoAd(Listen()));
    Run(2);
    EXPECT_FALSE(ads().completed) << "the stray reward before the showing does not count";
    video().CloseByViewer();
    Run(1);
    EXPECT_EQ(heard, std::vector<bool>{false});
    video().SendStrayClosed();
    video().SendStrayRewarded();
    Run(1);
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_FALSE(ads().completed);
    // One warning for each stray notice: two before the showing and two after it.
    EXPECT_EQ(logs.Count(engine::LogType::Warning), 4);
}

TEST_F(VideoResultsTest, OnlyTheLatestShowingHearsAResultAndAShowingCannotStartTwice) {
    video().script.show = Show::ByViewer;
    std::vector<bool> first;
    ASSERT_TRUE(ads().ShowVideoAd([&](bool w) { first.push_back(w); }));
    EXPECT_FALSE(ads().ShowVideoAd(Listen())) << "a showing is in progress";
    Run(6);
    video().CloseByViewer();
    Run(1);
    EXPECT_EQ(first, std::vector<bool>{true}) << "the refused second call keeps the first one's result";
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(ads().IsShowing());
}

TEST_F(VideoResultsTest, ViewerClosingBeforeTheCountdownEarnsNothing) {
    video().script.show = Show::ByViewer;
    ASSERT_TRUE(ads().ShowVideoAd(Listen()));
    Run(2);
    EXPECT_GT(video().SecondsLeft(), 0.0f);
    video().CloseByViewer();
    Run(1);
    ASSERT_TRUE(ads().ShowVideoAd(Listen()));
    Run(6);
    EXPECT_EQ(video().SecondsLeft(), 0.0f);
    video().CloseByViewer();
    Run(1);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(VideoResultsTest, AFailedLoadIsRetriedEverySixtySeconds) {
    engine::ScopedLogCapture logs;
    // The video shown below was loaded already; the flag affects the request that follows its
    // close.
    video().script.loadSucceeds = false;
    video().script.show = Show::Watched;
    ASSERT_TRUE(ads().ShowVideoAd(Listen()));
    // Closed about 5 s in; the next load fails half a second later, so its retry is due at about 65.5 s.
    Run(7);
    ASSERT_EQ(heard, std::vector<bool>{true});
    const int afterClose = video().loadRequests();
    EXPECT_FALSE(video().IsLoaded());
    EXPECT_TRUE(logs.Contains(engine::LogType::Warning, "failed to load"));
    // Time is now 7 s. Running 57 s reaches 64 s, short of the retry at 65.5 s, and 2 s more reach
    // 66 s, past it. That retry fails in turn, so the next is due at about 126 s and the 61 s run
    // to 127 s catches it.
    world_->RunSeconds(57, 0.5f);
    EXPECT_EQ(video().loadRequests(), afterClose);
    world_->RunSeconds(2, 0.5f);
    EXPECT_EQ(video().loadRequests(), afterClose + 1);
    world_->RunSeconds(61, 0.5f);
    EXPECT_EQ(video().loadRequests(), afterClose + 2) << "for as long as loads fail";
    video().script.loadSucceeds = true;
    world_->RunSeconds(61, 0.5f);
    EXPECT_TRUE(video().IsLoaded());
    world_->RunSeconds(120, 1.0f);
    EXPECT_EQ(video().loadRequests(), afterClose + 3) << "a loaded video stops the retries";
}

TEST_F(VideoResultsTest, WithoutAVideoNothingShowsAndTheActionNeverRuns) {
    GoogleAdHelper::Dispose();
    EXPECT_FALSE(ads().ShowVideoAd(Listen())) << "no rewarded-video object before the first request";
    ads().RequestRewardBasedVideo();
    EXPECT_FALSE(ads().ShowVideoAd(Listen())) << "still loading";
    // Enough time for the load to finish: a refused call is not queued to start once a video is
    // there.
    Run(7);
    EXPECT_TRUE(heard.empty());
}

TEST_F(VideoResultsTest, WatchedPlacementsCountByPlacement) {
    struct Case {
        const char* what;
        std::function<void(std::function<void(bool)>)> show;
        const char* own;
        int reward;  // RewardWatchAdNumber after it
    };
    // reward is a running value: 1, 2, 3 for the first placements, then still 3, because the inbox
    // and daily-bonus videos leave RewardWatchAdNumber alone while they do raise WatchAdNumber and
    // the total.
    const std::vector<Case> cases = {
        {"save me", video::ShowSavemeVideoAd, "WatchAdAppendStep", 1},
        {"replay", video::ShowStartVideo, "daily_start_video_number", 2},
        {"life", video::ShowDailyLifeVideo, "daily_life_watch_video_number", 3},
        {"inbox", [](auto a) { (void)video::ShowInboxVideoAd(a); }, nullptr, 3},
        {"daily-bonus double", [](auto a) { (void)video::ShowDailyBonusVideo(a); }, nullptr, 3},
    };
    int n = 0;
    for (const auto& c : cases) {
        c.show(Listen());
        Run(7);
        ++n;
        EXPECT_EQ(Total(), n) << c.what;
        EXPECT_EQ(Daily("WatchAdNumber"), n) << c.what;
        EXPECT_EQ(Daily("RewardWatchAdNumber"), c.reward) << c.what;
        if (c.own) {
            EXPECT_EQ(Daily(c.own), 1) << c.what;
        }
    }
    EXPECT_TRUE(video::IsDailyBonusReward());
    EXPECT_TRUE(data().GetGroupValue("daily", "WatchAdTicks", nullptr).is_string());
    EXPECT_EQ(heard, std::vector<bool>(cases.size(), true));
    EXPECT_EQ(ads().usageAnalytics().events(),
              (std::vector<std::string>{"save_me_video_btn_onclick", "save_me_video_btn_watch",
                                        "replay_video_btn_onclick", "replay_video_btn_watch",
                                        "life_video_btn_onclick", "life_video_btn_watch"}));
}

}  // namespace
}  // namespace kestova
