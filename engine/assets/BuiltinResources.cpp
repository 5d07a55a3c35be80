#include "engine/assets/BuiltinResources.h"

#include <fstream>
#include <iterator>

#include "engine/platform/SafePath.h"

namespace engine {

BuiltinResources::BuiltinResources(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::filesystem::path> BuiltinResources::Locate(std::string_view path) const {
    auto base = SafeJoin(root_, path, "resource path");
    if (!base) return std::nullopt;
    std::error_code ec;
    const auto folder = base->parent_path();
    const auto stem = base->filename().string();
    // The first file of a known kind with that name, in name order so the pick is stable.
    std::optional<std::filesystem::path> found;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (!item.is_regular_file(ec) || item.path().stem().string() != stem) continue;
        if (!AssetKindForPath(item.path().filename().string())) continue;
        if (!found || item.path() < *found) found = item.path();
    }
    return found;
}

bool BuiltinResources::Exists(std::string_view path) const {
    return Locate(path).has_value();
}

std::shared_ptr<Asset> BuiltinResources::LoadAny(std::string_view path) {
    auto cached = loaded_.find(path);
    if (cached != loaded_.end()) return cached->second;
    auto file = Locate(path);
    if (!file) return nullptr;
    std::ifstream in(*file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto asset = MakeAsset(*AssetKindForPath(file->filename().string()), std::string(path), std::move(bytes));
    if (asset) loaded_.emplace(std::string(path), asset);
    return asset;
}

}  // namespace engine
