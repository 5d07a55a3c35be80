/*
 * Checks the shipped event content against the code that depends on it, without playing any event.
 * Settings must name art, templates and items that exist, screen templates must contain the
 * objects looked up by path, and the text tables must hold the keys in use. SetUp loads the
 * content and indexes its file names, and the Expect helpers search that index. They report a miss
 * and carry on, so one run can list several broken names. When a screen is rearranged or a key
 * renamed, the lists here have to change with it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "economy/BoosterHelper.h"
#include "economy/DailyBonusScene.h"
#include "economy/EventScenes.h"
#include "economy/VersionRewardScene.h"
#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenRunner.h"
#include "framework/GeneralConfigs.h"
#include "framework/KeyValueStore.h"
#include "framework/LoaderHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SaleConfigs.h"
#include "tests/framework/AssetTestSupport.h"
#include "ui/EventButtons.h"
#include "ui/SceneBoundUI.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

// The shipped event and video settings, packed as the game ships them, against the shipped templates and art.
class ShippedEventsTest : public testing::AssetTest {
protected:
    // Preferences are kept in memory, so a run neither reads nor changes stored ones. If no
    // content is found, the assertion stops the setup before anything is built on an empty path.
    void SetUp() override {
        AssetTest::SetUp();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
        content = LoadShippedContent();
        ASSERT_FALSE(content.empty());
        assets = std::make_unique<ContentAssets>(content);
        for (const auto& name : assets->NamesUnder("")) {
            // Keeps what follows the last slash: "ui/icons/coin.png" becomes "coin.png". Equal
            // names in different folders merge into one entry, so a later match proves that such a
            // file exists, not where it lies.
            const size_t slash = name.find_last_of('/');
            files.insert(slash == std::string::npos ? name : name.substr(slash + 1));
        }
    }
    // Lowers the case and drops the folder, so "UI/Coin.png" is looked up as "coin.png". The index
    // keeps names as it received them, so matching depends on the asset names already being lower
    // case.
    bool HasFile(const std::string& name) {
        std::string lower = name;
        // The cast is needed because tolower is undefined for negative char values.
        for (auto& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        const size_t slash = lower.find_last_of('/');
        return files.count(slash == std::string::npos ? lower : lower.substr(slash + 1)) != 0;
    }
    bool IsBooster(const std::string& booster) { return BoosterHelper::Inventory()->Find(booster) != nullptr; }
    // A package may do without an icon, but it must contain at least one item, and each item must
    // be known to the inventory.
    void ExpectPackage(const BoosterPackageConfig& package, const std::string& what) {
        EXPECT_TRUE(package.icon.empty() || HasFile(package.icon)) << what << ": " << package.icon;
        EXPECT_FALSE(package.boosters.empty()) << what;
        for (const auto& item : package.boosters) EXPECT_TRUE(IsBooster(item.booster)) << what << ": " << item.booster;
    }
    // Unlike a package, a set may be empty. "LineBomb.prefab" is accepted by name without looking
    // for a file.
    void ExpectPieces(const InnerBoosterFields& set, const std::string& what) {
        EXPECT_TRUE(set.icon.empty() || HasFile(set.icon)) << what << ": " << set.icon;
        for (const auto& piece : set.boosters)
            EXPECT_TRUE(piece == "LineBomb.prefab" || HasFile(piece)) << what << ": " << piece;
    }

    testing::HeadlessWorld world;
    // Declared after the world it is built on, so it is destroyed first.
    engine::TweenRunner tweens{world.world()};
    std::filesystem::path content;
    std::unique_ptr<ContentAssets> assets;
    std::set<std::string> files;  // file names of every shipped asset, lower case
};

TEST_F(ShippedEventsTest, EventAndVideoSettingsNameExistingTemplatesSpritesAndItems) {
    // Starts before any settings are read, so errors logged while loading them are counted by the
    // last check.
    engine::ScopedLogCapture logs;
    auto behave = BehaveConfig::GetDefault();
    ASSERT_TRUE(behave);
    // Either value may be 0, as long as the two together reach at least 1.
    EXPECT_GE(behave->ContinueWinDuration + behave->ContinueWinInterval, 1);
    EXPECT_GE(behave->ActivityCollectDuration + behave->ActivityCollectInterval, 1);
    for (const auto& rung : behave->ContinueWinBoosters) {
        // Stricter than ExpectPieces, which would let an empty icon pass.
        EXPECT_FALSE(rung.icon.empty());
        ExpectPieces(rung, "win streak rung");
    }
    // The scene is looked up under its full name, while the prefab on the next line only has to
    // match by file name.
    EXPECT_TRUE(assets->FindText(behave->ActivityCollectScene)) << behave->ActivityCollectScene;
    EXPECT_TRUE(HasFile(behave->ActivityCollectPrefabName)) << behave->ActivityCollectPrefabName;
    ExpectPackage(behave->ActivityCollectPackage, "collect reward");
    EXPECT_GT(behave->ActivityCollectNumber, 0);

    auto video = PlatformVideoConfig::GetConfig();
    for (const auto& kind : {video->PayingPlayer, video->NoPayingPlayer, video->NonePlayer}) {
        // A missing player group ends the test here, since its sets are read right after.
        ASSERT_TRUE(kind);
        for (const auto& set : kind->innerBoosterConfigs) ExpectPieces(set, "replay video set");
    }
    auto normal = NormalConfig::GetDefault();
    ASSERT_TRUE(normal);
    // Seven packages, matching the six slots under "day 1-6" and the single one under "day 7" that
    // the screen test expects.
    EXPECT_EQ(normal->DailyRewardsConfigs.size(), 7u);
    for (const auto& package : normal->DailyRewardsConfigs) ExpectPackage(package, "daily " + package.title);
    EXPECT_TRUE(IsBooster(normal->VideoRewardConfig.booster));
    EXPECT_GT(PlatformNormalConfig::GetPlatformOrDefault()->videoMax, 0);
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0);
}

TEST_F(ShippedEventsTest, ScreensCarryThePartsTheirCodeLooksUp) {
    ContentTemplates templates(*assets);
    engine::ScopedLogCapture logs;
    std::vector<std::string> slots;
    // Builds paths such as "Canvas/CommonPopup/bg/bonus/day 1-6/3/icon", where "day 1-6" is the
    // name of one object. The empty part stands for the slot itself. Six days with five paths each
    // make 30; day 7 adds 5 and the button 1, so 36 in total.
    for (int d = 1; d <= 6; ++d) {
        const std::string slot = "Canvas/CommonPopup/bg/bonus/day 1-6/" + std::to_string(d);
        for (const char* part : {"", "/day", "/getted", "/number", "/icon"}) slots.push_back(slot + part);
    }
    for (const char* part : {"", "/day", "/getted", "/number", "/icon"})
        slots.push_back(std::string("Canvas/CommonPopup/bg/bonus/day 7/7") + part);
    slots.push_back("Canvas/CommonPopup/bg/buy_btn");
    const std::string version = "Canvas/background/bg/";
    // Paths start below the template's root and must match the object names exactly, spaces
    // included. An empty list still checks that the template can be built.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"Scenes/DailyBonusScene.prefab", slots},
        {"Scenes/VersionRewardScene.prefab",
         {version + "title_bg/title", version + "bg2/Scroll View/Viewport/Content/message",
          version + "reward_bg/reward_button/label", version + "reward_bg/reward_label", version + "close_button"}},
        {"Scenes/PassLevelRewardScene.prefab",
         {"Canvas/CommonPopup/bg/buy_btn/Text", "Canvas/CommonPopup/bg/tips", "Canvas/CommonPopup/bg/bg_time/time"}},
        {"Scenes/ActivityCollectScene.prefab",
         {"Canvas/CommonPopup/bg/buy_btn/Text", "Canvas/CommonPopup/bg/fillAmount/label", "Canvas/CommonPopup/bg/icons",
          "Canvas/CommonPopup/bg/tips", "Canvas/CommonPopup/bg/reward/icon", "Canvas/CommonPopup/bg/bg_time/time"}},
        {"Scenes/ContinueWinScene.prefab",
         {"Canvas/CommonPopup/bg/win_count", "Canvas/CommonPopup/bg/time", "Canvas/CommonPopup/bg/bg3/Viewport/rewards"}},
        {"ui_continueWin_item_special.prefab", {"icon"}},
        {"ui_continueWin_item_normal.prefab", {"icon"}},
        {"activity_behave_ui.prefab",
         {"ContinueWin/button", "ContinueWin/reward/icon", "ContinueWin/button/tiao/remainLabel", "PassLevelReward/button",
          "PassLevelReward/button/tiao/remainLabel", "ActivityCollect/button", "ActivityCollect/reward/label",
          "ActivityCollect/button/tiao/remainLabel"}},
        {"simulated_advert_ui.prefab", {"background/countdown", "background/close_button"}},
        {"connect_server_ui.prefab", {}},
    };
    for (const auto& [name, paths] : expected) {
        SCOPED_TRACE(name);
        engine::GameObject* made = templates.Instantiate(name, nullptr);
        // A template that cannot be built ends the whole test, because its paths would be looked
        // up through a null pointer. A missing path is only reported, and the rest are still
        // checked.
        ASSERT_NE(made, nullptr);
        for (const auto& path : paths) EXPECT_NE(made->transform().Find(path), nullptr) << path;
    }
    // No camera in this world: the canvases say so, and nothing else may fail.
    for (const auto& entry : logs.entries()) {
        // Warnings and plain messages are ignored; an error passes only if its text mentions the
        // UI Camera.
        if (entry.type != engine::LogType::Error) continue;
        EXPECT_NE(entry.text.find("UI Camera"), std::string::npos) << entry.text;
    }
}

TEST_F(ShippedEventsTest, TextsOfTheEventsAreInTheEnglishTable) {
    // Only the presence of each key is checked, not its wording, so a renamed key fails here while
    // a rewritten text does not.
    auto table = LocalizationHelper::Get("NormalRegions");
    for (const char* key : {"ui_day", "btn_collect", "btn_continue", "ui_full", "message_video_limit",
                            "message_video_waiting", "watch_video_double_reward_message", "numbers_minute",
                            "ContinueWin_Number_Label", "message_activity_collect_reward", "pass_level_reward_message",
                            "message_pass_level_reward_message", "message_comingsoon", "message_room_lock",
                            "ui_setting_version", "title_daily_bonus", "ui_advert_countdown", "ui_offline"})
        EXPECT_TRUE(table->Find(key)) << key;
    auto versions = LocalizationHelper::Get("version");
    EXPECT_TRUE(versions->Find("title_update_version"));
    const auto normal = PlatformNormalConfig::GetPlatformOrDefault();
    // Each version that has a reward needs its own message: an entry "1.2" would require the key
    // "message_update_version_1.2".
    for (const auto& v : normal->version_rewards)
        EXPECT_TRUE(versions->Find("message_update_version_" + v)) << v;
}

}  // namespace
}  // namespace kestova
