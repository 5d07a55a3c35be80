// Loads the rooms' bundles, the town list and the meta screens from the content folder.
#pragma once

#include <filesystem>

namespace kestova {

// Every folder of <content>/rooms/ as the bundle of its name, and the city, lobby and meta bundles of
// <content>/bundles/; false (logged) when a folder cannot be read. Bundles already loaded are kept.
bool LoadRoomContent(const std::filesystem::path& contentDir);
// Loads one of those bundles again (the town map unloads its bundles when it closes); true when it is
// loaded afterwards, false when LoadRoomContent was never called or the folder is missing.
bool ReloadContentBundle(const std::string& bundle);

}  // namespace kestova
