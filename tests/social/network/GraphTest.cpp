/*
 * Runs the social manager against a simulated network with scripted logins, graph replies and
 * dialogs, and checks which requests go out and what reaches the caller's callbacks. A typical
 * test signs in, scripts an answer, calls the manager and then runs frames, because network
 * answers arrive in later frames. The signed-out cases check that no graph request or dialog is
 * started. The last two tests add a test back-end reached over HTTP: one checks the proof sent
 * with a request, the other downloads a profile picture.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/backend/ImageTask.h"
#include "protocol/PlayerBase.h"
#include "protocol/ProtoDataUtility.h"
#include "tests/social/network/SocialTestSupport.h"
#include "tests/support/JsonText.h"

namespace kestova {
namespace {

using nlohmann::json;
using Net = engine::SimulatedSocialNetwork;
using Dialog = Net::DialogScript;

class SocialGraphTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        InitNetwork();
    }
    FacebookMananger& Manager() { return FacebookMananger::Get(); }

    // The call count is kept beside the ids because paging must end in a single callback, however
    // many pages were read.
    struct Friends {
        int calls = 0;
        std::vector<std::string> ids;
    };
    Friends FetchFriends(std::optional<std::vector<std::string>> start = std::nullopt) {
        Friends out;
        Manager().GetFriendsInGame(
            [&](const std::vector<std::string>& users) {
                ++out.calls;
                for (const auto& u : users) {
                    auto j = testing::ParseJsonOrDiscarded(u);
                    // Entries are normally a user's JSON text and are reduced to the id. Text that
                    // is not an object, such as a plain "x" from the start list, is kept as it is.
                    out.ids.push_back(j.is_object() ? j.value("id", "?") : u);
                }
            },
            std::move(start));
        // The callback writes into the local result, so these frames have to cover the whole
        // paging, up to four requests in the longest test.
        Frames(10);
        return out;
    }
};

TEST_F(SocialGraphTest, TheOwnRecordAsksForIdNameAndPictureOnlyWhileSignedIn) {
    int calls = 0;
    std::string raw;
    Manager().GetPlayerInfo([&](const std::string& text) {
        ++calls;
        raw = text;
    });
    Frames();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(net_->graphCalls().empty());

    SignIn("100001");
    Manager().GetPlayerInfo([&](const std::string& text) {
        ++calls;
        raw = text;
    });
    Frames();
    // One call, not two: the request made before signing in was dropped rather than held back
    // until the sign-in.
    ASSERT_EQ(calls, 1);
    const auto reply = testing::ParseJson(raw);
    EXPECT_EQ(reply["id"], "100001");
    EXPECT_EQ(reply["name"], "Mira Holt");
    ASSERT_EQ(net_->graphCalls().size(), 1u);
    EXPECT_EQ(net_->graphCalls()[0].query, "me");
    EXPECT_EQ(net_->graphCalls()[0].parameters.at("fields"), "id,name,picture.width(80).height(80)");
}

TEST_F(SocialGraphTest, ABadOwnRecordReplyCallsNothingBack) {
    SignIn("100001");
    struct Case {
        const char* name;
        std::optional<std::string> reply;  // scripted raw text, or a graph error
        bool called;
    };
    // Any JSON object is passed on, even one without an id or name. Everything else, including
    // valid JSON such as an array, leaves the callback uncalled.
    const Case cases[] = {
        {"graph error", std::nullopt, false}, {"empty", "", false},          {"array", "[1,2]", false},
        {"not JSON", "{\"id\":", false},      {"object", "{\"x\":1}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) net_->ScriptGraphReply("me", *c.reply);
        else net_->SetGraphError("(#200) Permissions error");
        int calls = 0;
        Manager().GetPlayerInfo([&](const std::string&) { ++calls; });
        Frames();
        // Cleared only after the frames have run, so this case still sees the error and the next
        // one does not.
        net_->SetGraphError("");
        EXPECT_EQ(calls, c.called ? 1 : 0);
    }
    engine::ScopedLogCapture log;
    // An exception from the caller's action must not escape into the frame loop; it is caught and
    // logged at Info level.
    Manager().GetPlayerInfo([](const std::string&) { throw std::runtime_error("reader broke"); });
    Frames();
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "reader broke"));
}

TEST_F(SocialGraphTest, TheFriendListIsFetchedPageByPageAndCalledBackOnce) {
    SignIn("200000");
    // The start list is put before the fetched friends, so 1 + 120 gives the 121 ids and each
    // friend sits one index later.
    const Friends got = FetchFriends(std::vector<std::string>{"{\"id\":\"kept\"}"});
    EXPECT_EQ(got.calls, 1);
    ASSERT_EQ(got.ids.size(), 121u);
    EXPECT_EQ(got.ids.front(), "kept");
    for (int i = 0; i < 120; ++i) EXPECT_EQ(got.ids[static_cast<size_t>(i) + 1], std::to_string(300000 + i));
    // Three pages with entries, then the empty page that ends it.
    const auto& calls = net_->graphCalls();
    ASSERT_EQ(calls.size(), 4u);
    // With 50 per page, 120 friends arrive as 50, 50 and 20. Each cursor names the end of the page
    // before it, and c120 leads to the empty page.
    const char* afters[] = {nullptr, "c50", "c100", "c120"};
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].query, "me/friends");
        EXPECT_EQ(calls[i].parameters.at("limit"), "50");
        EXPECT_EQ(calls[i].parameters.at("fields"), "id,name,picture.width(80).height(80)");
        // The first request has no cursor; a missing parameter and a null table entry both compare
        // as empty text.
        EXPECT_EQ(calls[i].parameters.count("after") ? calls[i].parameters.at("after") : std::string(),
                  afters[i] ? afters[i] : "");
    }
}

TEST_F(SocialGraphTest, FriendPagingStopsByTheReplyAndAtARepeatedCursor) {
    SignIn("100001");
    const std::string page = R"({"data":[{"id":"1"}],"paging":{"cursors":{"after":"A"}}})";
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        int calls;  // of the caller's action
        std::vector<std::string> ids;
        size_t requests;
    };
    // A missing paging block, a missing cursor or empty data ends the list normally with one
    // callback. A malformed reply gives no callback at all, even when an earlier page was good.
    // For the repeated cursor the replies carry A, B, A: the third page's entry is still added,
    // giving 1, 2, 1, and then paging stops because A was already used.
    const Case cases[] = {
        {"no paging", {R"({"data":[{"id":"1"},{"id":"2"}]})"}, 1, {"1", "2"}, 1},
        {"empty data", {page, R"({"data":[],"paging":{"cursors":{"after":"B"}}})"}, 1, {"1"}, 2},
        {"no after", {R"({"data":[{"id":"1"}],"paging":{"cursors":{"before":"Z"}}})"}, 1, {"1"}, 1},
        {"repeated cursor", {page, R"({"data":[{"id":"2"}],"paging":{"cursors":{"after":"B"}}})", page}, 1,
         {"1", "2", "1"}, 3},
        {"not an object", {"[]"}, 0, {}, 1},
        {"no data", {R"({"paging":{}})"}, 0, {}, 1},
        {"broken second page", {page, "{\"data\":"}, 0, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The network's call list grows over all cases, so each case counts only its own requests.
        const size_t before = net_->graphCalls().size();
        // Scripted replies are served in order. Each case expects as many requests as it scripts
        // replies, so none is left over for the next case.
        for (const auto& r : c.replies) net_->ScriptGraphReply("me/friends", r);
        engine::ScopedLogCapture log;
        const Friends got = FetchFriends();
        EXPECT_EQ(got.calls, c.calls);
        EXPECT_EQ(got.ids, c.ids);
        EXPECT_EQ(net_->graphCalls().size() - before, c.requests);
    }
}

TEST_F(SocialGraphTest, SignedOutTheFriendListAndAppRequestsAnswerAtOnceEmpty) {
    const Friends got = FetchFriends(std::vector<std::string>{"x"});
    EXPECT_EQ(got.calls, 1);
    // Signed out, the start list comes back unchanged, so earlier entries are not lost.
    EXPECT_EQ(got.ids, std::vector<std::string>{"x"});
    int calls = 0;
    Manager().GetAppRequests([&](const std::vector<std::optional<std::string>>& list) {
        ++calls;
        EXPECT_TRUE(list.empty());
    });
    // No frames are run before this check, so the answer has to come from within the call itself.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(net_->graphCalls().empty());
}

TEST_F(SocialGraphTest, AppRequestsListEachEntryAsItsTextAndDeleteRemovesOne) {
    SignIn("100001");
    struct Case {
        const char* name;
        std::string reply;
        std::vector<std::optional<std::string>> list;
    };
    // Strings stay as they are, while numbers and booleans become their JSON text. Objects and
    // null become empty entries instead of being skipped, so five values in give five out. Unlike
    // the friend list, a malformed reply still calls back, with an empty list.
    const Case cases[] = {
        {"values", R"({"data":["a",3,true,{"id":"1"},null]})", {"a", "3", "true", std::nullopt, std::nullopt}},
        {"no data", R"({"x":1})", {}},
        {"not an object", "[\"a\"]", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net_->ScriptGraphReply("me/apprequests", c.reply);
        // The placeholder tells a callback with an empty list apart from no callback at all.
        std::vector<std::optional<std::string>> got{"untouched"};
        Manager().GetAppRequests([&](const std::vector<std::optional<std::string>>& list) { got = list; });
        Frames();
        EXPECT_EQ(got, c.list);
    }

    net_->AddAppRequest({net_->NewRequestId("100001"), "100002", "100001", "ask", "Send me a life"});
    // The simulated network makes up the id, so it is read back here; it then serves as the whole
    // query of the Delete call.
    const std::string id = net_->appRequests().back().id;
    std::string answer;
    Manager().ClearAppRequest(id, [&](const std::string& raw) { answer = raw; });
    Frames();
    EXPECT_EQ(testing::ParseJson(answer)["success"], true);
    EXPECT_TRUE(net_->appRequests().empty());
    EXPECT_EQ(net_->graphCalls().back().method, engine::GraphMethod::Delete);
    EXPECT_EQ(net_->graphCalls().back().query, id);
}

TEST_F(SocialGraphTest, TheAppRequestDialogCountsRecipientsOnlyWhenSent) {
    SignIn("100001");
    struct Case {
        const char* name;
        Dialog script;
        bool duplicate;
        std::vector<int> counts;
    };
    // Each callback adds one entry to counts. A send that lists nobody still reports 0, while a
    // cancelled or failed dialog reports nothing, and an answer delivered twice is counted once.
    const Case cases[] = {
        {"two picked", {Dialog::Kind::Send, std::vector<std::string>{"100002", "555"}, ""}, false, {2}},
        {"none listed", {Dialog::Kind::Send, std::vector<std::string>{}, ""}, false, {0}},
        {"cancelled", {Dialog::Kind::Cancel, std::nullopt, ""}, false, {}},
        {"error", {Dialog::Kind::Fail, std::nullopt, "dialog broke"}, false, {}},
        {"answered twice", {Dialog::Kind::Send, std::vector<std::string>{"100002"}, ""}, true, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net_->SetDuplicateDelivery(c.duplicate);
        net_->ScriptDialog(c.script);
        std::vector<int> counts;
        Manager().AppRequest([&](int n) { counts.push_back(n); }, "Send me a life", SocialIds{"100002"}, "ask",
                             "Lives");
        // The extra frames give a duplicate answer time to arrive before the counts are compared.
        Frames(3);
        net_->SetDuplicateDelivery(false);
        EXPECT_EQ(counts, c.counts);
    }
    // This is the dialog from the first case; the absent filter and recipient limit show that the
    // request leaves those choices unset.
    const auto& opened = net_->dialogsOpened().front();
    EXPECT_EQ(opened.message, "Send me a life");
    EXPECT_EQ(opened.data, "ask");
    EXPECT_EQ(opened.title, "Lives");
    EXPECT_FALSE(opened.filters.has_value());
    EXPECT_FALSE(opened.maxRecipients.has_value());
    EXPECT_TRUE(opened.excludeIds.empty());

    engine::ScopedLogCapture log;
    net_->ScriptDialog({Dialog::Kind::Send, std::nullopt, ""});
    // As with the own record, an exception from the caller's action ends up in the log and goes no
    // further.
    Manager().AppRequest([](int) { throw std::runtime_error("counter broke"); }, "m", std::nullopt, "send", "t");
    Frames();
    EXPECT_TRUE(log.Contains(engine::LogType::Info, "counter broke"));
}

TEST_F(SocialGraphTest, TheInvitationFiltersToFriendsNotPlayingAndNeedsASignIn) {
    // This counter belongs to the signed-out invitation alone and is checked again at the end, so
    // a late callback after the sign-in would show up.
    int calls = 0;
    Manager().AppInvite([&](int) { ++calls; }, "Play with me", "invite", "Invite");
    Frames();
    EXPECT_TRUE(net_->dialogsOpened().empty());

    SignIn("100001");
    // The script names no recipients, so the simulated network picks them by the dialog's filter.
    net_->ScriptDialog({Dialog::Kind::Send, std::nullopt, ""});
    // Starting at -1 keeps a missing callback apart from a reported count of zero.
    int count = -1;
    Manager().AppInvite([&](int n) { count = n; }, "Play with me", "invite", "Invite");
    Frames();
    ASSERT_EQ(net_->dialogsOpened().size(), 1u);
    EXPECT_FALSE(net_->dialogsOpened()[0].to.has_value());
    EXPECT_EQ(net_->dialogsOpened()[0].filters, (std::vector<std::string>{"app_non_users"}));
    // 100001's only friend outside the game is 555.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(net_->appRequests().back().toId, "555");
    EXPECT_EQ(calls, 0);
}

class SocialBackendTest : public SocialBackendFixture {};

// The back-end links a social id to a player only for a request that proves the network user.
TEST_F(SocialBackendTest, RequestsCarryTheSignedInUsersProofAndTheBackendChecksIt) {
    InitNetwork();
    auto sync = [&](const std::string& socialId) {
        Zandrell::ProtoData::PlayerBase::SyncRequest request;
        request.SyncId = socialId;
        auto bytes = Zandrell::ProtoData::ProtoDataUtility::Serialize(request);
        // Empty until the call ends. A call that ends without a reply gives -1, and one that does
        // not end in time gives -2, so neither can pass for the accepted code 1.
        std::optional<int> code;
        ApiHelper::Get().HttpPost<Zandrell::ProtoData::PlayerBase::SyncResponse>(
            server_.Service("playerbase"), 110, Bytes(bytes.begin(), bytes.end()),
            [&](bool, std::optional<Zandrell::ProtoData::PlayerBase::SyncResponse> reply) {
                code = reply ? reply->GetErrorCode() : -1;
            });
        EXPECT_TRUE(PumpUntil([&] { return code.has_value(); }));
        return code.value_or(-2);
    };
    // The steps build on each other: the expiry step needs the session opened by the step before
    // it.
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* header;  // nullptr: none sent
        bool accepted;
    };
    // The shipped table's users, which the test server reads too.
    auto user = [&](const char* id) {
        // The returned lambda keeps only the pointer, so the id's string must live until the step
        // runs; here it belongs to the shipped user list.
        return [this, id] {
            net_->ScriptLogin({Net::LoginScript::Kind::SignIn, id, ""});
            MySocialHelper::Login(SocialPlatform::Facebook);
            Frames();
        };
    };
    InstallNetwork();
    const auto shipped = Net::LoadUsers(std::filesystem::path(std::getenv("KESTOVA_CONTENT_DIR")) / "simulated" /
                                        "social_users.json");
    ASSERT_FALSE(shipped.empty());
    auto network = std::make_unique<Net>(shipped);
    // The raw pointer is taken before the move, because the manager then owns the network and the
    // local unique_ptr is empty.
    net_ = network.get();
    FacebookMananger::Get().UseClient(std::move(network));
    // The client was just replaced, so the setup done at the top of the test has to be repeated
    // for the new one.
    InitNetwork();
    const std::string id = shipped[0].id;
    // The proof is the user's id, an equals sign and the token. The string has to outlive the
    // table, which holds only a pointer to its text.
    const std::string proof = id + "=" + shipped[0].token;
    const Step steps[] = {
        {"guest", [] {}, nullptr, false},
        {"signed in", user(shipped[0].id.c_str()), proof.c_str(), true},
        {"token expired", [this] { net_->ExpireSession(); }, nullptr, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // Counting before the call shows that each step sends exactly one request, so the last one
        // received is the one to inspect.
        const size_t before = Arrived("/container/playerbase/110");
        const int code = sync(id);
        auto sent = server_.ReceivedOn("/container/playerbase/110");
        ASSERT_EQ(sent.size(), before + 1);
        const auto& headers = sent.back().headers;
        auto found = headers.find(ApiHelper::kSocialHeader);
        if (s.header) {
            ASSERT_NE(found, headers.end());
            EXPECT_EQ(found->second, s.header);
        } else {
            // Without a valid session the header is left out entirely, not sent empty.
            EXPECT_EQ(found, headers.end());
        }
        EXPECT_EQ(code == 1, s.accepted) << code;
    }
}

// The game's own client: the shipped users, and picture addresses the local back-end answers.
TEST_F(SocialBackendTest, TheOwnRecordsPictureComesFromTheBackend) {
    // Passing null makes the manager fall back to its own client, so this test works on the one
    // fetched below and not on net_.
    FacebookMananger::Get().UseClient(nullptr);
    auto* network = dynamic_cast<Net*>(&FacebookMananger::Get().client());
    ASSERT_NE(network, nullptr);
    ASSERT_FALSE(network->users().empty());
    const auto user = network->users().front();
    InitNetwork();
    network->ScriptLogin({Net::LoginScript::Kind::SignIn, user.id, ""});
    MySocialHelper::Login(SocialPlatform::Facebook);
    Frames();
    std::string url;
    FacebookMananger::Get().GetPlayerInfo([&](const std::string& raw) {
        url = testing::ParseJson(raw)["picture"]["data"]["url"].get<std::string>();
    });
    Frames();
    // The address starts with the test server's root, so the download below goes to this server
    // and not to an outside host.
    EXPECT_EQ(url, server_.Root() + "/social/" + user.id + "/picture");

    std::shared_ptr<engine::Sprite> picture;
    // Kept apart from the picture so that a load which ends with none stops the wait and fails the
    // final check, instead of running into the timeout.
    bool ended = false;
    auto& task = ImageTask::Create(World(), url, "Images");
    task.AddListener([&](BaseTask&, const std::shared_ptr<engine::Sprite>& s) {
        picture = s;
        ended = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return ended; }));
    EXPECT_NE(picture, nullptr);
}

}  // namespace
}  // namespace kestova
