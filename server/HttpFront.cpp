#include "server/HttpFront.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace kestova::server {

namespace {

// The library listens with a backlog of 5, and its socket is its own. Past that, a burst of clients
// meets the kernel's SYN cookies and their requests are dropped unanswered; listening again on the
// same socket only widens the queue.
void WidenListenQueue(int port) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const int fd = std::atoi(it->path().filename().c_str());
        int listening = 0;
        socklen_t size = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET ||
            ntohs(address.sin_port) != port)
            continue;
        if (::listen(fd, SOMAXCONN) != 0) std::cerr << "kestova-backend: cannot widen the listen queue\n";
    }
}

}  // namespace

std::optional<std::string> Call::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return value;
    }
    return std::nullopt;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t at = 0;
    for (; at < text.size() && text[at] != '='; ++at) {
        const auto value = alphabet.find(text[at]);
        if (value == std::string_view::npos) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xff);
        }
    }
    for (; at < text.size(); ++at)
        if (text[at] != '=') return std::nullopt;
    return out;
}

std::string PercentDecode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

namespace {

// "a=1&b=2" with each name and value decoded once.
std::multimap<std::string, std::string> ParseForm(std::string_view body) {
    std::multimap<std::string, std::string> fields;
    while (!body.empty()) {
        const auto end = body.find('&');
        const std::string_view field = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
        const auto equals = field.find('=');
        if (equals == std::string_view::npos) {
            fields.emplace(PercentDecode(field), "");
        } else {
            fields.emplace(PercentDecode(field.substr(0, equals)), PercentDecode(field.substr(equals + 1)));
        }
    }
    return fields;
}

}  // namespace

HttpFront::HttpFront(Handler handler, int port) : server_(std::make_unique<httplib::Server>()) {
    auto answer = [handler = std::move(handler)](Call& call, const std::optional<std::string>& args,
                                                 httplib::Response& res) {
        if (args) {
            // A form escapes the already escaped text once more.
            const std::string text = call.method == "POST" ? PercentDecode(*args) : *args;
            if (auto decoded = DecodeBase64(text)) {
                call.hasArgs = true;
                call.args = std::move(*decoded);
            } else {
                call.badArgs = true;
            }
        }
        Answer reply;
        try {
            reply = handler(call);
        } catch (const std::exception& error) {
            std::cerr << "kestova-backend: " << call.path << ": " << error.what() << "\n";
            reply.status = 500;
        }
        if (reply.dropConnection) {
            res.set_content_provider(64, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.status = reply.status;
        if (!reply.body.empty() || reply.status == 200) res.set_content(reply.body, reply.contentType);
    };
    auto start = [](const httplib::Request& req) {
        Call call;
        call.method = req.method;
        call.path = req.path;
        for (const auto& [name, value] : req.headers) call.headers[name] = value;
        return call;
    };
    server_->Get(".*", [answer, start](const httplib::Request& req, httplib::Response& res) {
        Call call = start(req);
        if (req.has_param("requestId")) call.requestId = req.get_param_value("requestId");
        std::optional<std::string> args;
        if (req.has_param("args")) args = req.get_param_value("args");
        answer(call, args, res);
    });
    // The body is read here rather than by the library, whose own form reading stops at 8 KB.
    server_->Post(".*", [answer, start](const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader& reader) {
        std::string body;
        std::size_t received = 0;
        // Read to the end even past the limit, so the client hears 413 instead of a reset connection.
        const bool complete = reader([&](const char* data, size_t length) {
            received += length;
            if (received <= kMaxBody) body.append(data, length);
            return true;
        });
        if (received > kMaxBody || !complete) {
            res.status = received > kMaxBody ? 413 : 400;
            return;
        }
        Call call = start(req);
        auto fields = ParseForm(body);
        for (const auto& [name, value] : req.params) fields.emplace(name, value);
        if (auto it = fields.find("requestId"); it != fields.end()) call.requestId = it->second;
        std::optional<std::string> args;
        if (auto it = fields.find("args"); it != fields.end()) args = it->second;
        answer(call, args, res);
    });
    // One request per connection, so stopping does not wait for idle keep-alive connections.
    server_->set_keep_alive_max_count(1);
    // A connection in a burst may reach a worker seconds after its request was sent; the library's
    // five-second waits would drop it unanswered.
    server_->set_keep_alive_timeout(30);
    server_->set_read_timeout(30, 0);
    server_->set_write_timeout(30, 0);
    // Past this the library drops the connection; between kMaxBody and it, the body is drained for a 413.
    server_->set_payload_max_length(kMaxBody * 4);
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (port_ <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    WidenListenQueue(port_);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, ended] {
        server_->listen_after_bind();
        ended->store(true);
    });
    while (!server_->is_running() && !ended->load()) std::this_thread::yield();
}

HttpFront::~HttpFront() {
    Stop();
}

void HttpFront::Stop() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void HttpFront::Wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace kestova::server
