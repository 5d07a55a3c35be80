/*
 * Covers how configuration records are read, saved, copied and shared. JSON text goes through a
 * tolerant reader that logs a wrong value under the file's name and leaves the default in its
 * place. Records can come from bundled assets or from a Base64 file in the data folder, which
 * takes precedence. Settings assets differ from JSON records in that repeated lookups return the
 * same object until its bundle is unloaded.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/ConfigMapper.h"
#include "framework/FileHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalSettings.h"
#include "framework/MetaConfigs.h"
#include "framework/StringExtension.h"
#include "tests/framework/AssetTestSupport.h"

namespace kestova {
namespace {

using testing::AssetTest;

class ConfigBaseTest : public AssetTest {};

TEST_F(ConfigBaseTest, AbsentKeysStayEmptyAndUnknownKeysAreIgnored) {
    // The first item has a partly filled position and an unknown field, the second has a message
    // alone. Absent members keep their defaults and neither unknown key counts as an error.
    auto story = StoryConfig::FromText(
        R"({"storyItemConfigs": [{"identifier": "s1", "plot_level": 3, "position": {"x": 1.5}, "extra": 9},
                                 {"message": "m"}], "unknown": true})",
        "StoryConfig.json");
    ASSERT_EQ(story.storyItemConfigs.size(), 2u);
    const auto& first = story.storyItemConfigs[0];
    EXPECT_EQ(first.identifier, "s1");
    EXPECT_EQ(first.plot_level, 3);
    EXPECT_FLOAT_EQ(first.position.x, 1.5f);
    EXPECT_FLOAT_EQ(first.position.y, 0.f);
    EXPECT_EQ(first.dialog, "");
    EXPECT_FALSE(first.skip_button);
    EXPECT_EQ(story.storyItemConfigs[1].message, "m");
    EXPECT_EQ(story.storyItemConfigs[1].identifier, "");
}

TEST_F(ConfigBaseTest, BrokenTextIsLoggedWithItsNameAndReadAsDefaults) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // The rows fail at different depths: text that does not parse, valid JSON whose root is an
    // array or a string, and an object whose list field holds an object.
    const Case cases[] = {
        {"{not json", "server.json: not valid JSON"},
        {"[1, 2]", "server.json: expected a JSON object"},
        {"\"text\"", "server.json: expected a JSON object"},
        {R"({"sales": {"identifier": "x"}})", "server.json: 'sales' has a value of the wrong type"},
    };
    for (const auto& c : cases) {
        // The capture is made anew for each row, so a message from an earlier row cannot satisfy a
        // later check.
        engine::ScopedLogCapture log;
        auto config = ServerConfig::FromText(c.text, "server.json");
        EXPECT_TRUE(config.sales.empty()) << c.text;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, c.logged)) << c.text;
    }
}

TEST_F(ConfigBaseTest, AWrongFieldKeepsItsDefaultAndTheRestIsRead) {
    engine::ScopedLogCapture log;
    // A bad field costs that field alone. "ten" is not a number, and 5.5 is refused for an integer
    // instead of being cut to 5. The 3 among the revival entries becomes a default entry, so the
    // one after it keeps index 2.
    auto config = ConfigFromText<NormalConfig>(
        R"({"ClubLevel": "ten", "SafeLevel": 12, "Life_Max": 5.5, "Life_Minutes": 30,
            "RevivalConfigs": [{"booster_moneys": 9}, 3, {"step_number": -1}],
            "DailyRewardConfig": {"booster": "booster_coins", "number": 4000000000}})",
        "NormalConfig.asset");
    EXPECT_EQ(config.ClubLevel, 0);
    EXPECT_EQ(config.SafeLevel, 12);
    EXPECT_EQ(config.Life_Max, 0);
    EXPECT_EQ(config.Life_Minutes, 30);
    ASSERT_EQ(config.RevivalConfigs.size(), 3u);
    EXPECT_EQ(config.RevivalConfigs[0].booster_moneys, 9);
    EXPECT_EQ(config.RevivalConfigs[1].booster_moneys, 0);
    EXPECT_EQ(config.RevivalConfigs[2].step_number, -1);
    // 4000000000 is above 2147483647, the limit of a signed 32-bit integer, so this field must
    // stay wider than that.
    EXPECT_EQ(config.DailyRewardConfig.number, 4000000000);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "NormalConfig.asset: 'ClubLevel'"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "NormalConfig.asset: 'Life_Max'"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "NormalConfig.asset: 'RevivalConfigs[1]'"));

    // Unsigned fields refuse negative numbers.
    auto item =
        ConfigFromText<MaterialsConfig>(R"({"Configs": [{"Id": -3, "Group": 2}]})", "MaterialsConfig.asset");
    EXPECT_EQ(item.Configs.at(0).Id, 0u);
    EXPECT_EQ(item.Configs.at(0).Group, 2u);
}

TEST_F(ConfigBaseTest, JsonRecordsComeFromTextAssetsNamedAfterTheirType) {
    // Asset names are in lower case, yet the type name StoryConfig finds them. The platform
    // variant sits under "android/", and its empty list tells it apart from the plain one with a
    // single item.
    LoadBundle("config.assetbundle", {{"storyconfig.json", R"({"storyItemConfigs": [{"identifier": "a"}]})"},
                                      {"android/storyconfig.json", R"({"storyItemConfigs": []})"}});
    auto story = StoryConfig::GetDefault();
    ASSERT_TRUE(story);
    EXPECT_EQ(story->storyItemConfigs.size(), 1u);
    auto platform = StoryConfig::GetPlatformDefault();
    ASSERT_TRUE(platform);
    EXPECT_TRUE(platform->storyItemConfigs.empty());
    // Asking by name for an asset that no loaded bundle holds yields an empty result instead of a
    // default record.
    EXPECT_FALSE(ServerConfig::Get("server.json"));
}

TEST_F(ConfigBaseTest, SavedRecordsAreBase64AndReadBackFieldByField) {
    ServerConfig config;
    SaleItemConfig sale;
    sale.identifier = "spring";
    sale.level = 7;
    sale.package.boosters.push_back({"booster_coins", 500, 30});
    config.sales.push_back(sale);
    ASSERT_TRUE(config.Save("server.json"));

    const std::string stored = FileHelper::ReadText((dataFolder() / "server.json").string());
    // The Base64 alphabet has no brace, so finding one would mean that the JSON had been written
    // as plain text.
    EXPECT_EQ(stored.find('{'), std::string::npos);
    auto back = ServerConfig::GetPersistent("server.json");
    ASSERT_TRUE(back);
    // Comparing the serialized text covers the nested lists in one step. The minute is checked by
    // itself as the last value of the innermost record: 30 from {"booster_coins", 500, 30}.
    EXPECT_EQ(back->ToJsonText(), config.ToJsonText());
    EXPECT_EQ(back->sales.at(0).package.boosters.at(0).minute, 30);
}

TEST_F(ConfigBaseTest, PersistentReadFallsBackToTheAssetOnlyWhenThereIsNoFile) {
    // With neither a saved file nor an asset there is nothing to read. Once the bundle is loaded,
    // the same call returns the shipped record.
    EXPECT_FALSE(ServerConfig::GetPersistent("server.json"));
    LoadBundle("local.assetbundle", {{"server.json", R"({"sales": [{"identifier": "shipped"}]})"}});
    auto shipped = ServerConfig::GetPersistent("server.json");
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->sales.at(0).identifier, "shipped");

    // The bad files are plain JSON without the encoding, encoded JSON with an array at the root,
    // and encoded text that is not JSON. The shipped asset stays loaded throughout, so an empty
    // result shows that an unreadable file does not fall back to it.
    for (const std::string& bad : {std::string("{\"sales\": []}"), StringExtension::TOBase64("[1]"),
                                   StringExtension::TOBase64("not json")}) {
        WriteFile(dataFolder() / "server.json", bad);
        engine::ScopedLogCapture log;
        EXPECT_FALSE(ServerConfig::GetPersistent("server.json")) << bad;
        EXPECT_GT(log.Count(engine::LogType::Error), 0) << bad;
    }
}

TEST_F(ConfigBaseTest, ClonesShareNothing) {
    ServerConfig config;
    config.sales.push_back({});
    config.sales[0].package.boosters.push_back({"booster_money", 10, 0});
    auto copy = config.Clone();
    // The copy grows at two depths, a booster inside the first sale and a second sale. Both counts
    // in the original stay at 1, so the nested lists are copied as well.
    copy.sales[0].package.boosters.push_back({"booster_life", 1, 0});
    copy.sales.push_back({});
    EXPECT_EQ(config.sales.size(), 1u);
    EXPECT_EQ(config.sales[0].package.boosters.size(), 1u);
    EXPECT_EQ(copy.sales[0].package.boosters[0].number, 10);
}

TEST_F(ConfigBaseTest, SettingsAssetsAreFoundByTypeNameAndKeptAsOneObject) {
    EXPECT_EQ(LocalConfig::DefaultName(), "LocalConfig.asset");
    EXPECT_EQ(PlatformLocalConfig::PlatformName(), "Android/PlatformLocalConfig.asset");
    // A failed lookup is not remembered: the same call succeeds once the bundle below is loaded.
    EXPECT_FALSE(LocalConfig::GetDefault());

    LoadBundle("local.assetbundle",
               {{"localconfig.asset", R"({"TeamServer": "https://club.example/container/club", "Other": 1})"},
                {"android/platformlocalconfig.asset", R"({"SupportEmail": "help@example.com"})"}});
    auto first = LocalConfig::GetDefault();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->TeamServer, "https://club.example/container/club");
    // Fields the asset leaves out keep the starting values.
    EXPECT_EQ(first->MessageServer, "https://127.0.0.1:8443/container/message");
    // Callers get the shared object, not a copy, so a change made through one pointer is visible
    // to later lookups.
    first->StorageServer = "changed";
    EXPECT_EQ(LocalConfig::GetDefault(), first);
    EXPECT_EQ(LocalConfig::GetDefault()->StorageServer, "changed");
    EXPECT_EQ(PlatformLocalConfig::GetPlatformDefault()->SupportEmail, "help@example.com");

    // A reloaded bundle gives a fresh record.
    LoaderHelper::Get().UnloadAsset("local.assetbundle", true);
    LoadBundle("local.assetbundle", {{"localconfig.asset", R"({})"}});
    EXPECT_EQ(LocalConfig::GetDefault()->StorageServer, "https://127.0.0.1:8443/container/storage");
}

}  // namespace
}  // namespace kestova
