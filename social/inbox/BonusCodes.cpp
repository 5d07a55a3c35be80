/*
 * Parses bonus-code JSON and applies it to the saved game. ReadBonusCode turns the text into a
 * BonusCode: a malformed outline rejects the whole code, while an unknown, negative or zero item
 * is dropped and the others stay. ShowMessageBonus takes that result, puts the level and player id
 * into GameDataHelper's memory first, and then follows one of two paths, depending on whether
 * items are left to grant. IsLoadData looks at the level alone, and PackageConfigToString writes
 * JSON under keys of its own.
 */
#include "social/inbox/BonusCodes.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/ServerHeartHelper.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "framework/GameDataHelper.h"
#include "meta/Navigation.h"

namespace kestova {

namespace {

constexpr std::size_t kMaxItems = 64;

// A whole JSON number within the 32-bit range, else 0.
std::int64_t WholeCount(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max() ? n : 0;
    }
    if (v.is_number_unsigned()) return 0;
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // A float counts only when it is whole: 3.0 gives 3, 2.5 gives 0. The range test has to
        // precede the cast, since casting a double the integer type cannot hold is undefined.
        if (std::floor(d) != d || d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max())
            return 0;
        return static_cast<std::int64_t>(d);
    }
    return 0;
}

// A number, a numeric string or a boolean, truncated and clamped to 32 bits; anything else 0.
std::int64_t Minutes(const nlohmann::json& v) {
    double d = 0;
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number()) {
        d = v.get<double>();
    } else if (v.is_string()) {
        const std::string text = v.get<std::string>();
        if (text.empty() || text.size() > 32) return 0;
        std::size_t used = 0;
        // stod throws on text without a number and on one beyond double's range, such as "1e999";
        // both end as 0.
        try {
            d = std::stod(text, &used);
        } catch (...) {
            return 0;
        }
        while (used < text.size() && (text[used] == ' ' || text[used] == '\t')) ++used;
        // Only spaces and tabs may follow the number: "12 " gives 12, "12 min" gives 0.
        if (used != text.size()) return 0;
    } else {
        return 0;
    }
    // stod also accepts "inf" and "nan", which must not reach the clamp and cast below.
    if (!std::isfinite(d)) return 0;
    d = std::trunc(d);
    if (d < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (d > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int64_t>(d);
}

// A level that is absent, fractional, a string or not positive becomes 0: 12 and 12.0 give 12,
// while 12.5, "12" and -3 give 0.
int MaxLevel(const nlohmann::json& code) {
    auto it = code.find("maxLevel");
    if (it == code.end()) return 0;
    const auto level = WholeCount(*it);
    return level > 0 ? static_cast<int>(level) : 0;
}

}  // namespace

// Checks length first, then dashes at 8, 13, 18 and 23, and hex digits of either case elsewhere.
// The cast to unsigned char is needed because isxdigit is undefined for negative char values.
bool IsGuidText(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::optional<BonusCode> ReadBonusCode(const std::string& text) {
    const nlohmann::json code = engine::ParseBounded(engine::JsonKind::Configuration, text);
    if (!code.is_object()) {
        engine::LogWarning("bonus code: not a JSON object; nothing granted");
        return std::nullopt;
    }
    BonusCode out;
    // The list is optional: without it the package stays empty, and the code can still carry a
    // level or an id.
    if (auto items = code.find("commoditys"); items != code.end()) {
        if (!items->is_array() || items->size() > kMaxItems) {
            engine::LogWarning("bonus code: \"commoditys\" is not a list of items; nothing granted");
            return std::nullopt;
        }
        const auto inventory = BoosterHelper::Inventory();
        for (const auto& item : *items) {
            // Unlike the skips further down, this drops the whole code, including items already
            // read.
            if (!item.is_object()) {
                engine::LogWarning("bonus code: an item is not an object; nothing granted");
                return std::nullopt;
            }
            BoosterConfig config;
            if (auto type = item.find("boosterType"); type != item.end() && type->is_string()) config.booster = *type;
            if (auto count = item.find("count"); count != item.end()) config.number = WholeCount(*count);
            // Minutes are read for kLife alone; a "minute" on another booster is ignored.
            if (config.booster == ServerHeartHelper::kLife) {
                if (auto minute = item.find("minute"); minute != item.end()) config.minute = Minutes(*minute);
            }
            // Without an inventory no booster can be looked up, so each item is skipped.
            if (!inventory || !inventory->Find(config.booster)) {
                engine::LogWarning("bonus code: unknown booster \"" + config.booster + "\" skipped");
                continue;
            }
            if (config.number < 0 || config.minute < 0) {
                engine::LogWarning("bonus code: a negative count or minutes for " + config.booster + " skipped");
                continue;
            }
            // Either amount is enough: a kLife item with count 0 and minute 30 stays, one with
            // neither goes without a warning.
            if (config.number == 0 && config.minute == 0) continue;
            out.package.boosters.push_back(config);
        }
    }
    out.maxLevel = MaxLevel(code);
    // A bad id costs only the id; items and level still apply.
    if (auto id = code.find("playerId"); id != code.end() && id->is_string()) {
        const std::string text = *id;
        if (IsGuidText(text))
            out.playerId = text;
        else if (!text.empty())
            engine::LogWarning("bonus code: a player id that is not an id is ignored");
    }
    return out;
}

}  // namespace kestova

namespace kestova::KestovaHelper2 {

// Looks at nothing but the level, so {"maxLevel":12,"commoditys":5} passes here although
// ReadBonusCode rejects it.
bool IsLoadData(const std::string& code) {
    const nlohmann::json value = engine::ParseBounded(engine::JsonKind::Configuration, code);
    return value.is_object() && MaxLevel(value) > 0;
}

void ShowMessageBonus(const std::string& text) {
    const auto code = ReadBonusCode(text);
    if (!code) return;
    auto& saved = GameDataHelper::Get();
    // Everything lands in memory first, so the one save below holds all of it.
    if (code->maxLevel > 0) saved.SetGroupValue("player", "lastPlayLevel", code->maxLevel);
    if (!code->playerId.empty()) saved.UpdatePlayerId(code->playerId);
    const int level = code->maxLevel;
    // Captures the level by value because the box may call this after ShowMessageBonus has
    // returned.
    auto enterRoom = [level] {
        if (level > 0) KestovaHelper::JoinToRoom(nullptr, true);
    };
    if (!code->package.boosters.empty()) {
        // Grants and saves before the box shows.
        BoosterHelper::ShowBoosters(code->package, enterRoom, 0.78f);
        if (level > 0) SetLastPlayLevel(level);  // the club hears of the level
        return;
    }
    if (level > 0)
        SetLastPlayLevel(level);
    else
        saved.Save();
    enterRoom();
}

// The ordered JSON keeps keys as inserted: level, playerId, package. These are not the keys
// ReadBonusCode reads ("maxLevel", "commoditys", "count"), so the output is not itself a bonus
// code for items or level.
std::string PackageConfigToString(int level, const std::string& playerId, const BoosterPackageConfig& packageConfig) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& item : packageConfig.boosters) {
        nlohmann::ordered_json entry;
        entry["booster"] = item.booster;
        entry["minute"] = item.minute;
        entry["number"] = item.number;
        items.push_back(std::move(entry));
    }
    nlohmann::ordered_json out;
    out["level"] = level;
    out["playerId"] = playerId;
    out["package"] = std::move(items);
    return out.dump();
}

}  // namespace kestova::KestovaHelper2
