/*
 * Gives the timed events their settings record and guarded access to a saved group, so that
 * callers can pass on the empty id of a calendar that cannot run.
 */
#include "economy/EventGroups.h"

#include <nlohmann/json.hpp>

namespace kestova::EventGroups {

std::shared_ptr<BehaveConfig> Behave() {
    auto config = BehaveConfig::GetDefault();
    return config ? config : std::make_shared<BehaveConfig>();
}

Json Value(const std::string& id, const char* key, Json fallback) {
    return id.empty() ? fallback : GameDataHelper::Get().GetGroupValue(id, key, fallback);
}

void Write(const std::string& id, const char* key, Json value) {
    if (!id.empty()) GameDataHelper::Get().SetGroupValue(id, key, std::move(value));
}

}  // namespace kestova::EventGroups
