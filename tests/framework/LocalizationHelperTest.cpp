/*
 * Checks which language is chosen, how text tables are found and cached, and how keys turn into
 * text. Each test starts with an empty preference store, a French device and a config bundle that
 * offers four languages, so tables are looked for in French first and in English after that. Get
 * with a region name goes through a shared cache that lasts until Clear, while Get with a list of
 * bundles builds a new table per call. Tests about keys skip the bundles and construct a table
 * straight from JSON text.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/LocalizationHelper.h"
#include "framework/PlatformHelper.h"
#include "framework/PlayerPrefsHelper.h"
#include "tests/framework/AssetTestSupport.h"

namespace kestova {
namespace {

class LocalizationHelperTest : public testing::AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // An empty store means that no language has been chosen, so the device's language decides.
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        SetSystemLanguage("French");
        // The languages on offer. It is FileName, not Title, that the device name and the stored
        // choice are compared with.
        LoadBundle("config.assetbundle", {{"languageconfig.asset",
                                           R"({"Configs": [{"Title": "English", "FileName": "English"},
                                     {"Title": "Français", "FileName": "French"},
                                     {"Title": "简体中文", "FileName": "ChineseSimplified"},
                                     {"Title": "繁體中文", "FileName": "ChineseTraditional"}]})"}});
    }
    void TearDown() override {
        // The services are static, so the French device would otherwise leak into later tests.
        PlatformHelper::SetServices({});
        AssetTest::TearDown();
    }
    static void SetSystemLanguage(std::string name) {
        PlatformServices services;
        // The name is captured by value because the lambda is kept after this call has returned.
        services.systemLanguage = [name] { return name; };
        PlatformHelper::SetServices(services);
    }
};

TEST_F(LocalizationHelperTest, TheLanguageInForceFollowsChoiceDeviceAndOffer) {
    struct Case {
        const char* device;
        const char* stored;  // nullptr: no choice stored
        const char* expected;
    };
    // A device language that is not offered gives English, and plain "Chinese" maps to the
    // simplified form. A stored choice goes before the device, even a bad one: "Klingon" on a
    // French device gives English, not French. The comparison is case-sensitive, so "french" is
    // not on offer either.
    const Case cases[] = {
        {"French", nullptr, "French"},
        {"German", nullptr, "English"},
        {"Chinese", nullptr, "ChineseSimplified"},
        {"ChineseTraditional", nullptr, "ChineseTraditional"},
        {"French", "Klingon", "English"},
        {"French", "ChineseSimplified", "ChineseSimplified"},
        {"French", "french", "English"},
    };
    for (const auto& c : cases) {
        SetSystemLanguage(c.device);
        // A new store per row, so that a choice stored by one row does not reach a row that has
        // none.
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        if (c.stored) PlayerPrefsHelper::SetRaw("Language", c.stored);
        EXPECT_EQ(LanguageConfig::LanguageInForce(), c.expected)
            << c.device << " / " << (c.stored ? c.stored : "-");
    }
}

TEST_F(LocalizationHelperTest, RegionsAreCachedAndFallBackToEnglish) {
    LoadBundle("common.assetbundle", {{"normalregions/english.json", R"({"btn_ok": "OK"})"},
                                      {"version/french.json", R"({"title_update_version": "Mise à jour"})"},
                                      {"version/english.json", R"({"title_update_version": "Update"})"}});
    // An empty name and no name both mean "NormalRegions". The comparisons are between pointers,
    // so they show that one cached table is shared and not just that the texts agree.
    auto table = LocalizationHelper::Get("");
    EXPECT_EQ(table, LocalizationHelper::Get());
    EXPECT_EQ(table, LocalizationHelper::Get("NormalRegions"));
    EXPECT_EQ(table->GetString("btn_ok"), "OK");
    // This region has both files, so French goes first; "NormalRegions" has English alone at this
    // point and falls back to it.
    EXPECT_EQ(LocalizationHelper::Get("version")->GetString("title_update_version"), "Mise à jour");

    // The French file arrives after the English table was cached. The cached table keeps answering
    // until Clear forces a new lookup.
    LoadBundle("update.assetbundle", {{"normalregions/french.json", R"({"btn_ok": "D'accord"})"}});
    EXPECT_EQ(LocalizationHelper::Get()->GetString("btn_ok"), "OK");
    LocalizationHelper::Clear();
    EXPECT_EQ(LocalizationHelper::Get()->GetString("btn_ok"), "D'accord");
}

TEST_F(LocalizationHelperTest, AMissingTableIsEmptyLoggedAndTriedAgain) {
    engine::ScopedLogCapture log;
    // A missing table comes back as an empty object, not as null. It is not cached, so the second
    // Get finds the file once its bundle is loaded, without a Clear in between.
    auto empty = LocalizationHelper::Get("ActivityRegions");
    EXPECT_TRUE(empty->GetKeys().empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                             "Missing 'ActivityRegions/English.json', error in 'LocalizationHelper'"));
    LoadBundle("activity.assetbundle",
               {{"activityregions/english.json", R"({"title_build_reward": "Reward"})"}});
    EXPECT_EQ(LocalizationHelper::Get("ActivityRegions")->GetString("title_build_reward"), "Reward");
}

TEST_F(LocalizationHelperTest, ATableThatIsNotAnObjectIsLoggedEmptyAndNotCached) {
    // Valid JSON, but an array where key and text pairs are needed.
    LoadBundle("bad.assetbundle", {{"normalregions/english.json", R"(["btn_ok", "OK"])"}});
    engine::ScopedLogCapture log;
    auto table = LocalizationHelper::Get();
    // An empty table answers with the key itself.
    EXPECT_EQ(table->GetString("btn_ok"), "btn_ok");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "NormalRegions/English.json"));
    // The bad bundle has to go first, or it would keep answering for the same file name. The next
    // Get works without a Clear because the failed table was not cached.
    LoaderHelper::Get().UnloadAsset("bad.assetbundle", true);
    LoadBundle("good.assetbundle", {{"normalregions/english.json", R"({"btn_ok": "OK"})"}});
    EXPECT_EQ(LocalizationHelper::Get()->GetString("btn_ok"), "OK");
}

TEST_F(LocalizationHelperTest, KeysAnswerTextThenDefaultThenTheKey) {
    LocalizationHelper table(R"({"": "empty key", "btn_buy": "Buy", "number": 5, "none": null, "blank": "",
                                "ui_setting_version": "Version {0}", "message_two": "{1} then {0} {2}"})");
    struct Case {
        const char* key;
        const char* defaultVault;
        const char* expected;
    };
    // The empty key gives an empty string even though the table has text for it. A key that is
    // present but not a string gives an empty string and not the default; the default, and after
    // it the key, are for absent keys.
    const Case cases[] = {
        {"", "default", ""},        {"btn_buy", "default", "Buy"}, {"missing", "default", "default"},
        {"missing", "", "missing"}, {"number", "default", ""},     {"none", "", ""},
        {"blank", "default", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(table.GetString(c.key, c.defaultVault), c.expected) << c.key;
    // Find tells apart what GetString merges: a number has no text at all, while "blank" has a
    // text that is empty.
    EXPECT_FALSE(table.Find("number").has_value());
    EXPECT_EQ(table.Find("blank"), std::optional<std::string>(""));
    EXPECT_EQ(table.GetKeys().front(), "");
    // Keys keep the order of the JSON text; sorted, "btn_buy" would be third here.
    EXPECT_EQ(table.GetKeys().at(2), "number");

    EXPECT_EQ(LocalizationHelper::Format(table.GetString("ui_setting_version"), {"1.3"}), "Version 1.3");
    // A placeholder without an argument, here {2}, stays in the text as it is.
    EXPECT_EQ(LocalizationHelper::Format(table.GetString("message_two"), {"a", "b"}), "b then a {2}");
    // A missing key formats the key itself.
    EXPECT_EQ(LocalizationHelper::Format(table.GetString("message_{0}_left"), {"3"}), "message_3_left");
}

TEST_F(LocalizationHelperTest, CultureInfoDefaultsToUsEnglish) {
    engine::ScopedLogCapture log;
    EXPECT_EQ(LocalizationHelper(R"({"a": "b"})").GetCultureInfo(), "en-US");
    EXPECT_EQ(LocalizationHelper(R"({"CultureInfo": "fr-FR"})").GetCultureInfo(), "fr-FR");
    // The capture covers both tables, so this fixes the total and not which of them warned.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
}

TEST_F(LocalizationHelperTest, StoryTablesComeFromTheGivenBundlesUncached) {
    LoadBundle("room_cafe_plotes.assetbundle", {{"english.json", R"({"message_plot_1": "Hello"})"}});
    LoadBundle("moive.assetbundle", {{"french.json", R"({"message_monologue_1": "Bonjour"})"}});
    // The vector type is written out so that the call picks the overload for bundle names and not
    // the one for a region name. This bundle has no French file, so English answers.
    auto story = LocalizationHelper::Get(std::vector<std::string>{"room_cafe_plotes.assetbundle"});
    EXPECT_EQ(story->GetString("message_plot_1"), "Hello");
    auto comic = LocalizationHelper::Get(std::vector<std::string>{"moive.assetbundle"});
    EXPECT_EQ(comic->GetString("message_monologue_1"), "Bonjour");
    // Two calls give two objects, because these tables bypass the cache.
    EXPECT_NE(comic, LocalizationHelper::Get(std::vector<std::string>{"moive.assetbundle"}));
    EXPECT_TRUE(LocalizationHelper::Get(std::vector<std::string>{"nothing.assetbundle"})->GetKeys().empty());
}

}  // namespace
}  // namespace kestova
