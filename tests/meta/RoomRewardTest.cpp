/*
 * Checks that finishing a room grants its reward once, and that the grant and the room's mark
 * reach the save file together. RoomChanged reports progress, simulated time lets the popup open,
 * and a click on its button collects. The save is a real SQLite file in a temporary folder, so
 * Reopen can stand for a restart and FromFile can read what was written. The popup is built by
 * hand and the settings come from a small bundle made in SetUp.
 */
#include <gtest/gtest.h>

#include "economy/BoosterHelper.h"
#include "economy/RewardScene.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/PlatformKeyValueStore.h"
#include "framework/PrefabSource.h"
#include "meta/DecorationHelper.h"
#include "tests/meta/MetaFixture.h"
#include "tests/support/JsonText.h"
#include "tests/support/TempFolder.h"

namespace kestova {
namespace {

class RoomRewardTest : public testing::MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        Reopen();
        runner_ = std::make_unique<engine::TweenRunner>(world_->world());
        // The booster is set to 0 and the reward to 300, so a balance of 300 means exactly one
        // grant; a second would give 600.
        LoadBundle("config.assetbundle",
                   {{"boosterhelper.asset", R"({"Configs": [{"booster": "booster_coins", "number": 0}]})"},
                    {"normalconfig.asset", R"({"RoomReward": {"boosters": [{"booster": "booster_coins", "number": 300}]}})"}});
        // Answers for the reward popup alone and gives null for other names. The object names
        // matter: CompleteAndCollect finds the button by its path. RewardScene is added last, when
        // its children already exist.
        PrefabSource::Install([this](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
            if (name != "Scenes/RewardScene.prefab") return nullptr;
            engine::GameObject& go = world_->world().CreateObject("RewardScene", parent);
            auto& canvas = world_->world().CreateObject("Canvas", &go.transform());
            auto& background = world_->world().CreateObject("background", &canvas.transform());
            world_->world().CreateObject("title_label", &background.transform()).AddComponent<engine::ui::Text>();
            world_->world().CreateObject("content", &background.transform());
            auto& button = world_->world().CreateObject("reward_button", &background.transform());
            button.AddComponent<engine::ui::Button>();
            world_->world().CreateObject("label", &button.transform()).AddComponent<engine::ui::Text>();
            go.AddComponent<RewardScene>();
            return &go;
        });
    }
    void TearDown() override {
        // The installed function holds `this`, so it is removed before the fixture goes. The tween
        // runner goes before the base's world, on which it was built.
        PrefabSource::Install(nullptr);
        runner_.reset();
        MetaTest::TearDown();
    }
    // The saved game's SQLite file opened afresh, as the next start of the game would.
    void Reopen() {
        // Disposed before the store is replaced, so that values held in memory do not carry over.
        GameDataHelper::Dispose();
        PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(file_));
    }
    // Reads through a second store on the same file, so it sees what was written and not what the
    // game holds in memory.
    nlohmann::json FromFile() {
        PlatformKeyValueStore fresh(file_);
        return testing::ParseJson(fresh.GetString(GameDataHelper::_playData));
    }
    void Run(double seconds) { world_->RunSeconds(seconds, 1.0f / 60.0f); }
    // Completes the room and collects the reward popup when it opens.
    bool CompleteAndCollect() {
        DecorationHelper::RoomChanged("coffee_shop", 200, 200, true);
        Run(5.0);
        RewardScene* popup = nullptr;
        for (auto* root : world_->world().roots())
            if (auto* found = root->GetComponentInChildren<RewardScene>(true)) popup = found;
        if (!popup) return false;
        popup->transform().Find("Canvas/background/reward_button")->gameObject().GetComponent<engine::ui::Button>()->onClick().Invoke();
        return true;
    }
    std::unique_ptr<engine::TweenRunner> runner_;
    // Declared before `file_`, whose initializer uses its path.
    TempFolder tmp_;
    std::string file_ = tmp_.path() + "/prefs.sqlite";
};

TEST_F(RoomRewardTest, TheRewardIsMarkedInTheSaveThatGrantsIt) {
    ASSERT_TRUE(CompleteAndCollect());
    // The run may end here, before the tap-to-continue: the file already holds both.
    const auto disk = FromFile();
    EXPECT_EQ(disk["coffee_shop"]["rewarding"], true);
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), 300);

    Reopen();
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), 300);
    EXPECT_TRUE(DecorationHelper::IsRoomCompleted("coffee_shop"));
    // False means no popup was found: the room is already rewarded, and the first popup has left
    // the world.
    EXPECT_FALSE(CompleteAndCollect());
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), 300);
}

TEST_F(RoomRewardTest, NoRewardWithoutAPlayerChangeOrBeforeTheRoomIsDone) {
    // Three cases that must grant nothing: full progress without a player change, 199 of 200, and
    // 0 of 0, where the two numbers are equal but nothing was built.
    DecorationHelper::RoomChanged("coffee_shop", 200, 200, false);
    DecorationHelper::RoomChanged("coffee_shop", 199, 200, true);
    DecorationHelper::RoomChanged("coffee_shop", 0, 0, true);
    Run(5.0);
    for (auto* root : world_->world().roots()) EXPECT_FALSE(root->GetComponentInChildren<RewardScene>(true));
}

}  // namespace
}  // namespace kestova
