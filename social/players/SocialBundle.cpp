/*
 * Loads the social bundle from its source folder, unless it is already loaded, which counts as
 * success.
 */
#include "social/players/SocialBundle.h"

#include "engine/assets/BundleCache.h"
#include "framework/LoaderHelper.h"

namespace kestova {

bool SocialBundle::Load(const std::filesystem::path& contentDir) {
    if (LoaderHelper::IsBundleLoaded(kBundle)) return true;
    return engine::LoadSourceFolder(contentDir / "bundles" / "social", kBundle);
}

}  // namespace kestova
