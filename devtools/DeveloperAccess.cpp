/*
 * Opens the developer panel in answer to a matching operator notice. OpenPanel checks the notice
 * against the build's marker, makes sure the panel's bundle is loaded, gets the panel, and wires
 * its views and entries the first time or just shows it again later.
 */
#include "devtools/DeveloperAccess.h"

#include <nlohmann/json.hpp>

#include "devtools/DebugEntries.h"
#include "devtools/DebugHelper.h"
#include "engine/assets/BundleCache.h"
#include "engine/core/JoinText.h"
#include "engine/core/Log.h"
#include "framework/LoaderHelper.h"
#include "social/inbox/ServerMessageHelper.h"

#ifndef KESTOVA_DEVELOPER_MARKER
#error "the build passes the developer access marker"
#endif

namespace kestova::DeveloperAccess {

namespace {

bool LoadBundle(const std::filesystem::path& contentDir) {
    if (LoaderHelper::IsBundleLoaded(kBundle)) return true;
    return engine::LoadSourceFolder(contentDir / "bundles" / "devtools", kBundle);
}

}  // namespace

const std::string& Marker() {
    static const std::string marker = KESTOVA_DEVELOPER_MARKER;
    return marker;
}

bool IsPanelNotice(const Zandrell::ProtoData::Message::Message& notice, const std::string& marker) {
    if (marker.empty() || !ServerMessageHelper::IsOperatorNotice(notice)) return false;
    const auto content = ServerMessageHelper::ParseContent(notice);
    const auto description = content.find("description");
    return description != content.end() && description->is_string() &&
           description->get<std::string>() == marker;
}

bool OpenPanel(const Zandrell::ProtoData::Message::Message& notice, const std::filesystem::path& contentDir) {
    if (!IsPanelNotice(notice, Marker())) return false;
    // The result is not checked here; a missing template shows up as the null panel below.
    LoadBundle(contentDir);
    DebugHelper* panel = DebugHelper::Get();
    if (!panel) {
        engine::LogError(engine::JoinText("Developer panel: no template \"", DebugHelper::kPrefab, "\""));
        return false;
    }
    // Read before Initialized, which sets the flag. Read afterwards it would be true on the first
    // opening too, and the entries would never be wired.
    const bool first = !panel->wired();
    panel->Initialized();
    if (first) DebugEntries::Wire(*panel);
    return true;
}

}  // namespace kestova::DeveloperAccess
