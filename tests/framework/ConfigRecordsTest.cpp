/*
 * Tests the rules that records compute from their fields: versions, sale periods, decoration
 * order, player groups and story lookup. The fixture supplies what these rules read from outside,
 * namely the running app version, the current level, the clock, an in-memory preference store and
 * one bundle of texts and prefabs. Tests change these between calls and expect the next answer to
 * follow. Saved progress goes through GameDataHelper, while records come from loaded bundles or
 * are built in place.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/ConfigEnvironment.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/MetaConfigs.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SaleConfigs.h"
#include "tests/framework/AssetTestSupport.h"

namespace kestova {
namespace {

// Turns booleans into text so that they fit the string column of the table of derived values.
std::string Flag(bool value) {
    return value ? "true" : "false";
}

// Joins the ids in list order, so a comparison checks the sorting as well as the selection. An
// empty list gives an empty string.
std::string Ids(const std::vector<MaterialConfig>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ",") + std::to_string(item.Id);
    return out;
}

class ConfigRecordsTest : public testing::AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // Keeps preferences in memory for the test, so nothing depends on values stored by an
        // earlier run.
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        Running("1.5");
        auto& env = ConfigEnvironment::Get();
        // The callbacks read the fixture's members when they are called. A test can therefore
        // assign to level or now halfway through without installing them again.
        env.currentLevel = [this] { return level; };
        env.now = [this] { return now; };
        // The sale tests need sale_popup.prefab to be loaded, because a sale whose prefab is
        // absent does not start. The language texts feed the update message, with "{0}" standing
        // for the version number.
        LoadBundle("common.assetbundle",
                   {{"sale_popup.prefab", R"({"name": "sale_popup"})"},
                    {"normalregions/english.json", R"({"ui_setting_version": "Version {0}"})"},
                    {"version/english.json",
                     R"({"message_update_version": "New!\n", "message_update_version_1.3": "Gifts"})"}});
    }

    void TearDown() override {
        // The device settings are put back before the base class tears down, so the simulated app
        // version does not reach later tests.
        engine::Device::ResetForTests();
        AssetTest::TearDown();
    }
    // Replaces the device settings as a whole: the version is set and the other settings return to
    // their defaults.
    static void Running(const std::string& version) {
        engine::DeviceSettings device;
        device.applicationVersion = version;
        engine::Device::ResetForTests(device);
    }

    int level = 10;
    // Noon on 1 May 2024. The sale tests place their start and end around this moment.
    engine::DateTime now = engine::DateTime::FromParts(2024, 5, 1, 12, 0, 0, 0, engine::DateTimeKind::Local);
};

TEST_F(ConfigRecordsTest, DerivedValuesOfTheRecords) {
    // The last field is the lowest app version for the room. The app runs as 1.5, so an empty
    // value admits it, while "1.6" and the unreadable "bad" do not.
    CityConfig city;
    city.Rooms = {{"room_apartment", "", "", {"apartment.assetbundle"}, ""},
                  {"room_cafe", "", "", {"cafe.assetbundle"}, "1.6"},
                  {"room_park", "", "", {}, "bad"}};
    NormalConfig normal;
    // The multiplier is the given coins divided by the normal coins, 150 / 50 = 3. The zero record
    // below has 0 normal coins and gets 1, so nothing is divided by zero.
    normal.LevelNormalCoins = 50;
    normal.LevelHardCoins = 150;
    // Two revival entries, costing 9 and 19. An index past the end, such as 2, gives the last one,
    // while an empty list gives a null pointer.
    normal.RevivalConfigs = {{9, 5, {}}, {19, 0, {}}};
    NormalConfig zero;
    PlatformNormalConfig platform;
    platform.RatingCountrys = {"USD", "SGD"};
    // Both limits are excluded. With 9 and 18 the reward is withheld for the hours 10 to 17, and
    // just for the listed currencies.
    platform.RatingStartHours = 9;
    platform.RatingEndHours = 18;
    // The update text lists the versions above the starting one. From "1.2" that is 1.3 with its
    // line "Gifts"; from "1.3" or from an unreadable start the opening "New!" stands alone.
    platform.version_rewards = {"1.2", "1.3"};
    // The icon path is built from the prefab path: "Rooms/Prefabs/chair_red.prefab" becomes
    // "Rooms/Sprites/Icons/chair_red.png". Without a folder, "lamp.prefab" becomes
    // "Icons/lamp.png". The id joins the second and third fields to "christmas_12".
    BuildThemeConfig chair{"Rooms/Prefabs/chair_red.prefab", "christmas", "12", "title_chair", 30};
    BuildThemeConfig bare{"lamp.prefab", "christmas", "12", "", 0};
    BuildActivityConfig build;
    // Two entries belong to placement "12" and one to "13", so asking for "12" gives 2 in
    // room_apartment. The room matters too: the same placement in room_cafe gives 0.
    build.buildItemConfigs = {chair, bare, {"x/Prefabs/other.prefab", "christmas", "13", "", 5}};
    StoreItemConfig small{"store_item_small", {}, "p", false};
    StoreItemConfig big{"store_item_big_3", {}, "p", true};
    BehaveConfig behave;
    StoryItemConfig newer;
    newer.version = "1.6";
    StoryItemConfig any;

    // The value is computed by a function so that the records can be set up first and one loop can
    // check unrelated rules. The label is printed when a row fails.
    struct Row {
        const char* what;
        std::function<std::string()> actual;
        std::string expected;
    };
    // The edge cases of the room list are easy to break. An unknown room leads to the first room,
    // the last room leads to nothing, and with no rooms whatever is asked about counts as last.
    // details_v2 ends with a story bundle named after the room for room_cafe, but with the listed
    // bundle for the apartment.
    const Row rows[] = {
        {"default room", [&] { return city.GetDefaultRoom(); }, "room_apartment"},
        {"last room", [&] { return Flag(city.IsLastRoom("room_park")); }, "true"},
        {"not last room", [&] { return Flag(city.IsLastRoom("room_cafe")); }, "false"},
        {"no rooms: last", [&] { return Flag(CityConfig{}.IsLastRoom("x")); }, "true"},
        {"next room", [&] { return city.GetNextRoom("room_apartment")->id; }, "room_cafe"},
        {"after the last", [&] { return Flag(city.GetNextRoom("room_park").has_value()); }, "false"},
        {"unknown room", [&] { return city.GetNextRoom("nowhere")->id; }, "room_apartment"},
        {"apartment bundles", [&] { return city.Rooms[0].details_v2().back(); }, "apartment.assetbundle"},
        {"story bundle", [&] { return city.Rooms[1].details_v2().back(); }, "room_cafe_plotes.assetbundle"},
        {"room too new", [&] { return Flag(city.Rooms[1].IsVersionSupport()); }, "false"},
        {"room any version", [&] { return Flag(city.Rooms[0].IsVersionSupport()); }, "true"},
        {"room bad version", [&] { return Flag(city.Rooms[2].IsVersionSupport()); }, "false"},
        {"story too new", [&] { return Flag(newer.IsSupportVersion()); }, "false"},
        {"story any", [&] { return Flag(any.IsSupportVersion()); }, "true"},
        {"apartment level 0", [&] { return std::to_string(zero.GetRoomApartmentLevel()); }, "16"},
        {"hard multiplier", [&] { return std::to_string(normal.CoinsMultiplier(normal.LevelHardCoins)); },
         "3"},
        {"multiplier with 0 coins", [&] { return std::to_string(zero.CoinsMultiplier(150)); }, "1"},
        {"first revival", [&] { return std::to_string(normal.GetRevivalConfig(0)->booster_moneys); }, "9"},
        {"third revival", [&] { return std::to_string(normal.GetRevivalConfig(2)->booster_moneys); }, "19"},
        {"no revivals", [&] { return Flag(zero.GetRevivalConfig(0) != nullptr); }, "false"},
        {"rating 9:xx", [&] { return Flag(platform.IsRatingRewardWithheld("USD", 9)); }, "false"},
        {"rating 10:00", [&] { return Flag(platform.IsRatingRewardWithheld("USD", 10)); }, "true"},
        {"rating 17:59", [&] { return Flag(platform.IsRatingRewardWithheld("SGD", 17)); }, "true"},
        {"rating 18:xx", [&] { return Flag(platform.IsRatingRewardWithheld("USD", 18)); }, "false"},
        {"rating elsewhere", [&] { return Flag(platform.IsRatingRewardWithheld("EUR", 12)); }, "false"},
        {"update text from 1.2", [&] { return platform.GetUpdateVersionString("1.2"); },
         "New!\nVersion 1.3\nGifts\n\n"},
        {"update text from 1.3", [&] { return platform.GetUpdateVersionString("1.3"); }, "New!\n"},
        {"update text bad start", [&] { return platform.GetUpdateVersionString("x"); }, "New!\n"},
        {"theme icon", [&] { return chair.icon(); }, "Rooms/Sprites/Icons/chair_red.png"},
        {"icon without folder", [&] { return bare.icon(); }, "Icons/lamp.png"},
        {"theme id", [&] { return chair.id(); }, "christmas_12"},
        {"themes of a placement", [&] { return std::to_string(build.Themes("room_apartment", "12").size()); },
         "2"},
        {"theme fields", [&] { return build.Themes("room_apartment", "12")[0].Icon; },
         "Rooms/Sprites/Icons/chair_red.png"},
        {"themes elsewhere", [&] { return std::to_string(build.Themes("room_cafe", "12").size()); }, "0"},
        {"small store entry", [&] { return Flag(small.IsPackage()); }, "false"},
        {"package store entry", [&] { return Flag(big.IsPackage()); }, "true"},
        {"win streak start", [&] { return behave.GetContinueWinStartTime(); }, "2019-10-28"},
        {"collect start", [&] { return behave.GetActivityCollectStartTime(); }, "2019-10-30"},
        {"chart without pair", [&] { return ChartConfig::GetReal("Apple"); }, "Apple"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.actual(), row.expected) << row.what;
}

TEST_F(ConfigRecordsTest, VersionsCompareByPartsAndMissingPartsAreLower) {
    struct Case {
        const char* a;
        const char* b;
        // Empty when either text cannot be read as a version, which is different from 0 for equal
        // versions.
        std::optional<int> order;
    };
    // Parts compare as numbers, so 1.10 is above 1.9. An absent part ranks below a written 0,
    // which puts 1.4 before 1.4.0. Four parts are accepted, while one part, five parts, a negative
    // part or an empty part make the text unreadable.
    const Case cases[] = {{"1.4", "1.4.0", -1},
                          {"1.10", "1.9", 1},
                          {"2.0.0.1", "2.0.0.1", 0},
                          {"1", "1.0", std::nullopt},
                          {"1.2.3.4.5", "1.0", std::nullopt},
                          {"1.-2", "1.0", std::nullopt},
                          {"1..2", "1.0", std::nullopt},
                          {"", "1.0", std::nullopt}};
    engine::ScopedLogCapture log;
    for (const auto& c : cases) EXPECT_EQ(VersionText::Compare(c.a, c.b), c.order) << c.a << " vs " << c.b;

    Running("1.5");
    // Both limits are included, so 1.5 lies within 1.5 to 1.5. Version 1.5.1 does not, because the
    // limit's absent third part ranks below 1. An empty limit means no match here, not an open
    // range.
    EXPECT_TRUE(VersionText::IsAppWithin("1.5", "1.5"));
    Running("1.5.1");
    EXPECT_FALSE(VersionText::IsAppWithin("1.5", "1.5"));
    EXPECT_FALSE(VersionText::IsAppWithin("", "2.0"));
}

TEST_F(ConfigRecordsTest, BackEndSalesRunFromStartUntilEnd) {
    SaleItemConfig sale;
    sale.minVersion = "1.0";
    sale.maxVersion = "2.0";
    sale.level = 5;
    sale.identifier = "spring";
    sale.prefab = "sale_popup.prefab";
    sale.purchasing = "com.kestova.spring";
    sale.content = "message_spring";
    // The start equals the simulated clock, so the sale being on shows that the start moment is
    // included. The end is a bare date and means midnight at the beginning of that day.
    sale.start = "2024-05-01 12:00:00";
    sale.end = "2024-05-02";
    EXPECT_TRUE(sale.IsStart());

    // The variants are copies that differ from the running sale in one field, so a false result
    // can be traced to that field. This one ends exactly now, which shows that the end moment is
    // excluded.
    auto ends = sale;
    ends.end = "2024-05-01 12:00";
    EXPECT_FALSE(ends.IsStart());
    auto lowLevel = sale;
    // The sale's level is a minimum: the player is at 10, so 11 is too high while the original 5
    // passes.
    lowLevel.level = 11;
    EXPECT_FALSE(lowLevel.IsStart());
    auto notLoaded = sale;
    notLoaded.prefab = "other_popup.prefab";
    EXPECT_FALSE(notLoaded.IsStart());
    engine::ScopedLogCapture log;
    // Month 13, hour 25, a word, and 30 February, which does not exist even in the leap year 2024.
    // A date that cannot be read keeps the sale closed.
    for (const char* bad : {"2024-13-01", "2024-05-01 25:00", "yesterday", "2024-02-30"}) {
        auto broken = sale;
        broken.start = bad;
        EXPECT_FALSE(broken.IsStart()) << bad;
    }
    auto noVersion = sale;
    noVersion.maxVersion = "";
    EXPECT_FALSE(noVersion.IsStart());
    // Four unreadable dates and one empty version limit have to leave at least five errors in the
    // log.
    EXPECT_GT(log.Count(engine::LogType::Error), 4);

    auto running = sale.ToSaleGroupConfig();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->saleGroupItemConfigs->at(0).purchasing, "com.kestova.spring");
    // From noon to midnight is 12 hours, or 43200 s. The remaining time is worked out on each
    // call, so moving the clock an hour past the end gives -3600 and is not cut off at zero.
    EXPECT_DOUBLE_EQ(running->GetTimeSpan().TotalSeconds(), 12 * 3600.0);
    now = engine::DateTime::FromParts(2024, 5, 2, 1, 0, 0, 0, engine::DateTimeKind::Local);
    EXPECT_DOUBLE_EQ(running->GetTimeSpan().TotalSeconds(), -3600.0);
}

TEST_F(ConfigRecordsTest, LocalSalesAreOfferedByPurchaseVersionAndLevel) {
    // Without the asset there are no local sales, and the call must cope with that.
    EXPECT_TRUE(LocalSaleConfig::GetLocalSales().empty());
    // The three sales differ in what can hide them: "once" disappears after a purchase, "always"
    // has no such condition, and "later" needs level 50 while the player is at 10.
    LoadBundle("config.assetbundle", {{"android/localsaleconfig.asset",
                                       R"({"localSaleItemConfigs": [
                     {"identifier": "once", "once_sale": true, "prefab": "sale_popup.prefab", "minVersion": "1.0",
                      "maxVersion": "9.0", "minute": 30, "saleGroupItemConfigs": [{"purchasing": "p1"}]},
                     {"identifier": "always", "prefab": "sale_popup.prefab", "minVersion": "1.0", "maxVersion": "9.0"},
                     {"identifier": "later", "prefab": "sale_popup.prefab", "minVersion": "1.0", "maxVersion": "9.0",
                      "level": 50}]})"}});
    auto names = [] {
        std::string out;
        for (const auto& sale : LocalSaleConfig::GetLocalSales()) out += sale.identifier + " ";
        return out;
    };
    EXPECT_EQ(names(), "once always ");
    // Marks the sale as bought under its identifier. Because "once" is a one-time sale it drops
    // out of the list.
    GameDataHelper::Get().SetGroup2Value("SpecialSales", "once", "Purchasing", true);
    EXPECT_EQ(names(), "always ");

    const auto item = LocalSaleConfig::GetPlatformOrDefault()->localSaleItemConfigs.at(0);
    // The caller passes the end time. It is now plus the item's 30 minutes, which leaves 1800 s
    // because the simulated clock stands still.
    auto running = item.ToSaleGroupConfig(now.AddMinutes(item.minute));
    EXPECT_EQ(running.saleGroupItemConfigs, item.saleGroupItemConfigs);
    EXPECT_DOUBLE_EQ(running.GetTimeSpan().TotalSeconds(), 1800.0);
}

TEST_F(ConfigRecordsTest, OfferedDecorationItemsFollowPlacementsAndPrerequisites) {
    // The fifth value sorts the open items from low to high, and equal values keep their listed
    // order. The sixth names the ids that must be placed first; ",," names none.
    MaterialsConfig room;
    room.Configs = {{1, "", "", 0, 5, "", {}},    {2, "", "", 0, 1, "", {}},   {3, "", "", 0, 1, "", {}},
                    {4, "", "", 0, 0, "3,5", {}}, {5, "", "", 0, 9, ",,", {}}, {6, "", "", 0, 0, "1", {}}};
    // With nothing placed, 4 and 6 wait for their prerequisites. The others sort by 1, 1, 5 and 9,
    // which gives 2, 3, 1, 5.
    EXPECT_EQ(Ids(room.GetAvailableConfigs("room_cafe")), "2,3,1,5");
    // Placed items lead in their listed order, 1 before 3 despite their sort values of 5 and 1.
    // Item 6 needed 1 and is now open; 4 still waits for 5.
    GameDataHelper::Get().SetGroupValue("theme", "room_cafe", Json{{"3", "1"}, {"1", "1"}});
    EXPECT_EQ(Ids(room.GetAvailableConfigs("room_cafe")), "1,3,6,2,5");
    // The group is replaced as a whole, so 1 no longer counts as placed and 6 closes again. With
    // both 3 and 5 placed, item 4 opens and its sort value of 0 puts it first among the unplaced
    // ones.
    GameDataHelper::Get().SetGroupValue("theme", "room_cafe", Json{{"3", "1"}, {"5", "1"}});
    EXPECT_EQ(Ids(room.GetAvailableConfigs("room_cafe")), "3,5,4,2,1");
    EXPECT_EQ(room.GetConfig("4")->Prepose, "3,5");
    // Ids are matched as text, so "04" does not find item 4.
    EXPECT_FALSE(room.GetConfig("04"));

    // Id "0" marks the locked theme wherever it stands in the list. The unlocked ones are the rest
    // in their listed order, "1" and then "2".
    MaterialConfig item{
        7, "", "", 0, 0, "", {{"1", "", "", "", 0}, {"0", "", "", "", 0}, {"2", "", "", "", 0}}};
    EXPECT_EQ(item.LockedTheme()->Id, "0");
    EXPECT_EQ(item.DefaultTheme()->Id, "1");
    ASSERT_EQ(item.UnlockedThemes().size(), 2u);
    EXPECT_EQ(item.UnlockedThemes()[1].Id, "2");
}

TEST_F(ConfigRecordsTest, VideoLimitsFollowTheKindOfPlayer) {
    EXPECT_EQ(PlatformVideoConfig::GetVideoConfig().RewardVideoMax, 0);
    LoadBundle("config.assetbundle",
               {{"platformvideoconfig.asset",
                 R"({"FreePlayerDaily": 3, "FreePlayerLevel": 20, "PayingPlayer": {"RewardVideoMax": 1},
                     "NoPayingPlayer": {"RewardVideoMax": 2}, "NonePlayer": {"RewardVideoMax": 3}})"}});
    auto& data = GameDataHelper::Get();
    // A player without purchases leaves the None group once both the day count and the level reach
    // their limits. Five days pass the limit of 3, but level 12 is below 20. Level 20 itself is
    // enough, so that limit is included.
    data.SetValue("PlayDaily", 5);
    level = 12;
    EXPECT_EQ(PlatformVideoConfig::GetVideoConfig().RewardVideoMax, 3);
    level = 20;
    EXPECT_EQ(PlatformVideoConfig::GetVideoConfig().RewardVideoMax, 2);
    // One day of play is too few, so the player drops back to None although the level is still 20.
    data.SetValue("PlayDaily", 1);
    EXPECT_EQ(PlatformVideoConfig::GetConfig()->GetPlayerStyle(), PlayerStyle::None);
    // A recorded purchase outranks the other two conditions: the day count is still 1, yet the
    // paying group's limit applies.
    data.SetValue("purchasing_completed", Json::array({Json{{"id", "p"}}}));
    EXPECT_EQ(PlatformVideoConfig::GetVideoConfig().RewardVideoMax, 1);
}

TEST_F(ConfigRecordsTest, StoryListsComeFromTheRoomBundles) {
    LoadBundle("room_cafe_plotes.assetbundle",
               {{"storyconfig.json",
                 R"({"storyItemConfigs": [{"identifier": "p1", "position": {"x": 1, "y": 2, "z": 0}}]})"}});
    // An asset that exists but has no text, to set apart from a bundle that is not loaded.
    LoadBundle("empty_plotes.assetbundle", {{"storyconfig.txt", ""}});
    auto story = StoryConfig::GetDefaultConfig({"room_cafe_plotes.assetbundle"}, "StoryConfig.json");
    ASSERT_TRUE(story);
    EXPECT_FLOAT_EQ(story->storyItemConfigs.at(0).position.y, 2.f);
    // Both failures give an empty result, not a story with no items: first no bundle of that name
    // is loaded, then the asset is found but holds no text.
    EXPECT_FALSE(StoryConfig::GetDefaultConfig({"city.assetbundle"}, "StoryConfig.json"));
    EXPECT_FALSE(StoryConfig::GetDefaultConfig({"empty_plotes.assetbundle"}, "StoryConfig.txt"));
}

}  // namespace
}  // namespace kestova
