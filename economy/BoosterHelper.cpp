/*
 * Stores each booster's count, lifetime use and free period in the saved game under "pack", in the
 * keys "index", "Use", "freeTicks" and "_max_free". The object itself holds only configuration,
 * which is why methods that change the inventory are const. Counts are checked on reading by
 * ReadCount and clamped on writing. AppendFreeBooser records an end date with the minutes then
 * left, and ForceRefresh later uses that pair to correct or expire the period. Only ForceRefresh
 * saves; after other changes the caller must.
 */
#include "economy/BoosterHelper.h"

#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/ConfigMapper.h"
#include "framework/GameDataHelper.h"
#include "framework/SavedValue.h"
#include "framework/backend/MySystemHelper.h"

namespace kestova {

namespace {

constexpr const char* kPack = "pack";
// A rounding of the saved minutes must not look like a clock moved back.
constexpr double kGuardSlackMinutes = 1e-6;

const engine::Clock& RunClock() { return engine::World::Current()->clock(); }

// A missing key comes back as JSON null, which callers rely on to tell "never stored" from a
// stored 0.
Json Read(const GameDataHelper& store, const std::string& booster, const char* key) {
    return store.GetGroup2Value(kPack, booster, key, Json());
}

void Write(const std::string& booster, const char* key, Json value) {
    GameDataHelper::Get().SetGroup2Value(kPack, booster, key, std::move(value));
}

// Absent: nothing (the caller decides); the number 0 or an unreadable text: the earliest date.
std::optional<engine::DateTime> ReadFreeEnd(const std::string& booster) {
    const Json v = Read(GameDataHelper::Get(), booster, "freeTicks");
    if (v.is_null()) return std::nullopt;
    if (v.is_number()) return engine::DateTime{};  // the expired mark
    return SavedValue::ToDate(v, RunClock());
}

engine::DateTime AddMinutesClamped(engine::DateTime base, int64_t minutes) {
    // Dividing the remaining ticks first means the multiplication below cannot overflow. It
    // expects positive minutes, which AppendFreeBooser ensures.
    const int64_t room = (engine::DateTime::kMaxTicks - base.ticks) / engine::TimeSpan::kTicksPerMinute;
    if (minutes > room) {
        engine::LogWarning("Inventory: " + std::to_string(minutes) +
                           " free minutes run past the latest date; the period ends then");
        return {engine::DateTime::kMaxTicks, base.kind};
    }
    return base + engine::TimeSpan::FromTicks(minutes * engine::TimeSpan::kTicksPerMinute);
}

}  // namespace

std::shared_ptr<const BoosterHelper> BoosterHelper::Inventory() {
    if (auto found = GetDefault()) return found;
    engine::LogError("Inventory: \"" + DefaultName() + "\" is not loaded; no booster is configured");
    // The empty helper still reads and writes saved counts; only configured starting numbers and
    // levels are absent.
    return std::make_shared<BoosterHelper>();
}

int64_t BoosterHelper::SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    // An overflow upwards gives the largest value, one downwards gives 0. A plain negative sum is
    // returned as it is, and SetBooser raises it to 0.
    if (__builtin_add_overflow(a, b, &sum)) sum = b > 0 ? std::numeric_limits<int64_t>::max() : 0;
    return sum;
}

int64_t BoosterHelper::ReadCount(const Json& v, const std::string& what) {
    if (!v.is_number()) {
        if (!v.is_null()) engine::LogWarning("Inventory: " + what + " is not a number; read as 0");
        return 0;
    }
    const double d = v.get<double>();
    // Values such as 2.5 or -1 are rejected as a whole, not rounded or clamped.
    if (!std::isfinite(d) || d != std::floor(d) || d < 0) {
        engine::LogWarning("Inventory: " + what + " = " + SavedValue::FormatNumber(d) +
                           " is not a whole number of at least 0; read as 0");
        return 0;
    }
    // Compared before the cast, because converting a double beyond the int64_t range is undefined.
    if (d >= double(kMaxCount)) return kMaxCount;
    return static_cast<int64_t>(d);
}

const BoosterDetalConfig* BoosterHelper::Find(const std::string& booster) const {
    for (const auto& config : Configs)
        if (config.booster == booster) return &config;
    return nullptr;
}

int64_t BoosterHelper::GetBoosterNumber(const std::string& booster) const {
    return GetBoosterNumber(GameDataHelper::Get(), booster);
}

int64_t BoosterHelper::GetBoosterNumber(const GameDataHelper& store, const std::string& booster) const {
    const Json v = Read(store, booster, "index");
    // The configured starting number applies only until a count is stored. A booster spent down to
    // 0 has a stored 0 and does not get its starting stock back.
    if (v.is_null()) {
        const auto* config = Find(booster);
        return config ? std::clamp<int64_t>(config->number, 0, kMaxCount) : 0;
    }
    return ReadCount(v, "\"" + booster + "\" count");
}

int64_t BoosterHelper::GetUseBoosterNumber(const std::string& booster) const {
    return ReadCount(Read(GameDataHelper::Get(), booster, "Use"), "\"" + booster + "\" use");
}

void BoosterHelper::SetBooser(const std::string& booster, int64_t number) const {
    Write(booster, "index", Json(double(std::clamp<int64_t>(number, 0, kMaxCount))));
}

void BoosterHelper::AppendBooser(const std::string& booster, int64_t number) const {
    SetBooser(booster, SaturatingAdd(GetBoosterNumber(booster), number));
}

bool BoosterHelper::UseBooser(const std::string& booster, int64_t number) const {
    // A negative amount would raise the count through count - number, so it is refused before
    // anything else.
    if (number < 0) {
        engine::LogError("Inventory: refused to spend " + std::to_string(number) + " of \"" + booster + "\"");
        return false;
    }
    // During free use the call succeeds without touching the count or the use total and without
    // raising onChanged.
    if (IsFreeing(booster)) return true;
    const int64_t count = GetBoosterNumber(booster);
    if (count < number) return false;
    Write(booster, "Use",
          Json(double(std::min(SaturatingAdd(GetUseBoosterNumber(booster), number), kMaxCount))));
    SetBooser(booster, count - number);
    onChanged.Invoke(booster, false);
    return true;
}

bool BoosterHelper::TryUseBooser(const std::string& booster, int64_t number) const {
    if (number < 0) return false;
    return IsFreeing(booster) || GetBoosterNumber(booster) >= number;
}

bool BoosterHelper::IsFreeing(const std::string& booster) const {
    // Expiry is settled first, so even a mere query through here or TryUseBooser can rewrite the
    // end date and save the game.
    ForceRefresh(booster);
    return GetBoosterFreeTime(booster) > engine::TimeSpan{};
}

engine::TimeSpan BoosterHelper::GetBoosterFreeTime(const std::string& booster) const {
    const engine::DateTime now = MySystemHelper::Now();
    // With no stored end, now stands in for it and the result is exactly zero; an expired period
    // gives a negative span.
    return ReadFreeEnd(booster).value_or(now) - now;
}

engine::TimeSpan BoosterHelper::RefreshBoosterFreeTime(const std::string& booster) const {
    ForceRefresh(booster);
    return GetBoosterFreeTime(booster);
}

void BoosterHelper::ForceRefresh(const std::string& booster, bool save) const {
    bool rewritten = false;
    const Json maxFree = Read(GameDataHelper::Get(), booster, "_max_free");
    if (maxFree.is_number() && std::isfinite(maxFree.get<double>())) {
        const double cap = maxFree.get<double>();
        // Example: 30 minutes granted at 12:00 store the end 12:30 and a cap of 30. If the clock
        // is then set to 11:00, 90 minutes seem left, so the end is moved to 11:30.
        if (GetBoosterFreeTime(booster).TotalMinutes() > cap + kGuardSlackMinutes) {
            // The device clock went back since the grant: keep only what was left then.
            Write(booster, "freeTicks", SavedValue::Date(MySystemHelper::Now().AddMinutes(cap), RunClock()));
            rewritten = true;
        }
    }
    // An end already marked expired is left alone, so reading never saves again and again.
    const Json end = Read(GameDataHelper::Get(), booster, "freeTicks");
    const bool marked = end.is_number() && end.get<double>() == 0;
    if (!marked && GetBoosterFreeTime(booster) < engine::TimeSpan{}) {
        Write(booster, "freeTicks", Json(0.0));
        rewritten = true;
    }
    if (rewritten && save) GameDataHelper::Get().Save();
}

bool BoosterHelper::AppendFreeBooser(const std::string& booster, int64_t minutes) const {
    if (minutes <= 0) return false;
    // Corrects the old end before it is extended; otherwise time gained by a clock change would be
    // carried into the new period.
    ForceRefresh(booster, false);
    const engine::DateTime now = MySystemHelper::Now();
    const engine::DateTime end = ReadFreeEnd(booster).value_or(now);
    // Extends from the later of now and the old end. At 12:00, 30 minutes added to an end of 12:10
    // give 12:40, while an end of 11:00 gives 12:30.
    const engine::DateTime newEnd = AddMinutesClamped(end < now ? now : end, minutes);
    Write(booster, "freeTicks", SavedValue::Date(newEnd, RunClock()));
    // Must follow the write of freeTicks, because the remaining time is read back from it. A cap
    // left from before the extension would make the next ForceRefresh cut the new minutes off.
    Write(booster, "_max_free", SavedValue::Number(GetBoosterFreeTime(booster).TotalMinutes()));
    return true;
}

int32_t BoosterHelper::GetLevel(const std::string& booster) const {
    if (const auto* config = Find(booster)) return config->Level;
    engine::LogError("Inventory: \"" + booster + "\" is not configured; it has no unlock level");
    return 0;
}

std::map<std::string, int64_t> BoosterHelper::GetBoosters() const {
    std::map<std::string, int64_t> report;
    // A booster "booster_coins" is reported as "booster_coins_number" and, from the loop below,
    // "booster_coins_use".
    for (const auto& config : Configs) report[config.booster + "_number"] = GetBoosterNumber(config.booster);
    for (const auto& config : Configs) report[config.booster + "_use"] = GetUseBoosterNumber(config.booster);
    return report;
}

// Explicit instantiation: the mapping code for this type is emitted in this translation unit.
template void FillConfigRecord<BoosterHelper>(const engine::ConfigAsset&, BoosterHelper&);

}  // namespace kestova
