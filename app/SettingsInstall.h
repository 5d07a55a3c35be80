// Hands the settings popups to the room's settings button, the level screen and the inbox's report link.
#pragma once

#include <filesystem>

namespace kestova {

// Loads the social bundle the popups live in, and fills the hooks.
void InstallSettings(const std::filesystem::path& contentDir);

}  // namespace kestova
