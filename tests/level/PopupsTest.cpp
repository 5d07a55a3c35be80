/*
 * Opens the popups of the level road in a simulated world and checks what each one shows, answers
 * and pays. A test opens a screen, calls the methods behind its buttons directly, steps simulated
 * time and then looks at the answer callback, the inventory, the saved data or the visible nodes.
 * Configuration has to be in place before the screens are set up, so a test that needs another one
 * assigns it and reopens them. Tests that loop over cases clear the scenes and run a short while
 * between cases, so that one popup cannot be taken for the next. The completed screen's animation
 * is checked through a recorder that notes clip starts and balloon heights step by step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "economy/CurrentLevel.h"
#include "economy/EconomyHooks.h"
#include "economy/GoogleAdHelper.h"
#include "economy/StoreScene.h"
#include "engine/platform/AdProvider.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/SceneEffects.h"
#include "level/HeartTipScene.h"
#include "level/LevelCompletedScene.h"
#include "level/LevelReward.h"
#include "level/LevelStartScene.h"
#include "level/OutOfMovesScene.h"
#include "level/QuitGameConfirmScene.h"
#include "level/SmallPopups.h"
#include "tests/level/LevelRoadFixture.h"

namespace kestova {
namespace {

using Strings = std::vector<std::string>;
using Json = nlohmann::json;

// The three revival offers cost 10, 20 and 40 and each gives five moves. Those numbers come back
// as expected values in the offer tests, so a change here has to be made there too.
const char* kOffers = R"({"Life_Max": 5, "Life_Minutes": 30, "Life_Money": 90,
    "LevelNormalCoins": 100, "LevelHardCoins": 150, "LevelSuperHardCoins": 300,
    "LevelNormalMoneys": 10, "LevelHardMoneys": 20, "LevelSuperHardMoneys": 40,
    "RevivalConfigs": [{"booster_moneys": 10, "step_number": 5, "configs": [{"icon": "a", "boosters": ["Bomb.prefab"]}]},
                       {"booster_moneys": 20, "step_number": 5, "configs": []},
                       {"booster_moneys": 40, "step_number": 5, "configs": []}]})";

// Every kind of player may watch every placement from level 1 on.
const char* kVideoPlayer =
    R"({"RewardVideoMax": 5, "start_level": 0, "start_limit": 5, "failed_number_start_video": 0,
    "innerBoosterConfigs": [{"icon": "a.png", "boosters": ["Bomb.prefab"]}], "end_limit": 5,
    "failed_number_end_video": 0, "end_level": 0, "daily_life_limit": 5, "life_level": 0,
    "daily_bonus_video": true, "daily_bonus_video_level": 0})";

// Its lookup helpers accept a path that is not in the scene and return a plain value for it, so a
// wrong path shows up as a failed expectation and not as a crash.
class PopupsTest : public testing::LevelScreensTest {
protected:
    // The offers are assigned before the base set-up, which builds the screens from them. The hook
    // is emptied after it, so that the base set-up cannot fill it again.
    void SetUp() override {
        normalAsset = kOffers;
        LevelScreensTest::SetUp();
        LevelRoadHooks::Get().showMiniSetting = {};
    }
    static engine::ui::Button* ButtonAt(BaseScene& scene, const std::string& path) {
        engine::Transform* t = scene.transform().Find(path);
        return t ? t->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    }
    static std::string TextAt(BaseScene& scene, const std::string& path) {
        engine::Transform* t = scene.transform().Find(path);
        auto* text = t ? t->gameObject().GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    // Reads the node's own flag, not that of its parents. A path that is not found counts as not
    // shown.
    static bool Shown(BaseScene& scene, const std::string& path) {
        engine::Transform* t = scene.transform().Find(path);
        return t && t->gameObject().activeSelf();
    }
    // Opens the offer without a video and notes each answer as its success flag and the moves
    // granted, with -1 when no offer came along. The callback holds a reference to the vector, so
    // the vector must outlive the popup.
    OutOfMovesScene* Offer(int number, std::vector<std::pair<bool, int>>& answers) {
        return OutOfMovesScene::Open(false, "ui_out_of_moves_message", {{"Apple", 2}}, number,
                                     [&answers](bool ok, const RevivalConfig* r) {
                                         answers.emplace_back(ok, r ? r->step_number : -1);
                                     });
    }
    // The simulated advert service with a video loaded, under placements open to every player.
    engine::RewardedVideoUnit& LoadVideo() {
        // The same settings go under all three kinds of player, so the result does not depend on
        // which kind the test's player counts as.
        const std::string player = kVideoPlayer;
        engine::AssetBundles::Instance().LoadFromMemory(
            testing::BundleBytes(
                "videos.assetbundle",
                {{"platformvideoconfig.asset", R"({"PayingPlayer": )" + player + R"(, "NoPayingPlayer": )" +
                                                   player + R"(, "NonePlayer": )" + player + "}"},
                 {"platformnormalconfig.asset", R"({"videoMax": 10})"}}),
            "videos.assetbundle");
        // Initialize comes after the bundle is in memory, so the placements are there when the
        // service starts. The simulated second gives the video time to load, and the readiness
        // check makes a failure show here and not later in a test.
        GoogleAdHelper::Get().Initialize();
        world_.RunSeconds(1);
        EXPECT_TRUE(GoogleAdHelper::Get().IsVideoReady());
        return GoogleAdHelper::Get().provider().rewardedVideo();
    }
};

TEST_F(PopupsTest, OfferPricesFollowTheFiveMoveOffersTakenAndTheLastRepeats) {
    // Number is how many offers were taken before. There are three entries, so 0, 1 and 2 pick
    // their own price, while 3 and 9 both fall back to the last one, 40.
    for (auto [number, price] :
         std::vector<std::pair<int, int>>{{0, 10}, {1, 20}, {2, 40}, {3, 40}, {9, 40}}) {
        auto offer = OutOfMovesScene::OfferFor(number);
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->booster_moneys, price) << number;
    }
    // With 25 in hand the second offer, at 20, can be paid and leaves 5, which is too little for
    // the third.
    inventory()->SetBooser("booster_money", 25);
    std::vector<std::pair<bool, int>> answers;
    OutOfMovesScene* offer = Offer(1, answers);
    ASSERT_TRUE(offer);
    EXPECT_EQ(TextAt(*offer, "Canvas/CommonPopup/bg/buy_btn/label"), "btn_buy 20")
        << "the text table is not loaded here";
    // The first call settles the offer. The second Buy and the GiveUp must then do nothing: 25 -
    // 20 = 5 shows that the price was taken once, and the single answer shows that the callback
    // ran once.
    offer->Buy();
    offer->Buy();
    offer->GiveUp();
    EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{true, 5}})) << "one answer per offer";
    EXPECT_EQ(Count("booster_money"), 5);
    // Short of money the store opens and the offer stays.
    answers.clear();
    // The third offer costs 40 against the 5 that are left.
    offer = Offer(2, answers);
    offer->Buy();
    EXPECT_TRUE(answers.empty());
    EXPECT_NE(dynamic_cast<StoreScene*>(MySceneManager::GetDefault().GetTopScene()), nullptr);
}

// The video's reward is three moves, whereas the configured offers give five, so the 3 in the
// answer also proves that no paid offer was handed over by mistake.
TEST_F(PopupsTest, TheVideoGivesThreeMovesOnceAndAnUnfinishedVideoNothing) {
    engine::RewardedVideoUnit& video = LoadVideo();
    std::vector<std::pair<bool, int>> answers;
    auto* offer = OutOfMovesScene::Open(
        true, "ui_out_of_moves_message", {}, 0,
        [&](bool ok, const RevivalConfig* r) { answers.emplace_back(ok, r ? r->step_number : -1); });
    ASSERT_TRUE(offer);
    // A video closed early still counts as a showing, but the offer gets no answer and stays open,
    // so the same popup can be watched again below.
    video.script.show = engine::AdScript::Show::ClosedEarly;
    offer->Watch();
    world_.RunSeconds(3);
    EXPECT_EQ(video.showings(), 1);
    EXPECT_TRUE(answers.empty());
    // Watched to the end, with every notice sent twice: one answer.
    video.script.show = engine::AdScript::Show::Watched;
    // One duplicate means that every notice arrives twice. The popup has to settle on the first,
    // or the moves would be granted twice.
    video.script.duplicateNotices = 1;
    offer->Watch();
    world_.RunSeconds(7);
    EXPECT_EQ(video.showings(), 2);
    EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{true, 3}}));
}

TEST_F(PopupsTest, WithoutOffersOrWithABrokenOneOnlyTheVideoAndTheGiveUpRemain) {
    // An empty list, a negative price and a negative number of moves must all be treated as no
    // offer at all.
    for (const char* offers : {R"([])", R"([{"booster_moneys": -5, "step_number": 5}])",
                               R"([{"booster_moneys": 5, "step_number": -1}])"}) {
        SCOPED_TRACE(offers);
        // The configuration is replaced first and the screens reopened afterwards, since screens
        // that are already set up would keep the old offers.
        normalAsset = std::string(R"({"Life_Max": 5, "RevivalConfigs": )") + offers + "}";
        ReopenScreens();
        std::vector<std::pair<bool, int>> answers;
        OutOfMovesScene* offer = Offer(0, answers);
        ASSERT_TRUE(offer);
        EXPECT_FALSE(offer->Offered());
        EXPECT_FALSE(Shown(*offer, "Canvas/CommonPopup/bg/buy_btn"));
        // Buy is called although its button is hidden. The single {false, -1} that follows can
        // only come from GiveUp, so Buy gave no answer.
        offer->Buy();
        offer->GiveUp();
        EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{false, -1}}));
    }
}

TEST_F(PopupsTest, GivingUpWithAStreakWarnsFirstAndItsCloseGivesUp) {
    // The streak is on and stands at two wins, so giving up would cost the player something.
    Streak(true, 2);
    std::vector<std::pair<bool, int>> answers;
    OutOfMovesScene* offer = Offer(0, answers);
    // The first GiveUp does not answer; it opens a second popup as a warning. The answer comes
    // only when that one is given up too.
    offer->GiveUp();
    world_.RunSeconds(1);
    EXPECT_TRUE(answers.empty());
    auto* warning = dynamic_cast<OutOfMovesScene*>(MySceneManager::GetDefault().GetTopScene());
    ASSERT_TRUE(warning);
    // The warning is of the same class as the offer, so the cast alone would also succeed on the
    // first popup. Comparing the pointers proves that a new one opened.
    ASSERT_NE(warning, offer);
    warning->GiveUp();
    EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{false, -1}}));
}

TEST_F(PopupsTest, QuitConfirmationShowsTheLifeTextAndWarnsOnlyWithAStreak) {
    struct Case {
        bool isFree;
        bool streak;
        int wins;
        bool warned;
    } const cases[] = {{true, false, 0, false}, {false, true, 0, false}, {false, true, 2, true}};
    // A streak that is on but has no wins does not warn. In the third case the first Quit leaves
    // the counter at 0 and only the Quit on the warning brings it to 1.
    for (const Case& c : cases) {
        Streak(c.streak, c.wins);
        int gaveUp = 0;
        QuitGameConfirmScene* popup = QuitGameConfirmScene::Open(c.isFree, [&] { ++gaveUp; });
        ASSERT_TRUE(popup);
        EXPECT_EQ(Shown(*popup, "Canvas/CommonPopup/bg/free_life"), c.isFree);
        EXPECT_EQ(Shown(*popup, "Canvas/CommonPopup/bg/normal"), !c.isFree);
        popup->Quit();
        EXPECT_EQ(gaveUp, c.warned ? 0 : 1);
        if (c.warned) {
            // The warning is another QuitGameConfirmScene, so its class does not tell it from the
            // first popup; the special node checked below does.
            auto* warning = dynamic_cast<QuitGameConfirmScene*>(MySceneManager::GetDefault().GetTopScene());
            ASSERT_TRUE(warning);
            EXPECT_TRUE(Shown(*warning, "Canvas/CommonPopup/bg/speaical"));
            warning->Quit();
            EXPECT_EQ(gaveUp, 1);
        }
        MySceneManager::GetDefault().Clear();
        world_.RunSeconds(0.5);
    }
}

TEST_F(PopupsTest, StartPopupHidesCloseOnLevelOneAndTheVideoUnlessAReplayWithoutPieces) {
    // With a video ready, a hidden video button can only come from the popup's own rules and not
    // from an advert service that has nothing to show.
    LoadVideo();
    struct Case {
        int current;
        bool replay;
        Strings rewards;
        bool close, video;
        std::string play;
    } const cases[] = {{1, false, {}, false, false, "Play"},
                       {4, true, {}, true, true, "Retry"},
                       {4, true, {"Bomb.prefab"}, true, false, "Retry"}};
    for (const Case& c : cases) {
        // The level is written to the saved data as well as passed to Open, so that both agree
        // whichever of them the popup reads.
        data().SetGroupValue("player", "lastPlayLevel", Json(double(c.current)));
        LevelStartScene* popup =
            LevelStartScene::Open({"Normals", c.current, Level("Normal"), c.replay, {}, c.rewards});
        ASSERT_TRUE(popup);
        EXPECT_EQ(Shown(*popup, "Canvas/CommonPopup/bg/Close"), c.close);
        EXPECT_EQ(popup->VideoShown(), c.video);
        (void)c.play;
        MySceneManager::GetDefault().Clear();
        world_.RunSeconds(0.5);
    }
}

TEST_F(PopupsTest, TheCompletedScreenGrantsOnceAndABrokenOneGrantsWithoutFlights) {
    Streak(true, 2);
    Json streakAtRoom;
    // The fixture's hook is kept and called from the replacement. Without that call the room would
    // never be noted as opened and the check on Opened would fail.
    auto room = LevelRoadHooks::Get().joinToRoom;
    LevelRoadHooks::Get().joinToRoom = [&](std::function<void()> then, bool chain) {
        // Reads the file and not the memory, at the moment the room is asked for, so a streak
        // saved only afterwards would be caught.
        streakAtRoom = OnDisk()["BehaveData"]["ContinueWinNumber"];
        room(std::move(then), chain);
    };
    data().SetGroupValue("player", "lastPlayLevel", Json(8.0));
    // The reward is recorded as pending and saved before the screen opens, and the screen pays it
    // out. Collecting must clear it, or the same reward could be granted again.
    LevelReward::Record({100, 13, 4});
    ASSERT_TRUE(data().Save());
    const int64_t coins = Count("booster_coins");
    LevelCompletedScene* screen = LevelCompletedScene::Open(100, 13, 4);
    ASSERT_TRUE(screen);
    world_.RunSeconds(1);
    EXPECT_EQ(Count("booster_coins"), coins) << "nothing before the tap";
    // Tapped twice on purpose: the coins may rise by 100 only, not by 200.
    screen->Collect();
    screen->Collect();
    world_.RunSeconds(4);
    EXPECT_EQ(Count("booster_coins"), coins + 100);
    EXPECT_EQ(Count("booster_money"), 13);
    EXPECT_EQ(Count("booster_build_activity"), 0) << "the build event is off: no tokens";
    EXPECT_FALSE(LevelReward::Pending());
    EXPECT_EQ(Opened().back(), "room with popups");
    // The streak and one more, on disk before the room opens.
    EXPECT_EQ(streakAtRoom, Json(3.0));
    // A screen without its parts still pays, without flights.
    LevelReward::Record({100, 13, 0});
    // The component is put on a bare object without the prefab's nodes, and OnStart is called by
    // hand. The grant is expected straight after that call, with no tap and no time passing, which
    // brings the coins to 200 above the start.
    auto& broken = world_.world().CreateObject("Broken").AddComponent<LevelCompletedScene>();
    broken.OnStart(100, 13, 0, {});
    EXPECT_EQ(Count("booster_coins"), coins + 200);
    EXPECT_FALSE(LevelReward::Pending());
}

// What the completed screen does over time, sampled each fixed step: the figure's clips and the claps as
// they start, and each balloon's lowest and highest place.
struct Celebration {
    // Name and world time in order of arrival. "clap.wav" comes from the clip loader, the other
    // names from the figure's player.
    std::vector<std::pair<std::string, double>> events;
    // Local heights as (lowest, highest).
    std::map<std::string, std::pair<float, float>> balloons;
};

// These must match the nodes under Canvas/Background, because Y uses the result of its lookup
// without a check.
const char* const kBalloons[] = {"l_qiqiu_blue", "l_qiqiu_green", "l_qiqiu_red",
                                 "r_qiqiu_blue", "r_qiqiu_green", "r_qiqiu_red"};

// Adds the recorder to the popup fixture. The clip loader and Watch both write into `seen`, which
// is why the order of its events shows how claps and clips follow one another.
class CompletedScreenTest : public PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        // A request for the clap's clip stands for the clap itself. The loader hands back no clip,
        // so only the time of the request matters.
        AudioHelper::SetClipLoader([this](const std::string& name) {
            if (name == "clap.wav") seen.events.emplace_back(name, world_.time().time);
            return std::shared_ptr<engine::AudioClip>();
        });
    }
    void TearDown() override {
        // The loader captured this fixture, so it is replaced before the fixture goes away.
        AudioHelper::SetClipLoader({});
        PopupsTest::TearDown();
    }
    static float Y(LevelCompletedScene& screen, const std::string& balloon) {
        return screen.transform().Find("Canvas/Background/" + balloon)->localPosition().y;
    }
    // Runs the screen for that long; `tapAt` seconds in, it is tapped.
    void Watch(LevelCompletedScene& screen, double seconds, double tapAt = -1) {
        // One test removes the figure. The player is then null and no clips are recorded, while
        // claps and balloons still are.
        engine::Transform* figure = screen.transform().Find(LevelCompletedScene::kFigure);
        auto* player = figure ? figure->gameObject().GetComponent<engine::SkeletonAnimation>() : nullptr;
        // Both bounds start at the present height, so a balloon that never moves ends with low
        // equal to high.
        for (const char* b : kBalloons) seen.balloons[b] = {Y(screen, b), Y(screen, b)};
        std::string clip;
        float clipTime = 0;
        const double end = world_.time().time + seconds;
        while (world_.time().time < end) {
            // The tap time is compared with the world clock, so callers pass a moment such as now
            // + 0.5. Setting it back to -1 makes the tap happen once.
            if (tapAt >= 0 && world_.time().time >= tapAt) {
                screen.Collect();
                tapAt = -1;
            }
            world_.Step();
            // A clip starts when its name changes or its time goes back; the endless idle is counted once.
            if (player &&
                (player->currentClip() != clip || (player->clipTime() < clipTime && clip != "idle")))
                seen.events.emplace_back(player->currentClip(), world_.time().time);
            // Kept after the comparison, so the next step is measured against this one. When
            // "applaud" follows itself the name stays the same, and only the clip time falling
            // back towards zero reveals the second start.
            if (player) clip = player->currentClip(), clipTime = player->clipTime();
            for (const char* b : kBalloons) {
                auto& [low, high] = seen.balloons[b];
                low = std::min(low, Y(screen, b));
                high = std::max(high, Y(screen, b));
            }
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, at] : seen.events) names.push_back(name);
        return names;
    }
    // Counts from zero, so At("clap.wav", 1) is the second clap. An event that did not happen
    // gives -1.
    double At(const std::string& name, int nth = 0) const {
        // The counter goes down only on a matching name, because the decrement is not reached for
        // the others.
        for (const auto& [event, at] : seen.events)
            if (event == name && nth-- == 0) return at;
        return -1;
    }
    Celebration seen;
};

TEST_F(CompletedScreenTest, TheFigureApplaudsTwiceLowersItsHandsAndStandsByWhileTheBalloonsFloat) {
    LevelReward::Record({100, 13, 0});
    LevelCompletedScene* screen = LevelCompletedScene::Open(100, 13, 0);
    ASSERT_TRUE(screen);
    // The heights are read before the first step, while the balloons have not moved yet; they are
    // the baseline for the checks below.
    std::map<std::string, float> rest;
    for (const char* b : kBalloons) rest[b] = Y(*screen, b);
    const double start = world_.time().time;
    Watch(*screen, 12);
    // Each clap comes before its clip because the loader is called during the step, while the clip
    // is looked at after it.
    EXPECT_EQ(Names(), (Strings{"clap.wav", "applaud", "clap.wav", "applaud", "handDown", "idle"}));
    // Events are noticed once per step, so a measured time may be off by up to one step.
    const double step = engine::kDefaultFixedStep;
    EXPECT_NEAR(At("clap.wav", 1) - At("clap.wav"), LevelCompletedScene::kApplaudSeconds, step);
    EXPECT_NEAR(At("applaud", 1) - At("applaud"), LevelCompletedScene::kApplaudSeconds, step);
    EXPECT_NEAR(At("handDown") - At("applaud", 1), LevelCompletedScene::kApplaudSeconds, step);
    EXPECT_NEAR(At("idle") - At("handDown"), LevelCompletedScene::kHandDownSeconds, step);
    EXPECT_LE(At("clap.wav") - start, step) << "the applause starts with the screen";
    engine::Transform* figure = screen->transform().Find(LevelCompletedScene::kFigure);
    auto* player = figure->gameObject().GetComponent<engine::SkeletonAnimation>();
    EXPECT_EQ(player->currentClip(), "idle");
    EXPECT_TRUE(player->isPlaying()) << "idle loops";
    // Up by ten and back, never beyond; a half takes 1 to 1.5 s after at most 0.5 s, so twelve seconds
    // show several passes.
    std::vector<float> highs;
    for (const char* b : kBalloons) {
        const auto [low, high] = seen.balloons[b];
        EXPECT_NEAR(low, rest[b], 0.01f) << b;
        EXPECT_NEAR(high, rest[b] + LevelCompletedScene::kFloatHeight, 0.05f) << b;
        // This is the offset at the last moment watched, not the peak. It is compared below
        // because the peaks are the same for all balloons.
        highs.push_back(Y(*screen, b) - rest[b]);
    }
    // Looks for two neighbours that differ; one such pair is enough to show that the balloons do
    // not move as one.
    EXPECT_NE(std::adjacent_find(highs.begin(), highs.end(), std::not_equal_to<>()), highs.end())
        << "each balloon floats at its own pace";
}

// The figure's image shows its player's frames: every frame of each clip in turn, all at the still picture's
// size, so the figure neither jumps nor stretches in its rect.
TEST_F(CompletedScreenTest, TheFigureShowsEachClipsFramesInTurnAtTheStillPicturesSize) {
    LevelReward::Record({100, 13, 0});
    LevelCompletedScene* screen = LevelCompletedScene::Open(100, 13, 0);
    ASSERT_TRUE(screen);
    engine::GameObject& figure = screen->transform().Find(LevelCompletedScene::kFigure)->gameObject();
    auto* image = figure.GetComponent<engine::ui::Image>();
    auto* player = figure.GetComponent<engine::SkeletonAnimation>();
    ASSERT_TRUE(image && player && image->sprite());
    // (clip, picture) each time the picture changes; a clip may show a picture again, never twice running.
    using Shown = std::pair<std::string, const engine::Sprite*>;
    std::vector<Shown> expected;
    // "applaud" stands here twice because the clip plays twice, and its frames must then be shown
    // twice as well.
    for (const char* clip : {"applaud", "applaud", "handDown", "idle"}) {
        const engine::AnimationClip* found = player->FindClip(clip);
        ASSERT_TRUE(found && !found->frames.empty()) << clip << " has drawn frames";
        for (const auto& frame : found->frames) expected.emplace_back(clip, frame.asset.get());
    }
    std::vector<Shown> shown;
    // sprite() is the still picture and shownSprite() the frame drawn at the moment. The size of
    // the first is the measure for every frame that follows.
    const engine::Rect still = image->sprite()->rect;
    for (double end = world_.time().time + 8.5; world_.time().time < end;) {
        world_.Step();
        const std::shared_ptr<engine::Sprite> picture = image->shownSprite();
        ASSERT_TRUE(picture && picture->texture);
        EXPECT_EQ(picture->rect.width, still.width);
        EXPECT_EQ(picture->rect.height, still.height);
        const Shown now{player->currentClip(), picture.get()};
        // A picture that stays for several steps is noted once, so the list holds changes and not
        // samples.
        if (shown.empty() || shown.back() != now) shown.push_back(now);
    }
    ASSERT_GT(shown.size(), expected.size());
    EXPECT_EQ(std::vector<Shown>(shown.begin(), shown.begin() + static_cast<long>(expected.size())),
              expected);
    const auto& idle = player->FindClip("idle")->frames;
    // The first pass of idle is already part of the expected list, so the count starts over after
    // it. With four idle frames, for example, the sixth extra picture has offset 5 and must be
    // frame 5 % 4 = 1.
    for (size_t k = expected.size(); k < shown.size(); ++k)
        EXPECT_EQ(shown[k], Shown("idle", idle[(k - expected.size()) % idle.size()].asset.get()))
            << "idle loops";
}

TEST_F(CompletedScreenTest, TheApplauseStopsWhenTheCollectionEndsAndNeedsNoFigure) {
    struct Case {
        const char* name;
        bool figure;
        Strings events;
    } const cases[] = {
        // Tapped half a second in, the collection ends at 3.1 s: the second clap came, the hands never go
        // down.
        {"with the figure", true, {"clap.wav", "applaud", "clap.wav", "applaud"}},
        {"without the figure", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the recorder and the list of opened places are emptied,
        // or the first case's events would be counted in the second.
        seen = {};
        ClearOpened();
        LevelReward::Record({100, 13, 0});
        const int64_t coins = Count("booster_coins");
        // Popped up by hand instead of through Open, which leaves a gap before OnStart in which
        // the figure can be removed.
        auto* screen = MySceneManager::GetBack().Popup<LevelCompletedScene>(
            LevelCompletedScene::kPrefab, &SceneEffects::CustomizeOpenEffect);
        ASSERT_TRUE(screen);
        if (!c.figure)
            world_.world().Destroy(screen->transform().Find(LevelCompletedScene::kFigure)->gameObject());
        screen->OnStart(100, 13, 0, {});
        // Eight seconds reach well past the end of the collection, so a clip or clap that came
        // after it would be recorded and break the expected list.
        Watch(*screen, 8, world_.time().time + 0.5);
        EXPECT_EQ(Names(), c.events);
        EXPECT_FALSE(screen->Applauding());
        EXPECT_EQ(Count("booster_coins"), coins + 100) << "the rest works";
        ASSERT_FALSE(Opened().empty());
        EXPECT_EQ(Opened().back(), "room with popups");
        MySceneManager::GetBack().Clear();
        world_.RunSeconds(0.5);
    }
}

TEST_F(PopupsTest, LivesPopupOffersByLifeCount) {
    struct Case {
        int lives;
        bool unlimited;
        bool buy, club;
        std::string text;
    } const cases[] = {
        {0, false, true, false, "x0"}, {2, false, false, true, "x2"}, {0, true, false, true, ""}};
    // No lives offers the purchase along with the node at the top left; two lives offer the other
    // button. Unlimited lives count as having some even at zero, and the number is left blank.
    for (const Case& c : cases) {
        ReopenScreens();
        inventory()->SetBooser("booster_life", c.lives);
        if (c.unlimited) {
            ASSERT_TRUE(inventory()->AppendFreeBooser("booster_life", 30));
        }
        auto* popup = MySceneManager::GetDefault().Popup<HeartTipScene>("Scenes/HeartTipScene");
        ASSERT_TRUE(popup);
        popup->OnStart({});
        EXPECT_EQ(Shown(*popup, "Canvas/CommonPopup/bg/buttons/buy_btn"), c.buy);
        EXPECT_EQ(Shown(*popup, "Canvas/CommonPopup/bg/buttons/free_btn"), c.club);
        EXPECT_EQ(Shown(*popup, "Canvas/LeftTop"), c.buy);
        EXPECT_EQ(TextAt(*popup, "Canvas/CommonPopup/bg/layouts/icon/Text"), c.text);
        MySceneManager::GetDefault().Clear();
        world_.RunSeconds(0.5);
    }
}

}  // namespace
}  // namespace kestova
