#include "framework/backend/ApiHelper.h"

#include <algorithm>

#include "engine/core/World.h"
#include "framework/PlatformHelper.h"
#include "framework/StringExtension.h"

namespace kestova {

namespace {

std::string Trim(std::string part) {
    std::replace(part.begin(), part.end(), '\\', '/');
    const auto first = part.find_first_not_of('/');
    if (first == std::string::npos) return {};
    const auto last = part.find_last_not_of('/');
    return part.substr(first, last - first + 1);
}

}  // namespace

void ApiHelper::Awake() {
    Configure({}, requestTimeout_);
}

void ApiHelper::Configure(engine::HttpSettings settings, std::chrono::milliseconds requestTimeout) {
    requestTimeout_ = requestTimeout;
    if (http_) http_->AbortAll();
    poll_ = {};
    http_ = std::make_unique<engine::HttpClient>(std::move(settings));
    poll_ = http_->AttachTo(world());
}

const LocalConfig& ApiHelper::settings() {
    if (!settings_) settings_ = LocalConfig::GetPlatformOrDefault();
    return *settings_;
}

int ApiHelper::RequestId() {
    return Get().NextRequestId();
}

int ApiHelper::NextRequestId() {
    std::lock_guard guard(requestLock_);
    return ++requestId_;
}

std::string ApiHelper::PathCombine(const std::vector<std::optional<std::string>>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        if (!part || part->empty()) continue;
        std::string trimmed = Trim(*part);
        if (trimmed.empty()) continue;
        if (!joined.empty()) joined += '/';
        joined += trimmed;
    }
    return joined;
}

std::string ApiHelper::CallIdentity(bool post, const std::string& baseUrl, std::optional<int> command) {
    std::string identity = std::string(post ? "Post_" : "Get_") + baseUrl;
    if (command) identity += "_" + std::to_string(*command);
    return identity;
}

ApiHelper::Receive ApiHelper::Raw(RawCallback callback) {
    return [callback = std::move(callback)](const engine::WebRequest* r) {
        if (!callback) return;
        Bytes body;
        const bool ok = ReplyBody(r, body);
        Notify([&] { ok ? callback(true, std::move(body)) : callback(false, std::nullopt); });
    };
}

void ApiHelper::HttpGet(const std::string& baseUrl, std::optional<int> command, std::optional<Bytes> message,
                        RawCallback callback) {
    Send(false, baseUrl, command, std::move(message), Raw(std::move(callback)));
}

void ApiHelper::HttpPost(const std::string& baseUrl, std::optional<int> command, std::optional<Bytes> message,
                         RawCallback callback) {
    Send(true, baseUrl, command, std::move(message), Raw(std::move(callback)));
}

bool ApiHelper::ReplyBody(const engine::WebRequest* request, Bytes& body) {
    if (!request || !request->IsDone() || request->isNetworkError()) return false;
    // An error page is never a reply: it must not replace cached configuration or move the clock.
    if (request->isHttpError()) {
        engine::LogWarning("back-end " + request->url() + " answered HTTP " +
                           std::to_string(request->responseCode()));
        return false;
    }
    if (request->bytes().empty()) return false;
    body = request->bytes();
    return true;
}

void ApiHelper::Send(bool post, const std::string& baseUrl, std::optional<int> command,
                     std::optional<Bytes> message, Receive receive) {
    if (!post && baseUrl.empty()) {
        receive(nullptr);
        return;
    }
    const std::string identity = CallIdentity(post, baseUrl, command);
    if (running_.count(identity)) return;
    running_.insert(identity);
    const int id = NextRequestId();

    const std::string path = command ? PathCombine({baseUrl, std::to_string(*command)}) : Trim(baseUrl);
    std::optional<std::string> args;
    if (message) {
        const std::string raw(message->begin(), message->end());
        args = PlatformHelper::EscapeUriData(StringExtension::TOBase64(raw));
    }
    engine::RequestOptions options;
    options.totalTimeout = requestTimeout_;
    auto done = [this, identity, receive = std::move(receive)](const engine::WebRequest& request) {
        // Released first, so the callback may send the same call again.
        running_.erase(identity);
        receive(&request);
    };
    try {
        if (post) {
            engine::FormFields fields;
            if (args) fields = {{"requestId", std::to_string(id)}, {"args", *args}};
            http_->PostForm(path, fields, std::move(options), std::move(done));
        } else {
            std::string url = path + "?requestId=" + std::to_string(id);
            if (args) url += "&args=" + *args;
            http_->Get(url, std::move(options), std::move(done));
        }
    } catch (const std::exception& error) {
        running_.erase(identity);
        engine::LogError(std::string("back-end request not sent: ") + error.what());
    }
}

}  // namespace kestova
