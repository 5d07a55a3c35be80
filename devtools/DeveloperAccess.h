// The developer build's way into the panel: an operator notice whose description is the build's marker.
#pragma once

#include <filesystem>
#include <string>

#include "protocol/Message.h"

namespace kestova::DeveloperAccess {

inline constexpr const char* kBundle = "devtools.assetbundle";

// The access marker this build was configured with.
const std::string& Marker();
// Only the message service's operator notices can carry the marker; a player's notice never opens the panel.
bool IsPanelNotice(const Zandrell::ProtoData::Message::Message& notice, const std::string& marker);
// The inbox's developer-panel answer: opens the panel for a panel notice, its templates loaded from
// `contentDir` when first needed; false for any other notice.
bool OpenPanel(const Zandrell::ProtoData::Message::Message& notice, const std::filesystem::path& contentDir);

}  // namespace kestova::DeveloperAccess
