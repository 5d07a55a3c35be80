// The social-network client the game signs in with: initialisation, sign-in, the access token, graph
// requests and the app-request dialog. Answers arrive through Poll, on the main loop.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The client's numbering of graph methods.
enum class GraphMethod { Get = 0, Post = 1, Delete = 2 };

struct SocialAccessToken {
    std::string userId;
    std::string tokenString;
};

struct SocialLoginResult {
    bool cancelled = false;
    std::string error;  // empty unless the sign-in failed
};

struct SocialGraphResult {
    std::string rawResult;
    std::string error;  // empty on success
};

struct SocialAppRequestDialog {
    std::string message;
    std::optional<std::vector<std::string>> to;
    std::optional<std::vector<std::string>> filters;
    std::vector<std::string> excludeIds;
    std::optional<int> maxRecipients;
    std::string data;
    std::string title;
};

struct SocialAppRequestResult {
    std::vector<std::string> to;
    bool cancelled = false;
    std::string error;
};

class SocialNetworkClient {
public:
    virtual ~SocialNetworkClient() = default;

    virtual bool IsInitialized() const = 0;
    // `onInitComplete` once initialisation ends, whether or not it succeeded; `onVisibility(false)` while
    // the client's own screens cover the game, `onVisibility(true)` when the game shows again.
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool shown)> onVisibility) = 0;
    // Reports that the application became active.
    virtual void ActivateApp() = 0;

    virtual bool IsLoggedIn() const = 0;
    virtual std::optional<SocialAccessToken> CurrentAccessToken() const = 0;
    virtual void LogInWithReadPermissions(std::vector<std::string> permissions,
                                          std::function<void(const SocialLoginResult&)> done) = 0;
    virtual void LogOut() = 0;

    virtual void GraphRequest(std::string query, GraphMethod method, std::map<std::string, std::string> parameters,
                              std::function<void(const SocialGraphResult&)> done) = 0;
    virtual void AppRequest(SocialAppRequestDialog dialog, std::function<void(const SocialAppRequestResult&)> done) = 0;

    // Delivers the answers that are due; called once a frame with the unscaled time in seconds.
    virtual void Poll(double unscaledSeconds) = 0;
};

}  // namespace engine
