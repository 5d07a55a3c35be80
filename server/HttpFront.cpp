#include "server/HttpFront.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kestova::server {

std::optional<std::string> Call::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(key[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return value;
    }
    return std::nullopt;
}

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// Both directions write into a string sized once: a saved game is kilobytes of Base64.
std::string EncodeBase64(std::string_view bytes) {
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* to = out.data();
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const std::uint32_t bits = (in[at] << 16) | (in[at + 1] << 8) | in[at + 2];
        *to++ = kBase64Alphabet[bits >> 18];
        *to++ = kBase64Alphabet[(bits >> 12) & 63];
        *to++ = kBase64Alphabet[(bits >> 6) & 63];
        *to++ = kBase64Alphabet[bits & 63];
    }
    if (const std::size_t left = bytes.size() - at; left > 0) {
        const std::uint32_t bits = (in[at] << 16) | (left > 1 ? in[at + 1] << 8 : 0);
        *to++ = kBase64Alphabet[bits >> 18];
        *to++ = kBase64Alphabet[(bits >> 12) & 63];
        if (left > 1) *to++ = kBase64Alphabet[(bits >> 6) & 63];
    }
    return out;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    // Each byte's value in the alphabet, 64 for bytes outside it.
    static constexpr auto values = [] {
        std::array<std::uint8_t, 256> table{};
        table.fill(64);
        for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i)
            table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<std::uint8_t>(i);
        return table;
    }();
    std::size_t end = text.find('=');
    if (end == std::string_view::npos) end = text.size();
    for (std::size_t at = end; at < text.size(); ++at)
        if (text[at] != '=') return std::nullopt;
    std::string out(end / 4 * 3 + (end % 4) * 3 / 4, '\0');
    char* to = out.data();
    std::uint32_t bits = 0;
    int count = 0;
    for (std::size_t at = 0; at < end; ++at) {
        const std::uint8_t value = values[static_cast<unsigned char>(text[at])];
        if (value == 64) return std::nullopt;
        bits = (bits << 6) | value;
        count += 6;
        if (count >= 8) {
            count -= 8;
            *to++ = static_cast<char>((bits >> count) & 0xff);
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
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
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain runs are copied whole: a saved game's form is kilobytes of them.
        std::size_t plain = i;
        while (plain < text.size() && text[plain] != '%' && text[plain] != '+') ++plain;
        out.append(text.data() + i, plain - i);
        i = plain;
        if (i == text.size()) break;
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 3;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
            ++i;
        }
    }
    return out;
}

namespace {

// The first "requestId" and "args" of a form "a=1&b=2", still escaped; other fields are skipped undecoded.
void FindFields(std::string_view form, std::optional<std::string_view>& requestId,
                std::optional<std::string_view>& args) {
    while (!form.empty()) {
        const auto end = form.find('&');
        const std::string_view field = form.substr(0, end);
        form = end == std::string_view::npos ? std::string_view{} : form.substr(end + 1);
        const auto equals = field.find('=');
        const std::string_view name = field.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : field.substr(equals + 1);
        // Names are short; only an escaped one needs decoding to compare.
        if (name.size() > 32) continue;
        const std::string decoded =
            name.find_first_of("%+") == std::string_view::npos ? std::string(name) : PercentDecode(name);
        if (decoded == "requestId" && !requestId) requestId = value;
        if (decoded == "args" && !args) args = value;
    }
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

// One request from its first line to its answer.
struct Exchange {
    std::string uri;  // with its query, as sent
    Call call;
    std::string body;
    std::size_t received = 0;
    bool started = false;
    bool dispatched = false;
    Answer answer;
    MHD_Connection* connection = nullptr;
    // A later answer resumes the connection at the second of its two arrivals: the handler's return and
    // the answer itself, which may come first.
    std::atomic<int> arrivals{0};
};

// The time left to a connection before it is cut.
struct Tracked {
    int fd = -1;
    Clock::time_point deadline = Clock::time_point::max();
    bool cut = false;
};

}  // namespace

struct HttpFront::State {
    Handler handler;
    FrontOptions options;
    MHD_Daemon* daemon = nullptr;

    std::mutex queueLock;
    std::condition_variable queueReady;
    std::condition_variable stoppedSignal;
    std::deque<Exchange*> queue;
    bool stopping = false;
    std::size_t suspended = 0;   // dispatched calls whose connections are not resumed yet
    std::size_t unanswered = 0;  // dispatched calls whose answers are not sent yet
    std::condition_variable settled;
    std::vector<std::thread> workers;

    std::mutex trackLock;
    std::condition_variable trackWake;
    std::unordered_map<MHD_Connection*, Tracked> tracked;
    bool watchStop = false;
    std::thread watchdog;
    bool stopped = false;

    void Decode(Exchange& exchange);
    Answer Handle(Exchange& exchange);
    MHD_Result Dispatch(MHD_Connection* connection, Exchange& exchange);
    void Run(Exchange& exchange);
    void Arrive(Exchange& exchange);
    void Resume(Exchange& exchange);
    void Settle();
    void SetDeadline(MHD_Connection* connection, Clock::time_point deadline);
    void Watch();
    void Work();
    MHD_Result Respond(MHD_Connection* connection, const Answer& answer);
};

void HttpFront::State::Decode(Exchange& exchange) {
    Call& call = exchange.call;
    const auto question = exchange.uri.find('?');
    // A plus in a path is a plus, not a space.
    std::string path = exchange.uri.substr(0, question);
    for (std::size_t at = path.find('+'); at != std::string::npos; at = path.find('+', at + 3))
        path.replace(at, 1, "%2B");
    call.path = PercentDecode(path);
    // The body's fields come before the query's.
    std::optional<std::string_view> requestId;
    std::optional<std::string_view> args;
    if (call.method == "POST") FindFields(exchange.body, requestId, args);
    if (question != std::string::npos)
        FindFields(std::string_view(exchange.uri).substr(question + 1), requestId, args);
    if (requestId) call.requestId = PercentDecode(*requestId);
    if (args) {
        // A form escapes the already escaped text once more.
        const std::string text =
            call.method == "POST" ? PercentDecode(PercentDecode(*args)) : PercentDecode(*args);
        if (auto decoded = DecodeBase64(text)) {
            call.hasArgs = true;
            call.args = std::move(*decoded);
        } else {
            call.badArgs = true;
        }
    }
}

Answer HttpFront::State::Handle(Exchange& exchange) {
    try {
        return handler(exchange.call);
    } catch (const std::exception& error) {
        std::cerr << "kestova-backend: " << exchange.call.path << ": " << error.what() << "\n";
        Answer failed;
        failed.status = 500;
        return failed;
    }
}

void HttpFront::State::Run(Exchange& exchange) {
    Answer answer = Handle(exchange);
    // The later answer may already be in, and the exchange is not this thread's to write any more.
    if (answer.later) return Arrive(exchange);
    exchange.answer = std::move(answer);
    Resume(exchange);
}

// A call is first handled where it arrived, on the library's thread: most answer at once, or later from
// the group commit, without waking a worker. The connection is suspended only when the answer waits.
MHD_Result HttpFront::State::Dispatch(MHD_Connection* connection, Exchange& exchange) {
    {
        std::lock_guard guard(queueLock);
        // Counted before the handler runs, so Stop waits for an answer it may hand to the group commit.
        if (!stopping) {
            exchange.dispatched = true;
            exchange.connection = connection;
            ++suspended;
            ++unanswered;
        }
    }
    if (!exchange.dispatched) {
        Answer closing;
        closing.status = 503;
        return Respond(connection, closing);
    }
    Decode(exchange);
    Exchange* held = &exchange;
    exchange.call.answerLater = [this, held](Answer answer) {
        held->answer = std::move(answer);
        Arrive(*held);
    };
    exchange.call.mayWait = false;
    Answer answer = Handle(exchange);
    if (!answer.later && !answer.onWorker) {
        Settle();
        return Respond(connection, answer);
    }
    SetDeadline(connection, Clock::time_point::max());
    // Suspended before the answer can resume it: a later answer resumes at the second of its arrivals.
    MHD_suspend_connection(connection);
    if (answer.later) {
        Arrive(exchange);
        return MHD_YES;
    }
    exchange.call.mayWait = true;
    {
        std::lock_guard guard(queueLock);
        queue.push_back(&exchange);
    }
    // A worker woken under the lock would only wait for it.
    queueReady.notify_one();
    return MHD_YES;
}

void HttpFront::State::Arrive(Exchange& exchange) {
    if (exchange.arrivals.fetch_add(1, std::memory_order_acq_rel) == 1) Resume(exchange);
}

void HttpFront::State::Resume(Exchange& exchange) {
    // Once resumed, the library may answer and free the exchange at once.
    MHD_resume_connection(exchange.connection);
    Settle();
}

void HttpFront::State::Settle() {
    std::lock_guard guard(queueLock);
    if (--suspended == 0 && stopping) {
        settled.notify_all();
        queueReady.notify_all();
    }
}

void HttpFront::State::Work() {
    pthread_setname_np(pthread_self(), "front-worker");
    for (;;) {
        Exchange* job = nullptr;
        {
            std::unique_lock guard(queueLock);
            // A call dispatched as Stop began may still be queued for a worker.
            queueReady.wait(guard, [&] { return (stopping && suspended == 0) || !queue.empty(); });
            if (queue.empty()) return;
            job = queue.front();
            queue.pop_front();
        }
        Run(*job);
    }
}

void HttpFront::State::SetDeadline(MHD_Connection* connection, Clock::time_point deadline) {
    std::lock_guard guard(trackLock);
    if (auto it = tracked.find(connection); it != tracked.end()) it->second.deadline = deadline;
}

// A client that sends its request a byte at a time never goes idle; its connection is cut at its deadline.
void HttpFront::State::Watch() {
    std::unique_lock guard(trackLock);
    while (!watchStop) {
        trackWake.wait_for(guard, std::chrono::milliseconds(250));
        const auto now = Clock::now();
        for (auto& [connection, entry] : tracked) {
            if (entry.cut || entry.deadline > now) continue;
            // The library sees the end of the stream and closes the connection itself.
            ::shutdown(entry.fd, SHUT_RDWR);
            entry.cut = true;
        }
    }
}

MHD_Result HttpFront::State::Respond(MHD_Connection* connection, const Answer& answer) {
    MHD_Response* response = nullptr;
    if (answer.dropConnection) {
        response = MHD_create_response_from_callback(
            64, 64,
            [](void*, std::uint64_t, char*, std::size_t) -> ssize_t {
                return MHD_CONTENT_READER_END_WITH_ERROR;
            },
            nullptr, nullptr);
    } else {
        response = MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()),
                                                   MHD_RESPMEM_MUST_COPY);
        if (response && (!answer.body.empty() || answer.status == 200))
            MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
    }
    if (!response) return MHD_NO;
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    SetDeadline(connection, Clock::now() + std::chrono::seconds(options.requestTimeoutSeconds));
    return queued;
}

namespace {

void* Started(void*, const char* uri, MHD_Connection*) {
    auto* exchange = new Exchange;
    exchange->uri = uri ? uri : "";
    return exchange;
}

MHD_Result TakeHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
    if (key) static_cast<Call*>(cls)->headers[key] = value ? value : "";
    return MHD_YES;
}

MHD_Result Access(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
                  const char* upload, std::size_t* uploadSize, void** context) {
    auto& state = *static_cast<HttpFront::State*>(cls);
    auto* exchange = static_cast<Exchange*>(*context);
    if (!exchange) return MHD_NO;
    if (!exchange->started) {
        exchange->started = true;
        exchange->call.method = method ? method : "";
        MHD_get_connection_values(connection, MHD_HEADER_KIND, &TakeHeader, &exchange->call);
        if (const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
            char text[INET6_ADDRSTRLEN] = {};
            const sockaddr* address = info->client_addr;
            if (address && address->sa_family == AF_INET)
                inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                          sizeof text);
            else if (address && address->sa_family == AF_INET6)
                inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                          sizeof text);
            exchange->call.peer = text;
        }
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        // Read to the end even past the limit, so the client hears 413 instead of a reset connection.
        exchange->received += *uploadSize;
        if (exchange->received <= HttpFront::kMaxBody) exchange->body.append(upload, *uploadSize);
        *uploadSize = 0;
        // Past four times the limit the connection is dropped unread.
        return exchange->received > HttpFront::kMaxBody * 4 ? MHD_NO : MHD_YES;
    }
    if (exchange->dispatched) return state.Respond(connection, exchange->answer);
    if (exchange->received > HttpFront::kMaxBody) {
        Answer refused;
        refused.status = 413;
        return state.Respond(connection, refused);
    }
    return state.Dispatch(connection, *exchange);
}

void Completed(void* cls, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    auto* exchange = static_cast<Exchange*>(*context);
    if (exchange && exchange->dispatched) {
        auto& state = *static_cast<HttpFront::State*>(cls);
        std::lock_guard guard(state.queueLock);
        if (--state.unanswered == 0 && state.stopping) state.settled.notify_all();
    }
    delete exchange;
    *context = nullptr;
}

void Connected(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
    auto& state = *static_cast<HttpFront::State*>(cls);
    std::lock_guard guard(state.trackLock);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        Tracked entry;
        if (const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
            entry.fd = info->connect_fd;
        entry.deadline = Clock::now() + std::chrono::seconds(state.options.requestTimeoutSeconds);
        if (entry.fd >= 0) state.tracked[connection] = entry;
    } else {
        state.tracked.erase(connection);
    }
}

}  // namespace

HttpFront::HttpFront(Handler handler, int port, FrontOptions options) : state_(std::make_unique<State>()) {
    state_->handler = std::move(handler);
    state_->options = options;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Each thread serves its connections one call at a time: an answer resumed on a thread that is busy
    // with another connection's call waits for it. Saves hold their connections for a sync, so many
    // threads, each with few connections, let the answers leave when the disk is done.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency() * 2, 4u, 32u);
    state_->daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME,
        static_cast<std::uint16_t>(port), nullptr, nullptr, &Access, state_.get(), MHD_OPTION_SOCK_ADDR,
        &address, MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(std::max(1, options.idleTimeoutSeconds)), MHD_OPTION_CONNECTION_LIMIT,
        std::max(1u, options.maxConnections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        std::max(1u, options.connectionsPerAddress), MHD_OPTION_LISTEN_BACKLOG_SIZE,
        static_cast<unsigned>(SOMAXCONN), MHD_OPTION_URI_LOG_CALLBACK, &Started, nullptr,
        MHD_OPTION_NOTIFY_COMPLETED, &Completed, state_.get(), MHD_OPTION_NOTIFY_CONNECTION, &Connected,
        state_.get(), MHD_OPTION_END);
    if (!state_->daemon) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    const auto* info = MHD_get_daemon_info(state_->daemon, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info ? info->port : port;
    for (unsigned i = 0; i < std::max(1u, options.workers); ++i)
        state_->workers.emplace_back([this] { state_->Work(); });
    state_->watchdog = std::thread([this] { state_->Watch(); });
}

HttpFront::~HttpFront() {
    Stop();
}

void HttpFront::Stop() {
    if (state_->stopped) return;
    state_->stopped = true;
    // Calls in hand finish, later answers included, and their connections resume before the library lets
    // go of them; their answers then have a moment to leave.
    {
        std::unique_lock guard(state_->queueLock);
        state_->stopping = true;
        state_->queueReady.notify_all();
        state_->stoppedSignal.notify_all();
        state_->settled.wait(guard, [&] { return state_->suspended == 0; });
        state_->settled.wait_for(guard, std::chrono::seconds(2), [&] { return state_->unanswered == 0; });
    }
    for (auto& worker : state_->workers) worker.join();
    MHD_stop_daemon(state_->daemon);
    {
        std::lock_guard guard(state_->trackLock);
        state_->watchStop = true;
    }
    state_->trackWake.notify_all();
    state_->watchdog.join();
}

void HttpFront::Wait() {
    std::unique_lock guard(state_->queueLock);
    state_->stoppedSignal.wait(guard, [&] { return state_->stopping; });
}

}  // namespace kestova::server
