// Loads "social.assetbundle" (avatars, social screens) from the content folder until start-up loads
// bundles itself; avatar sprites come only from loaded bundles.
#pragma once

#include <filesystem>

namespace kestova {

struct SocialBundle {
    static constexpr const char* kBundle = "social.assetbundle";

    // Once a run; false (logged) when the folder cannot be packed or loaded.
    static bool Load(const std::filesystem::path& contentDir);
};

}  // namespace kestova
