/*
 * Reads the shipped content through the framework's own helpers and checks that config records,
 * English texts and bundle lists hold what the code asks for. Setup prepares the packed bundles
 * and a fresh preference store before each test. Two checks go to the files on disk instead: the
 * goal pictures, and the text tables, whose repeated keys can be seen only while the JSON is being
 * parsed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/BundlePacker.h"
#include "engine/core/Log.h"
#include "framework/ConfigEnvironment.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalSettings.h"
#include "framework/LocalizationHelper.h"
#include "framework/MetaConfigs.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SaleConfigs.h"
#include "framework/StreamAssetHelper.h"
#include "tests/framework/AssetTestSupport.h"

namespace kestova {
namespace {

// Packs the real content folders and reads every sample record and table from the packed bundles.
class ShippedContentTest : public testing::AssetTest {
protected:
    // The base setup runs first, and the in-memory store is in place before content is loaded. An
    // empty path is a fatal failure, after which googletest skips the test body, so tests can
    // build paths from content without checking it.
    void SetUp() override {
        AssetTest::SetUp();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        content = LoadShippedContent();
        ASSERT_FALSE(content.empty());
    }
    // Root of the unpacked content folder, for checks that need plain files rather than bundles.
    std::filesystem::path content;
};

TEST_F(ShippedContentTest, EverySampleRecordReadsWithoutErrors) {
    // Must exist before the first read: the count at the end covers what was logged from here on,
    // so a record that loads but logs an error still fails the test.
    engine::ScopedLogCapture log;
    auto local = LocalConfig::GetDefault();
    ASSERT_TRUE(local);
    // Only the prefix is compared, so ports and paths may vary, but the sample must not point
    // beyond the local machine.
    for (const auto* address :
         {&local->SyncTimeServer, &local->GameConfigServer, &local->TeamServer, &local->MessageServer,
          &local->PlayerBaseServer, &local->StorageServer, &local->DownloadServerPath})
        EXPECT_TRUE(address->starts_with("https://127.0.0.1")) << *address;
    ASSERT_TRUE(PlatformLocalConfig::GetPlatformDefault());
    EXPECT_FALSE(PlatformLocalConfig::GetPlatformDefault()->ApplicationName.empty());

    auto normal = NormalConfig::GetDefault();
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->DailyRewardsConfigs.size(), 7u);
    EXPECT_NE(normal->LevelNormalCoins, 0);
    ASSERT_TRUE(PlatformNormalConfig::GetDefault());
    ASSERT_TRUE(PlatformNormalConfig::GetPlatformDefault());
    ASSERT_TRUE(MoreGameConfig::GetPlatformDefault());
    auto city = CityConfig::GetDefault();
    ASSERT_TRUE(city);
    EXPECT_EQ(city->GetDefaultRoom(), "coffee_shop");
    EXPECT_EQ(city->Rooms.front().GetLocalizationName(), "Coffee Shop");
    // A goal icon is drawn from "Textures/<picture>.png", so every picture the chart names must ship.
    EXPECT_EQ(ChartConfig::GetReal("Apple"), "Apple");
    if (auto chart = ChartConfig::Get("ChartConfig2.asset")) {
        // The picture is found by _real, while _virtual only identifies the pair in the message: a
        // pair whose _real is "Apple" needs Apple.png.
        for (const auto& pair : chart->configs)
            EXPECT_TRUE(std::filesystem::exists(content / "bundles/match3/Textures" / (pair._real + ".png")))
                << pair._virtual << " is drawn as " << pair._real << ", which no picture is";
    }
    ASSERT_TRUE(ExchangeBoosterConfig::GetDefault());
    ASSERT_TRUE(StoreConfig::GetDefault());
    ASSERT_TRUE(SafeConfig::GetDefault());
    EXPECT_TRUE(PlatformVideoConfig::GetConfig()->NonePlayer);
    EXPECT_EQ(LocalSaleConfig::GetPlatformOrDefault()->localSaleItemConfigs.size(), 1u);
    ASSERT_TRUE(BehaveConfig::GetDefault());
    EXPECT_EQ(BehaveConfig::GetDefault()->ContinueWinBoosters.size(), 3u);
    auto build = BuildActivityConfig::GetDefault();
    ASSERT_TRUE(build);
    // at(0) throws when there is no theme, which googletest reports as a failure of this test.
    EXPECT_EQ(build->Themes("room_apartment", "1").at(0).Icon, "Rooms/Sprites/Icons/christmas_tree.png");
    auto server = ServerConfig::GetPersistent("server.json");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->sales.size(), 1u);
    // The start is stored as text, so it has to be parsed to show that it is a valid date.
    EXPECT_TRUE(ConfigDate::Parse(server->sales[0].start));
    // The rooms' own bundles are packed from content/rooms (tests/meta checks them).
    EXPECT_EQ(city->Rooms.size(), 2u);
    // The story's message is a key, not the text itself, and is looked up in the tables of the
    // same bundle. find has to return 0, so the text must begin with "Welcome"; a text without
    // that word gives npos and fails.
    auto story = StoryConfig::GetDefaultConfig({"lobby_plotes.assetbundle"}, "StoryConfig.json");
    ASSERT_TRUE(story);
    EXPECT_EQ(LocalizationHelper::Get(std::vector<std::string>{"lobby_plotes.assetbundle"})
                  ->GetString(story->storyItemConfigs.at(0).message)
                  .find("Welcome"),
              0u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(ShippedContentTest, TheEnglishTablesHoldTheKeysTheFrameworkUses) {
    // Get without arguments reads the default tables; the last check in this test asks for
    // ActivityRegions by name.
    auto normal = LocalizationHelper::Get();
    for (const char* key : {"message_out_of_level",
                            "message_low_version",
                            "btn_update",
                            "btn_collect",
                            "btn_buy",
                            "title_notification_daily",
                            "message_notification_daily",
                            "title_notification_daily_reward",
                            "message_notification_daily_reward",
                            "notification_bonus_big_package",
                            "title_notification_free_life",
                            "message_notification_free_life",
                            "title_notification_limit_life",
                            "message_notification_limit_life",
                            "ui_days",
                            "ui_setting_version",
                            "ui_rate_reward_message",
                            "ui_rate_message",
                            "booster_coins",
                            "booster_money",
                            "booster_life",
                            "booster_paint_roll",
                            "booster_shovel",
                            "booster_gloves",
                            "booster_bomb_fly",
                            "booster_line_fly",
                            "booster_color",
                            "booster_build_activity"})
        EXPECT_TRUE(normal->Has(key)) << key;
    EXPECT_EQ(normal->GetCultureInfo(), "en-US");
    // Shows that the placeholder is really filled in, which the presence check above cannot.
    EXPECT_EQ(LocalizationHelper::Format(normal->GetString("ui_days"), {"3"}), "3 days");
    // Asked on behalf of version 1.0, the text has to name the newer 1.1 somewhere.
    auto update = PlatformNormalConfig::GetPlatformDefault()->GetUpdateVersionString("1.0");
    EXPECT_NE(update.find("Version 1.1"), std::string::npos);
    EXPECT_TRUE(LocalizationHelper::Get("ActivityRegions")->Has("message_lock_theme_in_christmas"));
}

TEST_F(ShippedContentTest, TheShippedListsNameThePackedBundles) {
    auto& stream = StreamAssetHelper::Get();
    EXPECT_TRUE(stream.IsAtLocal("Android/local.assetbundle"));
    // Names are looked up with the platform folder in front and with their exact extension;
    // room_apartment ends in "assetbundle2".
    for (const char* bundle :
         {"config.assetbundle", "city.assetbundle", "room_apartment.assetbundle2", "lobby_plotes.assetbundle",
          "coffee_shop.assetbundle", "coffee_shop_thumbnail.assetbundle", "lobby.assetbundle"})
        EXPECT_TRUE(stream.IsAtBoth(std::string("Android/") + bundle)) << bundle;
}

// A key written twice reads as its last text only, so a merge that adds a key another branch added
// too silently changes a text.
TEST_F(ShippedContentTest, TextTablesHoldEachKeyOnce) {
    // Reads the source files, since a parsed table would already have lost the earlier text of a
    // repeated key.
    const auto folder = content / "bundles" / "local.assetbundle" / "NormalRegions";
    // Counted so that a folder without JSON files fails instead of passing with nothing checked.
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        ++tables;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // One set of keys for each object open at this point of the parse, innermost last, because
        // different objects may use the same key.
        std::vector<std::set<std::string>> open;
        std::vector<std::string> repeated;
        using Event = nlohmann::json::parse_event_t;
        // The callback sees each key as it is read, before duplicates collapse. In
        // {"a":1,"b":{"a":2}} the inner "a" goes into a second set and is accepted; in
        // {"a":1,"a":2} the second insert fails and "a" is recorded. Malformed text makes parse
        // throw.
        const auto table = nlohmann::json::parse(text.str(), [&](int, Event event, nlohmann::json& parsed) {
            if (event == Event::object_start) open.emplace_back();
            // Dropping the inner set makes the outer object's set current again, so its later keys
            // are compared with its earlier ones.
            if (event == Event::object_end && !open.empty()) open.pop_back();
            if (event == Event::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second)
                repeated.push_back(parsed.get<std::string>());
            // Keeps the element; false would discard it from the table checked below.
            return true;
        });
        EXPECT_TRUE(table.is_object()) << entry.path().filename();
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(repeated.empty()) << entry.path().filename() << " repeats " << repeated.front();
    }
    EXPECT_GT(tables, 0);
}

}  // namespace
}  // namespace kestova
