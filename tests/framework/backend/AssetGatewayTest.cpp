/*
 * Runs the bundle download routine on a task: it asks the gateway for an address, fetches the file
 * from there, saves it and reports the loaded bundle. After a failed attempt the routine leaves a
 * status in the task's Tag, waits a growing stretch of game time and asks the gateway again with
 * that status in a header. Network traffic is real while waits run on the manual clock, so tests
 * advance the clock for waits and poll for arrivals. Loaded bundles are shared state, reset around
 * each test.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundleFormat.h"
#include "engine/platform/Device.h"
#include "framework/StringExtension.h"
#include "framework/backend/AnalyticsHelper.h"
#include "framework/backend/AssetGateway.h"
#include "tests/framework/backend/BackendFixture.h"

namespace kestova {
namespace {

using Reply = testing::BackendTestServer::Reply;

// Packs one text asset into a valid bundle, so two calls with different text give two versions
// under the same bundle name.
std::string Bundle(const std::string& text) {
    auto bytes = engine::WriteBundle(
        "common.assetbundle",
        {{"hello.txt", engine::AssetKind::Text, std::vector<uint8_t>(text.begin(), text.end())}});
    return std::string(bytes->begin(), bytes->end());
}

class AssetGatewayTest : public BackendFixture {
protected:
    const std::string kPath = "Android/common.assetbundle";
    const std::string kGateway = "/gateway/Android/common.assetbundle";
    const std::string kFile = "/files/common.assetbundle";

    void SetUp() override {
        BackendFixture::SetUp();
        engine::AssetBundles::ResetForTests();
        // The gateway answers with JSON whose Url points back at this same server, so both steps
        // of a download can be observed here.
        server_.Serve(kGateway, R"({"Url":")" + server_.Root() + kFile + R"("})");
        auto& go = world_.Create("task");
        task_ = &go.AddComponent<AssetBundleTask>();
        task_->TaskId = kPath;
        // Driven here, not by its group.
        task_->State = TaskState::Running;
    }
    void TearDown() override {
        engine::AssetBundles::ResetForTests();
        BackendFixture::TearDown();
    }
    // The routine runs on the task and needs frames to progress. The report callback leaves the
    // bundle in reported_, which stays null until a download succeeds.
    void Start() {
        task_->StartRoutine(
            AssetGateway::DownloadBundle(task_, [this](engine::AssetBundle* b) { reported_ = b; }));
    }
    // Runs a wait of game time and checks that the next address request comes at its end, not before.
    void WaitForRetry(double seconds) {
        const size_t before = Arrived(kGateway);
        // Stops 0.2 s short of the wait to prove that no request is sent early, then runs the
        // remainder.
        world_.RunSeconds(seconds - 0.2);
        EXPECT_EQ(Arrived(kGateway), before) << seconds;
        world_.RunSeconds(0.2);
        // The request travels over a real connection, so its arrival is polled. A fatal failure
        // here leaves only this helper, not the test that called it.
        ASSERT_TRUE(PumpUntil([&] { return Arrived(kGateway) == before + 1; })) << seconds;
    }
    std::filesystem::path Saved() const { return std::filesystem::path(folder_.path()) / kPath; }

    AssetBundleTask* task_ = nullptr;
    engine::AssetBundle* reported_ = nullptr;
};

TEST_F(AssetGatewayTest, AddressThenFileThenSavedAndReported) {
    server_.Serve(kFile, Bundle("new"));
    Start();
    ASSERT_TRUE(PumpUntil([&] { return reported_ != nullptr; }));
    EXPECT_TRUE(reported_->Contains("hello.txt"));
    EXPECT_TRUE(std::filesystem::exists(Saved()));
    const auto asked = server_.ReceivedOn(kGateway);
    ASSERT_EQ(asked.size(), 1u);
    const auto& h = asked[0].headers;
    EXPECT_EQ(h.at("___sv"), "1");
    EXPECT_EQ(h.at("___pp"), "0");
    // The transport leaves out headers with an empty value.
    EXPECT_EQ(h.count("___tag") ? h.at("___tag") : "", "");
    EXPECT_EQ(h.at("___pid"), AnalyticsHelper::GetDataHashCode());
    EXPECT_EQ(h.at("___did"), engine::Device::Instance().deviceUniqueIdentifier());
    EXPECT_EQ(h.at("___cv"), engine::Device::Instance().applicationVersion());
    EXPECT_EQ(h.at("___pf"), engine::Device::Instance().platformName());
    // The device headers are meant for the gateway; the file request goes out without them.
    EXPECT_EQ(server_.ReceivedOn(kFile)[0].headers.count("___did"), 0u);
}

TEST_F(AssetGatewayTest, FailuresReportTheirStatusToTheGatewayAndNeverReplaceAWorkingCopy) {
    const std::string old = Bundle("old");
    // Loads a working copy first, so the failures below have something they could wrongly replace.
    engine::AssetBundles::Instance().LoadFromMemory(std::vector<uint8_t>(old.begin(), old.end()), kPath);
    ASSERT_TRUE(engine::AssetBundles::Instance().Find("common.assetbundle"));

    // Four bad answers are consumed in order, one per attempt: an error status, an empty address,
    // JSON of the wrong shape and text that is not JSON. The fifth attempt gets the valid address
    // from the setup, but the file behind it is no bundle.
    server_.Script(kGateway, Reply::Status(500));
    server_.Script(kGateway, Reply::Bytes(R"({"Url":""})"));
    server_.Script(kGateway, Reply::Bytes("[1,2]"));
    server_.Script(kGateway, Reply::Bytes("not json"));
    server_.Serve(kFile, "these bytes are no bundle");
    Start();
    ASSERT_TRUE(PumpUntil([&] { return Arrived(kGateway) == 1; }));

    // Waits of 15, 21, 39, 93 s; each request carries the status the previous attempt ended with.
    WaitForRetry(15);
    auto last = server_.ReceivedOn(kGateway).back().headers;
    // The second request describes the first attempt, the 500, and the third describes the second,
    // the empty address. The text is sent as Base64.
    EXPECT_EQ(last.at("___tag"), StringExtension::TOBase64("connect error"));
    EXPECT_EQ(last.at("___pp"), "0");
    WaitForRetry(21);
    EXPECT_EQ(server_.ReceivedOn(kGateway).back().headers.at("___tag"),
              StringExtension::TOBase64("shield user"));
    WaitForRetry(39);
    WaitForRetry(93);
    ASSERT_TRUE(PumpUntil([&] { return task_->Tag == "decompress error"; }));
    // The file arrived completely and failed only on unpacking, so progress is at 1 although
    // nothing was saved.
    EXPECT_EQ(task_->Progress, 1.0f);
    EXPECT_FALSE(std::filesystem::exists(Saved()));
    // The working copy is still loaded.
    auto* loaded = engine::AssetBundles::Instance().Find("common.assetbundle");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(reported_, nullptr);

    server_.Serve(kFile, Bundle("new"));
    // The waits follow 12 + 3^n seconds: 15, 21, 39, 93 and now 12 + 243 = 255.
    WaitForRetry(255);
    EXPECT_EQ(server_.ReceivedOn(kGateway).back().headers.at("___pp"), "1");
    ASSERT_TRUE(PumpUntil([&] { return reported_ != nullptr; }));
    EXPECT_TRUE(std::filesystem::exists(Saved()));
}

TEST_F(AssetGatewayTest, AFailedFileRequestKeepsItsErrorAsTheTag) {
    server_.Serve(kFile, "", 404);
    Start();
    // The tag is empty until an attempt fails, so its first content is the error of the file
    // request.
    ASSERT_TRUE(PumpUntil([&] { return !task_->Tag.empty(); }));
    EXPECT_NE(task_->Tag.find("404"), std::string::npos) << task_->Tag;
}

}  // namespace
}  // namespace kestova
