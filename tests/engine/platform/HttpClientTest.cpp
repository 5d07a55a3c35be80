/*
 * Runs HttpClient against a small test server and follows requests from Get or PostForm to their
 * final state, text, error and callback. A transfer moves on only while its client is polled, so a
 * test either loops on Poll or steps a world that the client is attached to. The fixture registers
 * its routes before it starts the server. The form handler leaves what it received in fixture
 * fields, which the test reads after the reply has arrived. A finished request is a success, an
 * HTTP error that still has a body, or a network error.
 */
#include "engine/platform/HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "TestHttpServer.h"
#include "TestImages.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "tests/support/HeadlessWorld.h"

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::WebRequest;

namespace {

// Polls as a frame loop would, until the request ended or a generous real-time bound passed.
void PollUntilDone(HttpClient& client, const WebRequest& request) {
    // The loop ends without a failure when the bound passes, so callers still have to check IsDone
    // or succeeded. The steady clock keeps the bound independent of changes to the system time.
    auto give_up = std::chrono::steady_clock::now() + 15s;
    while (!request.IsDone() && std::chrono::steady_clock::now() < give_up) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.server();
        // Joins three headers with "|" so that one text comparison covers them. A missing header
        // and an empty one both leave an empty part: with only ___did set to "d" the reply is
        // "d||".
        s.Get("/headers", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("___did") + "|" +
                                     request.get_header_value("___sv") + "|" +
                                     request.get_header_value("___tag"),
                                 "text/plain");
        });
        // The raw body is echoed to show the encoding on the wire, while lastArgs holds the field
        // after the server has decoded it once.
        s.Post("/form", [this](const httplib::Request& request, httplib::Response& response) {
            lastContentType = request.get_header_value("Content-Type");
            lastArgs = request.get_param_value("args");
            response.set_content(request.body, "text/plain");
        });
        // The digits captured from the path become the status, so "/status/404" answers with 404
        // and a body.
        s.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            response.set_content("error body", "text/plain");
        });
        s.Get("/hang", [this](const httplib::Request&, httplib::Response& response) {
            server.Hold();
            response.set_content("late", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(300000, 'b'), "application/octet-stream");
        });
        s.Get("/image.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(SolidPng(3, 2, 10, 200, 30), "image/png");
        });
        server.Start();
    }

    TestHttpServer server;
    std::string lastContentType;
    std::string lastArgs;
};

}  // namespace

TEST_F(HttpClientTest, GetSendsCustomHeadersAndCompletesOnlyInsidePollOnTheMainThread) {
    HttpClient client;
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    std::thread::id callbackThread;
    WebRequest request = client.Get(server.Url("/headers"),
                                    {.headers = {{"___did", "device-1"}, {"___sv", "1"}, {"___tag", ""}}},
                                    [&](const WebRequest&) {
                                        ++calls;
                                        callbackThread = std::this_thread::get_id();
                                    });
    // Long enough for a quick local reply to arrive if anything ran in the background, so the next
    // checks would notice progress or a callback outside Poll.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(request.IsDone()) << "nothing advances between polls";
    EXPECT_EQ(calls, 0);
    PollUntilDone(client, request);
    ASSERT_TRUE(request.IsDone());
    EXPECT_TRUE(request.succeeded()) << request.error();
    EXPECT_EQ(request.responseCode(), 200);
    // ___tag was sent with an empty value, so nothing follows the last "|".
    EXPECT_EQ(request.text(), "device-1|1|");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, mainThread);
    EXPECT_EQ(request.downloadProgress(), 1.0f);
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpClientTest, FormPostKeepsFieldOrderAndEscapesEveryReservedCharacter) {
    HttpClient client;
    // The back-end's args arrive already percent-escaped once; the form escapes them again.
    WebRequest request = client.PostForm(server.Url("/form"), {{"requestId", "7"}, {"args", "a%2Bb%2F%3D"}});
    PollUntilDone(client, request);
    ASSERT_TRUE(request.succeeded()) << request.error();
    // Each "%" becomes "%25", so "a%2B" goes out as "a%252B". The server decodes once and must get
    // back the value that was passed in, still escaped one time.
    EXPECT_EQ(request.text(), "requestId=7&args=a%252Bb%252F%253D");
    EXPECT_EQ(lastContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(lastArgs, "a%2Bb%2F%3D");

    // Fields keep the given order, "z" before "a", and are not sorted. A space becomes "%20" and
    // not "+", and a real "+" becomes "%2B", so the two cannot be confused.
    EXPECT_EQ(HttpClient::EncodeForm({{"z", "1"}, {"a", "x y&z=+/"}}), "z=1&a=x%20y%26z%3D%2B%2F");
    // A form without fields is still a valid request and sends an empty body.
    WebRequest empty = client.PostForm(server.Url("/form"), {});
    PollUntilDone(client, empty);
    EXPECT_TRUE(empty.succeeded());
    EXPECT_EQ(empty.text(), "");
}

TEST_F(HttpClientTest, ErrorStatusesAreHttpErrorsWithTheirBody) {
    HttpClient client;
    // A reply that arrives with an error status is an HTTP error and never a network error, and
    // its code and body stay readable.
    for (int status : {404, 500}) {
        WebRequest request = client.Get(server.Url("/status/" + std::to_string(status)));
        PollUntilDone(client, request);
        ASSERT_TRUE(request.IsDone());
        EXPECT_TRUE(request.isHttpError()) << status;
        EXPECT_FALSE(request.isNetworkError()) << status;
        EXPECT_FALSE(request.succeeded());
        EXPECT_EQ(request.responseCode(), status);
        EXPECT_EQ(request.text(), "error body");
        EXPECT_NE(request.error().find(std::to_string(status)), std::string::npos);
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkError) {
    // A port that was free a moment ago and has no listener now.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the system to pick a free one, which getsockname then reads back in
    // network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int closedPort = ntohs(address.sin_port);
    // The socket was bound but never listened. Once it is closed nothing accepts on that port, so
    // the connection is refused at once instead of timing out.
    close(probe);
    HttpClient client;
    WebRequest request = client.Get("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    PollUntilDone(client, request);
    ASSERT_TRUE(request.IsDone());
    EXPECT_TRUE(request.isNetworkError());
    EXPECT_FALSE(request.isHttpError());
    EXPECT_FALSE(request.error().empty());
}

// Both limits end a hanging transfer as a network error: the idle limit of the client and a request's total.
TEST_F(HttpClientTest, SilentServerTimesOutAsANetworkError) {
    // The limits are tested on separate clients, so the idle limit of one second cannot end the
    // request that is meant to hit its total limit of 300 ms.
    HttpClient idleClient({.idleTimeout = 1s});
    WebRequest idle = idleClient.Get(server.Url("/hang"));
    HttpClient totalClient;
    WebRequest total = totalClient.Get(server.Url("/hang"), {.totalTimeout = 300ms});
    // Polling one client does not advance the other, so each request is waited for through the
    // client that started it.
    PollUntilDone(totalClient, total);
    PollUntilDone(idleClient, idle);
    // The error text tells which limit struck: "too slow" for the idle limit, "timed out" for the
    // total one.
    for (const auto& [request, expected] : {std::pair{&idle, "too slow"}, std::pair{&total, "timed out"}}) {
        ASSERT_TRUE(request->IsDone());
        EXPECT_TRUE(request->isNetworkError());
        EXPECT_FALSE(request->isHttpError());
        EXPECT_NE(request->error().find(expected), std::string::npos) << request->error();
    }
    server.ReleaseHeld();
}

TEST_F(HttpClientTest, LargeDownloadReportsProgressAndAllBytes) {
    HttpClient client;
    WebRequest request = client.Get(server.Url("/big"));
    // Highest progress so far. The test has its own loop instead of PollUntilDone because it must
    // look at the progress after each single poll.
    float seen = 0;
    auto give_up = std::chrono::steady_clock::now() + 15s;
    while (!request.IsDone() && std::chrono::steady_clock::now() < give_up) {
        client.Poll();
        float progress = request.downloadProgress();
        EXPECT_GE(progress, seen) << "progress never goes back";
        EXPECT_LE(progress, 1.0f);
        seen = progress;
    }
    ASSERT_TRUE(request.succeeded());
    EXPECT_EQ(request.bytes().size(), 300000u);
}

TEST_F(HttpClientTest, ImageDownloadDecodesAndBrokenBytesAreRefused) {
    HttpClient client;
    WebRequest image = client.Get(server.Url("/image.png"));
    // This route answers with plain text, so the transfer itself works but its bytes are no
    // picture.
    WebRequest notImage = client.Get(server.Url("/headers"));
    PollUntilDone(client, image);
    PollUntilDone(client, notImage);
    auto decoded = image.DecodeImage();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    // Four bytes a pixel without row padding: 3 * 2 * 4 = 24.
    ASSERT_EQ(decoded->rgba.size(), 3u * 2u * 4u);
    // Byte 1 is the green part of the first pixel, and the picture was made with the colour 10,
    // 200, 30.
    EXPECT_EQ(decoded->rgba[1], 200);
    EXPECT_FALSE(notImage.DecodeImage());
}

TEST_F(HttpClientTest, CallbackMayStartTheNextRequest) {
    HttpClient client;
    // Declared before the first request, whose callback assigns it by reference. That callback
    // runs inside Poll, so Get is called on a client that is still busy delivering a reply.
    WebRequest second;
    WebRequest first = client.Get(server.Url("/headers"), {},
                                  [&](const WebRequest&) { second = client.Get(server.Url("/status/404")); });
    PollUntilDone(client, first);
    ASSERT_TRUE(second);
    PollUntilDone(client, second);
    EXPECT_TRUE(second.isHttpError());
}

namespace {

class Recorder : public engine::Component {
public:
    // Borrowed from the test, which sets it before the first step, because Update uses it without
    // a null check.
    std::vector<std::string>* trace = nullptr;
    void Update() override { trace->push_back("update " + std::to_string(world().time().frameCount)); }
};

// The request is taken by value and so lives in the coroutine while it waits. The trace and the
// world are references and must stay alive until the routine has resumed.
engine::Routine AwaitThenNote(WebRequest request, std::vector<std::string>& trace, engine::World& world) {
    co_await request;
    trace.push_back("resumed " + std::to_string(world.time().frameCount) + " " + request.text());
}

}  // namespace

// Attached to a world, replies arrive in the input phase: before updates and routines of the same frame,
// and a routine awaiting the request resumes in that frame.
TEST_F(HttpClientTest, WorldDeliversRepliesInTheInputPhaseAndRoutinesAwaitThem) {
    kestova::testing::HeadlessWorld headless;
    engine::World& world = headless.world();
    HttpClient client;
    engine::Subscription attached = client.AttachTo(world);
    std::vector<std::string> trace;
    auto& recorder = headless.Create("recorder").AddComponent<Recorder>();
    recorder.trace = &trace;
    WebRequest request = client.Get(
        server.Url("/headers"), {.headers = {{"___did", "d"}}},
        [&](const WebRequest&) { trace.push_back("callback " + std::to_string(world.time().frameCount)); });
    recorder.StartRoutine(AwaitThenNote(request, trace, world));
    auto give_up = std::chrono::steady_clock::now() + 15s;
    // rfind with position 0 tests for a prefix. The loop ends once the routine has written its
    // line, or when the time is up. It never calls Poll itself: stepping the world has to drive
    // the client.
    while (std::chrono::steady_clock::now() < give_up &&
           (trace.empty() || trace.back().rfind("resumed", 0) != 0)) {
        headless.Step();
        std::this_thread::sleep_for(1ms);
    }
    auto callback =
        std::find_if(trace.begin(), trace.end(), [](auto& line) { return line.rfind("callback", 0) == 0; });
    ASSERT_NE(callback, trace.end());
    const std::string frame = callback->substr(std::string("callback ").size());
    ASSERT_NE(callback + 1, trace.end());
    // If the reply arrives in frame 5, the trace must end with "callback 5", "update 5", "resumed
    // 5 d||". Earlier frames without a reply leave only update lines before the callback.
    EXPECT_EQ(*(callback + 1), "update " + frame);
    EXPECT_EQ(trace.back(), "resumed " + frame + " d||");
}
