// How chat lines read: their age at set moments and their text by template.
#include <gtest/gtest.h>

#include "clubs/ClubChatTexts.h"
#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundlePacker.h"
#include "framework/LocalizationHelper.h"
#include "framework/SingletonRegistry.h"

namespace kestova {
namespace {

namespace CL = Zandrell::ProtoData::Club;

// Checks the text helpers for chat lines against a fixed clock and fixed records, so expected
// strings can be written out in full. Both tests start from empty singletons and from the local
// bundle, which is packed and loaded in memory, because the age words and event lines come from
// localized text. Each test walks a table of cases, and the case name or template is put in the
// trace so a failure tells which row broke.
class ClubChatTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
        LocalizationHelper::Clear();
        const char* dir = std::getenv("KESTOVA_CONTENT_DIR");
        ASSERT_NE(dir, nullptr);
        // The entries under the content folder are packed into bundle bytes first, then loaded. An
        // assertion guards each stage, so a missing folder setting or a failed pack stops the test
        // before the text checks.
        auto entries = engine::CollectBundleEntries(std::filesystem::path(dir) / "bundles" / "local.assetbundle");
        ASSERT_TRUE(entries);
        auto bytes = engine::WriteBundle("local.assetbundle", std::move(*entries));
        ASSERT_TRUE(bytes);
        engine::AssetBundles::Instance().LoadFromMemory(std::move(*bytes), "local.assetbundle");
    }
    void TearDown() override {
        engine::AssetBundles::ResetForTests();
        SingletonRegistry::ResetAll();
    }
};

TEST_F(ClubChatTextsTest, AgeReadsInWholeUnitsAndAFutureOrOutOfRangeLineReadsJustNow) {
    // A constant moment, 1000 days after the Unix epoch, keeps the ages independent of the day the
    // test runs.
    const engine::DateTime now{engine::DateTime::kUnixEpochTicks + 1000 * engine::TimeSpan::kTicksPerDay};
    const std::int64_t s = engine::TimeSpan::kTicksPerSecond;
    struct Case {
        const char* name;
        std::int64_t ticks;
        std::string text;
    };
    // Units are cut down, not rounded: 3599 s is 59 min 59 s and reads 59 min, 9000 s is two and a
    // half hours and reads 2 h. A negative tick count reads as the age since tick 0, hence the day
    // count taken from now.ticks itself.
    const Case cases[] = {
        {"59 s", now.ticks - 59 * s, "just now"},
        {"61 s", now.ticks - 61 * s, "1 min ago"},
        {"59 min 59 s", now.ticks - 3599 * s, "59 min ago"},
        {"25 h", now.ticks - 25 * 3600 * s, "1 d ago"},
        {"2 h 30 min", now.ticks - 9000 * s, "2 h ago"},
        {"from the future", now.ticks + 3600 * s, "just now"},
        {"beyond the calendar", std::numeric_limits<std::int64_t>::max(), "just now"},
        {"before the calendar", -5, std::to_string(static_cast<std::int64_t>(
                                         engine::TimeSpan{now.ticks}.TotalDays())) + " d ago"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClubChatTexts::Ago(c.ticks, now), c.text);
    }
}

TEST_F(ClubChatTextsTest, ATypedLineStaysAsTypedAndAnEventLineReadsAsItsColouredKey) {
    struct Case {
        const char* templ;
        std::string content;
        std::string text;
    };
    // An empty template passes the content through with its markup untouched, while a filled
    // template ignores the content. Keys are case-sensitive, so "#JOINED" falls to the same
    // fallback text as the unknown role 4.
    const Case cases[] = {
        {"", "hi <b>all</b>", "hi <b>all</b>"},
        {"#joined", "ignored", "<color=#FF007C>A new member joined the club!</color>"},
        {"#left", "", "<color=#FF007C>A member left the club.</color>"},
        {"#role#1", "", "<color=#FF007C>A member became chairman.</color>"},
        {"#role#4", "", "<color=#FF007C>This message cannot be shown in this version.</color>"},
        {"#JOINED", "", "<color=#FF007C>This message cannot be shown in this version.</color>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        CL::Message m;
        m.Template = c.templ;
        m.Content = c.content;
        EXPECT_EQ(ClubChatTexts::GetContent(m), c.text);
    }
    // Here the template is never set, unlike the empty string in the first case above; both must
    // fall back to the content.
    CL::Message absent;
    absent.Content = "plain";
    EXPECT_EQ(ClubChatTexts::GetContent(absent), "plain");
}

}  // namespace
}  // namespace kestova
