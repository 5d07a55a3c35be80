// HTTP client on libcurl's multi interface: transfers advance only inside Poll, once per frame,
// and their callbacks run there, on the main thread, in the order the transfers finished.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/WebRequest.h"

namespace engine {

class World;

struct HttpSettings {
    std::chrono::milliseconds connectTimeout{10'000};
    // A transfer that receives nothing for this long is aborted; there is no total limit by default,
    // so large bundle downloads run as long as data keeps coming.
    std::chrono::seconds idleTimeout{30};
    bool verifyTls = true;
    // Extra CA bundle file; empty uses the system store.
    std::string caBundle;
};

struct RequestOptions {
    HttpHeaders headers;
    // Total limit for this request, for callers that want one (the back-end client).
    std::optional<std::chrono::milliseconds> totalTimeout;
};

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    WebRequest Get(const std::string& url, RequestOptions options = {}, WebRequestCallback onDone = {});
    // application/x-www-form-urlencoded, fields in the given order; no fields sends an empty body.
    WebRequest PostForm(const std::string& url, const FormFields& fields, RequestOptions options = {},
                        WebRequestCallback onDone = {});

    // Advances every transfer without blocking and delivers finished ones.
    void Poll();
    // Polls in the world's input phase, so callbacks run at their place in the frame; ends with the
    // subscription.
    [[nodiscard]] Subscription AttachTo(World& world);
    // Ends every transfer now, as network errors, and delivers their callbacks.
    void AbortAll();
    size_t activeCount() const;

    const HttpSettings& settings() const { return settings_; }

    // The form body: name=value pairs joined with "&", each side percent-escaped.
    static std::string EncodeForm(const FormFields& fields);

private:
    struct Transfer;
    WebRequest Start(std::unique_ptr<Transfer> transfer, const RequestOptions& options);
    void Finish(Transfer& transfer, int curlCode);

    HttpSettings settings_;
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
