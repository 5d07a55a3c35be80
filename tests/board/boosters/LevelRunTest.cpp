// The headless level runner: reproducible runs, committed traces, refused files and the watchdog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/levelrun/LevelRunner.h"

namespace kestova::test {
namespace {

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
    RunReport report = PlayRun(1, 1, MovePolicy::Greedy);
    ASSERT_FALSE(report.watchdog);
    int moves = 0;
    for (const std::string& line : report.trace) {
        if (line.find(" swap ") != std::string::npos || line.find(" tap ") != std::string::npos) ++moves;
    }
    EXPECT_EQ(moves, report.movesUsed);
    EXPECT_EQ(report.trace.back().substr(report.trace.back().find(' ') + 1), report.won ? "won" : "lost");
}

class Golden : public ::testing::TestWithParam<int> {};

TEST_P(Golden, GreedyTraceMatchesTheCommittedOne) {
    const int level = GetParam();
    const auto path = GoldenDir() / ("level_" + std::to_string(level) + "_greedy_seed1.txt");
    std::vector<std::string> golden = ReadTrace(path);
    ASSERT_FALSE(golden.empty()) << path;
    RunReport report = PlayRun(level, 1, MovePolicy::Greedy);
    ASSERT_EQ(report.trace.size(), golden.size());
    for (std::size_t i = 0; i < golden.size(); ++i) ASSERT_EQ(report.trace[i], golden[i]) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Levels, Golden, ::testing::Values(1, 2, 5));

TEST(LevelRun, RefusedLevelFileIsReported) {
    const auto path = std::filesystem::temp_directory_path() / "levelrun_refused.json";
    std::ofstream(path) << "{ not a level";
    RunOptions options;
    options.levelFile = path.string();
    RunReport report = RunLevel(options);
    EXPECT_TRUE(report.refused);
    EXPECT_EQ(report.frames, 0);
    options.levelFile = (std::filesystem::temp_directory_path() / "levelrun_missing.json").string();
    EXPECT_TRUE(RunLevel(options).refused);
}

TEST(LevelRun, BoardThatNeverSettlesInTimeTripsTheWatchdog) {
    RunOptions options;
    options.level = 1;
    options.watchdogSeconds = 0.05f;  // shorter than the intro pan
    RunReport report = RunLevel(options);
    EXPECT_TRUE(report.watchdog);
    EXPECT_FALSE(report.won);
}

}  // namespace
}  // namespace kestova::test
