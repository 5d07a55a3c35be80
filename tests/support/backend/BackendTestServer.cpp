#include "tests/support/backend/BackendTestServer.h"

#include <httplib.h>

#include <stdexcept>

#include "protocol/BaseResponse.h"
#include "protocol/ProtoDataUtility.h"

namespace kestova::testing {

using Zandrell::ProtoData::ProtoDataUtility;
using Zandrell::ProtoData::Storage::TableWriteRequest;

struct BackendTestServer::State {
    mutable std::mutex lock;
    std::map<std::string, std::deque<Reply>> scripted;
    std::map<std::string, std::pair<int, std::string>> served;
    std::vector<Received> received;
    std::vector<TableWriteRequest> rows;
    std::int64_t ticks = 0;
    std::string gameConfig = "{}";
    std::int32_t storageCode = 1;
};

namespace {

std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// The bytes themselves, not text: the framework's decoder is for UTF-8 texts.
std::optional<std::string> Base64Bytes(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        const auto at = alphabet.find(c);
        if (at == std::string::npos) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(at);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return out;
}

std::string TicksBytes(std::int64_t ticks) {
    std::string bytes(8, '\0');
    auto value = static_cast<std::uint64_t>(ticks);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

std::string Encoded(std::int32_t code) {
    Zandrell::ProtoData::BaseResponse reply;
    reply.ErrorCode = code;
    auto bytes = ProtoDataUtility::Serialize(reply);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

BackendTestServer::BackendTestServer()
    : server_(std::make_unique<httplib::Server>()), state_(std::make_shared<State>()) {
    auto handle = [state = state_](const httplib::Request& req, httplib::Response& res) {
        Received in;
        in.method = req.method;
        in.path = req.path;
        for (const auto& [name, value] : req.headers) in.headers[name] = value;
        if (req.has_param("requestId")) in.requestId = req.get_param_value("requestId");
        if (req.has_param("args")) {
            std::string text = req.get_param_value("args");
            // A form escapes the already escaped text once more.
            if (req.method == "POST") text = PercentDecode(text);
            if (auto decoded = Base64Bytes(text)) {
                in.hasArgs = true;
                in.args = *decoded;
            }
        }
        std::optional<Reply> scripted;
        {
            std::lock_guard guard(state->lock);
            state->received.push_back(in);
            auto it = state->scripted.find(req.path);
            if (it != state->scripted.end() && !it->second.empty()) {
                scripted = it->second.front();
                it->second.pop_front();
            }
        }
        if (scripted) {
            if (scripted->delay.count() > 0) std::this_thread::sleep_for(scripted->delay);
            if (scripted->kind == Reply::Kind::CloseConnection) {
                // Promise a body, then drop the connection without it.
                res.set_content_provider(64, "application/octet-stream",
                                         [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            }
            res.status = scripted->status;
            res.set_content(scripted->body, "application/octet-stream");
            return;
        }
        std::lock_guard guard(state->lock);
        if (req.path == "/container/synctime") {
            res.set_content(TicksBytes(state->ticks), "application/octet-stream");
        } else if (req.path == "/container/gameconfig/101") {
            res.set_content(state->gameConfig, "application/json");
        } else if (req.path == "/container/storage/101") {
            const std::vector<std::uint8_t> bytes(in.args.begin(), in.args.end());
            auto row = ProtoDataUtility::Deserialize<TableWriteRequest>(std::span<const std::uint8_t>(bytes));
            if (!row) {
                res.set_content(Encoded(0), "application/octet-stream");
                return;
            }
            if (state->storageCode == 1) state->rows.push_back(*row);
            res.set_content(Encoded(state->storageCode), "application/octet-stream");
        } else if (auto it = state->served.find(req.path); it != state->served.end()) {
            res.status = it->second.first;
            res.set_content(it->second.second, "application/octet-stream");
        } else {
            res.status = 404;
        }
    };
    // One request per connection, so stopping does not wait for idle keep-alive connections.
    server_->set_keep_alive_max_count(1);
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server: no free port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

BackendTestServer::~BackendTestServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string BackendTestServer::Root() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}
std::string BackendTestServer::Service(const std::string& service) const {
    return Root() + "/container/" + service;
}

void BackendTestServer::Script(const std::string& path, Reply reply) {
    std::lock_guard guard(state_->lock);
    state_->scripted[path].push_back(std::move(reply));
}

void BackendTestServer::Serve(const std::string& path, std::string body, int status) {
    std::lock_guard guard(state_->lock);
    state_->served[path] = {status, std::move(body)};
}

void BackendTestServer::SetServerTicks(std::int64_t ticks) {
    std::lock_guard guard(state_->lock);
    state_->ticks = ticks;
}

void BackendTestServer::SetGameConfig(std::string json) {
    std::lock_guard guard(state_->lock);
    state_->gameConfig = std::move(json);
}

void BackendTestServer::SetStorageErrorCode(std::int32_t code) {
    std::lock_guard guard(state_->lock);
    state_->storageCode = code;
}

std::vector<BackendTestServer::Received> BackendTestServer::received() const {
    std::lock_guard guard(state_->lock);
    return state_->received;
}

std::vector<BackendTestServer::Received> BackendTestServer::ReceivedOn(const std::string& path) const {
    std::lock_guard guard(state_->lock);
    std::vector<Received> out;
    for (const auto& r : state_->received)
        if (r.path == path) out.push_back(r);
    return out;
}

std::vector<TableWriteRequest> BackendTestServer::rows() const {
    std::lock_guard guard(state_->lock);
    return state_->rows;
}

}  // namespace kestova::testing
