/*
 * Replaces the API client's settings with ones built from the given address and its current
 * settings; an empty address changes nothing.
 */
#include "app/BackendOption.h"

#include "engine/core/Log.h"
#include "framework/backend/ApiHelper.h"

namespace kestova::app {

void PointAtBackend(const AppOptions& options) {
    if (options.backend.empty()) return;
    ApiHelper& api = ApiHelper::Get();
    api.UseSettings(ApiHelper::SettingsFor(options.backend, api.settings()));
    engine::LogInfo("back-end at " + options.backend);
}

}  // namespace kestova::app
