// Simulated social network for the desktop and tests: a table of users, a remembered session, graph
// answers, app requests, and scripted outcomes; a panel, when given, lets a person answer instead.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/SocialNetwork.h"

namespace engine {

struct SimulatedSocialUser {
    std::string id;  // digits only
    std::string name;
    std::string token;
    std::string picture;  // file name under content/simulated, may be empty
    std::vector<std::string> friends;
};

// A request one user sent another through the app-request dialog.
struct SimulatedAppRequest {
    std::string id;  // "<number>_<recipient id>", as the network writes them
    std::string fromId;
    std::string toId;
    std::string data;
    std::string message;
};

// What a person sees in the window: sign-in and app-request sheets. `choose` with nothing is a cancel.
class SimulatedSocialPanel {
public:
    virtual ~SimulatedSocialPanel() = default;
    virtual void ShowSignIn(const std::vector<SimulatedSocialUser>& users,
                            std::function<void(std::optional<std::string> userId)> choose) = 0;
    virtual void ShowAppRequest(const SocialAppRequestDialog& dialog, const std::vector<SimulatedSocialUser>& candidates,
                                std::function<void(std::optional<std::vector<std::string>> recipients)> choose) = 0;
};

class SimulatedSocialNetwork : public SocialNetworkClient {
public:
    // Users of a "social_users.json" text; entries without a digit id and a token are skipped and logged.
    static std::vector<SimulatedSocialUser> ParseUsers(std::string_view jsonText);
    static std::vector<SimulatedSocialUser> LoadUsers(const std::filesystem::path& file);

    // `sessionFile` keeps the signed-in user id (never the token) across runs; empty keeps nothing.
    explicit SimulatedSocialNetwork(std::vector<SimulatedSocialUser> users, std::filesystem::path sessionFile = {});
    ~SimulatedSocialNetwork() override;

    // --- SocialNetworkClient
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onVisibility) override;
    void ActivateApp() override { ++activations_; }
    bool IsLoggedIn() const override { return initialized_ && session_.has_value(); }
    std::optional<SocialAccessToken> CurrentAccessToken() const override;
    void LogInWithReadPermissions(std::vector<std::string> permissions,
                                  std::function<void(const SocialLoginResult&)> done) override;
    void LogOut() override;
    void GraphRequest(std::string query, GraphMethod method, std::map<std::string, std::string> parameters,
                      std::function<void(const SocialGraphResult&)> done) override;
    void AppRequest(SocialAppRequestDialog dialog, std::function<void(const SocialAppRequestResult&)> done) override;
    void Poll(double unscaledSeconds) override;

    // --- scripting
    enum class InitOutcome { Succeed, Fail, NeverAnswer };
    void ScriptInit(InitOutcome outcome) { initOutcome_ = outcome; }

    struct LoginScript {
        enum class Kind { SignIn, Cancel, Fail };
        Kind kind = Kind::Cancel;
        std::string userId;  // SignIn
        std::string error;   // Fail
    };
    // Answers the next sign-ins in order; with none queued the panel asks, or the sign-in is cancelled.
    void ScriptLogin(LoginScript script) { logins_.push_back(std::move(script)); }

    struct DialogScript {
        enum class Kind { Send, Cancel, Fail };
        Kind kind = Kind::Cancel;
        std::optional<std::vector<std::string>> recipients;  // Send: these, or every candidate
        std::string error;
    };
    void ScriptDialog(DialogScript script) { dialogs_.push_back(std::move(script)); }

    // Every graph request fails with this text until it is set empty.
    void SetGraphError(std::string error) { graphError_ = std::move(error); }
    // The next request on `query` answers this raw text instead of the network's own.
    void ScriptGraphReply(const std::string& query, std::string rawText) { graphReplies_[query].push_back(std::move(rawText)); }

    // Seconds of unscaled time before any answer arrives.
    void SetAnswerDelay(double seconds) { delay_ = seconds; }
    // Every answer is delivered twice, as a misbehaving client might.
    void SetDuplicateDelivery(bool twice) { duplicate_ = twice; }
    // The access token runs out: no token and not signed in, without any answer to the game.
    void ExpireSession();

    void SetPanel(std::shared_ptr<SimulatedSocialPanel> panel) { panel_ = std::move(panel); }
    // Picture addresses are this followed by "<id>/picture" (the local back-end serves them).
    void SetPictureBase(std::string base) { pictureBase_ = std::move(base); }

    void AddAppRequest(SimulatedAppRequest request) { requests_.push_back(std::move(request)); }
    std::string NewRequestId(const std::string& toId);

    // --- what happened
    struct GraphCall {
        std::string query;
        GraphMethod method;
        std::map<std::string, std::string> parameters;
    };
    const std::vector<GraphCall>& graphCalls() const { return graphCalls_; }
    const std::vector<std::vector<std::string>>& loginPermissions() const { return loginPermissions_; }
    const std::vector<SocialAppRequestDialog>& dialogsOpened() const { return dialogsOpened_; }
    const std::vector<SimulatedAppRequest>& appRequests() const { return requests_; }
    const std::vector<SimulatedSocialUser>& users() const { return users_; }
    int activations() const { return activations_; }
    int initCalls() const { return initCalls_; }
    bool covered() const { return covered_; }
    size_t pendingAnswers() const { return pending_.size(); }

private:
    const SimulatedSocialUser* FindUser(const std::string& id) const;
    void Deliver(std::function<void()> answer);
    void Cover(bool covered);
    void SignIn(const std::string& userId);
    void SaveSession() const;
    void LoadSession();
    SocialGraphResult Answer(const GraphCall& call);
    std::string UserRecord(const SimulatedSocialUser& user) const;
    std::vector<SimulatedSocialUser> Candidates(const SocialAppRequestDialog& dialog) const;
    SocialAppRequestResult Send(const SocialAppRequestDialog& dialog, std::vector<std::string> recipients);

    struct Pending {
        double due;  // below 0 until the first poll after the request
        double delay;
        std::function<void()> answer;
    };

    std::vector<SimulatedSocialUser> users_;
    std::filesystem::path sessionFile_;
    std::optional<std::string> remembered_;  // the user of the stored session, until initialised
    std::optional<std::string> session_;     // the signed-in user id
    bool tokenExpired_ = false;
    bool initialized_ = false;
    bool covered_ = false;
    std::function<void(bool)> onVisibility_;
    InitOutcome initOutcome_ = InitOutcome::Succeed;
    std::deque<LoginScript> logins_;
    std::deque<DialogScript> dialogs_;
    std::string graphError_;
    std::map<std::string, std::deque<std::string>> graphReplies_;
    double delay_ = 0;
    bool duplicate_ = false;
    double now_ = 0;
    std::vector<Pending> pending_;
    std::shared_ptr<SimulatedSocialPanel> panel_;
    std::string pictureBase_;
    std::vector<SimulatedAppRequest> requests_;
    long long nextRequest_ = 402'117'000'000'001;
    std::vector<GraphCall> graphCalls_;
    std::vector<std::vector<std::string>> loginPermissions_;
    std::vector<SocialAppRequestDialog> dialogsOpened_;
    int activations_ = 0;
    int initCalls_ = 0;
    // Panel answers that come after this network is gone do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
