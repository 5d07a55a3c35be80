// Loads the rooms' bundles, the town list and the meta screens from the content folder.
#pragma once

#include <filesystem>

#include "meta/BundleLoading.h"

namespace kestova {

// Every folder of <content>/rooms/ as the bundle of its name, and the city, lobby and meta bundles of
// <content>/bundles/; false (logged) when a folder cannot be read. Bundles already loaded are kept.
bool LoadRoomContent(const std::filesystem::path& contentDir);

}  // namespace kestova
