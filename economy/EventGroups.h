// Shared by the calendar events' helpers: their settings record and their saved group of the current cycle.
#pragma once

#include <memory>
#include <string>

#include "framework/GameDataHelper.h"
#include "framework/SaleConfigs.h"

namespace kestova::EventGroups {

// The shipped record, else a blank one in which nothing is enabled.
inline std::shared_ptr<BehaveConfig> Behave() {
    auto config = BehaveConfig::GetDefault();
    return config ? config : std::make_shared<BehaveConfig>();
}

// A group id is empty when the calendar cannot run: reads give the fallback and writes go nowhere.
inline Json Value(const std::string& id, const char* key, Json fallback) {
    return id.empty() ? fallback : GameDataHelper::Get().GetGroupValue(id, key, fallback);
}
inline void Write(const std::string& id, const char* key, Json value) {
    if (!id.empty()) GameDataHelper::Get().SetGroupValue(id, key, std::move(value));
}

}  // namespace kestova::EventGroups
