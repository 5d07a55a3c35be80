/*
 * Runs a timed collect event whose saved state sits in a value group named for the calendar cycle
 * at the moment of access. Open starts a cycle by setting both flags and zeroing the count. During
 * a level an ActivityCollectLogic gathers matching pieces, and its CollectAll adds them to the
 * saved number once. Reward shows the event's screen when the goal is met, and Close clears only
 * _Enable.
 */
#include "economy/ActivityCollectHelper.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "economy/CurrentLevel.h"
#include "economy/EventCalendar.h"
#include "economy/EventGroups.h"
#include "economy/PassLevelRewardLevelHelper.h"
#include "engine/core/World.h"
#include "framework/FileHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MetaConfigs.h"
#include "framework/SaleConfigs.h"
#include "framework/backend/ServerHelper.h"
#include "ui/KestovaHelper2.h"

namespace kestova {

namespace ActivityCollectHelper {

namespace {

std::shared_ptr<BehaveConfig> Config() { return EventGroups::Behave(); }

EventCalendar Calendar() {
    auto config = Config();
    // An empty start date is replaced in the configuration object itself, before the calendar is
    // built from it.
    if (config->ActivityCollectStartTime.empty()) config->ActivityCollectStartTime = kDefaultStart;
    return EventCalendar(config->ActivityCollectStartTime, config->ActivityCollectDuration,
                         config->ActivityCollectInterval);
}

// Value and Write both go through GetId(), which reads the server clock each time, so a call made
// after a cycle change uses the new cycle's group and its fallbacks.
Json Value(const char* key, Json fallback) { return EventGroups::Value(GetId(), key, std::move(fallback)); }
void Write(const char* key, Json value) { EventGroups::Write(GetId(), key, std::move(value)); }

std::string Text(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

}  // namespace

std::optional<engine::DateTime> GetStartDateTime() { return Calendar().CycleStart(ServerHelper::Now()); }

engine::TimeSpan TimeSpan() { return Calendar().TimeLeft(ServerHelper::Now()); }

std::string GetId() { return Calendar().GroupName(kGroupPrefix, ServerHelper::Now()); }

bool IsRunningWithLogic() {
    // Checks the saved flags without the time left; IsRunning adds that test.
    return SavedValue::ToBool(Value("_Showing", false)) && SavedValue::ToBool(Value("_Enable", false));
}

bool IsRunning() { return IsRunningWithLogic() && TimeSpan().ticks > 0; }

std::string PieceName() {
    // Only the file name counts: "Elements/Cherry.prefab" makes pieces named "Cherry(Clone)".
    // A copy: the configuration may be the temporary's only owner.
    const std::string path = Config()->ActivityCollectPrefabName;
    const size_t slash = path.find_last_of('/');
    return FileHelper::GetFileNameWithoutExtension(slash == std::string::npos ? path : path.substr(slash + 1));
}

bool HasCollect(const std::string& objectName) {
    if (!IsRunning()) return false;
    return objectName == PieceName() + "(Clone)";
}

int GetCollectNumber() { return SavedValue::ToInt(Value("_Number", 0)); }

bool IsReward() { return GetCollectNumber() >= Config()->ActivityCollectNumber; }

float fillAmount() {
    const int goal = Config()->ActivityCollectNumber;
    // A goal of 0 is reached at once.
    return goal > 0 ? float(GetCollectNumber()) / float(goal) : 1.0f;
}

std::string fillAmountString() {
    if (IsReward()) return Text("ui_full");
    return std::to_string(GetCollectNumber()) + "/" + std::to_string(Config()->ActivityCollectNumber);
}

std::string fillAmountString2() {
    if (IsReward()) return Text("ui_full");
    // IsReward has already handled counts at or past the goal, so this shows progress below it: 2
    // of 3 gives 66.7, rounded to "67%".
    return std::to_string(int(std::lround(fillAmount() * 100.0f))) + "%";
}

void CollectAll(int collecteNumber, bool save) {
    if (!IsRunning()) return;
    // The sum is not cut at the goal, so the saved number may pass it; IsReward compares with >=
    // for that reason.
    Write("_Number", GetCollectNumber() + collecteNumber);
    if (save) GameDataHelper::Get().Save();
}

void Close(bool save) {
    Write("_Enable", false);
    if (save) GameDataHelper::Get().Save();
}

bool Open() {
    auto config = Config();
    if (KestovaHelper2::GetLastPlayLevel() < config->ActivityCollectLevel || !config->IsActivityCollectEnable ||
        PassLevelRewardLevelHelper::IsRunning())
        return false;
    // Close leaves _Showing set, so an event that was closed cannot be opened again within the
    // same cycle.
    if (TimeSpan().ticks <= 0 || SavedValue::ToBool(Value("_Showing", false))) return false;
    Write("_Showing", true);
    Write("_Enable", true);
    Write("_Number", 0);
    GameDataHelper::Get().Save();
    return ShowScene() != nullptr;
}

bool Reward() {
    if (!IsRunningWithLogic() || !IsReward() || TimeSpan().ticks <= 0) return false;
    return ShowScene() != nullptr;
}

}  // namespace ActivityCollectHelper

void ActivityCollectLogic::CollectNumber(const std::string& name, int number, engine::Vec3 position) {
    if (!ActivityCollectHelper::HasCollect(name)) return;
    // HasCollect has proved that the name ends in "(Clone)", so the subtraction cannot wrap:
    // "Cherry(Clone)" leaves "Cherry".
    std::string piece = name.substr(0, name.size() - std::string("(Clone)").size());
    KestovaHelper2::FlyText(ChartConfig::GetReal(piece) + ".png", "+" + std::to_string(number), position, 1.0f);
    collecteNumber += number;
}

void ActivityCollectLogic::CollectAll() {
    // Handed over once: a second call would count the level twice.
    if (handedOver_) return;
    // Set before the helper checks IsRunning, so a level handed over after the event's time ran
    // out adds nothing, and a repeated call does not try again.
    handedOver_ = true;
    ActivityCollectHelper::CollectAll(collecteNumber);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ActivityCollectLogic);

}  // namespace kestova
