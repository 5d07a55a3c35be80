/*
 * Follows the level road from the press of play to the state left on disk after the result. A
 * typical test sets counts and saves them, calls Press, lets game time pass, calls Finish, then
 * reopens and reads the counts again, so the compared values come from the file. Covered on the
 * way are the spending and return of lives and boosters, the win streak, the reward of a won level
 * that waits to be collected, and the row sent to the server. A last group uses the shipped
 * screens for the toasts and the local sale.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/model/SupportConfig.h"
#include "board/model/TextAssetSource.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/KestovaVideoHelper.h"
#include "economy/SaleOffers.h"
#include "economy/SaleScene.h"
#include "economy/ServerHeartHelper.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/ui/Text.h"
#include "framework/ConfigEnvironment.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/backend/ServerHelper.h"
#include "level/LevelReward.h"
#include "level/LevelWiring.h"
#include "tests/level/LevelRoadFixture.h"
#include "tests/support/JsonText.h"

namespace kestova {
namespace {

using testing::LevelRoadTest;
using Json = nlohmann::json;
using Strings = std::vector<std::string>;

// One attempt from the press of play to its result, and what the disk holds afterwards.
struct ResultCase {
    const char* name;
    std::string hard = "Normal";
    // Lives before the press, which takes one unless lives are unlimited.
    int lives = 4;
    bool unlimitedLives = false;
    Strings chosen;
    bool boosterInFreeUse = false;
    bool piggy = false;
    double piggyBefore = 0;
    bool won = false;
    // False means the level was left before the first move: the life, the booster and the streak
    // stay as they were, and no row is sent.
    bool played = true;
    int reward = 0;
    // Expected.
    int64_t lives_after = 0;
    // The cases start at level 57, and a win moves the saved level to 58.
    int level_after = 57;
    int64_t color_after = 1;
    // The streak starts at 2: a win makes it 3, a played loss 0, and an early leave keeps 2.
    int streak_after = 0;
    Strings opened;
    double piggy_after = 0;
    bool row = true;
};

class LevelResultTest : public LevelRoadTest {
protected:
    void SetUp() override {
        LevelRoadTest::SetUp();
        GiveOwnToken();
    }
};

TEST_F(LevelResultTest, EachEndLeavesItsSavedStateNextScreenAndRow) {
    // A win returns the life the press took, so 4 lives end as 4, while a loss ends at 3. Losing
    // the last life leads to the room and the lives popup, since no replay can be paid for. With
    // the booster in free use the count must stay 1 after an early leave; a refund of something
    // never taken would make it 2.
    const ResultCase cases[] = {
        {.name = "normal win, piggy off", .won = true, .reward = 3, .lives_after = 4, .level_after = 58,
         .streak_after = 3, .opened = {"level 57", "completed 100 13 0"}},
        {.name = "hard win, piggy near full", .hard = "Hard", .piggy = true, .piggyBefore = 90, .won = true,
         .lives_after = 4, .level_after = 58, .streak_after = 3,
         .opened = {"level 57", "completed 150 20 0"}, .piggy_after = 100},
        {.name = "super hard win with a booster", .hard = "SuperHard", .chosen = {"booster_color"}, .won = true,
         .lives_after = 4, .level_after = 58, .color_after = 0, .streak_after = 3,
         .opened = {"level 57", "completed 300 40 0"}},
        {.name = "loss with lives left", .lives = 4, .lives_after = 3, .opened = {"level 57", "replay 57"}},
        {.name = "loss on the last life", .lives = 1, .lives_after = 0,
         .opened = {"level 57", "room", "lives popup"}},
        {.name = "loss under unlimited lives", .lives = 0, .unlimitedLives = true, .lives_after = 0,
         .opened = {"level 57", "replay 57"}},
        {.name = "early leave with a booster owned", .chosen = {"booster_color"}, .played = false,
         .lives_after = 4, .color_after = 1, .streak_after = 2, .opened = {"level 57", "replay 57 booster_color"},
         .row = false},
        {.name = "early leave with the booster in free use", .chosen = {"booster_color"},
         .boosterInFreeUse = true, .played = false, .lives_after = 4, .color_after = 1, .streak_after = 2,
         .opened = {"level 57", "replay 57 booster_color"}, .row = false},
        {.name = "early leave under unlimited lives", .lives = 2, .unlimitedLives = true, .played = false,
         .lives_after = 2, .streak_after = 2, .opened = {"level 57", "replay 57"}, .row = false},
    };
    // Adds up over the cases, because a reopen clears the client and not the rows the server has
    // received.
    std::size_t rows = 0;
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        GiveOwnToken();
        hard = c.hard;
        data().SetGroupValue("player", "lastPlayLevel", Json(57.0));
        ContinueWinRunningHelper::SetWinNumber(2);
        data().SetValue("PlayLevelTime", Json(100.5));
        // A won case leaves its reward in the file. Without this the next case would start with
        // that reward and fail the last check of the loop.
        data().ClearValue(LevelReward::kGroup);
        if (c.piggy) {
            // A bank full at 100.
            engine::AssetBundles::Instance().LoadFromMemory(
                testing::BundleBytes(
                    "bank.assetbundle",
                    {{"safeconfig.asset", R"({"Configs": [{"FullCoins": 100, "id": "bank_1"}]})"}}),
                "bank.assetbundle");
            data().SetGroupValue("Safe", "Enable", Json(true));
            data().SetGroupValue("Safe", "Number", Json(c.piggyBefore));
        } else {
            // The piggy case saved this flag as true, and it would otherwise stay on for the cases
            // after it.
            data().ClearValue("Safe", "Enable");
        }
        inventory()->SetBooser("booster_life", c.lives);
        inventory()->SetBooser("booster_color", 1);
        if (c.unlimitedLives) {
            ASSERT_TRUE(inventory()->AppendFreeBooser("booster_life", 60));
        }
        if (c.boosterInFreeUse) {
            ASSERT_TRUE(inventory()->AppendFreeBooser("booster_color", 60));
        }
        // Puts the starting state on disk, so that the counts read after the reopen differ from it
        // only by what the attempt saved.
        ASSERT_TRUE(data().Save());

        Press(57, c.chosen);
        world_.RunSeconds(12.5);
        Finish(c.won, c.played, c.reward);
        world_.RunSeconds(0.5);

        EXPECT_EQ(Opened(), c.opened);
        if (c.row) ++rows;
        // Waits for at least this many rows and an empty queue; the exact comparison after it then
        // catches a row that should not have been sent.
        ASSERT_TRUE(RowsArrive(rows));
        EXPECT_EQ(server_.rows().size(), rows) << "only played levels write a row";
        Reopen();
        EXPECT_EQ(Count("booster_life"), c.lives_after);
        EXPECT_EQ(Count("booster_color"), c.color_after);
        EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), c.level_after);
        EXPECT_EQ(ContinueWinRunningHelper::GetWinNumber(), c.streak_after);
        EXPECT_EQ(Saved(ContinueWinRunningHelper::GetId(), "_isStart"), Json(false)) << "the level is over";
        const double time = data().GetValue("PlayLevelTime", Json()).get<double>();
        // The saved 100.5 is read as 100 and the 12.5 s are added, giving 112.5. An unplayed
        // attempt does not rewrite the value, so its fraction remains.
        EXPECT_NEAR(time, c.played ? 100 + 12.5 : 100.5, 0.05) << "whole seconds read, the attempt added";
        if (c.piggy) {
            EXPECT_EQ(Saved("Safe", "Number"), Json(c.piggy_after));
        }
        // A won level's reward waits in the same save that advanced the level.
        EXPECT_EQ(LevelReward::Pending().has_value(), c.won);
    }
}

TEST_F(LevelResultTest, TheResultRowCarriesTheAttempt) {
    data().SetGroupValue("player", "lastPlayLevel", Json(3.0));
    ASSERT_TRUE(data().Save());
    Press(3, {"booster_bomb_fly", "booster_line_fly"});
    world_.RunSeconds(4);
    // The pieces follow the order of the chosen boosters: the first gives a Bomb and a FlyBomb,
    // the second a line bomb turned either way and another FlyBomb.
    ASSERT_EQ(playPieces.size(), 4u);
    EXPECT_EQ(playPieces[0], "Bomb.prefab");
    EXPECT_EQ(playPieces[1], "FlyBomb.prefab");
    EXPECT_TRUE(playPieces[2] == "VerticalBomb.prefab" || playPieces[2] == "HorizontalBomb.prefab");
    EXPECT_EQ(playPieces[3], "FlyBomb.prefab");
    Finish(false, true, 0, 1);
    ASSERT_TRUE(RowsArrive(1));
    // None left: the spend fails and drops no pieces.
    inventory()->SetBooser("booster_color", 0);
    Press(3, {"booster_color"});
    EXPECT_TRUE(playPieces.empty());
    // Left before the first move, so it sends no row, and the last row on the server is still that
    // of the first attempt.
    Finish(false, false);
    EXPECT_EQ(Count("booster_color"), 0) << "nothing was taken, so nothing comes back";
    const auto row = server_.rows().back();
    EXPECT_EQ(row.TableName, "BrivoltLevel");
    // Made of the day, the level group and the level number, joined by underscores.
    EXPECT_EQ(*row.PartitionKey, "2024-03-01_Normals_3");
    const Json payload = testing::ParseJson(*row.Payload);
    EXPECT_EQ(payload["completed"], false);
    EXPECT_EQ(payload["booster_moneys"], 10) << "a loss keeps the level money of its difficulty";
    EXPECT_EQ(payload["boostering"], true);
    EXPECT_EQ(payload["Bomb"], 1);
    // Stays 1 although two FlyBomb pieces were placed, so this is not the number of pieces.
    EXPECT_EQ(payload["FlyBomb"], 1);
    EXPECT_EQ(payload["remain_moves"], 1);
    // The remaining targets travel as JSON text inside a string, not as a nested object.
    EXPECT_EQ(payload["remain_targets"], R"({"Apple":2})");
    EXPECT_EQ(payload["level_version"], "7");
    EXPECT_EQ(payload["booster_shovel"], 0);
    EXPECT_NEAR(payload["playLevelTime"].get<double>(), 4, 0.05);
    EXPECT_EQ(payload["version"], engine::Device::Instance().applicationVersion())
        << "the build's own version";
}

TEST_F(LevelResultTest, StreakPiecesComeFromTheWinStreaksRungAndTheLevelIsMarkedInProgress) {
    namespace streak = ContinueWinRunningHelper;
    Press(2);
    EXPECT_TRUE(playPieces.empty()) << "no rung while the event is not open";
    // Ends the attempt so that the next press is accepted, and leaves the streak alone because
    // nothing was played.
    Finish(false, false);
    data().SetGroupValue(streak::GetId(), "_Showing", Json(true));
    // The number of wins picks the entry of ContinueWinBoosters: 1 gives the first, 2 gives both
    // pieces of the second, and 0 gives nothing.
    for (auto [wins, expected] : std::vector<std::pair<int, Strings>>{
             {0, {}}, {1, {"Bomb.prefab"}}, {2, {"ColorBomb.prefab", "FlyBomb.prefab"}}}) {
        streak::SetWinNumber(wins);
        Press(2);
        EXPECT_EQ(playPieces, expected) << wins;
        EXPECT_EQ(Saved(streak::GetId(), "_isStart"), Json(true)) << "a kill now costs the streak";
        Finish(false, false);
        EXPECT_EQ(streak::GetWinNumber(), wins) << "left before the first move";
    }
    // The third entry names LineBomb.prefab, which does not reach the level under that name: it
    // becomes a vertical or a horizontal bomb first. The win that follows keeps the streak at 3,
    // as the calendar has three entries.
    streak::SetWinNumber(3);
    Press(2);
    ASSERT_EQ(playPieces.size(), 1u);
    EXPECT_TRUE(playPieces[0] == "VerticalBomb.prefab" || playPieces[0] == "HorizontalBomb.prefab")
        << "a line bomb is turned one way: " << playPieces[0];
    Finish(true, true);
    EXPECT_EQ(streak::GetWinNumber(), 3) << "the top rung holds";
}

TEST_F(LevelResultTest, WithoutTheLevelScreenThePressGivesBackWhatItSpentAndPlayAnswersAgain) {
    auto fake = LevelRoadHooks::Get().joinToPlay;
    // The real opener asks for the play screen, and this fixture's prefab source has no template
    // for it, so opening fails after the life and the booster were spent.
    LevelRoadHooks::Get().joinToPlay = &OpenPlayScreen;
    inventory()->SetBooser("booster_color", 1);
    ASSERT_TRUE(data().Save());
    const int64_t lives = Count("booster_life");
    Press(5, {"booster_color"});
    // No "level 5" here, since the hook that notes it is replaced. The replay popup offers the
    // booster again because it was given back.
    EXPECT_EQ(Opened(), Strings{"replay 5 booster_color"}) << "as when the level is left before the first move";
    EXPECT_EQ(Count("booster_life"), lives);
    EXPECT_EQ(Count("booster_color"), 1);
    LevelRoadHooks::Get().joinToPlay = fake;
    Press(5);
    EXPECT_EQ(Opened().back(), "level 5") << "the play button answers again";
    Finish(false, false);
    Reopen();
    EXPECT_EQ(Count("booster_life"), lives) << "the refund reached the disk";
    EXPECT_EQ(Count("booster_color"), 1);
}

TEST_F(LevelResultTest, OnePressStartsOneRunUntilTheResult) {
    // The second and third press come while the first run is open and are ignored. Three runs
    // would have left two lives instead of four.
    Press(5);
    Press(5);
    Press(5);
    EXPECT_EQ(Opened(), Strings{"level 5"});
    Reopen();
    EXPECT_EQ(Count("booster_life"), 4) << "one life for one run";
}

TEST_F(LevelResultTest, APressWithoutALifeWaitsForTheLivesPopupAndAClosedPopupFreesThePress) {
    inventory()->SetBooser("booster_life", 0);
    // The lives popup comes from the economy's template; a bare screen stands for it here.
    PrefabSource::Install([this](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
        // Any other name gives null, and nothing is noted in opened_. The list therefore stays
        // empty even though the popup opens.
        return name == "Scenes/HeartTipScene" ? &world_.world().CreateObject(name, parent) : nullptr;
    });
    Press(5);
    EXPECT_TRUE(Opened().empty());
    Press(5);
    BaseScene* popup = MySceneManager::GetDefault().GetTopScene();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(LevelRoad::Get().pressed) << "a second press while the popup is open does nothing";
    // Setting the state directly reports the popup as closed at once, and that is what releases
    // the press.
    popup->SetSceneState(BaseScene::_Closed);
    EXPECT_FALSE(LevelRoad::Get().pressed);
    PrefabSource::Install(nullptr);
}

TEST_F(LevelResultTest, RestartAtEachPointCostsOneLifeAndNeverRefunds) {
    // Killed after play, before the first move, after it and mid-level: the spend is on disk, nothing
    // comes back, and the next start sees the same counts.
    for (const char* point : {"after play", "after the first move", "mid-level"}) {
        SCOPED_TRACE(point);
        Reopen();
        inventory()->SetBooser("booster_life", 5);
        inventory()->SetBooser("booster_color", 1);
        ASSERT_TRUE(data().Save());
        Press(9, {"booster_color"});
        // The points differ only in the game time that passes, 1 s or 30 s. Reopening without
        // Finish is the kill: no result ever reaches the road.
        world_.RunSeconds(std::string(point) == "mid-level" ? 30 : 1);
        Reopen();
        EXPECT_EQ(Count("booster_life"), 4);
        EXPECT_EQ(Count("booster_color"), 0);
        Reopen();
        EXPECT_EQ(Count("booster_life"), 4) << "a second start takes nothing more";
    }
    // Killed right after an early leave's refund: the refund is on disk.
    Reopen();
    inventory()->SetBooser("booster_life", 4);
    inventory()->SetBooser("booster_color", 1);
    ASSERT_TRUE(data().Save());
    // Here Finish does run, so the refund has to be in the file before the reopen: 4 lives and 1
    // booster, as before the press.
    Press(9, {"booster_color"});
    Finish(false, false);
    Reopen();
    EXPECT_EQ(Count("booster_life"), 4);
    EXPECT_EQ(Count("booster_color"), 1);
}

TEST_F(LevelResultTest, AWonLevelsRewardArrivesOnceAfterAKill) {
    data().SetGroupValue("player", "lastPlayLevel", Json(12.0));
    ASSERT_TRUE(data().Save());
    const int64_t coins = Count("booster_coins");
    Press(12);
    // The money to come is the normal 10 plus the reported 5, the 15 expected below. Until it is
    // collected the reward is only a record, so the coin count does not move.
    Finish(true, true, 5);
    // Killed on the completed screen, before or during the collection.
    Reopen();
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 13);
    ASSERT_TRUE(LevelReward::Pending());
    EXPECT_EQ(Count("booster_coins"), coins);
    // Pays out a waiting reward before it opens the start popup. The second call further down
    // finds the record gone and pays nothing.
    KestovaHelper2::JoinPlayLevel();
    EXPECT_EQ(Count("booster_coins"), coins + 100);
    EXPECT_EQ(Count("booster_money"), 15);
    Reopen();
    EXPECT_EQ(Count("booster_coins"), coins + 100) << "the grant and the cleared record share a save";
    EXPECT_FALSE(LevelReward::Pending());
    KestovaHelper2::JoinPlayLevel();
    EXPECT_EQ(Count("booster_coins"), coins + 100);
    EXPECT_EQ(Opened().back(), "start 13");
}

TEST_F(LevelResultTest, AHalfCollectedRewardKeepsOnlyTheRestInItsRecord) {
    // The numbers are coins, money and build activity. Granting the money also strikes it from the
    // record, so the later GrantPending pays the rest and money stays at 15 instead of reaching
    // 30.
    LevelReward::Record({100, 15, 2});
    LevelReward::GrantItem("booster_money", 15);
    ASSERT_TRUE(data().Save());
    Reopen();
    EXPECT_EQ(Count("booster_money"), 15);
    ASSERT_TRUE(LevelReward::GrantPending());
    EXPECT_EQ(Count("booster_money"), 15) << "money already granted is not granted again";
    EXPECT_EQ(Count("booster_build_activity"), 2);
}

TEST_F(LevelResultTest, BadSavedValuesReadAsZeroAndABrokenRewardIsRemoved) {
    engine::ScopedLogCapture logs;
    const int64_t coins = Count("booster_coins");
    // The fields are read one by one: "many" is no number and -4 is negative, so both count as
    // zero, while the valid 3 is still paid out.
    data().SetValue(LevelReward::kGroup, Json{{"coins", "many"}, {"money", -4}, {"tokens", 3}});
    // Read as zero, so the attempt of 2 s below leaves a total of 2.
    data().SetValue("PlayLevelTime", Json("long"));
    // A string, not the boolean true. The bank stays off, and the won level writes no "Number" to
    // it.
    data().SetGroupValue("Safe", "Enable", Json("true"));
    ASSERT_TRUE(data().Save());
    KestovaHelper2::JoinPlayLevel();
    EXPECT_EQ(Count("booster_coins"), coins);
    EXPECT_EQ(Count("booster_money"), 0);
    EXPECT_EQ(Count("booster_build_activity"), 3);
    EXPECT_FALSE(LevelReward::Pending());
    Press(1);
    world_.RunSeconds(2);
    Finish(true, true);
    EXPECT_NEAR(data().GetValue("PlayLevelTime", Json()).get<double>(), 2, 0.05);
    EXPECT_TRUE(data().GetGroupValue("Safe", "Number", Json()).is_null())
        << "\"Safe\"/\"Enable\" must be true";
    // A record that is not an object cannot be paid in part and is removed whole. Otherwise it
    // would be met again at each start.
    data().SetValue(LevelReward::kGroup, Json("garbage"));
    KestovaHelper2::JoinPlayLevel();
    EXPECT_FALSE(LevelReward::Pending());
    EXPECT_GE(logs.Count(engine::LogType::Error), 3);
}

// With the shipped screens: the toasts and the local sale show as the player sees them.
class LevelRunScreensTest : public testing::LevelScreensTest {
protected:
    // The text of the newest toast on the overlay; empty when none shows.
    std::string ToastText() {
        // Toasts are children of this overlay with the newest last. A missing overlay or one
        // without children reads as no toast.
        engine::GameObject* overlay = world_.world().FindByName("UIEffect");
        if (!overlay || overlay->transform().childCount() == 0) return {};
        auto& last = overlay->transform().GetChild(overlay->transform().childCount() - 1)->gameObject();
        auto* text = last.GetComponentInChildren<engine::ui::Text>();
        return text ? text->text() : std::string();
    }
};

TEST_F(LevelRunScreensTest, MissingLevelFileStopsAtItsToast) {
    Strings toasts;
    // The fixture has files for levels 1 to 40, so level 41 is the first one missing.
    data().SetGroupValue("player", "lastPlayLevel", Json(41.0));
    KestovaHelper2::JoinPlayLevel();
    // Read straight after the call, before any frame runs, while this toast is the newest.
    toasts.push_back(ToastText());
    world_.RunSeconds(2.5);
    // A build whose support configuration lacks the level's "Step" mode refuses it.
    struct OnlyTimeLevels : RoadLevels {
        using RoadLevels::RoadLevels;
        // Changes only the support configuration. The file of level 4 is still found, so the
        // refusal comes from its mode and not from a missing file.
        std::optional<std::string> FindText(std::string_view name) const override {
            if (name != SupportConfig::kAssetName) return RoadLevels::FindText(name);
            return std::string(R"({"modes": ["Time"], "prefabs": []})");
        }
    } levels(*this);
    LevelRoadHooks::Get().levels = &levels;
    data().SetGroupValue("player", "lastPlayLevel", Json(4.0));
    KestovaHelper2::JoinPlayLevel();
    toasts.push_back(ToastText());
    // The hook points at a local object, so it is set back to the fixture's own levels before that
    // object goes out of scope.
    LevelRoadHooks::Get().levels = &levels_;
    // No text table is loaded here: the toast shows its key.
    EXPECT_EQ(toasts, (Strings{"message_out_of_level", "message_low_version"}));
    EXPECT_TRUE(Opened().empty());
}

TEST_F(LevelRunScreensTest, ALossWithThreeFailuresTriesTheLocalSaleFirst) {
    GiveOwnToken();
    // Uses the sale configuration the game ships with, loaded under its lower-case asset name, so
    // the outcome depends on the real sale rules.
    std::ifstream file(ContentAssets::DefaultContentDir() /
                       "bundles/config.assetbundle/LocalSaleConfig.asset");
    const std::string sales((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    engine::AssetBundles::Instance().LoadFromMemory(
        testing::BundleBytes("sales.assetbundle",
                             {{"localsaleconfig.asset", sales}, {"sale_page_lives.prefab", "{}"}}),
        "sales.assetbundle");
    ConfigEnvironment::Get().currentLevel = [] { return KestovaHelper2::GetLastPlayLevel(); };
    // The server agrees with the device clock. The sale dates below are written in server time, so
    // the test waits for a connection and a real date first.
    server_.SetServerTicks(world_.world().clock().UtcNow().ticks);
    ServerHelper::Get().Initialize();
    ASSERT_TRUE(PumpUntil([] { return ServerHelper::Get().IsConnect() && ServerHelper::Now().Year() > 1; }));
    // Stands for three earlier failures, so the test does not have to lose that many levels.
    KestovaVideoHelper::SetFaildNumber(KestovaVideoHelper::kLocalSalePrefix, 3);
    // The last local sale was three days ago.
    data().SetGroupValue(
        KestovaHelper3::kLocalSale, "start_time",
        SavedValue::Date(ServerHelper::Now().AddMinutes(-3 * 24 * 60), world_.world().clock()));
    Press(6);
    Finish(false, true);
    EXPECT_EQ(Opened(), Strings{"level 6"}) << "the sale runs the replay when it is done";
    auto* sale = dynamic_cast<SpecialSaleScene*>(MySceneManager::GetDefault().GetTopScene());
    ASSERT_TRUE(sale);
    // The replay was handed to the sale to run afterwards. Closing the sale and letting 1 s pass
    // brings it up.
    MySceneManager::GetDefault().Close(sale);
    world_.RunSeconds(1);
    EXPECT_EQ(Opened().back(), "replay 6");
    // One local sale a day: the next loss replays at once.
    MySceneManager::GetDefault().Clear();
    // Empties the record, so the second attempt is compared on its own. The sale just shown counts
    // for today, and the replay follows the loss directly.
    ClearOpened();
    Press(6);
    Finish(false, true);
    EXPECT_EQ(Opened(), (Strings{"level 6", "replay 6"}));
}

}  // namespace
}  // namespace kestova
