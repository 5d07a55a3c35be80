// Reading bundles into the set, at once or on a worker thread: kept apart from the set itself, so code
// that only looks bundles up does not bring in the archive reader.
#include "engine/assets/AssetBundles.h"

#include <future>

#include "engine/platform/SafePath.h"

namespace engine {

AssetBundle* AssetBundles::LoadFromFile(const std::filesystem::path& file) {
    return Register(AssetBundle::FromFile(file));
}

AssetBundle* AssetBundles::LoadFromMemory(std::vector<uint8_t> bytes, std::string_view origin) {
    return Register(AssetBundle::FromMemory(std::move(bytes), origin));
}

AssetBundle* AssetBundles::LoadFromFolder(const std::filesystem::path& folder, std::string_view relative) {
    auto file = SafeJoin(folder, relative, "bundle name");
    return file ? LoadFromFile(*file) : nullptr;
}

BundleLoadRequest AssetBundles::StartAsync(std::function<std::unique_ptr<AssetBundle>()> work) {
    BundleLoadRequest request;
    request.state_ = std::make_shared<BundleLoadRequest::State>();
    pending_.push_back({std::async(std::launch::async, std::move(work)), request.state_});
    return request;
}

BundleLoadRequest AssetBundles::LoadFromFileAsync(const std::filesystem::path& file) {
    return StartAsync([file] { return AssetBundle::FromFile(file); });
}

BundleLoadRequest AssetBundles::LoadFromMemoryAsync(std::vector<uint8_t> bytes, std::string origin) {
    return StartAsync([bytes = std::move(bytes), origin = std::move(origin)]() mutable {
        return AssetBundle::FromMemory(std::move(bytes), origin);
    });
}

}  // namespace engine
