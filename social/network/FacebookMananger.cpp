/*
 * Passes sign-in, graph queries and app requests to an adapter that is built on first use over a
 * platform client, itself built on first use. Graph replies arrive as JSON text; the queries check
 * or parse it before they hand strings to the caller. Awake polls the client once per Input phase
 * and gives the back-end helper a way to ask for the signed-in user's proof. Login, the queries
 * and the app requests check the adapter's state first, so Initialize has to come before them.
 */
#include "social/network/FacebookMananger.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "engine/platform/SimulatedSocialNetwork.h"
#include "framework/backend/ApiHelper.h"
#include "social/network/SocialCallbacks.h"
#include "social/network/TamberFacebook.h"

namespace kestova {

namespace {

using nlohmann::json;

// "<userId>=<token>" while signed in, so the back-end can check who the request speaks for.
std::optional<std::string> SignedInProof() {
    // Asked before Get, so a proof requested while there is no manager gives nothing.
    if (!FacebookMananger::Exists()) return std::nullopt;
    auto& manager = FacebookMananger::Get();
    if (!manager.IsLogin()) return std::nullopt;
    const std::string id = manager.UserId();
    const std::string token = manager.TokenString();
    // Both halves are needed: id "42" with token "abc" gives "42=abc", while either one empty
    // gives no proof at all.
    if (id.empty() || token.empty()) return std::nullopt;
    return id + "=" + token;
}

json ParseReply(const std::string& raw) { return engine::ParseBounded(engine::JsonKind::BackendReply, raw); }

}  // namespace

void FacebookMananger::Awake() {
    poll_ = world().OnPhase(engine::FramePhase::Input, [this] {
        // Tests the pointer instead of calling client(), so the frame hook never builds the
        // default client by itself.
        if (client_) client_->Poll(world().time().unscaledTime);
    });
    // A free function that looks the manager up on each call, so the provider holds no pointer to
    // this object.
    ApiHelper::Get().SetSocialTokenProvider(SignedInProof);
}

std::unique_ptr<engine::SocialNetworkClient> FacebookMananger::DefaultClient() {
    auto& folders = engine::Folders::Instance();
    std::vector<engine::SimulatedSocialUser> users;
    // Without the table the network is still built, with no users in it.
    if (auto table = folders.InShippedAssets("simulated/social_users.json"))
        users = engine::SimulatedSocialNetwork::LoadUsers(*table);
    auto session = folders.InPersistentData(kSessionFile);
    auto network = std::make_unique<engine::SimulatedSocialNetwork>(std::move(users), session.value_or(""));
    // The local back-end serves the simulated users' pictures beside its services.
    const std::string& playerBase = ApiHelper::Get().settings().PlayerBaseServer;
    // Cuts the base at the marker: "base/container/app" becomes "base/social/". A base without the
    // marker leaves the picture base unset.
    if (auto at = playerBase.find("/container/"); at != std::string::npos)
        network->SetPictureBase(playerBase.substr(0, at) + "/social/");
    return network;
}

void FacebookMananger::UseClient(std::unique_ptr<engine::SocialNetworkClient> client) {
    // The adapter was built on the old client, so it goes before the assignment destroys that
    // client. The next GetSocialPlatform call builds a new one on the replacement; a null
    // replacement makes client() fall back to the default.
    _social.reset();
    client_ = std::move(client);
}

engine::SocialNetworkClient& FacebookMananger::client() {
    if (!client_) client_ = DefaultClient();
    return *client_;
}

IFacebook& FacebookMananger::GetSocialPlatform() {
    if (!_social) _social = std::make_unique<TamberFacebook>(client());
    return *_social;
}

void FacebookMananger::Initialize(std::function<void()> callBack) { GetSocialPlatform().Init(std::move(callBack)); }

void FacebookMananger::Login(std::function<void()> callBack) {
    // Before initialization this returns without running the callback, so a caller must not wait
    // on it.
    if (!IsInitialized()) return;
    // The wrapper lets callers pass an empty callback.
    GetSocialPlatform().Login([callBack = std::move(callBack)] {
        if (callBack) callBack();
    });
}

void FacebookMananger::Logout() { GetSocialPlatform().Logout(); }
bool FacebookMananger::IsLogin() { return GetSocialPlatform().IsLogin(); }
bool FacebookMananger::IsInitialized() { return GetSocialPlatform().IsInitialized(); }
std::string FacebookMananger::UserId() { return GetSocialPlatform().UserId(); }
std::string FacebookMananger::TokenString() { return GetSocialPlatform().TokenString(); }

void FacebookMananger::GetPlayerInfo(std::function<void(const std::string&)> action) {
    if (!action || !IsLogin()) return;
    GetSocialPlatform().API("me", 0, GraphParameters{{"fields", kUserFields}},
                            [action = std::move(action)](const std::string& raw) {
                                if (raw.empty()) return;
                                // The parse is only a check: `action` receives the raw text, and
                                // an empty or non-object reply never reaches it.
                                if (!ParseReply(raw).is_object()) {
                                    engine::LogInfo("social network: the own record is not a JSON object");
                                    return;
                                }
                                social::RunCaught([&] { action(raw); });
                            });
}

void FacebookMananger::GetFriendsInGame(FriendsAction action, std::optional<std::vector<std::string>> users,
                                        const std::string& next) {
    if (!action) return;
    // The caller's entries come first and friends are appended after them. The list is shared
    // because it has to outlive this call and grow across the page replies.
    auto list = std::make_shared<std::vector<std::string>>(users ? std::move(*users) : std::vector<std::string>{});
    FriendsPage(std::move(action), std::move(list), next, std::make_shared<std::set<std::string>>());
}

void FacebookMananger::FriendsPage(FriendsAction action, std::shared_ptr<std::vector<std::string>> users,
                                   std::string next, std::shared_ptr<std::set<std::string>> cursorsSeen) {
    // Runs again for each page, so a sign-out between two pages ends the walk and delivers what
    // was gathered so far.
    if (!IsLogin()) {
        action(*users);
        return;
    }
    GraphParameters parameters{{"fields", kUserFields}, {"limit", kFriendPage}};
    if (!next.empty()) parameters["after"] = next;
    // The reply may come after the manager is gone; the handle lets the callback test for that
    // where a captured `this` could not.
    engine::Handle<FacebookMananger> self(this);
    GetSocialPlatform().API(
        "me/friends", 0, std::move(parameters), [self, action, users, cursorsSeen](const std::string& raw) {
            social::RunCaught([&] {
                const json reply = ParseReply(raw);
                // Throwing skips `action`, so a malformed page also withholds the entries of the
                // pages before it.
                if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_array())
                    throw std::runtime_error("social network: the friend list reply has no \"data\" list");
                const json& data = reply["data"];
                for (const auto& entry : data) users->push_back(entry.dump());
                std::string after;
                // An empty page ends the walk even when it carries a cursor.
                if (auto paging = reply.find("paging"); paging != reply.end() && paging->is_object() && !data.empty()) {
                    if (auto cursors = paging->find("cursors"); cursors != paging->end() && cursors->is_object()) {
                        if (auto a = cursors->find("after"); a != cursors->end())
                            after = a->is_string() ? a->get<std::string>() : a->dump();
                    }
                }
                // Either this was the last page or nobody is left to ask for the next one; both
                // deliver the list as it stands.
                if (after.empty() || !self) {
                    action(*users);
                    return;
                }
                // A network that hands back a cursor it gave before would page for ever.
                if (!cursorsSeen->insert(after).second) {
                    // With cursors "A", "B", "A" the third insert fails, so the walk stops there
                    // and delivers the entries of all three pages.
                    engine::LogWarning("social network: the friend list repeated a cursor; stopped there");
                    action(*users);
                    return;
                }
                self->FriendsPage(action, users, after, cursorsSeen);
            });
        });
}

void FacebookMananger::GetAppRequests(std::function<void(const std::vector<std::optional<std::string>>&)> action) {
    if (!IsLogin()) {
        // Unlike GetPlayerInfo, this answers a signed-out caller, with an empty list.
        if (action) action({});
        return;
    }
    GetSocialPlatform().API("me/apprequests", 0, std::nullopt, [action](const std::string& raw) {
        std::vector<std::optional<std::string>> requests;
        social::RunCaught([&] {
            if (raw.empty()) return;
            const json reply = ParseReply(raw);
            if (!reply.is_object()) throw std::runtime_error("social network: the app requests are not a JSON object");
            auto data = reply.find("data");
            if (data == reply.end()) return;
            if (!data->is_array()) throw std::runtime_error("social network: the app requests' \"data\" is not a list");
            for (const auto& entry : *data) {
                // Strings lose their quotes, numbers and booleans become text, and anything else
                // holds its place as an empty optional: ["a", 7, {}] gives "a", "7" and nothing.
                if (entry.is_string()) requests.emplace_back(entry.get<std::string>());
                else if (entry.is_number() || entry.is_boolean()) requests.emplace_back(entry.dump());
                else requests.emplace_back(std::nullopt);
            }
        });
        // Stands outside the parsing lambda, whose early returns leave only that lambda, so an
        // empty reply or one without "data" still delivers an empty list.
        if (action) action(requests);
    });
}

void FacebookMananger::ClearAppRequest(const std::string& requestId, std::function<void(const std::string&)> action) {
    // The request id is itself the graph path, and the reply text goes to `action` unparsed.
    GetSocialPlatform().API(requestId, 2, std::nullopt, std::move(action));
}

void FacebookMananger::AppRequest(std::function<void(int)> callBack, const std::string& message,
                                  std::optional<SocialIds> to, std::optional<SocialIds> filters,
                                  const std::string& data, const std::string& title) {
    // Returns without calling `callBack` when not initialized or not signed in.
    if (!IsInitialized() || !IsLogin()) return;
    GetSocialPlatform().AppRequest(message, std::move(to), std::move(filters), data, title, std::move(callBack));
}

void FacebookMananger::AppRequest(std::function<void(int)> callBack, const std::string& message,
                                  std::optional<SocialIds> to, const std::string& data, const std::string& title) {
    AppRequest(std::move(callBack), message, std::move(to), std::nullopt, data, title);
}

void FacebookMananger::AppInvite(std::function<void(int)> callBack, const std::string& message,
                                 const std::string& data, const std::string& title) {
    // Names no recipients and narrows the choice with the invite filter alone.
    AppRequest(std::move(callBack), message, std::nullopt, SocialIds{kInviteFilter}, data, title);
}

}  // namespace kestova
