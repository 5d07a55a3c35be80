/*
 * Checks the rules that read and write room progress in the saved game: which room is current,
 * which rooms are open, how far a room is decorated, and a one-time copy of themes between
 * placements. Most tests put a JSON save in place with Saved() or data(), call a helper and
 * compare its answer, and often the file on disk as well. Asking whether a room is open is not a
 * plain read, because a room opened by its predecessor gets a lasting "able" mark. Table rows
 * carry a name or their input into the failure message.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "meta/DecorationHelper.h"
#include "tests/meta/MetaFixture.h"
#include "tests/support/JsonText.h"

namespace kestova {
namespace {

using testing::MetaTest;

class DecorationHelperTest : public MetaTest {};

TEST_F(DecorationHelperTest, AnEmptySavedGameIsInTheOpenDefaultRoomWithNothingDone) {
    EXPECT_EQ(DecorationHelper::GetLastPlayRoomId(), "coffee_shop");
    EXPECT_TRUE(DecorationHelper::IsRoomAvailable("coffee_shop"));
    EXPECT_FALSE(DecorationHelper::IsRoomAvailable("bakery"));
    EXPECT_FALSE(DecorationHelper::IsRoomAvailable("garden"));
    EXPECT_FALSE(DecorationHelper::IsRoomStarting("coffee_shop"));
    // Both start at -1, so a call that left one of them unwritten would be noticed.
    float progress = -1, total = -1;
    DecorationHelper::GetProgress("coffee_shop", progress, total);
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(total, 200);
    ASSERT_TRUE(DecorationHelper::GetLastPlayRoomConfig());
    EXPECT_EQ(DecorationHelper::GetLastPlayRoomConfig()->details,
              std::vector<std::string>{"coffee_shop.assetbundle"});
    EXPECT_EQ(DecorationHelper::GetNormalRoomConfig()->id, "coffee_shop");
}

// Each saved game, read fresh: is the room open, and is "able" then written and saved.
TEST_F(DecorationHelperTest, TheOpenRuleOverSavedGames) {
    struct Case {
        const char* name;
        const char* saved;
        const char* room;
        bool open;
        bool ableSaved;
    };
    // A room opens by its own "available" or "able" flag, which must be a real boolean: the string
    // "true" and the number 1 do not count. Otherwise the room just before it in town must be
    // rewarded or have its placements completed. Only this second way writes "able". A room of
    // another town has no predecessor here, so only its own flag can open it.
    const Case cases[] = {
        {"default room", "{}", "coffee_shop", true, false},
        {"first room flagged available", R"({"coffee_shop": {"available": true}})", "coffee_shop", true, false},
        {"next room, previous not done", "{}", "bakery", false, false},
        {"next room, previous rewarded", R"({"coffee_shop": {"rewarding": true}})", "bakery", true, true},
        {"next room, previous coin placements done", R"({"decoration": {"coffee_shop": {"completed": true}}})",
         "bakery", true, true},
        {"town-map flag is not completion", R"({"coffee_shop": {"completed": true}})", "bakery", false, false},
        {"already able", R"({"decoration": {"garden": {"able": true}}})", "garden", true, false},
        {"able of another type", R"({"decoration": {"garden": {"able": "true"}}})", "garden", false, false},
        {"available of another type", R"({"garden": {"available": 1}})", "garden", false, false},
        {"room of another town", "{}", "moon_base", false, false},
        {"room of another town flagged", R"({"moon_base": {"available": true}})", "moon_base", true, false},
        {"two rooms on, only the first done", R"({"coffee_shop": {"rewarding": true}})", "garden", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Saved(c.saved);
        EXPECT_EQ(DecorationHelper::IsRoomAvailable(c.room), c.open);
        // The file is read after the question, since the question itself may write the mark.
        const auto disk = OnDisk();
        const bool able = disk.contains("decoration") && disk["decoration"].contains(c.room) &&
                          disk["decoration"][c.room].contains("able") &&
                          disk["decoration"][c.room]["able"] == true;
        // The mark is expected on disk if this call wrote it or if the save already contained it.
        EXPECT_EQ(able, c.ableSaved || std::string(c.saved).find("\"able\": true") != std::string::npos);
    }
}

TEST_F(DecorationHelperTest, AnOpenedRoomStaysOpenWhenThePreviousRoomIsReset) {
    data().SetGroup2Value("theme", "coffee_shop", "1", "1");
    data().SetGroup2Value("decoration", "coffee_shop", "completed", true);
    // This call does more than assert: it stores "able" for the bakery, and that mark is what
    // keeps the room open below.
    ASSERT_TRUE(DecorationHelper::IsRoomAvailable("bakery"));
    DecorationHelper::ClearRoom("coffee_shop");
    // The completed flag is cleared by hand, so nothing in the previous room's state can open the
    // bakery any more.
    data().SetGroup2Value("decoration", "coffee_shop", "completed", false);
    EXPECT_FALSE(DecorationHelper::IsRoomStarting("coffee_shop"));
    EXPECT_FALSE(OnDisk()["theme"].contains("coffee_shop"));
    EXPECT_TRUE(DecorationHelper::IsRoomAvailable("bakery"));
}

TEST_F(DecorationHelperTest, ProgressWeighsThemedPlacementsByTheirPrice) {
    struct Case {
        const char* theme;
        float progress;
    };
    // Placement 1 weighs 150 and placement 2 weighs 50, which makes the total of 200. Having an
    // entry is enough, so the number 5 counts for placement 2, while 99 and 3 add nothing. A theme
    // that is not an object gives 0.
    const Case cases[] = {
        {"null", 0},
        {R"("1")", 0},
        {"{}", 0},
        {R"({"1": "1"})", 150},
        {R"({"1": "1", "2": 5})", 200},
        {R"({"2": "1", "99": "1", "3": "1"})", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        Saved(std::string(R"({"theme": {"coffee_shop": )") + c.theme + "}}");
        float progress = -1, total = -1;
        DecorationHelper::GetProgress("coffee_shop", progress, total);
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(total, 200);
        // A room counts as started once its theme object has an entry. In this table that is told
        // by text length: null, "1" and {} have at most four characters, while rows with entries
        // are longer.
        EXPECT_EQ(DecorationHelper::IsRoomStarting("coffee_shop"), std::string(c.theme).size() > 4);
    }
}

TEST_F(DecorationHelperTest, ANegativePriceCountsAsNothing) {
    LoadBundle("bakery.assetbundle",
               {{"materialsconfig.asset", R"({"Configs": [{"Id": 4, "Number": -30}, {"Id": 5, "Number": 20}]})"}});
    DecorationHelper::SetLastPlayRoomId("bakery");
    data().SetGroup2Value("theme", "bakery", "4", "1");
    engine::ScopedLogCapture log;
    float progress = -1, total = -1;
    DecorationHelper::GetProgress("bakery", progress, total);
    // The themed placement costs -30 and is taken as 0, so progress stays at 0 and the total is 20
    // instead of -10.
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(total, 20);
    EXPECT_GT(log.Count(engine::LogType::Warning), 0);
}

TEST_F(DecorationHelperTest, ThePercentLabelRoundsHalfAwayFromZero) {
    struct Case {
        float progress, total;
        const char* label;
    };
    // 1 of 200 is 0.5 percent and becomes 1%, where rounding halves to even would give 0%. 199 of
    // 200 is 99.5 percent and already shows 100%. A total of 0 gives 0% without a division.
    const Case cases[] = {{0, 10, "0%"}, {9, 20, "45%"}, {1, 200, "1%"}, {199, 200, "100%"}, {200, 200, "100%"},
                          {1, 3, "33%"}, {0, 0, "0%"}};
    for (const auto& c : cases) EXPECT_EQ(DecorationHelper::Percent(c.progress, c.total), c.label) << c.progress;
}

TEST_F(DecorationHelperTest, EnteringTheApartmentKeepsTheLastOrdinaryRoom) {
    // The order matters: the bakery is entered first, so it is the ordinary room that must still
    // be remembered after the apartment.
    DecorationHelper::SetLastPlayRoomId("bakery");
    DecorationHelper::SetLastPlayRoomId("room_apartment");
    const auto disk = OnDisk();
    EXPECT_EQ(disk["player"]["lastPlayRoom"], "room_apartment");
    EXPECT_EQ(disk["player"]["last_normal_room"], "bakery");
    EXPECT_TRUE(DecorationHelper::IsApartmentRoom());
    auto apartment = DecorationHelper::GetLastPlayRoomConfig();
    ASSERT_TRUE(apartment);
    EXPECT_EQ(apartment->details_v2(), std::vector<std::string>{"room_apartment.assetbundle2"});
    EXPECT_EQ(DecorationHelper::GetNormalRoomConfig()->id, "bakery");

    // A last room that is not a string is treated as absent, and the default room takes its place.
    Saved(R"({"player": {"lastPlayRoom": 7, "last_normal_room": ""}})");
    EXPECT_EQ(DecorationHelper::GetLastPlayRoomId(), "coffee_shop");
    EXPECT_EQ(DecorationHelper::GetNormalRoomConfig()->id, "coffee_shop");
    // An id that matches no room in town gives no config, rather than falling back to the default.
    Saved(R"({"player": {"lastPlayRoom": "moon_base"}})");
    EXPECT_FALSE(DecorationHelper::GetLastPlayRoomConfig());
}

TEST_F(DecorationHelperTest, ATownRoomNamedLikeSavedStateIsLeftOut) {
    LoadBundle("city2.assetbundle", {});
    // Drops the bundles loaded so far, so that the town config below is the one in use.
    engine::AssetBundles::ResetForTests();
    LoadBundle("city.assetbundle", {{"cityconfig.asset", R"({"Rooms": [{"id": "coffee_shop"}, {"id": "daily"},
        {"id": "player"}, {"id": "bakery"}]})"}});
    engine::ScopedLogCapture log;
    const auto rooms = DecorationHelper::TownRooms();
    // A room's state is stored at the top level of the save under its id, so a room called daily
    // or player would share a key with other saved data. Both are dropped with one error each,
    // which moves the bakery up to index 1.
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[1].id, "bakery");
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
    // With the two names gone, coffee_shop is the room right before the bakery, so its reward
    // opens it.
    data().SetGroupValue("coffee_shop", "rewarding", true);
    EXPECT_TRUE(DecorationHelper::IsRoomAvailable("bakery"));
    EXPECT_FALSE(DecorationHelper::IsRoomAvailable("daily"));
}

TEST_F(DecorationHelperTest, TheThemeMigrationCopiesOnceAndSkipsMalformedLines) {
    struct Case {
        const char* name;
        const char* csv;
        const char* theme;
        const char* expected;
    };
    // A row names a room, a source placement and targets joined by #. Row "coffee_shop,12,31#32"
    // copies theme 2 of placement 12 to 31, replacing the 1 there, and to 32. Lines without
    // exactly three columns are skipped, so of the third table only the line for 33 takes effect.
    // The first line is dropped even when it looks like data.
    const Case cases[] = {
        {"copies to each target", "room,source,targets\ncoffee_shop,12,31#32\n", R"({"12": "2", "31": "1"})",
         R"({"12": "2", "31": "2", "32": "2"})"},
        {"a source without a theme writes nothing", "h\ncoffee_shop,12,31#32\n", R"({"31": "1"})", R"({"31": "1"})"},
        {"carriage returns and wrong widths", "h\r\ncoffee_shop,12\r\ncoffee_shop,12,31,40\r\ncoffee_shop,12,33\r\n",
         R"({"12": "3"})", R"({"12": "3", "33": "3"})"},
        {"a source of another type is no theme", "h\ncoffee_shop,12,31\n", R"({"12": 4})", R"({"12": 4})"},
        {"the header is never read", "coffee_shop,12,31\n", R"({"12": "2"})", R"({"12": "2"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own table, so the bundles are reset before a new config bundle is
        // loaded.
        engine::AssetBundles::ResetForTests();
        LoadBundle("config.assetbundle", {{"room_changed.csv", c.csv}});
        Saved(std::string(R"({"theme": {"coffee_shop": )") + c.theme + "}}");
        ExtraHelper::RoomObjectChanged();
        EXPECT_EQ(data().GetGroupValue("theme", "coffee_shop", Json()), testing::ParseJson(c.expected));
        // The mark is set even when no row copied anything, since having read the table is what
        // counts.
        EXPECT_EQ(data().GetGroupValue("_extra_string", "room_changed_version_1_1_0", Json()), true);
        // Once: a later source change is not copied again.
        data().SetGroup2Value("theme", "coffee_shop", "12", "9");
        ExtraHelper::RoomObjectChanged();
        EXPECT_NE(data().GetGroup2Value("theme", "coffee_shop", "31", Json()), "9");
    }
}

TEST_F(DecorationHelperTest, WithoutTheTableTheMigrationWaitsForTheNextPlay) {
    data().SetGroup2Value("theme", "coffee_shop", "12", "2");
    ExtraHelper::RoomObjectChanged();
    // No mark may be written when there was no table to read, or the copy would be skipped for
    // good.
    EXPECT_TRUE(data().GetGroupValue("_extra_string", "room_changed_version_1_1_0", Json()).is_null());
}

}  // namespace
}  // namespace kestova
