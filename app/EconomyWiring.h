// Connects the inventory, lives and current level to the widgets, notices and settings that read them.
#pragma once

#include <filesystem>

namespace kestova {

// Loads the economy's settings, text tables and templates from `contentDir` (once per run), then
// InstallEconomy.
void LoadEconomyContent(const std::filesystem::path& contentDir);

// Call once the world runs; safe to call again.
void InstallEconomy();

}  // namespace kestova
