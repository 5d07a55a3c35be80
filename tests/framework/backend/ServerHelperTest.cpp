/*
 * Runs ServerHelper against a scripted HTTP server to check the clock offset taken from a tick
 * reply, the retry waits, the cached config and the daily reset that follows the server date.
 * Scripted replies are used up in the order they were added, after which the server answers with
 * what SetServerTicks or SetGameConfig gave it. PumpUntil waits for real network traffic, while
 * RunSeconds and RunFrames move the game time on which retries wait. A test therefore waits for a
 * request to arrive, then runs frames so the client can take in the reply, and checks the effect
 * last.
 */
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "framework/FileHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/StringExtension.h"
#include "framework/backend/KestovaHelper3.h"
#include "framework/backend/MySystemHelper.h"
#include "framework/backend/ServerHelper.h"
#include "tests/framework/backend/BackendFixture.h"

namespace kestova {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using Reply = testing::BackendTestServer::Reply;

// Writes the lowest byte first: ticks of 0x0102 give 02 01 and six zero bytes. A size below eight
// cuts off the high bytes, and bytes past the eighth keep the filler 0x7f, which would show in the
// result if a parser read them. The unsigned cast makes -1 eight ff bytes.
std::string TickBytes(int64_t ticks, size_t size = 8) {
    std::string bytes(size, '\x7f');
    for (int i = 0; i < 8 && i < int(size); ++i) bytes[i] = char((uint64_t(ticks) >> (8 * i)) & 0xff);
    return bytes;
}

class ServerHelperTest : public BackendFixture {
protected:
    const std::string kTime = "/container/synctime";
    const std::string kConfig = "/container/gameconfig/101";

    // The base to which the tests add the lead of the server, so the expected offset is known
    // exactly.
    DateTime DeviceUtc() { return world_.clock().UtcNow(); }
    // Waits for the measurement in flight to finish.
    void Measure() {
        // Returns when the call has ended, by success or failure, so the caller checks IsConnect
        // itself. A timeout in the ASSERT below leaves this helper but not the test, whose next
        // lines still run.
        ServerHelper::Get().SyncServerTime();
        ASSERT_TRUE(PumpUntil([] {
            return !ApiHelper::Get().IsRunning(
                ApiHelper::CallIdentity(false, ApiHelper::Get().settings().SyncTimeServer, std::nullopt));
        }));
    }
    // The cache holds the config's JSON as base64 text, which is the form the tests write and
    // decode.
    std::string ServerJsonPath() const { return folder_.path() + "/server.json"; }
};

// Seven bytes are too few. Eight bytes holding -1 or one more than kMaxTicks are long enough but
// out of range, so they give no value either.
TEST(ServerTimeParseTest, TicksAreEightLittleEndianBytes) {
    const int64_t ticks = DateTime::FromParts(2024, 3, 1, 13, 30).ticks;
    auto as = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    EXPECT_EQ(ServerHelper::ParseServerTime(as(TickBytes(ticks)))->ticks, ticks);
    EXPECT_EQ(ServerHelper::ParseServerTime(as(TickBytes(ticks, 12)))->ticks, ticks);
    EXPECT_FALSE(ServerHelper::ParseServerTime(as(TickBytes(ticks, 7))));
    EXPECT_FALSE(ServerHelper::ParseServerTime(as(TickBytes(-1))));
    EXPECT_FALSE(ServerHelper::ParseServerTime(as(TickBytes(DateTime::kMaxTicks + 1))));
}

// The wait is 2 to the power n + 1, held at 300: n = 7 gives 256, and n = 8 would give 512. The
// call with 1000 checks that a long outage still gives the cap, although that power does not fit a
// float.
TEST(ServerRetryTest, WaitsDoubleUpToFiveMinutes) {
    const float waits[] = {2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
    for (int n = 0; n < 10; ++n) EXPECT_EQ(ServerHelper::RetryWait(n), waits[n]) << n;
    EXPECT_EQ(ServerHelper::RetryWait(1000), 300.0f);
}

TEST_F(ServerHelperTest, OffsetFromAKnownTickCount) {
    // The 250 ms show that the offset is not rounded to seconds. The comparisons below are exact,
    // so the device clock has to stand still while Measure pumps.
    const DateTime server = DeviceUtc() + TimeSpan::FromMinutes(90) + TimeSpan::FromMilliseconds(250);
    server_.SetServerTicks(server.ticks);
    int changed = 0;
    auto sub = ServerHelper::Get().onChanged.Subscribe([&] { ++changed; });
    // Before the first successful measurement the offset is zero and server time equals device
    // time.
    EXPECT_FALSE(ServerHelper::Get().IsConnect());
    EXPECT_EQ(ServerHelper::UtcNow(), DeviceUtc());

    Measure();
    EXPECT_TRUE(ServerHelper::Get().IsConnect());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ServerHelper::Get().Offset(), TimeSpan::FromMinutes(90) + TimeSpan::FromMilliseconds(250));
    EXPECT_EQ(ServerHelper::UtcNow(), server);
    EXPECT_EQ(ServerHelper::Now(), world_.clock().Now() + ServerHelper::Get().Offset());
    const auto got = server_.ReceivedOn(kTime);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].requestId, "1");
    EXPECT_FALSE(got[0].hasArgs);

    // A reply of twelve bytes reads the first eight.
    server_.Script(kTime, Reply::Bytes(TickBytes((server + TimeSpan::FromHours(1)).ticks, 12)));
    // The new reading replaces the offset: the result is one hour past server, with the earlier 90
    // minutes not added a second time.
    Measure();
    EXPECT_EQ(ServerHelper::UtcNow(), server + TimeSpan::FromHours(1));
}

TEST_F(ServerHelperTest, FailedMeasurementsRetryAfterGrowingWaitsOnGameTime) {
    server_.SetServerTicks((DeviceUtc() + TimeSpan::FromHours(2)).ticks);
    // A body one byte short, an error status and a dropped connection count alike as failures. The
    // fourth request finds the script used up and gets the two-hour lead.
    server_.Script(kTime, Reply::Bytes(TickBytes(0, 7)));
    server_.Script(kTime, Reply::Status(500));
    server_.Script(kTime, Reply::Close());
    Measure();
    EXPECT_FALSE(ServerHelper::Get().IsConnect());
    EXPECT_EQ(ServerHelper::Get().Offset(), TimeSpan{});
    // Each retry comes only once its wait (2, then 4, then 8 s of game time) is over.
    for (double wait : {2.0, 4.0, 8.0}) {
        const size_t before = Arrived(kTime);
        // Stopping 0.1 s early must send nothing, and the last 0.1 s must send exactly one
        // request. The loop then waits for the call to end, so the next wait is measured from a
        // finished failure.
        world_.RunSeconds(wait - 0.1);
        EXPECT_EQ(Arrived(kTime), before) << wait;
        world_.RunSeconds(0.1);
        ASSERT_TRUE(PumpUntil([&] { return Arrived(kTime) == before + 1; })) << wait;
        ASSERT_TRUE(PumpUntil([&] {
            return !ApiHelper::Get().IsRunning(
                ApiHelper::CallIdentity(false, ApiHelper::Get().settings().SyncTimeServer, std::nullopt));
        }));
    }
    EXPECT_TRUE(ServerHelper::Get().IsConnect());
    EXPECT_EQ(ServerHelper::Get().Offset(), TimeSpan::FromHours(2));
}

TEST_F(ServerHelperTest, FocusResetsTheNextWaitAndMeasuresAgain) {
    server_.Script(kTime, Reply::Status(500));
    server_.Script(kTime, Reply::Status(500));
    Measure();  // fails: next wait 2 s
    world_.RunSeconds(2.0);
    ASSERT_TRUE(PumpUntil([&] { return Arrived(kTime) == 2; }));
    // The server counts a request before the client has handled the answer, so these frames let
    // the second failure register.
    world_.RunFrames(3);  // fails again: next wait would be 4 s
    // Regaining focus measures again without the test running the 4 s wait, and the total of three
    // requests shows that no extra retry had arrived by then.
    world_.world().RaiseFocus(true);
    ASSERT_TRUE(PumpUntil([&] { return ServerHelper::Get().IsConnect(); }));
    EXPECT_EQ(Arrived(kTime), 3u);
}

TEST_F(ServerHelperTest, CachedConfigServesUntilADownloadSucceedsAndErrorsNeverReplaceIt) {
    // Each usable body has its own number of sales: one in the cache, two in the good reply and
    // three in the one nested too deeply. The size of the list therefore tells which body is in
    // use.
    FileHelper::SaveText(ServerJsonPath(), StringExtension::TOBase64(R"({"sales":[{}]})"));
    server_.Script(kConfig, Reply::Status(500, R"({"error":"maintenance"})"));
    server_.Script(kConfig, Reply::Bytes("not json"));
    // An object, but nested deeper than a reply may be.
    server_.Script(kConfig, Reply::Bytes(R"({"sales":[{},{},{}],"deep":)" + std::string(40, '[') +
                                         std::string(40, ']') + "}"));
    server_.SetGameConfig(R"({"sales":[{},{}]})");
    // Read before Initialize, so the later comparisons show that the file kept its exact text.
    const std::string cached = FileHelper::ReadText(ServerJsonPath());

    ServerHelper::Get().Initialize();
    ASSERT_TRUE(ServerHelper::Get().Config());
    EXPECT_EQ(ServerHelper::Get().Config()->sales.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return Arrived(kConfig) == 1; }));
    // Arrival at the server does not mean the client has read the reply. Without these frames an
    // unchanged file would prove nothing.
    world_.RunFrames(5);
    // The error body changed nothing; the retry comes 2 s later and gets text that is not JSON.
    EXPECT_EQ(FileHelper::ReadText(ServerJsonPath()), cached);
    EXPECT_EQ(ServerHelper::Get().Config()->sales.size(), 1u);
    world_.RunSeconds(2.0);
    ASSERT_TRUE(PumpUntil([&] { return Arrived(kConfig) == 2; }));
    world_.RunFrames(5);
    EXPECT_EQ(FileHelper::ReadText(ServerJsonPath()), cached);
    // A reply that arrived resets the count, so each next wait is 2 s again.
    world_.RunSeconds(2.0);
    ASSERT_TRUE(PumpUntil([&] { return Arrived(kConfig) == 3; }));
    world_.RunFrames(5);
    EXPECT_EQ(FileHelper::ReadText(ServerJsonPath()), cached);
    EXPECT_EQ(ServerHelper::Get().Config()->sales.size(), 1u);
    world_.RunSeconds(2.0);
    ASSERT_TRUE(PumpUntil([&] { return ServerHelper::Get().Config()->sales.size() == 2; }));
    auto stored = StringExtension::FromBase64(FileHelper::ReadText(ServerJsonPath()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(ServerConfig::FromText(*stored, "test").sales.size(), 2u);
}

// Without a file Config is an empty optional, not a default config. The first download both fills
// it and creates the file.
TEST_F(ServerHelperTest, NoCachedConfigMeansNoneUntilTheDownload) {
    ServerHelper::Get().Initialize();
    EXPECT_FALSE(ServerHelper::Get().Config());
    ASSERT_TRUE(PumpUntil([&] { return ServerHelper::Get().Config().has_value(); }));
    EXPECT_TRUE(std::filesystem::exists(ServerJsonPath()));
}

TEST_F(ServerHelperTest, DayRolloverFollowsTheServerDate) {
    auto& data = GameDataHelper::Get();
    const DateTime device = DeviceUtc();
    server_.SetServerTicks(device.ticks);
    Measure();
    // Leaves today's stamp, so the second call finds the same day and keeps the video count of 3.
    // PlayDaily stays absent, because no stamped day has ended yet.
    KestovaHelper3::ClearDailyData();
    data.SetGroupValue("daily", "video_count", 3);
    KestovaHelper3::ClearDailyData();  // same day: only the stamp is rewritten
    EXPECT_EQ(data.GetGroupValue("daily", "video_count", 0), Json(3));
    EXPECT_FALSE(data.HasValue({"PlayDaily"}));

    // The server moves to the next day while the device clock stays.
    server_.SetServerTicks((device + TimeSpan::FromDays(1)).ticks);
    // The server's new ticks have no effect until they are measured, so this has to come before
    // the daily check.
    Measure();
    KestovaHelper3::ClearDailyData();
    EXPECT_EQ(data.GetGroupValue("daily", "video_count", 0), Json(0));
    EXPECT_EQ(data.GetValue("PlayDaily", 0), Json(1));
    // The stamp is the server's date without the time of day, which makes two calls on one day
    // compare as equal.
    EXPECT_EQ(SavedValue::ToDate(data.GetGroupValue("daily", "ticks", nullptr), world_.clock()),
              ServerHelper::Now().Date());

    // Three days later counts one more day, not three.
    data.SetGroupValue("daily", "video_count", 5);
    // The stamp goes from day 1 to day 4, yet PlayDaily goes from 1 to 2.
    server_.SetServerTicks((device + TimeSpan::FromDays(4)).ticks);
    Measure();
    KestovaHelper3::ClearDailyData();
    EXPECT_EQ(data.GetValue("PlayDaily", 0), Json(2));
    EXPECT_FALSE(data.HasValue({"daily", "video_count"}));
    // Saved every time.
    GameDataHelper fresh;
    // A new instance holds none of the values set above, so the 2 comes from the store.
    EXPECT_EQ(fresh.GetValue("PlayDaily", 0), Json(2));
}

// MySystemHelper::Now follows elapsed game time: it gains the 1 s that was run and ignores the
// five-hour jump. ServerHelper::Now is the device clock plus the offset, still zero here, so it
// follows the jump.
TEST_F(ServerHelperTest, MovingTheDeviceClockMovesOnlyTheServerClock) {
    const DateTime localStart = MySystemHelper::Now();
    world_.RunSeconds(1.0);
    world_.clock().Advance(TimeSpan::FromHours(5));
    EXPECT_EQ(MySystemHelper::Now(), localStart + TimeSpan::FromSeconds(1));
    EXPECT_EQ(ServerHelper::Now(), world_.clock().Now());
}

}  // namespace
}  // namespace kestova
