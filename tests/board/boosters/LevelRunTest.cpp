// The headless level runner: reproducible runs, committed traces, refused files and the watchdog.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "board/engine/host/BoardTemplates.h"
#include "board/model/ContentAssets.h"
#include "board/model/LevelConfig.h"
#include "engine/core/Log.h"
#include "tests/board/engine/BoardFixture.h"
#include "tests/support/JsonText.h"
#include "tools/levelrun/LevelRunner.h"

namespace kestova::test {
namespace {

// One folder per test process: test binaries of several checkouts may run at once on one machine.
const std::filesystem::path& TestFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("kestova_levelrun_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

RunReport PlayRun(int level, uint64_t seed, MovePolicy policy) {
    RunOptions options;
    options.level = level;
    options.seed = seed;
    options.policy = policy;
    options.trace = true;
    return RunLevel(options);
}

std::filesystem::path GoldenDir() {
    const char* source = std::getenv("KESTOVA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/board/boosters/golden";
}

// The trace lines of a file written by `levelrun --trace`, without its comment lines.
std::vector<std::string> ReadTrace(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

int CountEvents(const RunReport& report, const std::string& event) {
    int n = 0;
    for (const std::string& line : report.trace) {
        const auto at = line.find(' ');
        if (line.compare(at + 1, event.size() + 1, event + " ") == 0 || line.substr(at + 1) == event) ++n;
    }
    return n;
}

TEST(LevelRun, SameSeedAndPolicyGiveTheSameTrace) {
    for (MovePolicy policy : {MovePolicy::Greedy, MovePolicy::Random}) {
        RunReport first = PlayRun(3, 11, policy);
        RunReport second = PlayRun(3, 11, policy);
        ASSERT_FALSE(first.watchdog);
        EXPECT_GT(first.movesUsed, 0);
        EXPECT_EQ(first.trace, second.trace);
        EXPECT_EQ(first.frames, second.frames);
        EXPECT_EQ(first.won, second.won);
    }
}

TEST(LevelRun, AnotherSeedPlaysAnotherGame) {
    EXPECT_NE(PlayRun(3, 11, MovePolicy::Random).trace, PlayRun(3, 12, MovePolicy::Random).trace);
}

TEST(LevelRun, MovesAreCountedAgainstTheBudget) {
    // A level won early and one that runs out of moves.
    for (int level : {1, 5}) {
        SCOPED_TRACE(level);
        RunReport report = PlayRun(level, 1, MovePolicy::Greedy);
        ASSERT_FALSE(report.watchdog);
        const int moves =
            CountEvents(report, "swap") + CountEvents(report, "tap") - CountEvents(report, "refused");
        EXPECT_EQ(moves, report.movesUsed);
        if (!report.won) {
            EXPECT_EQ(report.movesLeft, 0);
        }
        EXPECT_EQ(report.trace.back().substr(report.trace.back().find(' ') + 1), report.won ? "won" : "lost");
    }
}

class Golden : public ::testing::TestWithParam<int> {};

TEST_P(Golden, GreedyTraceMatchesTheCommittedOne) {
    const int level = GetParam();
    const auto path = GoldenDir() / ("level_" + std::to_string(level) + "_greedy_seed1.txt");
    std::vector<std::string> golden = ReadTrace(path);
    ASSERT_FALSE(golden.empty()) << path;
    RunReport report = PlayRun(level, 1, MovePolicy::Greedy);
    // The first line that differs says where the game went another way.
    const std::size_t common = std::min(report.trace.size(), golden.size());
    for (std::size_t i = 0; i < common; ++i) ASSERT_EQ(report.trace[i], golden[i]) << "line " << i + 1;
    EXPECT_EQ(report.trace.size(), golden.size());
}

INSTANTIATE_TEST_SUITE_P(Levels, Golden, ::testing::Values(1, 2, 5, 31));

// A small level file with a budget of `moves` and a goal the board cannot reach.
std::filesystem::path WriteLevel(const std::string& name, const std::vector<std::string>& rows,
                                 int moves = 1) {
    const auto path = TestFolder() / ("levelrun_" + name + ".json");
    const std::string rules = R"({"Mode": "Step", "ModeVaule": )" + std::to_string(moves) +
                              R"(, "targets": [{"prefabName": "Apple", "weight": 30}]})";
    std::ofstream(path) << BoardFixture::LevelText(rows, 1, 1, rules);
    return path;
}

struct CounterCase {
    const char* name;
    std::vector<std::string> rows;
    int specials, cascades, shuffles;
};

TEST(LevelRun, CountersOnBoardsWithAKnownOutcome) {
    const CounterCase cases[] = {
        // Book into the third row: one plain match, nothing falls into a new one.
        {"plain", {"F E C A E", "D C B D A", "B B E C C", "E F D F E"}, 0, 0, 0},
        // Four Books in a row form a line piece; the first column then drops into three Flowers.
        {"special_then_cascade", {"F E C A E", "F C B D A", "B B E B C", "F E F C F"}, 1, 1, 0},
        // No move at all: the board is shuffled once before the only move.
        {"no_move", {"A B C D", "C D A B", "A B C D"}, 0, -1, 1},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.levelFile = WriteLevel(c.name, c.rows).string();
        options.trace = true;
        RunReport report = RunLevel(options);
        ASSERT_FALSE(report.refused);
        ASSERT_FALSE(report.watchdog);
        EXPECT_EQ(report.movesUsed, 1);
        EXPECT_FALSE(report.won);
        EXPECT_EQ(report.specials, c.specials);
        EXPECT_EQ(report.specials, CountEvents(report, "match-special"));
        if (c.cascades >= 0) {
            EXPECT_EQ(report.cascades, c.cascades);
        }
        EXPECT_EQ(report.shuffles, c.shuffles);
        EXPECT_EQ(report.shuffles, CountEvents(report, "shuffle"));
    }
}

// A bomb beside a wall: the hint offers no swap through the wall (the board would turn it down), so
// every run plays its moves without a refusal and without tripping the watchdog.
TEST(LevelRun, ABombBesideAWallIsNotOfferedThroughIt) {
    // Four Books in a row form a line piece beside a wall on its right.
    const auto path =
        WriteLevel("walled_bomb", {"F E C A E", "F C B D A", "B B E+TrumpWallRight B C", "F E F C F"}, 2);
    int turnedDown = 0;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        RunOptions options;
        options.levelFile = path.string();
        options.seed = seed;
        options.trace = true;
        RunReport report = RunLevel(options);
        ASSERT_FALSE(report.watchdog) << "seed " << seed;
        EXPECT_EQ(report.movesUsed, 2) << "seed " << seed;
        turnedDown += CountEvents(report, "refused");
    }
    EXPECT_EQ(turnedDown, 0);
}

TEST(LevelRun, RefusedLevelFileIsReported) {
    const auto path = TestFolder() / "levelrun_refused.json";
    std::ofstream(path) << "{ not a level";
    RunOptions options;
    options.levelFile = path.string();
    RunReport report = RunLevel(options);
    EXPECT_TRUE(report.refused);
    EXPECT_EQ(report.frames, 0);
    options.levelFile = (TestFolder() / "levelrun_missing.json").string();
    EXPECT_TRUE(RunLevel(options).refused);
}

// A level file of `rows` under the rules `rules` (JSON keys over the small level's).
std::filesystem::path WriteRules(const std::string& name, const std::vector<std::string>& rows,
                                 const std::string& rules, int across = 1, int down = 1) {
    const auto path = TestFolder() / ("levelrun_" + name + ".json");
    std::ofstream(path) << BoardFixture::LevelText(rows, across, down, rules);
    return path;
}

// Three pairs of rows, each emptied by its one swap: the third move clears the board's last pieces.
TEST(LevelRun, APuzzleEmptiedByItsLastMoveIsWon) {
    const auto path = WriteRules("puzzle_emptied", {"A A B . C C D . E E F", "B B A . D D C . F F E"},
                                 R"({"Mode": "Puzzle", "ModeVaule": 3, "targets": []})");
    for (MovePolicy policy : {MovePolicy::Greedy, MovePolicy::Random}) {
        for (uint64_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(seed);
            RunOptions options;
            options.levelFile = path.string();
            options.seed = seed;
            options.policy = policy;
            RunReport report = RunLevel(options);
            ASSERT_FALSE(report.refused);
            EXPECT_FALSE(report.watchdog);
            EXPECT_TRUE(report.won);
            EXPECT_EQ(report.movesUsed, 3);
            EXPECT_EQ(report.movesLeft, 0);
            EXPECT_EQ(report.goalsLeft, 0);
        }
    }
}

// Levels the game would never offer are refused before a frame is played, each with its reason.
TEST(LevelRun, LevelsThatCannotBePlayedAreRefused) {
    const std::vector<std::string> rows = {"* * * *", "A B C D", "C D A B"};
    const struct {
        const char* name;
        std::string rules;
        const char* reason;
    } cases[] = {
        {"no_moves", R"({"ModeVaule": 0})", "ModeVaule 0"},
        {"negative_moves", R"({"ModeVaule": -4})", "ModeVaule -4"},
        {"no_time", R"({"Mode": "Time", "ModeVaule": 0})", "ModeVaule 0"},
        {"no_puzzle_moves", R"({"Mode": "Puzzle", "ModeVaule": -2147483648})", "ModeVaule -2147483648"},
        {"unknown_mode", R"({"Mode": "Bonus"})", "does not support"},
        {"unknown_piece", R"({"elements": [{"prefabName": "Banana", "weight": 10}]})", "does not support"},
        {"unknown_cell", R"({"grids": [{"prefabName": "MarbleGrid"}]})", "does not support"},
        {"creator_without_table", R"({"elements": []})", "empty spawn table"},
    };
    // Played as the next level of a batch whose cache has just passed a playable one.
    BoardTemplates content(ContentAssets::DefaultContentDir());
    RunOptions playable;
    playable.levelFile = WriteRules("playable_first", {"A A B . C C D . E E F", "B B A . D D C . F F E"},
                                    R"({"Mode": "Puzzle", "ModeVaule": 3, "targets": []})")
                             .string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelCache cache;
        ASSERT_FALSE(RunLevel(playable, content, cache).refused);
        RunOptions options;
        options.levelFile = WriteRules(c.name, rows, c.rules).string();
        engine::ScopedLogCapture log;
        RunReport report = RunLevel(options, content, cache);
        EXPECT_TRUE(report.refused);
        EXPECT_EQ(report.frames, 0);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, c.reason));
        EXPECT_TRUE(log.Contains(engine::LogType::Error, options.levelFile));
    }
}

// A file above the loader's limit (once, 30 MB of cells past the board's end took minutes and
// gigabytes) is refused before it is read.
TEST(LevelRun, AnOversizedLevelFileIsRefusedUnread) {
    const auto path = TestFolder() / "levelrun_oversized.json";
    {
        std::ofstream out(path);
        out << BoardFixture::LevelText({"A B C"}, 1, 1, "").substr(0, 20);
        const std::string entry = R"({"prefabName": "NormalGrid"},)";
        for (std::size_t n = 0; n * entry.size() <= LevelConfig::kMaxFileBytes; ++n) out << entry;
        out << "{}]}";
    }
    RunOptions options;
    options.levelFile = path.string();
    engine::ScopedLogCapture log;
    RunReport report = RunLevel(options);
    EXPECT_TRUE(report.refused);
    EXPECT_TRUE(
        log.Contains(engine::LogType::Error, "more than the " + std::to_string(LevelConfig::kMaxFileBytes)));
    std::filesystem::remove(path);
}

// A creator whose own table names a piece without a template (the gate reads only the level's table)
// fails every frame; the run reports it once and the watchdog ends it.
TEST(LevelRun, ASpawnErrorRepeatedEveryFrameIsLoggedOnce) {
    nlohmann::json level = testing::ParseJson(BoardFixture::LevelText({"* A B", "A B C", "B C A"}, 1, 1, ""));
    level["grids"][0]["elements"] = {{{"prefabName", "Banana"}, {"weight", 10}}};
    const auto path = TestFolder() / "levelrun_banana.json";
    std::ofstream(path) << level.dump();
    RunOptions options;
    options.levelFile = path.string();
    options.watchdogSeconds = 3;
    engine::ScopedLogCapture log;
    RunReport report = RunLevel(options);
    ASSERT_FALSE(report.refused);
    EXPECT_TRUE(report.watchdog);
    int banana = 0;
    for (const engine::LogEntry& entry : log.entries())
        banana += entry.type == engine::LogType::Error && entry.text.find("Banana") != std::string::npos;
    EXPECT_GE(banana, 1);
    EXPECT_LE(banana, 2) << "one line from the template source, one from the piece maker";
}

// Sixteen pages: the opening pan over them all lasts longer than the watchdog's limit, and play still
// starts after it.
TEST(LevelRun, ABoardOfManyPagesPlaysAfterItsLongOpeningPan) {
    RunOptions options;
    options.levelFile = WriteRules("many_pages", {"* * * * *", "A B C D E", "C D E A B", "E A B C D"},
                                   R"({"ModeVaule": 2})", LevelConfig::kMaxPagesPerSide, 2)
                            .string();
    RunReport report = RunLevel(options);
    ASSERT_FALSE(report.refused);
    EXPECT_FALSE(report.watchdog);
    EXPECT_EQ(report.movesUsed, 2);
    EXPECT_GT(report.GameSeconds(), 20);
}

// Endless moves or time: the run ends at the bound on its total game time, as a watchdog trip.
TEST(LevelRun, ARunThatWouldNeverEndStopsAtItsTotalTime) {
    const std::vector<std::string> rows = {"* * * * *", "A B C D E", "C D E A B", "E A B C D"};
    for (
        const char* rules :
        {R"({"Mode": "Time", "ModeVaule": 2147483647})",
         R"({"Mode": "Step", "ModeVaule": 2147483647, "targets": [{"prefabName": "Apple", "weight": 2147483647}]})",
         R"({"Mode": "Puzzle", "ModeVaule": 2147483647})"}) {
        SCOPED_TRACE(rules);
        RunOptions options;
        options.levelFile = WriteRules("endless", rows, rules).string();
        options.maxGameSeconds = 8;
        options.trace = true;
        RunReport report = RunLevel(options);
        ASSERT_FALSE(report.refused);
        EXPECT_TRUE(report.watchdog);
        EXPECT_FALSE(report.won);
        EXPECT_GT(CountEvents(report, "swap"), 0);
        EXPECT_LE(report.frames, 8 * 60 + 1);
    }
}

TEST(LevelRun, BoardThatNeverSettlesInTimeTripsTheWatchdog) {
    RunOptions options;
    options.level = 1;
    options.watchdogSeconds = 0.05f;  // shorter than the intro pan
    RunReport report = RunLevel(options);
    EXPECT_TRUE(report.watchdog);
    EXPECT_FALSE(report.won);
}

struct Command {
    int exitCode = -1;
    std::string out;
};

// Runs the command with `args`, after the environment settings `env` ("NAME=value ...").
Command RunCommand(const std::string& args, const std::string& env = "") {
    Command result;
    const std::string line = env + (env.empty() ? "" : " ") + KESTOVA_LEVELRUN + " " + args + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(LevelRunCommand, PrintsOneRowPerRunAndASummary) {
    const auto csvPath = TestFolder() / "levelrun_rows.csv";
    const auto tracePath = TestFolder() / "levelrun_rows.txt";
    Command run = RunCommand("--level 1 --seed 5 --runs 2 --policy random --csv " + csvPath.string() +
                             " --trace " + tracePath.string());
    ASSERT_EQ(run.exitCode, 0);
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(
        lines[0],
        "run,seed,result,moves_used,moves_left,goals_left,specials,shuffles,cascades,game_seconds,frames");
    EXPECT_TRUE(lines[1].starts_with("0,5,")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("1,6,")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("# runs 2, wins ")) << lines[3];
    // The file holds the rows alone; the summary is for the terminal.
    std::ifstream csv(csvPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(csv), {}),
              lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
    // The second run's trace is the one the library plays for its seed.
    std::vector<std::string> traced = ReadTrace(tracePath);
    RunReport second = PlayRun(1, 6, MovePolicy::Random);
    ASSERT_GE(traced.size(), second.trace.size());
    EXPECT_TRUE(
        std::equal(second.trace.begin(), second.trace.end(), traced.end() - long(second.trace.size())));
}

TEST(LevelRunCommand, ExitCodesForRefusedInput) {
    const auto broken = TestFolder() / "levelrun_broken.json";
    std::ofstream(broken) << "{\"Mode\": 7";
    const struct {
        std::string args;
        int exitCode;
        std::string env = "";
    } cases[] = {
        {"--level " + broken.string() + " --seed 1 --runs 1 --policy greedy", 2},
        {"--level 999 --seed 1 --runs 1 --policy greedy", 2},
        {"--level 1 --seed 1 --runs 1 --policy clever", 2},
        {"--level 1 --seed 1 --runs 0 --policy greedy", 2},
        {"--level 1 --seed 1 --runs 1 --policy greedy --csv /nonexistent-dir/out.csv", 3},
        {"--level 1 --seed 1 --runs 1 --policy greedy", 2, "KESTOVA_CONTENT_DIR=/nonexistent-dir"},
        // Whole numbers are read strictly: nothing wraps round to another level or saturates.
        {"--level 4294967301 --seed 1 --runs 1 --policy greedy", 2},
        {"--level 1 --seed 18446744073709551616 --runs 1 --policy greedy", 2},
        {"--level 1 --seed -1 --runs 1 --policy greedy", 2},
        {"--level 1 --seed 1x --runs 1 --policy greedy", 2},
        {"--level 1 --seed 1 --runs 2.5 --policy greedy", 2},
        {"--level 1 --seed 1 --runs +1 --policy greedy", 2},
        {"--level 1 --seed 1 --runs 99999999999999999999 --policy greedy", 2},
        // The last run's seed would pass the largest one.
        {"--level 1 --seed 18446744073709551615 --runs 2 --policy greedy", 2},
        {"--level 1 --seed 1 --runs 1 --policy greedy >/dev/full", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(RunCommand(c.args, c.env).exitCode, c.exitCode) << c.env << c.args;
}

// The largest seed plays, and each row reaches the CSV file as its run ends.
TEST(LevelRunCommand, TheLargestSeedPlaysAndRowsAreWrittenAsRunsEnd) {
    Command run = RunCommand("--level 1 --seed 18446744073709551615 --runs 1 --policy greedy");
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].starts_with("0,18446744073709551615,")) << lines[1];

    // A job stopped after its first run keeps that run's row: the command is killed once the row is in.
    const auto csvPath = TestFolder() / "levelrun_partial.csv";
    std::filesystem::remove(csvPath);
    const std::string line = std::string("timeout -s KILL 60 ") + KESTOVA_LEVELRUN +
                             " --level 1 --seed 1 --runs 100000 --policy greedy --csv " + csvPath.string() +
                             " 2>/dev/null | head -n 2 >/dev/null";
    ASSERT_EQ(std::system(line.c_str()) == -1, false);
    std::ifstream csv(csvPath);
    std::vector<std::string> rows = Lines(std::string(std::istreambuf_iterator<char>(csv), {}));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_TRUE(rows[1].starts_with("0,1,")) << rows[1];
}

// Headless play opens no bundle archive, hashes nothing and sets no text: the command must not load those
// libraries, whose start-up weighs more than a short level's play.
TEST(LevelRunCommand, LoadsNoArchiveHashOrWindowLibrary) {
    const std::string line = std::string("readelf -d ") + KESTOVA_LEVELRUN + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string dynamic;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) dynamic.append(buffer, n);
    pclose(pipe);
    ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << "readelf gave no library list";
    // Built on the game's own shared libraries (the sanitizer build), levelrun loads what they need.
    if (dynamic.find("libkestova_") != std::string::npos)
        GTEST_SKIP() << "levelrun links shared game libraries";
    for (const char* library : {"libzip", "libcrypto", "libSDL2"})
        EXPECT_EQ(dynamic.find(library), std::string::npos) << library;
}

}  // namespace
}  // namespace kestova::test
