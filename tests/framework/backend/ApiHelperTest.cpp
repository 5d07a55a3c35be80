/*
 * Drives ApiHelper against a local HTTP server and checks what goes over the wire and what comes
 * back to callbacks. A fixture test scripts a reply for a path, starts a call, then steps frames
 * until the callback has filled locals it captured by reference. The server's record of received
 * requests is read only after that wait. Request ids, in-flight calls and player tokens are state
 * that outlives a single call, so the order of calls within a test decides the expected numbers.
 * Path joining and settings are checked without the server.
 */
#include <optional>
#include <stdexcept>

#include "protocol/BaseResponse.h"
#include "protocol/PlayerBase.h"
#include "framework/SingletonRegistry.h"
#include "protocol/ProtoDataUtility.h"
#include "tests/framework/backend/BackendFixture.h"

namespace kestova {
namespace {

using Zandrell::ProtoData::BaseResponse;
using Zandrell::ProtoData::ProtoDataUtility;
using Zandrell::ProtoData::PlayerBase::QueryPlayerIdResponse;
using Reply = testing::BackendTestServer::Reply;

// Builds the body of a typed reply. With no ids, PlayerIds stays unset instead of becoming an
// empty list, so the reply carries only its code.
std::string Encoded(int code, std::vector<std::string> ids = {}) {
    QueryPlayerIdResponse reply;
    reply.ErrorCode = code;
    if (!ids.empty()) {
        reply.PlayerIds.emplace();
        for (auto& id : ids) reply.PlayerIds->push_back(id);
    }
    auto bytes = ProtoDataUtility::Serialize(reply);
    return std::string(bytes.begin(), bytes.end());
}

// Base64 of these bytes is "+/8=", so every escaped character appears.
const Bytes kMessage{0xfb, 0xff};

// Records what one typed call reported. It is filled through a reference, so it must stay alive
// until its callback has run or can no longer run. The count is kept beside the flag because a
// second delivery would leave the flag unchanged.
struct Outcome {
    bool called = false;
    bool ok = false;
    std::optional<QueryPlayerIdResponse> reply;
    int calls = 0;
};

class ApiHelperTest : public BackendFixture {
protected:
    // The returned callback holds a reference to the outcome, not a copy, which lets the pumping
    // condition see the change as soon as a reply is delivered.
    ApiHelper::TypedCallback<QueryPlayerIdResponse> Into(Outcome& out) {
        return [&out](bool ok, std::optional<QueryPlayerIdResponse> reply) {
            out.called = true;
            out.ok = ok;
            out.reply = std::move(reply);
            ++out.calls;
        };
    }
    std::string Player() const { return server_.Service("playerbase"); }
};

TEST(ApiHelperPathTest, PathCombineTrimsAndSkipsParts) {
    struct Case {
        std::vector<std::optional<std::string>> parts;
        std::string joined;
    };
    // Slashes are trimmed from both ends of a part and backslashes become slashes, so "/x\y/"
    // gives "x/y". Unset and empty parts add no separator: "", "//a//" and "b" give "a/b". Slashes
    // inside a part survive, which keeps the "//" after a scheme intact.
    const Case cases[] = {
        {{"a/b/", "101"}, "a/b/101"},
        {{"/x\\y/", std::nullopt}, "x/y"},
        {{"", "//a//", "b"}, "a/b"},
        {{"https://host/container/club/", "401"}, "https://host/container/club/401"},
    };
    for (const auto& c : cases) EXPECT_EQ(ApiHelper::PathCombine(c.parts), c.joined);
}

TEST_F(ApiHelperTest, RequestsGoOutAsQueryOrFormWithEscapedBase64) {
    Outcome get, post, bareGet, barePost;
    // The four calls take ids 1 to 4 in the order they are made here, so moving one changes the
    // ids expected below. The second address ends in a slash and must still reach the same path
    // shape as the others.
    ApiHelper::Get().HttpGet<QueryPlayerIdResponse>(Player(), 103, kMessage, Into(get));
    ApiHelper::Get().HttpPost<QueryPlayerIdResponse>(Player() + "/", 105, kMessage, Into(post));
    ApiHelper::Get().HttpGet<QueryPlayerIdResponse>(Player(), 106, std::nullopt, Into(bareGet));
    ApiHelper::Get().HttpPost<QueryPlayerIdResponse>(Player(), 107, std::nullopt, Into(barePost));
    // All four replies are awaited before the server's records are read. The replies may come in a
    // different order, which does no harm because the records are looked up by path.
    ASSERT_TRUE(PumpUntil([&] { return get.called && post.called && bareGet.called && barePost.called; }));

    const std::string sent(kMessage.begin(), kMessage.end());
    // Expects exactly one request on the path. With none it returns a blank record, so the checks
    // that follow fail normally instead of indexing an empty list.
    auto at = [&](const std::string& path) {
        auto in = server_.ReceivedOn(path);
        EXPECT_EQ(in.size(), 1u) << path;
        return in.empty() ? testing::BackendTestServer::Received{} : in[0];
    };
    auto g = at("/container/playerbase/103");
    EXPECT_EQ(g.method, "GET");
    EXPECT_EQ(g.requestId, "1");
    EXPECT_TRUE(g.hasArgs);
    // The server reports the arguments in decoded form, so equality with the raw bytes 0xfb 0xff
    // shows that "+", "/" and "=" all survived escaping.
    EXPECT_EQ(g.args, sent);
    auto p = at("/container/playerbase/105");
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.requestId, "2");
    EXPECT_EQ(p.args, sent);
    auto bg = at("/container/playerbase/106");
    EXPECT_EQ(bg.requestId, "3");
    // Without a message the argument field is left out altogether, while a GET still sends its id.
    EXPECT_FALSE(bg.hasArgs);
    // The id is used up but not sent.
    auto bp = at("/container/playerbase/107");
    EXPECT_EQ(bp.requestId, "");
    EXPECT_FALSE(bp.hasArgs);
    // Four calls used ids 1 to 4, including the bare POST that did not send its own, so the
    // counter now stands at 5.
    EXPECT_EQ(ApiHelper::RequestId(), 5);
}

TEST_F(ApiHelperTest, TypedRepliesByErrorCodeStatusAndBytes) {
    struct Case {
        const char* name;
        bool post;
        Reply reply;
        bool ok;
        bool hasReply;
    };
    // Success of a typed call follows the code in the decoded body, not the HTTP status: a 500
    // carrying code 1 is a success. With code 10002 both methods fail, but POST still hands over
    // the reply and GET does not. When nothing can be decoded, both the flag and the reply are
    // negative.
    const Case cases[] = {
        {"success", false, Reply::Bytes(Encoded(1, {"p1"})), true, true},
        {"POST error code keeps the reply", true, Reply::Bytes(Encoded(10002)), false, true},
        {"GET error code drops the reply", false, Reply::Bytes(Encoded(10002)), false, false},
        {"HTTP 500 with code 1 body", true, Reply::Status(500, Encoded(1)), true, true},
        {"HTTP 500 empty", true, Reply::Status(500), false, false},
        {"wrong bytes", false, Reply::Bytes("\xff\xff\xff\xff"), false, false},
        {"empty body", true, Reply::Bytes(""), false, false},
        {"closed connection", false, Reply::Close(), false, false},
    };
    int command = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own command, 201 to 208, so a scripted reply or a call record from
        // one case cannot affect the next.
        ++command;
        server_.Script("/container/playerbase/" + std::to_string(command), c.reply);
        Outcome out;
        if (c.post)
            ApiHelper::Get().HttpPost<QueryPlayerIdResponse>(Player(), command, kMessage, Into(out));
        else
            ApiHelper::Get().HttpGet<QueryPlayerIdResponse>(Player(), command, kMessage, Into(out));
        ASSERT_TRUE(PumpUntil([&] { return out.called; }));
        EXPECT_EQ(out.ok, c.ok);
        EXPECT_EQ(out.reply.has_value(), c.hasReply);
        // A failure path that reported once for the transport and once for decoding would show up
        // here as 2.
        EXPECT_EQ(out.calls, 1);
    }
}

TEST_F(ApiHelperTest, RawRepliesFailOnErrorStatusAndEmptyBody) {
    struct Case {
        const char* name;
        Reply reply;
        bool ok;
    };
    // Raw calls have no decoded code to go by, so the HTTP status counts: a 500 with a body fails
    // here, although a typed call can succeed on one. An empty body is a failure as well.
    const Case cases[] = {
        {"bytes", Reply::Bytes("abc"), true},
        {"HTTP 500 body", Reply::Status(500, "{\"error\":1}"), false},
        {"empty", Reply::Bytes(""), false},
        {"closed", Reply::Close(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One path serves every case. That works because each call is finished before the next
        // begins, so none is dropped as a duplicate.
        server_.Script("/container/gameconfig/101", c.reply);
        // Doubles as the "has been called" marker: it stays unset until the callback runs,
        // whichever result the callback brings.
        std::optional<bool> ok;
        std::optional<Bytes> body;
        ApiHelper::Get().HttpGet(server_.Service("gameconfig"), 101, std::nullopt,
                                 ApiHelper::RawCallback([&](bool success, std::optional<Bytes> bytes) {
                                     ok = success;
                                     body = std::move(bytes);
                                 }));
        ASSERT_TRUE(PumpUntil([&] { return ok.has_value(); }));
        EXPECT_EQ(*ok, c.ok);
        // Bytes are handed over only on success, so the 500 body does not reach the callback.
        EXPECT_EQ(body.has_value(), c.ok);
    }
}

TEST_F(ApiHelperTest, DuplicateCallsInFlightAreDroppedAndIdsSkipThem) {
    // The 200 ms delay keeps the first call in flight while the second one is made; with an
    // immediate reply the overlap would depend on timing.
    server_.Script("/container/playerbase/105", Reply::Slow(std::chrono::milliseconds(200), Encoded(1)));
    Outcome first, second, empty;
    ApiHelper::Get().HttpPost<QueryPlayerIdResponse>(Player(), 105, kMessage, Into(first));
    // The message differs from the first call's, yet this is still a duplicate: a call is
    // identified by method, address and command, without its bytes.
    ApiHelper::Get().HttpPost<QueryPlayerIdResponse>(Player(), 105, Bytes{1, 2}, Into(second));
    // An empty address fails inside the call itself, so the callback has already run when the
    // checks below are made, without a frame being stepped.
    ApiHelper::Get().HttpGet<QueryPlayerIdResponse>("", 105, kMessage, Into(empty));
    EXPECT_TRUE(empty.called);
    EXPECT_FALSE(empty.ok);
    // The immediate failure must leave no running record, or later calls with the same identity
    // would be dropped.
    EXPECT_FALSE(ApiHelper::Get().IsRunning(ApiHelper::CallIdentity(false, "", 105)));
    ASSERT_TRUE(PumpUntil([&] { return first.called; }));
    EXPECT_TRUE(first.ok);
    // The extra frames give the dropped call a chance to report late. It must stay silent: a
    // duplicate gets no callback at all, not even a failure.
    world_.RunFrames(5);
    EXPECT_FALSE(second.called);
    EXPECT_EQ(Arrived("/container/playerbase/105"), 1u);
    // Only the first call took an id.
    EXPECT_EQ(ApiHelper::RequestId(), 2);
}

TEST_F(ApiHelperTest, TheSameCallFromItsOwnCallbackIsSent) {
    int replies = 0;
    // Held in a std::function so the lambda can pass itself on. It captures itself by reference
    // and must therefore outlive the second reply.
    std::function<void(bool, std::optional<BaseResponse>)> again = [&](bool, std::optional<BaseResponse>) {
        // Repeats the call from within its own callback. The running record has to be released
        // before the callback runs; otherwise this call would be dropped as a duplicate, the count
        // would stay at 1 and the wait below would time out.
        if (++replies == 1) ApiHelper::Get().HttpPost<BaseResponse>(Player(), 104, std::nullopt, again);
    };
    ApiHelper::Get().HttpPost<BaseResponse>(Player(), 104, std::nullopt, again);
    ASSERT_TRUE(PumpUntil([&] { return replies == 2; }));
    EXPECT_EQ(Arrived("/container/playerbase/104"), 2u);
}

TEST_F(ApiHelperTest, AHungRequestEndsAsFailureAndReleasesItsCall) {
    // Lowers the last limit from the fixture's 3000 ms to 300 ms and keeps the other two values.
    // The reply scripted below takes 1500 ms, so the call is ended well before it arrives.
    ApiHelper::Get().Configure({std::chrono::milliseconds(2000), std::chrono::seconds(5)},
                               std::chrono::milliseconds(300));
    server_.Script("/container/playerbase/103", Reply::Slow(std::chrono::milliseconds(1500), Encoded(1)));
    Outcome hung, later;
    ApiHelper::Get().HttpGet<QueryPlayerIdResponse>(Player(), 103, kMessage, Into(hung));
    ASSERT_TRUE(PumpUntil([&] { return hung.called; }));
    EXPECT_FALSE(hung.ok);
    // Ending the call must also release its identity, which is what allows the identical call
    // further down to be sent instead of dropped.
    EXPECT_FALSE(ApiHelper::Get().IsRunning(ApiHelper::CallIdentity(false, Player(), 103)));
    server_.Script("/container/playerbase/103", Reply::Bytes(Encoded(1)));
    ApiHelper::Get().HttpGet<QueryPlayerIdResponse>(Player(), 103, kMessage, Into(later));
    ASSERT_TRUE(PumpUntil([&] { return later.called; }));
    EXPECT_TRUE(later.ok);
}

TEST_F(ApiHelperTest, ACallbackThatThrowsIsNotCalledAgain) {
    server_.Script("/container/playerbase/103", Reply::Bytes(Encoded(1)));
    int calls = 0;
    // Keeps the flag of every delivery, so a follow-up failure report after the throw would appear
    // as a second entry.
    std::vector<bool> flags;
    ApiHelper::Get().HttpGet<QueryPlayerIdResponse>(Player(), 103, kMessage,
                                                    [&](bool ok, std::optional<QueryPlayerIdResponse>) {
                                                        ++calls;
                                                        flags.push_back(ok);
                                                        throw std::runtime_error("screen gone");
                                                    });
    // Capture can start after the call is made because the callback runs only while frames are
    // stepped below.
    engine::ScopedLogCapture logs;
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    // Three more frames would expose a retry of the callback. The exception must not escape from
    // the stepping either; it ends up as an error in the log.
    world_.RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(flags, std::vector<bool>{true});
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "screen gone"));
}


// Builds a reply whose ExtraState carries entries such as "tokens:a=t1", the channel through which
// the client receives tokens.
std::string WithExtraState(int code, const std::string& extra) {
    QueryPlayerIdResponse reply;
    reply.ErrorCode = code;
    reply.ExtraState = extra;
    auto bytes = ProtoDataUtility::Serialize(reply);
    return std::string(bytes.begin(), bytes.end());
}

// A message that names the player id, which gives the server an id to issue a token for.
Bytes Registration(const std::string& id) {
    Zandrell::ProtoData::PlayerBase::RegisterRequest request;
    request.PlayerInfo.emplace();
    request.PlayerInfo->PlayerId = id;
    return ProtoDataUtility::Serialize(request);
}

// The back-end hands a token with the first reply naming a new id; the client keeps it out of the saved
// game and shows it with every later request, so that nobody else can act as that player.
TEST_F(ApiHelperTest, TokensFromRepliesAreKeptAndSentBack) {
    Outcome first, second;
    ApiHelper::Get().HttpGet<QueryPlayerIdResponse>(Player(), 104, Registration("p-1"), Into(first));
    ASSERT_TRUE(PumpUntil([&] { return first.called; }));
    ASSERT_TRUE(first.ok);
    auto token = ApiHelper::Get().Token("p-1");
    ASSERT_TRUE(token);
    // Tokens are stored as "id=token", the same form in which the header sends them.
    EXPECT_EQ(PlayerPrefsHelper::GetString(ApiHelper::kTokensKey), "p-1=" + *token);

    ApiHelper::Get().HttpGet<QueryPlayerIdResponse>(Player(), 104, Registration("p-1"), Into(second));
    ASSERT_TRUE(PumpUntil([&] { return second.called; }));
    EXPECT_TRUE(second.ok);
    auto sent = server_.ReceivedOn("/container/playerbase/104");
    ASSERT_EQ(sent.size(), 2u);
    // No token was known when the first request left, so the header is absent rather than empty.
    // The second request carries the token learned from the first reply.
    EXPECT_EQ(sent[0].headers.count(ApiHelper::kTokensHeader), 0u);
    EXPECT_EQ(sent[1].headers[ApiHelper::kTokensHeader], "p-1=" + *token);

    // A new run reads them back from the key-value store.
    SingletonRegistry::ResetAll();
    // Only the client is set up again. Running the whole fixture setup would install a new empty
    // store and lose the saved token.
    SetUpClient();
    EXPECT_EQ(ApiHelper::Get().Token("p-1"), token);
}

TEST_F(ApiHelperTest, TokensAreReadFromFailuresBeforeTheCallbackAndHostileOnesDropped) {
    struct Case {
        const char* what;
        std::string extra;
        std::optional<std::string> kept;
    };
    // The cases build on each other because the client keeps its tokens throughout. The first sets
    // t1 and the second replaces it with t3; the remaining three must leave t3 in place, since
    // they bring another kind of state, a token containing a space and an id of 200 characters.
    const Case cases[] = {
        {"a refusal still carries the token", "tokens:a=t1", "t1"},
        {"several entries", "tokens:b=t2;tokens:a=t3", "t3"},
        {"another kind of state", "other:a=t9", "t3"},
        {"a token with separators", "tokens:a=x y", "t3"},
        {"an id too long", "tokens:" + std::string(200, 'a') + "=t", "t3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Code 503 makes every one of these replies a refusal, so tokens have to be taken from
        // failed replies too.
        server_.Script("/container/club/411", Reply::Bytes(WithExtraState(503, c.extra)));
        std::optional<std::string> seen;
        bool called = false;
        ApiHelper::Get().HttpPost<QueryPlayerIdResponse>(
            server_.Service("club"), 411, kMessage, [&](bool, std::optional<QueryPlayerIdResponse>) {
                // Read inside the callback, which proves that the token is stored before the
                // caller hears of the result and could send its next request.
                seen = ApiHelper::Get().Token("a");
                called = true;
            });
        // Waits on a separate flag because the token itself may legitimately be unset.
        ASSERT_TRUE(PumpUntil([&] { return called; }));
        EXPECT_EQ(seen, c.kept);
    }
    // The token of the other id, set by the second case, is still there after the later replies.
    EXPECT_EQ(ApiHelper::Get().Token("b"), "t2");
}

TEST_F(ApiHelperTest, TheSocialProviderSignsEveryRequest) {
    // The provider is installed before the call, and its text must arrive unchanged as the
    // header's value.
    ApiHelper::Get().SetSocialTokenProvider([] { return std::optional<std::string>("100001=sim"); });
    Outcome out;
    ApiHelper::Get().HttpPost<QueryPlayerIdResponse>(Player(), 110, kMessage, Into(out));
    ASSERT_TRUE(PumpUntil([&] { return out.called; }));
    auto sent = server_.ReceivedOn("/container/playerbase/110");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].headers[ApiHelper::kSocialHeader], "100001=sim");
}

TEST(ApiHelperSettingsTest, ABackendRootMovesTheSixServicesAndTheAssetGateway) {
    LocalConfig base;
    base.DownloadServerPath = "https://cdn.example/";
    // The root ends in a slash, yet the joined addresses contain no double one. The download path
    // given in the base settings is replaced as well, not kept.
    LocalConfig moved = ApiHelper::SettingsFor("http://127.0.0.1:4000/", base);
    EXPECT_EQ(moved.SyncTimeServer, "http://127.0.0.1:4000/container/synctime");
    EXPECT_EQ(moved.GameConfigServer, "http://127.0.0.1:4000/container/gameconfig");
    EXPECT_EQ(moved.TeamServer, "http://127.0.0.1:4000/container/club");
    EXPECT_EQ(moved.MessageServer, "http://127.0.0.1:4000/container/message");
    EXPECT_EQ(moved.PlayerBaseServer, "http://127.0.0.1:4000/container/playerbase");
    EXPECT_EQ(moved.StorageServer, "http://127.0.0.1:4000/container/storage");
    EXPECT_EQ(moved.DownloadServerPath, "http://127.0.0.1:4000/gateway/");
}

}  // namespace
}  // namespace kestova
