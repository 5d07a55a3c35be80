// The automatic level player: its table, whole series of shipped levels on the game's own wiring, a
// time level played to the end of its clock, the watchdog and the level files it refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameWiring.h"
#include "board/boosters/AutoMoves.h"
#include "board/boosters/StepOverLogic.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "board/model/ContentAssets.h"
#include "devtools/AIPlayer.h"
#include "devtools/AIPlayerHelper.h"
#include "devtools/AIPlayerRun.h"
#include "engine/assets/AssetBundles.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SingletonRegistry.h"
#include "level/OutOfMovesScene.h"
#include "level/PlayHost.h"
#include "level/PlayScene.h"
#include "meta/RoomScene.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/JsonText.h"
#include "tests/support/TempFolder.h"

namespace kestova {
namespace {

// Binary mode brings line ends through untranslated. A file that cannot be opened gives an empty
// string rather than an error, which the callers then notice as missing lines.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A newline at the very end adds no empty last entry, so "a\nb\n" gives two lines; the line counts
// checked below rely on that.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Fills in the two fields the table prints and leaves the rest of the record at its defaults.
PlayData Ended(bool won, int remain) {
    PlayData data;
    data.isCompleted = won;
    data.remain_step = remain;
    return data;
}

TEST(AIPlayerTable, HoldsTheRatesThenOneLinePerRunInOrder) {
    // Two wins in three runs give 0.6666667, and (5 + 0 + 3) / 3 gives 2.666667: the lost run
    // counts in the average too. Both are rounded to seven significant digits.
    EXPECT_EQ(AIPlayerHelper::ResultText({Ended(true, 5), Ended(false, 0), Ended(true, 3)}),
              "win_rate,remain_step_average\n"
              "0.6666667,2.666667\n"
              "is_completed,remain_step\n"
              "True,5\n"
              "False,0\n"
              "True,3\n");
    // A series without a win still has a full header, and a whole number is printed without a
    // decimal point, "0" and not "0.0".
    EXPECT_EQ(AIPlayerHelper::ResultText({Ended(false, 0)}),
              "win_rate,remain_step_average\n0,0\nis_completed,remain_step\nFalse,0\n");
    struct Case {
        float value;
        const char* text;
    } const cases[] = {{1, "1"}, {0.5f, "0.5"}, {1.0f / 3, "0.3333333"}, {12.25f, "12.25"}, {1e-5f, "1E-05"}};
    for (const Case& c : cases) EXPECT_EQ(AIPlayerHelper::FormatSingle(c.value), c.text);
}

// The game's wiring on a fresh saved game, with the data folder in a temporary folder.
class AIPlayerGameTest : public ::testing::Test {
protected:
    // Resetting first keeps state of an earlier test in the same process out of this one. The
    // saved game then lives in memory, and files go to the temporary folder.
    void SetUp() override {
        Reset();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        engine::Folders::Instance().SetPersistentDataPath(data.path());
    }
    // The order matters: quit is raised while the world still exists, then the tween runner goes
    // before the world it was built on. Tests also call this halfway through, so it has to work
    // when no world was started and when it runs twice.
    void TearDown() override {
        if (hw) hw->world().RaiseQuit();
        tweens.reset();
        hw.reset();
        Reset();
        engine::Folders::ResetForTests();
    }
    // These are process-wide and outlive a world, so they are cleared both before and after a
    // test. The asset resolver and the prefab source are taken out by hand because they are not
    // cleared with the singletons.
    static void Reset() {
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
        RoomScene::ResetForTests();
        engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
        PrefabSource::Install(nullptr);
    }
    std::filesystem::path Content() const { return ContentAssets::DefaultContentDir(); }

    // Starts a series in a world of this test, which the test steps itself.
    void Start(const LevelConfig& level, int number, int runs) {
        // Builds the world, its tween runner and the UI and event systems before the wiring is
        // installed, so that they are in place when the start is raised.
        hw = std::make_unique<testing::HeadlessWorld>(5);
        tweens = std::make_unique<engine::TweenRunner>(hw->world());
        hw->Create("UiSystem").AddComponent<engine::ui::UiSystem>();
        hw->Create("EventSystem").AddComponent<engine::ui::EventSystem>();
        // The level is captured by reference and read when the wiring calls back, so the caller's
        // LevelConfig has to stay alive until then. The tests keep it as a local for the whole
        // stepping loop.
        app::InstallGameAndTexts(hw->world(), [this, &level, number, runs] {
            AIPlayerHelper::StartAILogic(level, number, runs, [this](const AIPlayerHelper::Outcome& end) { outcome = end; });
        });
        // No frame is stepped here: the caller steps the world until outcome is filled.
        hw->world().RaiseStart();
    }
    // Null while the top of this scene stack is empty or another kind of scene, so the stepping
    // loops have to skip such frames.
    PlayScene* Screen() { return dynamic_cast<PlayScene*>(MySceneManager::GetBack().GetTopScene()); }

    // Members are destroyed from the bottom up, so this order matches TearDown: tween runner, then
    // world, then the temporary folder.
    TempFolder data;
    std::unique_ptr<testing::HeadlessWorld> hw;
    std::unique_ptr<engine::TweenRunner> tweens;
    // Empty until the series reports its end, which is what stops the stepping loops. TearDown
    // does not clear it, so a second series in the same test would have to.
    std::optional<AIPlayerHelper::Outcome> outcome;
};

TEST_F(AIPlayerGameTest, AHeadlessSeriesOfAShippedLevelWritesItsTableAndExitsCleanly) {
    // Asking for 0 runs still plays one, so the number of table rows is given apart from the
    // number asked for.
    struct Case {
        int runs;
        std::size_t played;
    } const cases[] = {{0, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        // Gives the second case a fresh saved game and fresh singletons. The temporary folder
        // stays the same one.
        TearDown();
        SetUp();
        AIRunOptions options;
        options.level = "2";
        options.runs = c.runs;
        options.headless = true;
        options.seed = 4;
        options.contentDir = Content();
        // Unlike Start, this call makes its own world and plays the whole series before it
        // returns; 0 is the exit code of a series that ended well.
        EXPECT_EQ(RunAIPlayer(options, &app::InstallGameAndTexts), 0);
        const std::filesystem::path file = std::filesystem::path(data.path()) / "Output" / "2.csv";
        ASSERT_TRUE(std::filesystem::exists(file));
        const std::vector<std::string> lines = Lines(ReadAll(file));
        // Three header lines and one per run make 4 lines, then 5. Both cases write to the same
        // file, so 5 also shows that the table is replaced: appending would give 9.
        ASSERT_EQ(lines.size(), 3 + c.played);
        EXPECT_EQ(lines[0], "win_rate,remain_step_average");
        EXPECT_EQ(lines[2], "is_completed,remain_step");
        for (std::size_t i = 3; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].starts_with("True,") || lines[i].starts_with("False,")) << lines[i];
            // A run that used its moves up played them all; a won one kept some or none.
            EXPECT_GE(std::stoi(lines[i].substr(lines[i].find(',') + 1)), 0);
        }
    }
}

TEST_F(AIPlayerGameTest, ATimeLevelIsPlayedMoveByMoveUntilItsClockEnds) {
    ContentAssets assets(Content());
    std::optional<std::string> text = assets.FindText("Normals/3.json");
    ASSERT_TRUE(text);
    nlohmann::json file = testing::ParseJson(*text);
    // Level 3 keeps its shipped board and gets a short clock. Dumping it back to text sends the
    // changed level through the same parser as a level file.
    file["Mode"] = "Time";
    file["ModeVaule"] = 20;
    std::optional<LevelConfig> level = LevelConfig::FromJson(file.dump(), "time level");
    ASSERT_TRUE(level);
    Start(*level, 3, 1);
    // Holds the last count read, because the screen may be gone by the time the series reports its
    // end.
    int moves = 0;
    long long shown = 0;  // frames from the level screen's opening to the end of the series
    // The limit of 7200 frames turns a series that does not end into a failed check instead of a
    // test that hangs.
    for (long long n = 0; n < 60 * 120 && !outcome; ++n) {
        hw->Step();
        // Searches the whole world rather than the top of the scene stack, so frames with another
        // scene over the level are counted too.
        PlayScene* screen = hw->world().FindFirst<PlayScene>();
        if (screen && screen->Host()) moves = screen->Host()->StepsUsed();
        if (screen || shown > 0) ++shown;
    }
    ASSERT_TRUE(outcome) << "the series ended";
    EXPECT_TRUE(outcome->ok());
    EXPECT_GE(shown, 20 * 60) << "the clock ran down in game time, not at once";
    // A move, a second's wait, the board settling, and the next.
    EXPECT_GE(moves, 4) << "moves were made all the while the clock ran";
    // The clock running out counts as a completed level, with 0 as its remaining moves.
    EXPECT_EQ(Lines(ReadAll(AIPlayerHelper::ResultFile(3))).back(), "True,0") << "a time level ends on its clock";
}

TEST_F(AIPlayerGameTest, TheWatchdogEndsARunOnABoardThatNeverSettlesAsLost) {
    ContentAssets assets(Content());
    std::optional<LevelConfig> level = LevelConfig::FromJson(*assets.FindText("Normals/2.json"), "level 2");
    ASSERT_TRUE(level);
    engine::ScopedLogCapture log;
    Start(*level, 2, 1);
    bool held = false;
    for (long long n = 0; n < 60 * 120 && !outcome; ++n) {
        hw->Step();
        PlayScene* screen = Screen();
        AIPlayer* player = screen ? screen->gameObject().GetComponent<AIPlayer>() : nullptr;
        // Once the player plays, the board is held unsettled for good.
        if (player && player->loopsStarted() > 0 && screen->Board()) {
            screen->Board()->isSteping = true;
            held = true;
        }
    }
    // Without this check a run that ended before the board was ever held could pass for the
    // watchdog's work.
    ASSERT_TRUE(held);
    ASSERT_TRUE(outcome) << "the watchdog let the series go on";
    // The table is still written with the run in it, yet the series as a whole is not ok: the two
    // results are separate.
    EXPECT_EQ(outcome->watchdogRuns, 1);
    EXPECT_TRUE(outcome->written);
    EXPECT_FALSE(outcome->ok()) << "a headless run ends with a failure code";
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "the run counts as lost"));
    const std::vector<std::string> lines = Lines(ReadAll(outcome->file));
    // Three header lines and the one lost run.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[3].starts_with("False,"));
}

// The player sees no moves left in the same frame as the rules, and gives up before their own end-of-frame
// check: no out-of-moves offer may open for a run that is already over and stay up over the next run.
TEST_F(AIPlayerGameTest, AGiveUpJustBeforeTheRulesOfferMoreMovesLeavesNoOfferOpen) {
    ContentAssets assets(Content());
    std::optional<LevelConfig> level = LevelConfig::FromJson(*assets.FindText("Normals/1.json"), "level 1");
    ASSERT_TRUE(level);
    Start(*level, 1, 2);
    // IsAlive leaves out offers that the search still finds but that are already gone.
    auto liveOffers = [] {
        int live = 0;
        for (OutOfMovesScene* offer : engine::World::Current()->FindAll<OutOfMovesScene>(true))
            live += offer->IsAlive() ? 1 : 0;
        return live;
    };
    PlayScene* givenUp = nullptr;
    bool nextRunSeen = false;
    // Two full runs need more room than the tests above, hence 36000 frames.
    for (long long n = 0; n < 60 * 600 && !outcome; ++n) {
        hw->Step();
        PlayScene* screen = Screen();
        if (!screen) continue;
        // Checked once, on the first frame in which the second run's screen is on top. After the
        // give-up the old pointer is compared but not dereferenced, since its screen may be gone.
        if (givenUp && screen != givenUp && !nextRunSeen) {
            nextRunSeen = true;
            EXPECT_EQ(liveOffers(), 0) << "an offer of the given-up run is still up over the next one";
        }
        if (givenUp) continue;
        AIPlayer* player = screen->gameObject().GetComponent<AIPlayer>();
        BoardSprite* board = screen->Board();
        auto* rules = dynamic_cast<StepOverLogic*>(screen->OverLogic());
        // The first run has to be in play with moves left and its goals not yet collected;
        // otherwise it could end for a reason of its own and the give-up would prove nothing.
        if (!player || player->loopsStarted() == 0 || !board || !rules || screen->IsGameCompleted() ||
            rules->IsCollected() || rules->step_number <= 0)
            continue;
        auto* hint = board->gameObject().GetComponent<BoardHint>();
        // The player decides on a settled board, so the moves are not taken away while pieces move
        // or a shuffle runs.
        if (!hint || board->isVisableMoving || board->isShuffling || !IsBoardSettled(*board)) continue;
        // The count has to drop before the routine starts, since the routine is to find no moves
        // left. Both happen between two steps, which puts the give-up ahead of the rules' next
        // check.
        rules->step_number = 0;
        player->StartRoutine(player->UpdateStepLogic(engine::Handle<BoardSprite>(*board), engine::Handle<BoardHint>(*hint)));
        givenUp = screen;
    }
    ASSERT_NE(givenUp, nullptr) << "the first run reached a settled board";
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(nextRunSeen);
    EXPECT_TRUE(outcome->ok());
    EXPECT_EQ(outcome->runs, 2);
    EXPECT_EQ(liveOffers(), 0) << "no offer is left up when the series ends";
    const std::vector<std::string> lines = Lines(ReadAll(outcome->file));
    // Three header lines and two runs; the given-up run is the first of them, at index 3.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "False,0") << "the given-up run ended lost with no moves left";
}

TEST_F(AIPlayerGameTest, TheLevelLabelCountsTheRunsLeftFromTheSecondRunOn) {
    ContentAssets assets(Content());
    std::optional<LevelConfig> level = LevelConfig::FromJson(*assets.FindText("Normals/1.json"), "level 1");
    ASSERT_TRUE(level);
    Start(*level, 1, 3);
    std::vector<std::string> labels;
    PlayScene* seen = nullptr;
    for (long long n = 0; n < 60 * 600 && !outcome; ++n) {
        hw->Step();
        PlayScene* screen = Screen();
        // Reads the label once for each new screen, on the first frame it is seen on top.
        if (!screen || screen == seen) continue;
        seen = screen;
        engine::Transform* label = screen->transform().Find(AIPlayerHelper::kLevelLabel);
        auto* text = label ? label->gameObject().GetComponent<engine::ui::Text>() : nullptr;
        // A missing label is noted as "?", so the count of labels stays right and the mismatch
        // shows up in the comparison below.
        labels.push_back(text ? text->text() : "?");
    }
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->ok());
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], "Level 1") << "the first run shows the level screen's own label";
    // With three runs the second shows 2 and the third 1: the number includes the run being
    // played.
    EXPECT_EQ(labels[1], "2");
    EXPECT_EQ(labels[2], "1");
}

TEST_F(AIPlayerGameTest, AStoppedSeriesAndAnUnwritableTableFailTheRun) {
    // No room configuration for the last played room: no run starts.
    {
        engine::ScopedLogCapture log;
        ContentAssets assets(Content());
        std::optional<LevelConfig> level = LevelConfig::FromJson(*assets.FindText("Normals/1.json"), "level 1");
        ASSERT_TRUE(level);
        // Repeats the steps of Start because the room has to be changed inside the callback, after
        // the wiring is installed and before the series starts.
        hw = std::make_unique<testing::HeadlessWorld>(5);
        tweens = std::make_unique<engine::TweenRunner>(hw->world());
        hw->Create("UiSystem").AddComponent<engine::ui::UiSystem>();
        hw->Create("EventSystem").AddComponent<engine::ui::EventSystem>();
        app::InstallGameAndTexts(hw->world(), [this, &level] {
            GameDataHelper::Get().SetGroupValue("player", "lastPlayRoom", Json("no_such_room"));
            AIPlayerHelper::StartAILogic(*level, 1, 1, [this](const AIPlayerHelper::Outcome& end) { outcome = end; });
        });
        hw->world().RaiseStart();
        for (int n = 0; n < 60 * 20 && !outcome; ++n) hw->Step();
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->stopped);
        EXPECT_FALSE(outcome->ok());
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "Try Play Faild:"));
        EXPECT_EQ(Screen(), nullptr) << "no level screen opened";
    }
    // RunAIPlayer sets up a world of its own, so the first half's world and singletons have to be
    // gone by then.
    TearDown();
    SetUp();
    // The data folder is a file: the table cannot be written.
    const std::filesystem::path blocked = std::filesystem::path(data.path()) / "file";
    // The temporary stream closes at the end of this statement, so the file exists before it is
    // named as the data folder.
    std::ofstream(blocked) << "x";
    engine::Folders::Instance().SetPersistentDataPath(blocked);
    AIRunOptions options;
    options.level = "1";
    options.headless = true;
    options.contentDir = Content();
    engine::ScopedLogCapture log;
    // Exit code 1 means the level was read but its series failed; a refused level gives 2, as the
    // next test shows.
    EXPECT_EQ(RunAIPlayer(options, &app::InstallGameAndTexts), 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot write"));
}

TEST(AIPlayerLevel, AFileFromOutsideIsRefusedAsTheLevelRunnerRefusesIt) {
    TempFolder folder;
    const std::filesystem::path dir = folder.path();
    ContentAssets assets(ContentAssets::DefaultContentDir());
    nlohmann::json good = testing::ParseJson(*assets.FindText("Normals/3.json"));
    // Valid JSON that differs from the good level in its move count alone, so a refusal can come
    // from nothing else.
    nlohmann::json noMoves = good;
    noMoves["ModeVaule"] = 0;
    // The oversized text is 5 * 1024 * 1024 = 5242880 spaces.
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        bool read;
    } const cases[] = {
        {"7.json", good.dump(), true},
        {"broken.json", "{\"Mode\": ", false},
        {"moveless.json", noMoves.dump(), false},
        {"oversized.json", std::string(5 * 1024 * 1024, ' '), false},
        {"missing.json", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = dir / c.name;
        if (!c.text.empty()) std::ofstream(path, std::ios::binary) << c.text;
        // The level may be given as a path, as here, or as the number of a shipped level, as in
        // the last check.
        std::optional<AILevel> level = ReadAILevel(path.string(), ContentAssets::DefaultContentDir());
        EXPECT_EQ(level.has_value(), c.read);
        if (level) {
            EXPECT_EQ(level->number, 7) << "a file named by its number names the table";
        }
        if (!c.read) {
            AIRunOptions options;
            options.level = path.string();
            options.headless = true;
            options.contentDir = ContentAssets::DefaultContentDir();
            // The installer passed here fails the test if it is called: a refused level has to end
            // with code 2 before the game is wired up.
            EXPECT_EQ(RunAIPlayer(options, [](engine::World&, std::function<void()>) { FAIL() << "not started"; }), 2);
        }
    }
    EXPECT_FALSE(ReadAILevel("9999", ContentAssets::DefaultContentDir())) << "no such shipped level";
}

}  // namespace
}  // namespace kestova
