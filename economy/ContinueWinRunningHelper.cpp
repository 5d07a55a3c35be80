/*
 * Keeps the win streak in a saved group named after the current calendar cycle, so a new cycle
 * starts from the fallback values with no reset step. Reads and writes go through Value and Write,
 * which work out the group from the server time on each call. Open marks the cycle as shown,
 * LevelStart hands out the rung and sets the in-progress mark, and LevelEnd clears the mark and
 * moves the streak. UpdateWinNumber has to run before the next LevelStart, which sets the same
 * mark again and would hide an interrupted level.
 */
#include "economy/ContinueWinRunningHelper.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "economy/CurrentLevel.h"
#include "economy/EventCalendar.h"
#include "economy/EventGroups.h"
#include "framework/GameDataHelper.h"
#include "framework/SaleConfigs.h"
#include "framework/backend/ServerHelper.h"

namespace kestova::ContinueWinRunningHelper {

namespace {

std::shared_ptr<BehaveConfig> Config() { return EventGroups::Behave(); }

EventCalendar Calendar() {
    auto config = Config();
    // An empty start date reads as the first cycle's date from then on.
    if (config->ContinueWinStartTime.empty()) config->ContinueWinStartTime = kDefaultStart;
    return EventCalendar(config->ContinueWinStartTime, config->ContinueWinDuration, config->ContinueWinInterval);
}

Json Value(const char* key, Json fallback) { return EventGroups::Value(GetId(), key, std::move(fallback)); }
void Write(const char* key, Json value) { EventGroups::Write(GetId(), key, std::move(value)); }

}  // namespace

std::optional<engine::DateTime> GetStartDateTime() { return Calendar().CycleStart(ServerHelper::Now()); }

engine::TimeSpan TimeSpan() { return Calendar().TimeLeft(ServerHelper::Now()); }

std::string GetId() { return Calendar().GroupName(kGroupPrefix, ServerHelper::Now()); }

bool IsRunningWithLogic() { return SavedValue::ToBool(Value("_Showing", false)); }

// "_Showing" stays true through the pause after the window, so the time left is tested as well.
bool IsRunning() { return IsRunningWithLogic() && TimeSpan().ticks > 0; }

int GetWinNumber() {
    const int rungs = int(Config()->ContinueWinBoosters.size());
    // A streak past the top keeps the last rung: with 3 rungs, a stored 4 reads as 3.
    return std::clamp(SavedValue::ToInt(Value("_Number", 0)), 0, rungs);
}

void SetWinNumber(int number) {
    Write("_Number", number);
    GameDataHelper::Get().Save();
}

void SetStart(bool isStart) {
    Write("_isStart", isStart);
    GameDataHelper::Get().Save();
}

void UpdateWinNumber() {
    if (!SavedValue::ToBool(Value("_isStart", false))) return;
    SetStart(false);
    SetWinNumber(0);
}

bool Open() {
    auto config = Config();
    if (KestovaHelper2::GetLastPlayLevel() < config->ContinueWinOpenLevel || !config->IsContinueWinEnable) return false;
    if (TimeSpan().ticks <= 0 || IsRunningWithLogic()) return false;
    Write("_Showing", true);
    // LevelEnd counts wins even before the event is introduced, so the streak starts again from 0
    // here.
    Write("_Number", 0);
    // Saved before the screen is tried: if the template is missing, the cycle still counts as
    // introduced.
    GameDataHelper::Get().Save();
    return ShowScene() != nullptr;
}

std::optional<InnerBoosterFields> CurrentRung() {
    const auto config = Config();
    const auto& rungs = config->ContinueWinBoosters;
    // A streak of 1 gives index 0; a streak of 0 gives -1, which means no rung.
    const int at = GetWinNumber() - 1;
    if (at < 0 || at >= int(rungs.size())) return std::nullopt;
    return rungs[size_t(at)];
}

std::vector<std::string> LevelStart(const std::string& levelType) {
    std::vector<std::string> pieces;
    if (levelType == "Normals" && IsRunning())
        if (auto rung = CurrentRung()) pieces = std::move(rung->boosters);
    SetStart(true);
    return pieces;
}

void LevelEnd(bool played, bool won) {
    SetStart(false);
    if (played) SetWinNumber(won ? GetWinNumber() + 1 : 0);
}

}  // namespace kestova::ContinueWinRunningHelper
