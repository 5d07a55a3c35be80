// Saved-game saves and loads against the back-end over loopback HTTP, each client thread on its own
// kept-alive connection as the game's client is; the light call shows what the front alone allows.
//   kestova_server_bench --benchmark_filter=Save   (items_per_second: saves a second over all clients)
// Goal: 20,000 saves a second at 64 clients, each answered only once its commit is on the disk.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "protocol/BaseResponse.h"
#include "protocol/PlayerBase.h"
#include "protocol/ProtoDataUtility.h"
#include "protocol/ServerError.h"
#include "server/Backend.h"
#include "server/HttpFront.h"

namespace {

namespace PD = Zandrell::ProtoData;
using kestova::server::Backend;
using kestova::server::HttpFront;

std::string Base64(const std::string& bytes) {
    return kestova::server::EncodeBase64(bytes);
}

// The client's own cost is kept small: it shares the machine with the server it measures. The form
// escapes Base64's three signs twice, as the game's client does, in one pass over the text.
template <class Request>
std::string FormOf(const Request& request) {
    const auto bytes = PD::ProtoDataUtility::Serialize(request);
    const std::string text = Base64(std::string(bytes.begin(), bytes.end()));
    constexpr std::string_view head = "requestId=1&args=";
    std::string form(head.size() + text.size() * 5, '\0');
    char* to = std::copy(head.begin(), head.end(), form.data());
    for (const char c : text) {
        const char* escape = c == '+' ? "%252B" : c == '/' ? "%252F" : c == '=' ? "%253D" : nullptr;
        if (escape)
            to = std::copy_n(escape, 5, to);
        else
            *to++ = c;
    }
    form.resize(static_cast<std::size_t>(to - form.data()));
    return form;
}

// One back-end on a fresh file for the whole run, and one registered player per client thread.
struct Server {
    Server() {
        folder =
            std::filesystem::temp_directory_path() / ("kestova-save-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        kestova::server::BackendOptions options;
        options.database = folder / "backend.db";
        options.limits = {1'000'000, 1'000'000, 1'000'000};
        backend = std::make_unique<Backend>(std::move(options));
        kestova::server::FrontOptions front;
        front.connectionsPerAddress = 1000;
        // A save holds no worker while it waits for the disk: the front's own number of workers does.
        http = std::make_unique<HttpFront>(
            [this](const kestova::server::Call& call) { return backend->Serve(call); }, 0, front);
    }
    ~Server() {
        http.reset();
        backend.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<HttpFront> http;
};

Server& TheServer() {
    static Server server;
    return server;
}

std::atomic<bool> told{false};

// A kept-alive connection that writes each request at once, head and form together, as curl does with
// a small form. httplib writes them apart, and the server then wakes twice for each request.
class Connection {
public:
    explicit Connection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) Close();
    }
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The body of a 200 answer; nothing when the exchange failed, and the connection is closed.
    std::optional<std::string> Post(std::string_view path, std::string_view headers, std::string_view form) {
        std::string request = "POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                              std::string(headers) +
                              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                              std::to_string(form.size()) + "\r\n\r\n";
        request += form;
        for (std::size_t sent = 0; sent < request.size();) {
            const ssize_t n = fd_ < 0 ? -1 : ::send(fd_, request.data() + sent, request.size() - sent, 0);
            if (n <= 0) return Fail();
            sent += static_cast<std::size_t>(n);
        }
        std::size_t headEnd = std::string::npos;
        while ((headEnd = in_.find("\r\n\r\n")) == std::string::npos)
            if (!Receive()) return Fail();
        const std::string_view head(in_.data(), headEnd);
        constexpr std::string_view lengthName = "\r\nContent-Length: ";
        const auto length = head.find(lengthName);
        if (!head.starts_with("HTTP/1.1 200") || length == std::string_view::npos) return Fail();
        const std::size_t size = std::strtoul(head.data() + length + lengthName.size(), nullptr, 10);
        const std::size_t bodyStart = headEnd + 4;
        while (in_.size() < bodyStart + size)
            if (!Receive()) return Fail();
        std::string body = in_.substr(bodyStart, size);
        in_.erase(0, bodyStart + size);
        return body;
    }

private:
    bool Receive() {
        char buffer[16384];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        in_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    std::nullopt_t Fail() {
        Close();
        return std::nullopt;
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_;
    std::string in_;  // read past the last answer
};

struct Client {
    explicit Client(int index) : id("bench-" + std::to_string(index)) {
        // The benchmark runs each case more than once; a player registers once and keeps its token.
        static std::mutex lock;
        static std::map<std::string, std::string> registered;
        {
            std::lock_guard guard(lock);
            if (auto it = registered.find(id); it != registered.end()) {
                headers = it->second;
            } else {
                headers = Register();
                registered[id] = headers;
            }
        }
        connection.emplace(TheServer().http->port());
    }
    // The header line that carries the new player's token; empty when it failed.
    std::string Register() {
        httplib::Client http("127.0.0.1", TheServer().http->port());
        PD::PlayerBase::RegisterRequest request;
        request.PlayerInfo.emplace();
        request.PlayerInfo->PlayerId = id;
        auto reply =
            http.Post("/container/playerbase/104", FormOf(request), "application/x-www-form-urlencoded");
        if (!reply) return {};
        auto decoded = PD::ProtoDataUtility::Deserialize<PD::PlayerBase::QueryPlayerIdResponse>(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(reply->body.data()),
                                          reply->body.size()));
        if (!decoded || !decoded->ExtraState) return {};
        const std::string& extra = *decoded->ExtraState;
        const auto equals = extra.find('=');
        if (equals == std::string::npos) return {};
        return "Kestova-Tokens: " + id + "=" + extra.substr(equals + 1) + "\r\n";
    }
    bool Post(const std::string& path, const std::string& form) {
        auto reply = connection->Post(path, headers, form);
        if (!reply) {
            if (!told.exchange(true)) std::fprintf(stderr, "%s: no 200 answer\n", path.c_str());
            return false;
        }
        auto decoded = PD::ProtoDataUtility::Deserialize<PD::BaseResponse>(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(reply->data()), reply->size()));
        if (decoded && decoded->ErrorCode != PD::ServerError::None && !told.exchange(true))
            std::fprintf(stderr, "%s answered %d\n", path.c_str(), decoded->ErrorCode);
        return decoded && decoded->ErrorCode == PD::ServerError::None;
    }
    std::string id;
    std::string headers;
    std::optional<Connection> connection;
};

// A saved game of about 4 KB, as the game's own are.
std::string SavedGame(int value) {
    std::string data = R"({"value":)" + std::to_string(value) + R"(,"rooms":")";
    data += std::string(4000, 'r');
    return data + "\"}";
}

// Forms are built before the clock starts, a few different games taken in turn, so every save changes
// the stored copy and the client's own work does not crowd the server it measures.
constexpr int kFormsPerClient = 8;

void BM_Save(benchmark::State& state) {
    TheServer();
    Client client(state.thread_index());
    std::vector<std::string> forms;
    for (int value = 1; value <= kFormsPerClient; ++value) {
        PD::PlayerBase::UpdateGameDataRequest request;
        request.PlayerId = client.id;
        request.Data = SavedGame(value);
        request.HashCode = "h" + std::to_string(value);
        request.Level = 12;
        forms.push_back(FormOf(request));
    }
    std::size_t next = 0;
    std::int64_t failed = 0;
    for (auto _ : state) {
        if (!client.Post("/container/playerbase/105", forms[next])) ++failed;
        next = (next + 1) % forms.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_Save)->Threads(1)->Threads(64)->UseRealTime()->MinTime(3.0);

void BM_Load(benchmark::State& state) {
    TheServer();
    Client client(1000 + state.thread_index());
    PD::PlayerBase::UpdateGameDataRequest save;
    save.PlayerId = client.id;
    save.Data = SavedGame(1);
    client.Post("/container/playerbase/105", FormOf(save));
    PD::PlayerBase::DownloadGameDataRequest request;
    request.PlayerId = client.id;
    const std::string form = FormOf(request);
    std::int64_t failed = 0;
    for (auto _ : state)
        if (!client.Post("/container/playerbase/106", form)) ++failed;
    state.SetItemsProcessed(state.iterations());
    state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_Load)->Threads(64)->UseRealTime()->MinTime(3.0);

void BM_LightCall(benchmark::State& state) {
    TheServer();
    httplib::Client http("127.0.0.1", TheServer().http->port());
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    for (auto _ : state) benchmark::DoNotOptimize(http.Get("/container/synctime"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LightCall)->Threads(64)->UseRealTime()->MinTime(3.0);

}  // namespace
