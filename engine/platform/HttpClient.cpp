/*
 * Runs HTTP GET and form POST requests side by side on one curl multi handle, which advances when
 * Poll is called. Get and PostForm fill a Transfer; Start configures its curl handle and puts it
 * in transfers_. Curl's callbacks write progress and bytes into the shared WebRequestState, Finish
 * records the outcome, and Poll then removes the transfer and runs its callback. Requests that
 * fail to start are delivered the same way, so callbacks run from Poll and not from inside Get or
 * PostForm.
 */
#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Owns what curl uses by address during a request: the body, the error buffer and the header list.
// It must therefore stay alive until its easy handle has left the multi handle.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::shared_ptr<WebRequestState> state = std::make_shared<WebRequestState>();
    WebRequestCallback onDone;
    bool finished = false;

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list.
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

namespace {

// Curl may call this many times for one response, so each piece is appended. Returning a count
// other than the one received would make curl abort the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<WebRequestState*>(user);
    state->bytes.insert(state->bytes.end(), data, data + size * count);
    return size * count;
}

int Progress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
    auto* state = static_cast<WebRequestState*>(user);
    // Curl reports a total of 0 while the size is unknown, so a reader must not divide by it
    // unchecked.
    state->downloadTotal = static_cast<double>(downloadTotal);
    state->downloaded = static_cast<double>(downloaded);
    // A nonzero result would cancel the transfer.
    return 0;
}

void EnsureCurlGlobal() {
    // The static makes the global setup run once per process, however many clients are created.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

}  // namespace

HttpClient::HttpClient(HttpSettings settings) : settings_(std::move(settings)) {
    EnsureCurlGlobal();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Handles leave the multi handle before they are freed, and the multi handle is freed last.
    // Callbacks of requests still pending are not run.
    for (auto& transfer : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::string HttpClient::EncodeForm(const FormFields& fields) {
    std::string body;
    auto escape = [](const std::string& text) {
        // The result is allocated by curl and must go back through curl_free, hence the copy into
        // a string.
        char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
        std::string result = escaped ? escaped : "";
        curl_free(escaped);
        return result;
    };
    for (const auto& [name, value] : fields) {
        // Each pair adds at least "=", so an empty body means the first pair. The fields "a b" =
        // "1&2" and "c" = "" give "a%20b=1%262&c=".
        if (!body.empty()) body += '&';
        body += escape(name) + "=" + escape(value);
    }
    return body;
}

WebRequest HttpClient::Get(const std::string& url, RequestOptions options, WebRequestCallback onDone) {
    auto transfer = std::make_unique<Transfer>();
    transfer->state->method = "GET";
    transfer->state->url = url;
    transfer->onDone = std::move(onDone);
    return Start(std::move(transfer), options);
}

WebRequest HttpClient::PostForm(const std::string& url, const FormFields& fields, RequestOptions options,
                                WebRequestCallback onDone) {
    auto transfer = std::make_unique<Transfer>();
    transfer->state->method = "POST";
    transfer->state->url = url;
    transfer->body = EncodeForm(fields);
    transfer->onDone = std::move(onDone);
    // Added to this call's own copy of the options, after the caller's headers.
    options.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return Start(std::move(transfer), options);
}

WebRequest HttpClient::Start(std::unique_ptr<Transfer> transfer, const RequestOptions& options) {
    WebRequest handle(transfer->state);
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    if (!easy) {
        transfer->state->networkError = true;
        transfer->state->error = "cannot create a transfer";
        transfer->state->done = true;
        LogError("HTTP " + transfer->state->url + ": " + transfer->state->error);
        transfers_.push_back(std::move(transfer));
        // Marking it finished lets the next Poll deliver the failure, so the callback does not run
        // before the caller has its handle.
        transfers_.back()->finished = true;
        return handle;
    }
    WebRequestState* state = transfer->state.get();
    curl_easy_setopt(easy, CURLOPT_URL, state->url.c_str());
    // Other schemes that curl may support, such as file, are refused, both for the first address
    // and for redirects.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Keeps curl from using signals for timeouts, which is unsuitable in programs with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, state);
    // Curl calls the progress function only when this "no progress" switch is off.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, state);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeout.count()));
    // Less than one byte a second over the idle window counts as receiving nothing.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings_.idleTimeout.count()));
    // Without this option no limit on the whole duration is set here; the connect and low-speed
    // limits still apply.
    if (options.totalTimeout) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout->count()));
    }
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, settings_.verifyTls ? 1L : 0L);
    // 2 makes curl require that the certificate matches the host name; 0 turns that check off.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, settings_.verifyTls ? 2L : 0L);
    if (!settings_.caBundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caBundle.c_str());
    if (state->method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->body.size()));
        // Curl keeps this pointer and does not copy the text, so the body must stay unchanged in
        // the Transfer until the request ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.c_str());
    }
    for (const auto& [name, value] : options.headers) {
        std::string line = name + ": " + value;
        // "Name;" is curl's form of a header with an empty value.
        if (value.empty()) line = name + ";";
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip on larger forms.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    // Lets Poll get from a curl handle back to its Transfer. The address stays valid when
    // transfers_ grows, because the vector moves the owning pointers and not the objects.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    CURLMcode added = curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    transfers_.push_back(std::move(transfer));
    if (added != CURLM_OK) {
        Transfer& failed = *transfers_.back();
        failed.state->networkError = true;
        failed.state->error = curl_multi_strerror(added);
        failed.state->done = true;
        failed.finished = true;
    }
    return handle;
}

void HttpClient::Finish(Transfer& transfer, int curlCode) {
    WebRequestState& state = *transfer.state;
    // Stays 0 when no response arrived, for example when the connection failed.
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &state.responseCode);
    if (curlCode != CURLE_OK) {
        state.networkError = true;
        // The buffer holds curl's detailed message when there is one; otherwise the general text
        // for the code is used.
        state.error = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(CURLcode(curlCode));
    } else if (state.responseCode >= 400) {
        // A status such as 404 gives the error text "HTTP/1.1 404" but leaves networkError alone,
        // so callers can tell a refusing server from a failed connection. The prefix is fixed,
        // whatever protocol version was used.
        state.error = "HTTP/1.1 " + std::to_string(state.responseCode);
    }
    state.done = true;
    transfer.finished = true;
    // This invalidates the curl message that reported the result, which is why the code is passed
    // in by value.
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
}

void HttpClient::Poll() {
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    std::vector<Transfer*> finishedNow;
    // Picks up transfers that failed in Start or were aborted; curl sends no message for them.
    // Doing this before the loop below keeps a transfer completed there from being listed twice.
    for (auto& transfer : transfers_) {
        if (transfer->finished) finishedNow.push_back(transfer.get());
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (!transfer) continue;
        Finish(*transfer, message->data.result);
        finishedNow.push_back(transfer);
    }
    // Take the finished transfers out before running callbacks, which may start new requests.
    std::vector<std::unique_ptr<Transfer>> delivered;
    for (Transfer* done : finishedNow) {
        auto it =
            std::find_if(transfers_.begin(), transfers_.end(), [&](auto& t) { return t.get() == done; });
        if (it == transfers_.end()) continue;
        // Ownership moves here, so the Transfer lives until Poll returns, even if a callback
        // changes transfers_.
        delivered.push_back(std::move(*it));
        transfers_.erase(it);
    }
    for (auto& transfer : delivered) {
        if (!transfer->onDone) continue;
        WebRequest request(transfer->state);
        // One failing callback must not keep the others from running.
        try {
            transfer->onDone(request);
        } catch (const std::exception& error) {
            LogError("HTTP callback for " + request.url() + " failed: " + error.what());
        }
    }
}

void HttpClient::AbortAll() {
    for (auto& transfer : transfers_) {
        // Already finished ones keep their own result and are still delivered by the Poll below.
        if (transfer->finished) continue;
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
        transfer->state->networkError = true;
        transfer->state->error = "aborted";
        transfer->state->done = true;
        transfer->finished = true;
    }
    // Runs the callbacks before AbortAll returns. Requests started by those callbacks are not
    // aborted.
    Poll();
}

Subscription HttpClient::AttachTo(World& world) {
    // The lambda holds a bare pointer to this client, so the client must outlive the subscription.
    return world.OnPhase(FramePhase::Input, [this] { Poll(); });
}

size_t HttpClient::activeCount() const {
    // Also counts finished transfers that Poll has not yet delivered.
    return transfers_.size();
}

}  // namespace engine
