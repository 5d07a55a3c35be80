/*
 * Translates the game's social calls into calls on the platform client and turns the client's
 * result objects into the plain values the game expects. Callbacks given to the client are wrapped
 * so that a repeated answer is dropped. They differ in what they report: Init and Login call back
 * whatever the outcome, while API and AppRequest stay silent on failure.
 */
#include "social/network/TamberFacebook.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "social/network/SocialCallbacks.h"

namespace kestova {

// Empty when there is no access token, so callers need no separate check.
std::string TamberFacebook::UserId() const {
    auto token = client_.CurrentAccessToken();
    return token ? token->userId : std::string();
}

std::string TamberFacebook::TokenString() const {
    auto token = client_.CurrentAccessToken();
    return token ? token->tokenString : std::string();
}

void TamberFacebook::Init(std::function<void()> action) {
    // Already initialised: the app is activated again and `action` runs before Init returns.
    if (client_.IsInitialized()) {
        client_.ActivateApp();
        if (action) action();
        return;
    }
    // Captures `this`, so this object must live until the client has answered.
    auto completed = social::Once<>([this, action = std::move(action)] {
        if (client_.IsInitialized()) {
            client_.ActivateApp();
        } else {
            engine::LogWarning("social network: initialisation failed; playing as a guest");
        }
        if (action) action();
    });
    client_.Init(completed, [](bool shown) {
        // The network's own screens cover the game: hold the game still meanwhile.
        if (auto* world = engine::World::Current()) world->SetTimeScale(shown ? 1.0f : 0.0f);
    });
}

// The result is not passed on: `action` also runs after a refused or failed sign-in, so a caller
// must ask IsLogin to learn the outcome.
void TamberFacebook::Login(std::function<void()> action) {
    client_.LogInWithReadPermissions({kReadPermission},
                                     social::Once<const engine::SocialLoginResult&>(
                                         [action = std::move(action)](const engine::SocialLoginResult&) {
                                             if (action) action();
                                         }));
}

void TamberFacebook::API(const std::string& query, int method, std::optional<GraphParameters> parameters,
                         std::function<void(const std::string&)> action) {
    // The cast relies on GraphMethod using the same numbers as `method`. Absent parameters are
    // sent as an empty map.
    client_.GraphRequest(query, static_cast<engine::GraphMethod>(method), parameters.value_or(GraphParameters{}),
                         social::Once<const engine::SocialGraphResult&>(
                             [action = std::move(action)](const engine::SocialGraphResult& result) {
                                 // On an error `action` is never called, so a caller must not wait
                                 // for it to finish its work.
                                 if (result.error.empty() && action) action(result.rawResult);
                             }));
}

void TamberFacebook::AppRequest(const std::string& message, std::optional<SocialIds> to,
                                std::optional<SocialIds> filters, const std::string& data, const std::string& title,
                                std::function<void(int)> action) {
    engine::SocialAppRequestDialog dialog;
    dialog.message = message;
    dialog.to = std::move(to);
    dialog.filters = std::move(filters);
    dialog.data = data;
    dialog.title = title;
    client_.AppRequest(std::move(dialog), social::Once<const engine::SocialAppRequestResult&>(
                                              [action = std::move(action)](const engine::SocialAppRequestResult& r) {
                                                  // A cancelled or failed request is dropped without a
                                                  // call; a count of 0 can come only from a request
                                                  // that succeeded.
                                                  if (!action || !r.error.empty() || r.cancelled) return;
                                                  const int count = static_cast<int>(r.to.size());
                                                  // Catches what the caller's action throws, so that
                                                  // it does not pass into the client.
                                                  social::RunCaught([&] { action(count); });
                                              }));
}

}  // namespace kestova
