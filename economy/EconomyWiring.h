// Connects the inventory, lives and current level to the widgets, notices and settings that read them.
#pragma once

namespace kestova {

// Call once the world runs; safe to call again.
void InstallEconomy();

}  // namespace kestova
