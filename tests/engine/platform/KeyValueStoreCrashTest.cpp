#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "CrashValues.h"
#include "TempDir.h"
#include "engine/platform/KeyValueStore.h"

extern char** environ;

namespace {

// Runs the writer, lets it flush for a while, kills it with SIGKILL and returns the last generation it
// reported as flushed (0 when it reported none).
long RunAndKill(const std::filesystem::path& file, std::chrono::microseconds runFor) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string program = KV_CRASH_WRITER;
    std::string fileArg = file.string();
    char* args[] = {program.data(), fileArg.data(), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    std::this_thread::sleep_for(runFor);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own";
    size_t end = output.find_last_of('\n');
    if (end == std::string::npos) return 0;
    size_t start = output.find_last_of('\n', end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return std::stol(output.substr(start, end - start));
}

}  // namespace

// A writer killed at random moments never loses a flush it finished and never leaves a mix of two flushes.
TEST(KeyValueStoreCrash, KilledWriterLeavesLastFlushIntact) {
    TempDir dir;
    const auto file = dir.path() / "prefs.db";
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> delay(2000, 40000);
    long stored = 0;
    for (int round = 0; round < 30; ++round) {
        // The last round runs long enough to flush even on a loaded machine, where starting the writer
        // alone can outlast the short rounds.
        const std::chrono::microseconds runFor(round == 29 ? 1'000'000 : delay(random));
        long reported = RunAndKill(file, runFor);
        ASSERT_GE(reported, 0) << "cannot start the writer";
        // A writer killed before its first flush of this round leaves the previous state.
        if (reported == 0) reported = stored;
        engine::KeyValueStore store(file);
        const long generation = store.HasKey("generation") ? std::stol(store.GetString("generation")) : 0;
        // The kill may land after a commit but before its report: one generation ahead is fine.
        ASSERT_TRUE(generation == reported || generation == reported + 1)
            << "round " << round << ": reported " << reported << ", stored " << generation;
        ASSERT_GE(generation, stored) << "a flushed generation went missing";
        if (generation == 0) continue;
        for (const char* key : {"alpha", "beta", "gamma"}) {
            ASSERT_EQ(store.GetString(key), CrashValue(key, generation))
                << "round " << round << " key " << key;
        }
        ASSERT_EQ(store.HasKey("odd"), generation % 2 == 1);
        if (generation % 2) {
            ASSERT_EQ(store.GetString("odd"), CrashValue("odd", generation));
        }
        stored = generation;
    }
    EXPECT_GT(stored, 0) << "the writer never finished a flush";
}
