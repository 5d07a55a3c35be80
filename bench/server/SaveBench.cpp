// Saved-game saves and loads against the back-end over loopback HTTP, each client thread on its own
// kept-alive connection as the game's client is; the light call shows what the front alone allows.
//   kestova_server_bench --benchmark_filter=Save   (items_per_second: saves a second over all clients)
// Goal: 20,000 saves a second at 64 clients, each answered only once its commit is on the disk.
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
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

struct Client {
    explicit Client(int index)
        : http("127.0.0.1", TheServer().http->port()), id("bench-" + std::to_string(index)) {
        http.set_keep_alive(true);
        // As curl, the game's client, does; else each body waits out the peer's delayed ACK.
        http.set_tcp_nodelay(true);
        // The benchmark runs each case more than once; a player registers once and keeps its token.
        static std::mutex lock;
        static std::map<std::string, httplib::Headers> registered;
        std::lock_guard guard(lock);
        if (auto it = registered.find(id); it != registered.end()) {
            headers = it->second;
            return;
        }
        PD::PlayerBase::RegisterRequest request;
        request.PlayerInfo.emplace();
        request.PlayerInfo->PlayerId = id;
        auto reply =
            http.Post("/container/playerbase/104", FormOf(request), "application/x-www-form-urlencoded");
        if (!reply) return;
        auto decoded = PD::ProtoDataUtility::Deserialize<PD::PlayerBase::QueryPlayerIdResponse>(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(reply->body.data()),
                                          reply->body.size()));
        if (!decoded || !decoded->ExtraState) return;
        const std::string& extra = *decoded->ExtraState;
        const auto equals = extra.find('=');
        if (equals != std::string::npos) headers = {{"Kestova-Tokens", id + "=" + extra.substr(equals + 1)}};
        registered[id] = headers;
    }
    bool Post(const std::string& path, const std::string& form) {
        auto reply = http.Post(path, headers, form, "application/x-www-form-urlencoded");
        if (!reply || reply->status != 200) {
            if (!told.exchange(true))
                std::fprintf(stderr, "%s: %s %d\n", path.c_str(), httplib::to_string(reply.error()).c_str(),
                             reply ? reply->status : 0);
            return false;
        }
        auto decoded = PD::ProtoDataUtility::Deserialize<PD::BaseResponse>(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(reply->body.data()), reply->body.size()));
        if (decoded && decoded->ErrorCode != PD::ServerError::None && !told.exchange(true))
            std::fprintf(stderr, "%s answered %d\n", path.c_str(), decoded->ErrorCode);
        return decoded && decoded->ErrorCode == PD::ServerError::None;
    }
    httplib::Client http;
    std::string id;
    httplib::Headers headers;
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
