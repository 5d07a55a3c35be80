// A back-end on a temporary file and port 0, with a settable clock, and players that talk to it over HTTP.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/ProtoDataUtility.h"
#include "protocol/ServerError.h"
#include "server/Backend.h"
#include "server/HttpFront.h"

namespace kestova::server::test {

namespace PD = Zandrell::ProtoData;

inline std::string Base64(const std::string& bytes) { return EncodeBase64(bytes); }

// As the game escapes the Base64 text before the form escapes it again.
inline std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '+') out += "%2B";
        else if (c == '/') out += "%2F";
        else if (c == '=') out += "%3D";
        else out += c;
    }
    return out;
}

struct TempFolder {
    TempFolder() {
        static std::atomic<int> next{0};
        path = std::filesystem::temp_directory_path() /
               ("kestova-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(++next));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

constexpr std::int64_t kStartTicks = 638'000'000'000'000'000;
constexpr std::int64_t kSecond = 10'000'000;

struct Posted {
    int status = 0;
    std::string body;
};

// Limits no ordinary test reaches; the tests of the limits set their own.
constexpr BackendLimits kWideLimits{1'000'000, 1'000'000, 1'000'000};

// The back-end serving one file; Restart opens the same file again.
class Running {
public:
    explicit Running(std::filesystem::path file, BackendLimits limits = kWideLimits, FrontOptions front = {})
        : limits_(limits), frontOptions_(front), file_(std::move(file)) {
        Start();
    }

    void Start() {
        BackendOptions options;
        options.database = file_;
        if (const char* content = std::getenv("KESTOVA_CONTENT_DIR")) options.content = content;
        options.clock = [this] { return ticks.load(); };
        options.limits = limits_;
        backend = std::make_unique<Backend>(std::move(options));
        front = std::make_unique<HttpFront>([this](const Call& call) { return backend->Serve(call); }, 0,
                                            frontOptions_);
    }
    void Restart() {
        front.reset();
        backend.reset();
        Start();
    }
    int port() const { return front->port(); }

    std::atomic<std::int64_t> ticks{kStartTicks};
    std::unique_ptr<Backend> backend;
    std::unique_ptr<HttpFront> front;

private:
    BackendLimits limits_;
    FrontOptions frontOptions_;
    std::filesystem::path file_;
};

// A blocking socket to the back-end from a loopback address of the caller's choice; -1 when it failed.
inline int ConnectFrom(int port, const std::string& from) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    timeval wait{60, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return fd;
}

// Everything the peer sends until it closes (or the minute's receive time-out passes).
inline std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// A form POST on a connection of its own from the given address, closed after the answer.
inline Posted PostFrom(int port, const std::string& from, const std::string& path, const std::string& args,
                       const httplib::Headers& headers = {}) {
    const int fd = ConnectFrom(port, from);
    if (fd < 0) return {-1, {}};
    // The form escapes the escaped text once more, as the game's client does.
    std::string body = "requestId=7&args=";
    for (char c : Escaped(Base64(args))) body += c == '%' ? std::string("%25") : std::string(1, c);
    std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n";
    for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
    request += "\r\n" + body;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string reply = ReadToEnd(fd);
    ::close(fd);
    const auto end = reply.find("\r\n\r\n");
    if (!reply.starts_with("HTTP/1.1 ") || end == std::string::npos) return {-1, {}};
    return {std::atoi(reply.c_str() + 9), reply.substr(end + 4)};
}

// Room for many held connections on both ends of a test.
inline void RaiseFileLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return;
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

inline Posted PostRaw(int port, const std::string& path, const std::string& args,
                      const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(false);
    // Racing tests queue dozens of requests behind one lock; on a busy machine an answer may take
    // longer than the library's five seconds, which is not what they test.
    client.set_read_timeout(120, 0);
    client.set_write_timeout(120, 0);
    httplib::Params params{{"requestId", "7"}, {"args", Escaped(Base64(args))}};
    auto result = client.Post(path, headers, params);
    if (!result) return {-1, {}};
    return {result->status, result->body};
}

// A player as the game would be: its own id, the tokens it was handed, an optional social login.
class Player {
public:
    Player(Running& server, std::string id) : server_(server), id(std::move(id)) {}

    template <class Reply, class Request>
    Reply Send(const std::string& service, int command, Request request) {
        if constexpr (requires { request.Platform; }) {
            request.Platform = "Linux";
            request.AppVersion = "1.0.0";
        }
        const auto bytes = PD::ProtoDataUtility::Serialize(request);
        httplib::Headers headers;
        {
            std::lock_guard guard(lock_);
            std::string joined;
            for (const auto& [who, token] : tokens) joined += (joined.empty() ? "" : ";") + who + "=" + token;
            if (!joined.empty()) headers.emplace("Kestova-Tokens", joined);
        }
        if (!social.empty()) headers.emplace("Kestova-Social", social);
        const std::string path = "/container/" + service + "/" + std::to_string(command);
        const std::string args(bytes.begin(), bytes.end());
        Posted posted = from.empty() ? PostRaw(server_.port(), path, args, headers)
                                     : PostFrom(server_.port(), from, path, args, headers);
        lastStatus = posted.status;
        auto reply = PD::ProtoDataUtility::Deserialize<Reply>(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(posted.body.data()), posted.body.size()));
        if (!reply) return Reply{};
        if (reply->ExtraState) Keep(*reply->ExtraState);
        return *reply;
    }

    void Keep(const std::string& extra) {
        std::lock_guard guard(lock_);
        std::string_view text = extra;
        while (!text.empty()) {
            auto end = text.find(';');
            std::string_view entry = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
            if (entry.starts_with("tokens:")) entry.remove_prefix(7);
            auto equals = entry.find('=');
            if (equals != std::string_view::npos)
                tokens[std::string(entry.substr(0, equals))] = std::string(entry.substr(equals + 1));
        }
    }

    Running& server_;
    std::string id;
    std::map<std::string, std::string> tokens;
    std::string social;
    std::string from;  // a loopback address to send from; empty: the library's default
    int lastStatus = 0;

private:
    std::mutex lock_;
};

}  // namespace kestova::server::test
