#include "social/players/SocialBundle.h"

#include <string>

#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/Log.h"
#include "framework/LoaderHelper.h"

namespace kestova {

bool SocialBundle::Load(const std::filesystem::path& contentDir) {
    if (LoaderHelper::IsBundleLoaded(kBundle)) return true;
    auto entries = engine::CollectBundleEntries(contentDir / "bundles" / "social");
    auto bytes = entries ? engine::WriteBundle(kBundle, std::move(*entries)) : std::nullopt;
    if (!bytes || engine::AssetBundles::Instance().LoadFromMemory(std::move(*bytes), kBundle) == nullptr) {
        engine::LogError(std::string("Cannot load ") + kBundle);
        return false;
    }
    return true;
}

}  // namespace kestova
