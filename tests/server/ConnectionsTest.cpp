// The front under held connections: idle and byte-a-second clients do not stop light calls or writes, idle
// and slow connections are cut, connections per address are capped, and answers given later reach their
// own clients, and calls that may wait are handled on workers.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "protocol/BaseResponse.h"
#include "protocol/PlayerBase.h"
#include "tests/server/ServerTestSupport.h"

namespace kestova::server::test {
namespace {

namespace PB = PD::PlayerBase;
using PD::ServerError;

// A light call on a fresh connection; true when it was answered.
bool TimeAnswered(int port, const std::string& from = "127.0.0.1") {
    const int fd = ConnectFrom(port, from);
    if (fd < 0) return false;
    const std::string request =
        "GET /container/synctime HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string reply = ReadToEnd(fd);
    ::close(fd);
    return reply.starts_with("HTTP/1.1 200");
}

// True once the server has closed the connection; false when it is still open after the bound.
bool ClosedByServer(int fd, std::chrono::seconds bound) {
    timeval wait{static_cast<time_t>(bound.count()), 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char byte = 0;
    const ssize_t got = ::recv(fd, &byte, 1, 0);
    return got == 0 || (got < 0 && errno == ECONNRESET);
}

PB::UpdateGameDataRequest HeldSave(const std::string& id, int value) {
    PB::UpdateGameDataRequest request;
    request.PlayerId = id;
    request.Data = R"({"v":)" + std::to_string(value) + "}";
    request.HashCode = "h" + std::to_string(value);
    return request;
}

TEST(Connections, ThousandIdleAndFiftySlowClientsDoNotStopLightCallsOrWrites) {
    RaiseFileLimit();
    TempFolder folder;
    FrontOptions front;
    front.maxConnections = 1200;
    front.connectionsPerAddress = 100;
    front.idleTimeoutSeconds = 600;
    front.requestTimeoutSeconds = 600;
    Running server(folder.path / "backend.db", kWideLimits, front);

    // The idle ones spread over ten addresses, a hundred each; the slow ones from one more.
    std::vector<int> idle;
    for (int i = 0; i < 1000; ++i) {
        const int fd = ConnectFrom(server.port(), "127.0.0." + std::to_string(10 + i / 100));
        ASSERT_GE(fd, 0) << i;
        idle.push_back(fd);
    }
    std::vector<int> slow;
    for (int i = 0; i < 50; ++i) {
        const int fd = ConnectFrom(server.port(), "127.0.0.30");
        ASSERT_GE(fd, 0) << i;
        slow.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::thread dribble([&] {
        const std::string request =
            "POST /container/playerbase/105 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n";
        for (std::size_t at = 0; !done; ++at) {
            for (int fd : slow) ::send(fd, request.data() + at % request.size(), 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });

    Player ann(server, "ann");
    for (int round = 0; round < 10; ++round) {
        EXPECT_TRUE(TimeAnswered(server.port())) << round;
        EXPECT_EQ(ann.Send<PD::BaseResponse>("playerbase", 105, HeldSave("ann", round)).ErrorCode,
                  ServerError::None)
            << round;
    }
    PB::DownloadGameDataRequest download;
    download.PlayerId = "ann";
    auto copy = ann.Send<PB::DownloadGameDataResponse>("playerbase", 106, download);
    ASSERT_TRUE(copy.Data);
    EXPECT_EQ(copy.Data->Data, R"({"v":9})");

    // The held connections were kept, not dropped: the first and the last idle one still get answers.
    for (int fd : {idle.front(), idle.back()}) {
        const std::string request =
            "GET /container/synctime HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        EXPECT_TRUE(ReadToEnd(fd).starts_with("HTTP/1.1 200"));
    }
    done = true;
    dribble.join();
    for (int fd : idle) ::close(fd);
    for (int fd : slow) ::close(fd);
}

TEST(Connections, IdleAndSlowConnectionsAreCut) {
    TempFolder folder;
    FrontOptions front;
    front.idleTimeoutSeconds = 1;
    front.requestTimeoutSeconds = 3;
    Running server(folder.path / "backend.db", kWideLimits, front);

    const int idle = ConnectFrom(server.port(), "127.0.0.1");
    ASSERT_GE(idle, 0);
    EXPECT_TRUE(ClosedByServer(idle, std::chrono::seconds(60)));
    ::close(idle);

    // A byte every 200 ms is never idle for a second; only the request's own deadline ends it.
    const int slow = ConnectFrom(server.port(), "127.0.0.1");
    ASSERT_GE(slow, 0);
    std::atomic<bool> closed{false};
    std::thread dribble([&] {
        const std::string request = "GET /container/synctime HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (std::size_t at = 0; !closed && at < 300; ++at) {
            ::send(slow, request.data() + at % request.size(), 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    EXPECT_TRUE(ClosedByServer(slow, std::chrono::seconds(60)));
    closed = true;
    dribble.join();
    ::close(slow);
    EXPECT_TRUE(TimeAnswered(server.port()));
}

TEST(Connections, ConnectionsPerAddressAreCapped) {
    TempFolder folder;
    FrontOptions front;
    front.connectionsPerAddress = 3;
    Running server(folder.path / "backend.db", kWideLimits, front);

    std::vector<int> held;
    for (int i = 0; i < 3; ++i) held.push_back(ConnectFrom(server.port(), "127.0.0.7"));
    // Each is taken in before the next test, so the count is settled.
    for (int fd : held) {
        ASSERT_GE(fd, 0);
        EXPECT_FALSE(ClosedByServer(fd, std::chrono::seconds(1)));
    }
    EXPECT_FALSE(TimeAnswered(server.port(), "127.0.0.7")) << "a fourth connection from the same address";
    EXPECT_TRUE(TimeAnswered(server.port(), "127.0.0.8")) << "another address";
    ::close(held.back());
    held.pop_back();
    bool answered = false;
    for (int attempt = 0; attempt < 100 && !answered; ++attempt) {
        answered = TimeAnswered(server.port(), "127.0.0.7");
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(answered) << "a closed connection frees its place";
    for (int fd : held) ::close(fd);
}

// Answers given later from another thread, in any order and even before the handler has returned, reach
// the clients that asked; Stop waits for the ones still to come.
TEST(Connections, LaterAnswersReachTheirOwnClientsAndStopWaitsForThem) {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::pair<std::function<void(Answer)>, std::string>> owed;
    bool quit = false;
    // Gives the newest owed answer first, so that answers leave out of order.
    std::thread giver([&] {
        std::unique_lock guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return quit || !owed.empty(); });
            if (owed.empty()) return;
            auto [give, path] = std::move(owed.back());
            owed.pop_back();
            guard.unlock();
            if (path == "/slow") std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Answer answer;
            answer.body = "for " + path;
            give(answer);
            guard.lock();
        }
    });
    std::atomic<bool> slowArrived{false};
    auto front = std::make_unique<HttpFront>([&](const Call& call) {
        if (call.path == "/early") {
            Answer answer;
            answer.body = "for /early";
            call.answerLater(answer);
            return Answer::Later();
        }
        if (call.path == "/slow") slowArrived = true;
        std::lock_guard guard(lock);
        owed.emplace_back(call.answerLater, call.path);
        wake.notify_one();
        return Answer::Later();
    });
    const int port = front->port();

    std::vector<std::thread> clients;
    std::atomic<int> wrong{0};
    for (int i = 0; i < 16; ++i)
        clients.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            for (int n = 0; n < 20; ++n) {
                const std::string path =
                    n % 5 == 0 ? "/early" : "/c" + std::to_string(i) + "-" + std::to_string(n);
                auto reply = client.Get(path);
                if (!reply || reply->status != 200 || reply->body != "for " + path) ++wrong;
            }
        });
    for (auto& client : clients) client.join();
    EXPECT_EQ(wrong, 0);

    std::optional<std::string> slowBody;
    std::thread slow([&] {
        httplib::Client client("127.0.0.1", port);
        if (auto reply = client.Get("/slow")) slowBody = reply->body;
    });
    while (!slowArrived) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    front->Stop();
    slow.join();
    EXPECT_EQ(slowBody, "for /slow");
    {
        std::lock_guard guard(lock);
        quit = true;
        wake.notify_one();
    }
    giver.join();
}

// Calls are first handled on the library's few threads; one that may wait is handed to a worker, so that
// more waiting calls than those threads still leave the others answered.
TEST(Connections, CallsThatMayWaitGoToWorkersAndLeaveTheRestAnswered) {
    std::mutex lock;
    std::condition_variable wake;
    bool released = false;
    int waiting = 0;
    HttpFront front([&](const Call& call) {
        Answer answer;
        answer.body = "for " + call.path;
        if (call.path != "/wait") return answer;
        if (!call.mayWait) return Answer::OnWorker();
        std::unique_lock guard(lock);
        ++waiting;
        wake.notify_all();
        wake.wait(guard, [&] { return released; });
        return answer;
    });
    constexpr int kWaiting = 16;  // more than the library's threads
    std::vector<std::thread> waiters;
    std::atomic<int> wrong{0};
    for (int i = 0; i < kWaiting; ++i)
        waiters.emplace_back([&] {
            httplib::Client client("127.0.0.1", front.port());
            auto reply = client.Get("/wait");
            if (!reply || reply->status != 200 || reply->body != "for /wait") ++wrong;
        });
    {
        // Bounded, so that calls stuck on the library's threads fail the test instead of hanging it.
        std::unique_lock guard(lock);
        wake.wait_for(guard, std::chrono::seconds(20), [&] { return waiting == kWaiting; });
        EXPECT_EQ(waiting, kWaiting);
    }
    httplib::Client client("127.0.0.1", front.port());
    client.set_read_timeout(5);
    auto now = client.Get("/now");
    EXPECT_TRUE(now && now->body == "for /now");
    {
        std::lock_guard guard(lock);
        released = true;
        wake.notify_all();
    }
    for (auto& waiter : waiters) waiter.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace kestova::server::test
