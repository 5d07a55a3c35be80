/*
 * Keeps the lives in the booster inventory and works out regeneration when asked, without a timer.
 * The saved anchor is the moment the next life is counted from: UpdateNumber turns the whole
 * intervals since then into lives and moves the anchor on by the same time. GetNextHeart and
 * GetFullHeart only read the anchor, so UpdateNumber has to run before them for a current answer,
 * as UpdateLabel and the notice source do.
 */
#include "economy/ServerHeartHelper.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/DateTimeExtensions.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/SavedValue.h"
#include "framework/backend/MySystemHelper.h"
#include "framework/backend/NotificationHelper.h"

namespace kestova {

namespace {
const engine::Clock& RunClock() { return engine::World::Current()->clock(); }
}  // namespace

// Fetched on first use and then kept. A missing asset is replaced by a default-built
// configuration, so the error is logged once and not on every call.
const NormalConfig& ServerHeartHelper::config() const {
    if (!config_) {
        config_ = ScriptConfig<NormalConfig>::GetDefault();
        if (!config_) {
            engine::LogError("Lives: \"NormalConfig.asset\" is not loaded; no lives are configured");
            config_ = std::make_shared<NormalConfig>();
        }
    }
    return *config_;
}

int64_t ServerHeartHelper::Count() const { return BoosterHelper::Inventory()->GetBoosterNumber(kLife); }

// An absent value gives now silently, while an unreadable one also logs a warning. Nothing is
// written back here.
engine::DateTime ServerHeartHelper::Anchor() const {
    const Json v = GameDataHelper::Get().GetGroup2Value("pack", kLife, "ticks", Json());
    if (v.is_string()) {
        if (auto date = DateTimeExtensions::ParseRoundTrip(v.get<std::string>(), RunClock())) return *date;
        engine::LogWarning("Lives: \"ticks\" \"" + v.get<std::string>() + "\" is not a date; read as now");
    } else if (!v.is_null()) {
        engine::LogWarning("Lives: \"ticks\" is not a date text; read as now");
    }
    return MySystemHelper::Now();
}

void ServerHeartHelper::WriteAnchor(engine::DateTime anchor) const {
    GameDataHelper::Get().SetGroup2Value("pack", kLife, "ticks", SavedValue::Date(anchor, RunClock()));
}

bool ServerHeartHelper::IsFull() const { return Count() >= config().Life_Max; }

bool ServerHeartHelper::Append() const {
    if (IsFull() || BoosterHelper::Inventory()->IsFreeing(kLife)) return false;
    BoosterHelper::Inventory()->AppendBooser(kLife, 1);
    return true;
}

void ServerHeartHelper::Append(int64_t number) const {
    // With IsFull ruled out there is room for at least one: at a cap of 5 with 4 lives, a request
    // for 3 adds 1.
    if (number <= 0 || IsFull() || BoosterHelper::Inventory()->IsFreeing(kLife)) return;
    // One by one up to the cap, in one step.
    BoosterHelper::Inventory()->AppendBooser(kLife, std::min(number, config().Life_Max - Count()));
}

// Regenerates first, so a life that has fallen due since the last check can be spent at once.
bool ServerHeartHelper::Use() const {
    UpdateNumber();
    return BoosterHelper::Inventory()->UseBooser(kLife, 1);
}

// With 30-minute lives, a cap of 5, 2 lives left and 75 minutes elapsed, 2 lives are due: the
// anchor moves on by 60 minutes and the other 15 count towards the next life.
void ServerHeartHelper::UpdateNumber() const {
    const engine::DateTime now = MySystemHelper::Now();
    // At the cap the anchor follows the clock. Otherwise the hours spent with full lives would be
    // paid out as soon as one was used.
    if (IsFull()) {
        WriteAnchor(now);
        return;
    }
    engine::DateTime anchor = Anchor();
    engine::TimeSpan elapsed = now - anchor;
    if (elapsed < engine::TimeSpan{}) {
        // The device clock went back: restart the regeneration rather than grant or withhold.
        anchor = now;
        WriteAnchor(anchor);
        GameDataHelper::Get().Save();
        elapsed = {};
    }
    const int64_t minutes = config().Life_Minutes;
    // Also keeps a zero step out of the division below.
    if (minutes < 1) {
        engine::LogWarning("Lives: Life_Minutes " + std::to_string(minutes) + " is below 1; no life comes back");
        return;
    }
    const engine::TimeSpan step = engine::TimeSpan::FromTicks(minutes * engine::TimeSpan::kTicksPerMinute);
    const auto inventory = BoosterHelper::Inventory();
    // While lives are free none are added and the anchor stays where it is.
    if (elapsed >= step && !inventory->IsFreeing(kLife)) {
        // As many whole steps as have passed, but no more than fit under the cap.
        const int64_t due = std::min(elapsed.ticks / step.ticks, config().Life_Max - Count());
        anchor += engine::TimeSpan::FromTicks(due * step.ticks);
        WriteAnchor(anchor);
        inventory->AppendBooser(kLife, due);
    }
    // Reaching the cap drops the remainder, so the next interval starts from a full count and not
    // part-way through.
    if (IsFull()) WriteAnchor(now);
}

// With 30-minute lives and an anchor 12 minutes old this gives 18 minutes. It turns negative if
// the interval runs out before UpdateNumber is called.
engine::TimeSpan ServerHeartHelper::GetNextHeart() const {
    return Anchor() + engine::TimeSpan::FromMinutes(double(config().Life_Minutes)) - MySystemHelper::Now();
}

// Counts all missing lives from the same anchor: 3 of 5 lives at 30 minutes each make 60 minutes,
// so 48 remain when the anchor is 12 minutes old.
engine::TimeSpan ServerHeartHelper::GetFullHeart() const {
    const int64_t minutes = (config().Life_Max - Count()) * config().Life_Minutes;
    return Anchor() + engine::TimeSpan::FromMinutes(double(minutes)) - MySystemHelper::Now();
}

// A free period goes before the count and shows its own time left. `onElapse` is passed on only
// with a countdown, so the fixed "ui_full" text never triggers it.
void ServerHeartHelper::UpdateLabel(const RemainLabelTarget& label, std::function<void()> onElapse) const {
    const auto inventory = BoosterHelper::Inventory();
    if (inventory->IsFreeing(kLife)) {
        if (label.countDown) label.countDown(inventory->RefreshBoosterFreeTime(kLife), std::move(onElapse));
        return;
    }
    UpdateNumber();
    if (IsFull()) {
        if (label.fixed) label.fixed(LocalizationHelper::Get("NormalRegions")->GetString("ui_full"));
        return;
    }
    if (label.countDown) label.countDown(GetNextHeart(), std::move(onElapse));
}

void ServerHeartHelper::AppendFull() const { BoosterHelper::Inventory()->SetBooser(kLife, config().Life_Max); }

// The lives are filled only if the free period was granted; a refusal leaves the count as it was.
bool ServerHeartHelper::AppendFree(int32_t minutes) const {
    if (!BoosterHelper::Inventory()->AppendFreeBooser(kLife, minutes)) return false;
    AppendFull();
    return true;
}

void ServerHeartHelper::InstallNotificationSources() {
    // The sources are called when a notice needs them, so they answer for that moment and not for
    // the time of installation. No value means there is nothing to wait for, which differs from a
    // wait of zero.
    NotificationSources sources;
    sources.lastPlayLevel = [] { return KestovaHelper2::GetLastPlayLevel(); };
    sources.freeLivesLeft = []() -> std::optional<engine::TimeSpan> {
        const auto inventory = BoosterHelper::Inventory();
        if (!inventory->IsFreeing(kLife)) return std::nullopt;
        return inventory->GetBoosterFreeTime(kLife);
    };
    sources.untilLivesFull = []() -> std::optional<engine::TimeSpan> {
        auto& lives = ServerHeartHelper::Get();
        lives.UpdateNumber();
        if (lives.IsFull()) return std::nullopt;
        return lives.GetFullHeart();
    };
    NotificationHelper::Get().UseSources(std::move(sources));
}

}  // namespace kestova
