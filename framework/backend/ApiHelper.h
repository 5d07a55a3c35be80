// The back-end's only HTTP client: numbers requests, encodes them, drops duplicates in flight, decodes
// replies.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"
#include "framework/LocalSettings.h"
#include "framework/SingletonBehaviour.h"
#include "framework/backend/Bytes.h"
#include "protocol/ProtoDataUtility.h"

namespace kestova {

class ApiHelper : public SingletonBehaviour<ApiHelper> {
public:
    // Success flag and the reply bytes (none on failure).
    using RawCallback = std::function<void(bool, std::optional<Bytes>)>;
    // Success flag and the decoded reply (none when nothing could be decoded).
    template <class T>
    using TypedCallback = std::function<void(bool, std::optional<T>)>;

    static constexpr std::int32_t kSuccess = 1;

    // Raw replies: a transfer that failed, an HTTP error status or an empty body is a failure.
    void HttpGet(const std::string& baseUrl, std::optional<int> command, std::optional<Bytes> message,
                 RawCallback callback);
    void HttpPost(const std::string& baseUrl, std::optional<int> command, std::optional<Bytes> message,
                  RawCallback callback);

    // Typed replies succeed when the decoded ErrorCode is 1, whatever the HTTP status.
    template <class T>
    void HttpGet(const std::string& baseUrl, std::optional<int> command, std::optional<Bytes> message,
                 TypedCallback<T> callback) {
        Send(false, baseUrl, command, std::move(message), Typed<T>(false, std::move(callback)));
    }
    template <class T>
    void HttpPost(const std::string& baseUrl, std::optional<int> command, std::optional<Bytes> message,
                  TypedCallback<T> callback) {
        Send(true, baseUrl, command, std::move(message), Typed<T>(true, std::move(callback)));
    }

    static int RequestId();
    // Joins URL parts with single slashes; empty or absent parts are skipped, backslashes become slashes.
    static std::string PathCombine(const std::vector<std::optional<std::string>>& parts);
    // "Get_<url>_<command>", "Post_<url>", ...
    static std::string CallIdentity(bool post, const std::string& baseUrl, std::optional<int> command);

    bool IsRunning(const std::string& identity) const { return running_.count(identity) > 0; }
    // Replaces the transport, e.g. to change time-outs or TLS settings; transfers in flight end as failures.
    void Configure(engine::HttpSettings settings, std::chrono::milliseconds requestTimeout);
    std::chrono::milliseconds requestTimeout() const { return requestTimeout_; }
    // The service addresses: the local settings asset unless replaced.
    const LocalConfig& settings();
    void UseSettings(LocalConfig settings) { settings_ = std::make_shared<LocalConfig>(std::move(settings)); }
    // The given addresses with the six services under root ("http://127.0.0.1:8080/container/club", ...)
    // and the asset gateway at root + "/gateway/".
    static LocalConfig SettingsFor(const std::string& root, LocalConfig base);

    // Per-player tokens the back-end handed over ("tokens:<id>=<token>" in a reply's ExtraState); kept in
    // the key-value entry below, apart from the uploaded saved game, and sent with every request.
    static constexpr const char* kTokensKey = "_BackendTokens";
    static constexpr const char* kTokensHeader = "Kestova-Tokens";
    static constexpr const char* kSocialHeader = "Kestova-Social";
    std::optional<std::string> Token(const std::string& playerId);
    // The token of the player this game plays as, once the back-end handed it over.
    std::optional<std::string> OwnToken();
    void KeepTokens(const std::string& extraState);
    // "<userId>=<token>" of the signed-in social user, or nothing; registered by the social client.
    void SetSocialTokenProvider(std::function<std::optional<std::string>()> provider) {
        socialProvider_ = std::move(provider);
    }

protected:
    void Awake() override;

private:
    // Called once the transfer ended (or never started: request empty).
    using Receive = std::function<void(const engine::WebRequest*)>;

    void Send(bool post, const std::string& baseUrl, std::optional<int> command, std::optional<Bytes> message,
              Receive receive);
    // A call to the player's own services while it has no token yet.
    bool WaitsForToken(const std::string& baseUrl);
    void SendHeld();
    int NextRequestId();
    static Receive Raw(RawCallback callback);
    static bool ReplyBody(const engine::WebRequest* request, Bytes& body);
    // Runs a caller's callback; an error it raises is logged and does not call it again.
    template <class Fn>
    static void Notify(Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& error) {
            engine::LogError(std::string("back-end callback failed: ") + error.what());
        } catch (...) {
            engine::LogError("back-end callback failed");
        }
    }

    const std::map<std::string, std::string>& Tokens();
    engine::HttpHeaders Headers();

    template <class T>
    Receive Typed(bool post, TypedCallback<T> callback) {
        return [this, post, callback = std::move(callback)](const engine::WebRequest* request) {
            if (!request || !request->IsDone() || request->isNetworkError() || request->bytes().empty()) {
                if (callback) Notify([&] { callback(false, std::nullopt); });
                return;
            }
            std::optional<T> reply = Zandrell::ProtoData::ProtoDataUtility::Deserialize<T>(
                std::span<const std::uint8_t>(request->bytes()), [&](std::string_view message) {
                    engine::LogError("back-end reply from " + request->url() + ": " + std::string(message));
                });
            // Tokens arrive with failures too (a first request refused for another reason still registers).
            if (reply && reply->ExtraState) KeepTokens(*reply->ExtraState);
            if (!callback) return;
            if (!reply) {
                Notify([&] { callback(false, std::nullopt); });
            } else if (reply->GetErrorCode() == kSuccess) {
                Notify([&] { callback(true, std::move(reply)); });
            } else if (post) {
                // POST callers read the error code.
                Notify([&] { callback(false, std::move(reply)); });
            } else {
                Notify([&] { callback(false, std::nullopt); });
            }
        };
    }

    std::shared_ptr<LocalConfig> settings_;
    std::optional<std::map<std::string, std::string>> tokens_;
    std::function<std::optional<std::string>()> socialProvider_;
    std::unique_ptr<engine::HttpClient> http_;
    engine::Subscription poll_;
    std::chrono::milliseconds requestTimeout_{30'000};
    std::set<std::string> running_;
    // Until the player has its token, one call goes out alone (the one that creates the player and is
    // handed the token, since no other request is) and the others wait here for its end.
    struct Held {
        bool post = false;
        std::string baseUrl;
        std::optional<int> command;
        std::optional<Bytes> message;
        Receive receive;
    };
    std::deque<Held> held_;
    bool firstOut_ = false;
    std::mutex requestLock_;
    int requestId_ = 0;
};

}  // namespace kestova
