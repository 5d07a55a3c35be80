// Fixture of the advert tests: the placements' configuration, a current level and the simulated provider.
#pragma once

#include <string>

#include "economy/CurrentLevel.h"
#include "economy/GoogleAdHelper.h"
#include "engine/ui/Text.h"
#include "framework/ConfigEnvironment.h"
#include "tests/economy/EconomyFixture.h"

namespace kestova::testing {

// Three kinds of player with limits that tell them apart.
inline const char* kVideoAsset = R"({"FreePlayerDaily": 3, "FreePlayerLevel": 5, "interval_minute": 30,
  "PayingPlayer": {"RewardVideoMax": 5, "start_level": 10, "start_limit": 2, "failed_number_start_video": 2,
                   "innerBoosterConfigs": [{"icon": "a.png", "boosters": ["LineBomb.prefab"]}],
                   "end_limit": 2, "failed_number_end_video": 1, "end_level": 10, "daily_life_limit": 2,
                   "life_level": 10, "daily_bonus_video": true, "daily_bonus_video_level": 10},
  "NoPayingPlayer": {"RewardVideoMax": 3, "start_level": 10, "start_limit": 3, "failed_number_start_video": 2,
                     "innerBoosterConfigs": [{"icon": "b.png", "boosters": ["Bomb.prefab"]},
                                             {"icon": "c.png", "boosters": ["FlyBomb.prefab", "Bomb.prefab"]}],
                     "end_limit": 3, "failed_number_end_video": 1, "end_level": 10, "daily_life_limit": 3,
                     "life_level": 10, "daily_bonus_video": true, "daily_bonus_video_level": 10},
  "NonePlayer": {"RewardVideoMax": 1, "start_level": 0, "start_limit": 5, "failed_number_start_video": 0,
                 "innerBoosterConfigs": [], "end_limit": 5, "failed_number_end_video": 0, "end_level": 0,
                 "daily_life_limit": 5, "life_level": 0, "daily_bonus_video": false, "daily_bonus_video_level": 0}})";

// The videoMax of 10 caps the videos of a day over all placements, next to the smaller limits of
// each kind of player.
inline const char* kPlatformNormalAsset = R"({"videoMax": 10, "version_rewards": ["1.1.0", "1.2.0"]})";

// Gives the advert tests a player for whom the four placements are on offer, so that a test
// changes one value and sees what it switches off. Counters are written straight into the "daily"
// group of the save.
class VideoTest : public EconomyScreensTest {
protected:
    void SetUp() override {
        EconomyScreensTest::SetUp();
        LoadBundle("videos.assetbundle", {{"platformvideoconfig.asset", kVideoAsset},
                                          {"platformnormalconfig.asset", kPlatformNormalAsset}});
        // The label is a child of the toast, which is the shape Toasts() looks for.
        builders["toast_message_ui.prefab"] = [this](engine::GameObject& go) {
            world_->Create("label", go).AddComponent<engine::ui::Text>();
        };
        // A player of several days at level 12 who lost the last level with few moves left.
        data().SetValue("PlayDaily", 5);
        // Level 12 lies above the gates of 10. With five days played, at least the 3 of
        // FreePlayerDaily, and no purchase, the NoPayingPlayer limits apply.
        SetLevel(12);
        // These two counters sit exactly at their thresholds, 1 for save me and 2 for replay, so
        // lowering either by one withdraws its offer.
        SetDaily("save_me_level_failed_number", 1);
        SetDaily("start_video_level_failed_number", 2);
        // Takes the level from the save at each call, so a later SetLevel takes effect without
        // setting this again.
        ConfigEnvironment::Get().currentLevel = [] { return KestovaHelper2::GetLastPlayLevel(); };
        // The first video has to load before it can be offered; the Run after this gives the
        // simulated provider that time.
        ads().Initialize();
        Run(1);
    }

    GoogleAdHelper& ads() { return GoogleAdHelper::Get(); }
    engine::RewardedVideoUnit& video() { return ads().provider().rewardedVideo(); }
    void SetLevel(int level) { data().SetGroupValue("player", "lastPlayLevel", level); }
    // Accepts raw JSON so that a test can also store a value of the wrong form, such as a word in
    // place of a time.
    void SetDaily(const std::string& key, nlohmann::json value) { data().SetGroupValue("daily", key, std::move(value)); }
    int Daily(const std::string& key) { return SavedValue::ToInt(data().GetGroupValue("daily", key, 0)); }
    int Total() { return SavedValue::ToInt(data().GetValue("WatchAdTotal", 0)); }
    // The texts of the toasts shown so far.
    std::vector<std::string> Toasts() {
        // Finds toasts by the name of the text's parent, so other texts in the world are left out.
        std::vector<std::string> texts;
        for (auto* t : world_->world().FindAll<engine::ui::Text>())
            if (t->transform().parent() && t->transform().parent()->gameObject().name() == "toast_message_ui.prefab")
                texts.push_back(t->displayedText());
        return texts;
    }
};

}  // namespace kestova::testing
