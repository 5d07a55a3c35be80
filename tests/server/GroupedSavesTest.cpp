// Saves that commit in groups: parallel saves all land, loads see them, and no acknowledged save is lost
// when the back-end process is killed.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "protocol/BaseResponse.h"
#include "protocol/PlayerBase.h"
#include "tests/server/ServerTestSupport.h"

namespace kestova::server::test {
namespace {

namespace PB = PD::PlayerBase;
using PD::ServerError;

// Registrations, saves and loads go out as raw posts, and the token header taken from a player's
// registering reply is handed to that player's later calls. Each test runs one thread per player
// against a single server; a thread uses only its own player's slot in vectors sized beforehand,
// and results shared with the main thread are atomics. Two tests run the server in this process.
// The last spawns the tool as a process of its own, since it has to be killed, and then opens the
// same database file here to see what survived.
template <class Reply>
std::optional<Reply> Decoded(const Posted& posted) {
    return PD::ProtoDataUtility::Deserialize<Reply>(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(posted.body.data()), posted.body.size()));
}

std::string Bytes(const auto& request) {
    auto bytes = PD::ProtoDataUtility::Serialize(request);
    return std::string(bytes.begin(), bytes.end());
}

// Registers id and answers the header that carries its token; empty when it failed.
httplib::Headers Register(int port, const std::string& id) {
    PB::RegisterRequest request;
    request.PlayerInfo.emplace();
    request.PlayerInfo->PlayerId = id;
    auto reply =
        Decoded<PB::QueryPlayerIdResponse>(PostRaw(port, "/container/playerbase/104", Bytes(request)));
    if (!reply || !reply->ExtraState) return {};
    // Only the part after '=' is taken and put behind the player's own id, so "x=abc" becomes
    // "saver-0=abc". Without a '=' find gives npos, npos + 1 wraps to 0, and the whole text is
    // used.
    const auto equals = reply->ExtraState->find('=');
    return {{"Kestova-Tokens", id + "=" + reply->ExtraState->substr(equals + 1)}};
}

bool SaveValue(int port, const std::string& id, const httplib::Headers& headers, int value) {
    PB::UpdateGameDataRequest request;
    request.PlayerId = id;
    // The value 7 makes {"value":7}, the form Loaded reads back.
    request.Data = R"({"value":)" + std::to_string(value) + "}";
    request.HashCode = "h" + std::to_string(value);
    auto reply =
        Decoded<PD::BaseResponse>(PostRaw(port, "/container/playerbase/105", Bytes(request), headers));
    // A reply that does not decode counts as a failed save, so true means the server acknowledged
    // it.
    return reply && reply->ErrorCode == ServerError::None;
}

// The value of the player's stored copy, or -1.
int Loaded(int port, const std::string& id, const httplib::Headers& headers) {
    PB::DownloadGameDataRequest request;
    request.PlayerId = id;
    auto reply = Decoded<PB::DownloadGameDataResponse>(
        PostRaw(port, "/container/playerbase/106", Bytes(request), headers));
    // Reply, Data and the inner Data are each optional, and a missing one gives -1, which no save
    // in these tests writes.
    if (!reply || !reply->Data || !reply->Data->Data) return -1;
    const std::string& data = *reply->Data->Data;
    // For {"value":20} the text after the colon is "20}", and atoi stops at the brace.
    return std::atoi(data.c_str() + data.find(':') + 1);
}

TEST(GroupedSaves, ParallelSavesAllLandAndLoadsSeeThem) {
    TempFolder folder;
    Running server(folder.path / "backend.db");
    constexpr int kPlayers = 24;
    std::vector<httplib::Headers> tokens(kPlayers);
    // Registration is finished before any thread starts, so the threads only read this vector and
    // need no lock.
    for (int i = 0; i < kPlayers; ++i) tokens[i] = Register(server.port(), "saver-" + std::to_string(i));
    std::vector<std::thread> threads;
    std::atomic<int> failed{0};
    for (int i = 0; i < kPlayers; ++i)
        threads.emplace_back([&, i] {
            const std::string id = "saver-" + std::to_string(i);
            for (int value = 1; value <= 20; ++value) {
                if (!SaveValue(server.port(), id, tokens[i], value)) ++failed;
                // One thread alone writes this player's copy, so a load right after an
                // acknowledged save must give exactly that value; an older one would mean the
                // reply went out before the save could be seen.
                if (Loaded(server.port(), id, tokens[i]) != value) ++failed;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failed, 0);
    // A stranger's save is refused inside its group and changes nothing.
    EXPECT_FALSE(SaveValue(server.port(), "saver-0", {}, 99));
    // The copy still holds 20, the last value of the loop, and not the stranger's 99.
    EXPECT_EQ(Loaded(server.port(), "saver-0", tokens[0]), 20);
}

// The log is copied into the file while saves go on; a checkpoint that does nothing leaves the file
// at its first page and grows the log without bound.
TEST(GroupedSaves, TheLogReachesTheFileWhileSavesGoOn) {
    TempFolder folder;
    const auto file = folder.path / "backend.db";
    Running server(file);
    constexpr int kPlayers = 16;
    std::vector<httplib::Headers> tokens(kPlayers);
    for (int i = 0; i < kPlayers; ++i) tokens[i] = Register(server.port(), "big-" + std::to_string(i));
    std::vector<std::thread> threads;
    std::atomic<int> failed{0};
    for (int i = 0; i < kPlayers; ++i)
        threads.emplace_back([&, i] {
            PB::UpdateGameDataRequest request;
            request.PlayerId = "big-" + std::to_string(i);
            for (int n = 0; n < 50; ++n) {
                // Each save changes every page of the copy: about three thousand log pages in all, three
                // times what asks for a checkpoint.
                request.Data = R"({"rooms":")" + std::string(16'000, static_cast<char>('a' + n % 26)) + "\"}";
                auto reply = Decoded<PD::BaseResponse>(
                    PostRaw(server.port(), "/container/playerbase/105", Bytes(request), tokens[i]));
                if (!reply || reply->ErrorCode != ServerError::None) ++failed;
            }
        });
    for (auto& thread : threads) thread.join();
    // All 16 × 50 = 800 saves must have been accepted, or the file size below would say little
    // about the log.
    EXPECT_EQ(failed, 0);
    // Every player's copy is in the file itself; the bound is generous, as checkpoints run on their own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The bound is 16 × 16,000 = 256,000 bytes. The server is still running while this waits, so
    // the growth comes from a checkpoint in normal operation and not from the one SQLite makes
    // when the last connection closes.
    while (std::filesystem::file_size(file) < kPlayers * 16'000 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(std::filesystem::file_size(file), kPlayers * 16'000u);
}

TEST(GroupedSaves, EveryAcknowledgedSaveSurvivesAKill) {
    TempFolder folder;
    const std::string db = (folder.path / "backend.db").string();
    const std::string portFile = (folder.path / "port").string();
    // Port 0 lets the system choose a free port, which the test then reads from the port file. The
    // limits per address are raised because all 32 players come from one address.
    std::vector<std::string> args = {KESTOVA_BACKEND_TOOL,
                                     "--port",
                                     "0",
                                     "--port-file",
                                     portFile,
                                     "--db",
                                     db,
                                     "--connections-per-address",
                                     "1000",
                                     "--players-per-address",
                                     "1000"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change or go away before the spawn.
    // The list has to end with a null pointer.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int port = 0;
    for (int wait = 0; wait < 600 && port == 0; ++wait) {
        // While the file is absent or empty the read fails and port stays 0, so the loop tries
        // again, for up to 600 × 50 ms = 30 seconds.
        std::ifstream(portFile) >> port;
        if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(port, 0);

    constexpr int kPlayers = 32;
    std::vector<httplib::Headers> tokens(kPlayers);
    for (int i = 0; i < kPlayers; ++i) tokens[i] = Register(port, "kept-" + std::to_string(i));
    // Atomics can be neither copied nor moved, so both vectors get their full size here and never
    // grow.
    std::vector<std::atomic<int>> acknowledged(kPlayers);
    std::vector<std::atomic<int>> sent(kPlayers);
    std::atomic<bool> killed{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i)
        threads.emplace_back([&, i] {
            for (int value = 1; !killed; ++value) {
                // sent is raised before the request and acknowledged only after its reply, so the
                // stored value lies between the two whenever the kill comes. With 8 sent and 7
                // acknowledged, either 7 or 8 may be in the file.
                sent[i] = value;
                if (!SaveValue(port, "kept-" + std::to_string(i), tokens[i], value)) break;
                acknowledged[i] = value;
            }
        });
    // Kill it once every player has saves behind it.
    for (int wait = 0; wait < 600; ++wait) {
        bool all = true;
        for (auto& value : acknowledged) all = all && value >= 5;
        if (all) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    // Waiting for the process to end makes sure it no longer holds the database when the file is
    // opened again below.
    int status = 0;
    ::waitpid(pid, &status, 0);
    killed = true;
    // Threads normally leave at their first failed save. They must be joined before the counters
    // are compared, as a late reply could still change them.
    for (auto& thread : threads) thread.join();

    // A new server on the same file. The old tokens are used again, so the registrations must have
    // survived as well.
    Running server(folder.path / "backend.db");
    for (int i = 0; i < kPlayers; ++i) {
        SCOPED_TRACE(i);
        const int stored = Loaded(server.port(), "kept-" + std::to_string(i), tokens[i]);
        // A lost copy loads as -1 and fails here too.
        EXPECT_GE(stored, acknowledged[i].load());
        EXPECT_LE(stored, sent[i].load());
        EXPECT_GE(acknowledged[i].load(), 5);
    }
}

}  // namespace
}  // namespace kestova::server::test
