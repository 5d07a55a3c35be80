// The game's social-network service: owns the client adapter and adds the guards, queries and reply
// parsing the game relies on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/SocialNetwork.h"
#include "framework/SingletonBehaviour.h"
#include "social/network/IFacebook.h"

namespace kestova {

// Single entry point to the social network for the rest of the game, holding a platform client and
// the adapter built over it. Both are created on demand, so the first call that needs the adapter
// also settles which client is used, unless UseClient replaces it later. Results come back through
// callbacks, and some calls return without running theirs when the user is not signed in.
class FacebookMananger : public SingletonBehaviour<FacebookMananger> {
public:
    static constexpr const char* kUserFields = "id,name,picture.width(80).height(80)";
    // Kept as text because it goes into the graph parameters as a string; it sets the size of one
    // page, not of the whole friend list.
    static constexpr const char* kFriendPage = "50";
    static constexpr const char* kInviteFilter = "app_non_users";
    // Where the simulated network keeps who is signed in, in the persistent data folder.
    static constexpr const char* kSessionFile = "social_session.json";

    // Replaces the platform client (tests, the window's simulated network); the adapter follows it.
    void UseClient(std::unique_ptr<engine::SocialNetworkClient> client);
    // The reference is good only until the next UseClient, which destroys the client it refers to.
    engine::SocialNetworkClient& client();

    IFacebook& GetSocialPlatform();
    void Initialize(std::function<void()> callBack);
    void Login(std::function<void()> callBack);
    void Logout();
    bool IsLogin();
    bool IsInitialized();
    std::string UserId();
    std::string TokenString();

    void GetPlayerInfo(std::function<void(const std::string&)> action);
    // `users` seeds the result and `next` is the cursor to start after; left empty, the walk
    // begins at the first page. Each friend is delivered as JSON text.
    void GetFriendsInGame(std::function<void(const std::vector<std::string>&)> action,
                          std::optional<std::vector<std::string>> users = std::nullopt, const std::string& next = "");
    // An empty optional stands for an entry that was not a string, number or boolean.
    void GetAppRequests(std::function<void(const std::vector<std::optional<std::string>>&)> action);
    void ClearAppRequest(const std::string& requestId, std::function<void(const std::string&)> action);
    void AppRequest(std::function<void(int)> callBack, const std::string& message, std::optional<SocialIds> to,
                    std::optional<SocialIds> filters, const std::string& data, const std::string& title);
    void AppRequest(std::function<void(int)> callBack, const std::string& message, std::optional<SocialIds> to,
                    const std::string& data, const std::string& title);
    void AppInvite(std::function<void(int)> callBack, const std::string& message, const std::string& data,
                   const std::string& title);

protected:
    void Awake() override;

private:
    using FriendsAction = std::function<void(const std::vector<std::string>&)>;
    // Fetches one page and calls itself for the next; `users` and `cursorsSeen` are shared by all
    // pages of one walk.
    void FriendsPage(FriendsAction action, std::shared_ptr<std::vector<std::string>> users, std::string next,
                     std::shared_ptr<std::set<std::string>> cursorsSeen);
    static std::unique_ptr<engine::SocialNetworkClient> DefaultClient();

    std::unique_ptr<engine::SocialNetworkClient> client_;
    // Declared after client_ so that it is destroyed before the client it was built on.
    std::unique_ptr<IFacebook> _social;
    engine::Subscription poll_;
};

}  // namespace kestova
