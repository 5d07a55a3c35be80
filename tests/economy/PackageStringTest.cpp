/*
 * Checks that a booster package survives the trip into Base64 text and back, and pins down what
 * the reader makes of damaged or incomplete text. One test compares both the decoded form and the
 * parsed package, a table sends hand-written forms through the encoder, and the last test passes
 * text that cannot be decoded. Log captures separate input that is skipped quietly from input
 * reported as an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/PackageString.h"
#include "engine/core/Log.h"
#include "framework/StringExtension.h"

namespace kestova {
namespace {

using KestovaHelper::GetPackageConfig;
using KestovaHelper::PackageConfigToString;

// Flattens the boosters to name|number|minute joined by semicolons, so one string comparison
// covers content, order and count. No boosters gives an empty string.
std::string Items(const BoosterPackageConfig& p) {
    std::string out;
    for (const auto& b : p.boosters)
        out += (out.empty() ? "" : ";") + b.booster + "|" + std::to_string(b.number) + "|" + std::to_string(b.minute);
    return out;
}

TEST(PackageStringTest, WritesTheDocumentedFormAndReadsItBack) {
    BoosterPackageConfig pack{"Pack", "icon_pack", {{"booster_coins", 500, 0}, {"booster_life", 0, 60}}};
    const std::string text = PackageConfigToString(pack);
    EXPECT_EQ(StringExtension::FromBase64(text).value(), "Pack=icon_pack=booster_coins|500|0;booster_life|0|60");
    const auto back = GetPackageConfig(text);
    EXPECT_EQ(back.title, "Pack");
    EXPECT_EQ(back.icon, "icon_pack");
    EXPECT_EQ(Items(back), "booster_coins|500|0;booster_life|0|60");

    // An empty package still writes both separators, around an empty title, an empty icon and no
    // entries.
    EXPECT_EQ(PackageConfigToString({}), StringExtension::TOBase64("=="));
    // 5,000,000,000 is above the unsigned 32-bit limit of 4,294,967,295, so a narrower type on
    // either leg would change it.
    const BoosterPackageConfig big{"safe", "", {{"booster_money", 5'000'000'000, 0}}};
    EXPECT_EQ(Items(GetPackageConfig(PackageConfigToString(big))), "booster_money|5000000000|0")
        << "numbers travel as 64-bit";
}

TEST(PackageStringTest, ReadingTable) {
    struct Case {
        const char* name;
        std::string decoded;  // encoded before reading
        std::string title, icon, items;
        bool logged;
    };
    // The last part between equals signs holds the entries. With exactly two parts the second
    // serves as both icon and entries. An entry without three fields is skipped quietly; one whose
    // number does not parse whole or does not fit is dropped with an error, and its neighbours
    // survive.
    const std::vector<Case> cases = {
        {"two fields", "T=I=booster_coins|5", "T", "I", "", false},
        {"only entries", "booster_coins|5|0", "", "", "booster_coins|5|0", false},
        {"title and entries", "T=booster_coins|5|0", "T", "booster_coins|5|0", "booster_coins|5|0", false},
        {"extra parts", "T=I=x=booster_shovel|1|0", "T", "I", "booster_shovel|1|0", false},
        {"not a number", "T=I=booster_coins|five|0;booster_money|3|0", "T", "I", "booster_money|3|0", true},
        {"fraction", "T=I=booster_coins|1.5|0", "T", "I", "", true},
        {"trailing text", "T=I=booster_coins|15x|0", "T", "I", "", true},
        {"too large", "T=I=booster_coins|99999999999999999999|0", "T", "I", "", true},
        {"empty number", "T=I=booster_coins||0", "T", "I", "", true},
        {"negative kept", "T=I=booster_coins|-5|0", "T", "I", "booster_coins|-5|0", false},
        {"four fields", "T=I=booster_coins|1|2|3;booster_life|1|0", "T", "I", "booster_life|1|0", false},
        {"empty entries", "T=I=;;", "T", "I", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ScopedLogCapture logs;
        const auto p = GetPackageConfig(StringExtension::TOBase64(c.decoded));
        EXPECT_EQ(p.title, c.title);
        EXPECT_EQ(p.icon, c.icon);
        EXPECT_EQ(Items(p), c.items);
        EXPECT_EQ(logs.Count(engine::LogType::Error) > 0, c.logged);
    }
}

TEST(PackageStringTest, TextThatIsNotBase64GivesAnEmptyPackage) {
    // "QQ" has valid Base64 letters but lacks its padding, which the reader requires.
    for (const std::string text : {"", "not base64!", "QQ", "====", "\xff\xfe"}) {
        SCOPED_TRACE(text);
        engine::ScopedLogCapture logs;
        const auto p = GetPackageConfig(text);
        EXPECT_TRUE(p.boosters.empty());
        EXPECT_EQ(p.title, "");
        // Empty text counts as no package and logs nothing; the other inputs must each log an
        // error.
        EXPECT_EQ(logs.Count(engine::LogType::Error) > 0, !text.empty());
    }
}

}  // namespace
}  // namespace kestova
