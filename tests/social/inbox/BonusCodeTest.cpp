/*
 * Redeems bonus code texts and compares what was parsed with what the inventory, the stored level,
 * the player id and the save hold afterwards. The table test runs its cases against one continuing
 * game, so each pass takes its own starting values and checks differences from them. A second test
 * reloads the saved data while the received box is still open, to show that the grant does not
 * wait for the player. The last one pins the text form of a package and needs no game state.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "framework/MySceneManager.h"
#include "meta/TransitionScene.h"
#include "social/inbox/BonusCodes.h"
#include "tests/social/inbox/InboxFixture.h"

namespace kestova {
namespace {

using Json = nlohmann::json;
constexpr const char* kGuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

class BonusCodeTest : public InboxTest {
protected:
    // Without this entry the prefab lookup would return null and record nothing, and Rooms() would
    // stay 0 even when the room was asked for.
    void SetUp() override {
        InboxTest::SetUp();
        // The room is entered behind the curtain; the test counts the curtains asked for.
        builders[TransitionScene::kPrefab] = {};
    }
    std::int64_t Count(const std::string& booster) {
        return BoosterHelper::Inventory()->GetBoosterNumber(booster);
    }
    // Counts since made was last cleared, because the fixture only appends to that list.
    int Rooms() const { return int(std::count(made.begin(), made.end(), TransitionScene::kPrefab)); }
};

TEST_F(BonusCodeTest, CodesGrantMoveAndRenameOnlyWhatTheyValidlySay) {
    struct Case {
        const char* name;
        std::string code;
        std::vector<BoosterConfig> items;  // as listed and granted
        int level;                         // 0: stays
        std::string playerId;              // empty: stays
        // Also the expected outcome of reading the code. A readable code that grants nothing still
        // has true here; false means that the whole text was refused.
        bool saved;
    };
    const std::string guid = kGuid;
    // Item triples are booster, number and minutes. A bad field costs only its own entry: with
    // counts -5 and 1, the one shovel is still granted. A list of the wrong shape costs the whole
    // code: where commoditys is an object or holds a 3, the valid maxLevel 4 beside it does not
    // move the level.
    const Case cases[] = {
        {"items only",
         R"({"commoditys":[{"boosterType":"booster_coins","count":40},{"boosterType":"booster_shovel","count":2}]})",
         {{"booster_coins", 40, 0}, {"booster_shovel", 2, 0}},
         0,
         "",
         true},
        {"level only", R"({"maxLevel":12})", {}, 12, "", true},
        {"minutes on a booster that is not lives",
         R"({"commoditys":[{"boosterType":"booster_shovel","count":1,"minute":30}]})",
         {{"booster_shovel", 1, 0}},
         0,
         "",
         true},
        {"minutes as text on lives",
         R"({"commoditys":[{"boosterType":"booster_life","minute":"30"}]})",
         {{"booster_life", 0, 30}},
         0,
         "",
         true},
        {"a count of 2.5 grants and lists nothing",
         R"({"commoditys":[{"boosterType":"booster_coins","count":2.5}]})",
         {},
         0,
         "",
         true},
        {"negative count skipped",
         R"({"commoditys":[{"boosterType":"booster_coins","count":-5},{"boosterType":"booster_shovel","count":1}]})",
         {{"booster_shovel", 1, 0}},
         0,
         "",
         true},
        {"negative minutes skipped",
         R"({"commoditys":[{"boosterType":"booster_life","count":1,"minute":-3}]})",
         {},
         0,
         "",
         true},
        {"unknown booster skipped",
         R"({"commoditys":[{"boosterType":"booster_gold","count":9}]})",
         {},
         0,
         "",
         true},
        {"player id as a GUID", R"({"playerId":")" + guid + R"("})", {}, 0, guid, true},
        {"player id that is no GUID", R"({"playerId":"Admin"})", {}, 0, "", true},
        {"level that is not whole", R"({"maxLevel":3.5})", {}, 0, "", true},
        {"level zero", R"({"maxLevel":0})", {}, 0, "", true},
        {"not JSON", "{commoditys", {}, 0, "", false},
        {"not an object", "[1]", {}, 0, "", false},
        {"items not a list",
         R"({"commoditys":{"boosterType":"booster_coins"},"maxLevel":4})",
         {},
         0,
         "",
         false},
        {"an item not an object", R"({"commoditys":[3],"maxLevel":4})", {}, 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto code = ReadBonusCode(c.code);
        ASSERT_EQ(code.has_value(), c.saved);
        if (code) {
            // Fatal on a mismatch, because the loop below indexes both lists.
            ASSERT_EQ(code->package.boosters.size(), c.items.size());
            for (size_t i = 0; i < c.items.size(); ++i) {
                EXPECT_EQ(code->package.boosters[i].booster, c.items[i].booster);
                EXPECT_EQ(code->package.boosters[i].number, c.items[i].number);
                EXPECT_EQ(code->package.boosters[i].minute, c.items[i].minute);
            }
        }
        // A level in a code whose items cannot be read still offers the load button; applying it changes
        // nothing.
        EXPECT_EQ(KestovaHelper2::IsLoadData(c.code),
                  c.level > 0 || c.code.find("\"maxLevel\":4") != std::string::npos);

        // Earlier cases leave their level behind, 12 for instance, so each one starts again from
        // 2. This comes before the disk snapshot, so that storing the 2 can't be mistaken for a
        // write by the code.
        KestovaHelper2::SetLastPlayLevel(2);
        const std::string idBefore = GameDataHelper::Get().GetPlayerId();
        const std::string diskBefore = store_->GetString(GameDataHelper::_playData);
        std::map<std::string, std::int64_t> before;
        for (const char* b : {"booster_coins", "booster_shovel", "booster_life"}) before[b] = Count(b);
        // Free minutes from an earlier case are still running, so only the gain is compared.
        const double freeBefore =
            BoosterHelper::Inventory()->GetBoosterFreeTime("booster_life").TotalMinutes();
        made.clear();
        KestovaHelper2::ShowMessageBonus(c.code);
        for (const auto& item : c.items) {
            // An item with number 0 carries minutes only and is checked through the free time
            // below.
            if (item.number) {
                EXPECT_EQ(Count(item.booster) - before[item.booster], item.number) << item.booster;
            }
        }
        if (c.items.empty()) {
            for (const auto& [b, n] : before) EXPECT_EQ(Count(b), n) << b;
        }
        const double freeGained =
            BoosterHelper::Inventory()->GetBoosterFreeTime("booster_life").TotalMinutes() - freeBefore;
        // Minutes are expected only from a single-item case, such as 30 for the text "30". The
        // tolerance of 0.01 minutes covers 0.6 seconds of running down.
        EXPECT_NEAR(freeGained, c.items.size() == 1 && c.items[0].minute ? c.items[0].minute : 0, 0.01);
        EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), c.level ? c.level : 2);
        EXPECT_EQ(GameDataHelper::Get().GetPlayerId(), c.playerId.empty() ? idBefore : c.playerId);
        if (!c.saved) {
            EXPECT_EQ(store_->GetString(GameDataHelper::_playData), diskBefore) << "nothing saved";
        }
        // The room is entered once the box (if any) has closed.
        if (auto* box = dynamic_cast<MessageBoxScene*>(MySceneManager::GetFront().GetTopScene())) {
            // Holds for codes with a level too: the transition must not start under an open box.
            EXPECT_EQ(Rooms(), 0);
            box->transform()
                .Find(MessageBoxScene::kButtons)
                ->GetChild(0)
                ->gameObject()
                .GetComponent<engine::ui::Button>()
                ->Click();
            // Gives the box three simulated seconds to close before the rooms are counted.
            Run(3);
        }
        EXPECT_EQ(Rooms(), c.level > 0 ? 1 : 0);
        // Empties the scene stack, or the next case could find this one's scene on top and take it
        // for its own.
        MySceneManager::GetFront().Clear();
    }
}

TEST_F(BonusCodeTest, AKillWhileTheReceivedBoxIsUpKeepsItemsLevelAndIdStored) {
    const std::int64_t coins = Count("booster_coins");
    KestovaHelper2::ShowMessageBonus(
        std::string(
            R"({"commoditys":[{"boosterType":"booster_coins","count":70}],"maxLevel":9,"playerId":")") +
        kGuid + R"("})");
    // The box is never clicked in this test, so whatever is found after the reload was saved
    // before the player closed it.
    ASSERT_NE(MySceneManager::GetFront().GetTopScene(), nullptr) << "the received-items box is up";
    EXPECT_EQ(Rooms(), 0);
    // A new start reads what reached the disk.
    GameDataHelper::Get().Reload();
    EXPECT_EQ(Count("booster_coins"), coins + 70);
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), 9);
    EXPECT_EQ(GameDataHelper::Get().GetPlayerId(), kGuid);
}

TEST(PackageTextTest, WritesLevelIdAndItemsInOrder) {
    const BoosterPackageConfig package{"t", "i", {{"booster_coins", 5, 0}, {"booster_life", 1, 30}}};
    // Items are written in list order, but the keys inside each follow the alphabet and not the
    // initializer: {"booster_coins", 5, 0} gives minute 0 before number 5.
    EXPECT_EQ(KestovaHelper2::PackageConfigToString(4, "p1", package),
              R"({"level":4,"playerId":"p1","package":[{"booster":"booster_coins","minute":0,"number":5},)"
              R"({"booster":"booster_life","minute":30,"number":1}]})");
    // Empty input keeps all three keys, with an empty id and an empty array.
    EXPECT_EQ(KestovaHelper2::PackageConfigToString(0, "", {}), R"({"level":0,"playerId":"","package":[]})");
}

}  // namespace
}  // namespace kestova
