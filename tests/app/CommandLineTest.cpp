// The kestova executable as a player starts it: exit codes and the messages that go with them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/ProcessStart.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/render/Image.h"
#include "tests/app/GameProcess.h"

namespace {

struct Expect {
    std::vector<std::string> args;
    int exitCode;
    std::string says;  // part of the output
};

void Check(const Expect& e, const GameRun& run) {
    std::string line;
    for (const auto& a : e.args) line += a + " ";
    EXPECT_EQ(run.exitCode, e.exitCode) << line << "\n" << run.output;
    EXPECT_NE(run.output.find(e.says), std::string::npos) << line << ": no \"" << e.says << "\" in\n" << run.output;
}

}  // namespace

// Wrong asks stop with a message and a non-zero code instead of claiming success or running on.
TEST(CommandLine, ExitCodesAndMessages) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "empty");
    const std::string shot = (dir.path() / "shot.png").string();
    const std::vector<Expect> cases = {
        {{"--help"}, 0, "usage: kestova"},
        {{"--frames"}, kestova::app::kExitBadArguments, "--frames needs"},
        {{"--headless", "--frames", "1", "--level", "99999"}, kestova::app::kExitFailed, "Level 99999 cannot be opened"},
        {{"--headless", "--frames", "1", "--level", "41"}, kestova::app::kExitFailed, "the levels are 1 to 40"},
        {{"--screenshot", "/dev/full", "--frames", "1"}, kestova::app::kExitFailed, "Cannot write"},
        {{"--screenshot", (dir.path() / "missing/shot.png").string(), "--frames", "1"}, kestova::app::kExitFailed,
         "Cannot write"},
        {{"--headless", "--frames", "1", "--content", (dir.path() / "empty").string()}, kestova::app::kExitFailed,
         "holds no game content"},
        {{"--screenshot", shot, "--frames", "1"}, 0, "written to " + shot},
    };
    for (const Expect& e : cases) Check(e, RunGame(e.args, dir.path()));
    auto picture = engine::Image::LoadFile(shot);
    ASSERT_TRUE(picture) << "the screenshot said written";
    EXPECT_EQ(picture->width(), 1280);

    // No display and no video driver asked for: the window would run where nobody sees it.
    Check({{}, kestova::app::kExitFailed, "No display"}, RunGame({}, dir.path(), false));
}

// Started outside the repository the game finds the content that goes with it, and --data-dir picks the
// player's folder.
TEST(CommandLine, RunsFromAnyFolderWithItsOwnDataFolder) {
    TempDir dir;
    const auto player = dir.path() / "player2";
    const GameRun run = RunGame({"--headless", "--frames", "2", "--data-dir", player.string()}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Cannot list"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(player / "settings.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "settings.sqlite"));
}

// One game per data folder: a second one, or a program holding the saved game, is refused and the saved game
// stays as it was.
TEST(CommandLine, ABusyDataFolderIsRefused) {
    TempDir dir;
    const auto folder = dir.path() / "shared";
    const std::vector<std::string> args = {"--headless", "--frames", "1", "--data-dir", folder.string()};
    {
        engine::DataFolderLock otherGame(folder);
        ASSERT_TRUE(otherGame.held());
        Check({args, kestova::app::kExitDataFolderInUse, "Another Kestova game (process " + std::to_string(getpid())},
              RunGame(args, dir.path()));
    }
    ASSERT_EQ(RunGame(args, dir.path()).exitCode, 0) << "the folder is free again";

    const auto store = folder / "settings.sqlite";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT OR REPLACE INTO entries "
                                  "VALUES ('held', 'by another program')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Check({args, kestova::app::kExitDataFolderInUse, "locked by another program"}, RunGame(args, dir.path()));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
}

