/*
 * Checks how the current level is read from and written to the player group of the saved game. A
 * missing or unusable value reads as 1, a write reaches the key-value store at once, and the club
 * hook hears of it only while an id getter is installed. The tests put raw values in through
 * GameDataHelper and read them back through KestovaHelper2, while the fixture's in-memory store
 * counts the saves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/EconomyWiring.h"
#include "economy/CurrentLevel.h"
#include "engine/core/Log.h"
#include "framework/ConfigEnvironment.h"
#include "framework/GameDataHelper.h"
#include "tests/framework/MemoryStoreFixture.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

using Json = nlohmann::json;

class CurrentLevelTest : public MemoryStoreFixture {
protected:
    MemoryKeyValueStore& store() { return *store_; }
};

TEST_F(CurrentLevelTest, FreshGameReadsOneWithoutWriting) {
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 1);
    EXPECT_EQ(GameDataHelper::Get().TOString(), "{}");
    EXPECT_EQ(store().saves(), 0);
    testing::HeadlessWorld hw;  // the lives' notices the economy's wiring also installs live in a world
    InstallEconomy();
    // Written after the wiring is installed, so the 17 below shows that ConfigEnvironment reads
    // the live value and not a copy taken at install time.
    GameDataHelper::Get().SetGroupValue("player", "lastPlayLevel", 17);
    EXPECT_EQ(ConfigEnvironment::Get().CurrentLevel(), 17);
}

TEST_F(CurrentLevelTest, SettingSavesAtOnceAndReportsToTheClubOnlyWithOne) {
    std::vector<std::pair<std::string, int>> sent;
    auto& club = ClubScoreHooks::Get();
    club.contribute = [&](const std::string& id, int level) { sent.emplace_back(id, level); };
    KestovaHelper2::SetLastPlayLevel(58);
    EXPECT_EQ(store().saves(), 1);
    EXPECT_NE(store().GetString(GameDataHelper::_playData).find("\"lastPlayLevel\":58"), std::string::npos);
    EXPECT_TRUE(sent.empty()) << "no club loaded";
    club.getClubId = [] { return std::string("club-7"); };
    // Level 58 was set before there was an id, so the list below holds 59 alone: an earlier level
    // is not sent later.
    KestovaHelper2::SetLastPlayLevel(59);
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, int>>{{"club-7", 59}}));
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 59);
}

TEST_F(CurrentLevelTest, StoredValuesThatAreNotALevelReadOne) {
    // Zero and -3 lie below the first level, 2.5 is not whole, 1e12 does not fit a 32-bit int, and
    // a string or a bool is refused even when its text looks like a number.
    for (const Json& v : {Json(0.0), Json(-3.0), Json(2.5), Json("12"), Json(1e12), Json(false)}) {
        SCOPED_TRACE(v.dump());
        // A new capture for each value, so that the log line of an earlier round cannot satisfy
        // the check.
        engine::ScopedLogCapture logs;
        GameDataHelper::Get().SetGroupValue("player", "lastPlayLevel", v);
        EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 1);
        EXPECT_TRUE(logs.Contains("read as 1"));
    }
}

}  // namespace
}  // namespace kestova
