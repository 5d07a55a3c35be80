/*
 * Decides what the player is shown on entering a room: candidates are tried in a fixed order and
 * the first that returns true ends the chain. A due story comes first, then, with a connection,
 * rewards, tips and offers, then the apartment and the building activity. Each step here checks
 * its level and saved marks, opens its screen through a RoomEntryHooks function, and writes its
 * mark only after that succeeded. ShowTransitionPopup holds input while the chain is waiting to
 * start.
 */
#include "meta/RoomEntryChain.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "economy/ActivityCollectHelper.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/DailyBonus.h"
#include "economy/DailyBonusScene.h"
#include "economy/PassLevelRewardLevelHelper.h"
#include "economy/SafeScene.h"
#include "economy/SaleOffers.h"
#include "economy/VersionRewardScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/SavedValue.h"
#include "framework/TransformExtension.h"
#include "framework/backend/KestovaHelper3.h"
#include "framework/backend/ServerHelper.h"
#include "level/TutorialHelper.h"
#include "meta/BuildActivityHelper.h"
#include "meta/MyStoryHelper.h"
#include "meta/RoomScene.h"
#include "ui/KestovaHelper2.h"

namespace kestova::KestovaHelper3 {

namespace {

GameDataHelper& Data() {
    return GameDataHelper::Get();
}

bool Connected() {
    return ServerHelper::Get().IsConnect();
}

// Saved marks of another type read as their defaults.
bool Flag(const char* group, const char* key) {
    return SavedValue::ToBool(Data().GetGroupValue(group, key, Json()));
}
int Number(const char* group, const char* key) {
    // A missing mark counts as 0, which lies below every positive level it is compared with.
    const Json v = Data().GetGroupValue(group, key, Json());
    return v.is_number() ? SavedValue::ToInt(v) : 0;
}

bool Open(const std::function<BaseScene*()>& seam, const char* what) {
    // An unset hook and a hook that returns no screen are treated alike. Callers return false then
    // without writing their mark, so the step can be tried again at a later entry.
    if (seam && seam()) return true;
    engine::LogWarning(std::string("The ") + what + " has no screen yet; the room-entry chain goes on");
    return false;
}

}  // namespace

void ShowTransitionPopup(bool isTransition) {
    std::string key;
    // Each path below must release this same key exactly once, or input would stay held.
    KestovaHelper2::AppendInputBusy(key);
    engine::World* world = engine::World::Current();
    engine::TweenManager* tweens = world ? engine::TweenRunner::For(*world) : nullptr;
    if (!tweens) {
        KestovaHelper2::DeleteInputBusy(key);
        return RunTransitionPopup(isTransition);
    }
    tweens->CreateSequence().AppendInterval(0.01f).AppendCallback([key, isTransition] {
        // Input is released before the chain runs, so a screen it opens can be used at once.
        KestovaHelper2::DeleteInputBusy(key);
        RunTransitionPopup(isTransition);
    });
}

void RunTransitionPopup(bool isTransition) {
    // The story needs no connection and blocks everything after it for this entry.
    if (MyStoryHelper::JoinRoom()) return;
    if (Connected()) {
        // Runs ahead of all the entries, so they see the daily data already cleared.
        ClearDailyData();
        const std::function<bool()> entries[] = {
            [] { return PassLevelRewardLevelHelper::Reward(); },
            [] { return ActivityCollectHelper::Reward(); },
            [] { return ShowVersionBonus(); },
            [] { return ShowClubTips(); },
            [] { return ShowDailyBonus(); },
            [] { return OpenSaleScene(); },
            [isTransition] { return ShowSafeScene(isTransition); },
            [] { return ShowRateScene(); },
            [] { return ContinueWinRunningHelper::Open(); },
            [] { return ActivityCollectHelper::Open(); },
            [] { return PassLevelRewardLevelHelper::Open(true); },
            [] { return ShowFacebookScene(); },
        };
        // The order of the list is the priority: pending rewards come before tips and offers, and
        // entries after the first true are not even asked.
        for (const auto& entry : entries)
            if (entry()) return;
    }
    // Reached offline as well, or when every entry above declined.
    if (OpenApartment()) return;
    // A rung an earlier run passed but never collected is paid before anything new is offered.
    if (BuildActivityHelper::RewardPending()) return;
    if (Connected()) BuildActivityHelper::TryShowing();
}

bool ShowClubTips() {
    // The level must match exactly: with ClubLevel 20 the tip is due while the last level is 20,
    // and no longer at 21.
    auto config = NormalConfig::GetDefault();
    if (!config || KestovaHelper2::GetLastPlayLevel() != config->ClubLevel || Flag("Club", "ClubLeveled"))
        return false;
    if (!Open(RoomEntryHooks::Get().openClubTip, "club tip")) return false;
    Data().SetGroupValue("Club", "ClubLeveled", Json(true));
    Data().Save();
    return true;
}

bool ShowRateScene() {
    auto config = PlatformNormalConfig::GetDefault();
    if (!config || !config->RatingEnable || Flag("Rating", "Rated")) return false;
    const int last = Number("Rating", "Level");
    const int level = KestovaHelper2::GetLastPlayLevel();
    const auto& ratings = config->Ratings;
    // A request is due when some threshold lies above the level of the last request and not above
    // the current one. With thresholds 10 and 30 and a last request at 12, level 25 gives nothing
    // and level 30 asks.
    if (std::none_of(ratings.begin(), ratings.end(), [&](int r) { return last < r && r <= level; }))
        return false;
    if (!Open(RoomEntryHooks::Get().openRateScene, "rating request")) return false;
    // The player's level is stored, not the threshold, so several thresholds passed at once lead
    // to a single request.
    Data().SetGroupValue("Rating", "Level", Json(level));
    Data().Save();
    engine::LogWarning("上次评价等级：" + std::to_string(last) + ",此时玩家等级：" + std::to_string(level));
    return true;
}

bool ShowFacebookScene() {
    auto& seams = RoomEntryHooks::Get();
    auto config = PlatformNormalConfig::GetDefault();
    const int level = KestovaHelper2::GetLastPlayLevel();
    if (!config || Flag("FacebookTips", "DontTips") || !seams.facebookTipAllowed ||
        !seams.facebookTipAllowed())
        return false;
    const auto& levels = config->Facebooks;
    // Only levels in the list count, with no catching up: for 15 and 40, a player at 16 gets no
    // tip until 40.
    if (std::find(levels.begin(), levels.end(), level) == levels.end()) return false;
    // Entering the room again at the same level stops here, since that level was stored when the
    // tip opened.
    if (Number("FacebookTips", "Level") >= level) return false;
    if (!Open(seams.openFacebookTip, "sign-in tip")) return false;
    Data().SetGroupValue("FacebookTips", "Level", Json(level));
    Data().Save();
    return true;
}

bool OpenApartment() {
    // Once the mark is set the apartment is never introduced again.
    if (Flag("room_apartment", "available")) return false;
    auto config = NormalConfig::GetDefault();
    const int from = config ? config->GetRoomApartmentLevel() : 16;
    if (KestovaHelper2::GetLastPlayLevel() < from) return false;
    RoomScene* room = RoomScene::Current();
    // Without a room screen nothing is marked, and the chain goes on to the building activity.
    if (!room) return false;
    engine::ui::Button* button = nullptr;
    if (!TransformExtension::FindType(room->transform(), kApartmentButton, button)) {
        // The chain ends here for this entry; the apartment is offered again next time.
        engine::LogWarning(std::string("The room screen has no ") + kApartmentButton);
        return true;
    }
    Data().SetGroupValue("room_apartment", "available", Json(true));
    button->gameObject().SetActive(true);
    auto& name = RoomEntryHooks::Get().playerName;
    std::string player = name ? name() : std::string();
    // Covers both an unset hook and a hook that returns an empty name.
    if (player.empty()) player = "Guest";
    // Spaces become no-break spaces so the name is not split across lines. The replacement takes
    // two bytes in UTF-8, so the search resumes at at + 2: in "A B C" the space at 1 fills bytes 1
    // and 2, and the next one is found at 4.
    for (size_t at = player.find(' '); at != std::string::npos; at = player.find(' ', at + 2))
        player.replace(at, 1, "\u00a0");
    const std::string text = LocalizationHelper::Format(
        LocalizationHelper::Get("NormalRegions")->GetString("tutorial_join_room_apartment"), {player});
    TutorialHelper::ForceButton(*button, text, {0, 0}, {}, 0.78f, 1.0f, 1.0f, 0.0f);
    return true;
}

}  // namespace kestova::KestovaHelper3
