/*
 * Keeps the build event's state in saved marks and answers what the screens ask about it. Config()
 * hands out the shipped configuration only after Invalid() has passed it, and the marks are filed
 * under its start time, so a configuration with another start begins with none. TryShowing() opens
 * the event, Build() records a paid item and queues the rung it passes, and OpenRungReward() takes
 * that rung off the queue when the reward is granted. Close() ends the event once everything
 * priced is built.
 */
#include "meta/BuildActivityHelper.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/OpenScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/DateTimeExtensions.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SavedValue.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonClass.h"
#include "framework/TransformExtension.h"
#include "framework/backend/ServerHelper.h"
#include "meta/DecorationHelper.h"
#include "ui/EventButtons.h"
#include "ui/KestovaHelper2.h"

namespace kestova {

namespace {

constexpr const char* kApartment = DecorationHelper::ApartmentRoomId;

// What lives only while the game runs: the configuration last reported as unusable, the rung whose
// popup is open.
struct BuildActivityState : SingletonClass<BuildActivityState> {
    // Compared by address only, so a configuration that stays unusable is logged once although
    // Config() checks it on every call.
    const BuildActivityConfig* reported = nullptr;
    // Set by OpenRungReward() and put back to 0 by the callback it hands to the reward popup;
    // while it is not 0, RewardPending() opens nothing.
    int offeredRung = 0;
};

GameDataHelper& Data() {
    return GameDataHelper::Get();
}

// Parsing needs the world's clock, so without a current world every date counts as unreadable and
// Config() returns null.
std::optional<engine::DateTime> ParseDate(const std::string& text) {
    engine::World* world = engine::World::Current();
    if (!world) return std::nullopt;
    return DateTimeExtensions::ParseRoundTrip(text, world->clock());
}

Json Mark(const BuildActivityConfig& config, const std::string& key) {
    return Data().GetGroup2Value(BuildActivityHelper::kGroup, config.startTime, key, Json());
}

void SetMark(const BuildActivityConfig& config, const std::string& key, Json value) {
    Data().SetGroup2Value(BuildActivityHelper::kGroup, config.startTime, key, std::move(value));
}

// Sums in 64 bits and leaves out prices of 0 or below. With prices 100, 0 and 300 the total is
// 400, and with only the last one built the built total is 300.
int64_t PriceTotal(const BuildActivityConfig& config, bool builtOnly) {
    int64_t total = 0;
    for (const auto& item : config.buildItemConfigs)
        if (item.number > 0 && (!builtOnly || BuildActivityHelper::IsBuilt(item))) total += item.number;
    return total;
}

// Does nothing while the room screen is not open or its button is not found.
void RefreshButton() {
    BaseScene* room = OpenScreens::Get().Find(ScreenKind::RoomScreen);
    if (!room) return;
    if (auto* at = TransformExtension::FindPath(room->transform(), BuildActivityHelper::kButton))
        if (auto* button = at->gameObject().GetComponent<BuildActivityUI>()) button->UpdateUI();
}

}  // namespace

std::optional<std::string> BuildActivityHelper::Invalid(const BuildActivityConfig& config) {
    if (config.build_rewards.size() != 3)
        return "it has " + std::to_string(config.build_rewards.size()) + " reward rungs instead of three";
    // Starting at 0 forces the first rung above 0, and equal rungs fail as well. Bar() relies on
    // this, since it divides by the first rung and by the distances between rungs.
    float last = 0;
    for (const auto& rung : config.build_rewards) {
        // Written so that NaN fails too.
        if (!(rung.reward_progress > last && rung.reward_progress <= 1.0f))
            return "its reward rungs do not ascend within (0, 1]";
        last = rung.reward_progress;
    }
    if (!ParseDate(config.startTime)) return "its start \"" + config.startTime + "\" is not a date";
    if (!ParseDate(config.endTime)) return "its end \"" + config.endTime + "\" is not a date";
    // GetProgress() divides by this total, so it must be above 0.
    if (PriceTotal(config, false) <= 0) return "its items are priced 0 in total";
    return std::nullopt;
}

std::shared_ptr<const BuildActivityConfig> BuildActivityHelper::Config() {
    std::shared_ptr<const BuildActivityConfig> config = BuildActivityConfig::GetDefault();
    if (!config) return nullptr;
    if (auto why = Invalid(*config)) {
        auto& state = BuildActivityState::Get();
        if (state.reported != config.get()) {
            state.reported = config.get();
            engine::LogError("The build event does not run: " + *why);
        }
        return nullptr;
    }
    return config;
}

// Config() has just parsed both dates, so the optional holds a value here. The span turns negative
// once the end has passed.
engine::TimeSpan BuildActivityHelper::GetRemainLabel() {
    auto config = Config();
    if (!config) return {};
    return *ParseDate(config->endTime) - ServerHelper::Now();
}

// Both bounds are exclusive: at the exact start or end the event does not run. A "closing" mark
// stops it whatever the dates say.
bool BuildActivityHelper::IsRunning() {
    auto config = Config();
    if (!config || SavedValue::ToBool(Mark(*config, "closing"))) return false;
    if (KestovaHelper2::GetLastPlayLevel() < config->level) return false;
    const engine::DateTime now = ServerHelper::Now();
    return (*ParseDate(config->endTime) - now).TotalMilliseconds() > 0 &&
           (now - *ParseDate(config->startTime)).TotalSeconds() > 0;
}

// The mark is not cleared when the event ends, so a caller that needs a live event also asks
// IsRunning(), as Odds() does.
bool BuildActivityHelper::IsShowing() {
    auto config = Config();
    return config && SavedValue::ToBool(Mark(*config, "showing"));
}

// Works once per start time, because the "showing" mark set here makes later calls return at the
// first test. Progress, tokens and mark are set before the single save, and the screen opens after
// it.
bool BuildActivityHelper::TryShowing() {
    auto config = Config();
    if (!config || !ServerHelper::Get().IsConnect() || IsShowing() || !IsRunning()) return false;
    SetMark(*config, "progress", Json(0.0));
    if (auto inventory = BoosterHelper::Inventory()) inventory->SetBooser(kToken, kIntroTokens);
    SetMark(*config, "showing", Json(true));
    Data().Save();
    ShowExchange();
    RefreshButton();
    return true;
}

void BuildActivityHelper::ShowExchange() {
    if (!MySceneManager::GetDefault().Popup<BaseScene>(kScene, &SceneEffects::ScaleFadeInEffect,
                                                       &SceneEffects::ScaleFadeOutEffect))
        engine::LogError(std::string("The build event's screen \"") + kScene + "\" is missing");
}

bool BuildActivityHelper::IsBuilt(const BuildThemeConfig& item) {
    return SavedValue::ToBool(Data().GetGroupValue(kBuilds, item.id(), Json()));
}

bool BuildActivityHelper::IsThemed(const BuildThemeConfig& item) {
    return !DecorationHelper::SavedTheme(kApartment, item.object_id).empty();
}

// True as soon as one unbuilt item with a look on its placement can be paid; a price equal to the
// tokens held is enough.
bool BuildActivityHelper::HasExchange() {
    auto config = Config();
    auto inventory = BoosterHelper::Inventory();
    if (!config || !inventory) return false;
    const int64_t tokens = inventory->GetBoosterNumber(kToken);
    for (const auto& item : config->buildItemConfigs)
        if (tokens >= item.number && IsThemed(item) && !IsBuilt(item)) return true;
    return false;
}

// Computed afresh from the built marks and weighted by price: with prices 100, 100 and 200,
// building the last gives 0.5. With everything built both totals are equal and the quotient is
// exactly 1, which Close() tests for.
float BuildActivityHelper::GetProgress() {
    auto config = Config();
    if (!config) return 0;
    return float(double(PriceTotal(*config, true)) / double(PriceTotal(*config, false)));
}

// The progress last recorded, which can trail GetProgress() until Build() or SetProgressInData()
// writes it. Only NaN differs from itself, so an unreadable number becomes 0.
float BuildActivityHelper::GetProgressInData() {
    auto config = Config();
    if (!config) return 0;
    const double saved = SavedValue::ToDouble(Mark(*config, "progress"));
    return saved == saved ? float(saved) : 0.0f;
}

void BuildActivityHelper::SetProgressInData(float progress) {
    auto config = Config();
    if (!config) return;
    SetMark(*config, "progress", SavedValue::Number(progress));
    Data().Save();
}

void BuildActivityHelper::Close() {
    auto config = Config();
    if (!config || GetProgress() < 1.0f) return;
    SetMark(*config, "closing", Json(true));
    Data().Save();
    RefreshButton();
}

// Stretches each stretch between rungs onto its own segment of the picture and jumps over the gap
// at each rung. With rungs 0.3, 0.6 and 1, progress 0.15 fills 0.09, 0.3 fills 0.25, 0.45 fills
// about 0.39, 0.6 fills 0.6 and 1 fills the bar. Just below 0.3 the fill is still under 0.18.
float BuildActivityHelper::Bar(float p, const BuildActivityConfig& config) {
    if (config.build_rewards.size() != 3) return 0;
    const float s1 = config.build_rewards[0].reward_progress;
    const float s2 = config.build_rewards[1].reward_progress;
    const float s3 = config.build_rewards[2].reward_progress;
    // The picture's segments hold 0.28 each, in single precision just below it.
    constexpr float kSegment = 0.27999997f;
    if (p < s1) return p * 0.18f / s1;
    if (p < s2) return 0.25f + (p - s1) * kSegment / (s2 - s1);
    if (p < s3) return 0.6f + (p - s2) * kSegment / (s3 - s2);
    return 1.0f;
}

// The old progress is excluded and the new one included, so landing exactly on a rung reports it
// once: from 0.2 to 0.3 passes a rung at 0.3, from 0.3 to 0.4 does not.
int BuildActivityHelper::PassedRung(float old, float now, const BuildActivityConfig& config) {
    for (size_t i = 0; i < config.build_rewards.size(); ++i) {
        const float at = config.build_rewards[i].reward_progress;
        if (old < at && at <= now) return int(i) + 1;
    }
    return 0;
}

namespace {

// The rungs passed and not yet collected, oldest first; anything unreadable counts as none.
std::vector<int> Pending(const BuildActivityConfig& config) {
    std::vector<int> rungs;
    const Json saved = Mark(config, "pending");
    if (!saved.is_array()) return rungs;
    for (const Json& v : saved) {
        // An entry that is not a number becomes 0 and falls out at the range test, which also
        // keeps rung - 1 a valid index into the rewards.
        const int rung = v.is_number() ? SavedValue::ToInt(v) : 0;
        if (rung >= 1 && rung <= int(config.build_rewards.size())) rungs.push_back(rung);
    }
    return rungs;
}

void SetPending(const BuildActivityConfig& config, const std::vector<int>& rungs) {
    Json list = Json::array();
    for (int rung : rungs) list.push_back(rung);
    SetMark(config, "pending", std::move(list));
}

}  // namespace

BuildActivityHelper::Exchange BuildActivityHelper::Build(const BuildThemeConfig& item) {
    Exchange change;
    auto config = Config();
    // Read before anything is written, so it is the progress from before this item.
    change.old = GetProgressInData();
    Data().SetGroupValue(kBuilds, item.id(), Json(true));
    DecorationHelper::SetTheme(kApartment, item.object_id, item.id());
    if (config) {
        // GetProgress() reads the built marks, so it must come after the mark set above. With
        // prices 100, 100 and 200 and the first one built, paying for the last moves 0.25 to 0.75.
        change.now = GetProgress();
        change.rung = PassedRung(change.old, change.now, *config);
        SetMark(*config, "progress", SavedValue::Number(change.now));
        if (change.rung > 0) {
            auto pending = Pending(*config);
            // Appended at the end while PendingRung() reads the front, so rungs are offered in the
            // order they were passed.
            pending.push_back(change.rung);
            SetPending(*config, pending);
        }
    }
    Data().Save();
    return change;
}

int BuildActivityHelper::PendingRung() {
    auto config = Config();
    if (!config) return 0;
    const auto pending = Pending(*config);
    return pending.empty() ? 0 : pending.front();
}

void BuildActivityHelper::OpenRungReward(int rung) {
    auto config = Config();
    if (!config || rung < 1 || rung > int(config->build_rewards.size())) return;
    BuildActivityState::Get().offeredRung = rung;
    // The grant's save carries the rung off the waiting list.
    auto record = [config, rung] {
        auto pending = Pending(*config);
        if (auto at = std::find(pending.begin(), pending.end(), rung); at != pending.end()) pending.erase(at);
        SetPending(*config, pending);
    };
    KestovaHelper2::ShowRewardScene(
        LocalizationHelper::Get("ActivityRegions")->GetString("title_build_reward"),
        LocalizationHelper::Get("NormalRegions")->GetString("btn_collect"),
        config->build_rewards[size_t(rung - 1)].reward_progress_package,
        [] { BuildActivityState::Get().offeredRung = 0; }, "reward_gift_box_" + std::to_string(rung), record);
}

// Picks up a rung left over from an earlier overlay or run. Close() is called here too because
// that overlay may never have reached its own call; it does nothing below full progress.
bool BuildActivityHelper::RewardPending() {
    const int rung = PendingRung();
    if (rung == 0 || BuildActivityState::Get().offeredRung != 0) return false;
    OpenRungReward(rung);
    Close();
    return true;
}

// Outside a shown and running event the default odds are returned with running not set here. Any
// difficulty other than "Hard" or "SuperHard" takes the normal values.
LevelRoadHooks::BuildTokenOdds BuildActivityHelper::Odds(const std::string& hard) {
    auto config = Config();
    LevelRoadHooks::BuildTokenOdds odds;
    if (!config || !IsShowing() || !IsRunning()) return odds;
    odds.running = true;
    if (hard == "Hard") {
        odds.total = config->hard_booster_build_activity_total;
        odds.random = config->hard_booster_build_activity_random;
    } else if (hard == "SuperHard") {
        odds.total = config->super_hard_booster_build_activity_total;
        odds.random = config->super_hard_booster_build_activity_random;
    } else {
        odds.total = config->normal_booster_build_activity_total;
        odds.random = config->normal_booster_build_activity_random;
    }
    return odds;
}

}  // namespace kestova
