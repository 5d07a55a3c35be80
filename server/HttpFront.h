// The back-end's HTTP side on 127.0.0.1: decodes "requestId" and "args", hands each call to a handler.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace kestova::server {

// One request as the services see it.
struct Call {
    std::string method;
    std::string path;
    std::string requestId;
    bool hasArgs = false;     // "args" was sent and decoded
    bool badArgs = false;     // "args" was sent but is not Base64
    std::string args;         // the decoded bytes
    std::map<std::string, std::string> headers;

    // Header names compare without case, as HTTP has it.
    std::optional<std::string> Header(std::string_view name) const;
};

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    bool dropConnection = false;  // promise a body, then close without it
};

// Standard Base64 into bytes; nothing for text outside the alphabet.
std::optional<std::string> DecodeBase64(std::string_view text);
// "%2B" escapes and "+" as a space; a broken escape is kept as it stands.
std::string PercentDecode(std::string_view text);

class HttpFront {
public:
    using Handler = std::function<Answer(const Call&)>;
    static constexpr std::size_t kMaxBody = 8u << 20;

    // Binds 127.0.0.1:port (0: any free port) and serves on a thread of its own. Throws when it cannot bind.
    HttpFront(Handler handler, int port = 0);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    int port() const { return port_; }
    void Stop();
    // Blocks until Stop.
    void Wait();

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace kestova::server
