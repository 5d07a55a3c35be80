// Shared by the calendar events' helpers: their settings record and their saved group of the current cycle.
#pragma once

#include <memory>
#include <string>

#include "framework/GameDataHelper.h"
#include "framework/SaleConfigs.h"

namespace kestova::EventGroups {

// The shipped record, else a blank one in which nothing is enabled.
std::shared_ptr<BehaveConfig> Behave();

// A group id is empty when the calendar cannot run: reads give the fallback and writes go nowhere.
Json Value(const std::string& id, const char* key, Json fallback);
void Write(const std::string& id, const char* key, Json value);

}  // namespace kestova::EventGroups
