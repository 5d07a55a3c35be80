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

namespace kestova::server {

struct Answer;

// One request as the services see it.
struct Call {
    std::string method;
    std::string path;
    std::string requestId;
    bool hasArgs = false;  // "args" was sent and decoded
    bool badArgs = false;  // "args" was sent but is not Base64
    std::string args;      // the decoded bytes
    std::map<std::string, std::string> headers;
    std::string peer;  // the client's address ("127.0.0.1")
    // Set by the front for a handler that answers after it returns: the handler returns Answer::Later()
    // and then calls this once, from any thread. The connection waits without holding a worker.
    std::function<void(Answer)> answerLater;
    // False: the handler runs on a thread that serves many connections and must not wait on a lock or
    // the disk there; for a call that may, it returns Answer::OnWorker() and is called again on a worker.
    bool mayWait = true;

    // Header names compare without case, as HTTP has it.
    std::optional<std::string> Header(std::string_view name) const;
};

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    bool dropConnection = false;  // promise a body, then close without it
    bool later = false;           // nothing now: the handler gives the answer through Call::answerLater
    bool onWorker = false;        // nothing yet: call the handler again where it may wait

    static Answer Later() {
        Answer answer;
        answer.later = true;
        return answer;
    }
    static Answer OnWorker() {
        Answer answer;
        answer.onWorker = true;
        return answer;
    }
};

// Bytes as standard Base64, padded.
std::string EncodeBase64(std::string_view bytes);
// Standard Base64 into bytes; nothing for text outside the alphabet.
std::optional<std::string> DecodeBase64(std::string_view text);
// "%2B" escapes and "+" as a space; a broken escape is kept as it stands.
std::string PercentDecode(std::string_view text);

// How many connections the front holds and how long it waits for them. A connection past a cap is
// closed as soon as it is accepted.
struct FrontOptions {
    int idleTimeoutSeconds = 30;     // nothing arrives on an open connection
    int requestTimeoutSeconds = 60;  // from the end of the last answer to the end of the next one
    unsigned maxConnections = 4000;
    unsigned connectionsPerAddress = 64;
    unsigned workers = 32;  // calls handled at once; the connections wait on them without a thread
};

class HttpFront {
public:
    using Handler = std::function<Answer(const Call&)>;
    static constexpr std::size_t kMaxBody = 8u << 20;

    // Binds 127.0.0.1:port (0: any free port) and serves from threads of its own. Throws when it cannot bind.
    HttpFront(Handler handler, int port = 0, FrontOptions options = {});
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    int port() const { return port_; }
    void Stop();
    // Blocks until Stop.
    void Wait();

    struct State;

private:
    std::unique_ptr<State> state_;
    int port_ = 0;
};

}  // namespace kestova::server
