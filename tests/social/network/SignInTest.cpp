/*
 * Drives the game's social sign-in against a simulated network and checks initialisation, sign-in,
 * sign-out, expiry, the network's screens and the remembered session. A test scripts the network's
 * next answer through net_, calls MySocialHelper, then runs frames or fixed-step seconds, because
 * scripted answers arrive on a later frame. Results are read back from MySocialHelper and
 * FacebookMananger, which hold state between calls, so the table-driven sign-in tests reset the
 * singletons and install a new network at the start of each case. The last tests check how the
 * network's user table is parsed and what the shipped one contains.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/backend/AnalyticsHelper.h"
#include "tests/social/network/SocialTestSupport.h"

namespace kestova {
namespace {

using Net = engine::SimulatedSocialNetwork;
using Login = Net::LoginScript;

class SocialSignInTest : public SocialFixture {};

// The wait for an answer ends after about ten seconds. A network that answers at 12 seconds has
// already been given up on, so the callback comes at 10; the late answer must still leave the
// client initialised, without a second call.
TEST_F(SocialSignInTest, InitialisationCallsBackOnceWhateverTheNetworkDoes) {
    struct Case {
        const char* name;
        Net::InitOutcome outcome;
        double answerDelay;
        bool initialised;
        double calledAfter;  // seconds of fixed-step time
        // Null where the case expects no particular log line.
        const char* logged;
    };
    const Case cases[] = {
        {"succeeds", Net::InitOutcome::Succeed, 0, true, 0.02, nullptr},
        {"fails", Net::InitOutcome::Fail, 0, false, 0.02, "initialisation failed"},
        {"never answers", Net::InitOutcome::NeverAnswer, 0, false, 10.0, "no answer to initialisation"},
        {"answers after the wait", Net::InitOutcome::Succeed, 12.0, true, 10.0, "no answer to initialisation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An initialised client would call back at once, so each case needs a new one. The reset
        // has to come first: InstallNetwork hands the network to the FacebookMananger that exists
        // at that moment.
        SingletonRegistry::ResetAll();
        InstallNetwork();
        net_->ScriptInit(c.outcome);
        net_->SetAnswerDelay(c.answerDelay);
        engine::ScopedLogCapture log;
        int calls = 0;
        // Stays negative if the callback does not come, so the time check fails along with the
        // count.
        double calledAt = -1;
        // The world keeps running from case to case, so times are measured from here and not from
        // zero.
        const double start = World().time().unscaledTime;
        MySocialHelper::Initialize([&] {
            ++calls;
            calledAt = World().time().unscaledTime - start;
        });
        this->world_.RunSeconds(9.9);
        // Only the two cases that wait the full ten seconds must still be silent at 9.9; for the
        // others the time check below is enough.
        if (c.calledAfter >= 9.9) {
            EXPECT_EQ(calls, 0);
        }
        // Brings the total to 13.9 seconds, past the answer due at 12, so a second callback would
        // show in the count.
        this->world_.RunSeconds(4.0);
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(calledAt, c.calledAfter, 0.05);
        EXPECT_EQ(FacebookMananger::Get().IsInitialized(), c.initialised);
        EXPECT_EQ(net_->activations(), c.initialised ? 1 : 0);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

// InitNetwork accounts for the first activation and the only client initialisation. The second
// Initialize adds an activation but no client call, and done is read without running a frame,
// which proves the callback is immediate.
TEST_F(SocialSignInTest, AnAlreadyInitialisedClientReportsActivationAndCallsBackAtOnce) {
    InitNetwork();
    bool done = false;
    MySocialHelper::Initialize([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(net_->activations(), 2);
    EXPECT_EQ(net_->initCalls(), 1);
}

// Cancelled and failed sign-ins raise LoginChanged too, so a listener hears of each answer and not
// only of successes. The event entry records IsLogin at the moment it is raised, which shows that
// the state is updated before listeners run.
TEST_F(SocialSignInTest, EveryAnsweredSignInRaisesLoginChangedBeforeTheAction) {
    struct Case {
        const char* name;
        Login script;
        bool duplicate;
        bool signedIn;
    };
    // User 999 is not in TestSocialUsers, so a sign-in scripted for it ends signed out, just like
    // a cancel. The last case delivers its answer twice and must still give one event and one
    // action.
    const Case cases[] = {
        {"succeeds", {Login::Kind::SignIn, "100001", ""}, false, true},
        {"cancelled", {Login::Kind::Cancel, "", ""}, false, false},
        {"fails", {Login::Kind::Fail, "", "network down"}, false, false},
        {"unknown user", {Login::Kind::SignIn, "999", ""}, false, false},
        {"answered twice", {Login::Kind::SignIn, "100002", ""}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SingletonRegistry::ResetAll();
        MySocialHelper::ResetForTests();
        InstallNetwork();
        InitNetwork();
        net_->SetDuplicateDelivery(c.duplicate);
        std::vector<std::string> order;
        auto sub = MySocialHelper::LoginChanged.Subscribe([&] {
            order.push_back(std::string("event:") + (MySocialHelper::IsLogin() ? "in" : "out"));
        });
        net_->ScriptLogin(c.script);
        MySocialHelper::Login(SocialPlatform::Facebook, [&] { order.push_back("action"); });
        EXPECT_TRUE(order.empty());  // the answer comes on a later frame
        Frames(3);
        const std::string event = std::string("event:") + (c.signedIn ? "in" : "out");
        // Comparing the whole list checks the order and the count together.
        EXPECT_EQ(order, (std::vector<std::string>{event, "action"}));
        EXPECT_EQ(MySocialHelper::IsLogin(), c.signedIn);
        EXPECT_EQ(MySocialHelper::GetSocialPlatform(), c.signedIn ? SocialPlatform::Facebook : SocialPlatform::Guest);
        EXPECT_EQ(MySocialHelper::GetSocailId(), c.signedIn ? c.script.userId : "");
        // One request was made, even where the answer came twice; the size check also guards the
        // index below.
        ASSERT_EQ(net_->loginPermissions().size(), 1u);
        EXPECT_EQ(net_->loginPermissions()[0], std::vector<std::string>{"public_profile"});
    }
}

TEST_F(SocialSignInTest, SignInBeforeInitialisationOrOnAnotherPlatformDoesNothing) {
    int events = 0, actions = 0;
    auto sub = MySocialHelper::LoginChanged.Subscribe([&] { ++events; });
    // Scripted to succeed, so that a sign-in which wrongly got through would move the counters.
    net_->ScriptLogin({Login::Kind::SignIn, "100001", ""});
    MySocialHelper::Login(SocialPlatform::Facebook, [&] { ++actions; });
    Frames(3);
    // From here the client is initialised, which leaves the platform as the only reason to refuse.
    InitNetwork();
    for (auto platform : {SocialPlatform::Apple, SocialPlatform::Google, SocialPlatform::Guest})
        MySocialHelper::Login(platform, [&] { ++actions; });
    Frames(3);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(net_->loginPermissions().empty());
    EXPECT_FALSE(MySocialHelper::IsLogin());
    EXPECT_EQ(MySocialHelper::GetSocialPlatforms(), std::vector<SocialPlatform>{SocialPlatform::Facebook});
}

// Signing out of Apple while signed in through Facebook leaves the sign-in alone and raises
// nothing, yet the install id changes in both cases.
TEST_F(SocialSignInTest, SignOutRaisesTheEventOnlyForTheNetworkButAlwaysRenewsTheInstallId) {
    struct Case {
        SocialPlatform platform;
        int events;
        bool stillSignedIn;
    };
    for (const Case c : {Case{SocialPlatform::Facebook, 1, false}, Case{SocialPlatform::Apple, 0, true}}) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        SingletonRegistry::ResetAll();
        MySocialHelper::ResetForTests();
        InstallNetwork();
        InitNetwork();
        SignIn("100001");
        const std::string before = AnalyticsHelper::GetDataHashCode();
        int events = 0;
        // Starts as true so that the check below fails unless the event ran and already saw the
        // player signed out.
        bool signedInDuringEvent = true;
        auto sub = MySocialHelper::LoginChanged.Subscribe([&] {
            ++events;
            signedInDuringEvent = MySocialHelper::IsLogin();
        });
        MySocialHelper::Logout(c.platform);
        EXPECT_EQ(events, c.events);
        if (c.events) {
            EXPECT_FALSE(signedInDuringEvent);
        }
        EXPECT_EQ(MySocialHelper::IsLogin(), c.stillSignedIn);
        // Read from the store itself. It must be both different and not empty, so merely clearing
        // the key would not pass.
        const std::string after = PlayerPrefsHelper::Store().GetString(AnalyticsHelper::DeviceIdOnceInstall);
        EXPECT_FALSE(after.empty());
        EXPECT_NE(after, before);
    }
}

// Expiry shows only when the state is read: id, platform and token all fall back to signed-out
// values while LoginChanged stays silent. Code that relies on the event alone will not notice it.
TEST_F(SocialSignInTest, AnExpiredTokenReadsAsSignedOutWithoutAnEvent) {
    InitNetwork();
    SignIn("100002");
    int events = 0;
    auto sub = MySocialHelper::LoginChanged.Subscribe([&] { ++events; });
    net_->ExpireSession();
    Frames();
    EXPECT_FALSE(MySocialHelper::IsLogin());
    EXPECT_EQ(MySocialHelper::GetSocailId(), "");
    EXPECT_EQ(MySocialHelper::GetSocialPlatform(), SocialPlatform::Guest);
    EXPECT_EQ(FacebookMananger::Get().TokenString(), "");
    EXPECT_EQ(events, 0);
}

// A client that still holds a token while it is not initialised: the game reads that as signed out.
TEST_F(SocialSignInTest, AHeldTokenWithoutAnInitialisedClientIsNoSignIn) {
    // Claims a login and a token while not initialised. MySocialHelper must answer as for a guest,
    // although FacebookMananger still hands out the raw user id.
    struct Stale : Net {
        using Net::Net;
        bool IsInitialized() const override { return false; }
        bool IsLoggedIn() const override { return true; }
        std::optional<engine::SocialAccessToken> CurrentAccessToken() const override {
            return engine::SocialAccessToken{"100001", "tok-100001"};
        }
    };
    // Replaces the network that SetUp installed, so net_ is not used after this.
    FacebookMananger::Get().UseClient(std::make_unique<Stale>(TestSocialUsers()));
    EXPECT_FALSE(MySocialHelper::IsLogin());
    EXPECT_EQ(MySocialHelper::GetSocailId(), "");
    EXPECT_EQ(MySocialHelper::GetSocialPlatform(), SocialPlatform::Guest);
    EXPECT_EQ(FacebookMananger::Get().UserId(), "100001");
}

TEST_F(SocialSignInTest, TheNetworkScreensHoldTheGameStillWhileTheyShow) {
    // Draws nothing and keeps the callback instead, so the test decides when the player answers.
    struct Panel : engine::SimulatedSocialPanel {
        std::function<void(std::optional<std::string>)> pending;
        size_t listed = 0;
        void ShowSignIn(const std::vector<engine::SimulatedSocialUser>& users,
                        std::function<void(std::optional<std::string>)> choose) override {
            listed = users.size();
            pending = std::move(choose);
        }
        void ShowAppRequest(const engine::SocialAppRequestDialog&, const std::vector<engine::SimulatedSocialUser>&,
                            std::function<void(std::optional<std::vector<std::string>>)>) override {}
    };
    auto panel = std::make_shared<Panel>();
    net_->SetPanel(panel);
    InitNetwork();
    // An empty choice is a cancelled screen: the action still runs but nobody is signed in. It
    // goes first because the second choice leaves the player signed in.
    for (std::optional<std::string> choice : {std::optional<std::string>(), std::optional<std::string>("100001")}) {
        int actions = 0;
        MySocialHelper::Login(SocialPlatform::Facebook, [&] { ++actions; });
        ASSERT_TRUE(panel->pending);
        EXPECT_EQ(panel->listed, TestSocialUsers().size());
        EXPECT_EQ(World().time().timeScale, 0.0f);
        Frames(5);
        EXPECT_EQ(actions, 0);
        // Leaves pending empty, so the assertion in the next round proves that a new screen was
        // shown.
        auto choose = std::exchange(panel->pending, nullptr);
        choose(choice);
        // Time runs again as soon as the choice is made, while the action waits for a later frame.
        EXPECT_EQ(World().time().timeScale, 1.0f);
        Frames();
        EXPECT_EQ(actions, 1);
        EXPECT_EQ(MySocialHelper::IsLogin(), choice.has_value());
    }
}

class SocialSessionTest : public SocialFixture {
protected:
    std::filesystem::path SessionFile() const { return std::filesystem::path(folder_.path()) / "session.json"; }
    // A new run: fresh singletons, a new network reading the same session file.
    void Restart() {
        // The file outlives the singletons because folder_ belongs to the fixture. The new network
        // must be in place before InitNetwork, since the old client went with the reset.
        SingletonRegistry::ResetAll();
        InstallNetwork(SessionFile());
        InitNetwork();
    }
    TempFolder folder_;
};

TEST_F(SocialSessionTest, ASignInIsRememberedAcrossRunsWithoutItsToken) {
    Restart();
    SignIn("100002");
    std::ifstream in(SessionFile());
    const std::string stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(stored.find("100002"), std::string::npos);
    // The test tokens all begin with this prefix, so finding it would mean a token was written.
    // After the restart the token can therefore only come from the user table.
    EXPECT_EQ(stored.find("tok-"), std::string::npos);

    Restart();
    EXPECT_EQ(MySocialHelper::GetSocailId(), "100002");
    EXPECT_EQ(FacebookMananger::Get().TokenString(), "tok-100002");

    MySocialHelper::Logout(SocialPlatform::Facebook);
    // The sign-out must reach the file as well, or this run would start signed in again.
    Restart();
    EXPECT_FALSE(MySocialHelper::IsLogin());
}

// Covers text that is not JSON, JSON of the wrong kind, an id that is not digits and a digit id
// that no test user has. Initialisation must still succeed in each case, as Restart asserts.
TEST_F(SocialSessionTest, ABrokenSessionFileStartsSignedOut) {
    for (const char* text : {"{not json", "[]", "{\"userId\":\"../x\"}", "{\"userId\":\"424242\"}"}) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Restart reads it.
        std::ofstream(SessionFile()) << text;
        engine::ScopedLogCapture log;
        Restart();
        EXPECT_FALSE(MySocialHelper::IsLogin());
    }
}

// Of the five entries only 1 and 4 remain: "ab" is not digits, 3 has no token and 7 is not an
// object. Friends are filtered the same way, which drops "x" and the bare number 3.
TEST(SimulatedSocialUsersTest, EntriesWithoutADigitIdOrATokenAreSkipped) {
    engine::ScopedLogCapture log;
    auto users = engine::SimulatedSocialNetwork::ParseUsers(
        R"([{"id":"1","name":"A","token":"t","friends":["2","x",3]},{"id":"ab","token":"t"},{"id":"3"},7,
            {"id":"4","token":"u","picture":"4.png"}])");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].friends, std::vector<std::string>{"2"});
    EXPECT_EQ(users[1].picture, "4.png");
    // An object in place of the array, or no text at all, gives an empty table.
    EXPECT_TRUE(engine::SimulatedSocialNetwork::ParseUsers("{\"id\":1}").empty());
    EXPECT_TRUE(engine::SimulatedSocialNetwork::ParseUsers("").empty());
}

TEST(SimulatedSocialUsersTest, TheShippedTableHasUsersWithPicturesTheBackendServes) {
    const std::filesystem::path content = std::getenv("KESTOVA_CONTENT_DIR");
    auto users = engine::SimulatedSocialNetwork::LoadUsers(content / "simulated" / "social_users.json");
    ASSERT_GE(users.size(), 2u);
    for (const auto& user : users) {
        SCOPED_TRACE(user.id);
        EXPECT_FALSE(user.name.empty());
        ASSERT_FALSE(user.picture.empty());
        // Picture names are relative to the folder that holds the table.
        EXPECT_TRUE(std::filesystem::exists(content / "simulated" / user.picture));
    }
}

}  // namespace
}  // namespace kestova
